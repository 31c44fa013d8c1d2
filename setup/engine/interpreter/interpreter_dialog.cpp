/*
 * Runs the Display Dialog and Hide Dialog statements through the user interface. A page's result
 * code becomes a word for the statement's result variable and is handed back to the statement, so
 * a wizard loop can steer. The last modal page is kept in the engine's pending key. A non-modal
 * page's window goes into the engine, where a nonzero value lets the interpreter publish progress.
 */
#include <string>

#include "setup/engine/interpreter/interpreter_statements.h"
#include "setup/engine/interpreter/statements_support.h"
#include "setup/engine/script/variables.h"
#include "setup/rtl/code_page.h"

namespace setup::engine {

namespace {

// The word a page's result code gives; codes without a word leave the variable as it was.
bool ResultWord(const PageResult& result, std::string& word)
{
    switch (result.code) {
        case 0:
            word = "NOTMODAL";
            return true;
        case 2:
            word = "CANCEL";
            return true;
        case 6:
            word = "NEXT";
            return true;
        case 7:
            word = "BACK";
            return true;
        case 8:
            word = rtl::AnsiUpperCase(result.controlName);
            return true;
        default:
            return false;
    }
}

void PublishWindowHandle(StatementContext& statement, std::uintptr_t window)
{
    statement.Engine().ForegroundDialogWindow = window;
    statement.Vars().Set("WINDOWHANDLE", std::to_string(window), statement.ResultContext());
}

}  // namespace

// Parameter 4 names a condition variable. The page is skipped when that variable and parameter 6
// read as the same truth value.
void DisplayDialogStatement(StatementContext& statement)
{
    const std::string conditionVariable = statement.Param(4);
    if (!conditionVariable.empty()) {
        const std::string name = NamedVariable(conditionVariable);
        if (TextToBool(statement.Vars().Get(name)) == TextToBool(statement.Param(6)))
            return;
    }
    const ResultVariable resultVariable(statement, statement.Param(2));
    const std::string key = std::to_string(statement.Index());
    EngineState& engine = statement.Engine();
    IUserInterface& ui = statement.Host().ui;
    // The last modal page's handlers come off before the next page is prepared.
    if (!engine.PendingDialogKey.empty()) {
        const std::string pending = engine.PendingDialogKey;
        engine.PendingDialogKey.clear();
        ui.ReleaseDialog(pending);
    }
    ui.PrepareDialog(key, engine.ForegroundDialogWindow);
    const bool inLoop = statement.InWizardLoop();
    const bool modal = inLoop || TextToBool(statement.Param(3));
    PageResult result = ui.ShowDialog(key, modal);
    if (modal)
        engine.PendingDialogKey = key;
    // Outside a wizard loop, a non-modal page reports code 0, so the result variable gets NOTMODAL
    // and WINDOWHANDLE gets its window. A modal page there clears the handle instead.
    if (!inLoop) {
        if (modal) {
            PublishWindowHandle(statement, 0);
        } else {
            PublishWindowHandle(statement, result.window);
            result.code = 0;
        }
    }
    std::string word;
    if (ResultWord(result, word))
        resultVariable.Assign(word);
    // The interpreter steers a wizard loop by this code: 6 goes forward, 7 goes back, and 2 leaves
    // the loop.
    statement.SetPageResult(result.code);
}

void HideDialogStatement(StatementContext& statement)
{
    // A key that names no page: only the page on screen goes.
    statement.Host().ui.HideDialog("temp");
    PublishWindowHandle(statement, 0);
}

}  // namespace setup::engine
