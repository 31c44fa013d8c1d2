/*
 * Keeps an indent, image index and overlay index for each entry of an owner-drawn combo box, next
 * to its text items, and works out where an entry's image and text are drawn. AddImageItem stores
 * the image record before adding the text, so anything that reacts to the new item already finds
 * its record. ClearImageItems empties both lists first and only then raises onDeleteItem for each
 * former entry. The two free functions give the layout inside an entry's rectangle and the height
 * an entry needs.
 */
#include "setup/ui/controls/image_combo.h"

#include <algorithm>
#include <cstdlib>

#include "setup/forms/class_builder.h"

namespace setup::ui {

const forms::ClassInfo& TNsCustomImageCombo::StaticClass()
{
    static const forms::ClassInfo info =
        forms::ClassBuilder<TNsCustomImageCombo>("TNsCustomImageCombo",
                                                 &TCustomComboBox::StaticClass())
            .Property("IndentPixels", &TNsCustomImageCombo::indentPixels)
            .Build();
    return info;
}

TNsCustomImageCombo::TNsCustomImageCombo(forms::TComponent* owner) : TCustomComboBox(owner)
{
    // Owner-drawn with one height for all entries, so the control paints the image and the indent
    // itself.
    SetStyle(csOwnerDrawFixed);
}

void TNsCustomImageCombo::AddImageItem(const std::string& text, std::int32_t imageIndex,
                                       std::int32_t indent, std::int32_t overlayIndex)
{
    // The record goes in before Items()->Add, whose change notification could otherwise run while
    // the text has no matching record.
    m_imageItems.push_back({indent, imageIndex, overlayIndex});
    Items()->Add(text);
}

void TNsCustomImageCombo::SetItemImage(std::size_t index, std::int32_t imageIndex)
{
    if (index >= m_imageItems.size())
        return;
    m_imageItems[index].imageIndex = imageIndex;
    Changed(Aspect::Paint);
}

void TNsCustomImageCombo::ClearImageItems()
{
    // The records are moved out so that the handlers below run after both lists are already empty,
    // and still get a valid reference to each record.
    const std::vector<TNsImageComboItem> gone = std::move(m_imageItems);
    // A moved-from vector is valid but unspecified, so it is cleared explicitly.
    m_imageItems.clear();
    Items()->Clear();
    for (std::size_t i = 0; i < gone.size(); ++i)
        onDeleteItem(this, static_cast<std::int32_t>(i), gone[i]);
}

void TNsCustomImageCombo::SelEndFromWindow(bool ok, std::int32_t index)
{
    if (ok)
        onSelEndOk(this);
    else
        onSelEndCancel(this);
}

TNsImageComboItem TNsCustomImageCombo::ImageItem(std::size_t index) const
{
    // An out-of-range index gives the default record: indent 0, image -1, overlay -1.
    return index < m_imageItems.size() ? m_imageItems[index] : TNsImageComboItem{};
}

ImageComboLayout LayOutImageComboItem(TRect rect, int indentPixels, int indent, bool editField,
                                      int imageWidth, int imageHeight, int textWidth)
{
    // A negative indent counts as 0; with indentPixels 12 and indent 2 the offset is 24, but 0 in
    // the edit field.
    const int offset = editField ? 0 : indentPixels * std::max(0, indent);
    ImageComboLayout layout;
    layout.imageLeft = rect.left + 2 + offset;
    // Centres the image vertically: a rect 20 high and an image 16 high put it 2 pixels below the
    // top.
    layout.imageTop = rect.top + (rect.Height() - imageHeight) / 2;
    // With rect.left 0, offset 24 and an image 16 wide, the text starts at 1 + 24 + 20 = 45; with
    // no image it starts at 29.
    const int textLeft = rect.left + 1 + offset + (imageWidth > 0 ? imageWidth + 4 : 4);
    // The text box is 3 pixels wider than the text but never reaches past the rect's right edge.
    layout.textBox = {textLeft, rect.top, std::min(rect.right, textLeft + textWidth + 3),
                      rect.bottom};
    return layout;
}

int ImageComboItemHeight(int fontHeight, int imageHeight)
{
    // std::abs takes the size of a negative font height: height -11 with 16-pixel images gives
    // max(13, 16) = 16.
    return std::max(std::abs(fontHeight) + 2, imageHeight);
}

}  // namespace setup::ui
