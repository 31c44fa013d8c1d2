#include "core/rename_by_handle_win32.h"

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "core/full_path_win32.h"
#include "core/nt_path.h"

namespace core {

bool RenameByHandle(void* object, const std::wstring& path, bool replace)
{
    const std::wstring full = FullPathName(path);
    if (full.empty())
        return false;
    const std::wstring target = NtFormOfFullPath(full);
    const std::size_t nameBytes = target.size() * sizeof(wchar_t);
    std::vector<std::byte> buffer(offsetof(FILE_RENAME_INFO, FileName) + nameBytes +
                                  sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(info->FileName, target.c_str(), nameBytes + sizeof(wchar_t));
    return ::SetFileInformationByHandle(static_cast<HANDLE>(object), FileRenameInfo, info,
                                        static_cast<DWORD>(buffer.size())) != FALSE;
}

}  // namespace core
