#include "setup/engine/system/checked_entry_win32.h"

#include <windows.h>

#include "core/full_path_win32.h"
#include "core/link_check_win32.h"
#include "core/unique_handle.h"

namespace setup::engine {
namespace {

// The full path the link check judges, without a trailing separator (which would leave it no
// name to judge).
std::wstring FullPathOf(const std::wstring& path)
{
    std::wstring full = core::FullPathName(path);
    while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/'))
        full.pop_back();
    return full;
}

core::UniqueFile OpenChecked(const std::wstring& path, DWORD access)
{
    const std::wstring full = FullPathOf(path);
    if (full.empty())
        return core::UniqueFile();
    core::UniqueFile entry(::CreateFileW(
        full.c_str(), access | FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (entry && core::OpensElsewhere(entry.Get(), full)) {
        entry.Reset();
        ::SetLastError(ERROR_ACCESS_DENIED);
    }
    return entry;
}

}  // namespace

bool RemoveCheckedEntry(const std::wstring& path, EntryKind kind)
{
    const core::UniqueFile entry = OpenChecked(path, DELETE);
    if (!entry)
        return false;
    FILE_BASIC_INFO basic{};
    if (!::GetFileInformationByHandleEx(entry.Get(), FileBasicInfo, &basic, sizeof basic))
        return false;
    const bool folder = (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (folder != (kind == EntryKind::Folder)) {
        ::SetLastError(folder ? ERROR_ACCESS_DENIED : ERROR_DIRECTORY);
        return false;
    }
    FILE_DISPOSITION_INFO disposition{TRUE};
    return ::SetFileInformationByHandle(entry.Get(), FileDispositionInfo, &disposition,
                                        sizeof disposition) != FALSE;
}

bool SetCheckedAttributes(const std::wstring& path, std::uint32_t attributes)
{
    const core::UniqueFile entry = OpenChecked(path, FILE_WRITE_ATTRIBUTES);
    if (!entry)
        return false;
    // Times of 0 stay as they are.
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
    return ::SetFileInformationByHandle(entry.Get(), FileBasicInfo, &basic, sizeof basic) != FALSE;
}

}  // namespace setup::engine
