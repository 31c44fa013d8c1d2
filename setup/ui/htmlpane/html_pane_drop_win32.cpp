/*
 * Makes the pane's window an OLE drop target for as long as the pane takes drags.
 * PaneDropRegistration::Update joins OLE on the thread, then creates and registers a
 * PaneDropTarget, or revokes it and releases it. The target reads the dragged files and text on
 * entry and again at the drop. It converts each screen point into the pane's paint area and asks
 * the pane through DragOverFromWindow, then passes an accepted drop to DropFromWindow. Detach cuts
 * the target off from the pane, so a drag the system still holds ends with no effect.
 */
#include "setup/ui/htmlpane/html_pane_drop_win32.h"

#include <oleidl.h>
#include <shellapi.h>

#include <string>

#include "core/com_object_win32.h"
#include "core/text_convert.h"
#include "setup/ui/framework/window_peer_win32.h"
#include "setup/ui/htmlpane/html_pane.h"

namespace setup::ui {
namespace {

// The files and the text a dragged data object offers.
TDraggedData ReadDragged(IDataObject& data)
{
    TDraggedData dragged;
    // Asks for the file list as CF_HDROP in global memory; lindex -1 requests all of the data.
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (data.GetData(&format, &medium) == S_OK) {
        if (auto drop = static_cast<HDROP>(::GlobalLock(medium.hGlobal))) {
            // With index 0xFFFFFFFF, DragQueryFileW returns the number of files. With no buffer it
            // returns a name's length without the terminator, hence the +1 below. The copying
            // call's result then trims the string back to that length.
            const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
            for (UINT i = 0; i < count; ++i) {
                std::wstring name(::DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
                name.resize(::DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
                dragged.files.push_back(core::WideToAnsi(name));
            }
            ::GlobalUnlock(medium.hGlobal);
        }
        ::ReleaseStgMedium(&medium);
    }
    format.cfFormat = CF_UNICODETEXT;
    if (data.GetData(&format, &medium) == S_OK) {
        if (const auto* text = static_cast<const wchar_t*>(::GlobalLock(medium.hGlobal))) {
            // The block may be larger than the text or lack a terminator, so the length is capped
            // at the block's size in characters.
            const std::size_t limit = ::GlobalSize(medium.hGlobal) / sizeof(wchar_t);
            dragged.text = core::WideToAnsi(std::wstring_view(text, wcsnlen(text, limit)));
            ::GlobalUnlock(medium.hGlobal);
        }
        ::ReleaseStgMedium(&medium);
    }
    return dragged;
}

}  // namespace

class PaneDropTarget final : public core::ComObject<IDropTarget>
{
public:
    PaneDropTarget(HWND window, THtmlPane& pane)
        : ComObject(IID_IDropTarget), m_window(window), m_pane(&pane)
    {}
    // The pane goes: a drag the system still holds this target for finds nothing to take it.
    void Detach() { m_pane = nullptr; }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL at,
                                        DWORD* effect) override
    {
        if (!data || !effect)
            return E_INVALIDARG;
        // Read only here and at Drop, because DragOver receives no data object and reuses what was
        // stored.
        m_dragged = ReadDragged(*data);
        return Ask(keys, at, dsDragEnter, effect);
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL at, DWORD* effect) override
    {
        if (!effect)
            return E_INVALIDARG;
        return Ask(keys, at, dsDragMove, effect);
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override
    {
        if (!m_pane)
            return S_OK;
        // DragLeave carries no point, so the cursor's current screen position is used instead.
        POINT point{};
        ::GetCursorPos(&point);
        const TPoint client = PaneClient({point.x, point.y});
        m_pane->DragOverFromWindow(m_dragged, client.x, client.y, dsDragLeave);
        m_dragged = {};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL at, DWORD* effect) override
    {
        if (!data || !effect)
            return E_INVALIDARG;
        m_dragged = ReadDragged(*data);
        // One last ask at the drop point lets OnDragOver refuse there. A detached target sets the
        // effect to none here, so m_pane is never used when null.
        if (Ask(keys, at, dsDragMove, effect) == S_OK && *effect != DROPEFFECT_NONE) {
            const TPoint client = PaneClient({at.x, at.y});
            m_pane->DropFromWindow(m_dragged, client.x, client.y);
        }
        m_dragged = {};
        return S_OK;
    }

private:
    // A screen point in the pane's paint area (inside its one-pixel frame).
    TPoint PaneClient(POINT screen) const
    {
        ::ScreenToClient(m_window, &screen);
        // Matches the window's paint area, which is inset by one pixel unless the border style is
        // htNone.
        const int edge = m_pane->BorderStyle() == htNone ? 0 : 1;
        return {screen.x - edge, screen.y - edge};
    }
    HRESULT Ask(DWORD keys, POINTL at, TDragState state, DWORD* effect)
    {
        if (!m_pane) {
            *effect = DROPEFFECT_NONE;
            return S_OK;
        }
        const TPoint client = PaneClient({at.x, at.y});
        // Set before asking, so the OnDragOver handler sees the current keys and buttons.
        m_pane->inputShift = ShiftOfMouseKeys(keys);
        // Example: a source that offers move and link gets link; a source that offers only move
        // gets 0, which is DROPEFFECT_NONE.
        const bool accepted = m_pane->DragOverFromWindow(m_dragged, client.x, client.y, state);
        // The document takes a copy (or a link); never a move, which would have the source give
        // up what it dragged.
        *effect = !accepted                   ? DROPEFFECT_NONE
                  : *effect & DROPEFFECT_COPY ? DROPEFFECT_COPY
                                              : *effect & DROPEFFECT_LINK;
        return S_OK;
    }

    HWND m_window;
    THtmlPane* m_pane;
    TDraggedData m_dragged;
};

void PaneDropRegistration::Update(bool takes)
{
    // No change and no window both leave everything as it is.
    if (takes == m_registered || !m_window)
        return;
    if (takes) {
        // Drops need OLE on this thread; a thread that chose another apartment takes none.
        const HRESULT joined = ::OleInitialize(nullptr);
        if (FAILED(joined))
            return;
        m_oleJoined = true;
        m_target = new PaneDropTarget(m_window, m_pane);
        // m_target keeps the reference from its creation, and RegisterDragDrop holds its own.
        m_registered = SUCCEEDED(::RegisterDragDrop(m_window, m_target));
    } else {
        ::RevokeDragDrop(m_window);
        m_registered = false;
    }
    // After a failed registration or a revoke, the target is first detached, so a drag the system
    // still holds finds no pane, and then our reference is released.
    if (!m_registered && m_target) {
        m_target->Detach();
        m_target->Release();
        m_target = nullptr;
    }
    if (!m_registered && m_oleJoined) {
        ::OleUninitialize();
        m_oleJoined = false;
    }
}

}  // namespace setup::ui
