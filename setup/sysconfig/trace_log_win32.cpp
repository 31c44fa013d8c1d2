// The process's trace log as the running Windows writes it.
#include "setup/sysconfig/trace_log_win32.h"

#include <windows.h>

#include "core/ansi_path_win32.h"
#include "core/folder_rules.h"
#include "core/full_path_win32.h"
#include "core/held_way_win32.h"
#include "core/link_check_win32.h"
#include "core/text_convert.h"
#include "setup/engine/system/temp_folder_win32.h"

namespace setup::sysconfig {
namespace {

// A holder adds at the end and reads what the file is and who owns it. Only a handle with access
// to the data or to deletion counts in the checks of sharing: adding is the access that keeps the
// name from being deleted or renamed. Its writing is the run's alone until Windows Installer is to
// add to the file; Windows Installer, whose processes all add to one log, shares writing.
constexpr DWORD kHolderAccess =
    FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | READ_CONTROL | SYNCHRONIZE;
constexpr DWORD kHolderShare = FILE_SHARE_READ;
constexpr DWORD kSharedHolderShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kOpenAsItself = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;

core::UniqueFile OpenExisting(const std::wstring& path, DWORD access, DWORD share)
{
    return core::UniqueFile(
        ::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, kOpenAsItself, nullptr));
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

// A file's name split for free names: "setup.log" as "setup" and ".log".
std::pair<std::wstring, std::wstring> StemAndExtension(const std::wstring& full)
{
    const std::wstring leaf = full.substr(full.find_last_of(L"\\/") + 1);
    const std::size_t dot = leaf.find_last_of(L'.');
    const std::wstring stem = dot == std::wstring::npos || dot == 0 ? leaf : leaf.substr(0, dot);
    return {stem, leaf.substr(stem.size())};
}

// The log's folders: no link on their way (whose account's they are is not asked); missing ones
// made with `make` when given, each taking its parent's rules.
core::WayAsk LogFolderWay(const core::FolderOnWayMaker* make = nullptr)
{
    core::WayAsk ask;
    ask.rule = core::WayRule::Links;
    // The log is made in the way's top alone: no folder is looked up by its identity.
    ask.knowFound = false;
    ask.makeMissing = make != nullptr;
    if (make != nullptr)
        ask.maker = *make;
    return ask;
}

}  // namespace

Win32TraceLogFiles::Win32TraceLogFiles(core::IOwnerSource& owners, std::wstring temporaryFolder,
                                       core::NewFileMaker make)
    : m_owners(owners), m_temporaryFolder(std::move(temporaryFolder)), m_make(std::move(make))
{}

Win32TraceLogFiles::HeldFile* Win32TraceLogFiles::Find(const std::string& name)
{
    for (const std::unique_ptr<HeldFile>& file : m_files)
        if (file->name == name)
            return file.get();
    return nullptr;
}

core::NewFileResult Win32TraceLogFiles::MakeNew(const std::wstring& path, core::UniqueFile& file,
                                                void* folder)
{
    // Its folder's rules may let every user read it (a TEMP or a drive's root).
    const core::FolderRules own = core::RunOwnRules();
    return m_make(path, file, kHolderAccess, kHolderShare, &own, folder);
}

bool Win32TraceLogFiles::MadeUnderFreeName(HeldFile& file, const std::wstring& folder,
                                           const std::wstring& full, unsigned firstAttempt,
                                           void* heldFolder)
{
    const auto [stem, extension] = StemAndExtension(full);
    file.path = core::MakeUnderFreeName(
        folder, stem, extension,
        [&](const std::wstring& path) { return MakeNew(path, file.holder, heldFolder); },
        firstAttempt);
    return !file.path.empty();
}

// What holds the log's name already, judged; empty when it is the run's own and now held (started
// anew, replaced by a new file of the run's own, which begins empty), else why it is left. Opened
// through the held folder's handle.
std::string Win32TraceLogFiles::TakeExisting(HeldFile& file, bool startAnew, void* folder)
{
    const std::string otherObject = "a link, a folder or a file with other names";
    const std::wstring leaf = file.path.substr(file.path.find_last_of(L"\\/") + 1);
    // Opened to be held, or to be removed for a new file: the writing of others is not shared, so a
    // file another program writes to is left.
    core::UniqueFile found =
        startAnew
            ? core::OpenInFolder(folder, leaf, DELETE | READ_CONTROL | SYNCHRONIZE, FILE_SHARE_READ)
            : core::OpenInFolder(folder, leaf, kHolderAccess, kHolderShare);
    if (!found)
        return ::GetLastError() == ERROR_SHARING_VIOLATION ? "a file another program has open"
                                                           : otherObject;
    if (!core::IsSoleFile(found.Get(), file.path))
        return otherObject;
    if (core::JudgeExisting(false, true, m_owners.OwnerOf(found.Get())) !=
        core::ExistingObject::Own)
        return "another user's file";
    if (!startAnew) {
        file.holder = std::move(found);
        return {};
    }
    // Made before with other rules (its folder's), or open to a reader still: what it held goes
    // anyway, and a new file takes the name.
    if (!core::DeleteByHandle(found.Get()))
        return "a file of the run's own that cannot be replaced";
    found.Reset();
    return MakeNew(file.path, file.holder, folder) == core::NewFileResult::Created
               ? std::string()
               : "a file of the run's own that cannot be replaced";
}

std::unique_ptr<Win32TraceLogFiles::HeldFile> Win32TraceLogFiles::Take(const std::string& name,
                                                                       bool startAnew,
                                                                       std::string& notice)
{
    const std::wstring full = core::FullPathName(core::AnsiToWide(name));
    const std::wstring folder = ParentOf(full);
    if (folder.empty() || folder.size() + 1 == full.size())
        return nullptr;
    auto file = std::make_unique<HeldFile>();
    file->name = name;
    file->path = full;
    // The way is held from before its judgment until the log is made in it: none of its folders
    // can be renamed or removed meanwhile to put another (a link) at its name, and the log is made
    // through the held folder's handle, never by a path that may lead elsewhere by then.
    core::HeldWay way;
    std::string refusal;
    if (!way.Take(folder, LogFolderWay(), refusal)) {
        // A link above the name would take the log, and its emptying, elsewhere: the log goes into
        // the run's temporary folder, as it does where a folder of the way cannot be held (it may
        // be renamed away, missing folders below it or not).
        const std::wstring temporary =
            m_temporaryFolder.empty() ? engine::SystemTempPath() : m_temporaryFolder;
        if (temporary.empty() || !MadeUnderFreeName(*file, temporary, full, 0, nullptr))
            return nullptr;
        notice = "    <Refused>The trace log \"" + Shown(full) + "\" is " +
                 (way.Fault() == core::WayFault::None ? "in a folder that cannot be held"
                                                      : "below a link") +
                 ", so the log is written to \"" + Shown(file->path) + "\"</Refused>";
    } else if (!way.Whole()) {
        return nullptr;
    } else if (const core::NewFileResult made = MakeNew(full, file->holder, way.Top());
               made == core::NewFileResult::Failed) {
        return nullptr;
    } else if (made == core::NewFileResult::Taken) {
        if (const std::string why = TakeExisting(*file, startAnew, way.Top()); !why.empty()) {
            // Left as it is: the log goes into a file of the run's own beside it.
            file->holder.Reset();
            if (!MadeUnderFreeName(*file, folder, full, 1, way.Top()))
                return nullptr;
            notice = "    <Refused>The trace log \"" + Shown(full) + "\" is " + why +
                     ", so the log is written to \"" + Shown(file->path) + "\"</Refused>";
        }
    }
    file->identity = core::IdentityOf(file->holder.Get());
    return file;
}

// Held, the file's name cannot lead elsewhere; what is opened by it is checked all the same.
bool Win32TraceLogFiles::ShareWriting(HeldFile& file)
{
    if (file.sharesWriting)
        return true;
    // A reader that shares writing holds the name while the holder is opened again.
    const core::UniqueFile bridge =
        OpenExisting(file.path, FILE_READ_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE);
    if (!bridge || !core::SameIdentity(core::IdentityOf(bridge.Get()), file.identity))
        return false;
    file.holder.Reset();
    file.holder = OpenExisting(file.path, kHolderAccess, kSharedHolderShare);
    if (!file.holder || !core::SameIdentity(core::IdentityOf(file.holder.Get()), file.identity)) {
        file.holder.Reset();
        return false;
    }
    file.sharesWriting = true;
    return true;
}

std::optional<std::string> Win32TraceLogFiles::Open(const std::string& path, bool startAnew)
{
    // A file held is the run's own since its first write, which was the only one to start anew.
    if (Find(path) != nullptr)
        return std::string();
    std::string notice;
    std::unique_ptr<HeldFile> taken = Take(path, startAnew, notice);
    if (!taken)
        return std::nullopt;
    m_files.push_back(std::move(taken));
    return notice;
}

bool Win32TraceLogFiles::Append(const std::string& path, std::string_view bytes)
{
    const HeldFile* file = Find(path);
    DWORD written = 0;
    // A handle that only adds writes at the file's end, wherever another writer left it.
    return file != nullptr && file->holder &&
           ::WriteFile(file->holder.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                       nullptr) &&
           written == bytes.size();
}

std::string Win32TraceLogFiles::FileFor(const std::string& path)
{
    HeldFile* file = Find(path);
    return file == nullptr || !ShareWriting(*file)
               ? std::string()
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
    MakeTraceLogFolder(path, core::MakeFolderOnWay);
}

void MakeTraceLogFolder(const std::string& path, const core::FolderOnWayMaker& make)
{
    // Folders are made below the part that is there only when no link leads that part away: each
    // missing one through its parent's held handle (taking its parent's rules), and held in turn,
    // so none is made through a folder put in the way meanwhile. One whose path leads elsewhere
    // once made (a folder above it swapped for a link) ends the making. One another run makes
    // meanwhile is gone on through only as a plain folder, the way held and judged again; a way
    // raced a second time is not chased further. Wherever the making ends, the log judges its way
    // again when it is written, and a refused one sends it to the temporary folder.
    core::HeldWay way;
    std::string refusal;
    way.Take(ParentOf(core::FullPathName(core::AnsiToWide(path))), LogFolderWay(&make), refusal);
}

}  // namespace setup::sysconfig
