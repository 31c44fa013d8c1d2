// The suite's setup script as the engine's interpreter runs it, every statement that would reach
// the system standing in and Windows Installer ending as each case says: the finish page tells
// what the run left behind.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "setup/engine/statements/statements_variables.h"
#include "setup/engine/testing/interpreter_test_support.h"
#include "tests/support/compiled_script_builder.h"

namespace setup::engine::testing {
namespace {

// The script as its build compiles it, and the commands it holds.
SetupScript SuiteScript(std::vector<std::string>& commands)
{
    std::ifstream file(std::string(SUITE_SETUP_DIR) + "/suite_script.txt", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<testsupport::ScriptStatement> statements = testsupport::ParseStatements(text);
    for (testsupport::ScriptStatement& statement : statements) {
        commands.push_back(statement.command);
        // The build writes every parameter a command has.
        if (!statement.params.empty() && statement.params.size() < 8)
            statement.params.resize(8);
    }
    testsupport::ScriptProject project;
    project.productTitle = "Vontar Desktop";
    return ReadSetupScript(testsupport::BuildCompiledScript(statements, project));
}

struct FinishPage
{
    std::string heading;
    std::string subheading;
    std::string text;
};

class SuiteScriptTest : public InterpreterTest
{
protected:
    // A run of the script with REMOVE as given, whose changes Windows Installer ends with
    // `result`; the finish page as it was shown (nothing when none was).
    FinishPage RunWith(const std::string& remove, const std::string& result)
    {
        std::vector<std::string> commands;
        SetupScript script = SuiteScript(commands);
        EXPECT_GT(commands.size(), 50u);
        handlers = StatementHandlerTable{};
        RegisterVariableStatements(handlers, {});
        for (const std::string& command : commands) {
            const bool flow = command == "If" || command == "Else" || command == "Else If" ||
                              command == "End" || command == "Wizard Loop";
            if (!flow && !handlers.Find(command))
                handlers.Register(command, [](StatementContext&) {});
        }
        handlers.Register("Apply Changes", [result](StatementContext& statement) {
            statement.Vars().Set(statement.Param(2), result, statement.ResultContext());
        });
        FinishPage finish;
        handlers.Register("Display Dialog", [&finish](StatementContext& statement) {
            if (statement.InWizardLoop())
                statement.SetPageResult(6);
            if (!statement.Param(2).empty())
                statement.Vars().Set(statement.Param(2), "NEXT", statement.ResultContext());
            if (statement.Param(1) == "Finish")
                finish = {statement.Vars().Expand("$FINISHHEADING$"),
                          statement.Vars().Expand("$FINISHSUBHEADING$"),
                          statement.Vars().Expand("$FINISHTEXT$")};
        });
        CommandLineOverrides = {"REMOVE", remove};
        Run(std::move(script));
        return finish;
    }
};

TEST_F(SuiteScriptTest, TheFinishPageSaysWhatTheRunLeftBehind)
{
    struct Case
    {
        const char* remove;
        const char* result;
        const char* heading;
        std::string subheading;  // its start
        const char* restart;     // what the text asks a restart for; none when it asks none
    };
    for (const Case& c : std::vector<Case>{
             {"FALSE", "COMPLETE", "Setup is complete", "Vontar Desktop is installed in ", nullptr},
             {"FALSE", "REBOOT", "Setup is complete", "Vontar Desktop is installed in ",
              "restart Windows to finish the setup"},
             {"TRUE", "COMPLETE", "Vontar Desktop was removed",
              "Its files, settings and logs are gone from this computer.", nullptr},
             // A file in use is deleted only when Windows restarts.
             {"TRUE", "REBOOT", "Vontar Desktop was removed",
              "The last of its files go when Windows restarts.",
              "restart Windows to finish the removal"},
             {"TRUE", "ERROR", "Setup did not complete", "Windows Installer ended with ERROR.",
              nullptr},
         }) {
        const FinishPage shown = RunWith(c.remove, c.result);
        const std::string name = std::string("REMOVE=") + c.remove + ", " + c.result;
        EXPECT_EQ(shown.heading, c.heading) << name;
        EXPECT_TRUE(shown.subheading.starts_with(c.subheading)) << name << ": " << shown.subheading;
        EXPECT_EQ(shown.text.find("restart") != std::string::npos, c.restart != nullptr)
            << name << ": " << shown.text;
        if (c.restart) {
            EXPECT_NE(shown.text.find(c.restart), std::string::npos) << name << ": " << shown.text;
        }
    }
}

}  // namespace
}  // namespace setup::engine::testing
