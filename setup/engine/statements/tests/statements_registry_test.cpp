/*
 * Tests the registry and environment statements against in-memory fakes of the registry, the WOW64
 * services and the process environment. FakeRegistry stores values under a root number and an
 * upper-cased path, and it records every read and delete with the registry view it was given.
 * Tests compare those recorded calls to see which view and which deletion path a statement chose.
 * FakeWow64 reports whether the process runs under WOW64 and records redirection switches. The
 * fixture registers the statements with all three fakes before each test. Tests set
 * engine.TargetPlatform and wow64.wow64 before Run, since together they decide the view.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "setup/engine/statements/statements_registry.h"
#include "setup/engine/testing/statements_test_support.h"
#include "setup/rtl/code_page.h"
#include "setup/rtl/exceptions.h"

namespace setup::engine::testing {
namespace {

class FakeWow64 : public IWow64Services
{
public:
    bool wow64 = false;
    std::vector<std::string> calls;

    bool IsWow64() override { return wow64; }
    bool DisableRedirection(void*& oldValue) override
    {
        calls.push_back("disable");
        // The old value handed out is the address of m_state, so RevertRedirection can tell
        // whether it got back exactly what DisableRedirection gave.
        oldValue = &m_state;
        return true;
    }
    bool RevertRedirection(void* oldValue) override
    {
        calls.push_back(oldValue == &m_state ? "revert kept" : "revert other");
        return true;
    }

private:
    int m_state = 0;
};

// Keys by "root|path" (letter case ignored as the registry does); calls recorded with their view.
class FakeRegistry : public IRegistry
{
public:
    std::map<std::string, std::map<std::string, RegistryValue>> keys;
    std::vector<std::string> calls;
    bool throwOnRead = false;

    static std::string Id(int root, const std::string& path)
    {
        // Upper-casing the path makes lookups ignore letter case: root 1 with Software\Test
        // becomes 1|SOFTWARE\TEST.
        return std::to_string(root) + "|" + rtl::AnsiUpperCase(path);
    }
    void Put(int root, const std::string& path, const std::string& name, std::uint32_t type,
             std::string data)
    {
        // Put replaces any earlier value of the same name, so each loop case overwrites the data
        // of the case before it.
        keys[Id(root, path)][name] = {type, std::move(data)};
    }

    RegistryReadStatus ReadValue(int root, const std::string& keyPath, const std::string& valueName,
                                 std::uint32_t view, RegistryValue& value) override
    {
        calls.push_back("read " + std::to_string(view));
        // With throwOnRead set, every read is recorded and then throws, which Check Registry must
        // report as READ$ERROR.
        if (throwOnRead)
            throw std::runtime_error("access");
        const auto key = keys.find(Id(root, keyPath));
        // A missing key and a missing value give different statuses, which Check Registry reports
        // as NO$KEY and NO$VALUE.
        if (key == keys.end())
            return RegistryReadStatus::NoKey;
        const auto found = key->second.find(valueName);
        if (found == key->second.end())
            return RegistryReadStatus::NoValue;
        value = found->second;
        return RegistryReadStatus::Found;
    }
    void DeleteValue(int root, const std::string& keyPath, const std::string& valueName,
                     std::uint32_t view) override
    {
        // Deletions are only recorded; nothing is removed from keys, so later reads still find the
        // values.
        calls.push_back("value " + std::to_string(view) + " " + Id(root, keyPath) + " " +
                        valueName);
    }
    void DeleteKeyTree(int root, const std::string& keyPath, std::uint32_t view) override
    {
        calls.push_back("tree " + std::to_string(view) + " " + Id(root, keyPath));
    }
    void DeleteKeyTree64(int root, const std::string& keyPath) override
    {
        calls.push_back("tree64 " + Id(root, keyPath));
    }
};

class FakeEnvironment : public IProcessEnvironment
{
public:
    // Only %PATH% expands; any other text comes back unchanged, the way an unset name looks after
    // expansion.
    std::string Expand(const std::string& text) override
    {
        return text == "%PATH%" ? std::string("C:\\Windows") : text;
    }
    // The block separates its entries with $NEWLINE$ rather than NUL characters.
    std::string BlockText() override { return "A=1$NEWLINE$PATH=C:\\Windows"; }
};

class RegistryStatementTest : public StatementTest
{
protected:
    void SetUp() override
    {
        StatementTest::SetUp();
        // The fakes are members of the fixture, so they live as long as the registered handlers
        // that point at them.
        RegisterRegistryStatements(handlers, {&registry, &wow64, &environment});
    }
    FakeRegistry registry;
    FakeWow64 wow64;
    FakeEnvironment environment;
};

std::string Dword(std::uint32_t value)
{
    // Four bytes in native byte order, the layout a REG_DWORD has on little-endian Windows;
    // Dword(42) gives 2A 00 00 00.
    std::string data(4, '\0');
    std::memcpy(data.data(), &value, 4);
    return data;
}

TEST_F(RegistryStatementTest, EveryValueTypeThroughBothReads)
{
    struct Case
    {
        std::uint32_t type;
        std::string data;
        const char* read;
        const char* check;
    };
    // A REG_DWORD reads as a signed number: 4294967295 gives -1 and 0x80000000 gives -2147483648.
    // Data of the wrong size reads empty and checks as READ$ERROR. String data loses its trailing
    // NUL. Binary, multi-string, QWORD and REG_NONE values read empty.
    const Case cases[] = {
        {kRegSz, std::string("text\0", 5), "text", "text"},
        {kRegSz, "", "", ""},
        {kRegExpandSz, std::string("%TEMP%\\x\0", 10), "%TEMP%\\x", "%TEMP%\\x"},
        {kRegDword, Dword(42), "42", "42"},
        {kRegDword, Dword(4294967295u), "-1", "-1"},
        {kRegDword, Dword(0x80000000u), "-2147483648", "-2147483648"},
        {kRegDword, "ab", "", "READ$ERROR"},
        {kRegBinary, "\x01\x02", "", "BINARY$VALUE"},
        {kRegMultiSz, std::string("a\0b\0\0", 5), "", "UNKNOWN$TYPE"},
        {kRegQword, std::string(8, '\0'), "", "UNKNOWN$TYPE"},
        {kRegNone, "", "", "UNKNOWN$TYPE"},
        {kRegSz, std::string("NO$KEY\0", 7), "", "NO$KEY"},  // a stored result word reads empty
    };
    for (const Case& c : cases) {
        registry.Put(1, "Software\\Test", "Value", c.type, c.data);
        // Read Registry names its result as $read$ and doubles the separator, yet both lines must
        // reach the value stored under Software\Test with one backslash, and the result must land
        // in READ.
        Run({"Read Registry|$read$|1|Software\\\\Test|Value",
             "Check Registry|CHECK|1|Software\\Test|Value"});
        EXPECT_EQ(GetVariable("READ"), c.read) << c.type << " " << c.check;
        EXPECT_EQ(GetVariable("CHECK"), c.check) << c.type << " " << c.check;
    }
}

TEST_F(RegistryStatementTest, MissingKeysValuesRootsAndFailures)
{
    registry.Put(2, "Software\\Test", "Value", kRegSz, "x");
    struct Case
    {
        const char* root;
        const char* key;
        const char* check;
    };
    // Roots 5 and -1 lie outside the known roots and report NO$KEY, just as a missing key does.
    const Case cases[] = {
        {"2", "Software\\Missing", "NO$KEY"},
        {"2", "Software\\Test", "NO$VALUE"},
        {"5", "Software\\Test", "NO$KEY"},
        {"-1", "Software\\Test", "NO$KEY"},
    };
    for (const Case& c : cases) {
        // READ is preset to old so the test sees a failed read clear it to empty.
        SetVariable("READ", "old", "test");
        Run({std::string("Check Registry|CHECK|") + c.root + "|" + c.key + "|Other",
             std::string("Read Registry|READ|") + c.root + "|" + c.key + "|Other"});
        EXPECT_EQ(GetVariable("CHECK"), c.check) << c.root << " " << c.key;
        EXPECT_EQ(GetVariable("READ"), "") << c.root << " " << c.key;
    }
    // Unknown roots never reach the registry.
    EXPECT_EQ(registry.calls.size(), 4u);

    registry.throwOnRead = true;
    Run({"Check Registry|CHECK|2|Software\\Test|Value"});
    EXPECT_EQ(GetVariable("CHECK"), "READ$ERROR");

    // A root that is not a number fails the statement after the view is restored; the result
    // variable exists by then.
    wow64.wow64 = true;
    engine.TargetPlatform = "x64";
    EXPECT_THROW(Run({"Read Registry|LATE|HKLM|Software|Value"}), rtl::EConvertError);
    // Under WOW64 the default view is the 32-bit one, and it must be back in place even though the
    // statement threw.
    EXPECT_EQ(engine.RegistryViewFlag, kKeyWow64_32Key);
    EXPECT_TRUE(VariableExists("LATE"));
}

TEST_F(RegistryStatementTest, ViewMatrix)
{
    struct Case
    {
        const char* platform;
        bool wow64;
        std::uint32_t readView;
        std::uint32_t defaultView;
    };
    // Outside WOW64 no view flag is passed. Under WOW64 a Win32 target reads in the 32-bit view
    // and any other target in the 64-bit view. The engine's default view afterwards is the 32-bit
    // one in either WOW64 case.
    const Case cases[] = {
        {"Win32", false, 0, 0},
        {"x64", false, 0, 0},
        {"Win32", true, kKeyWow64_32Key, kKeyWow64_32Key},
        {"x64", true, kKeyWow64_64Key, kKeyWow64_32Key},
        {"ia64", true, kKeyWow64_64Key, kKeyWow64_32Key},
    };
    for (const Case& c : cases) {
        registry.calls.clear();
        engine.TargetPlatform = c.platform;
        wow64.wow64 = c.wow64;
        // Presetting a value that no case expects shows that the statements rewrite
        // RegistryViewFlag rather than leave it alone.
        engine.RegistryViewFlag = 0x1234;
        // The value deletion must use the same view as the read.
        Run({"Read Registry|R|2|Software|V", "Delete Registry|2|Software|V|FALSE"});
        const std::vector<std::string> expected = {
            "read " + std::to_string(c.readView),
            "value " + std::to_string(c.readView) + " 2|SOFTWARE V"};
        EXPECT_EQ(registry.calls, expected) << c.platform << " " << c.wow64;
        EXPECT_EQ(engine.RegistryViewFlag, c.defaultView) << c.platform << " " << c.wow64;
    }
}

TEST_F(RegistryStatementTest, ValueVersusTreeDeletion)
{
    struct Case
    {
        const char* platform;
        bool wow64;
        const char* root;
        const char* flag;
        const char* call;  // empty: nothing deleted
    };
    // TRUE, true and -1 choose tree deletion, while FALSE and yes delete just the value. 512 is
    // the 32-bit view flag that a Win32 target gets under WOW64.
    const Case cases[] = {
        {"Win32", false, "1", "FALSE", "value 0 1|SOFTWARE\\A\\B Name"},
        {"Win32", false, "1", "yes", "value 0 1|SOFTWARE\\A\\B Name"},
        {"Win32", false, "1", "TRUE", "tree 0 1|SOFTWARE\\A\\B"},
        {"Win32", false, "1", "-1", "tree 0 1|SOFTWARE\\A\\B"},
        {"Win32", true, "1", "true", "tree 512 1|SOFTWARE\\A\\B"},
        // A 64-bit target from WOW64 deletes the whole sub-tree in the 64-bit view.
        {"x64", true, "2", "TRUE", "tree64 2|SOFTWARE\\A\\B"},
        {"x64", false, "2", "TRUE", "tree 0 2|SOFTWARE\\A\\B"},
        // An unknown root deletes nothing anywhere.
        {"Win32", false, "7", "TRUE", ""},
        {"Win32", false, "-3", "FALSE", ""},
    };
    for (const Case& c : cases) {
        registry.calls.clear();
        engine.TargetPlatform = c.platform;
        wow64.wow64 = c.wow64;
        // SUB holds A, two backslashes and B; the expected key SOFTWARE\A\B shows the doubled
        // separator collapsed to one.
        SetVariable("SUB", "A\\\\B", "test");
        Run({std::string("Delete Registry|") + c.root + "|Software\\$SUB$|Name|" + c.flag});
        const std::vector<std::string> expected =
            *c.call == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.call};
        EXPECT_EQ(registry.calls, expected) << c.platform << " " << c.root << " " << c.flag;
    }
    // A root that is not a number fails the statement.
    EXPECT_THROW(Run({"Delete Registry|one|Software|Name|TRUE"}), rtl::EConvertError);
}

// A key or value whose name was lost to variables that expanded to nothing, the root itself and
// the keys Windows keeps under it are never deleted, on either deletion path; the same statement
// still deletes a key or value it names properly.
TEST_F(RegistryStatementTest, DeleteRegistryRefusesLostNamesAndKeysWindowsKeeps)
{
    SetVariable("EMPTY", "", "test");
    SetVariable("ALSOEMPTY", "", "test");
    SetVariable("VENDOR", "Software\\Vendor\\", "test");
    SetVariable("APP", "Tool", "test");
    const struct
    {
        const char* line;  // after "Delete Registry|"
        const char* call;  // empty: nothing deleted
    } cases[] = {
        {"1|Software\\$EMPTY$||TRUE", ""},
        {"2|Software\\$EMPTY$||TRUE", ""},
        {"1|Software\\$EMPTY$\\||TRUE", ""},
        {"1|$VENDOR$$EMPTY$||TRUE", ""},
        {"1|$VENDOR$$EMPTY$$ALSOEMPTY$\\Settings||TRUE", ""},
        {"1|$EMPTY$Tool||TRUE", ""},
        {"1|$EMPTY$||TRUE", ""},
        {"1|Software\\$EMPTY$|Name|FALSE", ""},
        {"1|Software\\Vendor|$EMPTY$|FALSE", ""},
        {"1|||TRUE", ""},
        {"1|\\||TRUE", ""},
        {"1|Software||TRUE", ""},
        {"1|SOFTWARE\\\\||TRUE", ""},
        {"1|Software\\Microsoft||TRUE", ""},
        {"1|Software\\Classes||TRUE", ""},
        {"1|Control Panel||TRUE", ""},
        {"1|Environment||TRUE", ""},
        {"1|System||TRUE", ""},
        {"2|SYSTEM||TRUE", ""},
        {"2|Software\\$EMPTY$\\Microsoft||TRUE", ""},
        {"0|CLSID||TRUE", ""},
        {"3|.DEFAULT||TRUE", ""},
        {"4|Software||TRUE", ""},
        // Named properly.
        {"1|$VENDOR$$APP$||TRUE", "tree 0 1|SOFTWARE\\VENDOR\\TOOL"},
        {"1|Software\\$APP$||TRUE", "tree 0 1|SOFTWARE\\TOOL"},
        {"1|Software\\Vendor\\Tool$EMPTY$||TRUE", "tree 0 1|SOFTWARE\\VENDOR\\TOOL"},
        {"1|Software\\Vendor|Name$EMPTY$|FALSE", "value 0 1|SOFTWARE\\VENDOR Name"},
        {"1|Software|Name|FALSE", "value 0 1|SOFTWARE Name"},
        {"0|Vontar.Document||TRUE", "tree 0 0|VONTAR.DOCUMENT"},
    };
    for (const auto& c : cases) {
        // Each case runs twice: once as a Win32 target outside WOW64, and once as a 64-bit target
        // under WOW64.
        for (const bool wow64Path : {false, true}) {
            registry.calls.clear();
            engine.TargetPlatform = wow64Path ? "x64" : "Win32";
            wow64.wow64 = wow64Path;
            Run({std::string("Delete Registry|") + c.line});
            std::vector<std::string> expected;
            if (*c.call != '\0') {
                std::string call = c.call;
                // On the 64-bit path a tree deletion goes through DeleteKeyTree64, and a value
                // deletion uses the 64-bit view. For example, the 0 at index 6 of "value 0
                // 1|SOFTWARE Name" is replaced by the kKeyWow64_64Key number.
                if (wow64Path && call.starts_with("tree 0 "))
                    call = "tree64 " + call.substr(7);
                else if (wow64Path)
                    call.replace(6, 1, std::to_string(kKeyWow64_64Key));
                expected.push_back(call);
            }
            EXPECT_EQ(registry.calls, expected) << c.line << (wow64Path ? " (64-bit path)" : "");
        }
    }
}

TEST_F(RegistryStatementTest, GetEnvironment)
{
    SetVariable("NAME", "PATH", "test");
    // A result name may be written as $path$ and still lands in PATH. An empty name stores the
    // whole environment block. The unset name NOPE stores %NOPE%, the text that expansion leaves
    // behind.
    Run({"Get Environment|$NAME$|$path$", "Get Environment||ALL", "Get Environment|NOPE|nope"});
    EXPECT_EQ(GetVariable("PATH"), "C:\\Windows");
    EXPECT_EQ(GetVariable("ALL"), "A=1$NEWLINE$PATH=C:\\Windows");
    EXPECT_EQ(GetVariable("NOPE"), "%NOPE%");
}

TEST_F(RegistryStatementTest, FsRedirectionOnlyForTheOtherHalf)
{
    struct Case
    {
        const char* platform;
        bool wow64;
        bool switched;
    };
    // Redirection is switched only under WOW64, and only for a target other than Win32.
    const Case cases[] = {{"Win32", false, false},
                          {"x64", false, false},
                          {"Win32", true, false},
                          {"x64", true, true}};
    for (const Case& c : cases) {
        wow64.calls.clear();
        wow64.wow64 = c.wow64;
        try {
            const FsRedirectionScope scope(wow64, c.platform);
            // The throw checks that the scope reverts during unwinding and hands back the value it
            // was given.
            throw std::runtime_error("statement failed");
        } catch (const std::runtime_error&) {
        }
        const std::vector<std::string> expected =
            c.switched ? std::vector<std::string>{"disable", "revert kept"}
                       : std::vector<std::string>{};
        EXPECT_EQ(wow64.calls, expected) << c.platform << " " << c.wow64;
    }
}

// Windows keeps one redirection state per thread and hands the replaced one back: nested scopes
// (a statement inside another that switched) must each restore what they replaced.
TEST(FsRedirectionScope, NestedScopesRestoreTheStateTheyFound)
{
    // Keeps one current state, as Windows does per thread: disabling saves the current state as
    // the old value, and reverting puts back whatever it is handed.
    class ThreadRedirection : public IWow64Services
    {
    public:
        bool IsWow64() override { return true; }
        bool DisableRedirection(void*& oldValue) override
        {
            oldValue = current;
            current = &disabled;
            return true;
        }
        bool RevertRedirection(void* oldValue) override
        {
            current = oldValue;
            return true;
        }
        int enabled = 0;
        int disabled = 0;
        void* current = &enabled;
    } redirection;
    {
        const FsRedirectionScope outer(redirection, "x64");
        {
            const FsRedirectionScope inner(redirection, "x64");
        }
        // The inner scope put back the state it found, which is the disabled state the outer scope
        // had set.
        EXPECT_EQ(redirection.current, &redirection.disabled);
    }
    // Only the outer scope's revert brings back the enabled state.
    EXPECT_EQ(redirection.current, &redirection.enabled);
}

}  // namespace
}  // namespace setup::engine::testing
