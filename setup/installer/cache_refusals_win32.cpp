// Folders refused in a run, remembered by identity: the same folder answers as refused again,
// however it is spelled later.
#include "setup/installer/cache_folder_win32.h"

#include <windows.h>

#include <cwctype>

#include "setup/installer/cache_folder_helpers_win32.h"

namespace setup::sysconfig::installer {

using engine::CacheHold;
using namespace cache_folder;

// A refusal stands for the run: the folder, however it is spelled later, answers the same.
CacheHold Win32CacheFolder::Refuse(const std::wstring& path, const std::string& reason, bool notOwn)
{
    m_refusals.push_back({KeyOf(path), reason, notOwn});
    return CacheHold::Refused;
}

bool Win32CacheFolder::WasRefused(const std::wstring& path, bool forMaking,
                                  std::string& reason) const
{
    if (m_refusals.empty())
        return false;
    // Each folder of the path that is there now, with the names below it: the one the refusal
    // found there, even where more of the path has been made since. What was refused only as no
    // folder of the run's own is moved aside by a hold that makes the folder.
    bool found = false;
    ForEachLevel(path, [&](const core::FileIdentity& folder, const std::wstring& rest) {
        for (const Refusal& refused : m_refusals) {
            if (refused.notOwn && forMaking)
                continue;
            if (core::SameIdentity(refused.key.folder, folder) && refused.key.rest == rest) {
                reason = refused.reason;
                found = true;
            }
        }
        return !found;
    });
    return found;
}

// The nearest folder of the path that is there, as itself, and the names missing below it.
Win32CacheFolder::FolderKey Win32CacheFolder::KeyOf(const std::wstring& path)
{
    FolderKey key;
    ForEachLevel(path, [&](const core::FileIdentity& folder, const std::wstring& rest) {
        key = {folder, rest};
        return false;
    });
    return key;
}

// Each folder of the path from the path itself up to its volume's root that opens (as itself),
// with the names below it in upper case, until `visit` answers false.
void Win32CacheFolder::ForEachLevel(
    const std::wstring& path,
    const std::function<bool(const core::FileIdentity&, const std::wstring&)>& visit)
{
    std::wstring there = path;
    std::wstring rest;
    for (int depth = 0; depth < 256 && !there.empty(); ++depth) {
        const core::UniqueFile opened = OpenAsItself(there, FILE_READ_ATTRIBUTES | SYNCHRONIZE);
        if (opened && !visit(core::IdentityOf(opened.Get()), rest))
            return;
        const std::size_t cut = there.find_last_of(L"\\/");
        if (cut == std::wstring::npos || cut + 1 >= there.size())
            return;
        std::wstring name = there.substr(cut);
        for (wchar_t& c : name)
            c = static_cast<wchar_t>(std::towupper(c));
        rest = name + rest;
        there.erase(cut == 2 && there[1] == L':' ? cut + 1 : cut);
    }
}

}  // namespace setup::sysconfig::installer
