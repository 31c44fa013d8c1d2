#include "core/new_file_win32.h"

#include <winternl.h>

#include <optional>

#include "core/folder_rules_win32.h"
#include "core/library_function_win32.h"
#include "core/own_names_win32.h"

namespace core {
namespace {

constexpr NTSTATUS kNameCollision = static_cast<NTSTATUS>(0xC0000035L);
constexpr unsigned long kShareAllEntries = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

using NtCreateFileCall = NTSTATUS(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES,
                                          PIO_STATUS_BLOCK, PLARGE_INTEGER, ULONG, ULONG, ULONG,
                                          ULONG, PVOID, ULONG);
using StatusToErrorCall = ULONG(NTAPI*)(NTSTATUS);

// The last part of a path, the name a file is made under in its held folder.
std::wstring LastPart(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// An object opened, or made, by its name in a folder held open: the system resolves the name from
// that folder's handle, whatever its path leads to by now. The status it ends with; the last
// error is set from it.
NTSTATUS OpenRelative(void* folder, const std::wstring& name, unsigned long access,
                      unsigned long share, unsigned long disposition, unsigned long options,
                      void* securityDescriptor, UniqueFile& opened)
{
    // ntdll is in every process: binding its calls loads nothing.
    static const auto create =
        ModuleFunction<NtCreateFileCall>(::GetModuleHandleW(L"ntdll.dll"), "NtCreateFile");
    static const auto toError = ModuleFunction<StatusToErrorCall>(::GetModuleHandleW(L"ntdll.dll"),
                                                                  "RtlNtStatusToDosError");
    opened.Reset();
    // A name with a separator would leave the folder held.
    if (create == nullptr || toError == nullptr || name.empty() ||
        name.find_first_of(L"\\/") != std::wstring::npos) {
        ::SetLastError(ERROR_INVALID_NAME);
        return static_cast<NTSTATUS>(0xC0000033L);  // the name is not valid
    }
    UNICODE_STRING unicodeName;
    unicodeName.Buffer = const_cast<wchar_t*>(name.c_str());
    unicodeName.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    unicodeName.MaximumLength = unicodeName.Length;
    OBJECT_ATTRIBUTES attributes{};
    attributes.Length = sizeof attributes;
    attributes.RootDirectory = static_cast<HANDLE>(folder);
    attributes.ObjectName = &unicodeName;
    attributes.Attributes = OBJ_CASE_INSENSITIVE;
    attributes.SecurityDescriptor = securityDescriptor;
    IO_STATUS_BLOCK io{};
    HANDLE handle = nullptr;
    // Opened for synchronous calls, as CreateFile opens a file without overlapped I/O.
    const NTSTATUS status = create(
        &handle, access | SYNCHRONIZE, &attributes, &io, nullptr, FILE_ATTRIBUTE_NORMAL, share,
        disposition, options | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_REPARSE_POINT, nullptr, 0);
    if (NT_SUCCESS(status))
        opened.Reset(handle);
    else
        ::SetLastError(toError(status));
    return status;
}

}  // namespace

NewFileResult CreateNewFileOpenedAs(const std::wstring& path, UniqueFile& file,
                                    unsigned long access, unsigned long share,
                                    const FolderRules* rules, void* folder)
{
    file.Reset();
    std::optional<RulesDescriptor> descriptor;
    if (!DescriptorOf(rules, descriptor))
        return NewFileResult::Failed;
    if (folder != nullptr) {
        const NTSTATUS status = OpenRelative(
            folder, LastPart(path), access, share, FILE_CREATE, FILE_NON_DIRECTORY_FILE,
            descriptor ? descriptor->Attributes()->lpSecurityDescriptor : nullptr, file);
        if (file)
            return NewFileResult::Created;
        return status == kNameCollision ? NewFileResult::Taken : NewFileResult::Failed;
    }
    // A link at the name is not followed: one that names nothing yet would have its target made.
    file.Reset(::CreateFileW(path.c_str(), access, share,
                             descriptor ? descriptor->Attributes() : nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file)
        return NewFileResult::Created;
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? NewFileResult::Taken
                                                                       : NewFileResult::Failed;
}

NewFileResult CreateNewFile(const std::wstring& path, UniqueFile& file, unsigned long extraAccess,
                            const FolderRules* rules)
{
    // Reading its attributes lets the maker learn its identity, by which it is removed later.
    return CreateNewFileOpenedAs(path, file, kNewFileAccess | extraAccess, 0, rules);
}

UniqueFile OpenInFolder(void* folder, const std::wstring& name, unsigned long access,
                        unsigned long share)
{
    UniqueFile opened;
    OpenRelative(folder, name, access | FILE_READ_ATTRIBUTES, share, FILE_OPEN, 0, nullptr, opened);
    return opened;
}

UniqueFile HoldFolder(const FolderOpener& open)
{
    constexpr unsigned long kPassThrough = FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
    for (const unsigned long access :
         {kHeldFolderAccess | READ_CONTROL, kHeldFolderAccess, kPassThrough}) {
        UniqueFile opened = open(access, kHeldFolderShare);
        if (opened)
            return opened;
        if (::GetLastError() == ERROR_SHARING_VIOLATION)
            break;
        // Missing, or not to be opened at all.
        if (::GetLastError() != ERROR_ACCESS_DENIED)
            return opened;
    }
    if (::GetLastError() != ERROR_SHARING_VIOLATION)
        return {};
    UniqueFile opened = open(kWeakHeldFolderAccess | READ_CONTROL, kShareAllEntries);
    if (!opened && ::GetLastError() == ERROR_ACCESS_DENIED)
        opened = open(kWeakHeldFolderAccess, kShareAllEntries);
    return opened;
}

NewFileResult CreateNewFolderIn(void* folder, const std::wstring& name, UniqueFile& made,
                                const FolderRules* rules)
{
    made.Reset();
    std::optional<RulesDescriptor> descriptor;
    if (!DescriptorOf(rules, descriptor))
        return NewFileResult::Failed;
    const NTSTATUS status =
        OpenRelative(folder, name, kHeldFolderAccess | READ_CONTROL, kHeldFolderShare, FILE_CREATE,
                     FILE_DIRECTORY_FILE,
                     descriptor ? descriptor->Attributes()->lpSecurityDescriptor : nullptr, made);
    if (made)
        return NewFileResult::Created;
    return status == kNameCollision ? NewFileResult::Taken : NewFileResult::Failed;
}

FolderOnWay MakeFolderOnWay(void* parent, const std::wstring& path, UniqueFile& made,
                            const FolderRules* rules)
{
    const std::wstring name = LastPart(path);
    switch (CreateNewFolderIn(parent, name, made, rules)) {
        case NewFileResult::Created:
            break;
        case NewFileResult::Taken:
            return FolderOnWay::Taken;
        case NewFileResult::Failed:
            return FolderOnWay::Failed;
    }
    // Made in the folder held; whatever is to follow goes by the path, which must name it.
    const UniqueFile named(::CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
        nullptr));
    const FileIdentity identity = IdentityOf(made.Get());
    if (named && SameIdentity(IdentityOf(named.Get()), identity))
        return FolderOnWay::Made;
    // Removed where it was made, as itself: the name in the held parent is still the one made. Its
    // holder shares no deletion, so it goes first.
    made.Reset();
    const UniqueFile doomed = OpenInFolder(parent, name, DELETE, kShareAllEntries);
    if (doomed && SameIdentity(IdentityOf(doomed.Get()), identity))
        DeleteByHandle(doomed.Get());
    return FolderOnWay::Elsewhere;
}

NewFileResult AsNewFileResult(FolderOnWay made)
{
    switch (made) {
        case FolderOnWay::Made:
            return NewFileResult::Created;
        case FolderOnWay::Taken:
            return NewFileResult::Taken;
        case FolderOnWay::Elsewhere:
        case FolderOnWay::Failed:
            break;
    }
    return NewFileResult::Failed;
}

bool ForEachListed(void* folder, const std::function<bool(const ListedEntry&)>& visit)
{
    alignas(8) unsigned char buffer[4096];
    FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;
    for (;;) {
        if (!::GetFileInformationByHandleEx(static_cast<HANDLE>(folder), kind, buffer,
                                            sizeof buffer))
            return ::GetLastError() == ERROR_NO_MORE_FILES;
        kind = FileIdBothDirectoryInfo;
        for (auto* entry = reinterpret_cast<FILE_ID_BOTH_DIR_INFO*>(buffer);;
             entry = reinterpret_cast<FILE_ID_BOTH_DIR_INFO*>(
                 reinterpret_cast<unsigned char*>(entry) + entry->NextEntryOffset)) {
            const ListedEntry listed{
                std::wstring_view(entry->FileName, entry->FileNameLength / sizeof(wchar_t)),
                entry->FileAttributes, entry->LastWriteTime.QuadPart};
            if (listed.name != L"." && listed.name != L".." && !visit(listed))
                return true;
            if (entry->NextEntryOffset == 0)
                break;
        }
    }
}

}  // namespace core
