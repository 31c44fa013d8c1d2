// An image in the text: its size from attributes, style and the picture's own size, where it sits
// in its line or beside it as a float, and its placeholder while the picture is missing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "setup/htmlview/images/animated_image.h"
#include "setup/htmlview/layout/inline_control.h"
#include "setup/htmlview/layout/paint_plan.h"
#include "setup/htmlview/parser/attributes.h"
#include "setup/htmlview/style/keywords.h"

namespace htmlview {

class Document;
struct FontRun;

// A hover picture's state: the pointer is over it, or over it with the left button down.
enum class ImageHover
{
    None,
    Over,
    Pressed
};

class InlineImage
{
public:
    // HSPACE and VSPACE beyond this are taken as this.
    static constexpr int kMaxSpace = 40;
    // A placeholder is at least this high, and this much wider than its text.
    static constexpr int kPlaceholderMin = 24;
    // The standard picture a placeholder shows sits this far inside it.
    static constexpr int kPlaceholderInset = 4;
    // ALT texts are measured and drawn in this font.
    static const FontRequest& AltFont();

    InlineImage(int pos, const AttributeList& attributes);
    // The image's own style: alignment, float, margins and size.
    void ApplyStyle(const Properties& properties);

    // Fixes ImageWidth and ImageHeight for the room available; `inLink` adds the link frame.
    void ResolveSize(Document& document, int availWidth, int availHeight, bool inLink);
    bool IsFloat() const { return align == Align::Left || align == Align::Right; }
    int TotalWidth() const { return imageWidth + hspaceLeft + hspaceRight; }
    int TotalHeight() const { return imageHeight + vspaceTop + vspaceBottom; }
    // Where it was painted, link frame included (document coordinates).
    Rect Box() const { return {paintX, paintY, paintX + imageWidth, paintY + imageHeight}; }

    int pos = 0;
    std::string source, title;
    std::u16string alt;  // ALT, read in the page's code page by whoever builds the image
    Align align = Align::Bottom;
    int hspaceLeft = 0, hspaceRight = 0, vspaceTop = 0, vspaceBottom = 0;
    int specWidth = 0, specHeight = 0;
    bool percentWidth = false, percentHeight = false;
    bool noBorder = false;
    bool sizeFixed = false;
    bool placeholder = false;  // the picture is missing or images are off
    bool imagesOff = false;    // the placeholder stands for a picture not shown
    bool pending = false;      // the placeholder stands for a picture still to come
    bool hasLinkFrame = false;
    // ACTIVE: a GIF that shows its second frame under the pointer (its third while pressed, if
    // it has three; one of more plays) and its first otherwise.
    bool hoverImage = false;
    ImageHover hover = ImageHover::None;
    // TRANSP: the colour of the picture's lower-left pixel shows the page (for pictures without
    // transparency of their own).
    bool cornerKey = false;
    bool isMap = false;   // a server-side map: clicks carry the point in the link
    bool useMap = false;  // a client-side map of the document decides the link
    std::string mapName;  // upper case, without "#"
    int objWidth = 0, objHeight = 0;      // the picture
    int imageWidth = 0, imageHeight = 0;  // the room in the text, link frame included
    int floatIndent = 0;
    int paintX = 0, paintY = 0;
    // paintY (and the control's layoutY) set by the last layout.
    bool placedByLayout = false;
    IInlineControl* control = nullptr;   // a form control takes the room instead of a picture
    IImageClick* clickTarget = nullptr;  // an image button hears clicks on the picture
    // A GIF that plays: this use's own play of it, asked for once its picture is there (hover
    // pictures play only under the pointer, and have none).
    std::unique_ptr<AnimatedImage> play;
    bool playAsked = false;
};

// Paints a picture at its paint place: the picture (or, while it is missing, its placeholder),
// the frame of its link, and a focus frame while its link or its image button has the focus.
void PaintInlineImage(std::vector<PaintCommand>& commands, Document& document,
                      const InlineImage& image, const FontRun& run);

}  // namespace htmlview
