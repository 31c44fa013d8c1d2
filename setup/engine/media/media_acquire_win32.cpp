/*
 * Connects the platform-independent media driver (AcquireMedia) to Windows. Win32MediaActions
 * implements IMediaActions over Win32MediaFiles and the media workers, reading variables,
 * messages, WorkerFlags and MediaBlockState from engine.Parts. AcquireMediaBlockWin32 keeps the
 * workers marked busy for the whole call and repeats AcquireMediaBlockOnce for as long as the
 * driver answers FreshDownload. Each pass first moves the data folder when SetupMode is 2 and a
 * cache folder is given. It then builds the MediaSetting and MediaRequest from the engine and
 * block state and hands them to the driver with the slot's prompts. Failures leave as the driver's
 * exceptions.
 */
#include "setup/engine/media/media_acquire_win32.h"

#include <windows.h>

#include <memory>

#include "core/unique_handle.h"
#include "setup/engine/media/media_driver.h"
#include "setup/engine/media/media_files_win32.h"
#include "setup/engine/media/media_workers_win32.h"
#include "setup/engine/media/transfer_folder.h"
#include "setup/engine/media/worker_watchdog_win32.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/system/file_utils_win32.h"
#include "setup/engine/system/folder_walk.h"
#include "setup/engine/system/temp_folder_win32.h"
#include "setup/rtl/code_page.h"

namespace setup::engine {

namespace {

// Setup message numbers of the download texts; the service's status texts follow one another.
constexpr int kMessagePercent = 21;
constexpr int kMessageBytesReceived = 22;
// Status texts are read from consecutive messages starting here, one per entry of
// DownloadTexts::statusTexts.
constexpr int kMessageFirstStatus = 54;

// The run's files and workers; the page pool's watchdog when it has one, else a timer of our own.
class Win32MediaActions : public IMediaActions
{
public:
    // The watchdog is borrowed from the slot when there is one; otherwise the object owns a
    // WindowTimerWatchdog. Either way m_watchdog is not null after construction.
    Win32MediaActions(EngineState& engine, const SetupScript& script)
        : m_engine(engine), m_script(script), m_block(engine.Parts.Get<MediaBlockState>())
    {
        m_watchdog = engine.Parts.Get<WorkerWatchdogSlot>().watchdog;
        if (m_watchdog == nullptr) {
            m_ownWatchdog = std::make_unique<WindowTimerWatchdog>();
            m_watchdog = m_ownWatchdog.get();
        }
    }

    bool FolderExists(const std::string& folder) override
    {
        // The driver passes folders with a trailing backslash, so each m_files call gets the name
        // without it.
        return m_files.FolderExists(ExcludeBackslash(folder));
    }
    bool FileExists(const std::string& path) override { return m_files.FileExists(path); }
    void EmptyFolder(const std::string& folder) override
    {
        DeleteFolderTree(m_files, ExcludeBackslash(folder), true);
    }
    void RemoveFolder(const std::string& folder) override
    {
        // Emptying comes first, as IMediaActions promises for RemoveFolder.
        EmptyFolder(folder);
        m_files.RemoveFolder(ExcludeBackslash(folder));
    }
    void CreateFolder(const std::string& folder, bool compress) override
    {
        // ForceMediaFolder creates missing parents but its result is ignored; a compression
        // failure is ignored too.
        ForceMediaFolder(m_files, folder);
        m_files.Compress(ExcludeBackslash(folder), compress);
    }
    bool CreateEmptyFile(const std::string& path) override
    {
        // CREATE_ALWAYS truncates an existing file, so the marker is always empty; the handle
        // closes when `file` leaves scope.
        core::UniqueFile file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
        return static_cast<bool>(file);
    }
    void DeleteFile(const std::string& path) override { m_files.RemoveFile(path); }

