/*
 * Implements every form control over an IControlHost, each one keeping its host window's id in
 * `control`. Each constructor creates its host window and parks it at x = -4000. ApplySize later
 * works out width and height, SizeInLine settles percent widths against the line, and PlaceAt
 * moves the window to its spot in the text. Host events reach a control's Handle through
 * DispatchControlEvent and Form::Dispatch. Form::Submit builds its list by asking each enabled
 * control for Submission items 0, 1, 2 … until one returns false, and it drops empty items along
 * the way.
 */
#include "setup/htmlview/forms/form.h"

#include <algorithm>

#include "setup/htmlview/style/box_values.h"
#include "setup/htmlview/util/text.h"
#include "setup/htmlview/util/utf8.h"
#include "setup/htmlview/util/win_math.h"

namespace htmlview {

namespace {

// Only two radio buttons can be in one group, and their names are compared without ASCII case, so
// "Size" and "size" match. Two unnamed radio buttons also count as one group here.
bool SameGroup(const CheckControl& a, const CheckControl& b)
{
    return a.radio && b.radio && LowerAscii(a.name) == LowerAscii(b.name);
}

// A TEXTAREA's lines for submission: CR LF between them.
std::string JoinLines(const std::vector<std::u16string>& lines)
{
    // For example, {"ab", "cd"} becomes "ab\r\ncd", and an empty list becomes an empty string.
    std::u16string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            joined += u"\r\n";
        joined += lines[i];
    }
    return Utf16ToUtf8(joined);
}

// A form control's own size stays below this, whatever the markup asks.
constexpr int kMaxControlSize = 10000;

}  // namespace

// Without SIZE the result is 15, and a numeric SIZE of 1 or more is used as it is. Otherwise the
// text needs both a space and a comma, and the digits before the earlier of the two give the
// result, capped at 10000. For example, "30 ,2" gives 30, a non-digit such as "3x, 2" gives 20,
// and text with no comma or a leading separator gives 15.
int EditSizeOf(const AttributeList& attributes)
{
    const Attribute* size = attributes.Find(Sym::Size);
    if (!size)
        return 15;
    if (size->number >= 1)
        return size->number;
    const std::string& text = size->value;
    const std::size_t space = text.find(' '), comma = text.find(',');
    if (space == std::string::npos || comma == std::string::npos)
        return 15;
    const std::size_t first = std::min(space, comma);
    if (first == 0)
        return 15;
    int number = 0;
    for (std::size_t i = 0; i < first; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return 20;
        number = std::min(number * 10 + (text[i] - '0'), 10000);
    }
    return number;
}

// Copies the shared attributes. TABINDEX counts only from 1 upward; zero, negative or absent
// values leave tabIndex at 0.
FormControl::FormControl(Form& form, const AttributeList& attributes) : form(form)
{
    name = attributes.Text(Sym::Name);
    value = attributes.Text(Sym::Value);
    id = attributes.Text(Sym::Id);
    title = attributes.Text(Sym::Title);
    onClick = attributes.Text(Sym::Onclick);
    onFocus = attributes.Text(Sym::Onfocus);
    onBlur = attributes.Text(Sym::Onblur);
    onChange = attributes.Text(Sym::Onchange);
    disabled = attributes.Find(Sym::Disabled) != nullptr;
    if (const Attribute* index = attributes.Find(Sym::Tabindex); index && index->number >= 1)
        tabIndex = index->number;
}

// Hidden fields never create a host window (control stays -1), so there is nothing to destroy for
// them.
FormControl::~FormControl()
{
    if (control >= 0)
        form.host.Destroy(control);
}

IControlHost& FormControl::Host() const
{
    return form.host;
}

bool FormControl::Submission(int, std::string&) const
{
    return false;
}

