// The windows of every control class the library has: the binding each class's windows get, and
// the peer factory that makes them all, the HTML pane's window among them.
#pragma once

#include <memory>

#include "setup/ui/framework/control_binding_win32.h"
#include "setup/ui/framework/window_peer_win32.h"

namespace setup::ui {

// The binding of the first class in the table (most derived first) the control's class inherits
// from; the library's own window for the rest.
const ControlBinding& BindingFor(const TWinControl& control);

class Win32PeerFactory final : public WindowPeerFactory
{
public:
    Win32PeerFactory() : WindowPeerFactory(&BindingFor) {}

protected:
    std::unique_ptr<IControlPeer> CreateOtherPeer(TWinControl& control, HWND parent) override;
};

}  // namespace setup::ui
