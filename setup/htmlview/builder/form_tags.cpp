// The form controls' tags: INPUT, SELECT and TEXTAREA make their controls in the current form
// and stand in the text; a SELECT takes its OPTION tags and their text until another tag ends it.
#include "setup/htmlview/builder/open_element.h"
#include "setup/htmlview/forms/form.h"
#include "setup/htmlview/parser/tokenizer.h"

namespace htmlview {
namespace {

std::u16string TrimmedText(const std::u16string& text)
{
    const auto space = [](char16_t c) {
        return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t';
    };
    std::size_t from = 0, to = text.size();
    while (from < to && space(text[from]))
        ++from;
    while (to > from && space(text[to - 1]))
        --to;
    return text.substr(from, to - from);
}

}  // namespace

Form& DocumentBuilder::CurrentForm()
{
    // A control outside any FORM gets a form of its own, without attributes.
    if (!m_form) {
        m_document.forms.push_back(std::make_unique<Form>(*m_document.controlHost, nullptr,
                                                          m_document.fonts.PixelsPerInch()));
        m_form = m_document.forms.back().get();
    }
    return *m_form;
}

void DocumentBuilder::FormControlTag(Sym symbol)
{
    if (!m_document.controlHost || m_stack.size() >= kMaxDepth)
        return;
    const AttributeList& attributes = m_tokenizer->Attributes();
    const int position = m_tokenizer->TagPosition();
    Form& form = CurrentForm();
    const std::size_t before = form.controls.size();
    if (symbol == Sym::Input)
        form.AddInput(attributes);
    else if (symbol == Sym::Select)
        m_select = &form.AddSelect(attributes);
    else
        form.AddTextArea(attributes, m_tokenizer->ReadTextArea());
    TextSection& section = Section();  // in the font around the control
    Properties& p = Push(symbol, symbol == Sym::Input    ? "input"
                                 : symbol == Sym::Select ? "select"
                                                         : "textarea");
    for (std::size_t i = before; i < form.controls.size(); ++i) {
        FormControl& control = *form.controls[i];
        control.ApplyStyle(p);
        control.ResetToInitial();
        if (auto* button = dynamic_cast<ImageButtonControl*>(&control)) {
            // An image button is its picture.
            InlineImage& image = InsertPicture(section);
            image.ApplyStyle(p);
            image.clickTarget = button;
        } else if (!control.IsHidden()) {
            section.InsertControl(control, AttributeList(), position);
        }
        if (!control.IsHidden())
            m_document.tabStops.push_back({&control, -1, control.tabIndex});
    }
    m_stack.pop_back();
}

void DocumentBuilder::FinishOption()
{
    if (m_select && m_option)
        m_select->AddOption(TrimmedText(m_option->text), m_option->selected, m_option->value);
    m_option.reset();
}

void DocumentBuilder::FinishSelect()
{
    FinishOption();
    if (m_select)
        m_select->ResetToInitial();
    m_select = nullptr;
}

}  // namespace htmlview
