/*
 * Keeps the property editors' decisions apart from their windows: the picture box fit, drop and
 * auto-scroll geometry for the menu tree, the menu editor's tree of item copies, and the
 * collection editor's list. MenuEditorTree owns Nodes that hold copies of a menu item's sub-items;
 * NewItem, DeleteSelected and Move reshape them, and Apply frees the target's sub-items and builds
 * new owned ones from the tree. CollectionEditorList mirrors the collection in m_items with
 * parallel flags in m_selected. Add, DeleteSelected, MoveUp, MoveDown and Drop change the
 * collection at once, then Refresh or PlaceSelected bring the mirror and flags back in step.
 */
#include "setup/ui/inspector/editor_models.h"

#include <algorithm>

namespace setup::ui {

std::string LineCountText(std::size_t lines)
{
    return std::to_string(lines) + (lines == 1 ? " line" : " lines");
}

// Example: a 400 by 200 picture in a 100 by 100 box gives 400*100 >= 200*100, so height
// 200*100/400 = 50 and width 100, placed at left 0, top 25. A picture with a zero side keeps its
// size unscaled.
TRect FitPictureRect(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight)
{
    int width = pictureWidth;
    int height = pictureHeight;
    if ((width > boxWidth || height > boxHeight) && width > 0 && height > 0) {
        // The side that overflows the more decides the scale.
        if (static_cast<long long>(width) * boxHeight >= static_cast<long long>(height) * boxWidth) {
            height = static_cast<int>(static_cast<long long>(height) * boxWidth / width);
            width = boxWidth;
        } else {
            width = static_cast<int>(static_cast<long long>(width) * boxHeight / height);
            height = boxHeight;
        }
    }
    const int left = (boxWidth - width) / 2;
    const int top = (boxHeight - height) / 2;
    return TRect::Bounds(left, top, width, height);
}

// Example: text from 0 to 18 gives a third of 6; y below 6 is Before, y from 12 is After, 6 to 11
// is Child. A text under 3 pixels high has a third of 0, so every y inside it is Child.
DropPosition DropPositionAt(int y, int textTop, int textBottom)
{
    const int third = (textBottom - textTop) / 3;
    if (y < textTop + third)
        return DropPosition::Before;
    if (y >= textBottom - third)
        return DropPosition::After;
    return DropPosition::Child;
}

TRect DropMarkRect(const TRect& text, DropPosition position)
{
    constexpr int kMark = 16;
    const int left = text.right + 6;
    switch (position) {
        case DropPosition::Before:
            return TRect::Bounds(left, text.top, kMark, kMark);
        case DropPosition::After:
            // Starting 7 pixels above the bottom, the 16 pixel mark straddles the line between
            // this row and the next.
            return TRect::Bounds(left, text.bottom - 7, kMark, kMark);
        case DropPosition::Child:
            break;
    }
    return TRect::Bounds(left, text.top + (text.Height() - kMark) / 2, kMark, kMark);
}

// Example: size 100 gives -1 for at below 5 (negative values included), 1 for at from 95, 0
// between.
int DragScrollDirection(int at, int size)
{
    constexpr int kEdge = 5;
    if (at < kEdge)
        return -1;
    if (at >= size - kEdge)
        return 1;
    return 0;
}

// The name is copied only onto an unowned target, the tree's copies; owned items get theirs in
// Build, which checks uniqueness within the owner.
void CopyMenuItem(const TMenuItem& source, TMenuItem& target)
{
    target.caption = source.caption;
    target.SetChecked(source.Checked());
    target.isDefault = source.isDefault;
    target.enabled = source.enabled;
    target.groupIndex = source.groupIndex;
    target.radioItem = source.radioItem;
    target.shortCut = source.shortCut;
    target.SetTag(source.Tag());
    target.visible = source.visible;
    target.onClick = source.onClick;
    if (!target.Owner())
        target.SetName(source.Name());
}

MenuEditorTree::Node::~Node()
{
    // Copies are unowned; items the editor made belong to its form, which frees them.
    if (item && !item->Owner())
        delete item;
}

namespace {

// Deep copy in source order: each child becomes an unowned item in a new Node whose parent is set,
// so Node's destructor frees it, and its own sub-items are copied below it by recursion.
void CopyChildren(const TMenuItem& source, MenuEditorTree::Node* parent,
                  std::vector<std::unique_ptr<MenuEditorTree::Node>>& into)
{
    for (const TMenuItem* child : source.Items()) {
        auto node = std::make_unique<MenuEditorTree::Node>();
        node->item = new TMenuItem(nullptr);
        CopyMenuItem(*child, *node->item);
        node->parent = parent;
        CopyChildren(*child, node.get(), node->children);
        into.push_back(std::move(node));
    }
}

// The copy's name is taken only when it is not empty and no component of the owner has it yet;
// otherwise the built item stays unnamed.
void Build(const MenuEditorTree::Node& node, TMenuItem& parent, forms::TComponent* owner)
{
    auto* item = new TMenuItem(owner);
    CopyMenuItem(*node.item, *item);
    if (owner && !node.item->Name().empty() && !owner->FindComponent(node.item->Name()))
        item->SetName(node.item->Name());
    parent.Add(item);
    for (const auto& child : node.children)
        Build(*child, *item, owner);
}

// Frees the sub-items last first and depth first, then the item itself.
void FreeWithSubItems(TMenuItem* item)
{
    while (!item->Items().empty())
        FreeWithSubItems(item->Items().back());
    delete item;
}

// True when ancestor is the node itself or any node on its parent chain, which is how Move refuses
// a drop into a node's own subtree.
bool IsInside(const MenuEditorTree::Node* node, const MenuEditorTree::Node* ancestor)
{
    for (; node; node = node->parent)
        if (node == ancestor)
            return true;
    return false;
}

}  // namespace

// The first top-level copy starts selected, none when the source has no sub-items.
MenuEditorTree::MenuEditorTree(const TMenuItem& source, forms::TComponent& names) : m_names(names)
{
    CopyChildren(source, nullptr, m_roots);
    m_selected = m_roots.empty() ? nullptr : m_roots.front().get();
}

// Example: with NewItem1 and NewItem3 taken it returns NewItem2, so gaps are refilled first.
std::string MenuEditorTree::NewItemName() const
{
    for (int number = 1;; ++number) {
        const std::string name = "NewItem" + std::to_string(number);
        if (!m_names.FindComponent(name))
            return name;
    }
}

// Top-level nodes, and a null node, share m_roots as their sibling list.
std::vector<std::unique_ptr<MenuEditorTree::Node>>& MenuEditorTree::SiblingsOf(Node* node)
{
    return node && node->parent ? node->parent->children : m_roots;
}

// New items are owned by m_names, so Node's destructor leaves them to the form; the caption starts
// as the name. With nothing selected the item goes last among the top-level nodes.
MenuEditorTree::Node* MenuEditorTree::NewItem(bool subitem)
{
    auto node = std::make_unique<Node>();
    node->item = new TMenuItem(&m_names);
    node->item->SetName(NewItemName());
    node->item->caption = node->item->Name();
    Node* added = node.get();
    if (subitem && m_selected) {
        node->parent = m_selected;
        m_selected->children.push_back(std::move(node));
    } else {
        node->parent = m_selected ? m_selected->parent : nullptr;
        SiblingsOf(m_selected).push_back(std::move(node));
    }
    m_selected = added;
    return added;
}

// Returns null when the node is not in its sibling list; otherwise the caller gets ownership, so
// the node dies with the returned pointer unless it is put back.
std::unique_ptr<MenuEditorTree::Node> MenuEditorTree::Detach(Node* node)
{
    auto& siblings = SiblingsOf(node);
    const auto found = std::find_if(siblings.begin(), siblings.end(),
                                    [node](const auto& each) { return each.get() == node; });
    if (found == siblings.end())
        return nullptr;
    std::unique_ptr<Node> detached = std::move(*found);
    siblings.erase(found);
    return detached;
}

// An owned item, made by NewItem, is deleted here and the pointer cleared so the Node destructor
// does not touch it; unowned copies are freed by that destructor when gone leaves scope. Nothing
// stays selected afterwards.
void MenuEditorTree::DeleteSelected()
{
    if (!m_selected)
        return;
    std::unique_ptr<Node> gone = Detach(m_selected);
    m_selected = nullptr;
    if (gone && gone->item && gone->item->Owner()) {
        delete gone->item;
        gone->item = nullptr;
    }
}

// The node is detached before the target is looked up, so the target's position is counted without
// it. Example: roots A, B, C with A dropped After C: detach gives B, C, C is found at 1, the
// increment makes it the end, and the result is B, C, A.
void MenuEditorTree::Move(Node* node, Node* target, DropPosition position)
{
    if (!node || !target || IsInside(target, node))
        return;
    std::unique_ptr<Node> moving = Detach(node);
    if (!moving)
        return;
    if (position == DropPosition::Child) {
        moving->parent = target;
        target->children.push_back(std::move(moving));
        return;
    }
    auto& siblings = SiblingsOf(target);
    auto at = std::find_if(siblings.begin(), siblings.end(),
                           [target](const auto& each) { return each.get() == target; });
    if (position == DropPosition::After)
        ++at;
    moving->parent = target->parent;
    siblings.insert(at, std::move(moving));
}

// The target's old sub-items are freed first; the tree keeps its own copies, so Apply is const.
void MenuEditorTree::Apply(TMenuItem& target, forms::TComponent* owner) const
{
    while (!target.Items().empty())
        FreeWithSubItems(target.Items().back());
    for (const auto& root : m_roots)
        Build(*root, target, owner);
}

// Selects the first row when the list has any.
CollectionEditorList::CollectionEditorList(forms::TCollection& collection)
    : m_collection(collection)
{
    Refresh();
    if (!m_selected.empty())
        m_selected.front() = true;
}

// Only items whose class is exactly the item class are listed; items of a derived class are left
// out. The resize keeps existing flags by position and adds unselected ones.
void CollectionEditorList::Refresh()
{
    m_items.clear();
    for (std::size_t i = 0; i < m_collection.Count(); ++i) {
        forms::TCollectionItem* item = m_collection.Item(i);
        if (&item->ClassType() == &m_collection.ItemClass())
            m_items.push_back(item);
    }
    m_selected.resize(m_items.size(), false);
}

// The number shown is the item's index in the collection, which can differ from its row when items
// are left out.
std::vector<std::string> CollectionEditorList::Texts() const
{
    std::vector<std::string> texts;
    for (const forms::TCollectionItem* item : m_items)
        texts.push_back(std::to_string(item->Index()) + " - " + item->DisplayName());
    return texts;
}

void CollectionEditorList::SetSelected(std::vector<bool> selected)
{
    selected.resize(m_items.size(), false);
    m_selected = std::move(selected);
}

std::vector<forms::TCollectionItem*> CollectionEditorList::SelectedItems() const
{
    std::vector<forms::TCollectionItem*> items;
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_selected[i])
            items.push_back(m_items[i]);
    return items;
}

