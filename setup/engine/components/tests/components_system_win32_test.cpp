// The state file and the free-space query against the real Windows calls.
#include "setup/engine/components/components_system.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/text_convert.h"
#include "setup/engine/components/components_system_win32.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/script/variables.h"
#include "setup/engine/statements/statements_variables.h"
#include "setup/engine/system/file_utils_win32.h"
#include "setup/engine/testing/variable_names.h"
#include "setup/rtl/exceptions.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/name_tries_win32.h"
#include "tests/support/scratch_folder_win32.h"

namespace setup::engine {
namespace {

// A scratch folder of the test's own in the temporary folder.
class ComponentsSystemTest : public ::testing::Test, protected testing::VariableNames
{
protected:
    ScriptVariables& RunVariables() override { return m_variables; }
    std::string Path(const std::string& name) const { return m_root + "\\" + name; }
    static std::string Content(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    IStateFileStore& store = SystemStateFileStore();
    testsupport::ScratchFolder m_scratch;
    const std::string m_root = core::WideToAnsi(m_scratch.Path());
    ScriptVariables m_variables;
    rtl::TStringList& PersistedVariables = m_variables.PersistedVariables;
};

TEST_F(ComponentsSystemTest, ReplaceMovesTheNewFileOverTheOldOneInOneStep)
{
    const std::string target = Path("state.dat");
    store.WriteText(target, "old\r\n");
    const std::string source = store.WriteNew(target, "new\r\n");
    EXPECT_TRUE(store.Exists(target));
    EXPECT_FALSE(store.Exists(m_root));  // a folder is not a state file

    store.Replace(source, target);
    EXPECT_EQ(store.ReadText(target), "new\r\n");
    EXPECT_FALSE(store.Exists(source));

    // Nothing to move: the target stays as it was.
    EXPECT_THROW(store.Replace(source, target), rtl::EInOutError);
    EXPECT_EQ(store.ReadText(target), "new\r\n");
    EXPECT_THROW(store.ReadText(source), rtl::EFOpenError);
}

TEST_F(ComponentsSystemTest, UpdateModeRewritesARealFile)
{
    const std::string path = Path("setup.dat");
    store.WriteText(path,
                    "A\r\n$\r\nTRUE\r\n$\r\n$\r\n$\r\n$\r\nA\r\n5\r\n$\r\nC:\\T\\\r\nTRUE\r\n"
                    "Menu\r\nDATA\r\nOLD\r\nx\r\n");
    SetVariable("SERIAL", "7", "test");
    PersistedVariables = {"SERIAL"};
    ComponentModel model;
    ComponentStateSave options;
    options.fullWrite = false;
    SaveComponentState(store, model, m_variables, path, options);
    EXPECT_EQ(Content(path),
              "A\r\n$\r\nTRUE\r\n$\r\n$\r\n$\r\n$\r\nA\r\n5\r\n$\r\nC:\\T\\\r\nTRUE\r\n"
              "Menu\r\nDATA\r\nSERIAL\r\n7\r\nTARQ64WOW\r\nWin32\r\nOVERRIDECACHE\r\n\r\n");
    EXPECT_FALSE(store.Exists(path + ".dat"));
}

TEST_F(ComponentsSystemTest, TheDataFolderIsWrittenInItsShortForm)
{
    const std::string folder = Path("A long data folder name");
    ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr));
    const std::string shortForm = store.ShortPath(folder);
    EXPECT_FALSE(shortForm.empty());
    EXPECT_EQ(GetLongPath(shortForm), GetLongPath(folder));
}

TEST(ComponentsSystemDisk, FreeSpaceOfTheSystemDrive)
{
    const std::optional<std::int64_t> bytes = SystemDiskSpace().AvailableBytes("C:\\");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_GT(*bytes, 0);
}

}  // namespace
}  // namespace setup::engine

namespace setup::engine {
namespace {

// Names beside the state file that another user made first (a file, and under Wine a link): the
// state file's new content is made in a file of the run's own, and theirs are left as they are.
TEST_F(ComponentsSystemTest, StateFileIsWrittenThroughAFileOfItsOwn)
{
    const std::string path = Path("setup.dat");
    store.WriteText(path + ".dat", "theirs\r\n");
    store.WriteText(Path("~new.tmp"), "theirs too\r\n");
    store.WriteText(Path("victim.txt"), "kept\r\n");
    std::unique_ptr<testsupport::HostLink> link;
    if (testsupport::HostLinksPossible()) {
        link = std::make_unique<testsupport::HostLink>(core::AnsiToWide(Path("~new1.tmp")),
                                                       core::AnsiToWide(Path("victim.txt")));
        ASSERT_TRUE(link->Made());
    }
    SetVariable("SERIAL", "7", "test");
    PersistedVariables = {"SERIAL"};
    const ComponentModel model;
    SaveComponentState(store, model, m_variables, path, ComponentStateSave{});
    EXPECT_NE(Content(path).find("SERIAL\r\n7\r\n"), std::string::npos);
    EXPECT_EQ(Content(path + ".dat"), "theirs\r\n");
    EXPECT_EQ(Content(Path("~new.tmp")), "theirs too\r\n");
    EXPECT_EQ(Content(Path("victim.txt")), "kept\r\n");
    EXPECT_EQ(testsupport::FolderNames(m_scratch.Path()).size(), link ? 5u : 4u);
}

// The state file's new content is held, shared with nobody, from its making until it stands at
// the state file's name: no other opener reaches it at any step up to the rename, so what is
// renamed onto the state file is the file the run wrote.
TEST_F(ComponentsSystemTest, NoOtherOpenerReachesTheNewStateFileFromItsMakingToItsRename)
{
    for (const testsupport::NameTry& attempt : testsupport::TriesAtAName()) {
        SCOPED_TRACE(attempt.what);
        const std::vector<std::string> kSteps = {"made", "written and on the disk",
                                                 "just before the rename"};
        std::vector<std::string> tried;
        std::vector<std::string> reached;
        const auto files = MakeWin32StateFileStore([&](const std::string& newFile) {
            const std::string step = tried.size() < kSteps.size() ? kSteps[tried.size()] : "more";
            tried.push_back(step);
            if (attempt.reaches(core::AnsiToWide(newFile)))
                reached.emplace_back(step);
        });
        const std::string target = Path("setup.dat");
        files->WriteText(target, "old\r\n");
        const std::string written = files->WriteNew(target, "new\r\n");
        EXPECT_NO_THROW(files->Replace(written, target));
        EXPECT_EQ(tried, kSteps);
        EXPECT_EQ(reached, std::vector<std::string>{});
        EXPECT_EQ(Content(target), "new\r\n");
        EXPECT_EQ(testsupport::FolderNames(m_scratch.Path()),
                  std::vector<std::wstring>{L"setup.dat"});
        ::DeleteFileW(core::AnsiToWide(written + ".moved").c_str());
    }
}

}  // namespace
}  // namespace setup::engine
