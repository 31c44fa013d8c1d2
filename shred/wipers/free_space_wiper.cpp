#include "shred/wipers/free_space_wiper.h"

#include "shred/engine/name_wiper.h"
#include "shred/wipers/ascii_path.h"
#include "shred/wipers/progress_file_estimate.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace shred::wipers {

namespace {

std::wstring Widen(std::string_view text)
{
    return std::wstring(text.begin(), text.end());
}

template <typename... Args>
std::string Format(const char* format, Args... args)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

char Upper(char letter)
{
    return (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
}

constexpr int kMaxFillerNames = 1 << 20;
// "S" and an int's digits.
constexpr std::size_t kMaxFillerNameLength = 11;
constexpr std::uint32_t kErrorInvalidDrive = 15;
// Rounds of last fillers: each takes at least half of what is left, or the run gives up.
constexpr int kMaxLastFillers = 64;

// The last filler takes what is left. A drive that cannot hand all of it to one file gets
// smaller tries down to one cluster, and what those leave goes to further fillers; false when
// free space that could not be filled remains.
bool FillRemainder(IFreeSpaceSystem& system, const std::wstring& folder, int firstNumber,
                   std::uint64_t freeBytes, std::uint32_t cluster)
{
    for (int round = 0; round < kMaxLastFillers; ++round) {
        std::uint64_t attempt = freeBytes;
        {
            const NewFiller filler =
                CreateNextFiller(system, folder, firstNumber + round, FillerWrite::WriteThrough);
            for (;;) {
                if (filler.file && filler.file->SetSize(attempt))
                    break;
                if (!filler.file || attempt <= cluster) {
                    system.Print("Last filler not sized: " + NarrowPath(filler.name) + "\n");
                    return false;
                }
                const std::uint64_t half = (attempt / 2) / cluster * cluster;
                attempt = half > cluster ? half : cluster;
            }
        }
        if (attempt == freeBytes)
            return true;
        const std::uint64_t before = freeBytes;
        VolumeSpace space;
        if (!system.FreeSpace(folder, space) || space.available >= before)
            return false;
        freeBytes = space.available;
        if (freeBytes < cluster)
            return true;  // less than a cluster: nothing a file could take
    }
    return false;
}

constexpr int kGoOn = 0;

// One run: the plan, what the volume answered so far, and the steps that follow the working
// folder's creation; the run stops between any two steps when the caller aborts.
class FreeSpaceRun
{
public:
    FreeSpaceRun(const FreeSpaceRequest& request, IFreeSpaceSystem& system,
                 IProgressSystem& progressSystem, const ShredFileFunction& shredFile)
        : m_request(request),
          m_system(system),
          m_progressSystem(progressSystem),
          m_shredFile(shredFile),
          m_plan(PlanFreeSpaceWipe(request.driveLetter)),
          m_target(ChooseProgressTarget(progressSystem, request.progress)),
          m_abortFlag(request.abortFlag)
    {
        if (m_target.FileMode() && m_abortFlag == nullptr)
            m_abortFlag = &m_ownAbort;
    }
    FreeSpaceRun(const FreeSpaceRun&) = delete;
    FreeSpaceRun& operator=(const FreeSpaceRun&) = delete;

    int Run()
    {
        m_system.Print("strWorkingFolder: " + NarrowPath(m_plan.folder) + "\n");
        m_context.baselineTime = m_progressSystem.NowSeconds();
        m_context.callerCtx = m_request.ctx;
        m_context.system = &m_progressSystem;
        m_context.target = &m_target;
        m_context.ownAbort = &m_ownAbort;

        if (m_request.acceptsAlgorithm && !m_request.acceptsAlgorithm(m_request.algorithmId)) {
            m_system.Print(Format("VNTShredFile %d\n", kShredRefused));
            return kFreeSpaceRefused;
        }
        if (Aborted())
            return kFreeSpaceAborted;
        if (!MakeWorkingFolder())
            return ReportFolderFailure();
        if (!Measure())
            return Leave(kFreeSpaceQueryFailed);

        using Step = int (FreeSpaceRun::*)();
        constexpr Step kSteps[] = {&FreeSpaceRun::Fill, &FreeSpaceRun::Announce,
                                   &FreeSpaceRun::ShredFirstFiller, &FreeSpaceRun::FillTheRest,
                                   &FreeSpaceRun::RemoveFirstFiller};
        for (const Step step : kSteps) {
            if (const int ended = (this->*step)(); ended != kGoOn)
                return Leave(ended);
            if (Aborted())
                return Leave(kFreeSpaceAborted);
        }
        return ShredFolder();
    }

private:
    bool Aborted()
    {
        m_system.WaitForRun(m_request.pauseEvent);
        return m_abortFlag != nullptr && *m_abortFlag == 1;
    }

    // What stood at the folder's name stays: the user learns why wherever the run reports.
    void LeaveStranger(const std::wstring& stranger)
    {
        m_leftAlone = "Not a leftover of the wiper: " + NarrowPath(stranger);
        m_system.Print(m_leftAlone + "\n");
        if (m_request.eventLog == nullptr)
            return;
        const std::uint32_t mode = m_request.eventLog->ReadEventLogSetting();
        if (mode != static_cast<std::uint32_t>(ShredEventLogMode::PerCall) &&
            mode != static_cast<std::uint32_t>(ShredEventLogMode::PerObject))
            return;
        m_request.eventLog->RegisterShredEventSource();
        m_request.eventLog->ReportShredEvent(stranger, m_request.algorithmId,
                                             kFreeSpaceFolderFailed);
    }

    // A leftover of an interrupted run goes, each filler through the handle it was judged on, all
    // held before any goes: a leftover found holding anything else stays whole.
    void RemoveLeftover()
    {
        const ObjectFacts facts = m_system.Examine(m_plan.folder);
        if (!facts.exists)
            return;
        const std::vector<FolderEntry> entries = facts.isFolder && !facts.isLink
                                                     ? m_system.List(m_plan.folder)
                                                     : std::vector<FolderEntry>();
        if (const std::wstring stranger = StrangerInLeftover(m_plan.folder, facts, entries);
            !stranger.empty()) {
            LeaveStranger(stranger);
            return;
        }
        std::vector<std::unique_ptr<IHeldFile>> fillers;
        for (const FolderEntry& entry : entries) {
            const std::wstring path = m_plan.folder + L"\\" + entry.name;
            fillers.push_back(m_system.HoldFile(path));
            if (!fillers.back()) {
                LeaveStranger(path);
                return;
            }
        }
        for (const std::unique_ptr<IHeldFile>& filler : fillers)
            filler->Remove();
        fillers.clear();  // the fillers go as their handles close
        m_system.RemoveFolder(m_plan.folder);
    }

    // The working folder is made anew; whatever still holds its name is not the run's.
    bool MakeWorkingFolder()
    {
        m_folder = m_plan.folder;
        if (!m_plan.isDriveLetter)
            return false;
        RemoveLeftover();
        return m_system.CreateFolder(m_folder, WorkingFolderRules()) == Creation::Made;
    }

    // Only ever after the run made its folder.
    int Leave(int result)
    {
        m_system.DeleteTree(m_folder);
        return result;
    }

    // The free bytes the fillers may take, kept as the run's measure.
    bool QueryAvailable()
    {
        VolumeSpace space;
        if (!m_system.FreeSpace(m_folder, space))
            return false;
        m_freeBytes = space.available;
        return true;
    }

    std::wstring FirstFiller() const { return m_folder + L"\\S0"; }

    int ReportFolderFailure()
    {
        const std::uint32_t error =
            m_plan.isDriveLetter ? m_system.LastError() : kErrorInvalidDrive;
        std::string text =
            Format("%s Error: %d Drive type: %d", NarrowPath(m_folder).c_str(),
                   static_cast<int>(error), static_cast<int>(m_system.DriveType(m_plan.givenRoot)));
        VolumeSpace space;
        if (m_system.FreeSpace(m_plan.givenRoot, space))
            text += Format(" free disk: %" PRId64 " Total: %" PRId64,
                           static_cast<std::int64_t>(space.available),
                           static_cast<std::int64_t>(space.total));
        if (!m_leftAlone.empty())
            text += ". " + m_leftAlone;
        if (m_target.FileMode()) {
            m_target.file->Append(text);
        } else if (m_target.callback != nullptr) {
            std::wstring wide = Widen(text);
            reinterpret_cast<WipeProgressCallback>(m_target.callback)(
                kWipeStartError, m_request.ctx, wide.data(), kWipeStartError, 0.0);
        }
        return kFreeSpaceFolderFailed;
    }

    // The free space, the cluster size and the filler size; false when the volume cannot tell.
    bool Measure()
    {
        if (!QueryAvailable())
            return false;
        m_system.Print(Format("lpTotalNumberOfFreeBytes: %" PRId64 "\n",
                              static_cast<std::int64_t>(m_freeBytes)));
        m_context.freeBytes = m_freeBytes;

        ClusterGeometry geometry;
        if (!m_system.Geometry(m_plan.root, geometry)) {
            m_system.Print(Format("GetDiskFreeSpace %s %d\n", NarrowPath(m_folder).c_str(),
                                  static_cast<int>(m_system.LastError())));
            return false;
        }
        m_system.Print(Format(
            "lpSectorsPerCluster: %d\nlpBytesPerSector: %d\nlpNumberOfFreeClusters: "
            "%d\nlpTotalNumberOfClusters: %d\n",
            static_cast<int>(geometry.sectorsPerCluster), static_cast<int>(geometry.bytesPerSector),
            static_cast<int>(geometry.freeClusters), static_cast<int>(geometry.totalClusters)));
        m_cluster = geometry.sectorsPerCluster * geometry.bytesPerSector;
        if (m_cluster == 0)
            return false;
        m_fillerSize = FillerSize(m_freeBytes, m_cluster);
        m_system.Print(
            Format("uiFileSize: %" PRId64 "\n", static_cast<std::int64_t>(m_fillerSize)));
        return true;
    }

    // Fillers of the planned size while more than two of them would fit.
    int Fill()
    {
        while (2 * m_fillerSize < m_freeBytes) {
            if (Aborted())
                return kFreeSpaceAborted;
            std::wstring name;
            {
                const NewFiller filler =
                    CreateNextFiller(m_system, m_folder, m_count, FillerWrite::Unbuffered);
                name = filler.name;
                if (filler.file)
                    filler.file->SetSize(m_fillerSize);
            }  // closed before the space is measured again
            ++m_count;
            const std::uint64_t before = m_freeBytes;
            if (!QueryAvailable())
                return kFreeSpaceQueryFailed;
            if (m_freeBytes >= before) {
                // Quotas, compression or sparse files: more fillers would never consume the space.
                m_system.Print("Free space did not shrink after " + NarrowPath(name) + "\n");
                m_notFilled = true;
                break;
            }
        }
        return kGoOn;
    }

    int Announce()
    {
        m_system.Print(Format("fileCount %d\n", m_count));
        if (m_request.init != nullptr)
            m_request.init(m_count + 1, static_cast<unsigned long>(m_freeBytes & 0xffffffffu),
                           static_cast<unsigned long>(m_freeBytes >> 32), m_request.ctx);
        return kGoOn;
    }

    // The first filler is overwritten on its own and kept, so its space stays taken.
    int ShredFirstFiller()
    {
        if (m_count == 0)
            return kGoOn;
        if (Aborted())
            return kFreeSpaceAborted;
        m_system.Print("Shred " + NarrowPath(FirstFiller()) + "\n");
        const int result = m_shredFile(FirstFiller(), m_request.algorithmId, &m_context,
                                       m_request.pauseEvent, m_abortFlag, &WriteWipeProgress, 1);
        m_system.Print(Format("VNTShredFile %d\n", result));
        if (result == kShredRefused)
            return kFreeSpaceRefused;
        // An abort is the next step's to report.
        if (result != kShredDone && !(m_abortFlag != nullptr && *m_abortFlag == 1))
            m_shredFailed = true;
        if (!QueryAvailable())
            return kFreeSpaceQueryFailed;
        return kGoOn;
    }

    // The fillers can only take what the caller may use; the volume's own free space tells
    // whether clusters beyond it (a quota, a reserve) were left with their data.
    int FillTheRest()
    {
        if (!FillRemainder(m_system, m_folder, m_count + 1, m_freeBytes, m_cluster))
            m_notFilled = true;
        VolumeSpace space;
        if (!m_system.FreeSpace(m_folder, space))
            return kFreeSpaceQueryFailed;
        if (space.free >= m_cluster) {
            m_system.Print(Format("Free space not filled: %" PRId64 "\n",
                                  static_cast<std::int64_t>(space.free)));
            m_notFilled = true;
        }
        return kGoOn;
    }

    int RemoveFirstFiller()
    {
        m_system.RemoveFile(FirstFiller());  // already overwritten
        return kGoOn;
    }

    int ShredFolder()
    {
        const int result = m_shredFile(m_folder, m_request.algorithmId, &m_context,
                                       m_request.pauseEvent, m_abortFlag, &WriteWipeProgress, 0);
        m_system.Print(Format("VNTShredFile %d\n", result));
        if (m_abortFlag != nullptr && *m_abortFlag == 1)
            return Leave(kFreeSpaceAborted);
        // Nothing was overwritten: the fillers go, and the free space is reported not wiped.
        if (result == kShredRefused)
            return Leave(kFreeSpaceRefused);
        // A filler the engine could not remove would keep the drive full.
        if (m_system.Exists(m_folder))
            m_system.DeleteTree(m_folder);
        // Space that a filler held and the engine did not overwrite was not wiped: the run is
        // not done, whatever else went well.
        if (m_shredFailed || result != kShredDone)
            return kFreeSpaceShredFailed;
        return m_notFilled ? kFreeSpaceNotFilled : kFreeSpaceDone;
    }

    const FreeSpaceRequest& m_request;
    IFreeSpaceSystem& m_system;
    IProgressSystem& m_progressSystem;
    const ShredFileFunction& m_shredFile;
    const FreeSpacePlan m_plan;
    std::wstring m_folder;  // the working folder's name, the run's own once made
    ProgressTarget m_target;
    char m_ownAbort = 0;
    char* m_abortFlag;
    WipeContext m_context;
    std::uint64_t m_freeBytes = 0;
    std::uint32_t m_cluster = 0;
    std::uint64_t m_fillerSize = 0;
    int m_count = 0;
    bool m_notFilled = false;
    bool m_shredFailed = false;
    // Why the run left what stood at its folder's name; empty when nothing stood there.
    std::string m_leftAlone;
};

}  // namespace

std::uint64_t FillerSize(std::uint64_t freeBytes, std::uint32_t clusterSize)
{
    if (clusterSize == 0)
        return 0;
    std::uint64_t size = std::uint32_t{clusterSize * (67108864u / clusterSize)};
    if (size != 0 && freeBytes / size > 100)
        size = ((freeBytes / 100) / clusterSize) * clusterSize;
    return size;
}

NewFiller CreateNextFiller(IFreeSpaceSystem& system, const std::wstring& folder, int number,
                           FillerWrite mode)
{
    NewFiller filler;
    for (int tries = 0; tries < kMaxFillerNames; ++tries, ++number) {
        filler.name = folder + L"\\S" + std::to_wstring(number);
        Creation made = Creation::Failed;
        filler.file = system.CreateFiller(filler.name, mode, made);
        if (made != Creation::NameTaken)
            break;
    }
    return filler;
}

core::FolderRules WorkingFolderRules()
{
    // The engine is a library in another program's process, elevated or not: the account running
    // it is named either way, so the fillers and the folder are always its own to remove.
    return core::OwnFolderRules(false, core::UsersRead::No);
}

FreeSpacePlan PlanFreeSpaceWipe(char driveLetter)
{
    const char letter = Upper(driveLetter);
    FreeSpacePlan plan;
    plan.isDriveLetter = letter >= 'A' && letter <= 'Z';
    plan.givenRoot = std::wstring(1, static_cast<wchar_t>(driveLetter)) + L":\\";
    plan.folder = std::wstring(1, static_cast<wchar_t>(driveLetter)) + L":\\VNTShred";
    plan.root = std::wstring(1, static_cast<wchar_t>(letter)) + L":\\";
    return plan;
}

bool IsFillerName(std::wstring_view name)
{
    if (name.size() < 2 || name.size() > kMaxFillerNameLength || name[0] != L'S')
        return false;
    const std::wstring_view digits = name.substr(1);
    if (digits.size() > 1 && digits[0] == L'0')
        return false;
    return std::all_of(digits.begin(), digits.end(),
                       [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

bool IsRenamedFillerName(std::wstring_view folder, std::wstring_view name)
{
    // The engine's random name keeps the filler name's length; its one-letter name is one of the
    // same letters.
    if (!name.empty() && name.size() <= kMaxFillerNameLength &&
        std::all_of(name.begin(), name.end(), [](wchar_t c) { return c >= L'a' && c <= L'z'; }))
        return true;
    const std::wstring longName = LongNameIn(folder.size() + 1);
    return !longName.empty() && name == longName;
}

std::wstring StrangerInLeftover(const std::wstring& folder, const ObjectFacts& facts,
                                const std::vector<FolderEntry>& entries)
{
    if (!facts.exists || !facts.isFolder || facts.isLink || entries.size() > kMaxLeftoverFillers)
        return folder;
    const auto stranger =
        std::find_if(entries.begin(), entries.end(), [&folder](const FolderEntry& entry) {
            return entry.isFolder || entry.isLink ||
                   !(IsFillerName(entry.name) || IsRenamedFillerName(folder, entry.name));
        });
    return stranger == entries.end() ? std::wstring() : folder + L"\\" + stranger->name;
}

int WipeFreeDiskSpace(const FreeSpaceRequest& request, IFreeSpaceSystem& system,
                      IProgressSystem& progressSystem, const ShredFileFunction& shredFile)
{
    return FreeSpaceRun(request, system, progressSystem, shredFile).Run();
}

}  // namespace shred::wipers
