#include "setup/installer/cache_folder_helpers_win32.h"

#include <functional>
#include <string_view>
#include <vector>

#include "core/ansi_path_win32.h"
#include "core/full_path_win32.h"
#include "core/held_way_win32.h"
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

std::string NarrowPath(const std::wstring& path)
{
    return core::OwnAnsiPathOrShortForm(path).value_or(core::WideToAnsi(path));
}

std::string Shown(const std::wstring& path)
{
    return "\"" + NarrowPath(path) + "\"";
}

bool IsBelow(const std::wstring& path, const std::wstring& folder)
{
    return path.size() > folder.size() + 1 && path[folder.size()] == L'\\' &&
           core::SameSpelling(path.substr(0, folder.size()), folder);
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

namespace {

// Each name the folder open as `folder` lists but its own two, until `visit` answers false; false
// when the listing failed.
bool ForEachEntry(void* folder, const std::function<bool(std::wstring_view)>& visit)
{
    return core::ForEachListed(folder,
                               [&](const core::ListedEntry& entry) { return visit(entry.name); });
}

}  // namespace

bool HoldsNothing(void* folder)
{
    bool empty = true;
    return ForEachEntry(folder,
                        [&](std::wstring_view) {
                            empty = false;
                            return false;
                        }) &&
           empty;
}

namespace {

void EmptyToDepth(void* folder, int depth)
{
    std::vector<std::wstring> names;
    ForEachEntry(folder, [&](std::wstring_view name) {
        names.emplace_back(name);
        return true;
    });
    for (const std::wstring& name : names) {
        const core::UniqueFile entry = core::OpenInFolder(
            folder, name, DELETE | FILE_LIST_DIRECTORY | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE,
            kShareAll);
        BY_HANDLE_FILE_INFORMATION information{};
        if (!entry || !::GetFileInformationByHandle(entry.Get(), &information))
            continue;
        const DWORD attributes = information.dwFileAttributes;
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 && depth < 64)
            EmptyToDepth(entry.Get(), depth + 1);
        // A read-only file is not deleted until it is writable.
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            FILE_BASIC_INFO basic{};
            const DWORD writable = attributes & ~FILE_ATTRIBUTE_READONLY;
            basic.FileAttributes = writable != 0 ? writable : FILE_ATTRIBUTE_NORMAL;
            ::SetFileInformationByHandle(entry.Get(), FileBasicInfo, &basic, sizeof basic);
        }
        core::DeleteByHandle(entry.Get());
    }
}

}  // namespace

void EmptyByHandle(void* folder)
{
    EmptyToDepth(folder, 0);
}

}  // namespace setup::sysconfig::installer::cache_folder
