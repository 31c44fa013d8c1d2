// Opens a form file (a page file, or a text form) in design mode so its controls can be selected,
// moved and sized with the mouse and keys, with the object inspector beside it showing the
// selection (its component list above the grid selects in the form too); saves the form back
// when the window closes.
//   form_designer_demo FILE                       edit by hand; closing saves FILE
//   form_designer_demo FILE --save OUT            the same, saving into OUT
//   form_designer_demo FILE --edit OUT            drags the first control by posted mouse
//                                                 messages, selects the next with a key, saves
//   form_designer_demo FILE --inspect OUT         clicks the first control, types a new Left
//                                                 into the inspector's grid, chooses the next
//                                                 control in the component list, scrolls the
//                                                 grid with the wheel, saves
//   form_designer_demo FILE --screenshot PNG      a picture with the first control selected
//   form_designer_demo FILE --inspector PNG       a picture of the inspector showing it in the
//                                                 tree style, its font expanded and the font
//                                                 colour's list open: tree lines and colour
//                                                 swatches
//   form_designer_demo FILE --collection-editor PNG  a picture of the collection editor over
//                                                 a list's columns, the second one's
//                                                 properties in its inspector
//   form_designer_demo FILE --menu-editor PNG     a picture of the menu editor over a menu, its
//                                                 tree widened by its splitter, an item dragged
//                                                 above another showing the drop mark
//   form_designer_demo FILE --placeholders PNG    a picture of the form with non-visual
//                                                 components added, their placeholders showing
//                                                 the pictures of their classes
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "setup/forms/class_builder.h"
#include "setup/forms/collection.h"
#include "setup/ui/controls/file_lister_win32.h"
#include "setup/ui/controls/list_controls.h"
#include "setup/ui/controls/splitter.h"
#include "setup/ui/designer/component_container.h"
#include "setup/ui/designer/design_surface_win32.h"
#include "setup/ui/designer/form_designer.h"
#include "setup/ui/framework/application.h"
#include "setup/ui/framework/capture_win32.h"
#include "setup/ui/framework/image_list.h"
#include "setup/ui/framework/menus.h"
#include "setup/ui/framework/message_loop_win32.h"
#include "setup/ui/framework/timer.h"
#include "setup/ui/framework/window_peer_win32.h"
#include "setup/ui/glass/vista_glass.h"
#include "setup/ui/inspector/component_inspector.h"
#include "setup/ui/inspector/inspector_system_win32.h"
#include "setup/ui/inspector/property_editors.h"
#include "setup/ui/pages/page_classes.h"
#include "setup/ui/tests/sample_columns.h"

#include "page_application_win32.h"

namespace forms = setup::forms;
namespace ui = setup::ui;

namespace {

ui::FormFileLayout LayoutOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string start(6, '\0');
    in.read(start.data(), 6);
    return start == "object" ? ui::FormFileLayout::Text : ui::FormFileLayout::Binary;
}

// A press on a control's window, a move with the button down and the release, as the system
// would queue them.
void PostDrag(HWND window, POINT from, POINT to)
{
    ::PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    ::PostMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    ::PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
}

// A click on a control's window, as the system would queue it.
void PostClick(HWND window, POINT at)
{
    ::PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    ::PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}

// Typing a text into an edit window and pressing Enter.
void PostTyping(HWND window, const std::string& text)
{
    ::PostMessageA(window, EM_SETSEL, 0, -1);
    for (char c : text)
        ::PostMessageA(window, WM_CHAR, static_cast<unsigned char>(c), 0);
    ::PostMessageA(window, WM_KEYDOWN, VK_RETURN, 0);
    ::PostMessageA(window, WM_KEYUP, VK_RETURN, 0);
}

// The controls a person would pick: visible, named ones of the form, in their order.
std::vector<ui::TControl*> NamedControls(ui::TCustomForm& form)
{
    std::vector<ui::TControl*> controls;
    for (ui::TControl* control : form.Controls())
        if (control->Visible() && form.FindComponent(control->Name()) == control)
            controls.push_back(control);
    return controls;
}

