/*
 * Runs the registry, environment and Convert Path statements against the real Windows registry,
 * process environment and file system. The fixture works in a scratch key under HKEY_CURRENT_USER
 * named after the process id, and $KEY$ holds that key's path for the statement lines. Create and
 * Exists reach the key directly through the Windows registry API, so the tests check results
 * independently of the statements. TearDown removes the scratch key with all its sub-keys, so keys
 * and values written by one test do not carry into the next.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>

#include "core/unique_handle.h"
#include "setup/engine/statements/statements_convert_path_win32.h"
#include "setup/engine/statements/statements_registry_win32.h"
#include "setup/engine/system/file_utils_win32.h"
#include "setup/engine/testing/statements_test_support.h"
#include "tests/support/scratch_removal_win32.h"

namespace setup::engine::testing {
namespace {

// A scratch key under HKEY_CURRENT_USER, removed with everything below it at the end.
class Win32RegistryStatementTest : public StatementTest
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time from sharing one scratch
        // key.
        m_path = "Software\\StatementsTest" + std::to_string(::GetCurrentProcessId());
        StatementTest::SetUp();
        RegisterRegistryStatements(handlers, Win32SystemStatementServices());
        // Convert Path takes the same WOW64 services as the registry statements.
        RegisterConvertPathStatement(handlers, *Win32SystemStatementServices().wow64);
        SetVariable("KEY", m_path, "test");
    }
    void TearDown() override
    {
        testsupport::RemoveScratchKeyTree(HKEY_CURRENT_USER, m_path);
        StatementTest::TearDown();
    }

    core::UniqueKey Create(const std::string& subPath)
    {
        core::UniqueKey key;
        // An empty subPath names the scratch key itself. RegCreateKeyExA also creates any missing
        // parents, so A\B\C comes into being with A and B. A failed creation is reported as a test
        // failure.
        const std::string path = subPath.empty() ? m_path : m_path + "\\" + subPath;
        EXPECT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                    nullptr, key.Put(), nullptr),
                  ERROR_SUCCESS);
        return key;
    }
    bool Exists(const std::string& subPath)
    {
        core::UniqueKey key;
        const std::string path = subPath.empty() ? m_path : m_path + "\\" + subPath;
        return ::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key.Put()) ==
               ERROR_SUCCESS;
    }

    std::string m_path;
};

void SetValue(HKEY key, const char* name, DWORD type, const void* data, DWORD size)
{
    // An ASSERT inside a void helper ends only this helper on failure, not the calling test.
    ASSERT_EQ(::RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
}

TEST_F(Win32RegistryStatementTest, EveryValueTypeThroughBothReads)
{
    const core::UniqueKey key = Create("");
    const DWORD allBits = 0xFFFFFFFF;
    const DWORD answer = 42;
    const unsigned long long wide = 7;
    // The sizes count the terminating NUL: hello takes 6 bytes, the empty string takes 1, and the
    // multi-string a, b and its final NUL take 5.
    SetValue(key.Get(), "Text", REG_SZ, "hello", 6);
    SetValue(key.Get(), "Empty", REG_SZ, "", 1);
    SetValue(key.Get(), "Expand", REG_EXPAND_SZ, "%TEMP%\\x", 9);
    SetValue(key.Get(), "Answer", REG_DWORD, &answer, 4);
    SetValue(key.Get(), "AllBits", REG_DWORD, &allBits, 4);
    SetValue(key.Get(), "Binary", REG_BINARY, "\x01\x02", 2);
    SetValue(key.Get(), "Multi", REG_MULTI_SZ, "a\0b\0", 5);
    SetValue(key.Get(), "Wide", REG_QWORD, &wide, 8);
    // An empty name sets the key's default value.
    SetValue(key.Get(), "", REG_SZ, "default", 8);

    struct Case
    {
        const char* name;
        const char* read;
        const char* check;
    };
    const Case cases[] = {
        {"Text", "hello", "hello"},
        {"Empty", "", ""},
        {"Expand", "%TEMP%\\x", "%TEMP%\\x"},
        {"Answer", "42", "42"},
        {"AllBits", "-1", "-1"},
        {"Binary", "", "BINARY$VALUE"},
        {"Multi", "", "UNKNOWN$TYPE"},
        {"Wide", "", "UNKNOWN$TYPE"},
        {"", "default", "default"},
        {"Missing", "", "NO$VALUE"},
    };
    for (const Case& c : cases) {
        // Check Registry's path starts with a backslash and must still reach the scratch key.
        Run({std::string("Read Registry|READ|1|$KEY$|") + c.name,
             std::string("Check Registry|CHECK|1|\\$KEY$|") + c.name});
        EXPECT_EQ(GetVariable("READ"), c.read) << c.name;
        EXPECT_EQ(GetVariable("CHECK"), c.check) << c.name;
    }
    Run({"Check Registry|CHECK|1|$KEY$\\Missing|Text"});
    EXPECT_EQ(GetVariable("CHECK"), "NO$KEY");
    // A root number outside the five roots names no key: nothing is read from another root.
    for (const char* root : {"-1", "5", "7"}) {
        Run({std::string("Check Registry|CHECK|") + root + "|$KEY$|Text",
             std::string("Read Registry|READ|") + root + "|$KEY$|Text"});
        EXPECT_EQ(GetVariable("CHECK"), "NO$KEY") << root;
        EXPECT_EQ(GetVariable("READ"), "") << root;
    }
    // Outside WOW64 a 64-bit target reads the same key.
    engine.TargetPlatform = "x64";
    Run({"Check Registry|CHECK|1|$KEY$|Answer"});
    EXPECT_EQ(GetVariable("CHECK"), "42");
}

TEST_F(Win32RegistryStatementTest, ValueAndTreeDeletion)
{
    const core::UniqueKey key = Create("");
    SetValue(key.Get(), "Gone", REG_SZ, "x", 2);
    SetValue(key.Get(), "Kept", REG_SZ, "y", 2);
    Create("A\\B\\C").Reset();
    Create("A\\D").Reset();

    // The second line names an absent key, so Kept must survive; root 7 deletes nothing even with
    // TRUE.
    Run({"Delete Registry|1|$KEY$|Gone|FALSE", "Delete Registry|1|$KEY$\\Absent|Kept|FALSE",
         "Delete Registry|7|$KEY$\\A|Kept|TRUE"});
    Run({"Check Registry|GONE|1|$KEY$|Gone", "Check Registry|KEPT|1|$KEY$|Kept"});
    EXPECT_EQ(GetVariable("GONE"), "NO$VALUE");
    EXPECT_EQ(GetVariable("KEPT"), "y");
    EXPECT_TRUE(Exists("A\\B\\C"));

    // With TRUE the value name is ignored and A goes with all its sub-keys, while the scratch key
    // above it stays.
    Run({"Delete Registry|1|$KEY$\\A|Kept|TRUE"});
    EXPECT_FALSE(Exists("A"));
    EXPECT_TRUE(Exists(""));
}

// Keys and values whose names were lost to variables that expanded to nothing stay, with the
// scratch key that would have been taken in their place.
TEST_F(Win32RegistryStatementTest, LostNamesDeleteNothing)
{
    const core::UniqueKey key = Create("");
    SetValue(key.Get(), "", REG_SZ, "d", 2);
    SetValue(key.Get(), "Kept", REG_SZ, "y", 2);
    Create("A\\B").Reset();
    SetVariable("EMPTY", "", "test");
    SetVariable("SCRATCH", m_path + "\\", "test");
    // With the empty variables dropped, each line would name the scratch key, A, the default value
    // or Kept. After each line the default value, Kept and A\B must all remain.
    for (const char* line :
         {"Delete Registry|1|$KEY$\\$EMPTY$||TRUE", "Delete Registry|1|$SCRATCH$$EMPTY$||TRUE",
          "Delete Registry|1|$KEY$\\$EMPTY$\\A||TRUE", "Delete Registry|1|$KEY$|$EMPTY$|FALSE",
          "Delete Registry|1|$KEY$\\$EMPTY$|Kept|FALSE"}) {
        Run({line});
        Run({"Check Registry|DEFAULT|1|$KEY$|", "Check Registry|KEPT|1|$KEY$|Kept"});
        EXPECT_EQ(GetVariable("DEFAULT"), "d") << line;
        EXPECT_EQ(GetVariable("KEPT"), "y") << line;
        EXPECT_TRUE(Exists("A\\B")) << line;
    }
    // A name built from SCRATCH that keeps a real part deletes normally.
    Run({"Delete Registry|1|$SCRATCH$A||TRUE"});
    EXPECT_FALSE(Exists("A"));
    EXPECT_TRUE(Exists(""));
}

TEST_F(Win32RegistryStatementTest, DeleteRegistryKey64RemovesOnlyAKeyWithoutSubKeys)
{
    Create("T\\U\\V").Reset();
    Create("T\\W").Reset();
    // T still has sub-keys, so the deletion is refused and nothing below T goes.
    EXPECT_FALSE(DeleteRegistryKey64(HKEY_CURRENT_USER, m_path + "\\T"));
    EXPECT_TRUE(Exists("T\\U\\V"));
    EXPECT_TRUE(DeleteRegistryKey64(HKEY_CURRENT_USER, m_path + "\\T\\U\\V"));
    EXPECT_FALSE(Exists("T\\U\\V"));
    EXPECT_TRUE(Exists("T\\U"));
    EXPECT_TRUE(DeleteRegistryKey64(HKEY_CURRENT_USER, m_path + "\\T\\U"));
    EXPECT_TRUE(DeleteRegistryKey64(HKEY_CURRENT_USER, m_path + "\\T\\W"));
    // Once its sub-keys are gone, T itself can be deleted.
    EXPECT_TRUE(DeleteRegistryKey64(HKEY_CURRENT_USER, m_path + "\\T"));
    EXPECT_FALSE(Exists("T"));
    EXPECT_TRUE(Exists(""));
    // A key that no longer exists and a key directly under the root that was never created both
    // return false; root number 5 has no root key.
    EXPECT_FALSE(DeleteRegistryKey64(HKEY_CURRENT_USER, m_path + "\\T"));
    EXPECT_FALSE(DeleteRegistryKey64(HKEY_CURRENT_USER, "NoParentKey"));
    EXPECT_EQ(RegistryRootKey(5), nullptr);
}

TEST_F(Win32RegistryStatementTest, GetEnvironmentReadsTheProcessEnvironment)
{
    ASSERT_TRUE(::SetEnvironmentVariableA("STATEMENTS_TEST_VALUE", "abc"));
    ::SetEnvironmentVariableA("STATEMENTS_TEST_UNSET", nullptr);
    Run({"Get Environment|STATEMENTS_TEST_VALUE|$value$",
         "Get Environment|STATEMENTS_TEST_UNSET|UNSET", "Get Environment||ALL"});
    EXPECT_EQ(GetVariable("VALUE"), "abc");
    // An unset name keeps its %NAME% form, as Windows leaves references it cannot expand.
    EXPECT_EQ(GetVariable("UNSET"), "%STATEMENTS_TEST_UNSET%");
    const std::string all = GetVariable("ALL");
    // The block is joined into one text: no NUL separators remain, and no $NEWLINE$ trails the
    // last entry.
    EXPECT_NE(all.find("STATEMENTS_TEST_VALUE=abc"), std::string::npos);
    EXPECT_EQ(all.find('\0'), std::string::npos);
    EXPECT_FALSE(all.ends_with("$NEWLINE$"));
    ::SetEnvironmentVariableA("STATEMENTS_TEST_VALUE", nullptr);
}

TEST_F(Win32RegistryStatementTest, ConvertPathShortAndLongForms)
{
    char temp[MAX_PATH];
    ASSERT_GT(::GetTempPathA(MAX_PATH, temp), 0u);
    const std::string longPath = std::string(temp) + "statements long file name.text";
    std::ofstream(longPath) << "x";
    SetVariable("P", longPath, "test");
    // The first line names the variable P directly and the second as $P$. Both must update P: to
    // the short form with TRUE, and back to the long form with FALSE.
    Run({"Convert Path|P|TRUE"});
    const std::string shortPath = GetVariable("P");
    EXPECT_EQ(shortPath, GetShortPath(longPath));
    Run({"Convert Path|$P$|FALSE"});
    EXPECT_EQ(GetVariable("P"), GetLongPath(longPath));
    ::DeleteFileA(longPath.c_str());
}

}  // namespace
}  // namespace setup::engine::testing
