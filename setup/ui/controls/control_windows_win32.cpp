/*
 * Binds edit, memo, rich edit, button, static text, list box, check list box and combo box
 * controls to system windows. Each binding gives the class name and styles a window is made with
 * from the control's fields, pushes a changed aspect to a live window with messages, and turns the
 * window's notifications back into the control's FromWindow calls or Click. The bindings hold no
 * state except the memo's rich flag and are single instances returned by the accessor functions at
 * the end. FillList and WindowText are shared by the bindings for filling lists and reading text
 * back.
 */
#include "setup/ui/controls/control_windows_win32.h"

#include <commctrl.h>
#include <richedit.h>

#include <string>
#include <vector>

#include "core/text_convert.h"
#include "setup/ui/controls/file_controls.h"
#include "setup/ui/controls/list_controls.h"
#include "setup/ui/controls/std_controls.h"
#include "setup/ui/framework/gdi_canvas_win32.h"

namespace setup::ui {
namespace {

std::string WindowText(HWND window)
{
    // The buffer is one longer than the text for the terminator; GetWindowTextA returns the count
    // copied without it, so the resize trims the terminator off.
    std::string text(static_cast<std::size_t>(::GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

class EditWindow : public ControlBinding
{
public:
    WindowParams Params(TWinControl& control) const override
    {
        auto& edit = As<TCustomEdit>(control);
        // A single-line edit scrolls horizontally as the user types past its width.
        WindowParams params{"EDIT", ES_AUTOHSCROLL, 0};
        if (edit.borderStyle == bsSingle)
            AddBorder(params, edit);
        if (edit.ReadOnly())
            params.style |= ES_READONLY;
        if (edit.CharCase() == ecUpperCase)
            params.style |= ES_UPPERCASE;
        else if (edit.CharCase() == ecLowerCase)
            params.style |= ES_LOWERCASE;
        return params;
    }
    void PushAll(HWND window, TWinControl& control) const override
    {
        // Only the length limit and the password character are sent here; read-only and letter
        // case go in as creation styles in Params.
        Push(window, control, Aspect::Style);
    }
    void Push(HWND window, TWinControl& control, Aspect aspect) const override
    {
        auto& edit = As<TCustomEdit>(control);
        if (aspect == Aspect::ReadOnly)
            ::SendMessageA(window, EM_SETREADONLY, edit.ReadOnly(), 0);
        if (aspect == Aspect::Style) {
            ::SendMessageA(window, EM_LIMITTEXT, static_cast<WPARAM>(edit.MaxLength()), 0);
            ::SendMessageA(window, EM_SETPASSWORDCHAR,
                           static_cast<unsigned char>(edit.PasswordChar()), 0);
        }
    }
    bool Command(HWND window, TWinControl& control, int code) const override
    {
        // Other notifications return false, left unhandled.
        if (code != EN_CHANGE)
            return false;
        const std::string text = WindowText(window);
        // The echo of a text the control set itself is still a change of the text: OnChange runs
        // once, here.
        As<TCustomEdit>(control).TextFromWindow(text);
        return true;
    }
};

class MemoWindow final : public EditWindow
{
public:
    explicit MemoWindow(bool rich) : m_rich(rich) {}
    WindowParams Params(TWinControl& control) const override
    {
        auto& memo = As<TCustomMemo>(control);
        // The memo starts from the edit's styles and border, then changes the class and the
        // scrolling.
        WindowParams params = EditWindow::Params(control);
        params.className = m_rich ? "RichEdit20A" : "EDIT";
        // Auto horizontal scroll is removed so the text wraps, and added back only when word wrap
        // is off.
        params.style &= ~static_cast<DWORD>(ES_AUTOHSCROLL);
        params.style |= ES_MULTILINE | ES_AUTOVSCROLL;
        if (memo.wantReturns)
            params.style |= ES_WANTRETURN;
        if (!memo.WordWrap())
            params.style |= ES_AUTOHSCROLL;
        if (memo.ScrollBars() == ssVertical || memo.ScrollBars() == ssBoth)
            params.style |= WS_VSCROLL;
        if (memo.ScrollBars() == ssHorizontal || memo.ScrollBars() == ssBoth)
            params.style |= WS_HSCROLL;
        return params;
    }
    void PushAll(HWND window, TWinControl& control) const override
    {
        // A rich edit sends EN_CHANGE only when its event mask asks for it, so the mask is set
        // before anything else.
        if (m_rich)
            ::SendMessageA(window, EM_SETEVENTMASK, 0, ENM_CHANGE);
        Push(window, control, Aspect::Style);
    }
    void Push(HWND window, TWinControl& control, Aspect aspect) const override
    {
        // The base sends EM_LIMITTEXT first; for a rich edit the EM_EXLIMITTEXT sent after it sets
        // the limit that stays.
        EditWindow::Push(window, control, aspect);
        // A memo's limit 0 means no limit; a rich edit's limit message takes the full range.
        if (aspect == Aspect::Style && m_rich) {
            const auto limit = As<TCustomEdit>(control).MaxLength();
            ::SendMessageA(window, EM_EXLIMITTEXT, 0, limit > 0 ? limit : 0x7FFFFFFE);
        }
    }

private:
    bool m_rich;
};

class ButtonWindow final : public ControlBinding
{
public:
    WindowParams Params(TWinControl& control) const override
    {
        // A control that is not a TButton gets a plain push button.
        auto* button = dynamic_cast<TButton*>(&control);
        // A button with a glyph draws its own face.
        if (auto* bitButton = dynamic_cast<TBitBtn*>(&control);
            bitButton && !bitButton->Glyph()->Empty())
            return {"BUTTON", BS_OWNERDRAW, 0};
        return {"BUTTON",
                static_cast<DWORD>(button && button->Default() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                0};
    }
    void Push(HWND window, TWinControl& control, Aspect aspect) const override
    {
        // The window's own style is read because BM_SETSTYLE would replace an owner-drawn button's
        // type with a push style.
        const bool ownerDrawn =
            (::GetWindowLongPtrA(window, GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW;
        if (auto* button = dynamic_cast<TButton*>(&control);
            button && aspect == Aspect::Style && !ownerDrawn)
            ::SendMessageA(window, BM_SETSTYLE,
                           button->Default() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
        // A paint request repaints the whole window, erasing the background.
        if (aspect == Aspect::Paint)
            ::InvalidateRect(window, nullptr, TRUE);
    }
    bool Command(HWND window, TWinControl& control, int code) const override
    {
        if (code != BN_CLICKED)
            return false;
        control.Click();
        return true;
    }
    bool DrawItem(HWND window, TWinControl& control, DRAWITEMSTRUCT& item) const override
    {
        auto* button = dynamic_cast<TBitBtn*>(&control);
        if (!button)
            return false;
        RECT face = item.rcItem;
        // DFCS_ADJUSTRECT shrinks the face to the area inside the button's edge, where the glyph
        // and caption go.
        const bool pushed = item.itemState & ODS_SELECTED;
        ::DrawFrameControl(item.hDC, &face, DFC_BUTTON,
                           DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (pushed ? DFCS_PUSHED : 0));
        GdiCanvasDevice device(item.hDC);
        TCanvas canvas(&device);
        TRect area{face.left, face.top, face.right, face.bottom};
        // A pushed button draws its face one pixel right and down.
        if (pushed)
            area = {area.left + 1, area.top + 1, area.right + 1, area.bottom + 1};
        button->PaintFace(canvas, area);
        // The focus rectangle sits one pixel inside the face.
        if (item.itemState & ODS_FOCUS) {
            RECT focus = face;
            ::InflateRect(&focus, -1, -1);
            ::DrawFocusRect(item.hDC, &focus);
        }
        return true;
    }
};

class StaticTextWindow final : public ControlBinding
{
public:
    WindowParams Params(TWinControl& control) const override
    {
        auto& text = As<TStaticText>(control);
        WindowParams params{"STATIC", SS_NOTIFY, 0};
        params.style |= text.alignment == taCenter         ? SS_CENTER
                        : text.alignment == taRightJustify ? SS_RIGHT
                                                           : SS_LEFT;
        if (!text.showAccelChar)
            params.style |= SS_NOPREFIX;
        if (text.borderStyle == sbsSingle)
            params.style |= WS_BORDER;
        else if (text.borderStyle == sbsSunken)
            params.style |= SS_SUNKEN;
        return params;
    }
    bool Command(HWND window, TWinControl& control, int code) const override
    {
        if (code != STN_CLICKED)
            return false;
        control.Click();
        return true;
    }
};

// Redrawing is off while the list is emptied and refilled, so the window does not repaint once per
// item; it is repainted once at the end.
void FillList(HWND window, const forms::TStrings& items, UINT reset, UINT add)
{
    ::SendMessageA(window, WM_SETREDRAW, FALSE, 0);
    ::SendMessageA(window, reset, 0, 0);
    for (const std::string& item : items.Items())
        ::SendMessageA(window, add, 0, reinterpret_cast<LPARAM>(item.c_str()));
    ::SendMessageA(window, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(window, nullptr, TRUE);
}

class ListBoxWindow : public ControlBinding
{
public:
    WindowParams Params(TWinControl& control) const override
    {
        auto& list = As<TCustomListBox>(control);
        // LBS_NOINTEGRALHEIGHT keeps the window's height exact instead of rounding it to whole
        // items.
        WindowParams params{"LISTBOX", LBS_NOTIFY | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 0};
        AddBorder(params, list);
        // Extended selection uses Shift and Ctrl; otherwise each click toggles one item.
        if (list.MultiSelect())
            params.style |= list.extendedSelect ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
        if (list.style == lbOwnerDrawFixed)
            params.style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
        if (list.columns > 0)
            params.style |= LBS_MULTICOLUMN | WS_HSCROLL;
        return params;
    }
    void PushAll(HWND window, TWinControl& control) const override
    {
        Push(window, control, Aspect::Items);
    }
    void Push(HWND window, TWinControl& control, Aspect aspect) const override
    {
        auto& list = As<TCustomListBox>(control);
        if (aspect == Aspect::Items)
            FillList(window, *list.Items(), LB_RESETCONTENT, LB_ADDSTRING);
        // The selection is sent again after the items are refilled, since resetting the contents
        // clears it.
        if (aspect == Aspect::Items || aspect == Aspect::ItemIndex || aspect == Aspect::State) {
            if (list.MultiSelect()) {
                // Each item's selected state is sent one by one, the state in wParam and the index
                // in lParam.
                for (std::size_t i = 0; i < list.Items()->Count(); ++i)
                    ::SendMessageA(window, LB_SETSEL, list.Selected(i), static_cast<LPARAM>(i));
            } else {
                ::SendMessageA(window, LB_SETCURSEL, static_cast<WPARAM>(list.ItemIndex()), 0);
            }
            ::InvalidateRect(window, nullptr, TRUE);
        }
    }
    bool Command(HWND window, TWinControl& control, int code) const override
    {
        auto& list = As<TCustomListBox>(control);
        if (code == LBN_SELCHANGE) {
            // A multiple-selection list reads every item's state back before the current index.
            if (list.MultiSelect()) {
                std::vector<bool> selected(list.Items()->Count());
                for (std::size_t i = 0; i < selected.size(); ++i)
                    selected[i] = ::SendMessageA(window, LB_GETSEL, i, 0) > 0;
                list.SelectionFromWindow(std::move(selected));
            }
            list.ItemIndexFromWindow(
                static_cast<std::int32_t>(::SendMessageA(window, LB_GETCURSEL, 0, 0)));
            return true;
        }
        if (code == LBN_DBLCLK) {
            // A double click opens a folder only in a directory list box; for any other list it is
            // still reported handled.
            if (auto* folders = dynamic_cast<TDirectoryListBox*>(&control))
                folders->OpenFromWindow(
                    static_cast<std::int32_t>(::SendMessageA(window, LB_GETCURSEL, 0, 0)));
            return true;
        }
        return false;
    }
    bool DrawItem(HWND window, TWinControl& control, DRAWITEMSTRUCT& item) const override
    {
        auto& list = As<TCustomListBox>(control);
        // Item -1 comes when the list is empty; it and lists not drawn by the owner return false.
        if (list.style != lbOwnerDrawFixed || item.itemID == static_cast<UINT>(-1))
            return false;
        GdiCanvasDevice device(item.hDC);
        TCanvas canvas(&device);
        canvas.Font().Assign(*list.Font());
        list.DrawItem(canvas, static_cast<int>(item.itemID),
                      {item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom},
                      (item.itemState & ODS_SELECTED) != 0);
        return true;
    }
};

class CheckListBoxWindow final : public ListBoxWindow
{
public:
    WindowParams Params(TWinControl& control) const override
    {
        WindowParams params = ListBoxWindow::Params(control);
        params.style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
        return params;
    }
    bool DrawItem(HWND window, TWinControl& control, DRAWITEMSTRUCT& item) const override
    {
        auto& list = As<TCheckListBox>(control);
        // Item -1 is reported as drawn without painting anything.
        if (item.itemID == static_cast<UINT>(-1))
            return true;
        const bool selected = item.itemState & ODS_SELECTED;
        ::FillRect(item.hDC, &item.rcItem,
                   ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        // The box is square with the row's height: a 16-pixel row gives a 14-pixel box at left+1,
        // and the text begins at left+18.
        const int box = item.rcItem.bottom - item.rcItem.top;
        RECT check{item.rcItem.left + 1, item.rcItem.top + 1, item.rcItem.left + box - 1,
                   item.rcItem.bottom - 1};
        const TCheckBoxState state = list.State(item.itemID);
        ::DrawFrameControl(item.hDC, &check, DFC_BUTTON,
                           DFCS_BUTTONCHECK | (state == cbChecked ? DFCS_CHECKED : 0) |
                               (state == cbGrayed ? DFCS_CHECKED | DFCS_INACTIVE : 0));
        RECT text = item.rcItem;
        text.left += box + 2;
        ::SetBkMode(item.hDC, TRANSPARENT);
        ::SetTextColor(item.hDC, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        // The caption is drawn only for an index within the items.
        if (item.itemID < list.Items()->Count()) {
            const std::string& caption = (*list.Items())[item.itemID];
            ::DrawTextA(item.hDC, caption.c_str(), static_cast<int>(caption.size()), &text,
                        DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        }
        return true;
    }
    bool OwnMessage(HWND window, TWinControl& control, UINT message, WPARAM wParam, LPARAM lParam,
                    LRESULT& result) const override
    {
        auto& list = As<TCheckListBox>(control);
        int index = -1;
        if (message == WM_LBUTTONDOWN) {
            // LB_ITEMFROMPOINT puts the nearest item in the low word and a nonzero high word when
            // the point is outside the client area.
            const DWORD hit =
                static_cast<DWORD>(::SendMessageA(window, LB_ITEMFROMPOINT, 0, lParam));
            const int x = static_cast<short>(LOWORD(lParam));
            const int height = static_cast<int>(::SendMessageA(window, LB_GETITEMHEIGHT, 0, 0));
            // Only a click on the box itself toggles it.
            if (!HIWORD(hit) && x < height)
                index = LOWORD(hit);
        } else if (message == WM_KEYDOWN && wParam == VK_SPACE) {
            index = static_cast<int>(::SendMessageA(window, LB_GETCURSEL, 0, 0));
        }
        if (index < 0)
            return false;
        list.ToggleFromWindow(static_cast<std::size_t>(index));
        ::InvalidateRect(window, nullptr, TRUE);
        // A toggle still returns false, the same as a miss.
        return false;
    }
};

class ComboBoxWindow final : public ControlBinding
{
public:
    WindowParams Params(TWinControl& control) const override
    {
        auto& combo = As<TCustomComboBox>(control);
        // The table is indexed by Style(), so its order follows the style enumeration's values.
        static constexpr DWORD kStyles[] = {CBS_DROPDOWN, CBS_SIMPLE, CBS_DROPDOWNLIST,
                                            CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                                            CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE};
        // CBS_AUTOHSCROLL lets the edit part scroll past its width as the user types.
        WindowParams params{"COMBOBOX", kStyles[combo.Style()] | WS_VSCROLL | CBS_AUTOHSCROLL, 0};
        // Owner-drawn styles draw as plain lists here.
        params.style &= ~static_cast<DWORD>(CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE);
        if (combo.Style() != csSimple)
            params.extraHeight =
                combo.dropDownCount * (combo.itemHeight > 0 ? combo.itemHeight : 13);
        return params;
    }
    void PushAll(HWND window, TWinControl& control) const override
    {
        Push(window, control, Aspect::Items);
    }
    void Push(HWND window, TWinControl& control, Aspect aspect) const override
    {
        auto& combo = As<TCustomComboBox>(control);
        if (aspect == Aspect::Items)
            FillList(window, *combo.Items(), CB_RESETCONTENT, CB_ADDSTRING);
        if (aspect == Aspect::Items || aspect == Aspect::ItemIndex) {
            ::SendMessageA(window, CB_SETCURSEL, static_cast<WPARAM>(combo.ItemIndex()), 0);
            if (combo.ItemIndex() < 0 && combo.Style() != csDropDownList)
                ::SetWindowTextA(window, combo.Text().c_str());
        }
    }
    bool Command(HWND window, TWinControl& control, int code) const override
    {
        auto& combo = As<TCustomComboBox>(control);
        if (code == CBN_SELCHANGE) {
            combo.ItemIndexFromWindow(
                static_cast<std::int32_t>(::SendMessageA(window, CB_GETCURSEL, 0, 0)));
            return true;
        }
        if (code == CBN_EDITCHANGE) {
            // Typing in the edit part hands the window's new text to the control.
            combo.TextFromWindow(WindowText(window));
            return true;
        }
        return false;
    }
};

}  // namespace

// The returned string is new and the caller owns it; null text gives null, the form
// EditedFromWindow takes for a cancelled edit. With wide set the text is read as wide characters
// and converted.
std::string* NewEditedText(const char* text, bool wide)
{
    if (!text)
        return nullptr;
    return new std::string(wide ? core::WideToAnsi(reinterpret_cast<const wchar_t*>(text))
                                : std::string(text));
}

const ControlBinding& EditBinding()
{
    // Each binding is a function-local static, made once on the first call.
    static const EditWindow binding;
    return binding;
}

const ControlBinding& MemoBinding()
{
    // The memo binding uses the plain edit class; the rich edit binding below differs only by its
    // flag.
    static const MemoWindow binding(false);
    return binding;
}

const ControlBinding& RichEditBinding()
{
    static const MemoWindow binding(true);
    return binding;
}

const ControlBinding& ButtonBinding()
{
    static const ButtonWindow binding;
    return binding;
}

const ControlBinding& StaticTextBinding()
{
    static const StaticTextWindow binding;
    return binding;
}

const ControlBinding& ListBoxBinding()
{
    static const ListBoxWindow binding;
    return binding;
}

const ControlBinding& CheckListBoxBinding()
{
    static const CheckListBoxWindow binding;
    return binding;
}

const ControlBinding& ComboBoxBinding()
{
    static const ComboBoxWindow binding;
    return binding;
}

}  // namespace setup::ui