    WorkerOutcome CopyOffline() override
    {
        // Run clears the cancelled flag first, so a cancel from an earlier worker does not count
        // against this one.
        MediaWorkerRun run = Run("", MediaWorkerKind::Copy);
        CopyMediaJob job;
        // The source data folder is given only when SetupMode is 2; otherwise it stays empty.
        job.media.sourceDataDir = m_script.SetupMode == 2 ? m_engine.OriginalDataDir : "";
        job.media.targetDataDir = m_engine.DataDir;
        job.media.temporaryFolder = GetTempDir();
        job.media.compress = Compress();
        job.copyWebBlock = Variable("COPYWEBLOCK");
        // A source package is named only when SFXFILE is set. It is built from the long form of
        // SFXPATH, with a backslash, plus SFXFILE.
        if (!Variable("SFXFILE").empty())
            job.sourcePackage =
                IncludeBackslash(GetLongPath(Variable("SFXPATH"))) + Variable("SFXFILE");
        const bool done = CopyMedia(run, job);
        // The flag is read after the worker returns, so a cancel is reported even when the worker
        // also says done; the driver tests cancelled first.
        return {done, Cancelled()};
    }
    WorkerOutcome Grab(const MediaRequest& request, const MediaBlockState& settings,
                       const std::string& caption) override
    {
        MediaWorkerRun run = Run(caption, MediaWorkerKind::Download);
        // The connection settings come from `settings`, which the driver's retry forms change,
        // while the download service state is the run's shared m_block.download.
        GrabMediaJob job{request.urls,
                         {"", request.archivePath, settings.proxy, settings.proxyPort,
                          settings.proxyUser, settings.proxyPassword, settings.resume},
                         m_block.download,
                         DownloadTextsOfSetup()};
        const bool done = GrabMedia(run, job);
        return {done, Cancelled()};
    }
    WorkerOutcome Extract(const std::string& archive, bool local, const std::string& password,
                          const std::string& caption) override
    {
        MediaWorkerRun run = Run(caption, MediaWorkerKind::Extraction);
        ExtractMediaJob job;
        job.archivePath = archive;
        job.local = local;
        job.dataDir = m_engine.DataDir;
        job.password = password;
        job.fileTable = &m_script.FileTable.Items();
        job.copyWebBlock = Variable("COPYWEBLOCK");
        job.compressCache = Compress();
        job.temporaryFolder = GetTempDir();
        // Extraction is told whether the temp-folder hold currently keeps mounts.
        job.mountsHeld = m_engine.Parts.Get<TempFolderHold>().MountsHeld();
        const ExtractMediaResult result = ExtractMedia(run, job);
        // passwordFailure is passed through so the driver can retry the extraction without asking.
        return {result.done, Cancelled(), result.passwordFailure};
    }

    bool LightAvailable() override { return m_block.download.lightAvailable; }

    // The download's texts from the setup's message table, so a translated setup shows its own.
    download::DownloadTexts DownloadTextsOfSetup() const
    {
        // The bytes-received and percent texts fill the first two fields. statusTexts[i] comes
        // from message 54 + i; for example, entry 2 reads message 56.
        download::DownloadTexts texts{Message(kMessageBytesReceived), Message(kMessagePercent)};
        for (std::size_t status = 0; status < texts.statusTexts.size(); ++status)
            texts.statusTexts[status] = Message(kMessageFirstStatus + static_cast<int>(status));
        return texts;
    }

    // Used both for the workers' jobs and for the driver's MediaSetting, so all of them agree on
    // the cache's compression.
    bool Compress() const { return TextToBool(Variable("TARQ_COMPRESS_INSTALLER_CACHE")); }
    std::string Variable(const char* name) const { return m_engine.Variables.Get(name); }
    std::string Message(int n) const { return m_engine.Messages->Text(n); }

private:
    // Each call sets up a fresh worker run that shares the variable store and the WorkerFlags.
    // Busy is held by the caller's WorkerBusyScope, not per worker. The foreground dialog window
    // is reinterpreted as the HWND the worker wakes.
    MediaWorkerRun Run(const std::string& caption, MediaWorkerKind kind)
    {
        WorkerFlags& flags = m_engine.Parts.Get<WorkerFlags>();
        flags.cancelled = false;
        MediaWorkerRun run(m_engine.Variables.Store(), flags);
        run.wait.holdWorkerBusy = false;  // held for the whole acquisition
        run.wait.silent = m_engine.Variables.SilentMode;
        run.wake = reinterpret_cast<HWND>(m_engine.ForegroundDialogWindow);
        run.caption = caption;
        run.percentComplete = Message(kMessagePercent);
        run.watchdog = m_watchdog;
        run.kind = kind;
        return run;
    }
    bool Cancelled() { return m_engine.Parts.Get<WorkerFlags>().cancelled; }

