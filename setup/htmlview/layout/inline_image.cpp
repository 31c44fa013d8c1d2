/*
 * Works out the layout data of a picture in the text. The constructor reads the tag's attributes,
 * ApplyStyle then lets styled properties override alignment, spacing, size and border, and
 * ResolveSize turns all of that into a size for the current room. ResolveSize runs for every
 * layout pass. It asks the document for the picture's natural size, notes a source the document
 * should deliver later, and asks once for an animation. It produces objWidth and objHeight for the
 * picture itself and imageWidth and imageHeight for the room it takes, including the link frame.
 */
#include "setup/htmlview/layout/inline_image.h"

#include <algorithm>
#include <cstdlib>

#include "setup/htmlview/images/standard_pictures.h"
#include "setup/htmlview/layout/document.h"
#include "setup/htmlview/layout/layout_limits.h"
#include "setup/htmlview/style/box_values.h"
#include "setup/htmlview/util/text.h"
#include "setup/htmlview/util/win_math.h"

namespace htmlview {

namespace {

// WIDTH or HEIGHT: a percentage from 1 to 100, or pixels from `minimum` on.
void ReadSize(const Attribute& attribute, int minimum, int& size, bool& percent)
{
    // Without '%' the number is a pixel size kept between `minimum` and kMaxLayoutLength, so
    // HEIGHT=0 becomes 1. A percentage outside 1 to 100 changes nothing and leaves any earlier
    // value in place.
    if (attribute.value.find('%') == std::string::npos) {
        size = std::clamp(attribute.number, minimum, kMaxLayoutLength);
    } else if (attribute.number >= 1 && attribute.number <= 100) {
        size = attribute.number;
        percent = true;
    }
}

// The other side of a size from the picture's proportions; a picture without size gives none.
int ByAspect(int given, int natural, int naturalOther)
{
    // A picture with no natural size gives 0 rather than dividing by zero. Otherwise `given` is
    // scaled by naturalOther over natural: a width of 50 for a 100-by-40 picture gives a height of
    // about 20.
    if (natural <= 0)
        return 0;
    return MulDivWin(given, naturalOther, natural);
}

// A styled width or height, resolved against 200: auto gives none, a percentage is kept as one.
void StyledSize(const Properties& properties, Prop prop, int resolved, int& size, bool& percent)
{
    // The flag is reset first, so a styled pixel size replaces an attribute percentage.
    percent = false;
    const std::string* text = properties.Text(prop);
    // Auto leaves no size, and ResolveSize then falls back on the picture's own size or its
    // proportions.
    if (resolved == kAutoValue) {
        size = 0;
    } else if (text && text->find('%') != std::string::npos) {
        // The value was resolved against 200, so halving it gives back the percentage: 50%
        // resolves to 100, and 100 * 100 / 200 gives 50.
        percent = true;
        size = std::clamp(MulDivWin(resolved, 100, 200), 0, kMaxLayoutLength);
    } else {
        size = std::clamp(resolved, 0, kMaxLayoutLength);
    }
}

}  // namespace

// Attributes are read in list order, so when one is repeated the last occurrence wins.
InlineImage::InlineImage(int position, const AttributeList& attributes) : pos(position)
{
    bool hspaceGiven = false;
    for (const Attribute& a : attributes.Items()) {
        switch (a.symbol) {
            case Sym::Src:
                source = std::string(Trim(a.value));
                break;
            case Sym::Alt:
                title = a.value;
                break;
            case Sym::Align: {
                // ALIGN is compared after trimming and upper-casing; any other value leaves the
                // default bottom alignment.
                const std::string upper = UpperAscii(Trim(a.value));
                if (upper == "TOP")
                    align = Align::Top;
                else if (upper == "MIDDLE" || upper == "ABSMIDDLE")
                    align = Align::Middle;
                else if (upper == "LEFT")
                    align = Align::Left;
                else if (upper == "RIGHT")
                    align = Align::Right;
                break;
            }
            case Sym::Border:
                // Any BORDER other than 0 clears noBorder, so a later BORDER attribute can undo an
                // earlier BORDER=0.
                noBorder = a.number == 0;
                break;
            case Sym::Width:
                // WIDTH may be 0, but a pixel HEIGHT is at least 1.
                ReadSize(a, 0, specWidth, percentWidth);
                break;
            case Sym::Height:
                ReadSize(a, 1, specHeight, percentHeight);
                break;
            case Sym::Hspace:
                // The value is first limited below at -kMaxSpace, then made positive, then capped
                // at kMaxSpace: -50 becomes 40, -5 becomes 5, and 55 becomes 40.
                hspaceLeft = std::min(kMaxSpace, std::abs(std::max(a.number, -kMaxSpace)));
                hspaceGiven = true;
                break;
            case Sym::Vspace:
                vspaceTop = std::min(kMaxSpace, std::abs(std::max(a.number, -kMaxSpace)));
                break;
            case Sym::Ismap:
                isMap = true;
                break;
            case Sym::Active:
                hoverImage = true;
                break;
            case Sym::Transp:
                cornerKey = true;
                break;
            case Sym::Usemap: {
                // USEMAP values are upper-cased and lose a leading '#'. A value that is empty
                // still sets useMap, with an empty name.
                std::string name = UpperAscii(Trim(a.value));
                if (!name.empty() && name[0] == '#')
                    name.erase(0, 1);
                useMap = true;
                mapName = std::move(name);
                break;
            }
            default:
                break;
        }
    }
    // A non-empty value from attributes.Title() replaces the ALT text kept in title.
    if (const std::string title_ = attributes.Title(); !title_.empty())
        title = title_;
    // This runs after the loop, so ALIGN is already known. A float without HSPACE gets 3 pixels of
    // space, and whatever the left space is, it is then copied to the right.
    if (!hspaceGiven && IsFloat())
        hspaceLeft = 3;
    hspaceRight = hspaceLeft;
    vspaceBottom = vspaceTop;
}

void InlineImage::ApplyStyle(const Properties& properties)
{
    // Style is applied after the attributes, so a styled vertical alignment or float replaces the
    // ALIGN value.
    if (const auto vertical = VerticalAlignOf(properties))
        align = *vertical;
    if (const auto side = FloatOf(properties); side && *side != Align::None) {
        align = *side;
        // A styled float gets 3 pixels on each side only if it has no right-side space yet, so
        // HSPACE or an ALIGN float keeps its own spacing.
        if (hspaceRight == 0)
            hspaceLeft = hspaceRight = 3;
    }
    BoxBases bases;
    // Percentages are resolved against 200 so that StyledSize can get the percentage back from the
    // pixel result.
    bases.width = bases.height = 200;
    const BoxPixels box = BoxPixelsOf(properties, bases);
    auto given = [&](Prop prop) { return properties.IsExplicit(prop); };
    // Styled margins may be negative, unlike HSPACE and VSPACE; they are only kept within
    // ±kMaxLayoutLength.
    auto space = [](int value) { return std::clamp(value, -kMaxLayoutLength, kMaxLayoutLength); };
    // An auto left or right margin keeps the space that came from the attributes.
    if (given(MarginLeft) && box.margin[SideLeft] != kAutoValue)
        hspaceLeft = space(box.margin[SideLeft]);
    if (given(MarginRight) && box.margin[SideRight] != kAutoValue)
        hspaceRight = space(box.margin[SideRight]);
    if (given(MarginTop))
        vspaceTop = space(box.margin[SideTop]);
    if (given(MarginBottom))
        vspaceBottom = space(box.margin[SideBottom]);
    if (given(Width))
        StyledSize(properties, Width, box.width, specWidth, percentWidth);
    if (given(Height))
        StyledSize(properties, Height, box.height, specHeight, percentHeight);
    // Any non-zero border style value sets noBorder, and ResolveSize then adds no link frame.
    if (BorderStyleOf(properties) != 0)
        noBorder = true;
}

const FontRequest& InlineImage::AltFont()
{
    // A function-local static is built on the first call, and every caller gets a reference to
    // that one object.
    static const FontRequest font{"Arial", -11};
    return font;
}

void InlineImage::ResolveSize(Document& document, int availWidth, int availHeight, bool inLink)
{
    // A form control takes the picture's room: its own size is used, clamped, with no placeholder
    // and no link frame, and the image logic below is skipped.
    if (control) {
        const InlineSize size = control->SizeInLine(availWidth, availHeight);
        objWidth = imageWidth = std::clamp(size.width, 0, kMaxLayoutLength);
        objHeight = imageHeight = std::clamp(size.height, 0, kMaxLayoutLength);
        placeholder = hasLinkFrame = false;
        return;
    }
    std::optional<ImageSize> natural;
    imagesOff = !document.imagesShown;
    // pending is rebuilt on each call, but a source that was already waiting stays waiting. Its
    // size is then not asked for until the document reports it missing no more.
    const bool wasPending = pending;
    pending = false;
    if (document.imagesShown && !source.empty()) {
        // A source already waited for is not asked again until it is delivered.
        pending = wasPending || document.IsMissing(source);
        if (!pending && document.imageSize)
            natural = document.imageSize(source);
        if (!natural && !pending && document.imagePending)
            pending = document.imagePending(source);
        // NoteMissing runs only when the image starts waiting, so the document is told once per
        // wait, not once per layout.
        if (pending && !wasPending)
            document.NoteMissing(source, this);
    }
    // A placeholder is shown whenever the natural size is unknown: images off, no source, the
    // picture still waiting, or not available.
    placeholder = !natural;
    // An animation is asked for at most once per image, only after the picture's size is known,
    // and never for hover pictures. An image that gets one is added to document.animatedImages.
    if (natural && !hoverImage && !playAsked && document.newPlay) {
        playAsked = true;
        play = document.newPlay(source);
        if (play)
            document.animatedImages.push_back(this);
    }
    const int naturalWidth = natural ? natural->width : kStandardPictureSide;
    const int naturalHeight = natural ? natural->height : kStandardPictureSide;

    // Once a fixed size is worked out it is not recomputed. Percentage sizes are recomputed on
    // every call, because they depend on the room given.
    if (!sizeFixed || percentWidth || percentHeight) {
        if (placeholder) {
            // A placeholder takes the given size only when both sides are in pixels; that size is
            // then fixed, and the ALT enlargement below is skipped. Without it, the placeholder
            // takes the standard picture's size and stays unfixed, so a picture that arrives later
            // is sized again.
            if (specWidth > 0 && specHeight > 0 && !percentWidth && !percentHeight) {
                objWidth = specWidth;
                objHeight = specHeight;
                sizeFixed = true;
            } else {
                objWidth = naturalWidth;
                objHeight = naturalHeight;
            }
        } else if (percentWidth) {
            // A percentage of the available width: 50% of 600 gives 300. Without HEIGHT the height
            // follows the picture's proportions.
            objWidth = MulDivWin(availWidth, specWidth, 100);
            if (specHeight == 0)
                objHeight = ByAspect(objWidth, naturalWidth, naturalHeight);
            else if (percentHeight)
                objHeight = MulDivWin(availHeight, specHeight, 100);
            else
                objHeight = specHeight;
        } else if (percentHeight) {
            objHeight = MulDivWin(availHeight, specHeight, 100);
            // With only the height in percent, a pixel WIDTH is kept as it is, and a missing one
            // follows the proportions.
            objWidth = specWidth > 0 ? specWidth : ByAspect(objHeight, naturalHeight, naturalWidth);
        } else {
            // Both pixel sides are used as given. A single side sets the other by proportion, so
            // WIDTH=200 on a 100-by-40 picture gives a height of 80. With neither, the natural
            // size is used.
            if (specWidth > 0 && specHeight > 0) {
                objWidth = specWidth;
                objHeight = specHeight;
            } else if (specWidth > 0) {
                objWidth = specWidth;
                objHeight = ByAspect(specWidth, naturalWidth, naturalHeight);
            } else if (specHeight > 0) {
                objHeight = specHeight;
                objWidth = ByAspect(specHeight, naturalHeight, naturalWidth);
            } else {
                objWidth = naturalWidth;
                objHeight = naturalHeight;
            }
            sizeFixed = true;
        }
        objWidth = std::clamp(objWidth, 0, kMaxLayoutLength);
        objHeight = std::clamp(objHeight, 0, kMaxLayoutLength);
    }
    // An unfixed placeholder with ALT text grows to hold it: at least the text width plus 2 plus
    // kPlaceholderMin across, and at least kPlaceholderMin or the font height down. A 60-pixel
    // text gives a width of at least 86.
    if (placeholder && !sizeFixed && !alt.empty()) {
        const int w = document.measurer.TextWidth(AltFont(), alt) + 2;
        const int h = document.measurer.Metrics(AltFont()).height;
        objWidth = std::max(objWidth, w + kPlaceholderMin);
        objHeight = std::max(objHeight, std::max(kPlaceholderMin, h));
    }
    imageWidth = objWidth;
    imageHeight = objHeight;
    // The link frame adds 2 pixels to each side of the room taken in the text, but not to objWidth
    // and objHeight, which stay the picture's own size.
    hasLinkFrame = !noBorder && inLink;
    if (hasLinkFrame) {
        imageWidth += 2;
        imageHeight += 2;
    }
}

}  // namespace htmlview
