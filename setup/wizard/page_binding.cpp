/*
 * Binds a wizard page to the script's variables before it is shown, and unbinds it when the page
 * is left. PrepareDialog finds the page and runs a PageBinder over its components in creation
 * order, with the page itself last, all inside a BindingScope. Each control is matched by its
 * dynamic type. It gets its page handler attached by published name, its recorded text template
 * (translated when a language is selected) expanded with the variables, the value of the variable
 * its Hint names, and a role chosen by its Tag. Trees and check lists are collected so that their
 * handlers fire once, after the scope closes. ReleaseDialog walks the same components to clear
 * handlers, close movies and drop memo tracking.
 */
#include "setup/wizard/page_binding.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "setup/engine/components/component_controls.h"
#include "setup/engine/components/statements_components.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/script/setup_messages.h"
#include "setup/rtl/code_page.h"
#include "setup/ui/controls/containers.h"
#include "setup/ui/controls/file_controls.h"
#include "setup/ui/controls/graphic_controls.h"
#include "setup/ui/controls/list_controls.h"
#include "setup/ui/flash/flash_frame.h"
#include "setup/ui/glass/vista_glass.h"
#include "setup/ui/htmlpane/html_pane.h"
#include "setup/ui/pages/control_rules.h"
#include "setup/ui/shell/shell_controls.h"
#include "setup/ui/skin/bmp_button.h"
#include "setup/ui/skin/glyph_buttons.h"
#include "setup/wizard/component_lists.h"
#include "setup/wizard/dialog_pool.h"
#include "setup/wizard/dialog_runtime.h"
#include "setup/wizard/image_list_pool.h"
#include "setup/wizard/page_decisions.h"
#include "setup/wizard/pool_template.h"

namespace setup::wizard {

namespace {

// A Hint whose lookup through ValueOrMarker returns this marker counts as unbound (see Bound).
constexpr std::string_view kUndefinedMarker = "$TARQNX$";
// Caption of a Tag 1 flash frame when neither the language's movie file nor movie.swf is in the
// dialog folder.
constexpr std::string_view kMissingMovieText =
    "Add a movie.swf file to your project to display it here.";

// The message number whose text is shown when no flash system exists; it is also handed to
// FlashSource as its failure text.
constexpr int kFlashFailureMessage = 112;

// Plays the page's movie; the failure text when no player can be had.
void PlayMovie(DialogRuntime& runtime, ui::TFlashFrame& frame, const std::string& movie)
{
    const std::string failure = runtime.engine.Messages->Text(kFlashFailureMessage);
    ui::IFlashSystem* system = runtime.application.flashSystem;
    // Without an application flash system, nothing is opened and the frame only shows the failure
    // text.
    if (!system) {
        frame.SetCaption(failure);
        return;
    }
    // The player control is looked for as flash.ocx in the dialog folder, and the movie is opened
    // before it is played.
    const ui::FlashSource source{*system, runtime.dialogFolder + "flash.ocx", failure};
    ui::OpenFlashMovie(frame, source, movie);
    ui::PlayFlashMovie(frame);
}

std::string TextKey(const std::string& dialog, const std::string& control)
{
    // Keys are upper-cased so lookups ignore case: dialog "Welcome" and control "btnNext" both map
    // to "WELCOME.BTNNEXT".
    return rtl::AnsiUpperCase(dialog + "." + control);
}

template <class Event>
void Attach(Event& event, TPoolTemplate& page, const char* handler)
{
    // Resolves the page's published method by its name and stores it in the control's event;
    // ReleaseDialog undoes this with Detach.
    event = forms::PublishedHandler<Event>(page, handler);
}

template <class Event>
void Detach(Event& event)
{
    // A default-constructed event leaves the control with no handler.
    event = Event{};
}

// The components the binding visits: the page's own in creation order, then the page.
std::vector<forms::TComponent*> BoundComponents(TPoolTemplate& page)
{
    // The component named cmpFormDesigner is skipped. The page goes last, so BindForm runs after
    // every control has been visited.
    std::vector<forms::TComponent*> components;
    for (std::size_t i = 0; i < page.ComponentCount(); ++i)
        if (page.Component(i)->Name() != "cmpFormDesigner")
            components.push_back(page.Component(i));
    components.push_back(&page);
    return components;
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    // Lines are joined by CRLF with none after the last: {"a", "b"} gives "a\r\nb", and an empty
    // vector gives "".
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i ? "\r\n" : "") + lines[i];
    return text;
}

// Fills one page for one preparation.
class PageBinder
{
public:
    // The page's Hint is used as the dialog name for every template lookup on this page.
    PageBinder(DialogRuntime& runtime, TPoolTemplate& page)
        : m_runtime(runtime), m_page(page), m_vars(runtime.engine.Variables),
          m_pageFile(page.Hint()), m_language(runtime.engine.SelectedLanguage)
    {
        // Computed once per preparation: the deepest existing folder of $TARGETDIR$ after doubled
        // backslashes are collapsed, or empty when no ancestor exists.
        m_nearestTarget = NearestExistingFolder(
            CollapseBackslashes(m_vars.ValueOf("$TARGETDIR$")),
            [&runtime](const std::string& folder) { return runtime.system.DirectoryExists(folder); });
    }

