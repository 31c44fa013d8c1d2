// The free-space wiper: fills a drive's free space with filler files in a working folder, shreds
// them through the engine and removes the folder. Every volume call goes through IFreeSpaceSystem.
#pragma once

#include "core/folder_rules.h"
#include "shred/engine/event_record.h"
#include "shred/engine/shred_system.h"
#include "shred/engine/shred_types.h"
#include "shred/wipers/progress_file.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace shred::wipers {

inline constexpr int kFreeSpaceDone = 1;
inline constexpr int kFreeSpaceFolderFailed = -1;
inline constexpr int kFreeSpaceQueryFailed = -2;
inline constexpr int kFreeSpaceAborted = -3;
// The free space could not be filled (fillers do not consume it, or what is left cannot be
// handed to fillers even one cluster at a time): what was filled is shredded, but the run is not
// reported done.
inline constexpr int kFreeSpaceNotFilled = -4;
// The engine refuses the algorithm: nothing could be overwritten, so nothing is filled.
inline constexpr int kFreeSpaceRefused = -5;
// The engine could not overwrite every filler (a write failed, a filler could not be opened, the
// first filler's start-up shred failed): the space those fillers held was not wiped.
inline constexpr int kFreeSpaceShredFailed = -6;

// The caller's notice of the filler count plus one and the free space measured last.
using WipeInitCallback = void(SHRED_CALLBACK*)(int fillerCount, unsigned long freeLow,
                                               unsigned long freeHigh, int ctx);

struct ClusterGeometry
{
    std::uint32_t sectorsPerCluster = 0;
    std::uint32_t bytesPerSector = 0;
    std::uint32_t freeClusters = 0;
    std::uint32_t totalClusters = 0;
};

// A volume's space as the caller sees it: a quota or a reserve may keep part of the free space
// from the caller.
struct VolumeSpace
{
    std::uint64_t available = 0;  // free bytes the caller may fill
    std::uint64_t free = 0;       // the volume's free bytes, the caller's or not
    std::uint64_t total = 0;      // the volume's size
};

// What creating an object anew came to. A name something already holds (a file, a folder, a link)
// is never opened, changed or deleted by the creation.
enum class Creation
{
    Made,
    NameTaken,
    Failed,
};

// A filler the run made, held open by the handle that made it.
class IFiller
{
public:
    virtual ~IFiller() = default;
    // Sets the end of file at size (no data written).
    virtual bool SetSize(std::uint64_t size) = 0;
};

// A file held open as itself with leave to delete it, unshared: no link of either kind, and its
// only name. It goes through that handle, so nothing put at its name meanwhile is reached.
class IHeldFile
{
public:
    virtual ~IHeldFile() = default;
    // It goes when the holder is released.
    virtual bool Remove() = 0;
};

enum class FillerWrite
{
    Unbuffered,    // the filler loop's files
    WriteThrough,  // the last filler
};

class IFreeSpaceSystem
{
public:
    virtual ~IFreeSpaceSystem() = default;
    // Returns when the caller's event lets the run go on (at once without an event).
    virtual void WaitForRun(void** pauseEvent) = 0;
    // Removes a folder the run made and everything beneath it without overwriting; never
    // follows links.
    virtual void DeleteTree(const std::wstring& folder) = 0;
    // Creates the folder anew with exactly the access rules given, never taking over one that
    // exists.
    virtual Creation CreateFolder(const std::wstring& folder, const core::FolderRules& rules) = 0;
    // What a path names, judged as itself (a link of either kind is a link); never followed. A
    // folder's final path is read once in a run, when it is first judged.
    virtual ObjectFacts Examine(const std::wstring& path) = 0;
    // A folder's entries, folders among them judged as links or not.
    virtual std::vector<FolderEntry> List(const std::wstring& folder) = 0;
    // Nothing when the path names no such file (a link, a folder, a file of more names, one in
    // use).
    virtual std::unique_ptr<IHeldFile> HoldFile(const std::wstring& path) = 0;
    // Removes an empty folder through a handle judged as itself; one holding anything stays.
    virtual bool RemoveFolder(const std::wstring& folder) = 0;
    virtual std::uint32_t LastError() = 0;
    virtual std::uint32_t DriveType(const std::wstring& root) = 0;
    // The space of the folder's drive.
    virtual bool FreeSpace(const std::wstring& folder, VolumeSpace& space) = 0;
    virtual bool Geometry(const std::wstring& root, ClusterGeometry& geometry) = 0;
    virtual bool Exists(const std::wstring& path) = 0;
    // Creates the file anew (never opening one that exists, nor following a link) for writing,
    // unshared, normal attributes; nothing when it cannot, `creation` saying why. It is closed
    // when the filler goes.
    virtual std::unique_ptr<IFiller> CreateFiller(const std::wstring& path, FillerWrite mode,
                                                  Creation& creation) = 0;
    virtual bool RemoveFile(const std::wstring& path) = 0;
    virtual void Print(std::string_view text) = 0;
};

