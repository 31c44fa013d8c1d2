#include "setup/engine/system/checked_entry_win32.h"

#include <windows.h>

#include "core/full_path_win32.h"
#include "core/link_check_win32.h"
#include "core/unique_handle.h"

namespace setup::engine {

std::wstring CheckedFullPath(const std::wstring& path)
{
    std::wstring full = core::FullPathName(path);
    while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/'))
        full.pop_back();
    return full;
}

namespace {

core::UniqueFile OpenChecked(core::WalkLinkCheck& links, const std::wstring& path, DWORD access)
{
    const std::wstring full = CheckedFullPath(path);
    if (full.empty())
        return core::UniqueFile();
    return core::OpenCheckedEntry(links, full, access);
}

}  // namespace

bool RemoveCheckedEntry(core::WalkLinkCheck& links, const std::wstring& path, EntryKind kind)
{
    const core::UniqueFile entry = OpenChecked(links, path, DELETE);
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

bool RemoveCheckedEntry(const std::wstring& path, EntryKind kind)
{
    core::WalkLinkCheck links;
    return RemoveCheckedEntry(links, path, kind);
}

bool SetCheckedAttributes(core::WalkLinkCheck& links, const std::wstring& path,
                          std::uint32_t attributes)
{
    const core::UniqueFile entry = OpenChecked(links, path, FILE_WRITE_ATTRIBUTES);
    if (!entry)
        return false;
    // Times of 0 stay as they are.
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
    return ::SetFileInformationByHandle(entry.Get(), FileBasicInfo, &basic, sizeof basic) != FALSE;
}

bool SetCheckedAttributes(const std::wstring& path, std::uint32_t attributes)
{
    core::WalkLinkCheck links;
    return SetCheckedAttributes(links, path, attributes);
}

}  // namespace setup::engine
