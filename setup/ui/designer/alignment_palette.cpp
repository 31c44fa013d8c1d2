/*
 * A small tool window of ten speed buttons in two rows of five, plus a popup menu, that sends
 * alignment requests to the designer that owns it. Button and menu clicks reach their handlers
 * through methods that StaticClass registers by name and MethodOf looks up by the same names. A
 * button click passes its tag to the designer's Align, in the horizontal slot for the top row and
 * in the vertical slot for the bottom row. The menu entries toggle flags in the designer's
 * alignmentPalette options. ApplyOptions copies those flags onto the form style, the menu checks
 * and the buttons.
 */
#include "setup/ui/designer/alignment_palette.h"

#include "setup/forms/class_builder.h"
#include "setup/ui/controls/std_controls.h"
#include "setup/ui/designer/form_designer.h"
#include "setup/ui/framework/menus.h"

namespace setup::ui {
namespace {

// One palette button: its component name, its alignment code as tag, and its hint text.
struct PaletteButton
{
    const char* name;
    int tag;
    const char* hint;
};

// The order sets each button's place and axis: entries 0 to 4 form the top, horizontal row, and
// ButtonClick relies on that. The tags follow AlignCode: 1 lefts or tops, 2 centres, 3 rights or
// bottoms, 4 space equally, 5 centre in window.
constexpr PaletteButton kButtons[10] = {
    {"sbtLeft", 1, "Align left edges"},
    {"sbtHorCenter", 2, "Align horizontal centers"},
    {"sbtHorWinCenter", 5, "Center horizontally in window"},
    {"sbtHorSpace", 4, "Space equally, horizontally"},
    {"sbtRight", 3, "Align right edges"},
    {"sbtTop", 1, "Align tops"},
    {"sbtVerCenter", 2, "Align vertical centers"},
    {"sbtVerWinCenter", 5, "Center vertically in window"},
    {"sbtVerSpace", 4, "Space equally, vertically"},
    {"sbtBottom", 3, "Align bottoms"},
};

// Pairs the method registered under `name` with this palette as its receiver, so the event calls
// it on this form.
forms::TMethod MethodOf(TfrmAlignmentPalette& palette, const char* name)
{
    return {TfrmAlignmentPalette::StaticClass().FindMethod(name), &palette};
}

}  // namespace

// The names given to Method here must match the handler strings the constructor passes to
// MethodOf.
const forms::ClassInfo& TfrmAlignmentPalette::StaticClass()
{
    static const forms::ClassInfo info =
        forms::ClassBuilder<TfrmAlignmentPalette>("TfrmAlignmentPalette", &TForm::StaticClass())
            .Method("ButtonClick", &TfrmAlignmentPalette::ButtonClick)
            .Method("StayOnTopClick", &TfrmAlignmentPalette::StayOnTopClick)
            .Method("ShowHintsClick", &TfrmAlignmentPalette::ShowHintsClick)
            .Method("HideClick", &TfrmAlignmentPalette::HideClick)
            .Build();
    return info;
}

TfrmAlignmentPalette::TfrmAlignmentPalette(TFormDesigner& designer)
    : TForm(&designer), m_designer(designer)
{
    SetCaption("Align");
    SetBorderStyle(TFormBorderStyle::bsToolWindow);
    SetClientWidth(150);
    SetClientHeight(60);
    SetVisible(false);
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        auto* button = new TSpeedButton(this);
        button->SetName(kButtons[i].name);
        button->SetTag(kButtons[i].tag);
        button->SetHint(kButtons[i].hint);
        button->SetCaption(std::to_string(kButtons[i].tag));
        // The index sets the grid cell: i = 7 gives column 2 and row 1, so the button sits at (60,
        // 30). Ten 30×30 buttons fill the 150×60 client area exactly.
        button->SetBounds(static_cast<int>(i % 5) * 30, static_cast<int>(i / 5) * 30, 30, 30);
        button->SetParent(this);
        static_cast<forms::TMethod&>(button->onClick) = MethodOf(*this, "ButtonClick");
        m_buttons[i] = button;
    }
    m_menu = new TPopupMenu(this);
    const auto item = [this](const char* caption, const char* handler) {
        auto* entry = new TMenuItem(this);
        entry->caption = caption;
        static_cast<forms::TMethod&>(entry->onClick) = MethodOf(*this, handler);
        m_menu->Items()->Add(entry);
        return entry;
    };
    // Only these two entries are kept, because ApplyOptions sets their checks; Hide needs no
    // state.
    m_stayOnTop = item("&Stay on top", "StayOnTopClick");
    m_showHints = item("Sho&w hints", "ShowHintsClick");
    item("Hide", "HideClick");
    // Runs last, since it touches every button and both kept menu entries.
    ApplyOptions();
}

void TfrmAlignmentPalette::ApplyOptions()
{
    const TAlignmentPaletteOptions options = m_designer.alignmentPalette;
    SetFormStyle(options.Has(apStayOnTop) ? TFormStyle::fsStayOnTop : TFormStyle::fsNormal);
    m_stayOnTop->SetChecked(options.Has(apStayOnTop));
    m_showHints->SetChecked(options.Has(apShowHints));
    for (TSpeedButton* button : m_buttons) {
        button->SetShowHint(options.Has(apShowHints));
        button->flat = options.Has(apFlatButtons);
    }
}

void TfrmAlignmentPalette::ButtonClick(forms::TObject* sender)
{
    auto* button = dynamic_cast<TSpeedButton*>(sender);
    if (!button)
        return;
    // The axis comes from the button's place in m_buttons, and the other axis gets code 0. For
    // example, sbtVerSpace (tag 4) gives Align(0, 4).
    const bool horizontal = button == m_buttons[0] || button == m_buttons[1] ||
                            button == m_buttons[2] || button == m_buttons[3] ||
                            button == m_buttons[4];
    m_designer.Align(horizontal ? button->Tag() : 0, horizontal ? 0 : button->Tag());
}

void TfrmAlignmentPalette::StayOnTopClick(forms::TObject*)
{
    // The flag is toggled on a copy, and the designer is handed the whole set.
    TAlignmentPaletteOptions options = m_designer.alignmentPalette;
    if (options.Has(apStayOnTop))
        options.Exclude(apStayOnTop);
    else
        options.Include(apStayOnTop);
    m_designer.SetAlignmentPalette(options);
}

void TfrmAlignmentPalette::ShowHintsClick(forms::TObject*)
{
    TAlignmentPaletteOptions options = m_designer.alignmentPalette;
    if (options.Has(apShowHints))
        options.Exclude(apShowHints);
    else
        options.Include(apShowHints);
    m_designer.SetAlignmentPalette(options);
}

void TfrmAlignmentPalette::HideClick(forms::TObject*)
{
    // Only hides the form; the stored options stay as they are.
    SetVisible(false);
}

}  // namespace setup::ui
