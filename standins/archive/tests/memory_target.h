// Extraction targets and event recorders kept in memory, for tests of the extraction logic.
#pragma once

#include "standins/archive/extractor.h"

#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace standins::archive::testing {

// Holds a target folder as maps keyed by relative path. m_open names the single file between
// CreateNewFile and CloseFile or DiscardFile, so at most one file is open at a time.
class MemoryTarget : public IExtractTarget
{
public:
    void MakeFolders(const std::u16string& relativeFolder) override
    {
        folders.insert(relativeFolder);
    }
    std::optional<ExistingFile> Existing(const std::u16string& relativePath) override
    {
        // Folders are checked before files and reported with size 0, no time and kAttributeFolder.
        if (folders.count(relativePath) != 0) {
            return ExistingFile{0, std::nullopt, kAttributeFolder};
        }
        const auto found = files.find(relativePath);
        if (found == files.end()) {
            return std::nullopt;
        }
        const auto flags = attributes.find(relativePath);
        return ExistingFile{found->second.size(), std::nullopt,
                            flags == attributes.end() ? 0u : flags->second};
    }
    NewFile CreateNewFile(const std::u16string& relativePath) override
    {
        // Never overwrites: an existing file or folder of that name gives Taken, so the caller has
        // to find another name.
        if (files.count(relativePath) != 0 || folders.count(relativePath) != 0) {
            return NewFile::Taken;
        }
        m_open = relativePath;
        files[m_open].clear();
        created.push_back(m_open);
        return NewFile::Created;
    }
    void Write(const std::uint8_t* data, std::size_t size) override
    {
        // Counts down once per call. When it reaches zero, this and every later Write throws. With
        // the default SIZE_MAX, no test run gets there.
        if (writesBeforeFailure == 0) {
            throw std::runtime_error("the medium went away");
        }
        --writesBeforeFailure;
        files[m_open].insert(files[m_open].end(), data, data + size);
    }
    void CloseFile(std::optional<std::uint64_t> modified) override
    {
        times[m_open] = modified;
        m_open.clear();
    }
    void DiscardFile() noexcept override
    {
        // Does nothing when no file is open, so any cleanup path may call it, even after
        // CloseFile.
        if (m_open.empty()) {
            return;
        }
        RemoveFile(m_open);
        m_open.clear();
    }
    // A read-only file is not replaced, as on Windows.
    bool MoveReplacing(const std::u16string& from, const std::u16string& to) override
    {
        // Fails when the source is missing or the destination is read-only. On success the
        // destination's attributes are dropped and the source's time moves with its bytes.
        const auto flags = attributes.find(to);
        if (files.count(from) == 0 ||
            (flags != attributes.end() && (flags->second & kAttributeReadOnly) != 0)) {
            return false;
        }
        files[to] = std::move(files[from]);
        times[to] = times[from];
        files.erase(from);
        times.erase(from);
        attributes.erase(to);
        return true;
    }
    void RemoveFile(const std::u16string& relativePath) noexcept override
    {
        files.erase(relativePath);
        times.erase(relativePath);
        // Logs both direct removals and those made through DiscardFile.
        discarded.push_back(relativePath);
    }

    std::map<std::u16string, std::vector<std::uint8_t>> files;
    std::map<std::u16string, std::optional<std::uint64_t>> times;
    std::map<std::u16string, std::uint32_t> attributes;
    std::set<std::u16string> folders;
    std::vector<std::u16string> created;    // every file opened for writing, in order
    std::vector<std::u16string> discarded;  // every file removed, in order
    std::size_t writesBeforeFailure = SIZE_MAX;

private:
    std::u16string m_open;
};

// Records each callback in order and answers from two settings: stopAfterCalls for Progress and
// replace for ReplaceExisting.
class RecordingEvents : public IExtractEvents
{
public:
    void EntryStarting(std::size_t index, std::size_t) override { started.push_back(index); }
    bool Progress(std::size_t index, std::uint64_t done, std::uint64_t total) override
    {
        progress.push_back({index, done, total});
        // The step is logged before the check, so with stopAfterCalls 3 the first two calls return
        // true and the third returns false.
        return progress.size() < stopAfterCalls;
    }
    bool ReplaceExisting(std::size_t index, const ArchiveItem&, const ExistingFile&) override
    {
        asked.push_back(index);
        return replace;
    }

    struct Step
    {
        std::size_t index;
        std::uint64_t done;
        std::uint64_t total;
    };
    std::vector<std::size_t> started;
    std::vector<Step> progress;
    std::vector<std::size_t> asked;
    std::size_t stopAfterCalls = SIZE_MAX;
    bool replace = true;
};

}  // namespace standins::archive::testing
