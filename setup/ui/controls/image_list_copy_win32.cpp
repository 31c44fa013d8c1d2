/*
 * Builds a Win32 image list by drawing each picture onto a screen-compatible bitmap and adding it
 * masked by the framework's transparent colour. The caller owns the returned handle, which is null
 * if the list could not be created.
 */
#include "setup/ui/controls/image_list_copy_win32.h"

#include "core/common_controls_win32.h"
#include "core/unique_handle.h"
#include "setup/ui/framework/gdi_canvas_win32.h"
#include "setup/ui/framework/image_list.h"

namespace setup::ui {

HIMAGELIST CopyImageList(const TImageList& images)
{
    // The mask key comes from the same constant the framework treats as transparent, so exactly
    // those pixels become see-through.
    constexpr COLORREF kKey =
        RGB(kImageListTransparent.red, kImageListTransparent.green, kImageListTransparent.blue);
    HIMAGELIST list = core::ImageList_Create(images.Width(), images.Height(),
                                             ILC_COLOR24 | ILC_MASK, images.Count(), 0);
    HDC screen = ::GetDC(nullptr);
    core::UniqueMemoryDc dc(::CreateCompatibleDC(screen));
    // If creation failed the loop never runs and null is returned.
    for (int i = 0; list && i < images.Count(); ++i) {
        core::UniqueGdiObject bitmap(
            ::CreateCompatibleBitmap(screen, images.Width(), images.Height()));
        HGDIOBJ old = ::SelectObject(dc.Get(), bitmap.Get());
        GdiCanvasDevice device(dc.Get());
        device.DrawImage(TRect::Bounds(0, 0, images.Width(), images.Height()), *images.Image(i));
        ::SelectObject(dc.Get(), old);
        // The image list takes its own copy of the pixels, so the bitmap can be deleted when this
        // iteration ends.
        core::ImageList_AddMasked(list, static_cast<HBITMAP>(bitmap.Get()), kKey);
    }
    ::ReleaseDC(nullptr, screen);
    return list;
}

}  // namespace setup::ui
