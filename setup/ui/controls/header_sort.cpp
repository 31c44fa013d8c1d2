/*
 * Decides how a list-view header shows its sort mark, from the display mode and the common
 * controls version. AcceptedDisplayMode turns the mark off below 4.70. HeaderOwnerDrawn chooses
 * between the system's arrows and drawing by the control. HeaderItemFormat turns that choice into
 * format bits, and LayOutHeaderItem places the caption and arrow of an owner-drawn item.
 */
#include "setup/ui/controls/header_sort.h"

#include <algorithm>

namespace setup::ui {

TNsLvHeaderSortDisplayMode AcceptedDisplayMode(TNsLvHeaderSortDisplayMode mode, int version)
{
    return version < kCommonControls470 ? ptlvNone : mode;
}

bool HeaderOwnerDrawn(TNsLvHeaderSortDisplayMode mode, int version)
{
    if (mode == ptlvNone)
        return false;
    // Only version 600 and later with ptlvRightOfText leaves the arrow to the system. For example,
    // version 580 with that mode is owner drawn.
    return !(version >= kCommonControls600 && mode == ptlvRightOfText);
}

std::uint32_t HeaderItemFormat(std::uint32_t current, bool sorted, bool ascending,
                               TNsLvHeaderSortDisplayMode mode, int version)
{
    // Only the two justify bits of the current format survive, and every other bit is rebuilt.
    const std::uint32_t alignment = current & kHeaderJustifyMask;
    if (HeaderOwnerDrawn(mode, version))
        return alignment | kHeaderOwnerDraw;
    std::uint32_t format = alignment | kHeaderString;
    // The system's arrow names the direction the other way round from the drawn one.
    if (sorted && mode != ptlvNone)
        format |= ascending ? kHeaderSortDown : kHeaderSortUp;
    return format;
}

HeaderItemLayout LayOutHeaderItem(TRect item, int textWidth, int textHeight, TAlignment alignment,
                                  TNsLvHeaderSortDisplayMode mode, bool sorted)
{
    // Two pixels of margin inside the item, and the caption gets four more on each side.
    const TRect inner{item.left + 2, item.top + 2, item.right - 2, item.bottom - 2};
    HeaderItemLayout layout;
    layout.text = {inner.left + 4, inner.top, inner.right - 4, inner.bottom};
    // The arrow side is half the text height rounded up, at least 4, so height 13 gives 7. No
    // arrow is placed when twice that side fills the item.
    const int size = std::max(4, (textHeight + 1) / 2);
    if (!sorted || mode == ptlvNone || 2 * size >= item.Width())
        return layout;
    const int top = inner.top + (inner.Height() - size) / 2;
    TRect& text = layout.text;
    switch (mode) {
        case ptlvLeftAlign:
            // Items 15 pixels wide or narrower get no left arrow.
            if (item.Width() <= 15)
                return layout;
            layout.arrowBox = TRect::Bounds(text.left, top, size, size);
            text.left = layout.arrowBox.right + 5;
            break;
        case ptlvRightOfText:
            if (alignment == taRightJustify) {
                layout.arrowBox = TRect::Bounds(text.right - size, top, size, size);
                text.right = layout.arrowBox.left - 4;
            } else {
                // A centred caption ends half its width past the text box's middle. Example: a
                // 100-wide box from 6 with a 40-wide caption ends at 76, so the arrow starts at
                // 81.
                int captionEnd = text.left + textWidth;
                if (alignment == taCenter)
                    captionEnd = text.left + (text.Width() + textWidth) / 2;
                const int left = std::min(captionEnd + 5, text.right - size);
                layout.arrowBox = TRect::Bounds(left, top, size, size);
                text.right = std::min(text.right, layout.arrowBox.left - 1);
            }
            break;
        case ptlvRightAlign:
            layout.arrowBox = TRect::Bounds(text.right - size, top, size, size);
            text.right = layout.arrowBox.left - 4;
            break;
        default:
            return layout;
    }
    layout.arrow = true;
    return layout;
}

}  // namespace setup::ui
