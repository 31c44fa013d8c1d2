/*
 * Tests of the functions that edit a Windows Installer package in place: queued property writes,
 * new-instance identity changes, shortcut and ProgId text localization, platform retargeting and
 * the word count flag. Each test edits its own copy of the probe package in a scratch folder made
 * by the fixture, then reads tables or summary fields back to check the result. The last test
 * checks that every edit entry point raises an rtl::Exception quoting the path when the package
 * cannot be opened, and leaves the file's bytes unchanged.
 */
#include "setup/sysconfig/installer/package_edits_win32.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <set>

#include "core/unique_handle.h"
#include "setup/rtl/exceptions.h"
#include "setup/sysconfig/testing/installer_test_packages_win32.h"
#include "tests/support/scratch_removal_win32.h"

namespace setup::sysconfig::installer {
namespace {

using namespace testing;

// Summary information property identifiers passed to SummaryText and SummaryInteger to read the
// template, revision and word count fields.
constexpr unsigned kTemplate = 7;
constexpr unsigned kRevision = 9;
constexpr unsigned kWordCount = 15;

class PackageEdits : public ::testing::Test
{
protected:
    // Gtest builds a new fixture object for each test, so every test gets a fresh folder, an
    // untouched package copy and an empty instance state and property queue.
    void SetUp() override
    {
        m_folder = MakeTempFolder("edits");
        m_package = CopyPackage("probe_two_components", m_folder);
    }
    // Deletes the whole scratch folder, package copy included, so no test sees another's edits.
    void TearDown() override { testsupport::RemoveScratchTree(m_folder); }