// Click is reported even when ONCLICK is empty, but focus, blur and change are skipped when their
// text is empty. On Enter the state is saved only when ONCHANGE exists. On Leave, Change is
// reported before Blur and only when State() differs from that saved copy.
void FormControl::Handle(ControlEvent event)
{
    auto report = [&](ObjectEvent kind, const std::string& message) {
        if (form.onObjectEvent && !message.empty())
            form.onObjectEvent(*this, kind, message);
    };
    switch (event) {
        case ControlEvent::Click:
            if (form.onObjectEvent)
                form.onObjectEvent(*this, ObjectEvent::Click, onClick);
            break;
        case ControlEvent::Enter:
            active = true;
            report(ObjectEvent::Focus, onFocus);
            if (!onChange.empty())
                m_savedState = State();
            break;
        case ControlEvent::Leave:
            active = false;
            if (!onChange.empty() && State() != m_savedState)
                report(ObjectEvent::Change, onChange);
            report(ObjectEvent::Blur, onBlur);
            break;
        default:
            break;
    }
}

// The percent branch reads box.width as the percentage itself (base width 100), so "50%" gives
// specWidth 50 with percentWidth set. A percentage above 100 only clears percentWidth and leaves
// the previous specWidth. A pixel width is capped at kMaxControlSize. Auto or non-positive values
// change nothing.
void FormControl::ApplyStyle(const Properties& properties)
{
    BoxBases bases;
    bases.width = 100;
    const BoxPixels box = BoxPixelsOf(properties, bases);
    if (box.width != kAutoValue && box.width > 0) {
        const std::string* text = properties.Text(Width);
        const bool percent = text && text->find('%') != std::string::npos;
        if (!percent) {
            specWidth = std::min(box.width, kMaxControlSize);
            percentWidth = false;
        } else if (box.width <= 100) {
            specWidth = box.width;
            percentWidth = true;
        } else {
            percentWidth = false;
        }
    }
    if (box.height != kAutoValue && box.height > 0)
        specHeight = std::min(box.height, kMaxControlSize);
}

// ApplySize runs first. A percent width is then scaled against the available width, at least 10
// pixels: 400 available at 25% gives 100. The window stays parked, because PlaceAt gives it its
// position later.
InlineSize FormControl::SizeInLine(int availWidth, int)
{
    ApplySize();
    if (percentWidth) {
        width = std::max(10, MulDivWin(std::max(0, availWidth), specWidth, 100));
        Host().Move(control, -4000, 0, width, height);
    }
    return {width, height};
}

void FormControl::PlaceAt(int x, int y)
{
    Host().Move(control, x, y, width, height);
}

// Keeps the size and only moves the window out of view; a control without a host window is
// skipped.
void FormControl::Park()
{
    if (control >= 0)
        Host().Move(control, -4000, 0, width, height);
}

// A hidden field sends its VALUE attribute unchanged, as a single item.
bool HiddenControl::Submission(int index, std::string& item) const
{
    if (index != 0)
        return false;
    item = name + "=" + value;
    return true;
}

// The text box starts with VALUE at 120×20 until ApplySize sizes it. MAXLENGTH is passed on only
// when it is positive.
EditControl::EditControl(Form& form, const AttributeList& attributes, bool password)
    : FormControl(form, attributes), editSize(EditSizeOf(attributes))
{
    control = Host().Create(password ? ControlKind::Password : ControlKind::Edit,
                            Utf8ToUtf16(value), !disabled);
    Host().Move(control, -4000, 0, 120, 20);
    if (const Attribute* length = attributes.Find(Sym::Maxlength); length && length->number > 0)
        Host().SetMaxLength(control, length->number);
}

bool EditControl::Submission(int index, std::string& item) const
{
    if (index != 0)
        return false;
    // The item is read from the host's live text, not from `value`, which stays the initial text
    // for ResetToInitial.
    item = name + "=" + Utf16ToUtf8(Host().Text(control));
    return true;
}

void EditControl::ResetToInitial()
{
    Host().SetText(control, Utf8ToUtf16(value));
}

// The default width is the average character width times editSize plus 23; with the fake host's 7
// pixels and SIZE 15 that is 128. A styled width below 10 is ignored. The height never drops below
// the host's own height for the box.
void EditControl::ApplySize()
{
    if (percentWidth) {
        width = 10;  // the line layout gives it its share
    } else {
        width = specWidth >= 10 ? specWidth : Host().AverageCharWidth(control) * editSize + 23;
    }
    height = std::max(Host().Size(control).height, specHeight);
    Host().Move(control, -4000, 0, width, height);
}

