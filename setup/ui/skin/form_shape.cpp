/*
 * Gives a borderless form the outline of its picture. The constructor strips the owning form's
 * border and points its OnShow at FormShow, which builds the shape and then calls onFormShow.
 * BuildShape copies the picture into a scratch image, OpaqueRuns turns every pixel that differs
 * from the key into one-row rectangles, and ShapeRegion hands those rectangles to the form as its
 * window region. A press of the mouse on the image starts a user move of the form when
 * allowFormDrag is set.
 */
#include "setup/ui/skin/form_shape.h"

#include "setup/forms/class_builder.h"
#include "setup/rtl/exceptions.h"
#include "setup/ui/framework/form.h"
#include "setup/ui/skin/flat_glyphs.h"

namespace setup::ui::skin {

using forms::ClassBuilder;
using forms::ClassInfo;

std::vector<TRect> OpaqueRuns(const htmlview::PixelImage& image, Rgb32 key)
{
    // The key's top byte is cleared before any pixel is compared with it.
    key &= 0xFFFFFF;
    std::vector<TRect> runs;
    for (int y = 0; y < image.height; ++y) {
        // start is the x of the open opaque run on this row, or -1 when none is open. For example,
        // a 5-wide row of key, A, A, key, A gives the runs [1,3) and [4,5).
        int start = -1;
        for (int x = 0; x < image.width; ++x) {
            const bool opaque = PixelAt(image, x, y) != key;
            if (opaque && start < 0)
                start = x;
            else if (!opaque && start >= 0) {
                runs.push_back({start, y, x, y + 1});
                start = -1;
            }
        }
        // A run still open at the end of the row is closed at the image width.
        if (start >= 0)
            runs.push_back({start, y, image.width, y + 1});
    }
    return runs;
}

const ClassInfo& TSkFormShape::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TSkFormShape>("TSkFormShape", &TImage::StaticClass())
            .Property("Active", &TSkFormShape::active)
            .Property("AllowFormDrag", &TSkFormShape::allowFormDrag)
            .Property("OnFormShow", &TSkFormShape::onFormShow)
            .Method("FormShow", &TSkFormShape::FormShow)
            .Build();
    return info;
}

TSkFormShape::TSkFormShape(forms::TComponent* owner) : TImage(owner)
{
    // It fills the form and is transparent by default; with no owner, or in design mode, the form
    // itself is left alone.
    SetAlign(alClient);
    transparent = true;
    if (!owner || owner->HasState(forms::csDesigning))
        return;
    auto* form = dynamic_cast<TCustomForm*>(owner);
    if (!form)
        throw rtl::Exception("Invalid class typecast");
    form->SetBorderStyle(TFormBorderStyle::bsNone);
    // This overwrites the form's OnShow with this component's published FormShow, so any handler
    // the form had there no longer runs; onFormShow is called in its place.
    static_cast<forms::TMethod&>(form->onShow) = {StaticClass().FindMethod("FormShow"), this};
}

void TSkFormShape::FormShow(TObject* sender)
{
    BuildShape();
    onFormShow(this);
}

void TSkFormShape::BuildShape()
{
    if (m_shapeBuilt)
        return;
    // The flag is set before the owner check, so later showings never try again, even when this
    // one changes nothing.
    m_shapeBuilt = true;
    auto* form = dynamic_cast<TCustomForm*>(Owner());
    if (!form)
        return;
    const int width = Picture()->Width();
    const int height = Picture()->Height();
    // The scratch has the picture's size; any area the graphic's pixels do not cover keeps the
    // starting colour, or the bitmap's bottom-left colour.
    htmlview::PixelImage scratch = NewPixels(width, height, 0);
    if (const TGraphic* graphic = Picture()->Graphic()) {
        // A bitmap's transparent colour is its bottom-left pixel; the scratch starts in it so
        // that whatever the picture leaves undrawn is cut away too.
        const htmlview::PixelImage* pixels = graphic->Pixels();
        if (pixels && graphic->Format() == GraphicFormat::Bitmap && pixels->height > 0)
            FillPixels(scratch, {0, 0, width, height}, PixelAt(*pixels, 0, pixels->height - 1));
        if (pixels)
            for (int y = 0; y < std::min(height, pixels->height); ++y)
                for (int x = 0; x < std::min(width, pixels->width); ++x)
                    SetPixel(scratch, x, y, PixelAt(*pixels, x, y));
    }
    form->SetWindowRegion(ShapeRegion(scratch));
}

std::optional<std::vector<TRect>> TSkFormShape::ShapeRegion(const htmlview::PixelImage& scratch)
{
    if (!transparent || scratch.width == 0 || scratch.height == 0)
        return std::nullopt;
    // The key is the scratch's bottom-left pixel, which for a bitmap is the colour BuildShape
    // filled with, so undrawn areas are cut away too.
    std::vector<TRect> runs = OpaqueRuns(scratch, PixelAt(scratch, 0, scratch.height - 1));
    // A picture made only of the key colour gives no runs, and the window keeps its rectangle
    // instead of vanishing.
    if (runs.empty())
        return std::nullopt;
    return runs;
}

void TSkFormShape::MouseFromWindow(bool down, TMouseButton button, TShiftState shift, int x,
                                   int y)
{
    TImage::MouseFromWindow(down, button, shift, x, y);
    // The base handles the event first; only a press, never a release, begins the move.
    if (!down || !allowFormDrag)
        return;
    if (auto* form = dynamic_cast<TCustomForm*>(Owner()))
        form->BeginUserMove();
}

}  // namespace setup::ui::skin
