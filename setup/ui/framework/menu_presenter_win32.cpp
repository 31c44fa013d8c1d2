/*
 * Shows a pop-up menu by building a system menu from the menu item tree, tracking it until the
 * user chooses or cancels, and mapping the returned command back to an item. BuildMenu numbers
 * leaf items across the whole tree, with one shared vector giving command n to items[n - 1]. It
 * also turns image-list pictures into bitmaps that the caller keeps alive. Present destroys the
 * menu before the bitmaps go out of scope.
 */
#include "setup/ui/framework/menu_presenter_win32.h"

#include <vector>

#include "core/unique_handle.h"
#include "setup/forms/type_info.h"
#include "setup/ui/framework/image_list.h"

namespace setup::ui {
namespace {

// The item's picture from the menu's image list, its transparent colour in the menu's; null
// when it has none.
HBITMAP ItemBitmap(const TImageList* images, std::int32_t index)
{
    const htmlview::PixelImage* image = images ? images->Image(index) : nullptr;
    if (!image || image->width <= 0 || image->height <= 0)
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = image->width;
    // A negative height makes a top-down bitmap, so row y of the image is row y of the pixels.
    info.bmiHeader.biHeight = -image->height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap)
        return nullptr;
    const COLORREF menu = ::GetSysColor(COLOR_MENU);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            htmlview::Rgb c = image->ColorAt(x, y);
            if (c == kImageListTransparent)
                c = {GetRValue(menu), GetGValue(menu), GetBValue(menu)};
            // Packed as 0xAARRGGBB with full alpha, the layout of a 32-bit DIB.
            pixels[y * image->width + x] = 0xFF000000u | (c.red << 16) | (c.green << 8) | c.blue;
        }
    return bitmap;
}

// Builds the system menu of the items; each chosen command is the item's place in `items`, +1.
// The items' pictures go into `bitmaps`, which must outlive the menu.
HMENU BuildMenu(const TMenuItem& parent, const TImageList* images, std::vector<TMenuItem*>& items,
                std::vector<core::UniqueGdiObject>& bitmaps)
{
    HMENU menu = ::CreatePopupMenu();
    // Hidden items are skipped entirely, so they take no command number.
    for (TMenuItem* item : parent.Items()) {
        if (!item->visible)
            continue;
        if (item->IsSeparator()) {
            ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        std::string text = item->caption;
        const std::string shortcut = forms::ShortCutToText(item->shortCut);
        if (!shortcut.empty())
            text += "\t" + shortcut;
        UINT flags =
            MF_STRING | (item->enabled ? 0 : MF_GRAYED) | (item->Checked() ? MF_CHECKED : 0);
        // Items with children become submenus and get no command. The recursion keeps appending to
        // the same items vector, so numbering continues across submenus.
        if (!item->Items().empty()) {
            ::AppendMenuA(menu, flags | MF_POPUP,
                          reinterpret_cast<UINT_PTR>(BuildMenu(*item, images, items, bitmaps)),
                          text.c_str());
            continue;
        }
        items.push_back(item);
        ::AppendMenuA(menu, flags, items.size(), text.c_str());
        if (item->isDefault)
            ::SetMenuDefaultItem(menu, static_cast<UINT>(items.size()), FALSE);
        if (HBITMAP bitmap =
                item->imageIndex >= 0 ? ItemBitmap(images, item->imageIndex) : nullptr) {
            bitmaps.emplace_back(bitmap);
            MENUITEMINFOA picture{};
            picture.cbSize = sizeof(picture);
            picture.fMask = MIIM_BITMAP;
            picture.hbmpItem = bitmap;
            ::SetMenuItemInfoA(menu, static_cast<UINT>(items.size()), FALSE, &picture);
        }
    }
    return menu;
}

}  // namespace

TMenuItem* Win32MenuPresenter::Present(TPopupMenu& menu, int x, int y)
{
    std::vector<TMenuItem*> items;
    std::vector<core::UniqueGdiObject> bitmaps;
    HMENU handle = BuildMenu(*menu.Items(), menu.images, items, bitmaps);
    // With no owner given, the active window of the calling thread owns the menu.
    HWND owner = m_owner ? m_owner : ::GetActiveWindow();
    // A menu closes when its owner is not the foreground window.
    if (owner)
        ::SetForegroundWindow(owner);
    const auto chosen = static_cast<UINT>(::TrackPopupMenu(
        handle, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, x, y, 0, owner, nullptr));
    ::DestroyMenu(handle);
    if (chosen == 0 || chosen > items.size())
        return nullptr;
    return items[chosen - 1];
}

}  // namespace setup::ui
