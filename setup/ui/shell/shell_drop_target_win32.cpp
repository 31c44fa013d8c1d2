/*
 * Connects a window to OLE drag and drop for a shell control. ControlDropTarget turns each
 * IDropTarget call into the matching ShellDrop step, converting the screen point to a client point
 * for the control's hit test. During DragOver it also feeds the hover watch and the auto scroller.
 * Register, Revoke and Sync mark a registered window with a window property, so it is registered
 * at most once and revoked only when registered. The tree and list bindings share one stateless
 * ShellViewDrops that calls them.
 */
#include "setup/ui/shell/shell_drop_target_win32.h"

#include <oleidl.h>

#include <memory>

#include "core/com_object_win32.h"
#include "setup/ui/controls/tree_view_window_win32.h"
#include "setup/ui/framework/control.h"
#include "setup/ui/shell/shell_drop.h"

namespace setup::ui {
namespace {

constexpr const char* kRegisteredProperty = "SetupShellDropTarget";

class ControlDropTarget final : public core::ComObject<IDropTarget>
{
public:
    ControlDropTarget(HWND window, IShellNamespace& shell, IDropSite& site, DropHitTest hitTest)
        : ComObject(IID_IDropTarget),
          m_window(window),
          m_site(site),
          m_drop(shell, site),
          m_hitTest(std::move(hitTest))
    {
        // These defaults match HoverWatch's own; the system's hover time and box size are read
        // over them.
        UINT hoverTime = 400;
        UINT hoverWidth = 2;
        UINT hoverHeight = 2;
        ::SystemParametersInfoA(SPI_GETMOUSEHOVERTIME, 0, &hoverTime, 0);
        ::SystemParametersInfoA(SPI_GETMOUSEHOVERWIDTH, 0, &hoverWidth, 0);
        ::SystemParametersInfoA(SPI_GETMOUSEHOVERHEIGHT, 0, &hoverHeight, 0);
        m_hover = HoverWatch(static_cast<int>(hoverWidth), static_cast<int>(hoverHeight),
                             hoverTime);
    }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL at,
                                        DWORD* effect) override
    {
        if (!data || !effect)
            return E_INVALIDARG;
        // m_object holds the entered object until DragLeave or Drop releases it; m_data wraps it
        // for ShellDrop's later Over steps.
        data->AddRef();
        m_object = data;
        m_data = std::make_unique<Win32DragData>(*data);
        // A new drag starts a new hover wait.
        m_hover.Reset();
        *effect = m_drop.Enter(*m_data, keys, HitAt(at), {at.x, at.y}, *effect);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL at, DWORD* effect) override
    {
        if (!effect)
            return E_INVALIDARG;
        // One hit test serves both the drop step and the hover notice.
        const std::intptr_t hit = HitAt(at);
        *effect = m_drop.Over(keys, hit, {at.x, at.y}, *effect);
        const DWORD now = ::GetTickCount();
        POINT client{at.x, at.y};
        ::ScreenToClient(m_window, &client);
        if (m_hover.Rested({client.x, client.y}, now))
            m_site.RestedOn(hit);
        // kDropScroll tells the source that the target is scrolling.
        if (Scroll(client, now))
            *effect |= kDropScroll;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override
    {
        m_drop.Leave();
        Forget(m_object);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL at,
                                   DWORD* effect) override
    {
        if (!data || !effect)
            return E_INVALIDARG;
        // The drop uses the object OLE passes with it, wrapped only for this call.
        Win32DragData dropped(*data);
        // A wait cursor shows while the folder carries out the drop.
        HCURSOR old = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
        *effect = m_drop.Drop(dropped, keys, HitAt(at), {at.x, at.y}, *effect);
        ::SetCursor(old);
        Forget(m_object);
        return S_OK;
    }

private:
    static void Forget(IDataObject*& object)
    {
        if (object)
            object->Release();
        object = nullptr;
    }
    std::intptr_t HitAt(POINTL at) const
    {
        POINT client{at.x, at.y};
        ::ScreenToClient(m_window, &client);
        return m_hitTest(client);
    }
    // Scrolls a step where the scroll bars have room; true when the window may scroll.
    bool Scroll(POINT client, DWORD now)
    {
        RECT area{};
        ::GetClientRect(m_window, &area);
        const ScrollStep step =
            m_scroller.Step({client.x, client.y}, {area.left, area.top, area.right, area.bottom},
                            now);
        bool scrolled = false;
        const auto scroll = [&](int bar, UINT message, int direction) {
            SCROLLINFO info{};
            info.cbSize = sizeof(info);
            info.fMask = SIF_ALL;
            // Skips a bar whose range fits in its page: nMin 0, nMax 99 and nPage 100 give 99 <
            // 100, so nothing scrolls.
            if (!direction || !::GetScrollInfo(m_window, bar, &info) ||
                info.nMax - info.nMin < static_cast<int>(info.nPage))
                return;
            ::SendMessageA(m_window, message, direction < 0 ? SB_LINEUP : SB_LINEDOWN, 0);
            scrolled = true;
        };
        scroll(SB_HORZ, WM_HSCROLL, step.columns);
        scroll(SB_VERT, WM_VSCROLL, step.lines);
        return scrolled;
    }

    HWND m_window;
    IDropSite& m_site;
    ShellDrop m_drop;
    DropHitTest m_hitTest;
    IDataObject* m_object = nullptr;
    std::unique_ptr<Win32DragData> m_data;
    AutoScroller m_scroller;
    HoverWatch m_hover;
};

}  // namespace

void RegisterShellDropTarget(HWND window, TWinControl& control, DropHitTest hitTest)
{
    auto* site = dynamic_cast<IDropSite*>(&control);
    IShellNamespace* shell = NamespaceOf(control);
    // The property marks a registered window; a window already marked is left alone.
    if (!site || !shell || !site->AcceptsDrops() || ::GetPropA(window, kRegisteredProperty))
        return;
    auto* target = new ControlDropTarget(window, *shell, *site, std::move(hitTest));
    if (SUCCEEDED(::RegisterDragDrop(window, target)))
        ::SetPropA(window, kRegisteredProperty, reinterpret_cast<HANDLE>(1));
    // RegisterDragDrop takes its own reference on success, so releasing the creation reference
    // leaves OLE owning the target; when registration failed, the release frees it.
    target->Release();
}

void RevokeShellDropTarget(HWND window)
{
    // RemovePropA returns the marker, which is nonzero only for a registered window, so revoking
    // an unregistered window does nothing.
    if (::RemovePropA(window, kRegisteredProperty))
        ::RevokeDragDrop(window);
}

void SyncShellDropTarget(HWND window, TWinControl& control, DropHitTest hitTest)
{
    auto* site = dynamic_cast<IDropSite*>(&control);
    if (site && site->AcceptsDrops())
        RegisterShellDropTarget(window, control, std::move(hitTest));
    else
        RevokeShellDropTarget(window);
}

namespace {

class ShellViewDrops final : public IViewDropTarget
{
public:
    void Sync(HWND window, TWinControl& control, DropHitTest hitTest) const override
    {
        SyncShellDropTarget(window, control, std::move(hitTest));
    }
    void Revoke(HWND window) const override { RevokeShellDropTarget(window); }
};

const ShellViewDrops& ViewDrops()
{
    static const ShellViewDrops drops;
    return drops;
}

}  // namespace

const ControlBinding& ShellTreeBinding()
{
    // Built on first use and kept for the program's life; every shell tree shares the same
    // binding.
    static const auto binding = MakeTreeViewBinding(ViewDrops());
    return *binding;
}

const ControlBinding& ShellListBinding()
{
    static const auto binding = MakeListViewBinding(ViewDrops());
    return *binding;
}

}  // namespace setup::ui
