// The window of the tree view: the system's tree view with its nodes, caption edits, custom draw
// and the drops its drop target takes.
#include "setup/ui/controls/tree_view_window_win32.h"

#include <commctrl.h>

#include <string>
#include <vector>

#include "core/common_controls_win32.h"
#include "core/text_convert.h"
#include "core/unique_handle.h"
#include "setup/ui/controls/common_controls.h"
#include "setup/ui/controls/control_windows_win32.h"
#include "setup/ui/controls/image_list_copy_win32.h"
#include "setup/ui/controls/list_view_window_win32.h"
#include "setup/ui/controls/system_images_win32.h"
#include "setup/ui/framework/image_list.h"

namespace setup::ui {

// Searches the window's items depth-first with an explicit stack, starting at the root, and
// compares each item's lParam (the node pointer that Insert stores) with `node`. A null node skips
// the loop and returns null. The cost grows with the number of items before the match.
HTREEITEM TreeItemOf(HWND window, const TTreeNode* node)
{
    std::vector<HTREEITEM> stack{
        reinterpret_cast<HTREEITEM>(::SendMessageA(window, TVM_GETNEXTITEM, TVGN_ROOT, 0))};
    while (node && !stack.empty()) {
        HTREEITEM item = stack.back();
        stack.pop_back();
        // A missing sibling or child comes back as a null handle, which is pushed and then dropped
        // here.
        if (!item)
            continue;
        TVITEMA data{};
        data.mask = TVIF_PARAM;
        data.hItem = item;
        ::SendMessageA(window, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
        if (reinterpret_cast<const TTreeNode*>(data.lParam) == node)
            return item;
        // The sibling is pushed before the child, so the child is popped first and the walk
        // follows display order.
        stack.push_back(reinterpret_cast<HTREEITEM>(
            ::SendMessageA(window, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item))));
        stack.push_back(reinterpret_cast<HTREEITEM>(
            ::SendMessageA(window, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item))));
    }
    return nullptr;
}

