// The viewer's input: the pointer (selection, links and pictures under it, hover pictures,
// panning, the events on pictures and words), the wheel and the keys.
#include <algorithm>
#include <cstdlib>

#include "setup/htmlview/layout/font_run.h"
#include "setup/htmlview/layout/inline_image.h"
#include "setup/htmlview/layout/text_section.h"
#include "setup/htmlview/viewer/document_controls.h"
#include "setup/htmlview/viewer/html_viewer.h"
#include "setup/htmlview/viewer/image_store.h"

namespace htmlview {

namespace {

// Values compared with KeyDown's `key`; letters use their upper-case character.
constexpr std::uint16_t kKeyC = 'C', kKeyA = 'A';
constexpr std::uint16_t kKeyPrior = 0x21, kKeyNext = 0x22, kKeyEnd = 0x23, kKeyHome = 0x24;
constexpr std::uint16_t kKeyLeft = 0x25, kKeyUp = 0x26, kKeyRight = 0x27, kKeyDown = 0x28;
// Panning and selecting past an edge start scrolling this far from where they began.
constexpr int kPanThreshold = 20;

// ASCII letters and digits, plus every code unit from 192 up; underscore and punctuation end a
// word.
bool IsWordChar(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
           c >= 192;
}

}  // namespace

// Gives 0 for a picture with fewer than two frames. Two frames: 1 when not hovered, 2 when over or
// pressed. Three frames: 1, 2 and 3. More than three: 1 when not hovered, otherwise the hover
// play's current frame.
int HtmlViewer::HoverFrameOf(const InlineImage& image)
{
    const int frames = m_images->FrameCount(image.source);
    if (frames <= 1)
        return 0;
    switch (image.hover) {
        case ImageHover::None:
            return 1;
        case ImageHover::Pressed:
            return frames == 3 ? 3 : frames == 2 ? 2 : m_images->HoverFrame(image.source);
        case ImageHover::Over:
            break;
    }
    return frames <= 3 ? 2 : m_images->HoverFrame(image.source);
}

void HtmlViewer::HoverPictureChanged()
{
    const InlineImage* image = m_document->hoverImage;
    // Only hover pictures of more than three frames play; the others show the fixed frames that
    // HoverFrameOf picks, so the play is stopped with an empty source.
    const bool plays = image && image->hoverImage && image->hover != ImageHover::None &&
                       m_images->FrameCount(image->source) > 3;
    m_images->PlayOnHover(plays ? image->source : std::string());
    UpdateAnimationTimer();
    m_window.Invalidate();
}

void HtmlViewer::PressHoverPicture(bool down)
{
    // The button state is recorded even when no picture is under the pointer.
    m_document->buttonDown = down;
    InlineImage* image = m_document->hoverImage;
    if (!image)
        return;
    image->hover = down ? ImageHover::Pressed : ImageHover::Over;
    if (image->hoverImage)
        HoverPictureChanged();
}

int HtmlViewer::CharIndexAt(int x, int y, bool* inText)
{
    CaretHit caret;
    // Window coordinates become document coordinates by adding the scroll offsets; a negative
    // index means no character.
    const int index = m_document->CaretAtPoint(x + m_horizontal, y + m_vertical, caret);
    if (inText)
        *inText = caret.inText;
    return index;
}

void HtmlViewer::MouseDown(MouseButton button, bool shift, int x, int y)
{
    m_window.TakeFocus();
    m_linkJustClicked = false;
    // Any press while panning only ends the pan.
    if (m_panning) {
        m_panning = false;
        m_dragScrolling = false;
        m_window.SetDragScrollTimer(false);
        m_window.SetCursor(ViewerCursor::Default);
        return;
    }
    // A middle press starts panning from this height unless the wheel is turned off.
    if (button == MouseButton::Middle && !noWheelMouse) {
        m_panning = true;
        m_panStartY = y;
        m_window.SetCursor(ViewerCursor::Pan);
        return;
    }
    if (button != MouseButton::Left)
        return;
    PressHoverPicture(true);
    m_leftDown = true;
    m_selecting = true;
    m_selectionAnchor = CharIndexAt(x, y);
    // Nothing under the pointer leaves the selection as it was.
    if (m_selectionAnchor < 0)
        return;
    const bool hadSelection = m_document->selFrom < m_document->selTo;
    // Shift spans from the caret to the press point; a plain press collapses the selection and
    // moves the caret there.
    if (shift) {
        m_document->selFrom = std::min(m_caret, m_selectionAnchor);
        m_document->selTo = std::max(m_caret, m_selectionAnchor);
    } else {
        m_document->selFrom = m_document->selTo = m_selectionAnchor;
        m_caret = m_selectionAnchor;
    }
    // The window repaints only when a visible selection changes.
    if (hadSelection || shift)
        m_window.Invalidate();
}

void HtmlViewer::MouseMove(bool leftHeld, int x, int y)
{
    if (m_panning) {
        // Pan scrolling starts once the pointer is more than 20 pixels from the start height: from
        // 100, moving to 121 starts it and 120 does not.
        if (!m_dragScrolling && std::abs(y - m_panStartY) > kPanThreshold) {
            m_dragScrolling = true;
            m_window.SetDragScrollTimer(true);
        }
        return;
    }
    ViewerCursor cursor = ViewerCursor::Arrow;
    LinkHit hit;
    const FontRun* hoveredBefore = m_document->hoverLink;
    const InlineImage* pictureBefore = m_document->hoverImage;
    const int flags = m_document->HitLink(x + m_horizontal, y + m_vertical, hit);
    // A link entered or left changes its font state, a hover picture its frame.
    if (m_document->hoverLink != hoveredBefore)
        m_window.Invalidate();
    if (m_document->hoverImage != pictureBefore &&
        ((pictureBefore && pictureBefore->hoverImage) ||
         (m_document->hoverImage && m_document->hoverImage->hoverImage)))
        HoverPictureChanged();
    std::string url, target;
    if (flags & kHitLink) {
        cursor = ViewerCursor::Hand;
        url = hit.target.url;
        target = hit.target.target;
    } else if (flags & kHitControl) {
        cursor = ViewerCursor::Hand;
    }
    bool inText = false;
    // With either image callback set, a picture keeps the arrow or hand cursor instead of the text
    // cursor.
    if ((onImageOver || onImageClick) && hit.image) {
        if (onImageOver)
            onImageOver(*hit.image, hit.imageX, hit.imageY);
    } else if (cursor != ViewerCursor::Hand && CharIndexAt(x, y, &inText) >= 0 && inText) {
        cursor = ViewerCursor::Default;
    }
    m_window.SetCursor(cursor);
    // The timer notices the pointer leaving the window over a link or a hover picture.
    const InlineImage* picture = m_document->hoverImage;
    m_window.SetHoverTimer(cursor == ViewerCursor::Hand || (picture && picture->hoverImage));
    // The owner hears only of changes, with an empty URL when the pointer leaves a link.
    if (url != m_linkUrl || target != m_linkTarget) {
        m_linkUrl = url;
        m_linkTarget = target;
        if (onHotSpotCovered)
            onHotSpotCovered(url);
    }
    if (leftHeld && m_leftDown) {
        // Leaving the top or bottom of the panel with the left button held starts the drag-scroll
        // timer.
        if (!m_dragScrolling && (y <= 0 || y >= PanelHeight())) {
            m_dragScrolling = true;
            m_window.SetDragScrollTimer(true);
        }
        if (!noSelect)
            ExtendSelection(x, y);
    }
}

void HtmlViewer::ExtendSelection(int x, int y)
{
    if (!m_selecting || m_selectionAnchor < 0)
        return;
    // The height is clamped to the panel, so dragging above it selects up to the top visible line.
    const int index = CharIndexAt(x, std::clamp(y, 0, PanelHeight()));
    if (index < 0)
        return;
    if (!noSelect) {
        m_document->selFrom = std::min(m_selectionAnchor, index);
        m_document->selTo = std::max(m_selectionAnchor, index);
        m_window.Invalidate();
    }
    // The caret follows the pointer even when selecting is turned off.
    m_caret = index;
}

void HtmlViewer::MouseUp(MouseButton button, bool shift, int x, int y)
{
    if (m_panning) {
        // A middle release at exactly the start height keeps panning until the next press or key;
        // any other release ends it.
        if (!(button == MouseButton::Middle && y == m_panStartY)) {
            m_panning = false;
            m_dragScrolling = false;
            m_window.SetDragScrollTimer(false);
            m_window.SetCursor(ViewerCursor::Default);
        }
        return;
    }
    // Picture and right-click events fire for every button before the left-button handling below.
    if (onImageClick || onRightClick)
        PointerEventsAt(button, shift, x, y);
    if (button != MouseButton::Left || shift)
        return;
    m_dragScrolling = false;
    m_window.SetDragScrollTimer(false);
    ExtendSelection(x, y);
    m_selecting = false;
    PressHoverPicture(false);
    if (!m_leftDown)
        return;
    m_leftDown = false;
    if (m_document->selFrom < m_document->selTo)
        return;  // a drag selected text: no link is followed
    LinkHit hit;
    const int flags = m_document->HitLink(x + m_horizontal, y + m_vertical, hit);
    // An image button receives the click at its own pixel coordinates.
    if ((flags & kHitControl) && hit.imageButton) {
        hit.imageButton->ClickAt(hit.imageX, hit.imageY);
    } else if (flags & kHitLink) {
        m_linkUrl = hit.target.url;
        m_linkTarget = hit.target.target;
        // The link's tab stop takes the focus, where it is: no scrolling.
        if (m_controls) {
            // m_focusingLink is true only while FocusLink runs.
            m_focusingLink = true;
            m_controls->FocusLink(hit.target.linkNumber);
            m_focusingLink = false;
        }
        // DoubleClick checks this so the second click of a double click on a link selects nothing.
        m_linkJustClicked = true;
        ActivateLink();
    }
}

void HtmlViewer::PointerEventsAt(MouseButton button, bool shift, int x, int y)
{
    LinkHit hit;
    const int flags = m_document->HitLink(x + m_horizontal, y + m_vertical, hit);
    // The image callback fires for any button; the right-click information follows only for the
    // right button.
    if (onImageClick && hit.image)
        onImageClick(*hit.image, button, shift, hit.imageX, hit.imageY);
    if (button != MouseButton::Right || !onRightClick)
        return;
    RightClickInfo info;
    if (hit.image) {
        info.image = hit.image;
        info.imageX = hit.imageX;
        info.imageY = hit.imageY;
    }
    if (flags & kHitLink) {
        info.url = hit.target.url;
        info.target = hit.target.target;
    }
    int start = 0, end = 0;
    // WordAt also moves the caret to the clicked character.
    if (WordAt(x, y, start, end))
        for (int i = start; i < end; ++i) {
            char16_t c = 0;
            if (m_document->CharAt(i, c))
                info.word.push_back(c);
        }
    // No hover check while the owner shows its menu.
    m_window.SetHoverTimer(false);
    // The destructor turns the hover timer back on once onRightClick returns, including when it
    // throws.
    struct HoverAgain
    {
        IViewerWindow& window;
        ~HoverAgain() { window.SetHoverTimer(true); }
    } hoverAgain{m_window};
    onRightClick(info);
}

bool HtmlViewer::WordAt(int x, int y, int& start, int& end)
{
    bool inText = false;
    const int index = CharIndexAt(x, y, &inText);
    if (index < 0)
        return false;
    // The caret moves even when no word is found.
    m_caret = index;
    char16_t c = 0;
    if (!inText || !m_document->CharAt(index, c) || !IsWordChar(c))
        return false;
    // A neighbour in another section (the next paragraph or cell) ends the word like a space.
    const SectionBase* section = m_document->SectionHolding(index);
    const auto inWord = [&](int pos) {
        return m_document->CharAt(pos, c) && IsWordChar(c) &&
               m_document->SectionHolding(pos) == section;
    };
    // For "ab cd" with the pointer on 'd' (index 4), `end` stops at 5 where CharAt fails and
    // `start` stops at 3 before the space, giving [3, 5).
    start = index;
    end = index + 1;
    while (inWord(end))
        ++end;
    while (start > 0 && inWord(start - 1))
        --start;
    return true;
}

void HtmlViewer::DoubleClick(int x, int y)
{
    // The press is recorded even when busy or just after a link click.
    PressHoverPicture(true);
    if (m_busy || m_linkJustClicked)
        return;
    int start = 0, end = 0;
    if (!noSelect && WordAt(x, y, start, end)) {
        m_document->selFrom = start;
        m_document->selTo = end;
        m_caret = start;
        m_window.Invalidate();
    }
    if (onMouseDouble)
        onMouseDouble(x, y);
}

void HtmlViewer::Wheel(int delta)
{
    if (noWheelMouse)
        return;
    SetVerticalPosition(WheelScrollTarget(m_vertical, delta, m_window.WheelLines()));
}

bool HtmlViewer::KeyDown(std::uint16_t key, bool shift, bool ctrl)
{
    // Ctrl+C is consumed even when nothing is selected.
    if (ctrl && key == kKeyC) {
        if (m_document->selFrom < m_document->selTo)
            m_window.CopyText(SelectedText());
        return true;
    }
    if (ctrl && key == kKeyA) {
        SelectAll();
        return true;
    }
    // Any other Shift or Ctrl combination is left to the caller.
    if (shift || ctrl)
        return false;
    // Any key while panning only ends the pan.
    if (m_panning) {
        m_panning = false;
        m_dragScrolling = false;
        m_window.SetDragScrollTimer(false);
        m_window.SetCursor(ViewerCursor::Default);
        return true;
    }
    const int large = m_bars.verticalLargeChange;
    switch (key) {
        case kKeyPrior:
            ScrollVertically(KeyScrollTarget(ScrollKey::PageUp, m_vertical, large, m_docHeight),
                             false);
            return true;
        case kKeyNext:
            ScrollVertically(KeyScrollTarget(ScrollKey::PageDown, m_vertical, large, m_docHeight),
                             false);
            return true;
        case kKeyHome:
            ScrollVertically(KeyScrollTarget(ScrollKey::Home, m_vertical, large, m_docHeight),
                             false);
            return true;
        case kKeyEnd:
            ScrollVertically(KeyScrollTarget(ScrollKey::End, m_vertical, large, m_docHeight),
                             false);
            return true;
        case kKeyUp:
            ScrollVertically(KeyScrollTarget(ScrollKey::Up, m_vertical, large, m_docHeight), true);
            return true;
        case kKeyDown:
            ScrollVertically(KeyScrollTarget(ScrollKey::Down, m_vertical, large, m_docHeight),
                             true);
            return true;
        case kKeyLeft:
            // Left and right move by a fixed step; SetHorizontalPosition gets the unclamped value.
            SetHorizontalPosition(m_horizontal - kHorizontalSmallChange);
            return true;
        case kKeyRight:
            SetHorizontalPosition(m_horizontal + kHorizontalSmallChange);
            return true;
        default:
            return false;
    }
}

void HtmlViewer::HoverTimerTick(bool mouseInside)
{
    if (mouseInside)
        return;
    // The pointer left the window: the link and the picture under it are no longer hovered.
    if (const FontRun* left = m_document->hoverLink) {
        // Every run with the same link number loses its hover, since one link can span several
        // runs.
        for (FontRun* run : m_document->links)
            if (run->link.linkNumber == left->link.linkNumber)
                run->SetHover(false);
        m_window.Invalidate();
    }
    m_document->hoverLink = nullptr;
    if (InlineImage* picture = m_document->hoverImage) {
        picture->hover = ImageHover::None;
        m_document->hoverImage = nullptr;
        if (picture->hoverImage)
            HoverPictureChanged();
    }
    m_window.SetHoverTimer(false);
    if (!m_linkUrl.empty()) {
        m_linkUrl.clear();
        m_linkTarget.clear();
        if (onHotSpotCovered)
            onHotSpotCovered({});
    }
}

void HtmlViewer::DragScrollStep(int mouseY)
{
    int target = m_vertical;
    if (m_selecting && m_leftDown) {
        // Back inside the panel, selection scrolling stops.
        if (mouseY > 0 && mouseY <= PanelHeight()) {
            m_dragScrolling = false;
            m_window.SetDragScrollTimer(false);
            return;
        }
        // Within 15 pixels of an edge it moves one small step; further out, eight.
        target += mouseY < -15                  ? -8 * kVerticalSmallChange
                  : mouseY <= 0                 ? -kVerticalSmallChange
                  : mouseY > PanelHeight() + 15 ? 8 * kVerticalSmallChange
                                                : kVerticalSmallChange;
    } else if (m_panning) {
        const int d = mouseY - m_panStartY;
        if (std::abs(d) <= kPanThreshold) {
            m_dragScrolling = false;
            m_window.SetDragScrollTimer(false);
            m_window.SetCursor(ViewerCursor::Pan);
            return;
        }
        // The speed grows with the distance from the start height: d = -70 gives -32, -30 gives
        // -8, 30 gives 8 and 70 gives 32.
        target += d < -60 ? -32 : d < -20 ? -8 : d > 60 ? 32 : 8;
        m_window.SetCursor(d < 0 ? ViewerCursor::PanUp : ViewerCursor::PanDown);
    } else {
        // With neither a selection drag nor a pan, the timer is stopped.
        m_dragScrolling = false;
        m_window.SetDragScrollTimer(false);
        return;
    }
    ScrollVertically(target, false);
    m_window.Invalidate();
}

std::u16string HtmlViewer::SelectedText() const
{
    std::u16string text;
    for (int pos = m_document->selFrom; pos < m_document->selTo; ++pos) {
        char16_t c = 0;
        if (!m_document->CharAt(pos, c))
            continue;
        // A break mark becomes CRLF, image marks are dropped, and positions CharAt cannot read are
        // skipped.
        if (c == kBreakMark)
            text += u"\r\n";
        else if (c != kImageMark)
            text.push_back(c);
    }
    return text;
}

void HtmlViewer::SelectAll()
{
    if (noSelect)
        return;
    char16_t c = 0;
    int end = 0;
    // The document's length is found by reading characters until CharAt fails.
    while (m_document->CharAt(end, c))
        ++end;
    m_document->selFrom = 0;
    m_document->selTo = end;
    m_window.Invalidate();
}

}  // namespace htmlview