std::string EditControl::State() const
{
    return Utf16ToUtf8(Host().Text(control));
}

void EditControl::SetValue(const std::string& text)
{
    Host().SetText(control, Utf8ToUtf16(text));
}

void EditControl::Handle(ControlEvent event)
{
    // Enter in a text box submits the form without a button's item.
    if (event == ControlEvent::Return)
        form.Submit(std::string());
    else
        FormControl::Handle(event);
}

// A file field's browse button is built from the same attributes as its text box, so it drops
// VALUE, NAME and ID; the caption then falls back to "Browse...".
ButtonControl::ButtonControl(Form& form, const AttributeList& attributes, ButtonRole role)
    : FormControl(form, attributes), role(role)
{
    if (role == ButtonRole::Browse) {
        value.clear();
        name.clear();
        id.clear();
    }
    std::string caption = value;
    if (caption.empty())
        caption = role == ButtonRole::Submit   ? "Submit"
                  : role == ButtonRole::Reset  ? "Reset"
                  : role == ButtonRole::Browse ? "Browse..."
                                               : "Button";
    control = Host().Create(ControlKind::Button, Utf8ToUtf16(caption), !disabled);
    Host().Move(control, -4000, 0, 0, 0);
}

// The height is one letter's height plus 8 unless the styled height is at least that tall. A
// percent width falls back to the caption width plus 20 here, and SizeInLine replaces it
// afterwards.
void ButtonControl::ApplySize()
{
    const ControlSize letter = Host().TextSize(control, u"A");
    height = specHeight < letter.height ? letter.height + 8 : specHeight;
    width = specWidth < 10 || percentWidth
                ? Host().TextSize(control, Host().Text(control)).width + 20
                : specWidth;
    Host().Move(control, -4000, 0, width, height);
}

// The base class runs first, so ONCLICK is reported before the reset, submit or browse happens.
void ButtonControl::Handle(ControlEvent event)
{
    FormControl::Handle(event);
    if (event == ControlEvent::Click)
        Click();
}

// A submit button adds its own item only when it has a name. Browse passes the text box's current
// text to the hook, which may change it in place, and writes the result back into the box.
void ButtonControl::Click()
{
    switch (role) {
        case ButtonRole::Reset:
            form.ResetControls();
            break;
        case ButtonRole::Submit:
            form.Submit(name.empty() ? std::string() : name + "=" + value);
            break;
        case ButtonRole::Browse:
            if (form.onFileBrowse && browseEdit) {
                std::string fileName = Utf16ToUtf8(Host().Text(browseEdit->control));
                form.onFileBrowse(*browseEdit, fileName);
                Host().SetText(browseEdit->control, Utf8ToUtf16(fileName));
            }
            break;
        case ButtonRole::Plain:
            break;
    }
}

// A check box without VALUE submits "on". Add pushes a control only after its constructor returns,
// so this loop sees only earlier controls. A checked radio button unchecks the earlier members of
// its group and takes their tab stops, which makes the last CHECKED one win. An unchecked radio
// button is a tab stop only when it is the first of its group.
CheckControl::CheckControl(Form& form, const AttributeList& attributes, bool radio)
    : FormControl(form, attributes), radio(radio)
{
    if (value.empty() && !radio)
        value = "on";
    initiallyChecked = attributes.Find(Sym::Checked) != nullptr;
    control = Host().Create(radio ? ControlKind::Radio : ControlKind::CheckBox, u"", !disabled);
    if (radio) {
        bool firstOfGroup = true;
        for (const auto& other : form.controls) {
            auto* check = dynamic_cast<CheckControl*>(other.get());
            if (!check || check == this || !SameGroup(*check, *this))
                continue;
            firstOfGroup = false;
            if (initiallyChecked) {
                check->initiallyChecked = false;
                Host().SetChecked(check->control, false);
                Host().SetTabStop(check->control, false);
            }
        }
        Host().SetTabStop(control, initiallyChecked || firstOfGroup);
    }
    Host().SetChecked(control, initiallyChecked);
    ApplySize();
}

bool CheckControl::IsChecked() const
{
    return Host().Checked(control);
}