    std::string m_folder;
    std::string m_package;
    PackageInstanceState m_instance;
    MsiPropertyQueue m_properties;
};

TEST_F(PackageEdits, QueuedPropertiesAreWrittenIntoThePropertyTable)
{
    m_properties.AddMSIProperty("PROBEVALUE", "first");
    m_properties.AddMSIProperty("PROBEVALUE", "second");  // queued twice: the later value wins
    m_properties.AddMSIProperty("NEWPROPERTY", "fresh");
    // Single quotes are stored in escaped form, as the expected values below show, while CR LF and
    // dollar signs pass through unchanged.
    m_properties.AddMSIProperty("QUOTED", "it's 'here'");
    m_properties.AddMSIProperty("MULTILINE", "one\r\ntwo");
    m_properties.AddMSIProperty("DOLLARS", "$NOTEXPANDED$");
    WriteMSIProperties(m_package, m_instance, m_properties);

    // ProductCode must still hold the probe package's code, because newInstanceMode is off here.
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"PROBEVALUE", "second"},
        {"NEWPROPERTY", "fresh"},
        {"QUOTED", "it$QUOTE$s $QUOTE$here$QUOTE$"},
        {"MULTILINE", "one\r\ntwo"},
        {"DOLLARS", "$NOTEXPANDED$"},
        {"ProductCode", kTwoComponentsProduct},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(PropertyValue(m_package, name), value) << name;
    // Writing consumes the queue, so a second call would find nothing to write.
    EXPECT_FALSE(m_properties.TakeMSIPropertyQueue().has_value());
    // Outside new-instance mode no instance package path is recorded.
    EXPECT_TRUE(m_instance.instancePackagePath.empty());
}

TEST_F(PackageEdits, WithoutAQueueThePackageIsLeftAlone)
{
    // Compares raw bytes, so even a commit with no changed rows would count as an edit.
    const std::string before = ReadFileBytes(m_package);
    WriteMSIProperties(m_package, m_instance, m_properties);
    EXPECT_EQ(ReadFileBytes(m_package), before);
}

TEST_F(PackageEdits, ANewInstanceGetsNewIdentities)
{
    const auto oldIds = QueryStrings(m_package, "SELECT `ComponentId` FROM `Component`");
    // The probe package has three components, and their ids are kept to prove that none of them is
    // reused below.
    ASSERT_EQ(oldIds.size(), 3u);
    PackageInstanceState& instance = m_instance;
    instance.newInstanceMode = true;
    instance.productCode = "{11111111-2222-3333-4444-555555555555}";
    instance.cacheId = "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}";
    m_properties.AddMSIProperty("PROBEVALUE", "instance");
    WriteMSIProperties(m_package, m_instance, m_properties);

    EXPECT_EQ(PropertyValue(m_package, "ProductCode"), instance.productCode);
    EXPECT_EQ(PropertyValue(m_package, "PROBEVALUE"), "instance");
    // The cache id is written into the revision summary field.
    EXPECT_EQ(SummaryText(m_package, kRevision), instance.cacheId);
    EXPECT_EQ(instance.instancePackagePath, m_package);
    EXPECT_TRUE(instance.componentsRegenerated);
    const auto newIds = QueryStrings(m_package, "SELECT `ComponentId` FROM `Component`");
    ASSERT_EQ(newIds.size(), 3u);
    std::set<std::string> distinct(newIds.begin(), newIds.end());
    EXPECT_EQ(distinct.size(), 3u);
    for (const std::string& id : newIds) {
        // 38 characters is a braced GUID: 36 characters plus the two braces.
        EXPECT_EQ(id.size(), 38u) << id;
        EXPECT_EQ(id.front(), '{') << id;
        EXPECT_EQ(std::count(oldIds.begin(), oldIds.end(), id), 0) << id;
        // New ids must be uppercase, with no lowercase hex digit.
        EXPECT_EQ(id.find_first_of("abcdef"), std::string::npos) << id;
    }

    // Once per instance: the next install keeps these identities.
    m_properties.AddMSIProperty("PROBEVALUE", "again");
    WriteMSIProperties(m_package, m_instance, m_properties);
    // With componentsRegenerated already set, this write must leave the ids in the same order and
    // value.
    EXPECT_EQ(QueryStrings(m_package, "SELECT `ComponentId` FROM `Component`"), newIds);
}

TEST_F(PackageEdits, ShortcutTextsWithQuotesAreApplied)
{
    // Each triple is directory, new shortcut name, new description; both texts contain quotes of
    // both kinds to test escaping in the edit statements.
    LocalizeMSIShortcuts(m_package, {"ProbeMenu", "Sonde's \"Werkzeug\"", "L'outil d'essai"});
    EXPECT_EQ(QueryStrings(m_package, "SELECT `Name` FROM `Shortcut`"),
              std::vector<std::string>{"Sonde's \"Werkzeug\""});
    EXPECT_EQ(QueryStrings(m_package, "SELECT `Description` FROM `Shortcut`"),
              std::vector<std::string>{"L'outil d'essai"});
    // A triple for a directory without shortcuts changes nothing.
    LocalizeMSIShortcuts(m_package, {"INSTALLDIR", "x", "y", "ProbeMenu"});
    EXPECT_EQ(QueryStrings(m_package, "SELECT `Name` FROM `Shortcut`"),
              std::vector<std::string>{"Sonde's \"Werkzeug\""});
}

TEST_F(PackageEdits, ProgIdTextsWithQuotesAreApplied)
{
    // The probe package has no ProgId table, so this test creates one with a single row.
    RunStatement(m_package,
                 "CREATE TABLE `ProgId` (`ProgId` CHAR(255) NOT NULL, `ProgId_Parent` "
                 "CHAR(255), `Class_` CHAR(38), `Description` CHAR(255) LOCALIZABLE, "
                 "`Icon_` CHAR(72), `IconIndex` SHORT PRIMARY KEY `ProgId`)");
    RunStatement(m_package,
                 "INSERT INTO `ProgId` (`ProgId`, `Description`) VALUES "
                 "('Probe.Document', 'Probe document')");
    // The triple is old ProgId, new ProgId, new description.
    LocalizeMSIProgIds(m_package, {"Probe.Document", "Sonde.Dokument", "Sonde's Dokument"});
    // The description goes first: Windows Installer refuses to change a primary key, so the
    // rename that follows leaves the row under its old ProgId.
    EXPECT_EQ(QueryStrings(m_package, "SELECT `Description` FROM `ProgId`"),
              std::vector<std::string>{"Sonde's Dokument"});
}

TEST_F(PackageEdits, PlatformRetargetsTheTemplateAndComponents)
{
    struct Step
    {
        const char* platform;
        const char* templateText;
        bool components64Bit;
    };
    // Each platform appears twice in a row so that reapplying the same platform is checked to
    // change nothing, and the steps end on Win32 to show that the 64-bit component bit is cleared
    // again.
    const std::vector<Step> steps = {
        {"x64", "x64;1033", true},      {"x64", "x64;1033", true},
        {"ia64", "Intel64;1033", true}, {"Win32", "Intel;1033", false},
        {"Win32", "Intel;1033", false},
    };
    // The probe package starts as a 32-bit package.
    ASSERT_EQ(SummaryText(m_package, kTemplate), "Intel;1033");
    for (const auto& step : steps) {
        SetPackagePlatform(m_package, step.platform);
        EXPECT_EQ(SummaryText(m_package, kTemplate), step.templateText) << step.platform;
        const auto attributes = QueryIntegers(m_package, "SELECT `Attributes` FROM `Component`");
        ASSERT_EQ(attributes.size(), 3u) << step.platform;
        for (int value : attributes)
            EXPECT_EQ((value & 256) != 0, step.components64Bit) << step.platform;
    }
}

TEST_F(PackageEdits, WordCountDeclaresAnUncompressedSource)
{
    SetPackageWordCount(m_package);
    EXPECT_EQ(SummaryInteger(m_package, kWordCount), 8);
}

// A package that cannot be opened (missing, or held by another program without sharing) gets none
// of its edits: each edit raises, naming it, so Windows Installer never runs it without the
// properties the run queued. A statement that fails inside an open package (a table it lacks) is
// left out, as it always was.
TEST_F(PackageEdits, EditsOfAPackageThatCannotBeOpenedRaiseNamingIt)
{
    // Nothing creates this file; it stands for a package that cannot be opened because it does not
    // exist.
    const std::string missing = m_folder + "missing.msi";
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> edits = {
        {"properties",
         [this](const std::string& path) {
             m_properties.AddMSIProperty("PROBEVALUE", "x");
             WriteMSIProperties(path, m_instance, m_properties);
         }},
        {"shortcuts",
         [](const std::string& path) {
             LocalizeMSIShortcuts(path, {"a", "b", "c"});
         }},
        {"ProgIds",
         [](const std::string& path) {
             LocalizeMSIProgIds(path, {"a", "b", "c"});
         }},
        {"platform", [](const std::string& path) { SetPackagePlatform(path, "x64"); }},
        {"word count", [](const std::string& path) { SetPackageWordCount(path); }},
        {"component identities", [](const std::string& path) { RegenerateComponentIds(path); }},
    };
    const std::string before = ReadFileBytes(m_package);
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        // Each edit is tried twice: on the missing path, and on the real package while this test
        // holds it open.
        for (const bool held : {false, true}) {
            const std::string& path = held ? m_package : missing;
            // Share mode 0 blocks any other open of the package; the holder stays in scope through
            // the whole try block, so the lock lasts for the entire edit.
            const core::UniqueFile holder(held ? ::CreateFileA(path.c_str(), GENERIC_READ, 0,
                                                               nullptr, OPEN_EXISTING,
                                                               FILE_ATTRIBUTE_NORMAL, nullptr)
                                               : INVALID_HANDLE_VALUE);
            // Confirms that the open succeeded only in the held case, so each case tests what it
            // claims.
            ASSERT_EQ(static_cast<bool>(holder), held);
            try {
                edit(path);
                // Reached only if the edit returned without raising.
                ADD_FAILURE() << "no failure for " << path;
            } catch (const rtl::Exception& failure) {
                // The message must name the path inside double quotes.
                EXPECT_NE(std::string(failure.what()).find("\"" + path + "\""), std::string::npos)
                    << failure.what();
            }
        }
    }
    // Neither the held nor the missing case may have changed the real package.
    EXPECT_EQ(ReadFileBytes(m_package), before);
    EXPECT_FALSE(FileExists(missing));
    EXPECT_FALSE(PackageCodeMatches("{00000000-0000-0000-0000-000000000000}", ""));
    // The package lacks a ProgId table: that statement is left out, the rest goes in.
    LocalizeMSIProgIds(m_package, {"a", "b", "c"});
    // Runs after the ProgId edit whose statement was skipped, to show the package still accepts
    // later edits.
    LocalizeMSIShortcuts(m_package, {"ProbeMenu", "Sonde", "Outil"});
    EXPECT_EQ(QueryStrings(m_package, "SELECT `Name` FROM `Shortcut`"),
              std::vector<std::string>{"Sonde"});
}

}  // namespace
}  // namespace setup::sysconfig::installer