    void Visit(forms::TComponent& component);
    void RunInitialHandlers();

private:
    bool Bound(const ui::TControl& control) const
    {
        // Bound means the Hint names a variable the script knows. An empty Hint is never looked
        // up.
        return !control.Hint().empty() && m_vars.ValueOrMarker(control.Hint()) != kUndefinedMarker;
    }
    std::string Value(const ui::TControl& control) const { return m_vars.ValueOf(control.Hint()); }
    std::string Template(const std::string& name, const std::string& current) const;
    void TextTemplate(ui::TControl& control);
    void ItemsTemplate(forms::TStrings& items, const std::string& name);
    void BindForm();
    void BindEdit(ui::TCustomEdit& edit, bool masked);
    void BindMemo(ui::TCustomMemo& memo, bool rich);
    void BindHtmlPane(ui::THtmlPane& pane);
    void TrackEndOfText(ui::TCustomMemo& memo, bool rich);
    void BindListBox(ui::TListBox& list);
    void BindCheckListBox(ui::TCheckListBox& list);
    void BindComboBox(ui::TComboBox& combo);
    void BindTreeView(ui::TTreeView& tree);
    void BindProgress(ui::TControl& control);
    std::string FindDocument(const std::vector<std::string>& names) const;
    // The nearest target folder when it exists, else its folder part.
    std::string NearestOrItsFolder() const
    {
        const bool exists =
            !m_nearestTarget.empty() && m_runtime.system.DirectoryExists(m_nearestTarget);
        return exists ? m_nearestTarget : engine::ExtractFilePath(m_nearestTarget);
    }
    // A bound folder control shows its variable's folder; with Tag 1 the target folder's.
    void BindFolder(ui::TControl& control, const std::string& boundFolder,
                    const std::string& tagFolder)
    {
        if (Bound(control))
            ShowFolderIn(control, boundFolder, m_runtime.system);
        if (control.Tag() == 1)
            ShowFolderIn(control, tagFolder, m_runtime.system);
    }

