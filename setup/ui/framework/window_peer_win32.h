// Windows for the controls: the peer factory that makes a real window for each windowed control,
// keeps it in step with the control's fields and turns the window's messages into the control's
// events. Windowless children are painted by their parent's window and get its mouse clicks.
#pragma once

#include <windows.h>

#include <memory>

#include "setup/ui/framework/control.h"
#include "setup/ui/framework/control_binding_win32.h"

namespace setup::ui {

// The binding a control's window gets, by the control's class.
using BindingLookup = const ControlBinding& (*)(const TWinControl& control);

class WindowPeerFactory : public IPeerFactory
{
public:
    explicit WindowPeerFactory(BindingLookup lookup) : m_lookup(lookup) {}
    std::unique_ptr<IControlPeer> CreatePeer(TWinControl& control) override;

protected:
    // The peer of a control whose window is of a kind of its own (not made from a binding), else
    // null.
    virtual std::unique_ptr<IControlPeer> CreateOtherPeer(TWinControl& control, HWND parent)
    {
        return nullptr;
    }

private:
    BindingLookup m_lookup;
};

// The window of a control that has one, else null.
HWND WindowOf(const TWinControl& control);
// The control a window of the library stands for, else null (also for another process's window).
TWinControl* ControlOfWindow(HWND window);
// A window of a kind of its own names the control it stands for (null: no longer), so that
// ControlOfWindow finds it.
void SetControlOfWindow(HWND window, TWinControl* control);
// Whether this process made the window: only then do its properties hold our addresses.
bool IsWindowOfThisProcess(HWND window);
// The shift state a mouse message's key flags carry.
TShiftState ShiftOfMouseKeys(WPARAM keys);
// Shift, Ctrl and Alt as the keyboard holds them now.
TShiftState KeyShift();

}  // namespace setup::ui
