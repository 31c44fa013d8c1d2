#include "shred/engine/system_win32.h"

#include "core/full_path_win32.h"
#include "core/link_check_win32.h"
#include "core/rename_by_handle_win32.h"
#include "core/unique_handle.h"
#include "shred/engine/background_writer.h"
#include "shred/engine/shred_target.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

namespace shred {
namespace {

using core::UniqueEventSource;

// Junctions and symbolic links name another object; other reparse points are data of their own.
bool IsReparseLink(const WIN32_FIND_DATAW& data)
{
    return (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           IsReparseTagNameSurrogate(data.dwReserved0);
}

bool IsDots(const wchar_t* name)
{
    return std::wcscmp(name, L".") == 0 || std::wcscmp(name, L"..") == 0;
}

bool SetNormalAttributesOf(HANDLE file)
{
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;  // times of 0 stay as they are
    return ::SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic) != FALSE;
}

class Win32File : public IShredFile
{
public:
    // Started writes go through `writer` when there is one, else run at once.
    Win32File(core::UniqueFile file, BackgroundWriter* writer)
        : m_owner(std::move(file)), m_handle(m_owner.Get()), m_writer(writer)
    {}
    // Borrowed: the caller keeps the handle and closes it.
    explicit Win32File(HANDLE handle) : m_handle(handle) {}
    ~Win32File() override
    {
        // The handle closes after this: a write still running must end first.
        std::uint32_t ignored = 0;
        if (m_inFlight)
            FinishWrite(ignored);
    }

    bool GetSize(std::uint64_t& size) override
    {
        LARGE_INTEGER value{};
        if (!::GetFileSizeEx(m_handle, &value))
            return false;
        size = static_cast<std::uint64_t>(value.QuadPart);
        return true;
    }

    bool Seek(std::uint64_t offset) override
    {
        LARGE_INTEGER distance{};
        distance.QuadPart = static_cast<LONGLONG>(offset);
        return ::SetFilePointerEx(m_handle, distance, nullptr, FILE_BEGIN) != FALSE;
    }

    bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override
    {
        DWORD count = 0;
        const BOOL ok = ::WriteFile(m_handle, data, length, &count, nullptr);
        written = count;
        return ok != FALSE;
    }

    void StartWrite(const std::uint8_t* data, std::uint32_t length) override
    {
        m_inFlight = m_writer && m_writer->Start(m_handle, data, length);
        if (!m_inFlight)
            IShredFile::StartWrite(data, length);
    }

    bool FinishWrite(std::uint32_t& written) override
    {
        if (!m_inFlight)
            return IShredFile::FinishWrite(written);
        m_inFlight = false;
        return m_writer->Finish(written);
    }

    bool SetEndOfFile() override { return ::SetEndOfFile(m_handle) != FALSE; }

    bool SetTimes(std::uint64_t fileTime) override
    {
        FILETIME time{static_cast<DWORD>(fileTime), static_cast<DWORD>(fileTime >> 32)};
        return ::SetFileTime(m_handle, &time, &time, &time) != FALSE;
    }

    bool Flush() override { return ::FlushFileBuffers(m_handle) != FALSE; }

    // One request to the system where a move by path opens, renames and closes the file.
    bool MoveTo(const std::wstring& to) override
    {
        return core::RenameByHandle(m_handle, to, false);
    }

    bool DeleteOnClose() override
    {
        FILE_DISPOSITION_INFO disposition{TRUE};
        return ::SetFileInformationByHandle(m_handle, FileDispositionInfo, &disposition,
                                            sizeof disposition) != FALSE;
    }

private:
    core::UniqueFile m_owner;
    HANDLE m_handle;
    BackgroundWriter* m_writer = nullptr;  // the call's, shared by its files
    bool m_inFlight = false;
};

class Win32BackupStream : public IBackupStream
{
public:
    explicit Win32BackupStream(core::UniqueFile file) : m_file(std::move(file)) {}
    ~Win32BackupStream() override
    {
        // A last read with the abort flag releases the backup context.
        if (m_context) {
            DWORD read = 0;
            ::BackupRead(m_file.Get(), nullptr, 0, &read, TRUE, FALSE, &m_context);
        }
    }