    DialogRuntime& m_runtime;
    TPoolTemplate& m_page;
    engine::ScriptVariables& m_vars;
    std::string m_pageFile;
    std::string m_language;
    std::string m_nearestTarget;
    std::vector<ui::TTreeView*> m_trees;
    std::vector<ui::TCheckListBox*> m_checkLists;
    std::vector<forms::TComponent*> m_selectors;  // trees and check lists, in visiting order
};

std::string PageBinder::Template(const std::string& name, const std::string& current) const
{
    // Only the first recording for a name is kept (try_emplace), so every later preparation starts
    // from the design-time text and not from a caption expanded earlier. The text is then read
    // back, translated when a language is set, and expanded with the current variables.
    RecordDialogText(m_runtime, m_pageFile, name, current);
    if (!m_language.empty())
        return m_vars.Expand(GetTranslatedDialogText(m_runtime, m_pageFile, name));
    return m_vars.Expand(GetDialogText(m_runtime, m_pageFile, name));
}

void PageBinder::TextTemplate(ui::TControl& control)
{
    control.SetCaption(Template(control.Name(), control.Caption()));
}

void PageBinder::ItemsTemplate(forms::TStrings& items, const std::string& name)
{
    items.SetText(Template(name, items.Text()));
    // The loop walks backwards so that Delete does not shift items still to be checked; blank
    // lines left by the template are dropped.
    for (std::size_t i = items.Count(); i-- > 0;)
        if (items[i].empty())
            items.Delete(i);
}

void PageBinder::BindForm()
{
    // The caption template is keyed by the page file name itself. With TARQLOGO equal to TRUE (in
    // any case) the wizard suffix is removed; otherwise it is appended once.
    std::string caption = Template(m_pageFile, m_page.Caption());
    const bool logo = rtl::AnsiUpperCase(m_vars.Get("TARQLOGO")) == "TRUE";
    m_page.SetCaption(ApplyCaptionSuffix(caption, engine::GetWizardCaptionSuffix(), logo));
}

void PageBinder::BindEdit(ui::TCustomEdit& edit, bool masked)
{
    // Only masked edits also get a key-up handler, and ReleaseDialog detaches onKeyUp only for
    // TMaskEdit.
    if (masked) {
        Attach(edit.onChange, m_page, "MaskEdit1Change");
        Attach(edit.onKeyUp, m_page, "MaskEdit1KeyUp");
    } else {
        Attach(edit.onChange, m_page, "Edit1Change");
    }
    RecordDialogText(m_runtime, m_pageFile, edit.Name(), edit.Text());
    // The edit is reset from its template on every preparation; a bound value then overrides it.
    // Masked text keeps its backslashes as they are, while plain text has runs of backslashes
    // collapsed.
    edit.SetText(m_language.empty()
                     ? GetDialogText(m_runtime, m_pageFile, edit.Name())
                     : GetTranslatedDialogText(m_runtime, m_pageFile, edit.Name()));
    if (Bound(edit))
        edit.SetText(masked ? Value(edit) : CollapseBackslashes(Value(edit)));
    // Only an edit that is still empty falls back to a placeholder chosen by Tag. For example, Tag
    // 2 expands $TARGETDIR$; any Tag outside 1 to 4 expands empty text and leaves the edit empty.
    if (!edit.Text().empty())
        return;
    static const char* const kPlaceholders[] = {"$STARTMENU$", "$TARGETDIR$", "$USERNAME$",
                                                "$USERCOMPANY$"};
    std::string text;
    if (edit.Tag() >= 1 && edit.Tag() <= 4)
        text = kPlaceholders[edit.Tag() - 1];
    text = m_vars.Expand(text);
    edit.SetText(masked ? text : CollapseBackslashes(text));
}

std::string PageBinder::FindDocument(const std::vector<std::string>& names) const
{
    // Names are tried in the given order, and the first file present in the dialog folder wins;
    // its full path is returned, or empty when none exists.
    for (const std::string& name : names)
        if (m_runtime.system.FileExists(m_runtime.dialogFolder + name))
            return m_runtime.dialogFolder + name;
    return {};
}

void PageBinder::BindMemo(ui::TCustomMemo& memo, bool rich)
{
    // Only a memo with a Hint gets a change handler, and the same condition makes memos without a
    // Hint read-only below.
    if (!memo.Hint().empty())
        Attach(memo.onChange, m_page, rich ? "RichEdit1Change" : "Memo1Change");
    RecordDialogText(m_runtime, m_pageFile, memo.Name(), memo.Lines()->Text());
    memo.Lines()->SetText(GetDialogText(m_runtime, m_pageFile, memo.Name()));
    // A rich edit scrolls both ways, so a licence that is wider or longer than the box waits
    // for the user to scroll to its end.
    if (rich)
        memo.SetScrollBars(ui::ssBoth);
    memo.SetReadOnly(memo.Hint().empty());
    // A bound value has its backslashes collapsed and its encoded newlines decoded; an unbound
    // memo expands its own template text instead.
    if (Bound(memo))
        memo.Lines()->SetText(engine::DecodeNewlines(CollapseBackslashes(Value(memo))));
    else
        memo.Lines()->SetText(engine::DecodeNewlines(m_vars.Expand(memo.Lines()->Text())));
    // Tag 2 loads a licence and Tag 1 a readme (see DefaultDocumentNames), replacing any text set
    // above. MaxLength is raised to at least kDocumentMaxLength and never lowered.
    if (memo.Tag() == 1 || memo.Tag() == 2) {
        if (memo.MaxLength() < kDocumentMaxLength)
            memo.SetMaxLength(kDocumentMaxLength);
        const std::string document =
            FindDocument(DefaultDocumentNames(rich, memo.Tag(), m_language));
        memo.Lines()->SetText(document.empty()
                                  ? MissingDocumentText(rich, memo.Tag(), m_language)
                                  : JoinLines(m_runtime.system.ReadLines(document)));
    }
    // Tracking runs after the final text and read-only state are set, because it depends on both.
    TrackEndOfText(memo, rich);
}

void PageBinder::BindHtmlPane(ui::THtmlPane& pane)
{
    // Handlers are attached for every pane, but only a Tag 1 pane loads an index page, preferring
    // the language's file.
    Attach(pane.onHotSpotClick, m_page, "htmlLite1HotSpotClick");
    Attach(pane.onMetaRefresh, m_page, "htmlLite1MetaRefresh");
    if (pane.Tag() != 1)
        return;
    const std::string index = FindDocument(IndexPageNames(m_language));
    try {
        if (!index.empty()) {
            pane.LoadFromFile(index);
            return;
        }
    } catch (const std::exception&) {
        // A page that cannot be read shows the hint instead.
    }
    // Reached both when no index file exists and when loading one throws.
    pane.LoadTextFromString(std::string(kMissingIndexText));
}

void PageBinder::TrackEndOfText(ui::TCustomMemo& memo, bool rich)
{
    // Each page tracks at most one memo and one rich edit: the first read-only one visited.
    // Editable ones and later ones are ignored until ReleaseDialog resets the slot.
    TrackedMemo& tracked = rich ? m_page.trackedRichEdit : m_page.trackedMemo;
    if (!memo.ReadOnly() || tracked.control)
        return;
    tracked.name = memo.Name();
    tracked.control = &memo;
    // MaxLength changes only for a memo with neither ssVertical nor ssBoth scrolling; a rich edit
    // already has ssBoth set in BindMemo.
    if (memo.ScrollBars() != ui::ssVertical && memo.ScrollBars() != ui::ssBoth)
        memo.SetMaxLength(kReadToEndMark);
}

void PageBinder::BindListBox(ui::TListBox& list)
{
    Attach(list.onClick, m_page, "ListBox1Click");
    ItemsTemplate(*list.Items(), list.Name());
    if (!Bound(list))
        return;
    const std::string value = Value(list);
    // Items are compared case-insensitively and the first match is selected; with no match the
    // selection is left as it was.
    for (std::size_t i = 0; i < list.Items()->Count(); ++i)
        if (rtl::AnsiSameText((*list.Items())[i], value)) {
            list.SetItemIndex(static_cast<std::int32_t>(i));
            return;
        }
}

void PageBinder::BindCheckListBox(ui::TCheckListBox& list)
{
    Attach(list.onClick, m_page, "CheckListBox1Click");
    // The same condition decides in RunInitialHandlers whether CheckListBox1ClickCheck is called.
    if (list.Tag() == 1 || !list.Hint().empty())
        Attach(list.onClickCheck, m_page, "CheckListBox1ClickCheck");
    ItemsTemplate(*list.Items(), list.Name());
    // The bound value is read as lines, and each line checks every item equal to it, duplicates
    // included. Nothing is ever unchecked here.
    if (Bound(list)) {
        forms::TStrings lines;
        lines.SetText(Value(list));
        for (std::size_t line = 0; line < lines.Count(); ++line)
            for (std::size_t i = 0; i < list.Items()->Count(); ++i)
                if (rtl::AnsiSameText((*list.Items())[i], lines[line]))
                    list.SetChecked(i, true);
    }
    // A Tag 1 list is filled from the component model after the bound checks are applied.
    if (list.Tag() == 1) {
        CheckListAdapter adapter(list);
        engine::FillComponentCheckList(engine::RunComponentModel(m_runtime.engine), adapter);
    }
    // Recorded so that RunInitialHandlers fires its click handlers once all controls hold their
    // values.
    m_selectors.push_back(&list);
}

void PageBinder::BindComboBox(ui::TComboBox& combo)
{
    Attach(combo.onChange, m_page, "ComboBox1Change");
    if (!combo.Hint().empty())
        Attach(combo.onClick, m_page, "ComboBox1Click");
    ItemsTemplate(*combo.Items(), combo.Name());
    if (!Bound(combo))
        return;
    const std::string value = Value(combo);
    // Combos other than drop-down lists take the value as free text. A drop-down list first clears
    // its selection, so a value not among the items leaves nothing selected.
    if (combo.Style() != ui::csDropDownList) {
        combo.SetText(value);
        return;
    }
    combo.SetItemIndex(-1);
    for (std::size_t i = 0; i < combo.Items()->Count(); ++i)
        if (rtl::AnsiSameText((*combo.Items())[i], value)) {
            combo.SetItemIndex(static_cast<std::int32_t>(i));
            return;
        }
}

void PageBinder::BindTreeView(ui::TTreeView& tree)
{
    Attach(tree.onChange, m_page, "TreeView1Change");
    // Plain trees become read-only and keep their selection visible, and every node text is
    // expanded.
    tree.readOnly = true;
    tree.hideSelection = false;
    for (ui::TTreeNode* node : tree.Items()->All())
        node->SetText(m_vars.Expand(node->Text()));
    // A Tag 1 tree is filled from the component model, fully expanded and given the first root as
    // its selection, so TreeView1Change later receives a node. An empty tree keeps whatever
    // Selected returns.
    if (tree.Tag() == 1) {
        Attach(tree.onMouseUp, m_page, "TreeView1MouseUp");
        Attach(tree.onKeyUp, m_page, "TreeView1KeyUp");
        if (m_runtime.imageListPool)
            tree.images = m_runtime.imageListPool->imageList;
        TreeViewAdapter adapter(tree);
        engine::FillComponentTree(engine::RunComponentModel(m_runtime.engine), adapter);
        for (ui::TTreeNode* node : tree.Items()->All())
            node->expanded = true;
        if (!tree.Items()->Roots().empty())
            tree.SetSelected(tree.Items()->Roots().front().get());
    }
    m_selectors.push_back(&tree);
}

void PageBinder::BindProgress(ui::TControl& control)
{
    // Only Tag 1 controls take a value. A bar reads $PROGRESS$ only when it is non-empty, while a
    // gauge reads it whenever PROGRESS exists, so an empty value gives 100 through
    // ClampProgressPercent.
    if (control.Tag() != 1)
        return;
    if (auto* bar = dynamic_cast<ui::TProgressBar*>(&control)) {
        const std::string value = m_vars.ValueOf("$PROGRESS$");
        if (!value.empty())
            bar->SetPosition(ClampProgressPercent(value));
    } else if (auto* gauge = dynamic_cast<ui::TGauge*>(&control)) {
        if (m_vars.Exists("PROGRESS"))
            gauge->SetProgress(ClampProgressPercent(m_vars.ValueOf("$PROGRESS$")));
    }
}

void PageBinder::Visit(forms::TComponent& component)
{
    // The page itself only gets its caption bound.
    if (&component == &m_page) {
        BindForm();
        return;
    }
    // Components that are not controls are left untouched.
    auto* control = dynamic_cast<ui::TControl*>(&component);
    if (!control)
        return;
    // The type checks below are not exclusive: a control matching several of them gets each
    // binding, in this order. The shell-tree else branch is the one place where this is prevented.
    if (auto* label = dynamic_cast<ui::TLabel*>(control)) {
        Attach(label->onClick, m_page, "Label1Click");
        TextTemplate(*label);
    }
    if (dynamic_cast<ui::TCustomPanel*>(control) || dynamic_cast<ui::TGroupBox*>(control) ||
        dynamic_cast<ui::TTabSheet*>(control))
        TextTemplate(*control);
    if (auto* text = dynamic_cast<ui::TStaticText*>(control)) {
        TextTemplate(*text);
        if (text->Tag() == 1)
            text->SetCaption(m_vars.ValueOf("$PROGRESSTEXT$"));
    }
    if (dynamic_cast<ui::TProgressBar*>(control) || dynamic_cast<ui::TGauge*>(control))
        BindProgress(*control);
    if (auto* bar = dynamic_cast<ui::TTrackBar*>(control)) {
        Attach(bar->onChange, m_page, "TrackBar1Change");
        if (Bound(*bar)) {
            const std::string value = Value(*bar);
            char* end = nullptr;
            // A position is set only when the whole value parses in base 10: "12" sets 12, while
            // "12a" or "" leave the bar as it is.
            const long position = std::strtol(value.c_str(), &end, 10);
            if (!value.empty() && *end == '\0')
                bar->SetPosition(static_cast<std::int32_t>(position));
        }
    }
    if (dynamic_cast<ui::TButton*>(control) || dynamic_cast<ui::skin::TSkBmpButton*>(control)) {
        Attach(control->onClick, m_page, "Button1Click");
        TextTemplate(*control);
    }
    if (dynamic_cast<ui::TSpeedButton*>(control)) {
        Attach(control->onClick, m_page, "SpeedButton1Click");
        TextTemplate(*control);
    }
    if (dynamic_cast<ui::TBitBtn*>(control))
        Attach(control->onClick, m_page, "BitBtn1Click");
    if (dynamic_cast<ui::TImage*>(control))
        Attach(control->onClick, m_page, "Image1Click");
    if (auto* shape = dynamic_cast<ui::TShape*>(control))
        Attach(shape->onMouseUp, m_page, "Shape1MouseUp");
    if (auto* memo = dynamic_cast<ui::TMemo*>(control))
        BindMemo(*memo, false);
    if (auto* rich = dynamic_cast<ui::TRichEdit*>(control))
        BindMemo(*rich, true);
    // Radio buttons and check boxes share the glyph base class and differ only in the handler
    // name.
    if (auto* box = dynamic_cast<ui::skin::TSkCustomGlyphButton*>(control)) {
        const bool radio = dynamic_cast<ui::skin::TSkRadioButton*>(box) != nullptr;
        Attach(box->onClick, m_page, radio ? "RadioButton1Click" : "CheckBox1Click");
        if (Bound(*box)) {
            const std::string value = rtl::AnsiUpperCase(Value(*box));
            // Only "TRUE" (in any case) or "-1" checks the box; any other bound value unchecks it.
            box->SetChecked(value == "TRUE" || value == "-1");
        }
        TextTemplate(*box);
    }
    if (auto* list = dynamic_cast<ui::TListBox*>(control))
        BindListBox(*list);
    if (auto* pane = dynamic_cast<ui::THtmlPane*>(control))
        BindHtmlPane(*pane);
    // A Tag 1 frame prefers the language's movie over movie.swf.
    if (auto* flash = dynamic_cast<ui::TFlashFrame*>(control); flash && flash->Tag() == 1) {
        const std::string movie =
            FindDocument({"movie." + m_language + ".swf", std::string("movie.swf")});
        if (movie.empty())
            flash->SetCaption(std::string(kMissingMovieText));
        else
            PlayMovie(m_runtime, *flash, movie);
    }
    if (auto* files = dynamic_cast<ui::TFileListBox*>(control)) {
        Attach(files->onChange, m_page, "FileListBox1Change");
        // A file list shows the folder part of its variable's value. With Tag 1 it shows the
        // nearest target folder, which overrides the bound one because BindFolder applies the Tag
        // second.
        BindFolder(*files, engine::ExtractFilePath(Value(*files)), m_nearestTarget);
    }
    if (auto* folders = dynamic_cast<ui::TDirectoryListBox*>(control)) {
        Attach(folders->onChange, m_page, "DirectoryListBox1Change");
        // NearestOrItsFolder re-checks existence at bind time and falls back to the folder part of
        // the nearest target.
        BindFolder(*folders, Value(*folders), NearestOrItsFolder());
    }
    if (auto* drives = dynamic_cast<ui::TDriveComboBox*>(control)) {
        Attach(drives->onChange, m_page, "DriveComboBox1Change");
        BindFolder(*drives, Value(*drives), m_nearestTarget);
    }
    if (auto* tree = dynamic_cast<ui::TNsShellTree*>(control)) {
        Attach(tree->onChange, m_page, "NsShellTree1Change");
        tree->hideSelection = false;
        BindFolder(*tree, Value(*tree), NearestOrItsFolder());
    } else if (auto* tree = dynamic_cast<ui::TTreeView*>(control)) {
        // A shell tree is bound by its folder, never as a plain tree of texts.
        BindTreeView(*tree);
    }
    if (auto* list = dynamic_cast<ui::TNsShellList*>(control)) {
        Attach(list->onChange, m_page, "NsShellList1Change");
        list->hideSelection = false;
        BindFolder(*list, engine::ExtractFilePath(Value(*list)), m_nearestTarget);
    }
    if (auto* combo = dynamic_cast<ui::TNsShellCombo*>(control)) {
        Attach(combo->onChange, m_page, "NsShellCombo1Change");
        // Tag 1 names the target folder's drive by its letter alone: its root is shown.
        const bool nearestExists =
            !m_nearestTarget.empty() && m_runtime.system.DirectoryExists(m_nearestTarget);
        BindFolder(*combo, Value(*combo),
                   nearestExists ? m_nearestTarget.substr(0, 1) + ":\\" : std::string());
    }
    if (auto* animation = dynamic_cast<ui::TAnimate*>(control)) {
        try {
            animation->SetActive(true);
        } catch (const std::exception&) {
            // A clip that cannot play leaves the page as it is.
        }
    }
    // Check lists, combos and edits are bound last, after the other controls on the page have
    // their values.
    if (auto* list = dynamic_cast<ui::TCheckListBox*>(control))
        BindCheckListBox(*list);
    if (auto* combo = dynamic_cast<ui::TComboBox*>(control))
        BindComboBox(*combo);
    if (auto* edit = dynamic_cast<ui::TEdit*>(control))
        BindEdit(*edit, false);
    if (auto* edit = dynamic_cast<ui::TMaskEdit*>(control))
        BindEdit(*edit, true);
}

void PageBinder::RunInitialHandlers()
{
    // Runs after the binding scope has closed, in visiting order. A tree gets its change handler
    // with the current selection, and a check list gets its click and, on the same condition as
    // when attaching, its click-check handler.
    for (forms::TComponent* component : m_selectors) {
        if (auto* tree = dynamic_cast<ui::TTreeView*>(component)) {
            m_page.TreeView1Change(tree, tree->Selected());
        } else if (auto* list = dynamic_cast<ui::TCheckListBox*>(component)) {
            m_page.CheckListBox1Click(list);
            if (list->Tag() == 1 || !list->Hint().empty())
                m_page.CheckListBox1ClickCheck(list);
        }
    }
}

}  // namespace