int CollectionEditorList::FirstSelected() const
{
    const auto at = std::find(m_selected.begin(), m_selected.end(), true);
    return at == m_selected.end() ? -1 : static_cast<int>(at - m_selected.begin());
}

bool CollectionEditorList::DeleteEnabled() const
{
    return FirstSelected() >= 0;
}

forms::TCollectionItem* CollectionEditorList::Instance() const
{
    const std::vector<forms::TCollectionItem*> selected = SelectedItems();
    return selected.size() == 1 ? selected.front() : nullptr;
}

// Flags are cleared before Refresh so only the new item ends up selected; if it is not of exactly
// the item class it is not listed and no row is selected.
forms::TCollectionItem* CollectionEditorList::Add()
{
    forms::TCollectionItem* item = m_collection.Add();
    m_selected.assign(m_selected.size(), false);
    Refresh();
    const auto at = std::find(m_items.begin(), m_items.end(), item);
    if (at != m_items.end())
        m_selected[static_cast<std::size_t>(at - m_items.begin())] = true;
    return item;
}

// Example: five rows with rows 3 and 4 deleted leaves three rows, and min(3, 2) selects row 2. The
// flags are cleared before Refresh so its resize makes every one false.
void CollectionEditorList::DeleteSelected()
{
    const int first = FirstSelected();
    if (first < 0)
        return;
    for (forms::TCollectionItem* item : SelectedItems())
        delete item;
    m_selected.clear();
    Refresh();
    m_selected.assign(m_items.size(), false);
    if (!m_items.empty())
        m_selected[std::min(static_cast<std::size_t>(first), m_items.size() - 1)] = true;
}

