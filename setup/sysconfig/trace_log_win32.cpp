// The process's trace log as the running Windows writes it.
#include "setup/sysconfig/trace_log_win32.h"

#include <windows.h>

#include "core/ansi_path_win32.h"
#include "core/full_path_win32.h"
#include "core/link_check_win32.h"
#include "core/path_way_win32.h"
#include "core/text_convert.h"

namespace setup::sysconfig {
namespace {

// A holder adds at the end and reads what the file is and who owns it. Only a handle with access
// to the data or to deletion counts in the checks of sharing, and Windows Installer, whose
// processes all add to one log, shares writing: adding is the access that keeps the name from
// being deleted or renamed and does not lock Windows Installer out.
constexpr DWORD kHolderAccess =
    FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | READ_CONTROL | SYNCHRONIZE;
// Shared as the runtime's files are, so a reader or another writer of the log is not locked out;
// its deletion (and so its renaming) is not.
constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE;

core::UniqueFile OpenHolder(const std::wstring& path, DWORD disposition)
{
    return core::UniqueFile(::CreateFileW(path.c_str(), kHolderAccess, kShare, nullptr, disposition,
                                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                          nullptr));
}

bool SameFile(const core::FileIdentity& a, const core::FileIdentity& b)
{
    return a.known && b.known && a.volume == b.volume && a.indexHigh == b.indexHigh &&
           a.indexLow == b.indexLow;
}

bool Taken(DWORD error)
{
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

std::string Shown(const std::wstring& path)
{
    return core::OwnAnsiPathOrShortForm(path).value_or(core::WideToAnsi(path));
}

// The folder part of a full path; empty when it has none.
std::wstring ParentOf(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// A new file held beside `full`, under its name with 1, 2, ... before the extension; `path` gets
// its name. Nothing when none can be made.
core::UniqueFile MakeBeside(const std::wstring& full, std::wstring& path)
{
    const std::wstring folder = ParentOf(full);
    const std::wstring leaf = full.substr(folder.size() + 1);
    const std::size_t dot = leaf.find_last_of(L'.');
    const std::wstring stem = dot == std::wstring::npos || dot == 0 ? leaf : leaf.substr(0, dot);
    const std::wstring extension = leaf.substr(stem.size());
    for (unsigned attempt = 1; attempt < core::kFreeNameTries; ++attempt) {
        path = folder + L"\\" + core::FreeNameTry(stem, extension, attempt);
        core::UniqueFile made = OpenHolder(path, CREATE_NEW);
        if (made || !Taken(::GetLastError()))
            return made;
    }
    return {};
}

}  // namespace

Win32TraceLogFiles::HeldFile* Win32TraceLogFiles::Find(const std::string& name)
{
    for (const std::unique_ptr<HeldFile>& file : m_files)
        if (file->name == name)
            return file.get();
    return nullptr;
}

std::unique_ptr<Win32TraceLogFiles::HeldFile> Win32TraceLogFiles::Take(const std::string& name,
                                                                       std::string& notice)
{
    const std::wstring full = core::FullPathName(core::AnsiToWide(name));
    const std::wstring folder = ParentOf(full);
    if (folder.empty() || folder.size() + 1 == full.size())
        return nullptr;
    // A link above the name would take the log, and its emptying, elsewhere.
    core::WalkLinkCheck links;
    if (!core::JudgeWay(folder, core::WayRule::Links, links).Whole())
        return nullptr;
    auto file = std::make_unique<HeldFile>();
    file->name = name;
    file->path = full;
    file->holder = OpenHolder(full, CREATE_NEW);
    if (!file->holder) {
        if (!Taken(::GetLastError()))
            return nullptr;
        file->holder = OpenHolder(full, OPEN_EXISTING);
        std::string why;
        if (!file->holder || !core::IsSoleFile(file->holder.Get(), full))
            why = "a link, a folder or a file with other names";
        else if (core::JudgeExisting(false, true, m_owners.OwnerOf(file->holder.Get())) !=
                 core::ExistingObject::Own)
            why = "another user's file";
        if (!why.empty()) {
            // Left as it is: the log goes into a file of the run's own beside it.
            file->holder = MakeBeside(full, file->path);
            if (!file->holder)
                return nullptr;
            notice = "    <Refused>The trace log \"" + Shown(full) + "\" is " + why +
                     ", so the log is written to \"" + Shown(file->path) + "\"</Refused>";
        }
    }
    file->identity = core::IdentityOf(file->holder.Get());
    return file;
}

bool Win32TraceLogFiles::Empty(const HeldFile& file)
{
    const core::UniqueFile writer(::CreateFileW(
        file.path.c_str(), FILE_WRITE_DATA | FILE_READ_ATTRIBUTES, kShare, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    // Held, its name cannot lead elsewhere; what it opened is checked all the same.
    return writer && SameFile(core::IdentityOf(writer.Get()), file.identity) &&
           ::SetEndOfFile(writer.Get());
}

std::optional<std::string> Win32TraceLogFiles::Open(const std::string& path, bool startAnew)
{
    std::string notice;
    HeldFile* file = Find(path);
    if (file == nullptr) {
        std::unique_ptr<HeldFile> taken = Take(path, notice);
        if (!taken)
            return std::nullopt;
        m_files.push_back(std::move(taken));
        file = m_files.back().get();
    }
    if (startAnew && !Empty(*file))
        return std::nullopt;
    return notice;
}

bool Win32TraceLogFiles::Append(const std::string& path, std::string_view bytes)
{
    const HeldFile* file = Find(path);
    DWORD written = 0;
    // A handle that only adds writes at the file's end, wherever another writer left it.
    return file != nullptr &&
           ::WriteFile(file->holder.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                       nullptr) &&
           written == bytes.size();
}

std::string Win32TraceLogFiles::FileFor(const std::string& path)
{
    const HeldFile* file = Find(path);
    return file == nullptr ? std::string()
                           : core::OwnAnsiPathOrShortForm(file->path).value_or(std::string());
}

std::unique_ptr<ITraceLogFiles> SystemTraceLogFiles()
{
    static core::Win32OwnerSource owners;
    return std::make_unique<Win32TraceLogFiles>(owners);
}

TraceLog& ProcessTraceLog()
{
    static TraceLog log(
        TraceLogFormat{(::GetVersion() & 0x80000000u) == 0,  // the high bit marks Windows 9x
                       [](std::string_view text) {
                           const std::wstring wide = core::AnsiToWide(text);
                           return std::u16string(wide.begin(), wide.end());
                       }});
    return log;
}

void MakeTraceLogFolder(const std::string& path)
{
    std::wstring folder = ParentOf(core::FullPathName(core::AnsiToWide(path)));
    std::vector<std::wstring> missing;
    while (folder.size() > 3 && ::GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) {
        missing.push_back(folder);
        folder = ParentOf(folder);
    }
    // Folders are made below the part that is there only when no link leads that part away.
    core::WalkLinkCheck links;
    if (missing.empty() || folder.empty() || links.LinkOnTheWay(folder))
        return;
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (!::CreateDirectoryW(it->c_str(), nullptr) && !Taken(::GetLastError()))
            return;
}

}  // namespace setup::sysconfig
