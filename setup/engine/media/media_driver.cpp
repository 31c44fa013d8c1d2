/*
 * Makes one media block available below the data folder and decides how. REMOVE and an existing
 * marker both count as done. A folder without its marker is emptied, "OFFLINE\" media are copied,
 * and any other block is taken from a local archive or downloaded, then extracted. Every failure
 * raises rtl::Exception with a MediaTexts text. MarkComplete writes the marker file that makes a
 * later run skip the block. A user's choice of a fresh download is returned as FreshDownload for
 * the caller to loop on, rather than retried here.
 */
#include "setup/engine/media/media_driver.h"

#include "setup/engine/script/path_text.h"
#include "setup/rtl/exceptions.h"

namespace setup::engine {

namespace {

// Ten extractions in a row may fail on the password before the user is asked. The counter is never
// reset, so after a prompt each later password failure goes straight to the prompt.
constexpr int kPasswordTries = 10;

// Only ASCII letters change, so failed-archive keys differing in the case of a non-ASCII letter
// count as different archives.
std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string WithoutTrailingBackslash(const std::string& name)
{
    // Drops a single trailing backslash for captions; for example, "OFFLINE\" becomes "OFFLINE".
    return !name.empty() && name.back() == '\\' ? name.substr(0, name.size() - 1) : name;
}

[[noreturn]] void Fail(const std::string& text)
{
    throw rtl::Exception(text);
}

// A block without its marker would be acquired again on the next run: not a success.
MediaAcquisition MarkComplete(IMediaActions& actions, const MediaSetting& setting,
                              const std::string& folder, const std::string& failure)
{
    actions.CreateFolder(folder, setting.compress);
    // The marker is named by cacheId inside the block folder; if it cannot be made, the block
    // counts as failed.
    if (!actions.CreateEmptyFile(IncludeBackslash(folder) + setting.cacheId))
        Fail(failure);
    return MediaAcquisition::Available;
}

MediaAcquisition AcquireOffline(IMediaActions& actions, const MediaSetting& setting,
                                const std::string& folder)
{
    actions.CreateFolder(folder, setting.compress);
    const WorkerOutcome copied = actions.CopyOffline();
    // A cancelled copy raises without removing the folder, while a copy that failed removes it
    // first.
    if (copied.cancelled)
        Fail(setting.texts.copyFailed);
    if (!copied.done) {
        actions.RemoveFolder(folder);
        Fail(setting.texts.copyFailed);
    }
    return MarkComplete(actions, setting, folder, setting.texts.copyFailed);
}

// False: give up with the download text. A form its timer answers retries like a person would:
// a setup left waiting for the network keeps trying until someone cancels.
bool DownloadAgain(IMediaActions& actions, IMediaPrompts& prompts, const MediaSetting& setting,
                   MediaBlockState& settings)
{
    // A silent run shows no form, so its first download failure raises.
    if (setting.silent)
        return false;
    // When the download service is available, the retry form's answer also sets resume; otherwise
    // the proxy form runs.
    if (actions.LightAvailable()) {
        const DownloadAnswer answer = prompts.AskDownloadRetry();
        if (!answer.retry)
            return false;
        settings.resume = answer.resume;
        return true;
    }
    // The proxy form edits a copy, so `settings` changes only when the form is accepted.
    ProxySettings proxy{settings.proxy, settings.proxyPort, settings.proxyUser,
                        settings.proxyPassword};
    if (!prompts.AskProxy(proxy))
        return false;
    settings.proxy = proxy.server;
    settings.proxyPort = proxy.port;
    settings.proxyUser = proxy.user;
    settings.proxyPassword = proxy.password;
    return true;
}

void Download(IMediaActions& actions, IMediaPrompts& prompts, const MediaSetting& setting,
              const MediaRequest& request, MediaBlockState& settings)
{
    const std::string caption =
        setting.texts.downloadCaption + WithoutTrailingBackslash(request.name);
    // The loop ends only by success or by a throw; each retry calls Grab again with the settings
    // the forms changed.
    for (;;) {
        const WorkerOutcome grabbed = actions.Grab(request, settings, caption);
        if (grabbed.cancelled)
            Fail(setting.texts.downloadFailed);
        if (grabbed.done)
            return;
        if (!DownloadAgain(actions, prompts, setting, settings))
            Fail(setting.texts.downloadFailed);
    }
}

}  // namespace

MediaAcquisition AcquireMedia(IMediaActions& actions, IMediaPrompts& prompts,
                              const MediaSetting& setting, const MediaRequest& request,
                              MediaBlockState& settings, FailedArchives& failedArchives)
{
    if (setting.remove)
        return MediaAcquisition::Available;
    // request.name carries its own trailing backslash, so `folder` ends with one; IncludeBackslash
    // keeps the marker path right either way.
    const std::string folder = setting.dataDir + request.name;
    if (actions.FolderExists(folder)) {
        if (actions.FileExists(IncludeBackslash(folder) + setting.cacheId))
            return MediaAcquisition::Available;
        // A folder without its marker holds an unfinished block, so it is emptied and filled
        // again.
        actions.EmptyFolder(folder);
    }
    if (request.name == "OFFLINE\\")
        return AcquireOffline(actions, setting, folder);

    // The self-extractor's folder wins over the program's. When both are empty, useLocal is false
    // and the block is downloaded.
    const std::string& localFolder = setting.sfxPath.empty() ? setting.exeDir : setting.sfxPath;
    // For example, localFolder "C:\Src" and an archivePath ending in "block1.cab" give
    // "C:\Src\block1.cab".
    const std::string local = IncludeBackslash(localFolder) + ExtractFileName(request.archivePath);
    // A local archive in the upper-cased failed list is skipped, so that block is downloaded
    // instead.
    const bool useLocal = !localFolder.empty() && actions.FileExists(local) &&
                          failedArchives.count(Upper(local)) == 0;
    if (!useLocal)
        Download(actions, prompts, setting, request, settings);
    const std::string archive = useLocal ? local : request.archivePath;
    const std::string caption =
        setting.texts.extractCaption + WithoutTrailingBackslash(request.name);

    int tries = 0;
    for (;;) {
        // A failed attempt removes the folder, so it is created again before each extraction.
        actions.CreateFolder(folder, setting.compress);
        const WorkerOutcome extracted =
            actions.Extract(archive, useLocal, request.password, caption);
        // An extraction reported as done but also cancelled still counts as a failure.
        if (extracted.done && !extracted.cancelled)
            return MarkComplete(actions, setting, folder, setting.texts.extractFailed);
        actions.RemoveFolder(folder);
        if (!extracted.cancelled && extracted.passwordFailure && ++tries < kPasswordTries)
            continue;
        if (extracted.cancelled)
            Fail(setting.texts.extractFailed);
        const ExtractRetry choice =
            setting.silent ? ExtractRetry::Cancel : prompts.AskExtractRetry().choice;
        if (choice == ExtractRetry::Cancel)
            Fail(setting.texts.extractFailed);
        if (choice == ExtractRetry::Download) {
            // The local archive is listed as failed so the next pass downloads instead. A
            // downloaded archive is deleted, and resume is turned off so the next download does
            // not continue the deleted file.
            if (useLocal)
                failedArchives.insert(Upper(local));
            else
                actions.DeleteFile(request.archivePath);
            settings.resume = false;
            return MediaAcquisition::FreshDownload;
        }
    }
}

}  // namespace setup::engine