// Example: rows A, B, C, D with B and D selected and start 0 give block B, D and rest A, C, then
// B, D, A, C with flags 1, 1, 0, 0; each item then gets its row as its collection index, all
// between BeginUpdate and EndUpdate.
void CollectionEditorList::PlaceSelected(std::size_t start)
{
    std::vector<forms::TCollectionItem*> block;
    std::vector<forms::TCollectionItem*> rest;
    for (std::size_t i = 0; i < m_items.size(); ++i)
        (m_selected[i] ? block : rest).push_back(m_items[i]);
    if (block.empty())
        return;
    start = std::min(start, rest.size());
    rest.insert(rest.begin() + static_cast<std::ptrdiff_t>(start), block.begin(), block.end());
    m_items = std::move(rest);
    m_selected.assign(m_items.size(), false);
    std::fill_n(m_selected.begin() + static_cast<std::ptrdiff_t>(start), block.size(), true);
    m_collection.BeginUpdate();
    for (std::size_t i = 0; i < m_items.size(); ++i)
        m_items[i]->SetIndex(static_cast<int>(i));
    m_collection.EndUpdate();
}

// All rows before the first selected one are unselected, so its row minus one is also its place
// among the remaining rows. Example: rows 2 and 3 selected become rows 1 and 2.
void CollectionEditorList::MoveUp()
{
    const int first = FirstSelected();
    if (first > 0)
        PlaceSelected(static_cast<std::size_t>(first - 1));
}

