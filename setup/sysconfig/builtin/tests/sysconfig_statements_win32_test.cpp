#include "setup/sysconfig/builtin/sysconfig_statements_win32.h"

#include <gtest/gtest.h>

namespace setup::sysconfig {
namespace {

// A family missing here would make the setup program pass over its statements without a word.
TEST(SystemConfigurationStatements, RegistersEveryFamily)
{
    engine::StatementHandlerTable table;
    RegisterSystemConfigurationStatements(table);
    for (const char* name : {"Set Access Control", "Create Share", "Delete Share", "Schedule Task",
                             "Delete Scheduled Task", "Create IIS Site", "Delete IIS Site",
                             "Control IIS Site", "Create Virtual Folder", "Delete Virtual Folder",
                             "Get IIS Site List", "Get IIS Site Index", "Get IIS Property",
                             "Set IIS Property", "IIS Anonymous User", "Generate Native Images",
                             "Run .NET Installer Class", "Register Assembly", "Remove Assemblies"})
        EXPECT_NE(table.Find(name), nullptr) << name;
}

}  // namespace
}  // namespace setup::sysconfig
