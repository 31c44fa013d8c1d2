/*
 * Connects the common control models to the system's windows. For each control kind, Params picks
 * the window class and creation styles from the model, PushAll sends the full state once the
 * window exists, and Push sends one changed aspect, so PushAll is built mostly from Push. Changes
 * the user makes travel back through Notify or Scroll, which read the window and hand the value to
 * the model's FromWindow methods. The bindings keep no state of their own; one instance of each is
 * shared through the accessor functions at the end.
 */
#include "setup/ui/controls/common_control_windows_win32.h"

#include <commctrl.h>

#include "setup/ui/controls/common_controls.h"
#include "setup/ui/controls/containers.h"

namespace setup::ui {
namespace {

class PageControlWindow final : public ControlBinding
{
public:
    WindowParams Params(TWinControl& control) const override
    {
        auto& pages = As<TPageControl>(control);
        WindowParams params{WC_TABCONTROLA, WS_CLIPCHILDREN, 0};
        if (pages.multiLine)
            params.style |= TCS_MULTILINE;
        // Left and right tabs need vertical tabs, which the system control shows only in multiline
        // mode, so TCS_MULTILINE is added whatever multiLine says.
        if (pages.TabPosition() == tpBottom)
            params.style |= TCS_BOTTOM;
        else if (pages.TabPosition() == tpLeft)
            params.style |= TCS_VERTICAL | TCS_MULTILINE;
        else if (pages.TabPosition() == tpRight)
            params.style |= TCS_VERTICAL | TCS_RIGHT | TCS_MULTILINE;
        return params;
    }
    void PushAll(HWND window, TWinControl& control) const override
    {
        Push(window, control, Aspect::Pages);
    }
    void Push(HWND window, TWinControl& control, Aspect aspect) const override
    {
        auto& pages = As<TPageControl>(control);
        if (aspect == Aspect::Pages) {
            ::SendMessageA(window, TCM_DELETEALLITEMS, 0, 0);
            // index counts only visible sheets, so a tab's position can be lower than its page's
            // position: with the first of three pages hidden, the second page becomes tab 0.
            int index = 0;
            for (TTabSheet* sheet : pages.Pages()) {
                if (!sheet->TabVisible())
                    continue;
                TCITEMA item{};
                item.mask = TCIF_TEXT;
                item.pszText = const_cast<char*>(sheet->Caption().c_str());
                ::SendMessageA(window, TCM_INSERTITEMA, index++, reinterpret_cast<LPARAM>(&item));
            }
        }
        // After a rebuild, and on its own for ItemIndex, the selection is set again from the
        // model.
        if (aspect == Aspect::Pages || aspect == Aspect::ItemIndex) {
            // The active page's TabIndex is sent; with no active page, -1 leaves no tab selected.
            const int tab = pages.ActivePage() ? pages.ActivePage()->TabIndex() : -1;
            ::SendMessageA(window, TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
        }
    }
    bool Notify(HWND window, TWinControl& control, NMHDR& header, LRESULT& result) const override
    {
        // Only a completed selection change is handled; any other notification returns false as
        // unhandled.
        if (header.code != static_cast<UINT>(TCN_SELCHANGE))
            return false;
        // The window's current tab index goes to the model through TabIndexFromWindow.
        As<TPageControl>(control).TabIndexFromWindow(
            static_cast<int>(::SendMessageA(window, TCM_GETCURSEL, 0, 0)));
        return true;
    }
};

class TrackBarWindow final : public ControlBinding
{
public:
    WindowParams Params(TWinControl& control) const override
    {
        auto& bar = As<TTrackBar>(control);
        WindowParams params{TRACKBAR_CLASSA, 0, 0};
        params.style |= bar.orientation == trVertical ? TBS_VERT : TBS_HORZ;
        // Other tick styles add neither tick flag.
        if (bar.tickStyle == tsNone)
            params.style |= TBS_NOTICKS;
        else if (bar.tickStyle == tsAuto)
            params.style |= TBS_AUTOTICKS;
        // Without tmBoth or tmTopLeft no placement flag is set, so the control's default side is
        // used.
        if (bar.tickMarks == tmBoth)
            params.style |= TBS_BOTH;
        else if (bar.tickMarks == tmTopLeft)
            params.style |= TBS_TOP;
        return params;
    }
    void PushAll(HWND window, TWinControl& control) const override
    {
        auto& bar = As<TTrackBar>(control);
        ::SendMessageA(window, TBM_SETLINESIZE, 0, bar.lineSize);
        ::SendMessageA(window, TBM_SETPAGESIZE, 0, bar.pageSize);
        Push(window, control, Aspect::Range);
    }
    void Push(HWND window, TWinControl& control, Aspect aspect) const override
    {
        auto& bar = As<TTrackBar>(control);
        if (aspect == Aspect::Range) {
            ::SendMessageA(window, TBM_SETRANGEMIN, FALSE, bar.Min());
            ::SendMessageA(window, TBM_SETRANGEMAX, FALSE, bar.Max());
            ::SendMessageA(window, TBM_SETTICFREQ, static_cast<WPARAM>(bar.frequency), 0);
        }
        if (aspect == Aspect::Range || aspect == Aspect::Position)
            ::SendMessageA(window, TBM_SETPOS, TRUE, bar.Position());
    }
    bool Scroll(HWND window, TWinControl& control) const override
    {
        // The window's position is copied back after a scroll, and true marks the scroll as
        // handled.
        As<TTrackBar>(control).PositionFromWindow(
            static_cast<std::int32_t>(::SendMessageA(window, TBM_GETPOS, 0, 0)));
        return true;
    }
};

class ProgressBarWindow final : public ControlBinding
{
public:
    WindowParams Params(TWinControl& control) const override
    {
        auto& bar = As<TProgressBar>(control);
        WindowParams params{PROGRESS_CLASSA, 0, 0};
        if (bar.smooth)
            params.style |= PBS_SMOOTH;
        if (bar.orientation == pbVertical)
            params.style |= PBS_VERTICAL;
        if (bar.Style() == pbstMarquee)
            params.style |= PBS_MARQUEE;
        return params;
    }
    void PushAll(HWND window, TWinControl& control) const override
    {
        // Style is pushed as well as Range because the creation style alone does not start the
        // marquee; PBM_SETMARQUEE in the Style push does.
        Push(window, control, Aspect::Range);
        Push(window, control, Aspect::Style);
    }
    void Push(HWND window, TWinControl& control, Aspect aspect) const override
    {
        auto& bar = As<TProgressBar>(control);
        if (aspect == Aspect::Range)
            ::SendMessageA(window, PBM_SETRANGE32, static_cast<WPARAM>(bar.Min()), bar.Max());
        if (aspect == Aspect::Range || aspect == Aspect::Position)
            ::SendMessageA(window, PBM_SETPOS, static_cast<WPARAM>(bar.Position()), 0);
        if (aspect == Aspect::Style) {
            const bool marquee = bar.Style() == pbstMarquee;
            // The marquee flag is toggled on the live window, so a style change needs no new
            // window; PBM_SETMARQUEE then starts or stops the animation with marqueeInterval
            // between updates.
            LONG_PTR style = ::GetWindowLongPtrA(window, GWL_STYLE);
            style = marquee ? style | PBS_MARQUEE : style & ~static_cast<LONG_PTR>(PBS_MARQUEE);
            ::SetWindowLongPtrA(window, GWL_STYLE, style);
            ::SendMessageA(window, PBM_SETMARQUEE, marquee, bar.marqueeInterval);
        }
    }
};

class UpDownWindow final : public ControlBinding
{
public:
    WindowParams Params(TWinControl& control) const override
    {
        auto& spin = As<TUpDown>(control);
        WindowParams params{UPDOWN_CLASSA, 0, 0};
        if (spin.orientation == udHorizontal)
            params.style |= UDS_HORZ;
        if (spin.wrap)
            params.style |= UDS_WRAP;
        if (spin.arrowKeys)
            params.style |= UDS_ARROWKEYS;
        return params;
    }
    void PushAll(HWND window, TWinControl& control) const override
    {
        Push(window, control, Aspect::Range);
    }
    void Push(HWND window, TWinControl& control, Aspect aspect) const override
    {
        auto& spin = As<TUpDown>(control);
        if (aspect == Aspect::Range)
            ::SendMessageA(window, UDM_SETRANGE32, static_cast<WPARAM>(spin.Min()), spin.Max());
        if (aspect == Aspect::Range || aspect == Aspect::Position)
            ::SendMessageA(window, UDM_SETPOS32, 0, spin.Position());
    }
    bool Notify(HWND window, TWinControl& control, NMHDR& header, LRESULT& result) const override
    {
        if (header.code != static_cast<UINT>(UDN_DELTAPOS))
            return false;
        const auto& delta = reinterpret_cast<NMUPDOWN&>(header);
        // The control moves the position itself: the arrows' step, wrapping and the associate
        // are the control's.
        As<TUpDown>(control).StepFromWindow(delta.iDelta);
        // A result of 1 for UDN_DELTAPOS keeps the window from applying the delta itself. The
        // model steps with its own increment and wrap rule, and its position is then sent back so
        // the window shows that value.
        result = 1;
        ::SendMessageA(window, UDM_SETPOS32, 0, As<TUpDown>(control).Position());
        return true;
    }
};

class AnimateWindow final : public ControlBinding
{
public:
    WindowParams Params(TWinControl& control) const override
    {
        auto& animation = As<TAnimate>(control);
        WindowParams params{ANIMATE_CLASSA, 0, 0};
        if (animation.center)
            params.style |= ACS_CENTER;
        if (animation.transparent)
            params.style |= ACS_TRANSPARENT;
        if (animation.timers)
            params.style |= ACS_TIMER;
        // The common animations are resources of the shell's library.
        if (animation.commonAVI != aviNone)
            params.instance = ::GetModuleHandleA("shell32.dll");
        return params;
    }
    void PushAll(HWND window, TWinControl& control) const override
    {
        auto& animation = As<TAnimate>(control);
        // The table is indexed directly by commonAVI, so its order must follow the enumeration's.
        static constexpr int kResources[] = {0, 150, 151, 152, 160, 161, 162, 163, 164};
        // A missing clip or resource leaves the control empty; pages go on without it.
        if (animation.commonAVI != aviNone)
            ::SendMessageA(
                window, ACM_OPENA, 0,
                reinterpret_cast<LPARAM>(MAKEINTRESOURCEA(kResources[animation.commonAVI])));
        else if (!animation.fileName.empty())
            ::SendMessageA(window, ACM_OPENA, 0,
                           reinterpret_cast<LPARAM>(animation.fileName.c_str()));
        // Opening a clip does not start it; the State push plays or stops it according to Active.
        Push(window, control, Aspect::State);
    }
    void Push(HWND window, TWinControl& control, Aspect aspect) const override
    {
        auto& animation = As<TAnimate>(control);
        // Only the State aspect concerns the animation window; every other aspect is ignored.
        if (aspect != Aspect::State)
            return;
        if (animation.Active()) {
            // Repetitions of 0 or less become -1, which ACM_PLAY takes as repeating indefinitely.
            const UINT repeat =
                animation.repetitions > 0 ? animation.repetitions : static_cast<UINT>(-1);
            // The model counts frames from 1 and the message counts from 0, so startFrame 1 and
            // stopFrame 10 play frames 0 to 9; a stopFrame of 0 sends -1, meaning the end of the
            // clip.
            const int from = animation.startFrame > 0 ? animation.startFrame - 1 : 0;
            const int to = animation.stopFrame > 0 ? animation.stopFrame - 1 : -1;
            ::SendMessageA(window, ACM_PLAY, repeat, MAKELONG(from, to));
        } else {
            ::SendMessageA(window, ACM_STOP, 0, 0);
        }
    }
};

}  // namespace

// Each binding is a function-local static, built on the first call and shared by every control of
// that kind.
const ControlBinding& PageControlBinding()
{
    static const PageControlWindow binding;
    return binding;
}

const ControlBinding& TrackBarBinding()
{
    static const TrackBarWindow binding;
    return binding;
}

const ControlBinding& ProgressBarBinding()
{
    static const ProgressBarWindow binding;
    return binding;
}

const ControlBinding& UpDownBinding()
{
    static const UpDownWindow binding;
    return binding;
}

const ControlBinding& AnimateBinding()
{
    static const AnimateWindow binding;
    return binding;
}

}  // namespace setup::ui
