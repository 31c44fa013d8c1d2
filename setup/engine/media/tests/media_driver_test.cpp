/*
 * Tests the media acquisition driver by running AcquireMedia against ScriptedMedia, which serves
 * as both its actions and its prompts. ScriptedMedia keeps folders and files as path sets, answers
 * each worker run and form by popping a scripted queue, and appends every action to one log. The
 * fixture's Acquire repeats AcquireMedia while it asks for a fresh download and turns a raised
 * setup::rtl::Exception into its text. Each test fills the queues, calls Acquire, then compares
 * the returned text, the log and any changed state. The table test resets every piece of state
 * before each row, so no row sees another's script.
 */
#include "setup/engine/media/media_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>

#include "setup/rtl/exceptions.h"

namespace {

using namespace setup::engine;

// Pops the next scripted answer in order, or throws when the script has run out, so a call the
// test did not plan for fails loudly.
template <typename T>
T Next(std::deque<T>& queue)
{
    if (queue.empty())
        throw std::logic_error("unscripted call");
    T next = queue.front();
    queue.pop_front();
    return next;
}

// Folders and files by path, workers and forms answering from scripts, and one log of what ran.
class ScriptedMedia : public IMediaActions, public IMediaPrompts
{
public:
    // FolderExists and FileExists read these sets, and CreateFolder, CreateEmptyFile, RemoveFolder
    // and DeleteFile change them, so later checks in the same run see earlier steps.
    std::set<std::string> folders, files;
    // Each Grab or Extract call consumes one outcome from the front of its queue, in call order.
    std::deque<WorkerOutcome> grabs, extractions;
    std::deque<ExtractAnswer> extractAnswers;
    std::deque<DownloadAnswer> downloadAnswers;
    std::deque<bool> proxyAnswers;
    // Returned by every CopyOffline call without being consumed. The table test builds done as
    // {true}, a run cancelled as it finished as {true, true} and a wrong password as {false,
    // false, true}.
    WorkerOutcome offline{true};
    // When false, a failed download brings the proxy form ("ask proxy") instead of the download
    // form ("ask download").
    bool light = true;
    // Makes CreateEmptyFile fail without adding the file, so the marker-failure rows can check how
    // the driver reports it.
    bool markFails = false;
    // Holds one entry per action, in the order the driver ran them. Folder creation is left out of
    // it and goes to created instead.
    std::vector<std::string> log;
    // Each folder made, with " compressed" when asked so.
    std::vector<std::string> created;

    bool FolderExists(const std::string& folder) override { return folders.count(folder) != 0; }
    bool FileExists(const std::string& path) override { return files.count(path) != 0; }
    // Only logged; the sets are unchanged, so the folder still counts as existing.
    void EmptyFolder(const std::string& folder) override { log.push_back("empty " + folder); }
    void RemoveFolder(const std::string& folder) override
    {
        folders.erase(folder);
        log.push_back("remove " + folder);
    }
    void CreateFolder(const std::string& folder, bool compress) override
    {
        folders.insert(folder);
        created.push_back(folder + (compress ? " compressed" : ""));
    }
    bool CreateEmptyFile(const std::string& path) override
    {
        // Logged before markFails is checked, so a failed mark still appears in the log the rows
        // compare.
        log.push_back("mark " + path);
        if (markFails)
            return false;
        files.insert(path);
        return true;
    }
    void DeleteFile(const std::string& path) override
    {
        files.erase(path);
        log.push_back("delete " + path);
    }
    WorkerOutcome CopyOffline() override
    {
        log.push_back("copy");
        return offline;
    }
    WorkerOutcome Grab(const MediaRequest&, const MediaBlockState& settings,
                       const std::string& caption) override
    {
        // The " resume" suffix shows whether settings.resume was set at the time of the call,
        // which is how the tests see the download form's choice.
        log.push_back("grab " + caption + (settings.resume ? " resume" : ""));
        return Next(grabs);
    }
    WorkerOutcome Extract(const std::string& archive, bool local, const std::string&,
                          const std::string&) override
    {
        // " local" marks an archive found beside the program or the self-extractor, as opposed to
        // one that was downloaded.
        log.push_back("extract " + archive + (local ? " local" : ""));
        return Next(extractions);
    }
    bool LightAvailable() override { return light; }
    DownloadAnswer AskDownloadRetry() override
    {
        log.push_back("ask download");
        return Next(downloadAnswers);
    }
    bool AskProxy(ProxySettings& proxy) override
    {
        log.push_back("ask proxy " + proxy.server);
        // Overwrites all four fields whatever answer is scripted, so the proxy row can check that
        // the driver carries them into its settings as server, port, user and password.
        proxy = {"127.0.0.1", "8080", "user", "secret"};
        return Next(proxyAnswers);
    }
    ExtractAnswer AskExtractRetry() override
    {
        log.push_back("ask extract");
        return Next(extractAnswers);
    }
};

class MediaDriverTest : public ::testing::Test
{
protected:
    // The block folder is dataDir plus the request name, "C:\data\Core", and its completion marker
    // is that folder plus cacheId, "C:\data\Core\{ID}".
    MediaDriverTest()
    {
        setting.dataDir = "C:\\data\\";
        setting.cacheId = "{ID}";
        request = {"Core", {"http://127.0.0.1/Core.7zip"}, "C:\\data\\Core.7zip", "pw"};
    }
    // As the block entry runs the driver: again from the start for a fresh copy.
    std::string Acquire()
    {
        try {
            // The same object serves as both actions and prompts. Each FreshDownload result logs
            // "again" and starts the whole acquisition over, as the block entry does.
            while (AcquireMedia(media, media, setting, request, settings, failed) ==
                   MediaAcquisition::FreshDownload)
                media.log.push_back("again");
            // "true" is returned on success and the exception text on failure, so both can be
            // compared as one string.
            return "true";
        } catch (const setup::rtl::Exception& failure) {
            return failure.what();
        }
    }

