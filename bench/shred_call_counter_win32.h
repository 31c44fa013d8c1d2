// A counting wrapper around the shred engine's system-call table: every entry the engine calls is
// counted and timed by name before it is passed on, so a benchmark can show calls per file and
// where the time goes.
#pragma once

#include "shred/engine/shred_system.h"

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace bench {

// Calls and time are tallied here by entry name. Stop's destructor always updates counts and
// seconds together, so every name in counts also has an entry in seconds, which PrintCounts relies
// on when it calls seconds.at.
struct CallTally
{
    std::map<std::string, long> counts;
    std::map<std::string, double> seconds;  // spent inside each entry

    // Runs the call and records it under the name. The return type is deduced from the call, and
    // "return call();" also compiles for void calls, which the void-returning entries below use.
    template <typename Call>
    auto Run(const char* name, Call&& call)
    {
        LARGE_INTEGER start{};
        ::QueryPerformanceCounter(&start);
        // The tally is made in a destructor rather than after the call. It therefore runs after
        // call() has produced the return value, and also while a throwing call unwinds, so the
        // time covers the whole call and a call that throws is still counted.
        struct Stop
        {
            CallTally& tally;
            const char* name;
            LARGE_INTEGER start;
            ~Stop()
            {
                LARGE_INTEGER end{};
                LARGE_INTEGER frequency{};
                ::QueryPerformanceCounter(&end);
                ::QueryPerformanceFrequency(&frequency);
                ++tally.counts[name];
                tally.seconds[name] += static_cast<double>(end.QuadPart - start.QuadPart) /
                                       static_cast<double>(frequency.QuadPart);
            }
        } stop{*this, name, start};
        return call();
    }
};

// Each entry is passed to the wrapped table through tally.Run. Files that Open returns are wrapped
// so that their own calls land in the same tally under "file." names. The wrapped table is held by
// reference and must outlive this object.
class CountingShredSystem : public shred::IShredSystem
{
public:
    explicit CountingShredSystem(shred::IShredSystem& inner) : m_inner(inner) {}

    CallTally tally;

    std::unique_ptr<shred::IShredFile> Open(const std::wstring& path,
                                            const shred::OpenOptions& options) override
    {
        // Open is timed before its result is wrapped, so the wrapper's allocation is not part of
        // its time. An open that fails is still counted.
        return Wrap(tally.Run("Open", [&] { return m_inner.Open(path, options); }));
    }
    std::unique_ptr<shred::IBackupStream> OpenBackupRead(const std::wstring& path) override
    {
        // The stream's reads and its end are counted with the open.
        return tally.Run("OpenBackupRead", [&] { return m_inner.OpenBackupRead(path); });
    }
    shred::ObjectFacts Facts(const std::wstring& path) override
    {
        return tally.Run("Facts", [&] { return m_inner.Facts(path); });
    }
    bool SetNormalAttributes(const std::wstring& path) override
    {
        return tally.Run("SetNormalAttributes", [&] { return m_inner.SetNormalAttributes(path); });
    }
    bool Move(const std::wstring& from, const std::wstring& to) override
    {
        return tally.Run("Move", [&] { return m_inner.Move(from, to); });
    }
    bool RemoveFile(const std::wstring& path) override
    {
        return tally.Run("RemoveFile", [&] { return m_inner.RemoveFile(path); });
    }
    bool RemoveFolder(const std::wstring& path) override
    {
        return tally.Run("RemoveFolder", [&] { return m_inner.RemoveFolder(path); });
    }
    std::vector<shred::FolderEntry> List(const std::wstring& folder) override
    {
        return tally.Run("List", [&] { return m_inner.List(folder); });
    }
    std::vector<shred::FolderEntry> FindMatches(const std::wstring& pattern) override
    {
        return tally.Run("FindMatches", [&] { return m_inner.FindMatches(pattern); });
    }
    std::wstring LongPath(const std::wstring& path) override
    {
        return tally.Run("LongPath", [&] { return m_inner.LongPath(path); });
    }
    std::wstring CurrentFolder() override
    {
        return tally.Run("CurrentFolder", [&] { return m_inner.CurrentFolder(); });
    }
    std::wstring DriveCurrentFolder(wchar_t drive) override
    {
        return tally.Run("DriveCurrentFolder", [&] { return m_inner.DriveCurrentFolder(drive); });
    }
    bool VolumeHasNamedStreams(const std::wstring& path) override
    {
        return tally.Run("VolumeHasNamedStreams",
                         [&] { return m_inner.VolumeHasNamedStreams(path); });
    }
    bool IsNtFamily() override
    {
        return tally.Run("IsNtFamily", [&] { return m_inner.IsNtFamily(); });
    }
    std::int64_t Counter() override
    {
        return tally.Run("Counter", [&] { return m_inner.Counter(); });
    }
    std::int64_t CounterFrequency() override
    {
        return tally.Run("CounterFrequency", [&] { return m_inner.CounterFrequency(); });
    }
    std::uint32_t Seconds() override
    {
        return tally.Run("Seconds", [&] { return m_inner.Seconds(); });
    }
    void YieldTimeSlice() override
    {
        tally.Run("YieldTimeSlice", [&] { m_inner.YieldTimeSlice(); });
    }
    void WaitForRun(void* pauseEvent) override
    {
        tally.Run("WaitForRun", [&] { m_inner.WaitForRun(pauseEvent); });
    }
    std::unique_ptr<shred::IRunEvent> CreateRunEvent(const std::wstring& name) override
    {
        // Its close is counted with it.
        return tally.Run("CreateRunEvent", [&] { return m_inner.CreateRunEvent(name); });
    }
    void WriteEvent(const shred::ShredEventRecord& record) override
    {
        tally.Run("WriteEvent", [&] { m_inner.WriteEvent(record); });
    }
    void Print(std::string_view text) override
    {
        tally.Run("Print", [&] { m_inner.Print(text); });
    }

private:
    class CountingFile : public shred::IShredFile
    {
    public:
        CountingFile(std::unique_ptr<shred::IShredFile> inner, CallTally& tally)
            : m_inner(std::move(inner)), m_tally(tally)
        {}
        // Closing the file means releasing the inner object, timed as "file.Close". The tally is
        // held by reference, so every wrapped file must be destroyed before the
        // CountingShredSystem that owns the tally.
        ~CountingFile() override
        {
            m_tally.Run("file.Close", [&] { m_inner.reset(); });
        }
        bool GetSize(std::uint64_t& size) override
        {
            return m_tally.Run("file.GetSize", [&] { return m_inner->GetSize(size); });
        }
        bool Seek(std::uint64_t offset) override
        {
            return m_tally.Run("file.Seek", [&] { return m_inner->Seek(offset); });
        }
        bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override
        {
            return m_tally.Run("file.Write", [&] { return m_inner->Write(data, length, written); });
        }
        // StartWrite is tallied under the same name as Write, so both ways of writing add up in
        // one entry.
        void StartWrite(const std::uint8_t* data, std::uint32_t length) override
        {
            m_tally.Run("file.Write", [&] { m_inner->StartWrite(data, length); });
        }
        bool FinishWrite(std::uint32_t& written) override { return m_inner->FinishWrite(written); }
        bool SetEndOfFile() override
        {
            return m_tally.Run("file.SetEndOfFile", [&] { return m_inner->SetEndOfFile(); });
        }
        bool SetTimes(std::uint64_t fileTime) override
        {
            return m_tally.Run("file.SetTimes", [&] { return m_inner->SetTimes(fileTime); });
        }
        bool Flush() override
        {
            return m_tally.Run("file.Flush", [&] { return m_inner->Flush(); });
        }
        bool MoveTo(const std::wstring& to) override
        {
            return m_tally.Run("file.MoveTo", [&] { return m_inner->MoveTo(to); });
        }
        bool DeleteOnClose() override
        {
            return m_tally.Run("file.DeleteOnClose", [&] { return m_inner->DeleteOnClose(); });
        }

    private:
        std::unique_ptr<shred::IShredFile> m_inner;
        CallTally& m_tally;
    };

    // A null result from a failed open is returned unchanged, so callers get the same null they
    // would get from the inner table.
    std::unique_ptr<shred::IShredFile> Wrap(std::unique_ptr<shred::IShredFile> file)
    {
        if (!file)
            return file;
        return std::make_unique<CountingFile>(std::move(file), tally);
    }

    shred::IShredSystem& m_inner;
};

}  // namespace bench