bool CheckControl::Submission(int index, std::string& item) const
{
    if (index != 0 || !IsChecked())
        return false;
    item = name + "=" + value;
    return true;
}

void CheckControl::ResetToInitial()
{
    Host().SetChecked(control, initiallyChecked);
}

void CheckControl::ApplySize()
{
    // Radio buttons are 16×16 at 101 pixels per inch and above, else 13×14; check boxes are always
    // 13×13.
    width = radio ? (form.pixelsPerInch >= 101 ? 16 : 13) : 13;
    height = radio ? (form.pixelsPerInch >= 101 ? 16 : 14) : 13;
    Host().Move(control, -4000, 0, width, height);
}

// "1" or "0"; SetValue reads the same form back, and for a radio button the tab stop follows the
// check.
std::string CheckControl::State() const
{
    return IsChecked() ? "1" : "0";
}

void CheckControl::SetValue(const std::string& state)
{
    Host().SetChecked(control, state == "1");
    if (radio)
        Host().SetTabStop(control, state == "1");
}

// Arrow keys only move the focus within a radio group; a check box ignores them without reporting
// anything. Click runs before the base handler, so ONCLICK is reported after the group has already
// changed.
void CheckControl::Handle(ControlEvent event)
{
    if (event == ControlEvent::ArrowBack || event == ControlEvent::ArrowForward) {
        if (radio)
            form.MoveInGroup(*this, event == ControlEvent::ArrowForward);
        return;
    }
    if (event == ControlEvent::Click)
        Click();
    FormControl::Handle(event);
}

// Nothing is done here for a check box. A radio button is checked, becomes its group's tab stop,
// and the rest of the group is unchecked.
void CheckControl::Click()
{
    if (radio) {
        Host().SetChecked(control, true);
        Host().SetTabStop(control, true);
        form.DoRadios(*this);
    }
}

// The 1×1 button only takes the focus; SizeInLine returns an empty size, so it takes no room in
// the line.
ImageButtonControl::ImageButtonControl(Form& form, const AttributeList& attributes)
    : FormControl(form, attributes)
{
    control = Host().Create(ControlKind::Button, u"", !disabled);
    Host().Move(control, -4000, 0, 1, 1);
}

// clickX below 0 means no click is pending. Item 1 resets clickX, so a later submission without a
// new click sends neither coordinate. For example, name "go" clicked at (5, 7) gives "go.x=5" then
// "go.y=7".
bool ImageButtonControl::Submission(int index, std::string& item) const
{
    if (clickX < 0 || index > 1)
        return false;
    const std::string prefix = name.empty() ? std::string() : name + ".";
    if (index == 0) {
        item = prefix + "x=" + std::to_string(clickX);
    } else {
        item = prefix + "y=" + std::to_string(clickY);
        clickX = -1;
    }
    return true;
}

// The Click event reports ONCLICK before the point is stored. Negative coordinates are clamped to
// 0, and a disabled button reports the click but does not submit.
void ImageButtonControl::ClickAt(int x, int y)
{
    Host().SetFocus(control);
    Handle(ControlEvent::Click);
    clickX = std::max(0, x);
    clickY = std::max(0, y);
    if (!disabled)
        form.Submit(std::string());
}

// For example, SIZE=4 makes a list box of 4 rows, while MULTIPLE without SIZE makes a multi-select
// box whose rows are left at -1 for ApplySize to choose.
ListControl::ListControl(Form& form, const AttributeList& attributes)
    : FormControl(form, attributes)
{
    multiple = attributes.Find(Sym::Multiple) != nullptr;
    // One row is a drop-down list, as is a SELECT without SIZE; a list box shows two or more.
    const Attribute* size = attributes.Find(Sym::Size);
    dropDown = !multiple && (!size || size->number <= 1);
    if (size && !dropDown)
        rows = std::clamp(size->number, 1, 1000);
    const ControlKind kind = dropDown   ? ControlKind::ComboBox
                             : multiple ? ControlKind::MultiListBox
                                        : ControlKind::ListBox;
    control = Host().Create(kind, u"", !disabled);
    Host().Move(control, -4000, 0, 0, 0);
}

