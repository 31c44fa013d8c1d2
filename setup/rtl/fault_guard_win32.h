// Calls into code the setup does not own (plug-in libraries, self-registering servers) that must
// not end the setup when it faults: a C++ exception or a structured exception (an access
// violation, a foreign C++ throw) that the called code leaves unhandled ends the call instead,
// whatever the called code does to the process's exception filter.
#pragma once

#include <functional>

namespace setup::rtl {

// Runs call on the calling thread. False when it ended by an exception or a fault nobody below
// it handled; true when it returned. Nested guards each catch what leaves their own call. The
// process's unhandled-exception filter is as it was before the call when the call ends.
bool CallGuarded(const std::function<void()>& call) noexcept;

}  // namespace setup::rtl
