/*
 * Implements the simulated volume, its held files and fillers, and the recording shredder. The
 * files map from path to size, and the folders vector, are the whole state. Every changing call
 * appends a line to log so tests can check the order of steps. Free space is derived on demand:
 * capacity minus used, minus each file rounded up to clusters while fillersConsumeSpace holds. A
 * filler sized through SetSize therefore shrinks Free at once. RecordingShredder acts on the same
 * volume: it pauses through its WaitForRun, reports progress and erases the files it shreds.
 */
#include "shred/wipers/tests/free_space_fakes.h"

#include "core/link_rule.h"

#include <algorithm>

namespace shred::wipers::testing {

namespace {

// The backslash test keeps "C:\ab" from counting as beneath "C:\a", and it never counts a folder
// as beneath itself.
bool Beneath(const std::wstring& path, const std::wstring& folder)
{
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == L'\\';
}

// Each wide character is cast to char, which is enough for the names the logs carry.
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

class SimulatedHeldFile final : public IHeldFile
{
public:
    SimulatedHeldFile(SimulatedVolume& volume, std::wstring path)
        : m_volume(volume), m_path(std::move(path))
    {}
    bool Remove() override
    {
        m_volume.log.push_back("remove-held " + Narrow(m_path));
        // Returns false once the file is already gone.
        return m_volume.files.erase(m_path) != 0;
    }

private:
    SimulatedVolume& m_volume;
    std::wstring m_path;
};

}  // namespace

std::uint64_t SimulatedVolume::Free() const
{
    // Example: with a 4096-byte cluster a 1-byte file holds 4096; capacity 10000 and used 0 then
    // give 5904. The result stops at 0 and never wraps.
    std::uint64_t held = used;
    if (fillersConsumeSpace) {
        for (const auto& [path, size] : files)
            held += (size + Cluster() - 1) / Cluster() * Cluster();
    }
    return held >= capacity ? 0 : capacity - held;
}

void SimulatedVolume::WaitForRun(void**)
{
    // Counted before onWait runs, so the first wait reports 1.
    ++waits;
    if (onWait)
        onWait(waits);
}

void SimulatedVolume::DeleteTree(const std::wstring& folder)
{
    log.push_back("delete-tree");
    // Erases the files beneath the folder and the folder's own entry in folders.
    std::erase_if(files, [&](const auto& file) { return Beneath(file.first, folder); });
    std::erase(folders, folder);
}

Creation SimulatedVolume::CreateFolder(const std::wstring& folder, const core::FolderRules& rules)
{
    log.push_back("create-folder " + Narrow(folder));
    // The rules are kept and beforeCreate runs before the checks. A test can thus plant the name
    // and see NameTaken, while folderFails takes precedence over a taken name.
    folderRules.push_back(rules);
    if (beforeCreate)
        beforeCreate(folder);
    if (folderFails)
        return Creation::Failed;
    if (Exists(folder))
        return Creation::NameTaken;
    folders.push_back(folder);
    return Creation::Made;
}

ObjectFacts SimulatedVolume::Examine(const std::wstring& path)
{
    if (!Exists(path))
        return {};
    // The second field, folder, is true exactly when the path is in folders and not in files.
    return {true, files.count(path) == 0, links.count(path) != 0};
}

std::vector<FolderEntry> SimulatedVolume::List(const std::wstring& folder)
{
    std::vector<FolderEntry> entries;
    for (const auto& [path, size] : files)
        if (core::FolderOf(path) == folder)
            entries.push_back({path.substr(folder.size() + 1), false, links.count(path) != 0});
    for (const std::wstring& path : folders)
        if (core::FolderOf(path) == folder)
            entries.push_back({path.substr(folder.size() + 1), true, links.count(path) != 0});
    return entries;
}

std::unique_ptr<IHeldFile> SimulatedVolume::HoldFile(const std::wstring& path)
{
    // Missing files, links and files with other names yield nullptr, so such files are never held.
    if (!files.count(path) || links.count(path) || sharedNames.count(path))
        return nullptr;
    return std::make_unique<SimulatedHeldFile>(*this, path);
}

bool SimulatedVolume::RemoveFolder(const std::wstring& folder)
{
    log.push_back("remove-folder " + Narrow(folder));
    const auto inside = [&](const std::wstring& path) { return Beneath(path, folder); };
    // Anything still beneath the folder refuses the removal and leaves folders unchanged.
    if (std::any_of(files.begin(), files.end(),
                    [&](const auto& file) { return inside(file.first); }) ||
        std::any_of(folders.begin(), folders.end(), inside))
        return false;
    return std::erase(folders, folder) != 0;
}

bool SimulatedVolume::FreeSpace(const std::wstring&, VolumeSpace& space)
{
    ++freeSpaceQueries;
    // Queries count from 1, so freeSpaceFailsAt 0 never matches.
    if (freeSpaceQueries == freeSpaceFailsAt)
        return false;
    space = {Available(), Free(), capacity};
    return true;
}

bool SimulatedVolume::Geometry(const std::wstring& root, ClusterGeometry& geometry)
{
    log.push_back("geometry " + Narrow(root));
    if (geometryFails)
        return false;
    // Example: 10 MiB free at 4096 bytes a cluster reports 2560 free clusters.
    geometry = {sectorsPerCluster, bytesPerSector, static_cast<std::uint32_t>(Free() / Cluster()),
                static_cast<std::uint32_t>(capacity / Cluster())};
    return true;
}

bool SimulatedVolume::Exists(const std::wstring& path)
{
    return files.count(path) != 0 ||
           std::find(folders.begin(), folders.end(), path) != folders.end();
}

namespace {

class SimulatedFiller final : public IFiller
{
public:
    SimulatedFiller(SimulatedVolume& volume, std::wstring path, FillerWrite mode)
        : m_volume(volume), m_path(std::move(path)), m_mode(mode)
    {}
    bool SetSize(std::uint64_t size) override
    {
        m_volume.log.push_back("filler " + Narrow(m_path) + " " + std::to_string(size) +
                               (m_mode == FillerWrite::WriteThrough ? " write-through" : ""));
        const std::uint64_t cluster = m_volume.Cluster();
        // operator[] adds the path at size 0 when CreateFiller has not.
        std::uint64_t& length = m_volume.files[m_path];
        const std::uint64_t rounded = (size + cluster - 1) / cluster * cluster;
        const std::uint64_t current = (length + cluster - 1) / cluster * cluster;
        // The file's present clusters already count as held, so growth is allowed up to them plus
        // what is available: a size of 5000 rounds to 8192.
        if (size > m_volume.largestFile ||
            (m_volume.fillersConsumeSpace && rounded > current + m_volume.Available()))
            return false;
        length = size;
        return true;
    }

private:
    SimulatedVolume& m_volume;
    std::wstring m_path;
    FillerWrite m_mode;
};

}  // namespace

std::unique_ptr<IFiller> SimulatedVolume::CreateFiller(const std::wstring& path, FillerWrite mode,
                                                       Creation& creation)
{
    if (beforeCreate)
        beforeCreate(path);
    const std::size_t slash = path.find_last_of(L'\\');
    if (std::find(folders.begin(), folders.end(), path.substr(0, slash)) == folders.end()) {
        creation = Creation::Failed;
        return nullptr;
    }
    if (Exists(path)) {
        creation = Creation::NameTaken;
        return nullptr;
    }
    creation = Creation::Made;
    // A new filler holds nothing until SetSize grows it.
    files[path] = 0;
    return std::make_unique<SimulatedFiller>(*this, path, mode);
}

bool SimulatedVolume::RemoveFile(const std::wstring& path)
{
    log.push_back("remove " + Narrow(path));
    return files.erase(path) != 0;
}

ShredFileFunction RecordingShredder::Function()
{
    // The lambda keeps this, so the shredder must outlive the function it returns.
    return [this](const std::wstring& path, int algorithmId, void* ctx, void** pauseEvent,
                  char* abortFlag, ShredProgressCallback progress, int keepFile) {
        return Shred(path, algorithmId, ctx, pauseEvent, abortFlag, progress, keepFile);
    };
}

int RecordingShredder::Shred(const std::wstring& path, int algorithmId, void* ctx,
                             void** pauseEvent, char* abortFlag, ShredProgressCallback progress,
                             int keepFile)
{
    calls.push_back({path, algorithmId, ctx, pauseEvent, abortFlag, keepFile});
    m_volume.log.push_back("shred " + Narrow(path) + (keepFile ? " keep" : ""));
    std::vector<std::wstring> targets;
    // An exact file is the single target; otherwise the path is a folder and every file at any
    // depth beneath it is a target.
    if (m_volume.files.count(path)) {
        targets.push_back(path);
    } else {
        for (const auto& [file, size] : m_volume.files)
            if (Beneath(file, path))
                targets.push_back(file);
    }
    const int count = static_cast<int>(targets.size());
    for (int index = 1; index <= count; ++index) {
        // Each step waits on the pause event, then checks the abort flag, which returns -6 and
        // leaves later targets on the volume. With 2 chunks a file reports 33 and 66, then 200.
        for (int chunk = 1; chunk <= chunksPerFile; ++chunk) {
            m_volume.WaitForRun(pauseEvent);
            if (abortFlag != nullptr && *abortFlag == 1)
                return -6;
            ++progressSteps;
            if (progress != nullptr)
                progress(ctx, chunk * 100 / (chunksPerFile + 1), index, count, 1,
                         static_cast<std::uint64_t>(chunk) << 20, pauseEvent, 0.0f, 0);
        }
        ++progressSteps;
        if (progress != nullptr)
            progress(ctx, 200, index, count, 1, 0, pauseEvent, 0.0f, 0);
        // Only erased when not kept and removesFolder is set.
        if (!keepFile && removesFolder)
            m_volume.files.erase(targets[index - 1]);
    }
    // The folder's entry goes only when the path is no file, that is when a folder was shredded.
    if (!keepFile && removesFolder && !m_volume.files.count(path))
        std::erase(m_volume.folders, path);
    if (afterCall)
        afterCall(calls.back());
    // resultFor, when set, overrides result for each call.
    return resultFor ? resultFor(calls.back()) : result;
}

}  // namespace shred::wipers::testing