    EngineState& m_engine;
    const SetupScript& m_script;
    MediaBlockState& m_block;
    // Binds to the single object that Win32MediaFiles returns, which lives for the rest of the
    // program.
    IMediaFiles& m_files = Win32MediaFiles();
    IWorkerWatchdog* m_watchdog = nullptr;
    // Owns only the fallback watchdog; it stays null when the slot supplies one.
    std::unique_ptr<WindowTimerWatchdog> m_ownWatchdog;
};

// The data folder becomes the cache folder; when that changed (ALLUSERS did), the blocks of the
// old one move along, the last listed first.
void MoveToCacheFolder(EngineState& engine, MediaBlockState& block, const std::string& dataDir,
                       bool compress)
{
    // The engine's data and media folders move to `dataDir` even when the cache folder is
    // unchanged.
    engine.DataDir = dataDir;
    engine.MediaDir = dataDir;
    // On the first acquisition there is no cache folder yet, so it becomes `dataDir` and nothing
    // moves.
    if (block.cacheFolder.empty())
        block.cacheFolder = dataDir;
    // The comparison ignores case, so a path differing only in case moves nothing.
    if (rtl::AnsiSameText(block.cacheFolder, dataDir))
        return;
    IMediaFiles& files = Win32MediaFiles();
    // cacheFolder ends with a backslash here, because the caller passes `dataDir` through
    // IncludeBackslash and it is stored at the end.
    const std::vector<FileEntry> entries = files.List(block.cacheFolder + "*.*");
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        // Only subfolders (the blocks) move, and the dot entries are skipped; plain files stay in
        // the old folder.
        if ((entry->attributes & kAttributeDirectory) == 0 || entry->name == "." ||
            entry->name == "..")
            continue;
        // The target is created and given the cache's compression inside the loop, so nothing is
        // created when there is no block to move.
        ForceMediaFolder(files, dataDir);
        files.Compress(ExcludeBackslash(dataDir), compress);
        TransferFolder(files, block.cacheFolder + entry->name, dataDir + entry->name, true);
    }
    // The new folder is recorded only after every block has moved, so a throw part-way leaves the
    // old folder recorded.
    block.cacheFolder = dataDir;
}

// One pass of the block entry: the data folder made ready, then the driver.
MediaAcquisition AcquireMediaBlockOnce(EngineState& engine, const SetupScript& script,
                                       const std::string& blockName,
                                       const std::string& cacheDataDir, Win32MediaActions& actions,
                                       MediaBlockState& block)
{
    // The data folder moves only when SetupMode is 2 and a cache folder was given.
    if (script.SetupMode == 2 && !cacheDataDir.empty())
        MoveToCacheFolder(engine, block, IncludeBackslash(cacheDataDir), actions.Compress());
    MediaSetting setting;
    // The driver appends request.name directly, so the trailing backslash is needed here.
    setting.dataDir = IncludeBackslash(engine.DataDir);
    setting.cacheId = script.CacheId;
    setting.remove = TextToBool(actions.Variable("REMOVE"));
    setting.compress = actions.Compress();
    setting.sfxPath = actions.Variable("SFXPATH");
    setting.exeDir = actions.Variable("EXEDIR");
    setting.silent = engine.Variables.SilentMode;
    // The five messages fill MediaTexts in field order: the download caption, the extraction
    // caption, then the copy, download and extraction failure texts.
    setting.texts = {actions.Message(13), actions.Message(15), actions.Message(12),
                     actions.Message(14), actions.Message(16)};
    const MediaRequest request{blockName, block.urls, block.archivePath, block.password};
    CancellingMediaPrompts noPrompts;
    // When the slot holds no prompts, the local noPrompts object answers for this pass.
    IMediaPrompts* prompts = engine.Parts.Get<MediaPromptsSlot>().prompts;
    return AcquireMedia(actions, prompts ? *prompts : noPrompts, setting, request, block,
                        block.failedArchives);
}

}  // namespace

// The busy scope and the single actions object span every pass, so an owned watchdog and the block
// state carry over from one pass to the next.
void AcquireMediaBlockWin32(EngineState& engine, const SetupScript& script,
                            const std::string& blockName, const std::string& cacheDataDir)
{
    WorkerFlags& flags = engine.Parts.Get<WorkerFlags>();
    const WorkerBusyScope busy(flags);
    Win32MediaActions actions(engine, script);
    MediaBlockState& block = engine.Parts.Get<MediaBlockState>();
    // A fresh copy the user asks for starts the whole entry again, data folder and all.
    MediaAcquisition result = MediaAcquisition::FreshDownload;
    while (result == MediaAcquisition::FreshDownload)
        result = AcquireMediaBlockOnce(engine, script, blockName, cacheDataDir, actions, block);
}

}  // namespace setup::engine
