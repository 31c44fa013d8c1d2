// One laid-out page: its outermost cell with every section, and the run state layout and painting
// share (measuring, selection, scroll position, links, positions in document order).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "setup/htmlview/layout/cell.h"
#include "setup/htmlview/layout/inline_borders.h"
#include "setup/htmlview/util/anchor_names.h"
#include "setup/htmlview/util/platform.h"

namespace htmlview {

class AnimatedImage;
struct FontRun;
class Form;
class FormControl;
class IControlHost;
class Panel;
class InlineImage;
class MapItem;

struct ImageSize
{
    int width = 0, height = 0;
};

class Document : public ICharPositionLocator
{
public:
    Document(ITextMeasurer& measurer, const IFontCatalog& fonts);
    ~Document() override;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Lays the document out for a paint area `width` wide; the height of everything.
    int Layout(int width, int height);
    // The plan for the screen rectangle `clip` at the current scroll position.
    PaintPlan Paint(const Rect& clip);

    int HitLink(int x, int y, LinkHit& hit);
    // The document position under the point, -1 when none.
    int CaretAtPoint(int x, int y, CaretHit& caret);
    // Where a position is painted; the one after the last character goes on a new line.
    bool PointOfCaret(int pos, int& x, int& y);
    bool CharAt(int pos, char16_t& ch) const;
    // The innermost section holding the character at the position; none outside.
    const SectionBase* SectionHolding(int pos) const { return cell.SectionHolding(pos); }
    int DocIndexOf(int sourceIndex, bool prev) const;
    // The last section (in document order) whose top is at or above `y`; none above the first.
    SectionBase* SectionAt(int y, int& topY, int& index) const;

    // Where the character read at a source position was laid out.
    bool YOfCharPosition(int sourcePosition, int& y) const override;

    // The section tree with boxes, lines and floats, for tests to compare.
    std::string DumpLayout() const;

    ITextMeasurer& measurer;
    const IFontCatalog& fonts;
    Cell cell{*this};
    // Removes every section together with all that points into them: the link runs and the tab
    // stops, the forms and panels whose controls stand in their text, the pictures that play,
    // the hover state and the position lists. Maps and named anchors (source positions) stay.
    void ClearSections();

    // The size of a picture by its source; none while it is missing. Images off: placeholders.
    std::function<std::optional<ImageSize>(const std::string& source)> imageSize;
    // Whether a source that gave no picture is still to come from the owner.
    std::function<bool(const std::string& source)> imagePending;
    bool imagesShown = true;
    // The pictures still to come: each source (upper case) with the image waiting for it (none:
    // a background). An image whose source is listed shows the default picture unasked.
    struct MissingImage
    {
        std::string source;
        InlineImage* image = nullptr;
    };
    std::vector<MissingImage> missingImages;
    bool IsMissing(const std::string& source) const;
    // Lists the image (or background) as waiting for the source, once.
    void NoteMissing(const std::string& source, InlineImage* image);

    int scrollY = 0;
    // A new scroll position: painting places the controls again (below).
    void SetScrollY(int y);
    // Set when controls may stand in the wrong place (scrolled, laid out again); the next paint
    // places those it reaches and parks the others out of sight.
    bool controlsMoved = false;
    int selFrom = 0, selTo = 0;
    bool showDummyCaret = false;
    std::uint32_t background = 0xFFFFFF;
    std::uint32_t windowColor = 0xFFFFFF;