ui::TControl* FirstControl(ui::TCustomForm& form)
{
    const std::vector<ui::TControl*> controls = NamedControls(form);
    return controls.empty() ? nullptr : controls.front();
}

// The inspector's component list: the form and its components by name; choosing one shows it
// in the grid, and through the inspector selects it in the form.
class ComponentList : public ui::TComboBox
{
public:
    ComponentList(forms::TComponent* owner, ui::TRFInspector& inspector, ui::TCustomForm& form)
        : ui::TComboBox(owner), m_inspector(inspector), m_form(form)
    {
        SetStyle(ui::csDropDownList);
    }
    void Fill()
    {
        m_components.clear();
        Items()->Clear();
        m_components.push_back(&m_form);
        for (std::size_t i = 0; i < m_form.ComponentCount(); ++i)
            if (forms::TComponent* component = m_form.Component(i); !component->Name().empty())
                m_components.push_back(component);
        for (forms::TComponent* component : m_components)
            Items()->Add(component->Name() + ": " + component->ClassName());
        Follow();
    }
    // Shows what the inspector shows; nothing for several components.
    void Follow()
    {
        const auto& model = m_inspector.Model();
        const auto at = std::find(m_components.begin(), m_components.end(),
                                  model.ListCount() == 1 ? model.Component(0) : nullptr);
        const int index = at == m_components.end() ? -1 : static_cast<int>(at - m_components.begin());
        if (index != ItemIndex())
            SetItemIndex(index);
    }
    int IndexOf(const forms::TComponent* component) const
    {
        const auto at = std::find(m_components.begin(), m_components.end(), component);
        return at == m_components.end() ? -1 : static_cast<int>(at - m_components.begin());
    }
    void ItemIndexFromWindow(std::int32_t index) override
    {
        ui::TComboBox::ItemIndexFromWindow(index);
        if (index >= 0 && static_cast<std::size_t>(index) < m_components.size())
            m_inspector.SetInstance(m_components[static_cast<std::size_t>(index)]);
    }

private:
    ui::TRFInspector& m_inspector;
    ui::TCustomForm& m_form;
    std::vector<forms::TComponent*> m_components;
};

// Runs once, from a timer the editor's drag loop dispatches: the picture is taken while the drag
// shows its mark, then the drag is ended.
std::function<void()> g_duringDrag;
void CALLBACK DuringDrag(HWND, UINT, UINT_PTR timer, DWORD)
{
    ::KillTimer(nullptr, timer);
    if (g_duringDrag)
        g_duringDrag();
    g_duringDrag = nullptr;
}

// The form's client area alone: without a window manager the frame of a form with a caption
// is never drawn, and would show as a black band.
htmlview::PixelImage ClientPicture(ui::TCustomForm& form, bool repaint = true)
{
    const htmlview::PixelImage whole = ui::CaptureForm(form, repaint);
    const ui::TPoint offset = ui::ClientOffsetInCapture(form);
    const int width = std::min(form.ClientWidth(), whole.width - offset.x);
    const int height = std::min(form.ClientHeight(), whole.height - offset.y);
    htmlview::PixelImage client;
    client.Allocate(width, height, 24, static_cast<std::uint64_t>(whole.pixels.size()));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            client.SetColor(x, y, whole.ColorAt(x + offset.x, y + offset.y));
    return client;
}