    ScriptedMedia media;
    MediaSetting setting;
    MediaRequest request;
    MediaBlockState settings;
    FailedArchives failed;
};

// A block counts as complete when both its folder and its marker exist. With REMOVE set, even a
// block whose marker is missing is left alone, and neither call logs anything.
TEST_F(MediaDriverTest, ACompleteBlockOrARemovalAcquiresNothing)
{
    media.folders.insert("C:\\data\\Core");
    media.files.insert("C:\\data\\Core\\{ID}");
    EXPECT_EQ(Acquire(), "true");
    media.files.clear();
    setting.remove = true;
    EXPECT_EQ(Acquire(), "true");
    EXPECT_TRUE(media.log.empty());
}

TEST_F(MediaDriverTest, AnIncompleteBlockIsEmptiedDownloadedExtractedAndMarked)
{
    // The folder exists but its marker does not, so the block is incomplete. It is emptied before
    // the download, and the marker comes last.
    media.folders.insert("C:\\data\\Core");
    media.grabs = {{true}};
    media.extractions = {{true}};
    EXPECT_EQ(Acquire(), "true");
    EXPECT_EQ(media.log, (std::vector<std::string>{
                             "empty C:\\data\\Core", "grab Downloading Web Media: Core",
                             "extract C:\\data\\Core.7zip", "mark C:\\data\\Core\\{ID}"}));
}

// The block's folder is made before each extraction with the cache's compression (the extraction
// folder is the worker's own, made new by it).
TEST_F(MediaDriverTest, EachExtractionGoesIntoAFolderCompressedAsTheCache)
{
    // Every round clears created, folders and files, so the three expected creations come from
    // that round's two extractions alone.
    for (const bool compress : {true, false}) {
        SCOPED_TRACE(compress);
        media.created.clear();
        media.folders.clear();
        media.files.clear();
        setting.compress = compress;
        media.grabs = {{true}};
        // The first extraction fails on the password, and a single one of those is retried without
        // a question.
        media.extractions = {{false, false, true}, {true}};
        EXPECT_EQ(Acquire(), "true");
        const std::string as = compress ? " compressed" : "";
        EXPECT_EQ(media.created,
                  (std::vector<std::string>{"C:\\data\\Core" + as, "C:\\data\\Core" + as,
                                            "C:\\data\\Core" + as}));
    }
}

TEST_F(MediaDriverTest, DownloadFailuresAskWithTheFormTheServiceChoosesOrRaiseWhenSilent)
{
    // Trace: log[0] is the failed grab, then the download form is asked; the answer's second field
    // becomes the resume flag, which appears on the next grab.
    media.grabs = {{false}, {true}};
    media.downloadAnswers = {{true, true}};
    media.extractions = {{true}};
    EXPECT_EQ(Acquire(), "true");
    EXPECT_EQ(media.log[1], "ask download");
    EXPECT_EQ(media.log[2], "grab Downloading Web Media: Core resume");

    // Each round acquires the block afresh.
    media.files.clear();
    media.folders.clear();
    media.log.clear();
    media.light = false;
    media.grabs = {{false}};
    media.proxyAnswers = {false};
    EXPECT_EQ(Acquire(), setting.texts.downloadFailed);

    media.log.clear();
    // Silent mode asks nothing, so only the failed grab is logged.
    setting.silent = true;
    media.grabs = {{false}};
    EXPECT_EQ(Acquire(), setting.texts.downloadFailed);
    EXPECT_EQ(media.log.size(), 1u);

    // A grab that succeeded but was cancelled as it finished still raises.
    media.grabs = {{true, true}};
    EXPECT_EQ(Acquire(), setting.texts.downloadFailed);
}

TEST_F(MediaDriverTest, TenPasswordFailuresComeBeforeTheQuestionOtherFailuresAfterOne)
{
    for (const bool passwordFailure : {true, false}) {
        media.log.clear();
        media.grabs = {{true}};
        // Wrong-password outcomes are retried up to 10 runs before the question, while any other
        // failure is asked about after 1. Cancel then raises extractFailed.
        media.extractions.assign(passwordFailure ? 10 : 1,
                                 WorkerOutcome{false, false, passwordFailure});
        media.extractAnswers = {{ExtractRetry::Cancel}};
        EXPECT_EQ(Acquire(), setting.texts.extractFailed);
        EXPECT_EQ(std::count(media.log.begin(), media.log.end(), "extract C:\\data\\Core.7zip"),
                  passwordFailure ? 10 : 1);
        EXPECT_EQ(media.log.back(), "ask extract");
    }
}

TEST_F(MediaDriverTest, AGivenUpLocalArchiveIsNeverUsedAgain)
{
    setting.exeDir = "D:\\setup";
    // exeDir has no trailing backslash, and the driver still finds "D:\setup\Core.7zip".
    media.files.insert("D:\\setup\\Core.7zip");
    media.extractions = {{false}, {true}};
    media.extractAnswers = {{ExtractRetry::Download}};
    media.grabs = {{true}};
    settings.resume = true;
    EXPECT_EQ(Acquire(), "true");
    // Although resume was set, the fresh grab after giving up on the local archive runs without
    // it.
    EXPECT_EQ(media.log, (std::vector<std::string>{
                             "extract D:\\setup\\Core.7zip local", "remove C:\\data\\Core",
                             "ask extract", "again", "grab Downloading Web Media: Core",
                             "extract C:\\data\\Core.7zip", "mark C:\\data\\Core\\{ID}"}));
    // The given-up path is recorded in upper case, which is why a later row with different letter
    // case still skips the archive.
    EXPECT_EQ(failed.count("D:\\SETUP\\CORE.7ZIP"), 1u);

    // A downloaded archive the user gives up on is deleted before the fresh download.
    media.log.clear();
    media.files.clear();
    media.folders.clear();
    // Trace: grab, extract, remove C:\data\Core, ask extract, then the downloaded archive is
    // deleted at index 4, before "again" at index 5.
    media.grabs = {{true}, {true}};
    media.extractions = {{false}, {true}};
    media.extractAnswers = {{ExtractRetry::Download}};
    EXPECT_EQ(Acquire(), "true");
    EXPECT_EQ(media.log[4], "delete C:\\data\\Core.7zip");
    EXPECT_EQ(media.log[5], "again");
}

TEST_F(MediaDriverTest, OfflineMediaAreCopiedAndAFailureRemovesTheFolder)
{
    // This name sends the block through the offline copy instead of a download, and its marker is
    // still dataDir plus name plus cacheId.
    request.name = "OFFLINE\\";
    EXPECT_EQ(Acquire(), "true");
    EXPECT_EQ(media.log, (std::vector<std::string>{"copy", "mark C:\\data\\OFFLINE\\{ID}"}));
    media.log.clear();
    media.files.clear();
    // A failed copy removes the block folder and raises copyFailed.
    media.offline = {false};
    EXPECT_EQ(Acquire(), setting.texts.copyFailed);
    EXPECT_EQ(media.log.back(), "remove C:\\data\\OFFLINE\\");
}

TEST_F(MediaDriverTest, ScriptedAcquisitions)
{
    constexpr int kTimed = 6;  // questions the forms' timers answer in a row
    const auto count = [&](const std::string& entry) {
        return static_cast<int>(std::count(media.log.begin(), media.log.end(), entry));
    };
    // One scripted scenario. arrange runs after the common reset, and check is optional, with
    // nullptr for none.
    struct Row
    {
        const char* name;
        std::function<void()> arrange;
        std::string result;            // "true", or the text raised
        std::vector<std::string> log;  // empty: not compared
        std::function<void()> check;
    };
    // Outcome fields, read in order: succeeded, cancelled, failed on the password.
    const WorkerOutcome done{true}, failedRun{false}, cancelledDone{true, true};
    const WorkerOutcome wrongPassword{false, false, true};
    const std::string grab = "grab Downloading Web Media: Core";
    const std::string extractDownload = "extract C:\\data\\Core.7zip";
    const std::string mark = "mark C:\\data\\Core\\{ID}";
    const std::vector<Row> rows = {
        {"REMOVE set, with the block missing",
         [&] { setting.remove = true; },
         "true",
         {},
         [&] { EXPECT_TRUE(media.log.empty()); }},
        {"the self-extractor's folder comes before the program's",
         [&] {
             // The self-extractor's copy wins even though the program folder holds one too.
             setting.sfxPath = "E:\\sfx";
             setting.exeDir = "D:\\setup";
             media.files = {"E:\\sfx\\Core.7zip", "D:\\setup\\Core.7zip"};
             media.extractions = {done};
         },
         "true",
         {"extract E:\\sfx\\Core.7zip local", mark},
         nullptr},
        {"without a self-extractor the program's folder holds the local archive",
         [&] {
             // With or without a trailing backslash on exeDir, the joined path has one separator.
             setting.exeDir = "D:\\setup\\";
             media.files = {"D:\\setup\\Core.7zip"};
             media.extractions = {done};
         },
         "true",
         {"extract D:\\setup\\Core.7zip local", mark},
         nullptr},
        {"a local archive given up on earlier in the run is downloaded instead",
         [&] {
             // The letter case differs from the recorded "D:\SETUP\CORE.7ZIP", yet the local
             // archive is still skipped in favour of a download.
             setting.exeDir = "d:\\Setup";
             media.files = {"d:\\Setup\\Core.7zip"};
             failed = {"D:\\SETUP\\CORE.7ZIP"};
             media.grabs = {done};
             media.extractions = {done};
         },
         "true",
         {grab, extractDownload, mark},
         nullptr},
        {"silent: an extraction failure raises without a question",
         [&] {
             setting.silent = true;
             media.grabs = {done};
             // In silent mode a failed extraction still removes the block folder before raising.
             media.extractions = {failedRun};
         },
         setting.texts.extractFailed,
         {grab, extractDownload, "remove C:\\data\\Core"},
         nullptr},
        {"silent: a download failure raises without the proxy form either",
         [&] {
             setting.silent = true;
             media.light = false;
             media.grabs = {failedRun};
         },
         setting.texts.downloadFailed,
         {grab},
         nullptr},
        {"silent: a failed offline copy raises the copy text",
         [&] {
             setting.silent = true;
             request.name = "OFFLINE\\";
             media.offline = failedRun;
         },
         setting.texts.copyFailed,
         {"copy", "remove C:\\data\\OFFLINE\\"},
         nullptr},
        {"a download cancelled as it finished raises",
         [&] { media.grabs = {cancelledDone}; },
         setting.texts.downloadFailed,
         {grab},
         nullptr},
        {"an extraction cancelled as it finished raises without a question",
         [&] {
             media.grabs = {done};
             media.extractions = {cancelledDone};
         },
         setting.texts.extractFailed,
         {grab, extractDownload, "remove C:\\data\\Core"},
         nullptr},
        {"a cancelled password failure is not tried again",
         [&] {
             media.grabs = {done};
             // Cancelled together with a password failure, so the 10-try allowance does not apply.
             media.extractions = {{false, true, true}};
         },
         setting.texts.extractFailed,
         {grab, extractDownload, "remove C:\\data\\Core"},
         nullptr},
        {"a cancelled offline copy keeps its folder",
         [&] {
             request.name = "OFFLINE\\";
             // Unlike a failed copy, a cancelled one logs no removal.
             media.offline = cancelledDone;
         },
         setting.texts.copyFailed,
         {"copy"},
         nullptr},
        {"Extract chosen tries the same archive, the password count going on",
         [&] {
             media.grabs = {done};
             // Trace: 10 wrong passwords lead to the first question, and Extract runs an 11th that
             // fails. The count is not reset, so the question comes at once; a second Extract
             // makes the 12th run succeed, for 12 extractions, 2 questions and 1 grab.
             media.extractions.assign(11, wrongPassword);
             media.extractions.push_back(done);
             media.extractAnswers = {{ExtractRetry::Extract}, {ExtractRetry::Extract}};
         },
         "true",
         {},
         [&] {
             EXPECT_EQ(count(extractDownload), 12);
             EXPECT_EQ(count("ask extract"), 2);
             EXPECT_EQ(count(grab), 1);
         }},
        {"the proxy form's fields go to the next download",
         [&] {
             media.light = false;
             // The form is shown the old server, and the fields it writes replace all four proxy
             // settings.
             settings.proxy = "old";
             media.grabs = {failedRun, done};
             media.proxyAnswers = {true};
             media.extractions = {done};
         },
         "true",
         {grab, "ask proxy old", grab, extractDownload, mark},
         [&] {
             EXPECT_EQ(settings.proxy, "127.0.0.1");
             EXPECT_EQ(settings.proxyPort, "8080");
             EXPECT_EQ(settings.proxyUser, "user");
             EXPECT_EQ(settings.proxyPassword, "secret");
         }},
        {"the download form's choice sets the resume flag",
         [&] {
             // The first grab carries " resume"; the answer's false second field clears it for the
             // retry.
             settings.resume = true;
             media.grabs = {failedRun, done};
             media.downloadAnswers = {{true, false}};
             media.extractions = {done};
         },
         "true",
         {grab + " resume", "ask download", grab, extractDownload, mark},
         nullptr},
        {"unanswered, a bad archive is downloaded afresh until a good one comes",
         [&] {
             // Each of the kTimed bad extractions is answered with Download, which logs "again"
             // and needs one more grab, hence kTimed + 1 grabs.
             media.grabs.assign(kTimed + 1, done);
             media.extractions.assign(kTimed, failedRun);
             media.extractions.push_back(done);
             media.extractAnswers.assign(kTimed, {ExtractRetry::Download, true});
         },
         "true",
         {},
         [&] {
             EXPECT_EQ(count(grab), kTimed + 1);
             EXPECT_EQ(count("ask extract"), kTimed);
             EXPECT_EQ(count("again"), kTimed);
             EXPECT_EQ(media.log.back(), mark);
         }},
        {"unanswered, a failing download is retried until it succeeds",
         [&] {
             // The download is retried through kTimed answered forms, and the grab after them
             // succeeds.
             media.grabs.assign(kTimed, failedRun);
             media.grabs.push_back(done);
             media.downloadAnswers.assign(kTimed, {true, true, true});
             media.extractions = {done};
         },
         "true",
         {},
         [&] { EXPECT_EQ(count("ask download"), kTimed); }},
        {"a marker that cannot be made fails the extracted block",
         [&] {
             // The extraction succeeds but the mark fails, which raises extractFailed with no
             // folder removal logged.
             media.markFails = true;
             media.grabs = {done};
             media.extractions = {done};
         },
         setting.texts.extractFailed,
         {grab, extractDownload, mark},
         nullptr},
        {"a marker that cannot be made fails the offline copy",
         [&] {
             media.markFails = true;
             request.name = "OFFLINE\\";
         },
         setting.texts.copyFailed,
         {"copy", "mark C:\\data\\OFFLINE\\{ID}"},
         nullptr},
    };
    // Every field is rebuilt for each row. failed must be cleared too, since it otherwise carries
    // given-up archives from one Acquire to the next.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        media = ScriptedMedia{};
        setting = MediaSetting{};
        setting.dataDir = "C:\\data\\";
        setting.cacheId = "{ID}";
        request = {"Core", {"http://127.0.0.1/Core.7zip"}, "C:\\data\\Core.7zip", "pw"};
        settings = MediaBlockState{};
        failed.clear();
        row.arrange();
        EXPECT_EQ(Acquire(), row.result);
        // An empty expected log means the row's check covers the log instead.
        if (!row.log.empty()) {
            EXPECT_EQ(media.log, row.log);
        }
        if (row.check)
            row.check();
    }
}

}  // namespace
