// A simulated volume for the free-space wiper: free space is a capacity minus what the files on it
// hold (rounded up to clusters), with knobs for sparse fillers, size limits and failing calls,
// and a recording stand-in for the engine's VNTShredFile.
#pragma once

#include "shred/wipers/free_space_wiper.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace shred::wipers::testing {

class SimulatedVolume : public IFreeSpaceSystem
{
public:
    std::uint64_t capacity = 0;
    std::uint64_t used = 0;      // what other files hold
    std::uint64_t withheld = 0;  // free bytes the caller may not take (a quota, a reserve)
    std::uint32_t sectorsPerCluster = 8;
    std::uint32_t bytesPerSector = 512;
    bool fillersConsumeSpace = true;         // false: sparse files, as on this platform
    std::uint64_t largestFile = UINT64_MAX;  // a larger end of file is refused
    bool folderFails = false;
    bool geometryFails = false;
    int freeSpaceFailsAt = 0;  // the n-th query fails (1-based); 0: never
    std::map<std::wstring, std::uint64_t> files;
    std::set<std::wstring> links;        // files or folders that are links
    std::set<std::wstring> sharedNames;  // files that have other names too
    // Called on every creation with its path: whatever it adds is there before the creation.
    std::function<void(const std::wstring&)> beforeCreate;
    std::vector<std::wstring> folders;
    std::vector<core::FolderRules> folderRules;  // of every folder creation, in order
    std::vector<std::string> log;  // "create", "delete-tree", "filler <name> <size>", ...
    std::string printed;
    // Called on every pause wait with its 1-based number; may set the caller's abort flag.
    std::function<void(int)> onWait;
    int waits = 0;
    int freeSpaceQueries = 0;

    std::uint32_t Cluster() const { return sectorsPerCluster * bytesPerSector; }
    std::uint64_t Free() const;
    std::uint64_t Available() const { return Free() > withheld ? Free() - withheld : 0; }

    void WaitForRun(void** pauseEvent) override;
    void DeleteTree(const std::wstring& folder) override;
    // Keeps the rules asked for in folderRules.
    Creation CreateFolder(const std::wstring& folder, const core::FolderRules& rules) override;
    ObjectFacts Examine(const std::wstring& path) override;
    std::vector<FolderEntry> List(const std::wstring& folder) override;
    // Logs "remove-held <path>" for every held file removed.
    std::unique_ptr<IHeldFile> HoldFile(const std::wstring& path) override;
    // Logs "remove-folder <path>".
    bool RemoveFolder(const std::wstring& folder) override;
    std::uint32_t LastError() override { return 3; }
    std::uint32_t DriveType(const std::wstring& root) override { return 1; }
    bool FreeSpace(const std::wstring& folder, VolumeSpace& space) override;
    bool Geometry(const std::wstring& root, ClusterGeometry& geometry) override;
    bool Exists(const std::wstring& path) override;
    // Logs "filler <name> <size>[ write-through]" for every size set.
    std::unique_ptr<IFiller> CreateFiller(const std::wstring& path, FillerWrite mode,
                                          Creation& creation) override;
    bool RemoveFile(const std::wstring& path) override;
    void Print(std::string_view text) override { printed += text; }
};

// The engine's event log under a setting of the test's choosing, keeping every record.
class RecordingEventLog : public IShredEventLog
{
public:
    std::uint32_t mode = 0;
    mutable int registrations = 0;
    mutable std::vector<ShredEventRecord> records;

    std::uint32_t ReadEventLogSetting() const override { return mode; }
    void RegisterShredEventSource() const override { ++registrations; }
    void ReportShredEvent(const std::wstring& path, int algorithmId, int result) const override
    {
        records.push_back(MakeShredEventRecord(path, algorithmId, result));
    }
};

// What the wiper asked of the engine, and the engine's removal of a shredded folder.
struct ShredCallRecord
{
    std::wstring path;
    int algorithmId;
    void* ctx;
    void** pauseEvent;
    char* abortFlag;
    int keepFile;
};

class RecordingShredder
{
public:
    explicit RecordingShredder(SimulatedVolume& volume) : m_volume(volume) {}

    std::vector<ShredCallRecord> calls;
    // Progress steps the engine reports per file before its last (percent 200) step.
    int chunksPerFile = 2;
    int result = -100;
    // The result of one call, when given; otherwise `result`.
    std::function<int(const ShredCallRecord&)> resultFor;
    bool removesFolder = true;  // false: the engine fails and leaves every filler behind
    int progressSteps = 0;
    std::function<void(const ShredCallRecord&)> afterCall;

    ShredFileFunction Function();

private:
    int Shred(const std::wstring& path, int algorithmId, void* ctx, void** pauseEvent,
              char* abortFlag, ShredProgressCallback progress, int keepFile);

    SimulatedVolume& m_volume;
};

}  // namespace shred::wipers::testing
