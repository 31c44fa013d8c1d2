#include "setup/installer/cache_folder_rules_win32.h"

#include <windows.h>

#include <vector>

#include "core/ansi_path_win32.h"
#include "core/link_check_win32.h"
#include "core/text_convert.h"
#include "core/unique_handle.h"

namespace setup::sysconfig::installer {
namespace {

std::string Shown(const std::wstring& path)
{
    return "\"" + core::OwnAnsiPathOrShortForm(path).value_or(core::WideToAnsi(path)) + "\"";
}

// Gives the folder open as `held` the rules first, so nobody else adds to it meanwhile, then judges
// and gives each entry its rules, a sub-folder with what it holds. Empty when all of them are an
// accepted owner's and no link; else why not (what was given before stays the cache's).
std::string GiveRulesBelow(HANDLE held, const std::wstring& folder, const core::FolderRules& rules,
                           core::IOwnerSource& owners, const RulesSetter& set)
{
    if (!set(held, rules))
        return "its access rules cannot be set on " + Shown(folder);
    const core::FolderLinkCheck links(folder);
    WIN32_FIND_DATAW data{};
    const core::UniqueFind find(::FindFirstFileW((folder + L"\\*").c_str(), &data));
    if (!find)
        return ::GetLastError() == ERROR_FILE_NOT_FOUND ? std::string()
                                                        : Shown(folder) + " cannot be listed";
    std::vector<std::pair<core::UniqueFile, std::wstring>> folders;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring path = folder + L"\\" + name;
        core::UniqueFile entry(::CreateFileW(
            path.c_str(), READ_CONTROL | WRITE_DAC | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        BY_HANDLE_FILE_INFORMATION facts{};
        if (!entry || !::GetFileInformationByHandle(entry.Get(), &facts))
            return "its access rules cannot be set on " + Shown(path);
        if ((facts.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
            links.OpensElsewhere(entry.Get(), name))
            return "it holds " + Shown(path) + ", a link";
        if (core::JudgeExisting(false, true, owners.OwnerOf(entry.Get())) !=
            core::ExistingObject::Own)
            return "it holds " + Shown(path) + ", which another user put there";
        if ((facts.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            folders.emplace_back(std::move(entry), path);
        else if (!set(entry.Get(), rules))
            return "its access rules cannot be set on " + Shown(path);
    } while (::FindNextFileW(find.Get(), &data));
    for (auto& [inner, path] : folders) {
        std::string why = GiveRulesBelow(inner.Get(), path, rules, owners, set);
        if (!why.empty())
            return why;
    }
    return {};
}

}  // namespace

std::string GiveCacheRules(void* held, const std::wstring& path, const core::FolderRules& rules,
                           core::IOwnerSource& owners, const RulesSetter& set)
{
    return GiveRulesBelow(static_cast<HANDLE>(held), path, rules, owners, set);
}

}  // namespace setup::sysconfig::installer