// The option is only recorded, not added to the host, so ResetToInitial must run before the list
// shows it. widest grows with each option's text width.
void ListControl::AddOption(std::u16string text, bool selected, const std::string& valueAttribute)
{
    if (text.empty())
        text.push_back(u' ');
    Option& option = options.emplace_back();
    option.value = valueAttribute;
    if (option.value.empty())
        option.value = Utf16ToUtf8(text);
    option.selected = selected;
    widest = std::max(widest, Host().TextSize(control, text).width);
    option.text = std::move(text);
}

// A drop-down gives one item, empty when nothing valid is chosen, and Items skips empty items. A
// list box gives one index per option, empty when that option is unselected, so Items keeps going.
// The list ends at the smaller of the host's count and the option count.
bool ListControl::Submission(int index, std::string& item) const
{
    if (dropDown) {
        if (index != 0)
            return false;
        const int chosen = Host().ItemIndex(control);
        item = chosen >= 0 && chosen < static_cast<int>(options.size())
                   ? name + "=" + options[chosen].value
                   : std::string();
        return true;
    }
    if (index >= Host().ItemCount(control) || index >= static_cast<int>(options.size()))
        return false;
    item = Host().ItemSelected(control, index) ? name + "=" + options[index].value : std::string();
    return true;
}

// Rebuilds the host's items from options. For a single-choice list with options 1 and 3 marked
// selected, index 3 is chosen; with none marked, index 0 is chosen.
void ListControl::ResetToInitial()
{
    Host().ClearItems(control);
    int chosen = -1;
    for (int i = 0; i < static_cast<int>(options.size()); ++i) {
        Host().AddItem(control, options[i].text);
        if (options[i].selected)
            chosen = i;
    }
    if (multiple) {
        for (int i = 0; i < static_cast<int>(options.size()); ++i)
            Host().SelectItem(control, i, options[i].selected);
    } else {
        // The last selected option, else the first.
        Host().SetItemIndex(control, options.empty() ? -1 : std::max(chosen, 0));
    }
}

// Rows default to the option count, clamped to 1..8. A list box's height is one letter's height
// times rows plus 4; with the fake host's 16-pixel letters, 4 rows give 68. The width is the
// scroll bar plus the widest option plus 10, and a percent width uses 10 as a placeholder.
void ListControl::ApplySize()
{
    const int count = static_cast<int>(options.size());
    if (rows < 0)
        rows = std::max(1, std::min(8, count));
    if (dropDown)
        height = specHeight > 9 ? specHeight : Host().TextSize(control, u"A").height + 8;
    else
        height = specHeight >= 10 ? specHeight : Host().TextSize(control, u"A").height * rows + 4;
    if (percentWidth)
        width = 10;
    else
        width = specWidth >= 10 ? specWidth : Host().ScrollBarWidth() + widest + 10;
    width = std::min(width, kMaxControlSize);
    height = std::min(height, kMaxControlSize);
    Host().Move(control, -4000, 0, width, height);
}

// A drop-down gives its chosen index. A list box gives the item count, a colon and one digit per
// item, up to kWatchedItems: three items with the second selected give "3:010".
std::string ListControl::State() const
{
    if (dropDown)
        return std::to_string(Host().ItemIndex(control));
    const int count = Host().ItemCount(control);
    std::string state = std::to_string(count) + ":";
    for (int i = 0; i < std::min(count, kWatchedItems); ++i)
        state += Host().ItemSelected(control, i) ? '1' : '0';
    return state;
}

// Unlike State, there is no count prefix, and every item's digit is included however many items
// there are.
std::string ListControl::Value() const
{
    if (dropDown)
        return std::to_string(Host().ItemIndex(control));
    std::string value;
    for (int i = 0; i < Host().ItemCount(control); ++i)
        value += Host().ItemSelected(control, i) ? '1' : '0';
    return value;
}