namespace {

// Binds a TTreeView to the system tree view control. Apart from m_drops, one instance holds no
// per-window state, so a single instance can serve every tree without a drop target.
class TreeViewWindow final : public ControlBinding
{
public:
    explicit TreeViewWindow(const IViewDropTarget* drops) : m_drops(drops) {}
    void Destroying(HWND window) const override
    {
        if (m_drops)
            m_drops->Revoke(window);
    }
    // TVS_NOTOOLTIPS and the border are set only when the window is created. Push(Style) leaves
    // them alone because they lie outside kStylesInPlace.
    WindowParams Params(TWinControl& control) const override
    {
        auto& tree = static_cast<TTreeView&>(control);
        WindowParams params{WC_TREEVIEWA, StyleOf(tree), 0};
        if (tree.BorderStyle() == bsSingle)
            AddBorder(params, tree);
        if (!tree.ToolTips())
            params.style |= TVS_NOTOOLTIPS;
        if (!tree.DragsNodes())
            params.style |= TVS_DISABLEDRAGDROP;
        return params;
    }
    // Images come before Nodes so inserted items find their pictures. Nodes also restores the
    // selection and the drop highlight.
    void PushAll(HWND window, TWinControl& control) const override
    {
        ::SendMessageA(window, TVM_SETINDENT,
                       static_cast<WPARAM>(static_cast<TTreeView&>(control).indent), 0);
        // The shared system list is set directly. A tree's own list goes in as a copy that the
        // window owns, and that copy is destroyed when it is replaced or on WM_DESTROY.
        if (static_cast<TTreeView&>(control).systemImages)
            ::SendMessageA(window, TVM_SETIMAGELIST, TVSIL_NORMAL,
                           reinterpret_cast<LPARAM>(SystemSmallImages()));
        else if (const TImageList* images = static_cast<TTreeView&>(control).images)
            ReplaceImages(window, TVSIL_NORMAL, CopyImageList(*images));
        Push(window, control, Aspect::Style);
        Push(window, control, Aspect::Nodes);
        Push(window, control, Aspect::DragDrop);
    }
    void Push(HWND window, TWinControl& control, Aspect aspect) const override
    {
        auto& tree = static_cast<TTreeView&>(control);
        if (aspect == Aspect::Style) {
            const LONG_PTR style = ::GetWindowLongPtrA(window, GWL_STYLE);
            // Only the bits in kStylesInPlace are replaced, and every other style bit is kept.
            // Turning showLines off clears TVS_HASLINES and leaves TVS_NOTOOLTIPS as it was.
            const LONG_PTR wanted = (style & ~kStylesInPlace) | StyleOf(tree);
            if (wanted != style) {
                ::SetWindowLongPtrA(window, GWL_STYLE, wanted);
                ::InvalidateRect(window, nullptr, TRUE);
            }
            const TImageList* states = tree.StateImages();
            // Each Style push gives the window a fresh copy of the state images. A null list
            // removes them, and ReplaceImages destroys the old copy.
            ReplaceImages(window, TVSIL_STATE, states ? CopyImageList(*states) : nullptr);
        }
        if (aspect == Aspect::DragDrop) {
            const LONG_PTR style = ::GetWindowLongPtrA(window, GWL_STYLE);
            ::SetWindowLongPtrA(
                window, GWL_STYLE,
                tree.DragsNodes() ? style & ~TVS_DISABLEDRAGDROP : style | TVS_DISABLEDRAGDROP);
            // The drop target receives a hit test that maps a client point to the node pointer
            // under it, as an integer, or 0 when no item is there.
            if (m_drops)
                m_drops->Sync(window, control, [window](POINT client) -> std::intptr_t {
                    TVHITTESTINFO hit{};
                    hit.pt = client;
                    return reinterpret_cast<std::intptr_t>(NodeOf(
                        window, reinterpret_cast<HTREEITEM>(::SendMessageA(
                                    window, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)))));
                });
        }
        if (aspect == Aspect::Nodes) {
            // While set, Notify ignores the selection and expansion notifications that the delete,
            // the inserts and the expands below raise. Deleting TVI_ROOT removes every item.
            m_filling = true;
            ::SendMessageA(window, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
            for (const auto& root : tree.Items()->Roots())
                Insert(window, *root, TVI_ROOT);
            m_filling = false;
        }
        // A rebuild drops the window's selection, so the tree's selected node is selected again.
        if (aspect == Aspect::Nodes || aspect == Aspect::ItemIndex)
            Select(window, tree.Selected());
        // A null drop-highlight node makes Find return null, which clears the highlight.
        if (aspect == Aspect::DropHighlight || aspect == Aspect::Nodes)
            ::SendMessageA(window, TVM_SELECTITEM, TVGN_DROPHILITE,
                           reinterpret_cast<LPARAM>(Find(window, tree.DropHighlight())));
        if (aspect == Aspect::EditLabel)
            if (HTREEITEM item = Find(window, tree.EditingNode())) {
                ::SetFocus(window);
                ::SendMessageA(window, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(item));
            }
    }
    bool Notify(HWND window, TWinControl& control, NMHDR& header, LRESULT& result) const override
    {
        auto& tree = static_cast<TTreeView&>(control);
        switch (header.code) {
            // The A and W structures differ only in the text pointer's type, so the fields read
            // here sit at the same place in both.
            case TVN_BEGINLABELEDITA:
            case TVN_BEGINLABELEDITW: {
                TTreeNode* node =
                    NodeOf(window, reinterpret_cast<NMTVDISPINFOA&>(header).item.hItem);
                const bool allowed = tree.CanEditNode(node);
                if (allowed)
                    tree.EditingFromWindow(node);
                // Non-zero refuses the edit.
                result = allowed ? FALSE : TRUE;
                return true;
            }
            case TVN_ENDLABELEDITA:
            case TVN_ENDLABELEDITW: {
                const auto& info = reinterpret_cast<NMTVDISPINFOA&>(header).item;
                // The W flag tells NewEditedText the character width of pszText. The returned
                // string passes through kEdited to OwnMessage, which frees it.
                std::string* text = NewEditedText(info.pszText, header.code == TVN_ENDLABELEDITW);
                // Told once the edit box is gone: the answer may rebuild every item.
                ::PostMessageA(window, kEdited,
                               reinterpret_cast<WPARAM>(NodeOf(window, info.hItem)),
                               reinterpret_cast<LPARAM>(text));
                // FALSE leaves the window's own label unchanged. The text reaches the tree through
                // kEdited.
                result = FALSE;
                return true;
            }
            case TVN_BEGINDRAGA:
            case TVN_BEGINDRAGW:
            case TVN_BEGINRDRAGA:
            case TVN_BEGINRDRAGW: {
                const auto& drag = reinterpret_cast<NMTREEVIEWA&>(header);
                TTreeNode* node = NodeOf(window, drag.itemNew.hItem);
                const bool right = header.code == TVN_BEGINRDRAGA || header.code == TVN_BEGINRDRAGW;
                // Posted messages come before the mouse's: the drag still sees its moves.
                if (tree.DragsAfterThePress())
                    ::PostMessageA(window, kBeginDrag, reinterpret_cast<WPARAM>(node), right);
                else
                    tree.BeginDragFromWindow(node, right);
                return true;
            }
            case TVN_ITEMEXPANDINGA:
            case TVN_ITEMEXPANDINGW: {
                // The TVM_EXPAND calls made by Insert would otherwise write back into the nodes
                // and post kExpanded.
                if (m_filling)
                    return false;
                const auto& change = reinterpret_cast<NMTREEVIEWA&>(header);
                auto* node = reinterpret_cast<TTreeNode*>(change.itemNew.lParam);
                if (!node)
                    return false;
                // Kept by the node, so the window shows it so again when it is rebuilt.
                node->expanded = (change.action & TVE_EXPAND) != 0;
                if (node->expanded)
                    ::PostMessageA(window, kExpanded, reinterpret_cast<WPARAM>(node), 0);
                // FALSE lets the window go on expanding or collapsing.
                result = FALSE;
                return true;
            }
            case NM_CUSTOMDRAW: {
                // Trees that draw nothing themselves keep the window's default drawing.
                if (!tree.CustomDraws())
                    return false;
                result = CustomDraw(window, tree, reinterpret_cast<NMTVCUSTOMDRAW&>(header));
                return true;
            }
            case NM_RCLICK: {
                if (!tree.rightClickSelect)
                    return false;
                TVHITTESTINFO hit{};
                const DWORD at = ::GetMessagePos();
                // GetMessagePos gives the screen position of the click. The casts to short keep
                // negative coordinates from monitors left of or above the primary one.
                hit.pt = {static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
                ::ScreenToClient(window, &hit.pt);
                if (auto* item = reinterpret_cast<HTREEITEM>(
                        ::SendMessageA(window, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))))
                    ::SendMessageA(window, TVM_SELECTITEM, TVGN_CARET,
                                   reinterpret_cast<LPARAM>(item));
                // The system still asks for the context menu.
                return false;
            }
            case TVN_SELCHANGEDA: {
                if (m_filling)
                    return false;
                const auto& change = reinterpret_cast<NMTREEVIEWA&>(header);
                // The second argument is true only when the selection was changed with the
                // keyboard.
                tree.SelectedFromWindow(reinterpret_cast<TTreeNode*>(change.itemNew.lParam),
                                        change.action == TVC_BYKEYBOARD);
                return true;
            }
            default:
                return false;
        }
    }
    // WM_DESTROY returns false so the window's default handling still runs after this cleanup.
    bool OwnMessage(HWND window, TWinControl& control, UINT message, WPARAM wParam, LPARAM lParam,
                    LRESULT& result) const override
    {
        // Also when the window goes with its parent's.
        if (message == WM_DESTROY) {
            // The system's icons are shared: they are only let go.
            if (static_cast<TTreeView&>(control).systemImages)
                ::SendMessageA(window, TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
            else
                ReplaceImages(window, TVSIL_NORMAL, nullptr);
            // The state list is always the window's own copy, so it is destroyed.
            ReplaceImages(window, TVSIL_STATE, nullptr);
            if (m_drops)
                m_drops->Revoke(window);
            // An edit box that goes with the window never reports its end.
            static_cast<TTreeView&>(control).EditingFromWindow(nullptr);
            return false;
        }
        if (message == WM_CONTEXTMENU) {
            ContextMenu(window, static_cast<TTreeView&>(control), lParam);
            result = 0;
            return true;
        }
        if (message == kBeginDrag) {
            auto& tree = static_cast<TTreeView&>(control);
            // Works like kExpanded: the node is used only if the tree still holds it.
            if (TTreeNode* node = NodeStillIn(tree, wParam))
                tree.BeginDragFromWindow(node, lParam != 0);
            result = 0;
            return true;
        }
        if (message == kExpanded) {
            auto& tree = static_cast<TTreeView&>(control);
            if (TTreeNode* node = NodeStillIn(tree, wParam))
                tree.ExpandedFromWindow(node);
            result = 0;
            return true;
        }
        if (message != kEdited)
            return false;
        // Takes back ownership of the string made in TVN_ENDLABELEDIT, so it is freed after
        // EditedFromWindow. The node is null if it has gone.
        std::unique_ptr<std::string> text(reinterpret_cast<std::string*>(lParam));
        auto& tree = static_cast<TTreeView&>(control);
        tree.EditedFromWindow(NodeStillIn(tree, wParam), text.get());
        result = 0;
        return true;
    }

private:
    // dwItemSpec is an HTREEITEM only at item stages (the CDDS_ITEM bit), so prepaint stages get a
    // null node. FinishCustomDraw gives the result returned for the notification.
    static LRESULT CustomDraw(HWND window, TTreeView& tree, NMTVCUSTOMDRAW& record)
    {
        const bool itemStage = record.nmcd.dwDrawStage & CDDS_ITEM;
        TNsCustomDraw draw(record.nmcd.dwDrawStage, *tree.Font(),
                           TColor(static_cast<std::int32_t>(record.clrText)),
                           TColor(static_cast<std::int32_t>(record.clrTextBk)), true);
        tree.CustomDraw(
            draw, itemStage ? NodeOf(window, reinterpret_cast<HTREEITEM>(record.nmcd.dwItemSpec))
                            : nullptr);
        draw.Apply(false);
        return FinishCustomDraw(draw, record.nmcd.hdc, record.clrText, record.clrTextBk);
    }

    // From the keyboard the selected node's menu shows at its text, otherwise the menu of the
    // node under the mouse.
    static void ContextMenu(HWND window, TTreeView& tree, LPARAM lParam)
    {
        // WM_CONTEXTMENU's lParam holds screen coordinates; the casts to short keep their sign. An
        // lParam of -1 means the menu was asked for from the keyboard.
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        TTreeNode* node = nullptr;
        if (lParam == -1) {
            node = tree.Selected();
            HTREEITEM item = Find(window, node);
            RECT text{};
            // TRUE asks for the text's rectangle alone. The request fails, and no menu shows, when
            // nothing is selected or the item is not visible.
            if (!item || !TreeView_GetItemRect(window, item, &text, TRUE))
                return;
            // The menu opens at the text's centre: text from (10, 20) to (50, 36) gives client
            // point (30, 28), which is then turned into screen coordinates.
            at = {(text.left + text.right) / 2, (text.top + text.bottom) / 2};
            ::ClientToScreen(window, &at);
        } else {
            TVHITTESTINFO hit{};
            hit.pt = at;
            ::ScreenToClient(window, &hit.pt);
            node = NodeOf(window, reinterpret_cast<HTREEITEM>(::SendMessageA(
                                      window, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))));
        }
        tree.ContextMenuFromWindow(node, at.x, at.y);
    }
    // A posted message names a node that may have gone meanwhile.
    static TTreeNode* NodeStillIn(const TTreeView& tree, WPARAM wParam)
    {
        // The pointer is only compared against every node the tree holds and is never used before
        // it is found, so a freed node gives null.
        auto* node = reinterpret_cast<TTreeNode*>(wParam);
        const auto all = tree.Items()->All();
        return std::find(all.begin(), all.end(), node) == all.end() ? nullptr : node;
    }
    // Recursive and in the nodes' order (TVI_LAST). Each item's lParam carries its node, which
    // NodeOf and TreeItemOf read back.
    static void Insert(HWND window, const TTreeNode& node, HTREEITEM parent)
    {
        TVINSERTSTRUCTA insert{};
        insert.hParent = parent;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE | TVIF_CHILDREN;
        insert.item.pszText = const_cast<char*>(node.Text().c_str());
        insert.item.lParam = reinterpret_cast<LPARAM>(&node);
        // A node marked hasChildren shows an expand button even before any children are added.
        insert.item.cChildren = node.hasChildren || !node.Children().empty() ? 1 : 0;
        insert.item.stateMask = TVIS_OVERLAYMASK | TVIS_CUT;
        // Overlay numbers in the state start at 1, so overlayIndex 1 becomes overlay 2 and -1 sets
        // none.
        insert.item.state =
            (node.overlayIndex >= 0 ? INDEXTOOVERLAYMASK(node.overlayIndex + 1) : 0) |
            (node.cut ? TVIS_CUT : 0);
        if (node.ImageIndex() >= 0) {
            insert.item.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
            insert.item.iImage = node.ImageIndex();
            // With ImageIndex 3 and selectedIndex -1, both images are 3.
            insert.item.iSelectedImage =
                node.selectedIndex >= 0 ? node.selectedIndex : node.ImageIndex();
        }
        auto* item = reinterpret_cast<HTREEITEM>(
            ::SendMessageA(window, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
        for (const auto& child : node.Children())
            Insert(window, *child, item);
        // Expanded only after its children are inserted. m_filling keeps the resulting
        // TVN_ITEMEXPANDING from reaching the node.
        if (node.expanded)
            ::SendMessageA(window, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
    }
    // Private messages that Notify posts to the window itself and OwnMessage handles, so the tree
    // reacts after the window's notification returns.
    static constexpr UINT kEdited = WM_APP + 40;
    static constexpr UINT kExpanded = WM_APP + 41;
    static constexpr UINT kBeginDrag = WM_APP + 42;
    // The window keeps the system's copy of the pictures; the one it had goes.
    static void ReplaceImages(HWND window, WPARAM which, HIMAGELIST images)
    {
        // TVM_SETIMAGELIST returns the list it held. That list is destroyed unless it is the one
        // just set, and a null `images` only removes it.
        auto old = reinterpret_cast<HIMAGELIST>(
            ::SendMessageA(window, TVM_SETIMAGELIST, which, reinterpret_cast<LPARAM>(images)));
        if (old && old != images)
            core::ImageList_Destroy(old);
    }
    // The styles the window takes in place whenever the tree's properties change.
    static constexpr LONG_PTR kStylesInPlace =
        TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_EDITLABELS |
        TVS_TRACKSELECT | TVS_FULLROWSELECT | TVS_SINGLEEXPAND;
    // Produces only bits from kStylesInPlace, which lets Push(Style) swap them without touching
    // the others.
    static DWORD StyleOf(const TTreeView& tree)
    {
        DWORD style = 0;
        if (tree.showButtons)
            style |= TVS_HASBUTTONS;
        if (tree.showLines)
            style |= TVS_HASLINES;
        if (tree.showRoot)
            style |= TVS_LINESATROOT;
        if (!tree.hideSelection)
            style |= TVS_SHOWSELALWAYS;
        if (!tree.readOnly)
            style |= TVS_EDITLABELS;
        if (tree.HotTrack())
            style |= TVS_TRACKSELECT;
        if (tree.RowSelect())
            style |= TVS_FULLROWSELECT;
        if (tree.AutoExpand())
            style |= TVS_SINGLEEXPAND;
        return style;
    }
    static TTreeNode* NodeOf(HWND window, HTREEITEM item)
    {
        TVITEMA data{};
        data.mask = TVIF_PARAM;
        data.hItem = item;
        // A null handle, or an item the window cannot read, yields a null node.
        if (!item || !::SendMessageA(window, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data)))
            return nullptr;
        return reinterpret_cast<TTreeNode*>(data.lParam);
    }
    static void Select(HWND window, const TTreeNode* node)
    {
        // With no matching item, the window's selection stays as it is.
        if (HTREEITEM item = Find(window, node))
            ::SendMessageA(window, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    }
    static HTREEITEM Find(HWND window, const TTreeNode* node) { return TreeItemOf(window, node); }
    // Selection changes while the items are rebuilt are the window's, not the user's.
    inline static thread_local bool m_filling = false;

    // The drop target is not owned; it must stay alive as long as this binding. When it is null,
    // drop handling is skipped.
    const IViewDropTarget* m_drops;
};

}  // namespace

// A single instance without a drop target, shared by every tree that uses it.
const ControlBinding& TreeViewBinding()
{
    static const TreeViewWindow binding(nullptr);
    return binding;
}

std::unique_ptr<const ControlBinding> MakeTreeViewBinding(const IViewDropTarget& drops)
{
    // Keeps the address of `drops`, so the caller keeps `drops` alive as long as the binding
    // exists.
    return std::make_unique<TreeViewWindow>(&drops);
}

}  // namespace setup::ui
