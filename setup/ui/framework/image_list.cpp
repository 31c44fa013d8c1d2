/*
 * Registers the image list's published properties and keeps its images as separate pixel images of
 * the list's width and height. Add cuts them from a graphic and AddImage takes them whole.
 * Changing either size empties the list. The form file's Bitmap data is stored as read and written
 * back unchanged. LinkImageList keeps a component's reference to a list in step with its free
 * notification.
 */
#include "setup/ui/framework/image_list.h"

#include "setup/forms/class_builder.h"
#include "setup/ui/framework/picture.h"

namespace setup::ui {

using forms::ClassBuilder;
using forms::ClassInfo;

const ClassInfo& TImageList::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TImageList>("TImageList", &forms::TComponent::StaticClass())
            .Property("BkColor", &TImageList::bkColor)
            .Property("Height", &TImageList::Height, &TImageList::SetHeight)
            .Property("Masked", &TImageList::masked)
            .Property("Width", &TImageList::Width, &TImageList::SetWidth)
            .Build();
    return info;
}

void TImageList::SetWidth(std::int32_t width)
{
    // A new size empties the list, as its images no longer fit.
    if (width == m_width)
        return;
    m_width = width < 1 ? 1 : width;
    m_images.clear();
}

void TImageList::SetHeight(std::int32_t height)
{
    if (height == m_height)
        return;
    m_height = height < 1 ? 1 : height;
    m_images.clear();
}

int TImageList::Add(const TGraphic& graphic)
{
    const htmlview::PixelImage* source = graphic.Pixels();
    if (!source || source->width < m_width || source->height < m_height)
        return -1;
    const int first = Count();
    // Only the top row is cut. A 40 by 20 source with 16 by 16 images yields tiles at left 0 and
    // 16, with indexes first and first + 1; the 8 columns left over and the rows below 16 are
    // dropped.
    for (int left = 0; left + m_width <= source->width; left += m_width)
        m_images.push_back(CropPixels(*source, TRect::Bounds(left, 0, m_width, m_height)));
    return first;
}

int TImageList::AddImage(htmlview::PixelImage image)
{
    if (image.width != m_width || image.height != m_height)
        return -1;
    m_images.push_back(std::move(image));
    return Count() - 1;
}

const htmlview::PixelImage* TImageList::Image(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return &m_images[static_cast<std::size_t>(index)];
}

void TImageList::Draw(TCanvas& canvas, int x, int y, int index) const
{
    const htmlview::PixelImage* image = Image(index);
    // Nothing is drawn when the canvas has no device.
    if (image && canvas.Device())
        canvas.Device()->DrawImage(TRect::Bounds(x, y, m_width, m_height), *image);
}

void TImageList::DefineProperties(forms::PropertyDefiner& definer)
{
    definer.DefineBinaryProperty(
        "Bitmap", [this](std::string_view bytes) { m_storedData = bytes; },
        [this]() -> std::optional<std::string> {
            // An empty store writes no Bitmap property.
            if (m_storedData.empty())
                return std::nullopt;
            return m_storedData;
        });
}

bool LinkImageList(forms::TComponent& holder, TImageList*& reference, TImageList* images)
{
    if (images == reference)
        return false;
    // The old list stops notifying this holder before the reference moves.
    if (reference)
        reference->RemoveFreeNotification(&holder);
    reference = images;
    if (reference)
        reference->FreeNotification(&holder);
    return true;
}

}  // namespace setup::ui
