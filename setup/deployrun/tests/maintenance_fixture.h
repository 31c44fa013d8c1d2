// The fixture of the process tests that install a real package and maintain it from the
// installer cache: the probe product's setup, its runs from the command line or from its
// Add/Remove Programs entry's commands, and what they leave in the registry and the state file.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "setup/deployrun/tests/deployrun_fixture.h"
#include "tests/support/account_folders_win32.h"

namespace setup::deployrun::testing {

inline constexpr const char* kTitle = "Deployrun Cache Probe";

// Installs, changes (with the component "Extras" chosen by EXTRAS; a change started without a
// choice picks it, as its user would on its page) or removes (REMOVE=TRUE) the per-user product;
// the run saves the selection it found and the result.
inline constexpr const char* kScript = R"(Set Variable | EXTRAS | KEEP
Evaluate Expression | $REMOVE$ = "FALSE" | INSTALL
Evaluate Expression | $MAINTENANCE$ = "TRUE" and $INSTALL$ = "TRUE" and $EXTRAS$ = "KEEP" | PICK
Set Variable | ALLUSERS | FALSE
Define Component | Extras | FALSE | Extra files
If | EXTRAS | 0 | TRUE | FALSE
Set Component State | Extras | TRUE
End
If | EXTRAS | 0 | FALSE | FALSE
Set Component State | Extras | FALSE
End
If | PICK | 0 | TRUE | FALSE
Set Component State | Extras | TRUE
End
Get Component State | Extras | EXTRASNOW
Apply Changes | | RESULT | $INSTALL$ | $REMOVE$
)";

inline constexpr const char* kUninstallKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
inline constexpr const char* kIdentCacheKey = "SOFTWARE\\Brakstone\\Quillbay\\Ident.Cache\\";

bool KeyExists(HKEY root, const std::string& key);
std::string UninstallValue(const std::string& name, HKEY hive = HKEY_CURRENT_USER);
// The state a component has in a state file the setup left ("TRUE", "FALSE"); empty when the file
// lists no such component. Its first list names the components, the second gives their states.
std::string RecordedState(const std::string& stateFile, const std::string& component);
// What a folder holds, each entry by its path below the folder (a folder's with a trailing "\\"),
// sorted.
std::vector<std::string> Holdings(const std::string& folder);
// The probe product's Add/Remove Programs entry and the record of its cache folder, which a test
// that failed half-way (or a run that was ended) leaves: the next install would take the recorded
// folder, below that test's removed one, for its cache root.
void ForgetProbeEntries();

class MaintenanceProcessTest : public DeployrunProcessTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The setup with the real package beside it, media in its cache (mode 2) or beside it; the
    // product for all users or, as the script has it, per user.
    std::string WriteSetup(const std::string& mode, bool allUsers = false);
    // One run; the variables it saved.
    std::map<std::string, std::string> RunSaving(const std::string& program,
                                                 const std::string& arguments);
    // One run of a command line as a shell starts it (an Add/Remove Programs entry's command as
    // it stands), in the account's own temporary folder (the test's "tmp" unless given); the
    // variables it saved.
    std::map<std::string, std::string> RunEntry(const std::string& command,
                                                std::string temp = std::string());
    // The restart's queued deletions played in the test's folder, each done, and then nothing
    // left in the cache roots.
    void ExpectNothingLeftAfterTheRestart(std::initializer_list<std::string> roots);

    std::string m_package;
    std::string m_cacheId;
    std::optional<testsupport::MovedAppDataFolders> m_movedFolders;
};

}  // namespace setup::deployrun::testing
