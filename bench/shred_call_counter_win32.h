// A counting wrapper around the shred engine's system-call table: every entry the engine calls is
// counted by name before it is passed on, so a benchmark can show calls per file.
#pragma once

#include "shred/engine/shred_system.h"

#include <map>
#include <memory>
#include <string>

namespace bench {

class CountingShredSystem : public shred::IShredSystem
{
public:
    explicit CountingShredSystem(shred::IShredSystem& inner) : m_inner(inner) {}

    std::map<std::string, long> counts;

    std::unique_ptr<shred::IShredFile> Open(const std::wstring& path,
                                            const shred::OpenOptions& options) override
    {
        return Count("Open", m_inner.Open(path, options));
    }
    std::unique_ptr<shred::IBackupStream> OpenBackupRead(const std::wstring& path) override
    {
        return Count("OpenBackupRead", m_inner.OpenBackupRead(path));
    }
    shred::ObjectFacts Facts(const std::wstring& path) override
    {
        return Count("Facts", m_inner.Facts(path));
    }
    bool SetNormalAttributes(const std::wstring& path) override
    {
        return Count("SetNormalAttributes", m_inner.SetNormalAttributes(path));
    }
    bool Move(const std::wstring& from, const std::wstring& to) override
    {
        return Count("Move", m_inner.Move(from, to));
    }
    bool RemoveFile(const std::wstring& path) override
    {
        return Count("RemoveFile", m_inner.RemoveFile(path));
    }
    bool RemoveFolder(const std::wstring& path) override
    {
        return Count("RemoveFolder", m_inner.RemoveFolder(path));
    }
    std::vector<shred::FolderEntry> List(const std::wstring& folder) override
    {
        return Count("List", m_inner.List(folder));
    }
    std::vector<shred::FolderEntry> FindMatches(const std::wstring& pattern) override
    {
        return Count("FindMatches", m_inner.FindMatches(pattern));
    }
    std::wstring LongPath(const std::wstring& path) override
    {
        return Count("LongPath", m_inner.LongPath(path));
    }
    std::wstring CurrentFolder() override
    {
        return Count("CurrentFolder", m_inner.CurrentFolder());
    }
    std::wstring DriveCurrentFolder(wchar_t drive) override
    {
        return Count("DriveCurrentFolder", m_inner.DriveCurrentFolder(drive));
    }
    bool IsNtFamily() override { return Count("IsNtFamily", m_inner.IsNtFamily()); }
    std::int64_t Counter() override { return Count("Counter", m_inner.Counter()); }
    std::int64_t CounterFrequency() override
    {
        return Count("CounterFrequency", m_inner.CounterFrequency());
    }
    std::uint32_t Seconds() override { return Count("Seconds", m_inner.Seconds()); }
    void YieldTimeSlice() override
    {
        ++counts["YieldTimeSlice"];
        m_inner.YieldTimeSlice();
    }
    void WaitForRun(void* pauseEvent) override
    {
        ++counts["WaitForRun"];
        m_inner.WaitForRun(pauseEvent);
    }
    std::unique_ptr<shred::IRunEvent> CreateRunEvent(const std::wstring& name) override
    {
        return Count("CreateRunEvent", m_inner.CreateRunEvent(name));
    }
    void WriteEvent(const shred::ShredEventRecord& record) override
    {
        ++counts["WriteEvent"];
        m_inner.WriteEvent(record);
    }
    void Print(std::string_view text) override
    {
        ++counts["Print"];
        m_inner.Print(text);
    }

private:
    // Files are counted once each for the calls made on them (size, seek, write, flush, ...).
    class CountingFile : public shred::IShredFile
    {
    public:
        CountingFile(std::unique_ptr<shred::IShredFile> inner, std::map<std::string, long>& counts)
            : m_inner(std::move(inner)), m_counts(counts)
        {}
        ~CountingFile() override { ++m_counts["file.Close"]; }
        bool GetSize(std::uint64_t& size) override
        {
            ++m_counts["file.GetSize"];
            return m_inner->GetSize(size);
        }
        bool Seek(std::uint64_t offset) override
        {
            ++m_counts["file.Seek"];
            return m_inner->Seek(offset);
        }
        bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override
        {
            ++m_counts["file.Write"];
            return m_inner->Write(data, length, written);
        }
        void StartWrite(const std::uint8_t* data, std::uint32_t length) override
        {
            ++m_counts["file.Write"];
            m_inner->StartWrite(data, length);
        }
        bool FinishWrite(std::uint32_t& written) override { return m_inner->FinishWrite(written); }
        bool SetEndOfFile() override
        {
            ++m_counts["file.SetEndOfFile"];
            return m_inner->SetEndOfFile();
        }
        bool SetTimes(std::uint64_t fileTime) override
        {
            ++m_counts["file.SetTimes"];
            return m_inner->SetTimes(fileTime);
        }
        bool Flush() override
        {
            ++m_counts["file.Flush"];
            return m_inner->Flush();
        }

    private:
        std::unique_ptr<shred::IShredFile> m_inner;
        std::map<std::string, long>& m_counts;
    };

    template <typename T>
    T Count(const char* name, T&& value)
    {
        ++counts[name];
        return std::forward<T>(value);
    }

    std::unique_ptr<shred::IShredFile> Count(const char* name,
                                             std::unique_ptr<shred::IShredFile> file)
    {
        ++counts[name];
        if (!file)
            return file;
        return std::make_unique<CountingFile>(std::move(file), counts);
    }

    shred::IShredSystem& m_inner;
};

}  // namespace bench
