#include "setup/engine/statements/statements_text_files_win32.h"

#include <windows.h>

#include <vector>

#include "core/copy_bytes_win32.h"
#include "core/folder_rules.h"
#include "core/full_path_win32.h"
#include "core/link_check_win32.h"
#include "core/own_names_win32.h"
#include "core/text_convert.h"
#include "core/unique_handle.h"
#include "setup/engine/system/checked_entry_win32.h"
#include "setup/engine/system/temp_folder_win32.h"
#include "setup/rtl/whole_file_win32.h"

namespace setup::engine {
namespace {

constexpr DWORD kIniBufferSize = 26000;
constexpr DWORD kChunkSize = 65536;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The existing file the script names, opened as itself for `access` when it is a file of its own:
// never what a link at the name leads to, nor a file whose data is another name's too.
core::UniqueFile OpenOwnFile(const std::wstring& path, DWORD access, DWORD share)
{
    core::UniqueFile file(
        ::CreateFileW(path.c_str(), access | FILE_READ_ATTRIBUTES, share, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file && !core::IsSoleFile(file.Get(), path)) {
        file.Reset();
        ::SetLastError(ERROR_ACCESS_DENIED);
    }
    return file;
}

// Clears a read-only mark (and the other attributes) through the file judged; true when the file
// is there and its own, so it may then be written.
bool MakeWritable(const std::wstring& path)
{
    const core::UniqueFile file = OpenOwnFile(path, FILE_WRITE_ATTRIBUTES, kShareAll);
    FILE_BASIC_INFO basic{};  // times of 0 stay as they are
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    return file &&
           ::SetFileInformationByHandle(file.Get(), FileBasicInfo, &basic, sizeof basic) != FALSE;
}

}  // namespace

std::u16string Win32AnsiCodec::ToUtf16(std::string_view ansi)
{
    const std::wstring wide = core::AnsiToWide(ansi);
    return std::u16string(wide.begin(), wide.end());
}

std::string Win32AnsiCodec::FromUtf16(std::u16string_view text)
{
    return core::WideToAnsi(std::wstring(text.begin(), text.end()));
}

TextFileRead Win32TextFileSystem::ReadFile(const std::string& path)
{
    TextFileRead result;
    core::UniqueFile file(::CreateFileA(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = ::GetLastError();
        result.exists = error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND &&
                        error != ERROR_INVALID_NAME;
        return result;
    }
    result.exists = true;
    std::vector<char> chunk(kChunkSize);
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(file.Get(), chunk.data(), kChunkSize, &read, nullptr))
            return result;
        if (read == 0)
            break;
        result.bytes.append(chunk.data(), read);
    }
    result.read = true;
    return result;
}

Win32TextFileSystem::Win32TextFileSystem(ReplaceWhole replaceWhole, core::IOwnerSource* owners,
                                         std::wstring temporaryFolder)
    : m_replaceWhole(replaceWhole ? std::move(replaceWhole)
                                  : ReplaceWhole([](const std::string& path, std::string_view bytes,
                                                    const core::FolderRules* rules) {
                                        return rtl::ReplaceWholeFile(path, bytes, rules);
                                    })),
      m_owners(owners != nullptr ? *owners : m_systemOwners),
      m_temporaryFolder(std::move(temporaryFolder))
{}

bool Win32TextFileSystem::InTemporaryFolder(const std::string& path)
{
    const std::wstring full = core::FullPathName(core::AnsiToWide(path));
    const std::size_t slash = full.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return false;
    // The folders as what they are, however each is spelled (a short form, a link's way to it).
    return core::SameIdentity(
        core::IdentityAt(full.substr(0, slash + 1)),
        core::IdentityAt(m_temporaryFolder.empty() ? SystemTempPath() : m_temporaryFolder));
}

bool Win32TextFileSystem::WriteFile(const std::string& path, const std::string& bytes)
{
    // A read-only mark is cleared on what is at the name, never through a link there; the link
    // itself is replaced below.
    SetCheckedAttributes(core::AnsiToWide(path), FILE_ATTRIBUTE_NORMAL);
    // A whole new file renamed over the old one: a failed write (a full disk) keeps the old text.
    const core::FolderRules own = core::RunOwnRules();
    return m_replaceWhole(path, bytes, InTemporaryFolder(path) ? &own : nullptr);
}

AppendOutcome Win32TextFileSystem::AppendFile(const std::string& path, const std::string& bytes)
{
    // Appended only to the file at the name itself, never through a link there.
    const std::wstring full = CheckedFullPath(core::AnsiToWide(path));
    if (full.empty())
        return AppendOutcome::Failed;
    // Judged before its read-only mark is touched, and again on the handle that adds the line.
    if (const core::UniqueFile file = OpenOwnFile(full, READ_CONTROL, kShareAll);
        file && IsOthersFile(file.Get()))
        return AppendOutcome::OthersFile;
    if (!MakeWritable(full))
        return AppendOutcome::Failed;
    const core::UniqueFile file = OpenOwnFile(full, FILE_APPEND_DATA | READ_CONTROL, 0);
    if (!file)
        return AppendOutcome::Failed;
    if (IsOthersFile(file.Get()))
        return AppendOutcome::OthersFile;
    return core::WriteAll(file.Get(), bytes) ? AppendOutcome::Appended : AppendOutcome::Failed;
}

bool Win32TextFileSystem::IsOthersFile(void* file)
{
    // The temporary folder of a run as SYSTEM lets anybody make a file first at a name a run uses.
    return core::JudgeExisting(false, true, m_owners.OwnerOf(file)) != core::ExistingObject::Own;
}

std::string Win32TextFileSystem::ReadIniValue(const std::string& file, const std::string& section,
                                              const std::string& key)
{
    std::vector<char> buffer(kIniBufferSize, '\0');
    const DWORD length = ::GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer.data(),
                                                    kIniBufferSize, file.c_str());
    return std::string(buffer.data(), std::min<DWORD>(length, kIniBufferSize - 1));
}

TextFileStatementServices Win32TextFileStatementServices(IWow64Services& wow64)
{
    static Win32TextFileSystem files;
    return {&wow64, &files};
}

}  // namespace setup::engine
