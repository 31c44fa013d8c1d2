/*
 * Exercises Win32Iis7Platform against the real file system. The helper resource is written as an
 * exact copy under the first free name, and files others put at that name are never loaded,
 * rewritten or deleted. Each export of the recording helper build receives its arguments in order,
 * and a missing library or export answers nullopt. The recording build logs each call as one line
 * in the file named by IIS7_HELPER_LOG, which SetUp points into a fresh scratch folder.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/text_convert.h"
#include "setup/sysconfig/webserver/iis7_platform_win32.h"
#include "tests/support/program_folder_win32.h"
#include "tests/support/scratch_folder_win32.h"

namespace setup::sysconfig::webserver {
namespace {

// A missing file leaves the stream empty, so this returns "" rather than throwing; the
// shipped-file assertion and the empty-log check rely on that.
std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The test program carries the recording build of the helper as its resource "DLL"; its calls
// land in a log file, one line each.
class HelperLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        helperPath = scratch.NarrowPath() + "ahadmin_wrapper.dll";
        logPath = scratch.NarrowPath() + "calls.log";
        ::SetEnvironmentVariableA("IIS7_HELPER_LOG", logPath.c_str());
    }
    // Passing nullptr deletes the variable, so nothing later in the process logs into this test's
    // file.
    void TearDown() override { ::SetEnvironmentVariableA("IIS7_HELPER_LOG", nullptr); }
    std::vector<std::string> LoggedCalls()
    {
        std::vector<std::string> lines;
        // Each log line becomes one entry, and a log never created gives an empty list.
        std::istringstream text(ReadText(logPath));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    testsupport::ScratchFolder scratch;
    Win32Iis7Platform platform;
    std::string helperPath;
    std::string logPath;
};

TEST_F(HelperLibraryTest, TheResourceIsWrittenAsANewLibraryUnderAFreeName)
{
    const std::string written = platform.WriteHelperLibrary(scratch.NarrowPath());
    EXPECT_EQ(written, helperPath);
    const std::string shipped =
        ReadText(core::WideToAnsi(testsupport::ProgramFolder()) + "ahadmin_wrapper_recording.dll");
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(ReadText(written), shipped);
    // With the first file still present, the second write gets suffix 1 and leaves the first
    // file's bytes as they were.
    const std::string second = platform.WriteHelperLibrary(scratch.NarrowPath());
    EXPECT_EQ(second, scratch.NarrowPath() + "ahadmin_wrapper1.dll");
    EXPECT_EQ(ReadText(written), shipped);
    EXPECT_TRUE(platform.RemoveHelperLibrary(written));
    // The second removal of the same file answers false because it is already gone.
    EXPECT_FALSE(platform.RemoveHelperLibrary(written));
    EXPECT_TRUE(platform.RemoveHelperLibrary(second));
    // Writing into a folder that does not exist throws rather than returning a path.
    EXPECT_THROW(platform.WriteHelperLibrary(scratch.NarrowPath() + "no\\such\\"), std::exception);
}

// Another user's file at the helper's name, before it is written or after: it is never the one
// loaded, rewritten or deleted.
TEST_F(HelperLibraryTest, AFileSomeoneElsePutsAtItsNameIsLeftAlone)
{
    scratch.Write("ahadmin_wrapper.dll", "planted before");
    const std::string written = platform.WriteHelperLibrary(scratch.NarrowPath());
    // The planted file holds the base name, so the written copy takes the name with suffix 1.
    EXPECT_EQ(written, scratch.NarrowPath() + "ahadmin_wrapper1.dll");
    EXPECT_EQ(scratch.Read("ahadmin_wrapper.dll"), "planted before");
    // Moved away (still there, so no new file takes its identity) and replaced by name.
    ASSERT_TRUE(::MoveFileA(written.c_str(), (scratch.NarrowPath() + "moved.dll").c_str()));
    scratch.Write("ahadmin_wrapper1.dll", "planted after");
    // Removal answers false and the planted content survives, so removal is tied to the written
    // file and not to its path alone.
    EXPECT_FALSE(platform.RemoveHelperLibrary(written));
    EXPECT_EQ(scratch.Read("ahadmin_wrapper1.dll"), "planted after");
}

TEST_F(HelperLibraryTest, EveryExportGetsItsArgumentsInOrder)
{
    ASSERT_EQ(platform.WriteHelperLibrary(scratch.NarrowPath()), helperPath);
    const std::unique_ptr<IIis7Helper> helper = platform.OpenHelper(helperPath);
    // Positional fields follow the logged order: text fields, then 90, then booleans logged as 1
    // or 0, then 100 and 2.
    SiteSettings site{"Shop", "x",  "10.0.0.5", "www", "8080", "443", 90, true,
                      false,  true, false,      true,  false,  100,   2};
    FolderSettings folder;
    folder.folder = "app";
    folder.siteNumber = 4;
    folder.physicalPath = "C:\\Web";
    folder.readAccess = true;
    folder.isolation = 3;
    folder.executeLevel = 2;
    folder.defaultDocuments = "index.htm";
    folder.basicAuthentication = true;
    folder.mimeMap = ".log=text/plain";
    folder.applicationPool = "Pool";

    EXPECT_EQ(helper->GetSiteList(), "Default Web Site$NEWLINE$Shop");
    EXPECT_EQ(helper->GetProperty(4, "app", "Path"),
              std::make_pair(true, std::string("value of Path")));
    EXPECT_EQ(helper->SetProperty(4, "app", "Path", "C:\\x"), 1);
    EXPECT_EQ(helper->CreateSite(site), 1);
    EXPECT_EQ(helper->CreateSiteFolder(folder), 1);
    EXPECT_EQ(helper->DeleteSiteFolder(4, "app"), 1);
    EXPECT_EQ(helper->GetAnonUser(), "IUSR_RECORDED");
    EXPECT_EQ(helper->GetSiteIndex("Shop"), 7);
    EXPECT_EQ(helper->DeleteSite(4), 1);
    EXPECT_EQ(helper->ControlSite(4, 2), 1);
    EXPECT_EQ(helper->GetUniqueAccountId(), 3);
    EXPECT_EQ(helper->GetSiteState(4), 2);
    // Folder fields are logged in record order, with unset booleans as 0 and the empty footer as
    // the empty field between index.htm and the next bar.
    const std::vector<std::string> expected = {
        "GetIISSiteList",
        "GetIISProperty|4|app|Path",
        "SetIISProperty|4|app|Path|C:\\x",
        "CreateIISSite|Shop|x|10.0.0.5|www|8080|443|90|1|0|1|0|1|0|100|2",
        "CreateIISSiteFolder|app|4|C:\\Web|0|1|0|0|0|0|3|2|0|index.htm||0|0|1|.log=text/plain|Pool",
        "DeleteIISSiteFolder|4|app",
        "GetIISAnonUser",
        "GetIISSiteIndex|Shop",
        "DeleteIISSite|4",
        "ControlIISSite|4|2",
        "GetIISUniqueAccountID",
        "GetIISSiteState|4",
    };
    EXPECT_EQ(LoggedCalls(), expected);
    // Released after every call: the file can go at once.
    EXPECT_TRUE(platform.RemoveHelperLibrary(helperPath));
}

TEST_F(HelperLibraryTest, AMissingLibraryOrExportAnswersNothing)
{
    // The helper file has not been written in this test, and kernel32.dll loads but lacks these
    // exports; both must give nullopt for every call.
    for (const std::string& path : {helperPath, std::string("kernel32.dll")}) {
        SCOPED_TRACE(path);
        const std::unique_ptr<IIis7Helper> helper = platform.OpenHelper(path);
        EXPECT_FALSE(helper->GetSiteList());
        EXPECT_FALSE(helper->GetSiteIndex("Shop"));
        EXPECT_FALSE(helper->GetSiteState(1));
        EXPECT_FALSE(helper->CreateSite({}));
    }
    // No export ran, so the recording build never wrote its log.
    EXPECT_TRUE(LoggedCalls().empty());
}

TEST(Win32Iis7Platform, NoWebServerUnderWine)
{
    Win32Iis7Platform platform;
    // The machine running this test is expected to report no web-server version at all.
    EXPECT_FALSE(platform.WebServerVersion().has_value());
}

}  // namespace
}  // namespace setup::sysconfig::webserver