    std::vector<FontRun*> links;
    // Takes a run out of `links` (where a run is while it is a link); looked for from the end,
    // where the runs being built are.
    void ForgetLink(const FontRun* run);
    // Named anchors (A NAME and ID), upper case.
    AnchorNames anchors{*this};
    // More links than a keyboard should tab through: links take no tab stops.
    bool noTabLinks = false;
    // The links that take keyboard tab stops: the first run of each link, in document order.
    std::vector<FontRun*> TabStopLinks() const;
    // What Tab moves through, in source order: form controls with a window, and links by their
    // number; each with its TABINDEX (0 for none).
    struct TabStop
    {
        FormControl* control = nullptr;
        int linkNumber = -1;
        int tabIndex = 0;
    };
    std::vector<TabStop> tabStops;
    // The client-side image maps (MAP elements), found by their upper-case names.
    std::vector<std::unique_ptr<MapItem>> maps;
    const MapItem* FindMap(const std::string& name) const;
    std::vector<SectionBase*> positionList;
    LinkNumbers linkNumbers;
    FontRun* hoverLink = nullptr;
    // The picture under the pointer (set by HitLink), whose hover state follows the pointer and
    // the left button.
    InlineImage* hoverImage = nullptr;
    bool buttonDown = false;
    // The frame a hover picture shows for its state.
    std::function<int(const InlineImage&)> hoverFrame;
    // The frame a picture is painted with (0: a still picture); painting a picture that plays
    // lets it move on.
    int PaintFrame(const InlineImage& image);
    // A new play of the GIF a source names, from its first frame, for one use of it; none for
    // pictures that do not play.
    std::function<std::unique_ptr<AnimatedImage>(const std::string& source)> newPlay;
    // The pictures of this document that play, each with its own play.
    std::vector<InlineImage*> animatedImages;
    // The animation timer's tick: pictures that play, were painted since the last layout and lie
    // inside `visible` (document coordinates) move on when their frame's time is up. The boxes
    // (document coordinates) of those that changed.
    std::vector<Rect> AnimationTick(const Rect& visible);
    int cycleNumber = 0, sectionCount = 0;
    // Layout progress: every 50th text section reports once a cycle, as a percentage from
    // `progressStart` (the share a load's reading took) to 100.
    static constexpr int kProgressStep = 50;
    int progressStart = 0;
    std::function<void(int percent)> onLayoutProgress;
    // `cycle` is the section's own record of the cycle it last reported in.
    void ReportLayoutProgress(int sectionNumber, int& cycle);
    // Counts the changes of sections and layout; the indexes of the position queries are built
    // again on the first query after one.
    unsigned layoutGeneration = 0;
    // Counts the changes of what the sections hold (sections added, table rows and cells): widths
    // measured in a layout cycle are kept until the next cycle or such a change.
    unsigned contentGeneration = 0;
    // Counts the sections laid out where moving them is not laying them out again: absolutely
    // positioned blocks (placed from a corner, not by the flow) and boxes above the page's top
    // (where layout clamps). A table cell whose layout counted one is not moved as a whole.
    unsigned unmovableLayouts = 0;
    // Off: a table lays the cells its second pass moves out again instead (tests compare both).
    bool moveCells = true;
    // Counts the cells a table's second pass moved rather than laid out again.
    unsigned movedCells = 0;
    // Off: the position queries walk every section instead of their indexes (tests compare both).
    bool indexedQueries = true;
    int* firstLineBaseline = nullptr;  // the list item waiting for its first baseline
    int height = 0;
    int maxWidth = 0;

    // Floating images paint after the text of the same pass, so they lie above it.
    struct DeferredImage
    {
        const InlineImage* image = nullptr;
        const FontRun* run = nullptr;  // the font it stands in (its link)
    };
    std::vector<DeferredImage> deferredImages;
    InlineBorders inlineBorders;

    // Where form controls get their windows; without one the document shows none.
    IControlHost* controlHost = nullptr;
    std::vector<std::unique_ptr<Form>> forms;
    std::vector<std::unique_ptr<Panel>> panels;
    // The viewer's owner fills a new panel (and may resize it) here.
    std::function<void(Panel&)> onPanelCreate;
    std::function<void(Panel&)> onPanelDestroy;

private:
    // The runs of each link by its number, in the order of `links`: hovering lights them all.
    const std::vector<FontRun*>& LinkRuns(int linkNumber);

    struct LinkGroups
    {
        unsigned generation = 0;
        std::size_t count = 0;
        bool built = false;
        std::unordered_map<int, std::vector<FontRun*>> runs;
    };
    LinkGroups m_linkGroups;
};

}  // namespace htmlview