void RecordDialogText(DialogRuntime& runtime, const std::string& dialog,
                      const std::string& control, const std::string& text)
{
    // An existing key is never overwritten, so the first text recorded for a control remains its
    // template.
    runtime.dialogTexts.try_emplace(TextKey(dialog, control), text);
}

std::string GetDialogText(const DialogRuntime& runtime, const std::string& dialog,
                          const std::string& control)
{
    const auto found = runtime.dialogTexts.find(TextKey(dialog, control));
    // An unknown control or dialog yields an empty string.
    return found == runtime.dialogTexts.end() ? std::string() : found->second;
}

std::string GetTranslatedDialogText(const DialogRuntime& runtime, const std::string& dialog,
                                    const std::string& control)
{
    const engine::TranslationTables& tables = runtime.engine.Translations;
    // The three tables are read as parallel rows, and only indexes present in all three are
    // searched.
    const std::size_t count = std::min({tables.TranslationMap.Count(),
                                        tables.TitleTranslation.Count(),
                                        tables.TranslationTexts.Count()});
    // The first row whose map entry equals the dialog and whose title entry equals the control
    // (both ignoring case) wins.
    for (std::size_t i = 0; i < count; ++i)
        if (rtl::AnsiSameText(tables.TranslationMap[i], dialog) &&
            rtl::AnsiSameText(tables.TitleTranslation[i], control))
            return tables.TranslationTexts[i];
    return GetDialogText(runtime, dialog, control);
}

