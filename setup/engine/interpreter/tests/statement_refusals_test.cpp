#include "setup/engine/interpreter/statement_refusals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/engine/interpreter/statements_support.h"
#include "setup/engine/testing/statements_test_support.h"

namespace setup::engine::testing {
namespace {

// "Judge|path|use" notes what the shared refusal says of its path under the use given by number.
class StatementRefusalTest : public StatementTest
{
protected:
    void SetUp() override
    {
        StatementTest::SetUp();
        host.system.specialFolders = {"C:\\Program Files", "C:\\Windows\\System32",
                                      "C:\\Users\\Me\\Desktop", "D:\\Temp"};
        SetVariable("EMPTY", "", "test");
        SetVariable("SLASH", "\\", "test");
        SetVariable("PROGRAMS", "C:\\Program Files\\", "test");
        SetVariable("APP", "Vendor", "test");
        handlers.Register("Judge", [this](StatementContext& statement) {
            const auto use = static_cast<PathUse>(std::stoi(RawParam(statement, 2)));
            verdict =
                PathRefusal(statement, RawParam(statement, 1), NormalizedParam(statement, 1), use);
        });
        handlers.Register("Judge Key", [this](StatementContext& statement) {
            verdict = KeyRefusal(statement, RawParam(statement, 1),
                                 std::stoi(RawParam(statement, 2)), NormalizedParam(statement, 1));
        });
    }

    bool Refused(const std::string& command, const std::string& path, int use)
    {
        verdict = "unjudged";
        Run({command + "|" + path + "|" + std::to_string(use)});
        EXPECT_NE(verdict, "unjudged");
        return !verdict.empty();
    }

