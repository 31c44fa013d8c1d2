/*
 * Renames an open object through its handle in one request, so the object renamed is the one
 * already held. RenameByHandle takes a path, turns it into its full NT form, and passes it to
 * SetFileInformationByHandle. RenameInFolder takes a bare name and resolves it from a held
 * folder's handle through NtSetInformationFile. Both build a FILE_RENAME_INFO buffer whose length
 * follows the name.
 */
#include "core/rename_by_handle_win32.h"

#include <windows.h>

#include <winternl.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "core/full_path_win32.h"
#include "core/library_function_win32.h"
#include "core/nt_path.h"

namespace core {

bool RenameByHandle(void* object, const std::wstring& path, bool replace)
{
    const std::wstring full = FullPathName(path);
    // An unresolvable path ends it before any request is made.
    if (full.empty())
        return false;
    const std::wstring target = NtFormOfFullPath(full);
    const std::size_t nameBytes = target.size() * sizeof(wchar_t);
    // The buffer holds the header up to FileName, then the name, then a terminator. FileNameLength
    // excludes the terminator: for "ab" it is 4, while the buffer has 6 bytes after the header.
    std::vector<std::byte> buffer(offsetof(FILE_RENAME_INFO, FileName) + nameBytes +
                                  sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    // With no root handle, the system reads the NT-form target as a full path.
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(info->FileName, target.c_str(), nameBytes + sizeof(wchar_t));
    return ::SetFileInformationByHandle(static_cast<HANDLE>(object), FileRenameInfo, info,
                                        static_cast<DWORD>(buffer.size())) != FALSE;
}

namespace {

// FileRenameInformation, whose request ntdll takes in FILE_RENAME_INFO's layout.
constexpr int kFileRenameInformation = 10;

using SetInformationCall = NTSTATUS(NTAPI*)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, int);
using StatusToErrorCall = ULONG(NTAPI*)(NTSTATUS);

}  // namespace

bool RenameInFolder(void* object, void* folder, const std::wstring& name, bool replace)
{
    // ntdll is in every process: binding its calls loads nothing. The system's own rename call
    // would make a bare name a path below the current folder.
    static const auto set = ModuleFunction<SetInformationCall>(::GetModuleHandleW(L"ntdll.dll"),
                                                               "NtSetInformationFile");
    static const auto toError = ModuleFunction<StatusToErrorCall>(::GetModuleHandleW(L"ntdll.dll"),
                                                                  "RtlNtStatusToDosError");
    // A name with a separator would leave the folder held.
    if (set == nullptr || toError == nullptr || folder == nullptr || name.empty() ||
        name.find_first_of(L"\\/") != std::wstring::npos) {
        ::SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    const std::size_t nameBytes = name.size() * sizeof(wchar_t);
    std::vector<std::byte> buffer(offsetof(FILE_RENAME_INFO, FileName) + nameBytes +
                                  sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    // The folder handle makes the system resolve the bare name inside that folder.
    info->RootDirectory = static_cast<HANDLE>(folder);
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(info->FileName, name.c_str(), nameBytes + sizeof(wchar_t));
    IO_STATUS_BLOCK io{};
    const NTSTATUS status = set(static_cast<HANDLE>(object), &io, info,
                                static_cast<ULONG>(buffer.size()), kFileRenameInformation);
    if (NT_SUCCESS(status))
        return true;
    ::SetLastError(toError(status));
    return false;
}

}  // namespace core