void RefreshCaption(DialogRuntime& runtime, ui::TControl& control, const std::string& dialog)
{
    // Expanding at call time lets a caption follow variables that changed after the page was
    // prepared.
    const std::string text =
        runtime.engine.Variables.Expand(GetDialogText(runtime, dialog, control.Name()));
    if (control.Caption() != text)
        control.SetCaption(text);
}

void PrepareDialog(DialogRuntime& runtime, const std::string& key)
{
    // A silent run shows no page, so nothing of one is bound, written or registered.
    if (runtime.engine.Variables.SilentMode)
        return;
    // An unknown key prepares nothing.
    TPoolTemplate* page = FindDialog(runtime, key);
    if (!page)
        return;
    PageBinder binder(runtime, *page);
    {
        BindingScope binding(runtime);
        for (forms::TComponent* component : BoundComponents(*page))
            binder.Visit(*component);
        UpdateInfoLabels(*page);
        // Info labels and rules are applied while still inside the binding scope, before any
        // selector handler runs.
        page->ApplyRules();
    }
    binder.RunInitialHandlers();
}

void ReleaseDialog(DialogRuntime& runtime, const std::string& key)
{
    if (runtime.engine.Variables.SilentMode)
        return;
    TPoolTemplate* page = FindDialog(runtime, key);
    if (!page)
        return;
    // The page is recorded as released before its handlers are detached.
    runtime.releasedDialog = page;
    BindingScope binding(runtime);
    for (forms::TComponent* component : BoundComponents(*page)) {
        auto* control = dynamic_cast<ui::TControl*>(component);
        if (!control || component == page)
            continue;
        // These are the types whose click handlers Visit attaches; TCustomListBox covers both list
        // and check list boxes.
        if (dynamic_cast<ui::TLabel*>(control) || dynamic_cast<ui::TGroupBox*>(control) ||
            dynamic_cast<ui::TButton*>(control) || dynamic_cast<ui::skin::TSkBmpButton*>(control) ||
            dynamic_cast<ui::TSpeedButton*>(control) || dynamic_cast<ui::TImage*>(control) ||
            dynamic_cast<ui::skin::TSkCustomGlyphButton*>(control) ||
            dynamic_cast<ui::TCustomListBox*>(control))
            Detach(control->onClick);
        if (auto* shape = dynamic_cast<ui::TShape*>(control))
            Detach(shape->onMouseUp);
        if (auto* edit = dynamic_cast<ui::TCustomEdit*>(control)) {
            Detach(edit->onChange);
            if (dynamic_cast<ui::TMaskEdit*>(control))
                Detach(edit->onKeyUp);
        }
        if (auto* bar = dynamic_cast<ui::TTrackBar*>(control))
            Detach(bar->onChange);
        if (auto* pane = dynamic_cast<ui::THtmlPane*>(control)) {
            Detach(pane->onHotSpotClick);
            Detach(pane->onMetaRefresh);
        }
        if (auto* files = dynamic_cast<ui::TFileListBox*>(control))
            Detach(files->onChange);
        if (auto* folders = dynamic_cast<ui::TDirectoryListBox*>(control))
            Detach(folders->onChange);
        if (auto* combo = dynamic_cast<ui::TCustomComboBox*>(control))
            Detach(combo->onChange);
        if (auto* list = dynamic_cast<ui::TCheckListBox*>(control))
            Detach(list->onClickCheck);
        // Plain trees are left read-only, while shell trees keep their state.
        if (auto* tree = dynamic_cast<ui::TTreeView*>(control)) {
            Detach(tree->onChange);
            if (!dynamic_cast<ui::TNsShellTree*>(control))
                tree->readOnly = true;
        }
        if (auto* list = dynamic_cast<ui::TNsShellList*>(control))
            Detach(list->onChange);
        if (auto* flash = dynamic_cast<ui::TFlashFrame*>(control))
            ui::CloseFlashMovie(*flash);
    }
    // Tracked memos are unwatched and reset, because TrackEndOfText skips a slot that already has
    // a control, and the next preparation must be able to pick one again.
    for (TrackedMemo* tracked : {&page->trackedMemo, &page->trackedRichEdit}) {
        if (tracked->control)
            runtime.system.UnwatchMemo(*tracked->control);
        *tracked = TrackedMemo{};
    }
    // Labels and rules are refreshed again once every handler is detached.
    UpdateInfoLabels(*page);
    page->ApplyRules();
}

}  // namespace setup::wizard
