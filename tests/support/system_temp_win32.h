// The system's temporary folder, as the system's environment names it (where an elevated run
// makes its own folder on a Windows without SystemTemp), moved into a folder of a test's own for
// as long as the object lives; what the value was is put back at the end. The tests that move it
// run apart from every entry that starts a setup, as those that move the account's folders do.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testsupport {

class MovedSystemTemp
{
public:
    explicit MovedSystemTemp(const std::wstring& folder);
    ~MovedSystemTemp();
    MovedSystemTemp(const MovedSystemTemp&) = delete;
    MovedSystemTemp& operator=(const MovedSystemTemp&) = delete;

    bool Moved() const { return m_moved; }

private:
    bool m_present = false;
    DWORD m_type = REG_NONE;
    std::vector<BYTE> m_data;
    bool m_moved = false;
};

// Whether this process's token is elevated, as the test reads it: a setup it starts works, where
// its temporary folder does not serve, below the system's temporary folder then, else below the
// account's local application data. Wine gives every process an elevated token.
bool TokenElevated();

// What the tests that speak of both places leave out where the token reads elevated, printed
// after "not checked: ".
inline constexpr const char* kRunWithoutElevationNotChecked =
    "a run without elevation, whose own folder lies in the account's local application data (this "
    "process's token reads elevated)";

}  // namespace testsupport
