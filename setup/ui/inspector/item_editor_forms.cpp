/*
 * Builds the two modal editor forms the inspector opens for menu items and collections, plus
 * shared helpers for a bottom button strip and a nested item inspector tied to the owning
 * inspector. The menu editor mirrors a MenuEditorTree model into a tree view: each tree node's
 * data holds its model node, Refresh rebuilds every tree node from the model, and clicks, tab
 * switches and drags change the model first and then call Refresh. The collection editor keeps its
 * selection in m_list: TakeSelection copies the list box's selection into it, the model acts on
 * it, Refresh writes texts and selection back, and ShowSelection points the inspector at the
 * selected items. Nearly every handler first calls ApplyEditorValue so a half-typed value lands on
 * the item it was typed for. Drags run through the owner's IInspectorSystem, or NoInspectorSystem
 * when the owner has none.
 */
#include "setup/ui/inspector/property_editors.h"

#include <functional>

#include "setup/forms/class_builder.h"
#include "setup/ui/controls/splitter.h"
#include "setup/ui/inspector/component_inspector.h"
#include "setup/ui/inspector/editor_form_parts.h"
#include "setup/ui/inspector/inspector_system.h"

namespace setup::ui {

using editor_parts::AddButton;
using editor_parts::AddButtonRow;
using editor_parts::ButtonRow;
using editor_parts::ItemInspector;
using editor_parts::MethodOf;

namespace editor_parts {

// The first member returned is the whole bottom strip and the second is a panel of rightWidth
// pixels docked to its right edge, so left-hand buttons are placed on the strip itself.
ButtonRow AddButtonRow(TForm& form, int height, int rightWidth)
{
    // Each strip is created with the form as owner but parented to the given control, so the right
    // panel sits inside the bottom row.
    const auto panel = [&form](TWinControl& parent, TAlign align, int width, int height) {
        auto* strip = new TPanel(&form);
        strip->SetParent(&parent);
        strip->SetBounds(0, 0, width, height);
        strip->SetAlign(align);
        strip->bevelOuter = bvNone;
        strip->SetCaption("");
        return strip;
    };
    TPanel* row = panel(form, alBottom, form.ClientWidth(), height);
    return {row, panel(*row, alRight, rightWidth, height)};
}

// The nested inspector fills its parent and shares the owner's root, paint style and system;
// CustomizeInspector runs last, after this function has set up the inspector.
TComponentInspector* ItemInspector(TForm& form, TComponentInspector& owner)
{
    auto* inspector = new TComponentInspector(&form);
    inspector->SetName("cinItemProperties");
    inspector->SetAlign(alClient);
    inspector->SetRoot(owner.Root());
    inspector->SetPaintStyle(owner.PaintStyle());
    inspector->system = owner.system;
    // Events list the handlers the owning inspector offers.
    inspector->onFillEventList = [&owner](const forms::TypeInfo& type,
                                          std::vector<std::string>& names) {
        owner.FillEventList(type, names);
    };
    owner.CustomizeInspector(*inspector);
    return inspector;
}

}  // namespace editor_parts

// The menu editor.

void TMenuItemsTree::SelectedFromWindow(TTreeNode* node, bool byKeyboard)
{
    // The base class handles the selection first; onChosen then hands the node to the form.
    TTreeView::SelectedFromWindow(node, byKeyboard);
    if (onChosen)
        onChosen(node);
}

// Only left-button drags that start on a node reach onBeginDrag; the base handler is not called
// here.
void TMenuItemsTree::BeginDragFromWindow(TTreeNode* node, bool rightButton)
{
    if (!rightButton && node && onBeginDrag)
        onBeginDrag(node);
}

const forms::ClassInfo& TfrmMenuEditor::StaticClass()
{
    // The names registered here are the strings that MethodOf and AddButton bind events by, so
    // renaming a method means renaming those strings too.
    static const forms::ClassInfo info =
        forms::ClassBuilder<TfrmMenuEditor>("TfrmMenuEditor", &TForm::StaticClass())
            .Method("NewItemClick", &TfrmMenuEditor::NewItemClick)
            .Method("DeleteClick", &TfrmMenuEditor::DeleteClick)
            .Method("TabChange", &TfrmMenuEditor::TabChange)
            .Build();
    return info;
}

TfrmMenuEditor::TfrmMenuEditor(const TMenuItem& item, TComponentInspector& owner)
    : TForm(nullptr), m_system(owner.system ? *owner.system : NoInspectorSystem())
{
    SetCaption("Menu Editor");
    SetPosition(TPosition::poScreenCenter);
    SetClientWidth(512);
    SetClientHeight(349);
    minTrackWidth = 413;
    minTrackHeight = 200;
    // The tree holds copies of the menu's items; they reach the real menu only when the property
    // editor applies them after OK.
    m_tree = std::make_unique<MenuEditorTree>(item, *this);
    // The right part is 176 wide: OK at 4 and Cancel at 90, each 80 wide, end at 170.
    const ButtonRow buttons = AddButtonRow(*this, 39, 176);
    trvItems = new TMenuItemsTree(this);
    trvItems->SetName("trvItems");
    trvItems->SetParent(this);
    trvItems->SetWidth(277);
    trvItems->SetAlign(alLeft);
    // Captions change only through the inspector, which ItemChanged copies into the tree.
    trvItems->readOnly = true;
    trvItems->hideSelection = false;
    // Nodes are moved by dragging them within the tree.
    trvItems->SetDragMode(dmAutomatic);
    trvItems->onChosen = [this](TTreeNode* node) { ItemSelected(node); };
    trvItems->onBeginDrag = [this](TTreeNode* node) { BeginDrag(node); };
    splItems = new TSplitter(this);
    splItems->SetName("splItems");
    splItems->SetParent(this);
    tabItem = new TPageControl(this);
    tabItem->SetName("tabItem");
    tabItem->SetParent(this);
    tabItem->SetAlign(alClient);
    for (const char* caption : {"Properties", "Events"}) {
        auto* sheet = new TTabSheet(this);
        sheet->SetPageControl(tabItem);
        sheet->SetCaption(caption);
    }
    tabItem->SetActivePageIndex(0);
    static_cast<forms::TMethod&>(tabItem->onChange) = MethodOf(*this, "TabChange");
    cinItemProperties = ItemInspector(*this, owner);
    // One inspector serves both tabs: it starts on the Properties page and TabChange moves it to
    // whichever page becomes active.
    cinItemProperties->SetParent(tabItem->ActivePage());
    cinItemProperties->onChange = [this] { ItemChanged(); };
    // Tag 2 makes NewItemClick ask the model for a subitem; any other tag gives a plain item.
    AddButton(*this, *buttons.left, "New Item", 4, 8, 80, 0, "NewItemClick")->SetTag(1);
    AddButton(*this, *buttons.left, "New Subitem", 88, 8, 80, 0, "NewItemClick")->SetTag(2);
    AddButton(*this, *buttons.left, "Delete Item", 172, 8, 80, 0, "DeleteClick");
    AddButton(*this, *buttons.right, "OK", 4, 8, 80, mrOk)->SetDefault(true);
    AddButton(*this, *buttons.right, "Cancel", 90, 8, 80, mrCancel)->cancel = true;
    // Fills the tree and the inspector from the model before the form is shown.
    Refresh();
}

TfrmMenuEditor::~TfrmMenuEditor()
{
    // The inspector lets go of the copies before the tree frees them.
    cinItemProperties->SetInstance(nullptr);
    m_tree.reset();
}

MenuEditorTree::Node* TfrmMenuEditor::NodeOf(const TTreeNode* node) const
{
    // Refresh stores each model node's address in data as an integer; a null tree node gives null.
    return node ? reinterpret_cast<MenuEditorTree::Node*>(node->data) : nullptr;
}

void TfrmMenuEditor::Refresh()
{
    // Every tree node is thrown away and rebuilt depth first, expanded, in model order, so no
    // TTreeNode pointer may be kept across a call.
    TTreeNodes& nodes = *trvItems->Items();
    nodes.Clear();
    TTreeNode* selected = nullptr;
    // A std::function is needed because the lambda calls itself for each level of children.
    const std::function<void(const std::vector<std::unique_ptr<MenuEditorTree::Node>>&, TTreeNode*)>
        add = [&](const auto& children, TTreeNode* parent) {
            for (const auto& child : children) {
                TTreeNode* node = nodes.AddChild(parent, child->item->caption);
                node->data = reinterpret_cast<std::intptr_t>(child.get());
                node->expanded = true;
                if (child.get() == m_tree->Selected())
                    selected = node;
                add(child->children, node);
            }
        };
    add(m_tree->Roots(), nullptr);
    // With no model selection, selected stays null and the tree shows nothing selected.
    trvItems->SetSelected(selected);
    cinItemProperties->SetInstance(m_tree->Selected() ? m_tree->Selected()->item : nullptr);
}

void TfrmMenuEditor::ItemSelected(TTreeNode* node)
{
    // A null node or one without model data leaves the model's selection as it is; the inspector
    // is still set to it below.
    if (MenuEditorTree::Node* chosen = NodeOf(node)) {
        // A pending text belongs to the item it was typed for.
        cinItemProperties->ApplyEditorValue();
        m_tree->Select(chosen);
    }
    cinItemProperties->SetInstance(m_tree->Selected() ? m_tree->Selected()->item : nullptr);
}

void TfrmMenuEditor::ItemChanged()
{
    // Only captions are copied back: the matching tree node's text is changed in place, without a
    // rebuild, and only when it differs.
    MenuEditorTree::Node* selected = m_tree->Selected();
    if (!selected)
        return;
    for (TTreeNode* node : trvItems->Items()->All())
        if (NodeOf(node) == selected && node->Text() != selected->item->caption)
            node->SetText(selected->item->caption);
}

void TfrmMenuEditor::TabChange(forms::TObject*)
{
    // The value is applied before the inspector moves and switches mode; page index 1 is Events,
    // any other Properties.
    cinItemProperties->ApplyEditorValue();
    cinItemProperties->SetParent(tabItem->ActivePage());
    cinItemProperties->SetMode(tabItem->ActivePageIndex() == 1 ? imEvents : imProperties);
}

void TfrmMenuEditor::NewItemClick(forms::TObject* sender)
{
    // A sender that is not a button gives a plain new item.
    auto* button = dynamic_cast<TButton*>(sender);
    cinItemProperties->ApplyEditorValue();
    m_tree->NewItem(button && button->Tag() == 2);
    Refresh();
}

void TfrmMenuEditor::DeleteClick(forms::TObject*)
{
    // The inspector lets go of the item before the model deletes it.
    cinItemProperties->SetInstance(nullptr);
    m_tree->DeleteSelected();
    Refresh();
}

void TfrmMenuEditor::BeginDrag(TTreeNode* node)
{
    TTreeNode* target = nullptr;
    // DragTreeNode fills target and position and returns true only when the node was dropped.
    DropPosition position = DropPosition::Child;
    if (m_system.DragTreeNode(*trvItems, node, target, position))
        DropNode(node, target, position);
}

void TfrmMenuEditor::DropNode(TTreeNode* dragged, TTreeNode* target, DropPosition position)
{
    MenuEditorTree::Node* moving = NodeOf(dragged);
    MenuEditorTree::Node* onto = NodeOf(target);
    // Drops outside a node, or of a node onto itself, are ignored.
    if (!moving || !onto || moving == onto)
        return;
    cinItemProperties->ApplyEditorValue();
    m_tree->Move(moving, onto, position);
    // The moved item stays selected after the rebuild.
    m_tree->Select(moving);
    Refresh();
}

// The collection editor.

const forms::ClassInfo& TfrmCollectionEditor::StaticClass()
{
    // As in the menu editor, the handlers are bound by these registered names.
    static const forms::ClassInfo info =
        forms::ClassBuilder<TfrmCollectionEditor>("TfrmCollectionEditor", &TForm::StaticClass())
            .Method("AddClick", &TfrmCollectionEditor::AddClick)
            .Method("DeleteClick", &TfrmCollectionEditor::DeleteClick)
            .Method("UpClick", &TfrmCollectionEditor::UpClick)
            .Method("DownClick", &TfrmCollectionEditor::DownClick)
            .Method("ItemsClick", &TfrmCollectionEditor::ItemsClick)
            .Build();
    return info;
}

TfrmCollectionEditor::TfrmCollectionEditor(forms::TCollection& collection,
                                           TComponentInspector& owner)
    : TForm(nullptr),
      m_list(collection),
      m_system(owner.system ? *owner.system : NoInspectorSystem())
{
    SetCaption("Collection Editor");
    SetPosition(TPosition::poScreenCenter);
    SetClientWidth(449);
    SetClientHeight(349);
    minTrackWidth = 415;
    minTrackHeight = 200;
    // The right part holds only the 75-wide Close button.
    const ButtonRow buttons = AddButtonRow(*this, 39, 83);
    lsbItems = new TCollectionItemsList(this);
    lsbItems->SetName("lsbItems");
    lsbItems->SetParent(this);
    lsbItems->SetWidth(181);
    lsbItems->SetAlign(alLeft);
    // The list's selection is copied into m_list by TakeSelection before each model operation.
    lsbItems->SetMultiSelect(true);
    lsbItems->SetDragMode(dmAutomatic);
    static_cast<forms::TMethod&>(lsbItems->onClick) = MethodOf(*this, "ItemsClick");
    // A false result leaves the press to the list's usual handling; true means the press was used
    // for a drag.
    lsbItems->onPress = [this](TShiftState shift, int x, int y) {
        return ItemsPressed(shift, x, y);
    };
    splItems = new TSplitter(this);
    splItems->SetName("splItems");
    splItems->SetParent(this);
    cinItemProperties = ItemInspector(*this, owner);
    cinItemProperties->SetParent(this);
    // Names and captions show in the list as they are typed.
    cinItemProperties->onChange = [this] { Refresh(); };
    AddButton(*this, *buttons.left, "Add", 4, 8, 60, 0, "AddClick")->SetTag(1);
    btnDelete = AddButton(*this, *buttons.left, "Delete", 68, 8, 60, 0, "DeleteClick");
    AddButton(*this, *buttons.left, "Up", 132, 8, 60, 0, "UpClick");
    AddButton(*this, *buttons.left, "Down", 196, 8, 60, 0, "DownClick");
    AddButton(*this, *buttons.right, "Close", 4, 8, 75, mrCancel)->cancel = true;
    Refresh();
    // The inspector is set from the model's starting selection.
    ShowSelection();
}

TfrmCollectionEditor::~TfrmCollectionEditor()
{
    // onChange is cleared before the instance is released, so no Refresh runs from the destructor.
    cinItemProperties->onChange = nullptr;
    cinItemProperties->SetInstanceObject(nullptr);
}

void TfrmCollectionEditor::Refresh()
{
    const std::vector<std::string> texts = m_list.Texts();
    forms::TStrings& items = *lsbItems->Items();
    // Rows are replaced only when some text differs.
    if (items.Items() != texts) {
        items.Clear();
        for (const std::string& text : texts)
            items.Add(text);
    }
    // The index first: in a multi-selection list it selects that one row alone.
    lsbItems->SetItemIndex(m_list.FirstSelected());
    // Example: Selected() {false, true, true} sets the item index from FirstSelected, then the
    // loop marks row 1 and row 2 as selected.
    for (std::size_t i = 0; i < m_list.Selected().size(); ++i)
        lsbItems->SetSelected(i, m_list.Selected()[i]);
    btnDelete->SetEnabled(m_list.DeleteEnabled());
}

void TfrmCollectionEditor::TakeSelection()
{
    std::vector<bool> selected;
    // One flag per list row; every handler that acts on the selection calls this first.
    for (std::size_t i = 0; i < lsbItems->Items()->Count(); ++i)
        selected.push_back(lsbItems->Selected(i));
    m_list.SetSelected(std::move(selected));
}

void TfrmCollectionEditor::ShowSelection()
{
    const std::vector<forms::TCollectionItem*> selected = m_list.SelectedItems();
    // No selection empties the inspector; one item shows alone; several are shown together.
    if (selected.empty()) {
        cinItemProperties->SetInstanceObject(nullptr);
    } else if (selected.size() == 1) {
        // The single item is set again only when the inspector shows another object or several.
        if (cinItemProperties->InstanceObject() != selected.front() ||
            cinItemProperties->Model().ListCount() != 1)
            cinItemProperties->SetInstanceObject(selected.front());
    } else {
        const TCompInspList& model = cinItemProperties->Model();
        // Walks backwards because each removal shifts later indices; example: shown {A, B} with
        // {B, C} selected removes A, then AddObject is called for B and C.
        for (std::size_t i = model.ListCount(); i-- > 0;) {
            forms::TPersistent* shown = model.Object(i);
            if (std::find(selected.begin(), selected.end(), shown) == selected.end())
                cinItemProperties->RemoveObject(shown);
        }
        for (forms::TCollectionItem* item : selected)
            cinItemProperties->AddObject(item);
    }
    btnDelete->SetEnabled(m_list.DeleteEnabled());
}

void TfrmCollectionEditor::ItemsClick(forms::TObject*)
{
    // A pending text belongs to the item it was typed for.
    cinItemProperties->ApplyEditorValue();
    // Applying first puts the pending text on the old selection before the new one is read.
    TakeSelection();
    ShowSelection();
}

void TfrmCollectionEditor::AddClick(forms::TObject*)
{
    cinItemProperties->ApplyEditorValue();
    m_list.Add();
    Refresh();
    ShowSelection();
}

void TfrmCollectionEditor::DeleteClick(forms::TObject*)
{
    cinItemProperties->ApplyEditorValue();
    // The selection is read before the inspector is cleared and the model deletes.
    TakeSelection();
    // The inspector lets go of the items before they are freed.
    cinItemProperties->SetInstanceObject(nullptr);
    m_list.DeleteSelected();
    Refresh();
    ShowSelection();
}

void TfrmCollectionEditor::UpClick(forms::TObject*)
{
    cinItemProperties->ApplyEditorValue();
    TakeSelection();
    m_list.MoveUp();
    Refresh();
    ShowSelection();
}

bool TCollectionItemsList::MousePressFromWindow(TShiftState shift, int x, int y)
{
    // With no handler the press is not used.
    return onPress && onPress(shift, x, y);
}

bool TfrmCollectionEditor::ItemsPressed(TShiftState shift, int x, int y)
{
    // Shift and Ctrl presses change the selection.
    if (shift.Has(ssShift) || shift.Has(ssCtrl))
        return false;
    // Both rows start at -1; DropRows ignores a negative row.
    int from = -1;
    int to = -1;
    switch (m_system.DragListRows(*lsbItems, {x, y}, from, to)) {
        case ListDrag::NotDragged:
            return false;
        case ListDrag::Dropped:
            // Target row comes first, the row the drag started on second.
            DropRows(to, from);
            return true;
        case ListDrag::Cancelled:
            // A cancelled drag still counts as used, so the press does not also act as a plain
            // click.
            break;
    }
    return true;
}

void TfrmCollectionEditor::DropRows(int target, int dragStart)
{
    cinItemProperties->ApplyEditorValue();
    TakeSelection();
    const std::vector<bool>& selected = m_list.Selected();
    // Drops outside the rows or onto a selected row are ignored; example: with rows 0 and 1
    // selected, a drop on row 1 does nothing.
    if (target < 0 || dragStart < 0 || static_cast<std::size_t>(target) >= selected.size() ||
        selected[static_cast<std::size_t>(target)])
        return;
    m_list.Drop(static_cast<std::size_t>(target), static_cast<std::size_t>(dragStart));
    Refresh();
    ShowSelection();
}

void TfrmCollectionEditor::DownClick(forms::TObject*)
{
    cinItemProperties->ApplyEditorValue();
    TakeSelection();
    m_list.MoveDown();
    Refresh();
    ShowSelection();
}

}  // namespace setup::ui
