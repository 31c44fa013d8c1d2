/*
 * Maps each window control to the binding that makes its native window, and supplies the peer
 * factory built on that mapping. BindingFor scans a fixed table of classes paired with bindings;
 * the factory takes BindingFor as its lookup and makes the HTML pane's peer separately through
 * CreateOtherPeer.
 */
#include "setup/ui/pages/page_windows_win32.h"

#include "setup/ui/controls/common_control_windows_win32.h"
#include "setup/ui/controls/common_controls.h"
#include "setup/ui/controls/containers.h"
#include "setup/ui/controls/control_windows_win32.h"
#include "setup/ui/controls/image_combo.h"
#include "setup/ui/controls/list_controls.h"
#include "setup/ui/controls/list_view.h"
#include "setup/ui/controls/list_view_window_win32.h"
#include "setup/ui/controls/std_controls.h"
#include "setup/ui/controls/tree_view_window_win32.h"
#include "setup/ui/framework/form.h"
#include "setup/ui/framework/form_window_win32.h"
#include "setup/ui/glass/glass_frame_win32.h"
#include "setup/ui/htmlpane/html_pane.h"
#include "setup/ui/htmlpane/html_pane_win32.h"
#include "setup/ui/inspector/inspector_grid.h"
#include "setup/ui/inspector/inspector_window_win32.h"
#include "setup/ui/shell/shell_controls.h"
#include "setup/ui/shell/shell_drop_target_win32.h"
#include "setup/ui/skin/bmp_button.h"
#include "setup/ui/skin/glyph_buttons.h"
#include "setup/ui/skin/skin_windows_win32.h"

namespace setup::ui {
namespace {

// One table row: a class and the binding for controls whose class inherits from it.
struct Entry
{
    const forms::ClassInfo* info;
    const ControlBinding* binding;
};

}  // namespace

const ControlBinding& BindingFor(const TWinControl& control)
{
    // The most derived class first: the first entry the control's class inherits from wins.
    static const Entry entries[] = {
        {&TCustomForm::StaticClass(), &GlassFormBinding()},
        {&TRichEdit::StaticClass(), &RichEditBinding()},
        {&TCustomMemo::StaticClass(), &MemoBinding()},
        {&TCustomEdit::StaticClass(), &EditBinding()},
        {&TButton::StaticClass(), &ButtonBinding()},
        {&skin::TSkCustomGlyphButton::StaticClass(), &skin::GlyphButtonBinding()},
        {&skin::TSkBmpButton::StaticClass(), &skin::BmpButtonBinding()},
        {&TStaticText::StaticClass(), &StaticTextBinding()},
        {&TCheckListBox::StaticClass(), &CheckListBoxBinding()},
        {&TCustomListBox::StaticClass(), &ListBoxBinding()},
        {&TNsCustomImageCombo::StaticClass(), &ImageComboBinding()},
        {&TCustomComboBox::StaticClass(), &ComboBoxBinding()},
        {&TNsShellList::StaticClass(), &ShellListBinding()},
        {&TCustomListView::StaticClass(), &ListViewBinding()},
        {&TPageControl::StaticClass(), &PageControlBinding()},
        {&TTrackBar::StaticClass(), &TrackBarBinding()},
        {&TProgressBar::StaticClass(), &ProgressBarBinding()},
        {&TUpDown::StaticClass(), &UpDownBinding()},
        {&TAnimate::StaticClass(), &AnimateBinding()},
        {&TNsShellTree::StaticClass(), &ShellTreeBinding()},
        {&TTreeView::StaticClass(), &TreeViewBinding()},
        {&TCustomInspector::StaticClass(), &InspectorGridBinding()},
    };
    // Scanned in order on each call, so a control whose class inherits from several listed classes
    // takes the earliest row; a derived class must stay above its base for its own binding to be
    // reached.
    for (const Entry& entry : entries)
        if (control.InheritsFrom(*entry.info))
            return *entry.binding;
    // Controls whose class matches no row get the library's own window.
    return OwnWindowBinding();
}

std::unique_ptr<IControlPeer> Win32PeerFactory::CreateOtherPeer(TWinControl& control, HWND parent)
{
    // Only an HTML pane gets a peer here; every other control returns null.
    if (auto* pane = dynamic_cast<THtmlPane*>(&control))
        return CreateHtmlPanePeer(*pane, parent);
    return nullptr;
}

}  // namespace setup::ui