// For a drop-down, the digits are read and other characters skipped, with the value capped at
// 1000000; no digits means -1, which clears the choice. An index not below the item count is
// ignored. For a list box, digits apply to the first items, as many as both the string and the
// list have.
void ListControl::SetValue(const std::string& value)
{
    if (dropDown) {
        int index = -1;
        for (char c : value)
            if (c >= '0' && c <= '9')
                index = std::min(std::max(index, 0) * 10 + (c - '0'), 1000000);
        if (index < Host().ItemCount(control))
            Host().SetItemIndex(control, index);
        return;
    }
    const int count = std::min(Host().ItemCount(control), static_cast<int>(value.size()));
    for (int i = 0; i < count; ++i)
        Host().SelectItem(control, i, value[i] == '1');
}

// ROWS and COLS count only when positive, capped at 1000, else they stay 5 and 30. WRAP is "off"
// or "hard" ignoring case and spaces, and anything else is soft. Only "off" makes a window that
// does not wrap.
TextAreaControl::TextAreaControl(Form& form, const AttributeList& attributes,
                                 const std::string& text)
    : FormControl(form, attributes), initialText(text)
{
    if (const Attribute* r = attributes.Find(Sym::Rows); r && r->number > 0)
        rows = std::min(r->number, 1000);
    if (const Attribute* c = attributes.Find(Sym::Cols); c && c->number > 0)
        columns = std::min(c->number, 1000);
    const std::string wrapText = LowerAscii(Trim(attributes.Text(Sym::Wrap)));
    wrap = wrapText == "off" ? Wrap::Off : wrapText == "hard" ? Wrap::Hard : Wrap::Soft;
    control = Host().Create(wrap == Wrap::Off ? ControlKind::MemoNoWrap : ControlKind::Memo,
                            Utf8ToUtf16(initialText), !disabled);
    Host().Move(control, -4000, 0, 0, 0);
}

// Hard wrap submits the lines as the host shows them, joined with CR LF; soft and off submit the
// raw text.
bool TextAreaControl::Submission(int index, std::string& item) const
{
    if (index != 0)
        return false;
    item = name + "=" +
           (wrap == Wrap::Hard ? JoinLines(Host().ShownLines(control))
                               : Utf16ToUtf8(Host().Text(control)));
    return true;
}

void TextAreaControl::ResetToInitial()
{
    Host().SetText(control, Utf8ToUtf16(initialText));
}

// The height is one letter's height times rows plus 5, and the width is the width of "s" times
// columns plus 5. A percent width uses 50 as a placeholder until SizeInLine.
void TextAreaControl::ApplySize()
{
    height = specHeight >= 10 ? specHeight : Host().TextSize(control, u"A").height * rows + 5;
    if (percentWidth)
        width = 50;
    else
        width = specWidth >= 10 ? specWidth : Host().TextSize(control, u"s").width * columns + 5;
    width = std::min(width, kMaxControlSize);
    height = std::min(height, kMaxControlSize);
    Host().Move(control, -4000, 0, width, height);
}

std::string TextAreaControl::State() const
{
    return Utf16ToUtf8(Host().Text(control));
}

void TextAreaControl::SetValue(const std::string& text)
{
    Host().SetText(control, Utf8ToUtf16(text));
}

// Only the first four characters of METHOD are kept. Without attributes the method stays "Get" and
// the other fields stay empty.
Form::Form(IControlHost& host, const AttributeList* attributes, int pixelsPerInch)
    : host(host), pixelsPerInch(pixelsPerInch)
{
    if (!attributes)
        return;
    if (const Attribute* m = attributes->Find(Sym::Method))
        method = m->value.substr(0, 4);
    action = attributes->Text(Sym::Action);
    target = attributes->Text(Sym::Target);
    encType = attributes->Text(Sym::Enctype);
}

// The control is pushed only after it is built, so its constructor sees only the form's earlier
// controls. Hidden controls are not counted in nonHiddenCount.
template <class Control, class... Args>
Control& Form::Add(Args&&... args)
{
    auto made = std::make_unique<Control>(*this, std::forward<Args>(args)...);
    Control& raw = *made;
    if (!raw.IsHidden())
        ++nonHiddenCount;
    controls.push_back(std::move(made));
    return raw;
}