// Example: five rows with 1 and 2 selected give lastRow 2, count 2, end min(3, 4) = 3 and start 3
// + 1 - 2 = 2, so rows 2 and 3. With the last row selected, end stays at the bottom row and the
// block does not move.
void CollectionEditorList::MoveDown()
{
    const auto last = std::find(m_selected.rbegin(), m_selected.rend(), true);
    if (last == m_selected.rend())
        return;
    const std::size_t lastRow = m_selected.size() - 1 - static_cast<std::size_t>(last - m_selected.rbegin());
    const std::size_t count = static_cast<std::size_t>(std::count(m_selected.begin(), m_selected.end(), true));
    const std::size_t end = std::min(lastRow + 1, m_items.size() - 1);
    PlaceSelected(end + 1 - count);
}

// A target beyond the rows or itself selected changes nothing. Example: rows A to E with A and B
// selected dropped on D from row 0: place counts C, giving 1; D lies below the start, so the block
// goes in at 2, giving C, D, A, B, E.
void CollectionEditorList::Drop(std::size_t target, std::size_t dragStart)
{
    if (target >= m_items.size() || m_selected[target])
        return;
    // The target's place among the rows that stay.
    std::size_t place = 0;
    for (std::size_t i = 0; i < target; ++i)
        place += m_selected[i] ? 0 : 1;
    PlaceSelected(target < dragStart ? place : place + 1);
}

}  // namespace setup::ui
