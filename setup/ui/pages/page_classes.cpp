/*
 * Lists the control classes a page file may name and registers them with a class registry in that
 * order. The table is built once, on the first call, and returned as a span over static storage,
 * so the view stays valid for the program's life and each call to RegisterPageClasses registers
 * the same classes in the same order.
 */
#include "setup/ui/pages/page_classes.h"

#include <array>

#include "setup/ui/controls/common_controls.h"
#include "setup/ui/controls/containers.h"
#include "setup/ui/controls/file_controls.h"
#include "setup/ui/controls/graphic_controls.h"
#include "setup/ui/controls/list_controls.h"
#include "setup/ui/controls/std_controls.h"
#include "setup/ui/flash/flash_frame.h"
#include "setup/ui/glass/vista_glass.h"
#include "setup/ui/htmlpane/html_pane.h"
#include "setup/ui/shell/shell_controls.h"
#include "setup/ui/skin/bmp_button.h"
#include "setup/ui/skin/form_shape.h"
#include "setup/ui/skin/glyph_buttons.h"

namespace setup::ui {

std::span<const forms::ClassInfo* const> PageClasses()
{
    // All 39 entries must be filled: a missing trailing entry would be a null pointer that
    // RegisterPageClasses dereferences, and a 40th initializer does not compile.
    static const std::array<const forms::ClassInfo*, 39> classes = {
        &TLabel::StaticClass(),         &TEdit::StaticClass(),
        &TMemo::StaticClass(),          &TButton::StaticClass(),
        &skin::TSkCheckBox::StaticClass(), &skin::TSkRadioButton::StaticClass(),
        &TListBox::StaticClass(),       &TComboBox::StaticClass(),
        &TGroupBox::StaticClass(),      &TPanel::StaticClass(),
        &TBitBtn::StaticClass(),        &TSpeedButton::StaticClass(),
        &TMaskEdit::StaticClass(),      &TImage::StaticClass(),
        &TShape::StaticClass(),         &TBevel::StaticClass(),
        &TStaticText::StaticClass(),    &TGauge::StaticClass(),
        &TPageControl::StaticClass(),   &TTabSheet::StaticClass(),
        &TRichEdit::StaticClass(),      &TTrackBar::StaticClass(),
        &TProgressBar::StaticClass(),   &TUpDown::StaticClass(),
        &TAnimate::StaticClass(),       &TCheckListBox::StaticClass(),
        &TTreeView::StaticClass(),      &THtmlPane::StaticClass(),
        &TFileListBox::StaticClass(),   &TDirectoryListBox::StaticClass(),
        &TDriveComboBox::StaticClass(), &TFilterComboBox::StaticClass(),
        &TNsShellTree::StaticClass(),   &TNsShellList::StaticClass(),
        &TNsShellCombo::StaticClass(),  &TFlashFrame::StaticClass(),
        &skin::TSkFormShape::StaticClass(),   &skin::TSkBmpButton::StaticClass(),
        &TVistaGlass::StaticClass(),
    };
    return classes;
}

void RegisterPageClasses(forms::ClassRegistry& registry)
{
    // Each class is registered in table order, one call per entry.
    for (const forms::ClassInfo* info : PageClasses())
        registry.Register(*info);
}

}  // namespace setup::ui