// A menu for the menu editor's picture.
void AddSampleMenu(ui::TMenuItem& root, forms::TComponent& owner)
{
    const auto add = [&owner](ui::TMenuItem& parent, const char* name, const char* caption) {
        auto* item = new ui::TMenuItem(&owner);
        item->SetName(name);
        item->caption = caption;
        parent.Add(item);
        return item;
    };
    ui::TMenuItem* file = add(root, "mnuFile", "&File");
    add(*file, "mnuOpen", "&Open...");
    add(*file, "mnuSave", "&Save");
    add(*file, "mnuExit", "E&xit");
    ui::TMenuItem* help = add(root, "mnuHelp", "&Help");
    add(*help, "mnuAbout", "&About...");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: form_designer_demo FILE [--save OUT | --edit OUT | --inspect OUT | "
                     "--screenshot PNG | --inspector PNG | --menu-editor PNG | "
                     "--collection-editor PNG | --placeholders PNG]\n");
        return 2;
    }
    const std::string source = argv[1];
    const std::string mode = argc >= 4 ? argv[2] : "";
    const std::string target = argc >= 4 ? argv[3] : source;

    PageApplication page;
    ui::TApplication& app = page.app;
    forms::ClassRegistry& registry = page.registry;
    ui::Win32DesignSurface surface;
    ui::Win32InspectorSystem inspectorSystem;

    try {
        ui::TForm form;
        app.AddForm(form);
        auto* designer = new ui::TRFDesigner(&form);
        designer->SetName("Designer");
        designer->registry = &registry;
        designer->surface = &surface;
        designer->LoadFromFile(source, LayoutOf(source));
        form.Show();

        // The inspector beside the form.
        ui::TForm side;
        app.AddForm(side);
        side.SetCaption("Object Inspector");
        side.SetBorderStyle(ui::TFormBorderStyle::bsSizeToolWin);
        side.SetClientWidth(260);
        side.SetClientHeight(std::max(form.ClientHeight(), 300));
        side.SetBounds(form.Left() + form.Width() + 8, form.Top(), side.Width(), side.Height());
        auto* inspector = new ui::TRFInspector(&side);
        inspector->SetName("Inspector");
        inspector->SetParent(&side);
        constexpr int kListHeight = 24;
        inspector->SetBounds(0, kListHeight, side.ClientWidth(),
                             side.ClientHeight() - kListHeight);
        inspector->system = &inspectorSystem;
        inspector->SetRoot(&form);
        inspector->SetDefaultInstance(&form);
        auto* components = new ComponentList(&side, *inspector, form);
        components->SetName("Components");
        components->SetParent(&side);
        components->SetBounds(0, 0, side.ClientWidth(), kListHeight);
        components->Fill();
        inspector->onUpdate = [components] { components->Follow(); };
        designer->SetInspector(inspector);
        // However the run ends, a failure too, the two forms part before they are freed.
        struct Teardown
        {
            ui::TApplication& app;
            ui::TForm& form;
            ui::TForm& side;
            ui::TRFDesigner& designer;
            ui::TRFInspector& inspector;
            ~Teardown()
            {
                inspector.onUpdate = nullptr;
                designer.SetActive(false);
                designer.SetInspector(nullptr);
                app.RemoveForm(side);
                app.RemoveForm(form);
            }
        } teardown{app, form, side, *designer, *inspector};
        side.Show();
        // Clicks edit the form only while it is the active one.
        ::SetForegroundWindow(ui::WindowOf(form));

        designer->SetActive(true);
        app.ProcessMessages();

        ui::TControl* first = FirstControl(form);
        if (mode == "--screenshot") {
            designer->Select(first);
            app.ProcessMessages();
            ui::SavePngFile(ui::CaptureForm(form), target);
            std::printf("%s\n", target.c_str());
        } else if (mode == "--inspector") {
            designer->Select(first);
            inspector->SetPaintStyle(ui::psTree);
            app.ProcessMessages();
            const int font = inspector->Model().FindRow("Font");
            if (font >= 0) {
                inspector->ToggleExpand(font);
                inspector->SelectRow(font, true);
                const int color = inspector->Model().FindRow("Color");
                inspector->SetTopIndex(std::max(0, std::min(color >= 0 ? color : font, font) - 1));
                // The font colour's list dropped down: every entry with its swatch.
                const int fontColor = inspector->Model().FindRow("Font.Color");
                if (fontColor >= 0) {
                    inspector->SelectRow(fontColor, true);
                    app.ProcessMessages();
                    inspector->ActivateValue(1);
                }
            }
            app.ProcessMessages();
            ui::SavePngFile(ui::CaptureForm(side), target);
            std::printf("%s\n", target.c_str());
        } else if (mode == "--collection-editor") {
            forms::TCollection columns(ui::testing::TSampleColumn::StaticClass());
            for (const char* caption : {"Name", "Size", "Modified"})
                dynamic_cast<ui::testing::TSampleColumn*>(columns.Add())->caption = caption;
            ui::TfrmCollectionEditor editor(columns, *inspector);
            side.Hide();
            form.Hide();
            app.AddForm(editor);
            editor.Show();
            app.ProcessMessages();
            // The second column chosen in the list, as a click would.
            HWND list = ui::WindowOf(*editor.lsbItems);
            ::SendMessageA(list, LB_SETSEL, FALSE, -1);
            ::SendMessageA(list, LB_SETSEL, TRUE, 1);
            ::SendMessageA(ui::WindowOf(editor), WM_COMMAND,
                           MAKEWPARAM(::GetDlgCtrlID(list), LBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(list));
            app.ProcessMessages();
            ui::SavePngFile(ClientPicture(editor), target);
            std::printf("%s\n", target.c_str());
            editor.Hide();
            app.RemoveForm(editor);
        } else if (mode == "--menu-editor") {
            ui::TMenuItem menu(nullptr);
            AddSampleMenu(menu, form);
            ui::TfrmMenuEditor editor(menu, *inspector);
            // Alone on the screen, as a modal editor would be in front.
            side.Hide();
            form.Hide();
            app.AddForm(editor);
            editor.Show();
            app.ProcessMessages();
            // The second item chosen in the tree, as a click would; the tree widened by its
            // splitter, dragged as the mouse would.
            const std::vector<ui::TTreeNode*> nodes = editor.trvItems->Items()->All();
            if (nodes.size() > 1) {
                editor.trvItems->SetSelected(nodes[1]);
                editor.ItemSelected(nodes[1]);
            }
            HWND splitter = ui::WindowOf(*editor.splItems);
            ::PostMessageA(splitter, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 10));
            ::PostMessageA(splitter, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-60, 10));
            ::PostMessageA(splitter, WM_LBUTTONUP, 0, MAKELPARAM(-60, 10));
            app.ProcessMessages();
            // "Exit" dragged above "Open...": the picture is taken while the mark shows.
            if (nodes.size() > 3) {
                HWND tree = ui::WindowOf(*editor.trvItems);
                RECT text{};
                HTREEITEM open = reinterpret_cast<HTREEITEM>(
                    ::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD,
                                   ::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)));
                std::memcpy(&text, &open, sizeof open);
                ::SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&text));
                ::PostMessageA(tree, WM_MOUSEMOVE, MK_LBUTTON,
                               MAKELPARAM((text.left + text.right) / 2, text.top + 1));
                g_duringDrag = [&] {
                    ui::SavePngFile(ClientPicture(editor, false), target);
                    ::PostMessageA(tree, WM_KEYDOWN, VK_ESCAPE, 0);
                };
                ::SetTimer(nullptr, 0, 100, &DuringDrag);
                ui::TTreeNode* onto = nullptr;
                ui::DropPosition position = ui::DropPosition::After;
                inspectorSystem.DragTreeNode(*editor.trvItems, nodes[3], onto, position);
            } else {
                ui::SavePngFile(ClientPicture(editor), target);
            }
            std::printf("%s\n", target.c_str());
            editor.Hide();
            app.RemoveForm(editor);
        } else if (mode == "--placeholders") {
            // Non-visual components of the form: each stands as its class's picture, named as
            // the designer would name it.
            const auto add = [&form](forms::TComponent* component, int left, int top) {
                const std::string stem = component->ClassName().substr(1);
                int number = 1;
                while (form.FindComponent(stem + std::to_string(number)))
                    ++number;
                component->SetName(stem + std::to_string(number));
                component->SetDesignInfo((static_cast<std::uint32_t>(top) << 16) +
                                         static_cast<std::uint32_t>(left));
                return component;
            };
            // A row along the top right, clear of the page's controls.
            const int left = form.ClientWidth() - 4 * 40;
            forms::TComponent* timer = add(new ui::TTimer(&form), left, 8);
            add(new ui::TPopupMenu(&form), left + 40, 8);
            add(new ui::TImageList(&form), left + 2 * 40, 8);
            add(new ui::TVistaGlass(&form), left + 3 * 40, 8);
            // Made again now that the components have their names and places.
            designer->DestroyContainers();
            designer->CreateContainers();
            designer->Select(designer->FindContainer(timer));
            app.ProcessMessages();
            ui::SavePngFile(ui::CaptureForm(form), target);
            std::printf("%s\n", target.c_str());
        } else if (mode == "--inspect") {
            if (!first)
                throw std::runtime_error("the form has no control to edit");
            HWND window = ui::WindowOf(form);
            POINT at{0, 0};
            ::MapWindowPoints(first->Parent() ? ui::WindowOf(*first->Parent()) : window, window,
                              &at, 1);
            PostClick(window, POINT{at.x + first->Left() + 2, at.y + first->Top() + 2});
            app.ProcessMessages();
            const int row = inspector->Model().FindRow("Left");
            if (inspector->Instance() != first || row < 0)
                throw std::runtime_error("the inspector does not show the clicked control");
            inspector->SelectRow(row, false);
            app.ProcessMessages();
            const int left = first->Left();
            PostTyping(ui::WindowOf(*inspector->Editor()), std::to_string(left + 24));
            app.ProcessMessages();
            std::printf("%s: Left %d typed into the inspector, now %d\n", first->Name().c_str(),
                        left + 24, first->Left());

            // The other way: the next control chosen in the inspector's component list, as the
            // list's window tells its parent of a choice.
            const std::vector<ui::TControl*> controls = NamedControls(form);
            ui::TControl* next = controls.size() > 1 ? controls[1] : first;
            HWND list = ui::WindowOf(*components);
            ::SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(components->IndexOf(next)), 0);
            ::PostMessageA(::GetParent(list), WM_COMMAND,
                           MAKEWPARAM(::GetDlgCtrlID(list), CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(list));
            app.ProcessMessages();
            forms::TComponent* selected = designer->Control();
            std::printf("%s chosen in the inspector; selected in the form: %s\n",
                        next->Name().c_str(), selected ? selected->Name().c_str() : "(none)");

            // The grid scrolls with the wheel turned over its edit.
            const int topBefore = inspector->TopIndex();
            HWND grid = ui::WindowOf(*inspector);
            RECT onScreen{};
            ::GetWindowRect(grid, &onScreen);
            ::SendMessageA(ui::WindowOf(*inspector->Editor()), WM_MOUSEWHEEL,
                           MAKEWPARAM(0, static_cast<WORD>(-2 * WHEEL_DELTA)),
                           MAKELPARAM(onScreen.left + 20, onScreen.top + 20));
            app.ProcessMessages();
            SCROLLINFO bar{};
            bar.cbSize = sizeof(bar);
            bar.fMask = SIF_POS;
            ::GetScrollInfo(grid, SB_VERT, &bar);
            std::printf("The wheel scrolled the inspector's rows from %d to %d (scroll bar at %d)\n",
                        topBefore, inspector->TopIndex(), bar.nPos);
            designer->SetActive(false);
            form.Hide();
            designer->SaveToFile(target, ui::FormFileLayout::Binary);
        } else if (mode == "--edit") {
            if (!first)
                throw std::runtime_error("the form has no control to edit");
            const int left = first->Left();
            const int top = first->Top();
            HWND window = ui::WindowOf(form);
            POINT from{0, 0};
            ::MapWindowPoints(first->Parent() ? ui::WindowOf(*first->Parent()) : window, window,
                              &from, 1);
            from.x += left + 2;
            from.y += top + 2;
            PostDrag(window, from, POINT{from.x + 16, from.y + 8});
            ::PostMessageA(window, WM_KEYDOWN, VK_TAB, 0);
            ::PostMessageA(window, WM_KEYUP, VK_TAB, 0);
            app.ProcessMessages();
            std::printf("%s moved from %d, %d to %d, %d; selected now: %s\n", first->Name().c_str(),
                        left, top, first->Left(), first->Top(),
                        designer->Control() ? designer->Control()->Name().c_str() : "(none)");
            designer->SetActive(false);
            // The page as it was read: hidden until shown.
            form.Hide();
            designer->SaveToFile(target, ui::FormFileLayout::Binary);
        } else {
            app.Run();
            designer->SetActive(false);
            form.Hide();
            designer->SaveToFile(target, LayoutOf(source));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", source.c_str(), error.what());
        return 1;
    }
    return 0;
}