// TYPE is trimmed and lowercased before comparison. A file field makes two controls from the same
// attributes, with the text box first.
FormControl& Form::AddInput(const AttributeList& attributes)
{
    const std::string type = LowerAscii(Trim(attributes.Text(Sym::Type)));
    if (type == "hidden")
        return Add<HiddenControl>(attributes);
    if (type == "submit")
        return Add<ButtonControl>(attributes, ButtonRole::Submit);
    if (type == "reset")
        return Add<ButtonControl>(attributes, ButtonRole::Reset);
    if (type == "button")
        return Add<ButtonControl>(attributes, ButtonRole::Plain);
    if (type == "checkbox" || type == "radio")
        return Add<CheckControl>(attributes, type == "radio");
    if (type == "image")
        return Add<ImageButtonControl>(attributes);
    if (type == "file") {
        EditControl& edit = Add<EditControl>(attributes, false);
        ButtonControl& browse = Add<ButtonControl>(attributes, ButtonRole::Browse);
        browse.browseEdit = &edit;
        return browse;
    }
    return Add<EditControl>(attributes, type == "password");
}

ListControl& Form::AddSelect(const AttributeList& attributes)
{
    return Add<ListControl>(attributes);
}

TextAreaControl& Form::AddTextArea(const AttributeList& attributes, const std::string& text)
{
    return Add<TextAreaControl>(attributes, text);
}

// Each control is asked for items until its Submission returns false, and empty items are dropped.
std::vector<std::string> Form::Items(bool enabledOnly) const
{
    std::vector<std::string> items;
    for (const auto& control : controls) {
        if (enabledOnly && control->disabled)
            continue;
        std::string item;
        for (int index = 0; control->Submission(index, item); ++index)
            if (!item.empty())
                items.push_back(item);
    }
    return items;
}

// Unlike Submit, this includes disabled controls.
std::vector<std::string> Form::SubmissionList() const
{
    return Items(false);
}

void Form::ResetControls()
{
    for (const auto& control : controls)
        control->ResetToInitial();
}

// An unnamed radio button has no group here. ONCHANGE is reported for each other member whose
// state actually changed.
void Form::DoRadios(const CheckControl& radio)
{
    if (radio.name.empty())
        return;
    for (const auto& other : controls) {
        auto* check = dynamic_cast<CheckControl*>(other.get());
        if (check && check != &radio && SameGroup(*check, radio)) {
            const std::string before = check->State();
            host.SetChecked(check->control, false);
            host.SetTabStop(check->control, false);
            if (!check->onChange.empty() && check->State() != before && onObjectEvent)
                onObjectEvent(*check, ObjectEvent::Change, check->onChange);
        }
    }
}

// Collects the group in document order, including `radio` itself. At either end the focus goes
// back to the same button.
void Form::MoveInGroup(const CheckControl& radio, bool forward)
{
    std::vector<const CheckControl*> group;
    std::size_t here = 0;
    for (const auto& other : controls)
        if (auto* check = dynamic_cast<const CheckControl*>(other.get());
            check && (check == &radio || SameGroup(*check, radio))) {
            if (check == &radio)
                here = group.size();
            group.push_back(check);
        }
    if (forward && here + 1 < group.size())
        ++here;
    else if (!forward && here > 0)
        --here;
    host.SetFocus(group[here]->control);
}

// Without onSubmit nothing happens. The button's item, when there is one, comes after all the
// controls' items.
void Form::Submit(const std::string& buttonItem)
{
    if (!onSubmit)
        return;
    Submitted result{action, target, encType, method, Items(true)};
    if (!buttonItem.empty())
        result.items.push_back(buttonItem);
    onSubmit(result);
}

// A negative id never matches, so hidden fields (control -1) cannot catch an event. Only the first
// matching control gets the event.
bool Form::Dispatch(int controlId, ControlEvent event)
{
    for (const auto& c : controls)
        if (c->control == controlId && controlId >= 0) {
            c->Handle(event);
            return true;
        }
    return false;
}

bool DispatchControlEvent(const std::vector<std::unique_ptr<Form>>& forms, int controlId,
                          ControlEvent event)
{
    // Stops at the first form that owns the control.
    for (const auto& form : forms)
        if (form->Dispatch(controlId, event))
            return true;
    return false;
}

}  // namespace htmlview