// The engine's VNTShredFile, reached through the caller so the wiper does not bind the export.
using ShredFileFunction =
    std::function<int(const std::wstring& path, int algorithmId, void* ctx, void** pauseEvent,
                      char* abortFlag, ShredProgressCallback progress, int keepFile)>;

struct FreeSpaceRequest
{
    char driveLetter = 'C';
    int algorithmId = 0;
    int ctx = 0;
    void** pauseEvent = nullptr;
    char* abortFlag = nullptr;
    WipeInitCallback init = nullptr;
    const void* progress = nullptr;
    // Whether the engine would accept the algorithm; asked before the drive is touched. Without
    // it, the engine's own refusal of the first shred ends the run.
    std::function<bool(int algorithmId)> acceptsAlgorithm;
    // The engine's event log, which hears (as its setting asks) why a run left what stood at its
    // folder's name; none: the progress target and standard output alone.
    const IShredEventLog* eventLog = nullptr;
};

// 64 MiB rounded down to clusters, or 1 % of the free space when that gives over 100 fillers.
std::uint64_t FillerSize(std::uint64_t freeBytes, std::uint32_t clusterSize);

// A filler made anew as the first of folder\S<number>, S<number+1>, ... whose name nothing held;
// no filler when one could not be made for another reason (or no name was free).
struct NewFiller
{
    std::wstring name;  // the last name tried
    std::unique_ptr<IFiller> file;
};
NewFiller CreateNextFiller(IFreeSpaceSystem& system, const std::wstring& folder, int number,
                           FillerWrite mode);

// The working folder's access rules: full control for SYSTEM, the administrators and the account
// running the caller, nothing inherited from the drive's root (where any user may make names).
core::FolderRules WorkingFolderRules();

// Where a run works, decided from the drive letter alone.
struct FreeSpacePlan
{
    // Anything but a drive letter would make the working folder a path of the caller's choosing,
    // which the run deletes: such a run creates nothing.
    bool isDriveLetter = false;
    std::wstring folder;     // the working folder, "<letter>:\VNTShred", the letter as given
    std::wstring givenRoot;  // "<letter>:\" as given, described when the folder fails
    std::wstring root;       // the drive's root, upper-cased, asked for its geometry
};
FreeSpacePlan PlanFreeSpaceWipe(char driveLetter);

// A name as the run gives its fillers ("S%d" of a count): S0, S1, ..., never S01 or S-1.
bool IsFillerName(std::wstring_view name);

// A name the engine gives a filler of the folder while it removes it, which an interrupted final
// shred leaves: its random name (lower-case letters, as many as a filler's name has), its long
// name (all 'a' with ".aaa", filling the path) or its one-letter name.
bool IsRenamedFillerName(std::wstring_view folder, std::wstring_view name);

// Leftovers of an interrupted run bigger than this are not taken for one (a run makes about a
// hundred fillers), so that holding them open stays bounded.
inline constexpr std::size_t kMaxLeftoverFillers = 1024;

// What keeps the object at the working folder's name from being the leftover of an interrupted
// run, which is a folder (no link) holding nothing but fillers under their own or their renamed
// names, none of them a folder or a link: the folder's own path, or the first entry's; empty for
// such a leftover.
std::wstring StrangerInLeftover(const std::wstring& folder, const ObjectFacts& facts,
                                const std::vector<FolderEntry>& entries);

// A leftover of an interrupted run is deleted first, so that the fill covers the clusters its
// fillers held (sized, never written). Anything else at the name is left as it is, and the run
// reports that it could not make its folder, naming what it left in its progress target, on
// standard output and in the event log. The folder goes at the end, also when aborted.
int WipeFreeDiskSpace(const FreeSpaceRequest& request, IFreeSpaceSystem& system,
                      IProgressSystem& progressSystem, const ShredFileFunction& shredFile);

}  // namespace shred::wipers
