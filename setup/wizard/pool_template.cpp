/*
 * TPoolTemplate is a wizard page form. Its constructor sizes an empty dialog, runs FormCreate so
 * the page classes are registered, loads the page's controls from a binary page file through a
 * designer, then sets up two timers and its lifecycle handlers. The event handlers are registered
 * by name in StaticClass so loaded controls can name them. They write each control's value to the
 * script variable its Hint names, then refresh info labels, re-fill bound controls and reapply
 * control rules. Tag values give controls their roles, most handlers return at once while
 * m_runtime.bindingInProgress is set, and all system work goes through m_runtime.system.
 */
#include "setup/wizard/pool_template.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "setup/engine/components/component_controls.h"
#include "setup/engine/components/statements_components.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/script/setup_messages.h"
#include "setup/engine/system/unwaited_programs.h"
#include "setup/forms/class_builder.h"
#include "setup/rtl/code_page.h"
#include "setup/rtl/exceptions.h"
#include "setup/ui/controls/file_controls.h"
#include "setup/ui/controls/list_controls.h"
#include "setup/ui/htmlpane/html_pane.h"
#include "setup/ui/pages/control_rules.h"
#include "setup/ui/pages/page_classes.h"
#include "setup/ui/shell/shell_controls.h"
#include "setup/ui/skin/bmp_button.h"
#include "setup/ui/skin/glyph_buttons.h"
#include "setup/wizard/component_lists.h"
#include "setup/wizard/dialog_runtime.h"
#include "setup/wizard/image_list_pool.h"
#include "setup/wizard/page_binding.h"
#include "setup/wizard/pool_tray.h"

