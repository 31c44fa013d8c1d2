#include "setup/installer/cache_folder_rules_win32.h"

#include <windows.h>

#include <optional>
#include <vector>

#include "core/ansi_path_win32.h"
#include "core/text_convert.h"
#include "core/unique_handle.h"

namespace setup::sysconfig::installer {
namespace {

std::string Shown(const std::wstring& path)
{
    return "\"" + core::OwnAnsiPathOrShortForm(path).value_or(core::WideToAnsi(path)) + "\"";
}

// The first entry the folder lists; nothing when it holds none, an empty name when it cannot be
// listed (nothing is known of what it holds).
std::optional<std::wstring> FirstEntry(const std::wstring& folder)
{
    WIN32_FIND_DATAW data{};
    const core::UniqueFind find(::FindFirstFileW((folder + L"\\*").c_str(), &data));
    if (!find)
        return ::GetLastError() == ERROR_FILE_NOT_FOUND ? std::nullopt
                                                        : std::optional<std::wstring>(L"");
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..")
            return name;
    } while (::FindNextFileW(find.Get(), &data));
    return std::nullopt;
}

std::string HoldsReason(const std::wstring& folder, const std::wstring& entry)
{
    if (entry.empty())
        return Shown(folder) + " cannot be listed";
    return "it holds " + Shown(folder + L"\\" + entry) +
           ", which nothing tells from what another user put there";
}

// The access list of the object as it is, to be given back.
std::vector<unsigned char> SavedAccessList(HANDLE object)
{
    DWORD needed = 0;
    constexpr SECURITY_INFORMATION kWhat = DACL_SECURITY_INFORMATION;
    ::GetKernelObjectSecurity(object, kWhat, nullptr, 0, &needed);
    std::vector<unsigned char> saved(needed);
    if (needed == 0 || !::GetKernelObjectSecurity(object, kWhat, saved.data(), needed, &needed))
        saved.clear();
    return saved;
}

bool GiveBack(HANDLE object, std::vector<unsigned char>& saved)
{
    if (saved.empty())
        return false;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (!::GetSecurityDescriptorControl(saved.data(), &control, &revision))
        return false;
    const SECURITY_INFORMATION what =
        DACL_SECURITY_INFORMATION | ((control & SE_DACL_PROTECTED) != 0
                                         ? PROTECTED_DACL_SECURITY_INFORMATION
                                         : UNPROTECTED_DACL_SECURITY_INFORMATION);
    return ::SetKernelObjectSecurity(object, what, saved.data()) != FALSE;
}

}  // namespace

std::string TakeOpenFolder(void* held, const std::wstring& path, const core::FolderRules& rules,
                           const RulesSetter& set)
{
    const HANDLE folder = static_cast<HANDLE>(held);
    if (const std::optional<std::wstring> entry = FirstEntry(path))
        return HoldsReason(path, *entry);
    std::vector<unsigned char> earlier = SavedAccessList(folder);
    if (earlier.empty())
        return "its access rules cannot be read";
    if (!set(held, rules))
        return "its access rules cannot be set on " + Shown(path);
    // Added between the look and the rules: not the product's, and the folder stays as open as
    // it was, to be judged the same by a later run.
    if (const std::optional<std::wstring> entry = FirstEntry(path)) {
        GiveBack(folder, earlier);
        return HoldsReason(path, *entry);
    }
    return {};
}

}  // namespace setup::sysconfig::installer
