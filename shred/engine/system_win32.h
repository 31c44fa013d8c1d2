// The Win32 implementation of the engine's system-call table.
#pragma once

#include "core/link_check_win32.h"
#include "shred/engine/shred_system.h"

#include <memory>
#include <string>

namespace shred {

class BackgroundWriter;

class Win32ShredSystem : public IShredSystem
{
public:
    // With write-ahead, the next chunk of a file goes out on a writer thread while the engine
    // reports and waits; the thread is started on first use and ends with this object, so
    // such a system lives for one call. With `forOneCall`, the link rule keeps each folder's
    // final path for the system's life (one call, one thread): a walk then reads one final
    // path per folder and one per opened file.
    explicit Win32ShredSystem(bool writeAhead, bool forOneCall = true);
    ~Win32ShredSystem() override;
    Win32ShredSystem(const Win32ShredSystem&) = delete;
    Win32ShredSystem& operator=(const Win32ShredSystem&) = delete;

    std::unique_ptr<IShredFile> Open(const std::wstring& path, const OpenOptions& options) override;
    std::unique_ptr<IBackupStream> OpenBackupRead(const std::wstring& path) override;
    ObjectFacts Facts(const std::wstring& path) override;
    bool SetNormalAttributes(const std::wstring& path) override;
    bool Move(const std::wstring& from, const std::wstring& to) override;
    bool RemoveFile(const std::wstring& path) override;
    bool RemoveFolder(const std::wstring& path) override;
    std::vector<FolderEntry> List(const std::wstring& folder) override;
    std::vector<FolderEntry> FindMatches(const std::wstring& pattern) override;
    std::wstring LongPath(const std::wstring& path) override;
    std::wstring CurrentFolder() override;
    std::wstring DriveCurrentFolder(wchar_t drive) override;
    bool VolumeHasNamedStreams(const std::wstring& path) override;
    bool IsNtFamily() override;
    std::int64_t Counter() override;
    std::int64_t CounterFrequency() override;
    std::uint32_t Seconds() override;
    void YieldTimeSlice() override;
    void WaitForRun(void* pauseEvent) override;
    std::unique_ptr<IRunEvent> CreateRunEvent(const std::wstring& name) override;
    void WriteEvent(const ShredEventRecord& record) override;
    void Print(std::string_view text) override;

private:
    // The walk's kept check, or `fresh` for a system shared by any number of calls and threads.
    core::WalkLinkCheck& Links(core::WalkLinkCheck& fresh);

    std::unique_ptr<BackgroundWriter> m_writer;
    bool m_keepsLinks;
    core::WalkLinkCheck m_links;
};

// VNTCreateFileHandle's open: read and write, shared for both, write-through, with the engine's
// link rule (no link of either kind, no file with more than one name). NULL when refused or not
// opened.
void* OpenFileForRegionOverwrite(const std::wstring& path);

// A view of a file handle the caller keeps: closing the view leaves the handle open.
std::unique_ptr<IShredFile> BorrowFileHandle(void* handle);

// The process-wide default table, without write-ahead.
IShredSystem& DefaultShredSystem() noexcept;

}  // namespace shred
