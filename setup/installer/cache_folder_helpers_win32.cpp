#include "setup/installer/cache_folder_helpers_win32.h"

#include <string_view>

#include "core/ansi_path_win32.h"
#include "core/full_path_win32.h"
#include "core/new_file_win32.h"
#include "core/own_names_win32.h"
#include "core/text_convert.h"

namespace setup::sysconfig::installer::cache_folder {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kAsItself = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;

}  // namespace

std::wstring FullFolderPath(const std::string& folder)
{
    std::wstring path = core::FullPathName(core::AnsiToWide(folder));
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return path;
}

bool Exists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool MissingError(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

core::UniqueFile OpenAsItself(const std::wstring& path, DWORD access)
{
    return core::UniqueFile(
        ::CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, kAsItself, nullptr));
}

std::string Shown(const std::wstring& path)
{
    return "\"" + core::OwnAnsiPathOrShortForm(path).value_or(core::WideToAnsi(path)) + "\"";
}

// No deletion access: a held folder must still be listed, which shares no deletion. Where another
// program's open refuses that (a user lists the cache sharing nothing), with no access to its
// data: what is found is judged before it is kept, and one kept is the run's own, whose rules and
// its root's let nobody else rename it.
core::UniqueFile OpenFound(void* root, const std::wstring& name)
{
    return core::HoldFolder([&](unsigned long access, unsigned long share) {
        return core::OpenInFolder(root, name, access, share);
    });
}

bool HoldsNothing(void* folder)
{
    alignas(8) unsigned char buffer[4096];
    FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;
    for (;;) {
        if (!::GetFileInformationByHandleEx(folder, kind, buffer, sizeof buffer))
            return ::GetLastError() == ERROR_NO_MORE_FILES;
        kind = FileIdBothDirectoryInfo;
        for (auto* entry = reinterpret_cast<FILE_ID_BOTH_DIR_INFO*>(buffer);;
             entry = reinterpret_cast<FILE_ID_BOTH_DIR_INFO*>(
                 reinterpret_cast<unsigned char*>(entry) + entry->NextEntryOffset)) {
            const std::wstring_view name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L"..")
                return false;
            if (entry->NextEntryOffset == 0)
                break;
        }
    }
}

}  // namespace setup::sysconfig::installer::cache_folder
