// Whether anything under one registry key changed since it was last asked, so that a setting kept
// from an earlier read is read again only then.
#pragma once

#include "core/unique_handle.h"

#include <windows.h>

#include <string>

namespace shred {

class RegistryKeyWatch
{
public:
    RegistryKeyWatch(HKEY root, std::wstring path);

    // True the first time, after any change under the key (its creation and deletion included)
    // and whenever the key cannot be watched. The watch is set again before the answer, so a
    // change made while the caller reads the key is seen on the next question.
    bool Changed();

    HKEY Root() const { return m_root; }
    const std::wstring& Path() const { return m_path; }

private:
    bool Arm();

    HKEY m_root;
    std::wstring m_path;
    core::UniqueKey m_watched;  // the key's top-level ancestor
    core::UniqueEvent m_changed;
    bool m_armed = false;
};

}  // namespace shred