namespace setup::wizard {

using forms::ClassBuilder;
using forms::ClassInfo;

namespace {

constexpr std::uint32_t kAppWindowStyle = 0x40000;  // each page has its own taskbar button
// Virtual-key code of the context-menu key, which opens the component menu in TreeView1KeyUp.
constexpr std::uint16_t kContextMenuKey = 93;
constexpr unsigned kActivateMessage = 0x0006;        // WM_ACTIVATE
constexpr unsigned kSysCommandMessage = 0x0112;      // WM_SYSCOMMAND
constexpr std::uintptr_t kMinimizeCommand = 0xF020;  // SC_MINIMIZE

// Last part of the path: C:\pages\p1.pag gives p1.pag. It becomes the page's Hint, which names the
// page in Cycle's error.
std::string PageFileName(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

// Folder part: C:\pages\p1.pag gives C:\pages, and a bare file name gives an empty string.
std::string PageFolder(const std::string& path)
{
    return std::filesystem::path(path).parent_path().string();
}

}  // namespace

const ClassInfo& TPoolTemplate::StaticClass()
{
    using P = TPoolTemplate;
    // Built once, on first call. Each name here must match exactly the strings that
    // PublishedHandler and the page file use to find a handler.
    static const ClassInfo info =
        ClassBuilder<P>("TPoolTemplate", &ui::TForm::StaticClass())
            .Method("FormCreate", &P::FormCreate)
            .Method("FormShow", &P::FormShow)
            .Method("FormDestroy", &P::FormDestroy)
            .Method("Timer1Timer", &P::Timer1Timer)
            .Method("Label1Click", &P::Label1Click)
            .Method("Button1Click", &P::Button1Click)
            .Method("BitBtn1Click", &P::BitBtn1Click)
            .Method("SpeedButton1Click", &P::SpeedButton1Click)
            .Method("Image1Click", &P::Image1Click)
            .Method("Shape1MouseUp", &P::Shape1MouseUp)
            .Method("SkBmpButton1Click", &P::SkBmpButton1Click)
            .Method("Edit1Change", &P::Edit1Change)
            .Method("MaskEdit1Change", &P::MaskEdit1Change)
            .Method("MaskEdit1KeyUp", &P::MaskEdit1KeyUp)
            .Method("CheckBox1Click", &P::CheckBox1Click)
            .Method("RadioButton1Click", &P::RadioButton1Click)
            .Method("ListBox1Click", &P::ListBox1Click)
            .Method("ComboBox1Click", &P::ComboBox1Click)
            .Method("ComboBox1Change", &P::ComboBox1Change)
            .Method("TrackBar1Change", &P::TrackBar1Change)
            .Method("CheckListBox1Click", &P::CheckListBox1Click)
            .Method("CheckListBox1ClickCheck", &P::CheckListBox1ClickCheck)
            .Method("TreeView1Change", &P::TreeView1Change)
            .Method("TreeView1MouseUp", &P::TreeView1MouseUp)
            .Method("TreeView1KeyUp", &P::TreeView1KeyUp)
            .Method("FileListBox1Change", &P::FileListBox1Change)
            .Method("DirectoryListBox1Change", &P::DirectoryListBox1Change)
            .Method("DriveComboBox1Change", &P::DriveComboBox1Change)
            .Method("NsShellTree1Change", &P::NsShellTree1Change)
            .Method("NsShellList1Change", &P::NsShellList1Change)
            .Method("NsShellCombo1Change", &P::NsShellCombo1Change)
            .Method("RichEdit1Change", &P::RichEdit1Change)
            .Method("Memo1Change", &P::Memo1Change)
            .Method("htmlLite1HotSpotClick", &P::htmlLite1HotSpotClick)
            .Method("htmlLite1MetaRefresh", &P::htmlLite1MetaRefresh)
            .Method("MetaTimerTimer", &P::MetaTimerTimer)
            .Build();
    return info;
}

TPoolTemplate::TPoolTemplate(DialogRuntime& runtime, const std::string& pageFile)
    : ui::TForm(nullptr), m_runtime(runtime)
{
    SetName("PoolTemplate");
    SetCaption("PoolTemplate");
    SetBorderStyle(ui::TFormBorderStyle::bsDialog);
    SetClientWidth(462);
    SetClientHeight(181);
    SetPosition(ui::TPosition::poScreenCenter);
    SetExtraExStyle(kAppWindowStyle);
    runtime.application.AddForm(*this);
    // The form's own layout is made here, so its creation handler runs before the page file.
    FormCreate(this);
    // The page's window messages go to PageWindowMessage, which acts on activation and minimizing.
    MessageHook = [this](ui::TCustomForm&, ui::WindowMessage& message) {
        return PageWindowMessage(message);
    };
    m_designer = new ui::TFormDesigner(this);
    m_designer->SetName("Designer");
    // The designer resolves class names through the page classes that FormCreate registered just
    // above, so that call must come before the load.
    m_designer->registry = &runtime.pageClasses;
    m_designer->clearBeforeLoad = false;
    {
        // The load runs inside a CurrentFolderScope built from the page file's folder.
        CurrentFolderScope folder(runtime.system, PageFolder(pageFile));
        m_designer->LoadFromFile(pageFile, ui::FormFileLayout::Binary);
    }
    // Starts disabled; htmlLite1MetaRefresh sets its interval and enables it.
    metaTimer = new ui::TTimer(this);
    metaTimer->SetEnabled(false);
    metaTimer->SetOnTimer(forms::PublishedHandler<forms::TNotifyEvent>(*this, "MetaTimerTimer"));
    // Ticks once a second for the page's life; Timer1Timer does anything only when the runtime has
    // a progress display.
    timer1 = new ui::TTimer(this);
    timer1->SetInterval(1000);
    timer1->SetOnTimer(forms::PublishedHandler<forms::TNotifyEvent>(*this, "Timer1Timer"));
    timer1->SetEnabled(true);
    // Assigned after the load, so these three events run this class's handlers whatever the page
    // file set.
    onCreate = forms::PublishedHandler<forms::TNotifyEvent>(*this, "FormCreate");
    onShow = forms::PublishedHandler<forms::TNotifyEvent>(*this, "FormShow");
    onDestroy = forms::PublishedHandler<forms::TNotifyEvent>(*this, "FormDestroy");
    SetHint(PageFileName(pageFile));
}

TPoolTemplate::~TPoolTemplate()
{
    onDestroy(this);
    MessageHook = nullptr;
    // If one of this page's components is the runtime's meta-refresh viewer, the pointer is
    // cleared, so the runtime keeps no pointer to a pane destroyed with the page.
    for (std::size_t i = 0; i < ComponentCount(); ++i)
        if (Component(i) == m_runtime.metaRefreshViewer)
            m_runtime.metaRefreshViewer = nullptr;
    // Memos this page watched are unwatched, so the page system stops calling their handlers.
    if (trackedMemo.control)
        m_runtime.system.UnwatchMemo(*trackedMemo.control);
    if (trackedRichEdit.control)
        m_runtime.system.UnwatchMemo(*trackedRichEdit.control);
}

// The page closes only when canClose is set; a refused close is reported to the tray when there is
// one.
bool TPoolTemplate::CloseQuery()
{
    if (!canClose && m_runtime.tray)
        m_runtime.tray->CloseRefused();
    return canClose;
}

// A WM_ACTIVATE whose low word is 0 is a deactivation and is ignored. Any other activation hides
// the framework's application window (this page's own handle is spared) and returns false.
// SC_MINIMIZE is tested with the low four bits of wParam masked off; it also hides that window,
// then minimizes this page, tells the tray and returns true.
bool TPoolTemplate::PageWindowMessage(ui::WindowMessage& message)
{
    const bool activated = message.message == kActivateMessage && (message.wParam & 0xFFFF) != 0;
    const bool minimize =
        message.message == kSysCommandMessage && (message.wParam & 0xFFF0) == kMinimizeCommand;
    if (!activated && !minimize)
        return false;
    m_runtime.system.HideApplicationWindow(WindowHandle());
    if (!minimize)
        return false;
    m_runtime.system.MinimizeWindow(*this);
    if (m_runtime.tray)
        m_runtime.tray->PageMinimized();
    return true;
}

bool TPoolTemplate::Minimized()
{
    return m_runtime.system.IsMinimized(*this);
}

void TPoolTemplate::ApplyRules()
{
    ui::ApplyControlRules(*this, controlRules);
}

// resultCode is reset to -1 on every click, even one ignored during binding. The sender's Tag
// picks the action: 1 sets 6, 2 sets 7, 5 sets 8 and stores the control's name, 3 asks the cancel
// question, 4 and 6 open the folder picker.
void TPoolTemplate::ResultClick(forms::TObject* sender)
{
    resultCode = -1;
    if (m_runtime.bindingInProgress)
        return;
    auto* control = dynamic_cast<ui::TControl*>(sender);
    if (!control)
        return;
    switch (control->Tag()) {
        case 1:
            resultCode = 6;
            break;
        case 2:
            resultCode = 7;
            break;
        // On Yes the cancel flag is set and the button disabled; resultCode becomes 2 only when
        // the installer has not started, otherwise it stays -1.
        case 3: {
            engine::EngineState& engine = m_runtime.engine;
            const std::string caption =
                engine::GetWizardCaption(engine.CaptionTitle, engine.CaptionSuffix);
            if (m_runtime.system.AskYesNo(*this, engine.Messages->Text(kCancelQuestionMessage),
                                          caption)) {
                m_runtime.CancelFlag() = true;
                control->SetEnabled(false);
                if (!InstallerStarted())
                    resultCode = 2;
            }
            break;
        }
        // Tag 4 fills the target-folder edits from the picked folder; Tag 6 stores the folder,
        // with a trailing backslash, in the variable named after the control.
        case 4:
            if (const auto folder = m_runtime.system.BrowseForFolder(*this))
                ApplyBrowsedFolder(*folder);
            break;
        case 5:
            resultCode = 8;
            resultText = control->Name();
            break;
        case 6:
            if (const auto folder = m_runtime.system.BrowseForFolder(*this))
                SetCustomDirectory(*folder, control->Name());
            break;
        default:
            break;
    }
    ApplyRules();
}

// The upper-cased Hint names the variable: a control hinted "InstDir" writes INSTDIR. A control
// without a Hint writes nothing, and context is passed to Variables.Set with the value.
void TPoolTemplate::WriteHint(forms::TObject* sender, const std::string& value, const char* context)
{
    const auto* control = dynamic_cast<const ui::TControl*>(sender);
    if (!control || control->Hint().empty())
        return;
    m_runtime.engine.Variables.Set(rtl::AnsiUpperCase(control->Hint()), value, context);
}

// Focuses the first direct child whose tab order is one past the control's, for example from
// TabOrder 2 to 3. A match that has no window handle ends the search without moving focus.
void TPoolTemplate::FocusNextInTabOrder(ui::TWinControl& control)
{
    for (ui::TControl* child : Controls()) {
        auto* windowed = dynamic_cast<ui::TWinControl*>(child);
        if (windowed && windowed->TabOrder() == control.TabOrder() + 1) {
            if (windowed->HandleAllocated())
                windowed->SetFocus();
            return;
        }
    }
}

void TPoolTemplate::Edit1Change(forms::TObject* sender)
{
    if (m_runtime.bindingInProgress)
        return;
    auto* edit = dynamic_cast<ui::TCustomEdit*>(sender);
    if (!edit)
        return;
    WriteHint(sender, edit->Text(), "Edit1Change");
    UpdateInfoLabels(*this);
    RefreshBoundControls();
    ApplyRules();
    // An edit with a MaxLength advances when full: with MaxLength 4, the fourth character moves
    // focus on. MaxLength 0 never advances.
    if (edit->MaxLength() != 0 &&
        edit->Text().size() == static_cast<std::size_t>(edit->MaxLength()))
        FocusNextInTabOrder(*edit);
}

// Same as Edit1Change without the advance on a full edit; MaskEdit1KeyUp moves focus on instead.
void TPoolTemplate::MaskEdit1Change(forms::TObject* sender)
{
    if (m_runtime.bindingInProgress)
        return;
    auto* edit = dynamic_cast<ui::TCustomEdit*>(sender);
    if (!edit)
        return;
    WriteHint(sender, edit->Text(), "MaskEdit1Change");
    UpdateInfoLabels(*this);
    RefreshBoundControls();
    ApplyRules();
}

// After each key release, focus moves on when the edit has no selection. An edit without a window
// gives no value, which is not equal to 0, so focus stays.
void TPoolTemplate::MaskEdit1KeyUp(forms::TObject* sender, std::uint16_t&, ui::TShiftState)
{
    auto* edit = dynamic_cast<ui::TCustomEdit*>(sender);
    if (!edit)
        return;
    try {
        if (m_runtime.system.SelectionLength(*edit) == 0)
            FocusNextInTabOrder(*edit);
    } catch (const std::exception&) {
        // A control that cannot be looked at keeps the focus where it is.
    }
}

// Only TSkCustomGlyphButton senders write TRUE or FALSE; other senders just reapply the rules.
void TPoolTemplate::CheckBox1Click(forms::TObject* sender)
{
    if (m_runtime.bindingInProgress)
        return;
    if (auto* box = dynamic_cast<ui::skin::TSkCustomGlyphButton*>(sender))
        WriteHint(sender, box->Checked() ? "TRUE" : "FALSE", "CheckBox1Click");
    ApplyRules();
}

// One click can change several radio buttons, so every radio button on the page rewrites its own
// variable, not only the sender.
void TPoolTemplate::RadioButton1Click(forms::TObject*)
{
    if (m_runtime.bindingInProgress)
        return;
    for (std::size_t i = 0; i < ComponentCount(); ++i)
        if (auto* radio = dynamic_cast<ui::skin::TSkRadioButton*>(Component(i)))
            WriteHint(radio, radio->Checked() ? "TRUE" : "FALSE", "RadioButton1Click");
    ApplyRules();
}

void TPoolTemplate::ListBox1Click(forms::TObject* sender)
{
    if (m_runtime.bindingInProgress)
        return;
    auto* list = dynamic_cast<ui::TCustomListBox*>(sender);
    if (!list)
        return;
    // Each selected item is followed by CRLF: items A and C selected give "A\r\nC\r\n", and no
    // selection gives an empty string.
    std::string value;
    for (std::size_t i = 0; i < list->Items()->Count(); ++i)
        if (list->Selected(i))
            value += (*list->Items())[i] + "\r\n";
    WriteHint(sender, value, "ListBox1Click");
    ApplyRules();
}

// Shared by both combo handlers: the control's Text, picked or typed, goes to its variable.
void TPoolTemplate::WriteText(forms::TObject* sender, const char* context)
{
    if (m_runtime.bindingInProgress)
        return;
    if (auto* control = dynamic_cast<ui::TControl*>(sender))
        WriteHint(sender, control->Text(), context);
    ApplyRules();
}

void TPoolTemplate::ComboBox1Click(forms::TObject* sender)
{
    WriteText(sender, "ComboBox1Click");
}

void TPoolTemplate::ComboBox1Change(forms::TObject* sender)
{
    WriteText(sender, "ComboBox1Change");
}

void TPoolTemplate::TrackBar1Change(forms::TObject* sender)
{
    if (m_runtime.bindingInProgress)
        return;
    if (auto* bar = dynamic_cast<ui::TTrackBar*>(sender))
        WriteHint(sender, std::to_string(bar->Position()), "TrackBar1Change");
    ApplyRules();
}

// A click only moves the selection. On the component list (Tag 1) selectedComponent takes the
// item's text so the info labels describe it; with no item index (-1) nothing runs, not even the
// rules.
void TPoolTemplate::CheckListBox1Click(forms::TObject* sender)
{
    if (m_runtime.bindingInProgress)
        return;
    auto* list = dynamic_cast<ui::TCheckListBox*>(sender);
    if (!list || list->ItemIndex() < 0)
        return;
    if (list->Tag() == 1) {
        selectedComponent = (*list->Items())[static_cast<std::size_t>(list->ItemIndex())];
        UpdateInfoLabels(*this);
    }
    ApplyRules();
}

// This handler runs even during binding. On the component list the check marks are read back into
// the run's component model; on other lists the checked items are written in ListBox1Click's CRLF
// format.
void TPoolTemplate::CheckListBox1ClickCheck(forms::TObject* sender)
{
    auto* list = dynamic_cast<ui::TCheckListBox*>(sender);
    if (!list)
        return;
    if (list->Tag() == 1) {
        CheckListAdapter adapter(*list);
        engine::ReadComponentCheckList(engine::RunComponentModel(m_runtime.engine), adapter);
        UpdateInfoLabels(*this);
    } else {
        std::string value;
        for (std::size_t i = 0; i < list->Items()->Count(); ++i)
            if (list->Checked(i))
                value += (*list->Items())[i] + "\r\n";
        WriteHint(sender, value, "CheckListBox1ClickCheck");
    }
    ApplyRules();
}

void TPoolTemplate::TreeView1Change(forms::TObject* sender, ui::TTreeNode* node)
{
    if (m_runtime.bindingInProgress)
        return;
    auto* tree = dynamic_cast<ui::TTreeView*>(sender);
    if (!tree || !node)
        return;
    WriteHint(sender, node->Text(), "TreeView1Change");
    // selectedComponent takes the node's full path joined by backslashes, so child Docs of Main
    // gives Main\Docs, while the variable gets only the node's own text.
    if (tree->Tag() == 1) {
        selectedComponent = node->Path('\\');
        UpdateInfoLabels(*this);
    }
    ApplyRules();
}

// node->data is a 1-based index into ComponentNames, 0 or less meaning no component: data 3 maps
// to ComponentNames[2]. An index out of range or a component whose choice is locked gives null, so
// no menu opens.
ui::TTreeNode* TPoolTemplate::ChoosableSelection(ui::TTreeView& tree) const
{
    ui::TTreeNode* node = tree.Selected();
    if (!node || node->data <= 0)
        return nullptr;
    const engine::ComponentModel& model = engine::RunComponentModel(m_runtime.engine);
    const auto index = static_cast<std::size_t>(node->data - 1);
    if (index >= model.ComponentNames.Count() ||
        model.IsComponentChoiceLocked(model.ComponentNames[index]))
        return nullptr;
    return node;
}

// Without the image list pool nothing happens; labels and rules are refreshed after the menu call
// returns.
void TPoolTemplate::ShowComponentMenu(ui::TTreeView& tree, ui::TTreeNode& node, ui::TPoint at)
{
    if (!m_runtime.imageListPool)
        return;
    m_runtime.imageListPool->ShowComponentMenu(*this, tree, node, at.x, at.y);
    UpdateInfoLabels(*this);
    ApplyRules();
}

// The menu opens when the release is over an item's icon while the selection is choosable; it is
// placed at the cursor's screen position.
void TPoolTemplate::TreeView1MouseUp(forms::TObject* sender, ui::TMouseButton, ui::TShiftState,
                                     int x, int y)
{
    auto* tree = dynamic_cast<ui::TTreeView*>(sender);
    ui::TTreeNode* node = tree ? ChoosableSelection(*tree) : nullptr;
    if (node && m_runtime.system.IsOnNodeIcon(*tree, x, y))
        ShowComponentMenu(*tree, *node, m_runtime.system.CursorPosition());
}

// The context-menu key opens the same menu for the selected node at the bottom-right of its text,
// since there is no mouse position; if the system gives no text rectangle for the node, no menu
// opens.
void TPoolTemplate::TreeView1KeyUp(forms::TObject* sender, std::uint16_t& key, ui::TShiftState)
{
    auto* tree = dynamic_cast<ui::TTreeView*>(sender);
    ui::TTreeNode* node = tree && key == kContextMenuKey ? ChoosableSelection(*tree) : nullptr;
    if (!node)
        return;
    if (const auto corner = m_runtime.system.NodeTextCorner(*tree, *node))
        ShowComponentMenu(*tree, *node, *corner);
}

// Shared by the folder controls: value goes to the sender's variable, bound controls are
// re-filled, and a sender with Tag 1 also fills the target-folder edits from folder. The two
// differ only for the file list, which writes the file and passes its folder.
void TPoolTemplate::FolderChosen(forms::TObject* sender, const std::string& value,
                                 const std::string& folder, const char* context)
{
    WriteHint(sender, value, context);
    RefreshBoundControls();
    if (const auto* control = dynamic_cast<const ui::TControl*>(sender);
        control && control->Tag() == 1)
        ApplyBrowsedFolder(folder);
    ApplyRules();
}

void TPoolTemplate::FileListBox1Change(forms::TObject* sender)
{
    if (m_runtime.bindingInProgress)
        return;
    if (auto* list = dynamic_cast<ui::TFileListBox*>(sender))
        FolderChosen(sender, list->FileName(), engine::ExtractFilePath(list->FileName()),
                     "FileListBox1Change");
}

void TPoolTemplate::DirectoryListBox1Change(forms::TObject* sender)
{
    if (m_runtime.bindingInProgress)
        return;
    if (auto* list = dynamic_cast<ui::TDirectoryListBox*>(sender))
        FolderChosen(sender, list->Directory(), list->Directory(), "DirectoryListBox1Change");
}

void TPoolTemplate::DriveComboBox1Change(forms::TObject* sender)
{
    if (m_runtime.bindingInProgress)
        return;
    if (auto* drives = dynamic_cast<ui::TDriveComboBox*>(sender)) {
        // Drive letter to root: 'd' gives d:\.
        const std::string root = std::string(1, drives->Drive()) + ":\\";
        FolderChosen(sender, root, root, "DriveComboBox1Change");
    }
}

void TPoolTemplate::NsShellTree1Change(forms::TObject* sender, ui::TTreeNode*)
{
    if (m_runtime.bindingInProgress)
        return;
    if (auto* tree = dynamic_cast<ui::TNsShellTree*>(sender)) {
        const std::string path = tree->GetSelectedPath();
        FolderChosen(sender, path, path, "NsShellTree1Change");
    }
}

// Only state changes (ctState), such as selection, count; other item changes are ignored.
void TPoolTemplate::NsShellList1Change(forms::TObject* sender, std::int32_t, ui::TItemChange change)
{
    if (m_runtime.bindingInProgress || change != ui::ctState)
        return;
    auto* list = dynamic_cast<ui::TNsShellList*>(sender);
    if (!list || list->SelectedIndexes().empty())
        return;
    // The first selected item, wherever the focus is; one outside the file system names no
    // folder: nothing is written.
    const std::string path = list->ItemPath(static_cast<int>(list->SelectedIndexes().front()));
    if (!path.empty())
        FolderChosen(sender, path, path, "NsShellList1Change");
}

void TPoolTemplate::NsShellCombo1Change(forms::TObject* sender)
{
    if (m_runtime.bindingInProgress)
        return;
    if (auto* combo = dynamic_cast<ui::TNsShellCombo*>(sender)) {
        // ShellComboPath reads the chosen entry, because the combo's folder may not yet follow the
        // new choice.
        const std::string path = ShellComboPath(*combo);
        FolderChosen(sender, path, path, "NsShellCombo1Change");
    }
}

void TPoolTemplate::Memo1Change(forms::TObject* sender)
{
    if (m_runtime.bindingInProgress)
        return;
    if (auto* memo = dynamic_cast<ui::TCustomMemo*>(sender))
        WriteHint(sender, engine::EncodeNewlines(memo->Text()), "Memo1Change");
    UpdateInfoLabels(*this);
    ApplyRules();
}

void TPoolTemplate::RichEdit1Change(forms::TObject* sender)
{
    if (m_runtime.bindingInProgress)
        return;
    // Same as Memo1Change, except that the text is read through Lines().
    if (auto* memo = dynamic_cast<ui::TCustomMemo*>(sender))
        WriteHint(sender, engine::EncodeNewlines(memo->Lines()->Text()), "RichEdit1Change");
    UpdateInfoLabels(*this);
    ApplyRules();
}

// Ticks every second; the progress cycle runs only when there is a progress display, and Cycle
// creates it on the first such tick.
void TPoolTemplate::Timer1Timer(forms::TObject*)
{
    if (m_runtime.progress)
        Cycle().OnTimer();
}

// Created on first use and kept for the page's life; without a progress display it throws, naming
// the page by its file name.
ProgressPageCycle& TPoolTemplate::Cycle()
{
    if (!m_cycle) {
        if (!m_runtime.progress)
            throw rtl::Exception("The page " + Hint() + " has no progress display");
        m_cycle = std::make_unique<ProgressPageCycle>(*m_runtime.progress, *this);
    }
    return *m_cycle;
}

// Only two handlers can be attached, by name: any value other than Label1Click gets Button1Click.
void TPoolTemplate::AttachClickHandler(ui::TControl& control, PageClickHandler handler)
{
    control.onClick = forms::PublishedHandler<forms::TNotifyEvent>(
        *this, handler == PageClickHandler::Label1Click ? "Label1Click" : "Button1Click");
}

void TPoolTemplate::RefreshCaption(ui::TControl& control)
{
    wizard::RefreshCaption(m_runtime, control, Hint());
}

// 0 when the form has no peer yet; HideApplicationWindow then has no handle to spare.
std::uintptr_t TPoolTemplate::WindowHandle()
{
    return Peer() ? Peer()->Handle() : 0;
}

// The constructor calls this before the page file loads, so the designer finds the page classes
// when it reads the file.
void TPoolTemplate::FormCreate(forms::TObject*)
{
    m_runtime.system.FailCriticalErrorsSilently();
    ui::RegisterPageClasses(m_runtime.pageClasses);
}

// Each show clears, then records TARGETDIR as normalized at that moment and, when
// NearestExistingFolder finds an existing folder, the tail TargetDirTail derives from it. Clearing
// first means a page without TARGETDIR keeps nothing from an earlier page; ApplyBrowsedFolder
// later combines both values with a picked folder.
void TPoolTemplate::FormShow(forms::TObject*)
{
    m_runtime.system.GreyCloseCommand(*this);
    engine::ScriptVariables& variables = m_runtime.engine.Variables;
    m_runtime.targetDirAtShow.clear();
    m_runtime.targetDirTail.clear();
    if (variables.Exists("TARGETDIR"))
        m_runtime.targetDirAtShow = variables.NormalizePath(variables.Get("TARGETDIR"));
    const std::string nearest = NearestExistingFolder(
        m_runtime.targetDirAtShow,
        [this](const std::string& folder) { return m_runtime.system.DirectoryExists(folder); });
    if (!nearest.empty())
        m_runtime.targetDirTail = TargetDirTail(m_runtime.targetDirAtShow, nearest);
}

// Builds the text once and writes it to every TEdit with Tag 2 inside a BindingScope. Edit1Change
// is then called directly after the scope ends, so its bindingInProgress guard does not stop it
// and each edit's variable, labels and rules update.
void TPoolTemplate::ApplyBrowsedFolder(const std::string& folder)
{
    const std::string text =
        BrowsedFolderText(m_runtime.targetDirAtShow, m_runtime.targetDirTail, folder);
    for (std::size_t i = 0; i < ComponentCount(); ++i) {
        auto* edit = dynamic_cast<ui::TEdit*>(Component(i));
        if (!edit || edit->Tag() != 2)
            continue;
        {
            BindingScope binding(m_runtime);
            edit->SetText(text);
        }
        Edit1Change(edit);
    }
    UpdateInfoLabels(*this);
    ApplyRules();
}

// Ensures a trailing backslash: C:\Apps becomes C:\Apps\, and an empty folder becomes \. The
// variable is named after the control, upper-cased.
void TPoolTemplate::SetCustomDirectory(const std::string& folder, const std::string& controlName)
{
    std::string value = folder;
    if (value.empty() || value.back() != '\\')
        value += '\\';
    m_runtime.engine.Variables.Set(rtl::AnsiUpperCase(controlName), value,
                                   "SetCustomDirectoryEditText");
    UpdateInfoLabels(*this);
    RefreshBoundControls();
    ApplyRules();
}

// Re-fills each control with Tag 100 from the variable its Hint names, normalized as a path. Edits
// that are not memos get the text; memos and all other controls go to ShowFolderIn, which leaves
// types it does not handle alone.
void TPoolTemplate::RefreshBoundControls()
{
    BindingScope binding(m_runtime);
    engine::ScriptVariables& variables = m_runtime.engine.Variables;
    for (std::size_t i = 0; i < ComponentCount(); ++i) {
        auto* control = dynamic_cast<ui::TControl*>(Component(i));
        if (!control || control->Tag() != 100)
            continue;
        const std::string value = variables.NormalizePath(variables.Get(control->Hint()));
        if (auto* edit = dynamic_cast<ui::TCustomEdit*>(control);
            edit && !dynamic_cast<ui::TCustomMemo*>(control))
            edit->SetText(value);
        else
            ShowFolderIn(*control, value, m_runtime.system);
    }
}

// kReadToEndMark in MaxLength records that the memo once reached its end, so the rules run once
// then and the check stops afterwards. A memo without a window gives no scroll state and stays
// unmarked.
void TPoolTemplate::CheckEndOfText(ui::TCustomMemo& memo)
{
    if (memo.MaxLength() == kReadToEndMark)
        return;
    const std::optional<ScrollState> scroll = m_runtime.system.VerticalScroll(memo);
    if (!scroll || !IsScrolledToEnd(*scroll))
        return;
    memo.SetMaxLength(kReadToEndMark);
    ApplyRules();
}

// handled tells the pane whether the page acted on the link; references are expanded by the pane,
// or kept as they are when the sender is not a pane.
void TPoolTemplate::htmlLite1HotSpotClick(forms::TObject* sender, const std::string& link,
                                          bool& handled)
{
    auto* pane = dynamic_cast<ui::THtmlPane*>(sender);
    handled = HotSpotClick(link, [pane](const std::string& reference) {
        return pane ? pane->ExpandReference(reference) : reference;
    });
}

// The target is resolved against htmlBaseFolder and stored even when missing; only an existing
// file arms the timer, recording the asking pane and its document. A delay of 3 gives 3000 ms, and
// a negative delay counts as 0.
void TPoolTemplate::htmlLite1MetaRefresh(forms::TObject* sender, std::int32_t delay,
                                         const std::string& url)
{
    auto* pane = dynamic_cast<ui::THtmlPane*>(sender);
    const std::string target = m_runtime.htmlBaseFolder + MetaRefreshUrlToPath(url);
    m_runtime.metaRefreshTarget = target;
    if (!pane || !m_runtime.system.FileExists(target))
        return;
    m_runtime.metaRefreshSource = pane->GetCurrentFile();
    m_runtime.metaRefreshViewer = pane;
    metaTimer->SetInterval(static_cast<std::uint32_t>(std::max(delay, 0)) * 1000u);
    metaTimer->SetEnabled(true);
}

// One-shot: the timer is disabled first, and after a load the page caption takes the new
// document's title.
void TPoolTemplate::MetaTimerTimer(forms::TObject*)
{
    metaTimer->SetEnabled(false);
    ui::THtmlPane* pane = m_runtime.metaRefreshViewer;
    // A refresh armed on a document the user has left since is dropped.
    if (!pane || pane->GetCurrentFile() != m_runtime.metaRefreshSource)
        return;
    try {
        pane->LoadFromFile(m_runtime.metaRefreshTarget);
    } catch (const htmlview::ViewerError&) {
        return;  // gone since it was armed
    }
    SetCaption(pane->GetDocumentTitle());
}

// Shell targets are opened as they are, without expansion. Other links need a path, which is
// expanded and then played as a sound or started with the link's parameters, by the kind
// LocalLinkKind gives it. A false return leaves the link to the pane.
bool TPoolTemplate::HotSpotClick(const std::string& link,
                                 const std::function<std::string(const std::string&)>& expand)
{
    HotSpotAction action = ClassifyHotSpot(link);
    // What a link starts is not waited for, and may work in the run's temporary folder after it.
    auto& unwaited = m_runtime.engine.Parts.Get<engine::UnwaitedPrograms>();
    if (action.kind == HotSpotAction::OpenWithShell) {
        unwaited.Note(m_runtime.system.OpenWithShell(action.path));
        return true;
    }
    if (action.path.empty())
        return false;
    const std::string path = expand(action.path);
    switch (LocalLinkKind(path)) {
        case HotSpotAction::PlaySound:
            m_runtime.system.PlaySoundFile(path);
            return true;
        case HotSpotAction::StartProgram:
            unwaited.Note(m_runtime.system.StartProgram(path, action.parameters));
            return true;
        default:
            return false;
    }
}

void ShowFolderIn(ui::TControl& control, const std::string& path, IPageSystem& system)
{
    if (path.empty())
        return;
    if (auto* files = dynamic_cast<ui::TFileListBox*>(&control)) {
        if (system.DirectoryExists(path))
            files->SetDirectory(path);
        else if (system.FileExists(path))
            files->SetDirectory(engine::ExtractFilePath(path));
    } else if (auto* folders = dynamic_cast<ui::TDirectoryListBox*>(&control)) {
        if (system.DirectoryExists(path))
            folders->SetDirectory(path);
    } else if (auto* drives = dynamic_cast<ui::TDriveComboBox*>(&control)) {
        if (system.DirectoryExists(path.substr(0, 1) + ":\\"))
            drives->SetDrive(path[0]);
    } else if (auto* tree = dynamic_cast<ui::TNsShellTree*>(&control)) {
        if (system.DirectoryExists(path))
            tree->SetSelectedPath(path);
    } else if (auto* list = dynamic_cast<ui::TNsShellList*>(&control)) {
        if (system.DirectoryExists(path))
            list->Folder()->SetPath(path);
    } else if (auto* combo = dynamic_cast<ui::TNsShellCombo*>(&control)) {
        if (system.DirectoryExists(path))
            combo->GetFolder()->SetPath(path);
    }
}

std::string ShellComboPath(ui::TNsShellCombo& combo)
{
    // The combo tells of a choice before its folder follows it: the chosen entry names it.
    const std::int32_t index = combo.ItemIndex();
    ui::IShellNamespace* shell = ui::NamespaceOf(combo);
    // With no shell namespace, or no chosen entry (index -1), the folder is read directly.
    if (shell && index >= 0) {
        try {
            return shell->PathOf(combo.EntryIdList(index));
        } catch (const std::out_of_range&) {
            // An entry the combo is refilling: its folder tells.
        }
    }
    return combo.GetFolder()->GetPath();
}

// Fills each TStaticText with Tag 2 to 6: 2 the selected component's description, 3 its size, 4
// the space required, 5 the free space, 6 the remaining space. Any exception from the component
// model empties the label instead of reaching the caller.
void UpdateInfoLabels(TPoolTemplate& page)
{
    engine::EngineState& engine = page.Runtime().engine;
    for (std::size_t i = 0; i < page.ComponentCount(); ++i) {
        auto* label = dynamic_cast<ui::TStaticText*>(page.Component(i));
        if (!label || label->Tag() < 2 || label->Tag() > 6)
            continue;
        std::string text;
        try {
            const engine::ComponentModel& model = engine::RunComponentModel(engine);
            switch (label->Tag()) {
                case 2:
                    text = engine::DecodeNewlines(
                        model.GetComponentDescription(page.selectedComponent));
                    break;
                case 3:
                    text = model.GetComponentSizeText(page.selectedComponent, *engine.Messages);
                    break;
                case 4:
                    text = model.GetRequiredSpaceText(*engine.Messages);
                    break;
                case 5:
                    text = model.GetFreeSpaceText(engine.Variables, *engine.Messages);
                    break;
                default:
                    text = model.GetRemainingSpaceText(engine.Variables, *engine.Messages);
                    break;
            }
        } catch (const std::exception&) {
            text.clear();
        }
        label->SetCaption(text);
    }
}

}  // namespace setup::wizard