    std::string verdict;
};

TEST_F(StatementRefusalTest, EachUseRefusesWhatItMayNotTouch)
{
    constexpr int walked = static_cast<int>(PathUse::WalkedFolder);
    constexpr int entries = static_cast<int>(PathUse::RemovedEntries);
    constexpr int whole = static_cast<int>(PathUse::WholeFolder);
    constexpr int destination = static_cast<int>(PathUse::Destination);
    constexpr int site = static_cast<int>(PathUse::SiteFolder);
    constexpr int object = static_cast<int>(PathUse::ObjectName);
    const struct
    {
        const char* path;
        int use;
        bool refused;
    } cases[] = {
        // A name lost to variables is refused whatever the use.
        {"$PROGRAMS$$EMPTY$\\*.*", walked, true},
        {"$PROGRAMS$$SLASH$\\*.*", entries, true},
        {"$PROGRAMS$$EMPTY$", whole, true},
        {"$PROGRAMS$$EMPTY$", destination, true},
        {"$EMPTY$", site, true},
        {"$EMPTY$", object, true},
        {"Share$EMPTY$", object, false},
        // A walk refuses its folder when it is a root or a shared folder, whatever the mask.
        {"C:\\*.*", walked, true},
        {"$PROGRAMS$*.*", walked, true},
        {"$PROGRAMS$App.exe", walked, true},
        {"C:\\Users\\*.*", walked, true},
        {"C:\\Users\\Me\\Desktop\\*.lnk", walked, true},
        {"C:\\Users\\Me\\Desktop\\Vendor*.lnk", walked, true},
        {"D:\\Temp\\*.tmp", walked, true},
        {"$PROGRAMS$$APP$\\*.*", walked, false},
        {"C:\\Users\\Me\\Desktop\\Old\\*.*", walked, false},
        // Entries: the name itself, and the folder of a pattern; in a shared folder a pattern
        // that begins with a name of its own takes only its product's files.
        {"$PROGRAMS$*.*", entries, true},
        {"C:\\Users\\Me\\Desktop\\*.lnk", entries, true},
        {"C:\\Users\\Me\\Desktop\\*.*", entries, true},
        {"C:\\Users\\Me\\Desktop\\?*", entries, true},
        {"C:\\Users\\Me\\Desktop\\*", entries, true},
        {"C:\\Users\\Me\\Desktop\\Vendor*.lnk", entries, false},
        {"C:\\Windows\\System32\\vnt*.dll", entries, false},
        {"$PROGRAMS$$APP$*.exe", entries, false},
        {"C:\\Vendor*.log", entries, true},
        {"$EMPTY$Vendor*.log", entries, true},
        {"C:\\Users\\Me\\Desktop", entries, true},
        {"C:\\Users", entries, true},
        {"C:\\*.*", entries, true},
        {"C:\\", entries, true},
        {"", entries, true},
        {"C:\\Users\\Me\\Desktop\\Vendor.lnk", entries, false},
        {"$PROGRAMS$$APP$", entries, false},
        {"$PROGRAMS$$APP$\\*.*", entries, false},
        // A whole folder.
        {"C:\\Windows\\System32", whole, true},
        {"C:\\Windows", whole, true},
        {"C:\\", whole, true},
        {"C:\\Windows\\System32\\vendor.dll", whole, false},
        {"$PROGRAMS$$APP$", whole, false},
        // A destination may be any folder, a root or a shared one too, but must be named.
        {"C:\\Windows\\System32", destination, false},
        {"C:\\Users\\Me\\Desktop", destination, false},
        {"C:\\", destination, false},
        {"D:\\", destination, false},
        {"\\\\server\\share", destination, false},
        {"$EMPTY$\\", destination, true},
        {"", destination, true},
        // A virtual folder is relative to its site's root.
        {"shop", site, false},
        {"shop/images", site, false},
        {"", site, true},
        {"/", site, true},
        {"shop/..", site, true},
        // Shares, services and printers only need a name.
        {"", object, true},
        {"\\\\server\\printer", object, false},
        {"Spooler", object, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Refused("Judge", c.path, c.use), c.refused) << c.path << " as " << c.use;
}

TEST_F(StatementRefusalTest, KeysRefuseLostNamesRootsAndTheKeysWindowsKeeps)
{
    SetVariable("VENDOR", "", "test");
    SetVariable("BLANK", " ", "test");
    const struct
    {
        const char* key;
        int root;
        bool refused;
    } cases[] = {
        {"SOFTWARE\\$VENDOR$", 2, true},
        {"SOFTWARE\\$BLANK$", 2, true},
        {"SOFTWARE", 2, true},
        {"", 2, true},
        {"Software\\Microsoft", 1, true},
        {"CLSID", 0, true},
        {"SOFTWARE\\Vendor", 9, true},
        {"SOFTWARE\\Vendor", 2, false},
        {"Software\\Vendor\\App", 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Refused("Judge Key", c.key, c.root), c.refused) << c.key << " of " << c.root;
}

// The statement judges the folder as the system resolves it, not as it is spelled, against the
// shared folders the system gives, which it asks for once in a run.
TEST_F(StatementRefusalTest, SharedFoldersAreJudgedAsFoldersAndAskedForOnce)
{
    constexpr FileIdentity kPrograms{7, 100};
    host.system.resolved["C:\\Program Files"] = {{"C:\\Program Files"}, {kPrograms}};
    host.system.resolved["C:Program Files\\"] = {{"C:\\Program Files\\"}, {kPrograms}};
    host.system.resolved["\\\\localhost\\C$\\Programs\\"] = {{"\\\\localhost\\C$\\Programs\\"},
                                                             {kPrograms}};
    host.system.resolved["C:\\Program Files\\Vendor\\"] = {{"C:\\Program Files\\Vendor\\"},
                                                           {{7, 101}}};
    constexpr int walked = static_cast<int>(PathUse::WalkedFolder);
    EXPECT_TRUE(Refused("Judge", "C:Program Files\\*.*", walked));
    EXPECT_TRUE(Refused("Judge", "\\\\localhost\\C$\\Programs\\*.*", walked));
    EXPECT_FALSE(Refused("Judge", "C:\\Program Files\\Vendor\\*.*", walked));
    EXPECT_EQ(host.system.specialFolderQueries, 1);
}

// The sentence names the statement and the path; the trace log gets it as one line.
TEST_F(StatementRefusalTest, ARefusalNamesTheStatementAndGoesToTheTrace)
{
    handlers.Register("Refuse", [](StatementContext& statement) {
        TraceRefusal(statement, PathRefusal(statement, RawParam(statement, 1),
                                            NormalizedParam(statement, 1), PathUse::WalkedFolder));
    });
    Run({"Refuse|$PROGRAMS$*.*"});
    EXPECT_EQ(host.traces,
              std::vector<std::string>{
                  "    <Refused>Refuse of \"C:\\Program Files\\*.*\" refused: \"C:\\Program "
                  "Files\\\" is or holds a folder every product or user shares</Refused>"});
}

}  // namespace
}  // namespace setup::engine::testing
