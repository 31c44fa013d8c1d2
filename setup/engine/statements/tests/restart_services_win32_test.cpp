// "Reboot and Resume" through Windows' own Run key; only the restart itself is recorded instead.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "core/unique_handle.h"
#include "setup/engine/statements/restart_services_win32.h"
#include "setup/engine/testing/interpreter_test_support.h"

namespace setup::engine {
namespace {

constexpr char kRunKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

class RunKeyWithoutRestart : public Win32RestartServices
{
public:
    bool ShutdownWithPrivilege(std::uint32_t flags) override
    {
        shutdowns.push_back(flags);
        return true;
    }
    std::vector<std::uint32_t> shutdowns;
};

std::string ReadRunValue(HKEY hive, const std::string& name)
{
    core::UniqueKey key;
    if (::RegOpenKeyExA(hive, kRunKey, 0, KEY_READ, key.Put()) != ERROR_SUCCESS)
        return "(no key)";
    char data[1024] = {};
    DWORD size = sizeof(data) - 1;
    DWORD type = 0;
    if (::RegQueryValueExA(key.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data),
                           &size) != ERROR_SUCCESS)
        return "(no value)";
    return type == REG_SZ ? std::string(data) : "(not a text)";
}

void DeleteRunValue(HKEY hive, const std::string& name)
{
    core::UniqueKey key;
    if (::RegOpenKeyExA(hive, kRunKey, 0, KEY_SET_VALUE, key.Put()) == ERROR_SUCCESS)
        ::RegDeleteValueA(key.Get(), name.c_str());
}

class RestartServicesTest : public testing::InterpreterTest
{
protected:
    void SetUp() override
    {
        InterpreterTest::SetUp();
        RegisterTerminationStatements(handlers, restart);
    }
    RunKeyWithoutRestart restart;
};

TEST_F(RestartServicesTest, ResumeEntryIsWrittenToTheRunKeyOfTheUsersOrTheMachinesHive)
{
    // The entry is named after the product code's first group (the tests' script: 1A2B3C4D).
    const std::string name = "1A2B3C4D";
    struct Case
    {
        const char* allUsers;
        HKEY hive;
    };
    for (const Case& c : {Case{"FALSE", HKEY_CURRENT_USER}, Case{"TRUE", HKEY_LOCAL_MACHINE}}) {
        SCOPED_TRACE(c.allUsers);
        DeleteRunValue(c.hive, name);
        restart.shutdowns.clear();
        engine.process.sfxArgument = "D:\\Media\\pack.exe";
        engine.process.commandTail = "/s LANG=1";
        Run({std::string("Set Variable|ALLUSERS|") + c.allUsers, "Reboot and Resume"});
        EXPECT_EQ(ReadRunValue(c.hive, name), "D:\\Media\\pack.exe /s LANG=1");
        EXPECT_EQ(restart.shutdowns, std::vector<std::uint32_t>{2});
        DeleteRunValue(c.hive, name);
    }
}

}  // namespace
}  // namespace setup::engine