    bool Read(std::uint8_t* buffer, std::uint32_t length, std::uint32_t& read) override
    {
        DWORD count = 0;
        const BOOL ok =
            ::BackupRead(m_file.Get(), buffer, length, &count, FALSE, FALSE, &m_context);
        read = count;
        return ok != FALSE;
    }

    bool Seek(std::uint64_t distance, std::uint64_t& moved) override
    {
        DWORD low = 0;
        DWORD high = 0;
        const BOOL ok = ::BackupSeek(m_file.Get(), static_cast<DWORD>(distance),
                                     static_cast<DWORD>(distance >> 32), &low, &high, &m_context);
        moved = (static_cast<std::uint64_t>(high) << 32) | low;
        return ok != FALSE;
    }

private:
    core::UniqueFile m_file;
    LPVOID m_context = nullptr;
};

// The object's attributes and reparse tag, and its count of names (a file reached through more
// than one shares its data with the others). Not GetFileInformationByHandle: its volume serial
// costs milliseconds a file under Wine.
struct OpenedFacts
{
    FILE_ATTRIBUTE_TAG_INFO tag{};
    FILE_STANDARD_INFO standard{};
};

bool ReadFacts(HANDLE file, OpenedFacts& facts)
{
    return ::GetFileInformationByHandleEx(file, FileAttributeTagInfo, &facts.tag,
                                          sizeof facts.tag) &&
           ::GetFileInformationByHandleEx(file, FileStandardInfo, &facts.standard,
                                          sizeof facts.standard);
}

// How a file is opened to be written, cut or redated in place.
struct OwnFileRequest
{
    DWORD access;
    DWORD share;
    DWORD flags;
    bool clearsAttributes;  // normal attributes first, through the handle judged
};

// The read-only attribute keeps a file from being opened for writing: it goes first, through a
// handle judged as the write's is.
bool ClearAttributesOf(const std::wstring& path, core::WalkLinkCheck& links)
{
    const std::wstring file = core::WithoutStream(path);
    core::UniqueFile opened(::CreateFileW(
        file.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    OpenedFacts facts;
    if (!opened || !ReadFacts(opened.Get(), facts) ||
        (facts.tag.FileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) !=
            0 ||
        facts.standard.NumberOfLinks > 1 || links.OpensElsewhere(opened.Get(), file))
        return false;
    return SetNormalAttributesOf(opened.Get());
}

// Opens a file or stream to be written, cut or redated in place, or refuses it (nothing, with
// ERROR_ACCESS_DENIED): a link of Windows (a junction or symbolic link), an object that opens as
// another (a host link under Wine), a file with more than one name (a hard link: its data lives
// on under the other names, so none of it may be overwritten, cut or redated through this one),
// or one whose facts or final path cannot be read.
core::UniqueFile OpenOwnFile(const std::wstring& path, const OwnFileRequest& request,
                             core::WalkLinkCheck& links)
{
    const auto open = [&](DWORD extraFlags) {
        return core::UniqueFile(::CreateFileW(path.c_str(), request.access, request.share, nullptr,
                                              OPEN_EXISTING, request.flags | extraFlags, nullptr));
    };
    const auto refuse = [] {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return core::UniqueFile();
    };
    // Opened first without following links: a link that appeared since the object was examined
    // is refused rather than written through.
    core::UniqueFile file = open(FILE_FLAG_OPEN_REPARSE_POINT);
    if (!file && request.clearsAttributes && ::GetLastError() == ERROR_ACCESS_DENIED &&
        ClearAttributesOf(path, links))
        file = open(FILE_FLAG_OPEN_REPARSE_POINT);
    if (!file)
        return file;
    OpenedFacts facts;
    if (!ReadFacts(file.Get(), facts))
        return refuse();
    // Other reparse points (deduplicated or placeholder files) are opened again normally, so
    // that their own driver sees the writes.
    if ((facts.tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        if (IsReparseTagNameSurrogate(facts.tag.ReparseTag))
            return refuse();
        file.Reset();
        file = open(0);
        if (!file || !ReadFacts(file.Get(), facts))
            return refuse();
    }
    if (facts.standard.NumberOfLinks > 1)
        return refuse();
    // A link the system does not mark opens as what it names.
    if (links.OpensElsewhere(file.Get(), path))
        return refuse();
    if (request.clearsAttributes && facts.tag.FileAttributes != FILE_ATTRIBUTE_NORMAL)
        SetNormalAttributesOf(file.Get());
    return file;
}

// Removes the object a path names through the handle it was judged on: opened as itself (a link
// of Windows goes as a name), refused when it opens as another object (a host link under Wine) or
// is not of the kind asked for. Another name put in its place meanwhile is never reached.
bool RemoveJudged(const std::wstring& path, bool folder, core::WalkLinkCheck& links)
{
    core::UniqueFile opened(::CreateFileW(
        path.c_str(), DELETE | FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!opened)
        return false;
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!::GetFileInformationByHandleEx(opened.Get(), FileAttributeTagInfo, &tag, sizeof tag))
        return false;
    // A named stream's handle tells its file's kind; the stream goes either way.
    const bool isFolder = (tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (core::WithoutStream(path) == path && isFolder != folder) {
        ::SetLastError(folder ? ERROR_DIRECTORY : ERROR_ACCESS_DENIED);
        return false;
    }
    if (links.OpensElsewhere(opened.Get(), path)) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // A folder that still holds anything refuses.
    FILE_DISPOSITION_INFO disposition{TRUE};
    return ::SetFileInformationByHandle(opened.Get(), FileDispositionInfo, &disposition,
                                        sizeof disposition) != FALSE;
}

}  // namespace

std::unique_ptr<IShredFile> Win32ShredSystem::Open(const std::wstring& path,
                                                   const OpenOptions& options)
{
    const OwnFileRequest request{
        GENERIC_READ | GENERIC_WRITE | (options.forRemoval ? DELETE : 0u),
        options.shareReadWrite ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0u,
        FILE_FLAG_WRITE_THROUGH | FILE_ATTRIBUTE_NORMAL |
            (options.notContentIndexed ? FILE_ATTRIBUTE_NOT_CONTENT_INDEXED : 0u),
        options.clearsAttributes};
    core::WalkLinkCheck fresh;
    core::UniqueFile file = OpenOwnFile(path, request, Links(fresh));
    if (!file)
        return nullptr;
    return std::make_unique<Win32File>(std::move(file), m_writer.get());
}

std::unique_ptr<IBackupStream> Win32ShredSystem::OpenBackupRead(const std::wstring& path)
{
    core::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file)
        return nullptr;
    return std::make_unique<Win32BackupStream>(std::move(file));
}

core::WalkLinkCheck& Win32ShredSystem::Links(core::WalkLinkCheck& fresh)
{
    return m_keepsLinks ? m_links : fresh;
}

ObjectFacts Win32ShredSystem::Facts(const std::wstring& path)
{
    ObjectFacts facts;
    WIN32_FIND_DATAW data{};
    core::UniqueFind find(::FindFirstFileW(path.c_str(), &data));
    if (!find)
        return facts;
    facts.exists = true;
    facts.isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    core::WalkLinkCheck fresh;
    // Judged by the name the listing gives it (a short name asked for is listed long).
    facts.isLink = IsReparseLink(data) || Links(fresh).EntryOpensElsewhere(
                                              core::FolderOf(path), data.cFileName, facts.isFolder);
    return facts;
}

// Through the handle judged, so a link put at the name after the object was examined is not
// followed.
bool Win32ShredSystem::SetNormalAttributes(const std::wstring& path)
{
    core::WalkLinkCheck fresh;
    const core::UniqueFile opened =
        core::OpenCheckedEntry(Links(fresh), path, FILE_WRITE_ATTRIBUTES);
    return opened && SetNormalAttributesOf(opened.Get());
}

bool Win32ShredSystem::Move(const std::wstring& from, const std::wstring& to)
{
    core::WalkLinkCheck fresh;
    const core::UniqueFile opened =
        core::OpenCheckedEntry(Links(fresh), from, DELETE | SYNCHRONIZE);
    return opened && core::RenameByHandle(opened.Get(), to, false);
}

bool Win32ShredSystem::RemoveFile(const std::wstring& path)
{
    core::WalkLinkCheck fresh;
    return RemoveJudged(path, false, Links(fresh));
}

bool Win32ShredSystem::RemoveFolder(const std::wstring& path)
{
    core::WalkLinkCheck fresh;
    return RemoveJudged(path, true, Links(fresh));
}

std::vector<FolderEntry> Win32ShredSystem::List(const std::wstring& folder)
{
    std::vector<FolderEntry> entries;
    for (FolderEntry& entry : FindMatches(folder + L"\\*")) {
        if (entry.name != L"." && entry.name != L"..")
            entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<FolderEntry> Win32ShredSystem::FindMatches(const std::wstring& pattern)
{
    std::vector<FolderEntry> entries;
    // A search opens the folder and reads it; a name that matches only itself is looked up
    // directly, unless it is a reparse point, whose tag only the search gives.
    const std::wstring name = core::ObjectNameOf(pattern);
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (MatchesOnlyItself(name) && name.size() + 1 < pattern.size() &&
        pattern[pattern.size() - name.size() - 1] == L'\\') {
        const bool found =
            ::GetFileAttributesExW(pattern.c_str(), GetFileExInfoStandard, &attributes) != FALSE;
        const DWORD error = found ? ERROR_SUCCESS : ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return entries;
        if (found && (attributes.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
            const bool isFolder = (attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            core::WalkLinkCheck fresh;
            const bool isLink =
                isFolder && Links(fresh).EntryOpensElsewhere(core::FolderOf(pattern), name, true);
            entries.push_back(FolderEntry{name, isFolder, isLink});
            return entries;
        }
    }
    WIN32_FIND_DATAW data{};
    core::UniqueFind find(::FindFirstFileW(pattern.c_str(), &data));
    if (!find)
        return entries;
    const std::wstring folder = core::FolderOf(pattern);
    core::WalkLinkCheck fresh;
    core::WalkLinkCheck& links = Links(fresh);
    do {
        const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // A folder is judged before it is walked, and its final path kept for its entries; a
        // file is judged on the handle that writes it, never opened just to be listed.
        const bool isLink =
            IsReparseLink(data) || (isFolder && !IsDots(data.cFileName) &&
                                    links.EntryOpensElsewhere(folder, data.cFileName, true));
        entries.push_back(FolderEntry{data.cFileName, isFolder, isLink});
    } while (::FindNextFileW(find.Get(), &data));
    return entries;
}

std::wstring Win32ShredSystem::LongPath(const std::wstring& path)
{
    // Each call looks up every folder of the path: ask once with room for the usual length and
    // a second time only for a longer one.
    std::wstring longPath(MAX_PATH, L'\0');
    DWORD length = ::GetLongPathNameW(path.c_str(), longPath.data(), MAX_PATH);
    if (length >= MAX_PATH) {
        longPath.assign(length, L'\0');
        const DWORD needed = length;
        length = ::GetLongPathNameW(path.c_str(), longPath.data(), needed);
        if (length >= needed)
            return path;
    }
    if (length == 0)
        return path;
    longPath.resize(length);
    return longPath;
}

std::wstring Win32ShredSystem::CurrentFolder()
{
    const DWORD needed = ::GetCurrentDirectoryW(0, nullptr);
    if (needed == 0)
        return std::wstring();
    std::wstring folder(needed, L'\0');
    const DWORD length = ::GetCurrentDirectoryW(needed, folder.data());
    if (length == 0 || length >= needed)
        return std::wstring();
    folder.resize(length);
    return folder;
}

std::wstring Win32ShredSystem::DriveCurrentFolder(wchar_t drive)
{
    // The full form of a bare drive is that drive's current folder.
    const wchar_t bare[] = {drive, L':', L'\0'};
    return core::FullPathName(bare);
}

bool Win32ShredSystem::VolumeHasNamedStreams(const std::wstring& path)
{
    std::wstring root(std::max<std::size_t>(path.size() + 2, MAX_PATH + 1), L'\0');
    if (!::GetVolumePathNameW(path.c_str(), root.data(), static_cast<DWORD>(root.size())))
        return true;
    DWORD flags = 0;
    if (!::GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0))
        return true;
    return (flags & FILE_NAMED_STREAMS) != 0;
}

bool Win32ShredSystem::IsNtFamily()
{
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const BOOL ok = ::GetVersionExW(&info);
#pragma GCC diagnostic pop
    return ok && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

std::int64_t Win32ShredSystem::Counter()
{
    LARGE_INTEGER value{};
    ::QueryPerformanceCounter(&value);
    return value.QuadPart;
}

std::int64_t Win32ShredSystem::CounterFrequency()
{
    LARGE_INTEGER value{};
    ::QueryPerformanceFrequency(&value);
    return value.QuadPart;
}

std::uint32_t Win32ShredSystem::Seconds()
{
    // The C runtime's time() gives the same seconds since 1970 but asks for the time zone first,
    // which costs far more than the system clock itself.
    constexpr std::uint64_t kUnixEpochFileTime = 116444736000000000ull;
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    const std::uint64_t fileTime =
        (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return static_cast<std::uint32_t>((fileTime - kUnixEpochFileTime) / 10000000ull);
}

void Win32ShredSystem::YieldTimeSlice()
{
    ::Sleep(0);
}

void Win32ShredSystem::WaitForRun(void* pauseEvent)
{
    ::WaitForSingleObject(static_cast<HANDLE>(pauseEvent), INFINITE);
}

namespace {

class Win32RunEvent : public IRunEvent
{
public:
    explicit Win32RunEvent(core::UniqueEvent event) : m_event(std::move(event)) {}
    void* Handle() override { return m_event.Get(); }

private:
    core::UniqueEvent m_event;
};

}  // namespace

std::unique_ptr<IRunEvent> Win32ShredSystem::CreateRunEvent(const std::wstring& name)
{
    core::UniqueEvent event(::CreateEventW(nullptr, TRUE, TRUE, name.c_str()));
    if (!event)
        return nullptr;
    return std::make_unique<Win32RunEvent>(std::move(event));
}

void Win32ShredSystem::WriteEvent(const ShredEventRecord& record)
{
    UniqueEventSource source(::RegisterEventSourceW(nullptr, kShredEventSource));
    if (!source)
        return;
    const wchar_t* strings[] = {record.path.c_str(), record.algorithm.c_str(),
                                record.result.c_str()};
    ::ReportEventW(source.Get(), record.type, record.category, record.eventId, nullptr, 3, 0,
                   strings, nullptr);
}

void Win32ShredSystem::Print(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void* OpenFileForRegionOverwrite(const std::wstring& path)
{
    core::WalkLinkCheck links;
    const OwnFileRequest request{GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 FILE_FLAG_WRITE_THROUGH | FILE_ATTRIBUTE_NORMAL, false};
    core::UniqueFile file = OpenOwnFile(path, request, links);
    return file ? file.Release() : nullptr;
}

std::unique_ptr<IShredFile> BorrowFileHandle(void* handle)
{
    return std::make_unique<Win32File>(static_cast<HANDLE>(handle));
}

Win32ShredSystem::Win32ShredSystem(bool writeAhead, bool forOneCall) : m_keepsLinks(forOneCall)
{
    if (writeAhead)
        m_writer = std::make_unique<BackgroundWriter>();
}

Win32ShredSystem::~Win32ShredSystem() = default;

IShredSystem& DefaultShredSystem() noexcept
{
    // Process-wide and so without a writer thread: none may be left to join while the library
    // is unloaded.
    static Win32ShredSystem system(false, false);
    return system;
}

}  // namespace shred
