/*
 * Holds one page: the outer cell with its sections and the state layout, painting and pointer
 * queries share. Layout runs one cycle: it bumps `cycleNumber` (renewing width caches and progress
 * reports), lays the cell out from y 0 with positions numbered from 0, and restarts the
 * animations. It then lists positions once and builds the query indexes ahead. Paint builds a
 * PaintPlan, draws deferred floating images after the text and, after a move, parks controls the
 * paint did not reach. HitLink keeps the hover state of pictures and of every run of the hovered
 * link. Missing pictures are keyed by their trimmed upper-case source.
 */
#include "setup/htmlview/layout/document.h"

#include <algorithm>
#include <iterator>

#include "setup/htmlview/forms/form.h"
#include "setup/htmlview/forms/panel.h"
#include "setup/htmlview/layout/font_run.h"
#include "setup/htmlview/layout/inline_image.h"
#include "setup/htmlview/parser/area_map.h"
#include "setup/htmlview/util/text.h"

namespace htmlview {

namespace {

// A caret after the last character sits on a new line this much lower.
constexpr int kCaretNewLineDrop = 15;

}  // namespace

Document::Document(ITextMeasurer& measurer, const IFontCatalog& fonts)
    : measurer(measurer), fonts(fonts)
{}

std::vector<FontRun*> Document::TabStopLinks() const
{
    std::vector<FontRun*> stops;
    if (noTabLinks)
        return stops;
    // Only a change of number starts a stop, so runs numbered 3, 3, 4 give two stops.
    int lastNumber = -1;
    for (FontRun* run : links)
        if (run->IsLink() && run->link.linkNumber != lastNumber) {
            // The pieces of one link follow each other in the list.
            lastNumber = run->link.linkNumber;
            stops.push_back(run);
        }
    return stops;
}

void Document::ForgetLink(const FontRun* run)
{
    // `std::next(found).base()` turns the reverse iterator into a forward one at the same element,
    // so only the last matching entry is erased.
    const auto found = std::find(links.rbegin(), links.rend(), run);
    if (found != links.rend())
        links.erase(std::next(found).base());
}

const MapItem* Document::FindMap(const std::string& name) const
{
    for (const auto& map : maps)
        if (map->Name() == name)
            return map.get();
    return nullptr;
}

void Document::ClearSections()
{
    // These point into sections or runs that are about to be freed.
    hoverLink = nullptr;
    hoverImage = nullptr;
    firstLineBaseline = nullptr;
    links.clear();
    tabStops.clear();
    animatedImages.clear();
    deferredImages.clear();
    missingImages.clear();
    positionList.clear();
    // An emptied group record makes LinkRuns group the links again.
    m_linkGroups = {};
    // The sections go before the controls their text points at.
    cell.sections.clear();
    forms.clear();
    panels.clear();
    sectionCount = 0;
    ++layoutGeneration;
    ++contentGeneration;
}

Document::~Document()
{
    // The sections go first: their text still points at the form controls and panels.
    cell.sections.clear();
}

namespace {

template <class Visit>
void ForEachControl(Document& document, Visit visit)
{
    // Visits each form's controls, then the panels, each as an IInlineControl.
    for (const auto& form : document.forms)
        for (const auto& control : form->controls)
            visit(static_cast<IInlineControl&>(*control));
    for (const auto& panel : document.panels)
        visit(static_cast<IInlineControl&>(*panel));
}

}  // namespace

void Document::SetScrollY(int y)
{
    // Only a real change makes the next paint place the controls again.
    if (y != scrollY)
        controlsMoved = true;
    scrollY = y;
}

int Document::Layout(int width, int availHeight)
{
    // A layout always moves controls; the new cycle number also renews cached widths and lets
    // sections report progress again.
    controlsMoved = true;
    ++cycleNumber;
    int pos = 0;
    maxWidth = 0;
    height = cell.Layout(0, width, availHeight, maxWidth, pos);
    // Each play starts its frame's time again; only what the paints after this reach moves on.
    for (InlineImage* image : animatedImages) {
        // An unpainted play is skipped by AnimationTick until a paint marks it drawn again.
        image->play->drawn = false;
        image->play->SetAnimate(false);
        image->play->SetAnimate(true);
    }
    // Filled once per set of sections; ClearSections empties it so the next layout lists them
    // again.
    if (positionList.empty())
        cell.RegisterPositions(positionList);
    // The first caret or pointer query waits for none of them.
    if (indexedQueries)
        cell.PrepareQueries();
    return height;
}

PaintPlan Document::Paint(const Rect& clip)
{
    PaintPlan plan;
    plan.clip = clip;
    // The paint marks the controls it places as shown; any still unshown afterwards are parked.
    if (controlsMoved)
        ForEachControl(*this, [](IInlineControl& control) { control.shown = false; });
    // Filled while the cell paints and drawn after it, so floating images cover the text.
    deferredImages.clear();
    cell.PaintCell(plan, 0, 0);
    for (const DeferredImage& deferred : deferredImages)
        PaintInlineImage(plan.commands, *this, *deferred.image, *deferred.run);
    if (controlsMoved) {
        ForEachControl(*this, [](IInlineControl& control) {
            if (!control.shown)
                control.Park();
        });
        controlsMoved = false;
    }
    return plan;
}

void Document::ReportLayoutProgress(int sectionNumber, int& cycle)
{
    // Reports only positive multiples of `kProgressStep`, once per section per cycle, and never
    // with a zero section count. With `progressStart` 40, `sectionCount` 200 and section 100, the
    // product 100*60=6000 is divided by 200 to give 30, plus 40: 70 percent. The product is 64-bit
    // so large counts do not overflow an int.
    if (!onLayoutProgress || sectionNumber <= 0 || sectionNumber % kProgressStep != 0 ||
        cycle == cycleNumber || sectionCount <= 0)
        return;
    cycle = cycleNumber;
    const auto share = static_cast<std::int64_t>(sectionNumber) * (100 - progressStart);
    onLayoutProgress(static_cast<int>(share / sectionCount) + progressStart);
}

bool Document::IsMissing(const std::string& source) const
{
    if (missingImages.empty())
        return false;
    // Normalized the same way as NoteMissing stores it.
    const std::string key = UpperAscii(Trim(source));
    return std::any_of(missingImages.begin(), missingImages.end(),
                       [&key](const MissingImage& missing) { return missing.source == key; });
}

void Document::NoteMissing(const std::string& source, InlineImage* image)
{
    MissingImage missing{UpperAscii(Trim(source)), image};
    const auto same = [&missing](const MissingImage& listed) {
        return listed.source == missing.source && listed.image == missing.image;
    };
    // The same source waiting for a different image is listed again; only an identical pair is
    // skipped.
    if (std::none_of(missingImages.begin(), missingImages.end(), same))
        missingImages.push_back(std::move(missing));
}

int Document::PaintFrame(const InlineImage& image)
{
    // A hover picture takes its frame from `hoverFrame` when one is set, before any play.
    if (image.hoverImage && hoverFrame)
        return hoverFrame(image);
    if (!image.play)
        return 0;
    // Marks the play as painted so AnimationTick may advance it.
    image.play->drawn = true;
    return image.play->CurrentFrame();
}

std::vector<Rect> Document::AnimationTick(const Rect& visible)
{
    std::vector<Rect> changed;
    for (const InlineImage* image : animatedImages) {
        const Rect box = image->Box();
        // Skips plays not painted since the layout, placeholders, and boxes outside `visible`.
        // Touching edges count as outside: `box.right` equal to `visible.left` is skipped.
        if (!image->play->drawn || image->placeholder || box.right <= visible.left ||
            box.left >= visible.right || box.bottom <= visible.top || box.top >= visible.bottom)
            continue;
        image->play->CheckTime([&changed, &box](const ImageRect&) { changed.push_back(box); });
    }
    return changed;
}

int Document::HitLink(int x, int y, LinkHit& hit)
{
    // The old hover targets are remembered and cleared, so afterwards they hold only what the
    // sections under the point set.
    FontRun* previous = hoverLink;
    InlineImage* previousImage = hoverImage;
    hoverLink = nullptr;
    hoverImage = nullptr;
    const int flags = cell.HitLink(x, y, hit);
    if (previousImage && previousImage != hoverImage)
        previousImage->hover = ImageHover::None;
    if (hoverImage)
        hoverImage->hover = buttonDown ? ImageHover::Pressed : ImageHover::Over;
    // The previous link's runs are unlit before the new link's are lit, so when both runs belong
    // to one link its runs stay lit.
    if (previous != hoverLink && indexedQueries) {
        if (previous)
            for (FontRun* run : LinkRuns(previous->link.linkNumber))
                run->SetHover(false);
        if (hoverLink)
            for (FontRun* run : LinkRuns(hoverLink->link.linkNumber))
                run->SetHover(true);
    } else if (previous != hoverLink) {
        for (FontRun* run : links) {
            if (previous && run->link.linkNumber == previous->link.linkNumber)
                run->SetHover(false);
        }
        for (FontRun* run : links) {
            if (hoverLink && run->link.linkNumber == hoverLink->link.linkNumber)
                run->SetHover(true);
        }
    }
    return flags;
}

const std::vector<FontRun*>& Document::LinkRuns(int linkNumber)
{
    LinkGroups& groups = m_linkGroups;
    // Regrouped when never built, after a new layout generation, or when runs were added or
    // removed.
    if (!groups.built || groups.generation != layoutGeneration || groups.count != links.size()) {
        groups.runs.clear();
        for (FontRun* run : links)
            groups.runs[run->link.linkNumber].push_back(run);
        groups.generation = layoutGeneration;
        groups.count = links.size();
        groups.built = true;
    }
    // A static empty list lets an unknown number still return a reference.
    static const std::vector<FontRun*> none;
    const auto found = groups.runs.find(linkNumber);
    return found == groups.runs.end() ? none : found->second;
}

int Document::CaretAtPoint(int x, int y, CaretHit& caret)
{
    return cell.CaretAtPoint(x, y, caret);
}

bool Document::PointOfCaret(int pos, int& x, int& y)
{
    bool afterEnd = false;
    // A position at or past the end uses the last character and drops a line: with `posCount` 10,
    // pos 10 becomes 9 and y gains `kCaretNewLineDrop`. An empty document gives -1 and fails.
    if (pos >= cell.posCount) {
        pos = cell.posCount - 1;
        afterEnd = true;
    }
    if (pos < 0 || !cell.PointOfCaret(pos, true, x, y))
        return false;
    if (afterEnd)
        y += kCaretNewLineDrop;
    return true;
}

bool Document::CharAt(int pos, char16_t& ch) const
{
    return cell.CharAt(pos, ch);
}

int Document::DocIndexOf(int sourceIndex, bool prev) const
{
    const int pos = cell.DocIndexOf(sourceIndex, prev);
    // No position found means the place after the last character.
    return pos >= 0 ? pos : cell.posCount;
}

bool Document::YOfCharPosition(int sourcePosition, int& y) const
{
    // The const_cast is needed because PointOfCaret is not const.
    auto& self = const_cast<Document&>(*this);
    int x = 0;
    return self.PointOfCaret(DocIndexOf(sourcePosition, false), x, y);
}

SectionBase* Document::SectionAt(int y, int& topY, int& index) const
{
    // Walks from the end, so the first section whose anchor is at or above `y` is the last such
    // section in the list.
    for (std::size_t i = positionList.size(); i-- > 0;) {
        if (positionList[i]->AnchorY() <= y) {
            topY = positionList[i]->AnchorY();
            index = static_cast<int>(i);
            return positionList[i];
        }
    }
    return nullptr;
}

std::string Document::DumpLayout() const
{
    // A header line with the sizes, then the cell's sections indented one level.
    std::string out =
        "document h=" + std::to_string(height) + " width=" + std::to_string(maxWidth) + "\n";
    cell.Dump(out, 1);
    return out;
}

}  // namespace htmlview
