// The Windows Installer statements: installing, advertising, removing and patching the product
// through the install thread, keeping the installer cache and the Add/Remove Programs entry,
// asking for an installed product, a new side-by-side identity and the target platform.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "setup/engine/interpreter/interpreter_statements.h"
#include "setup/engine/interpreter/statements_package.h"
#include "setup/installer/installer_cache.h"
#include "setup/sysconfig/installer/progress_handler.h"
#include "setup/sysconfig/installer/script_values.h"

namespace setup::engine {

// What the install thread is asked to do.
struct InstallRequest
{
    bool patchMode = false;
    std::string packagePath;
    std::string dialogFilePath;  // empty: no progress page
    std::string variablesText;
    std::string performedText;
    std::string propertiesText;
    std::string productCode;
    bool install = true;
    bool advertise = false;
    std::string targetDir;
    // "Win32", "x64" or "ia64" ("Set 64 Bit Mode"): the platform the package is prepared for.
    std::string targetPlatform = "Win32";
    // The script's values the install reads, as they stand when it starts.
    sysconfig::installer::ScriptValues script;
    // The run's trace log as the script has it now (LOGGED); empty: no installer log.
    std::string traceLogPath;
    // The run's language: the installer's box captions and the text of a failure without one.
    bool captionSuffix = false;
    std::string generalFailureText;
    sysconfig::installer::MessageTitles titles;
    // The cache folder, judged and held, holds the "__ad" mark of an earlier advertisement.
    bool advertisedBefore = false;
};

// How a move to a name of the run's own went: a name something holds already is never replaced.
enum class MoveAsideResult
{
    Moved,
    NameTaken,
    Failed,
};

// How a deletion at the next restart was asked for. Only an administrator may queue one; what is
// not the run's own (a link, another account's) is never queued. In rising weight: a folder
// answers for the worst of what it holds.
enum class RebootDeletion
{
    Queued,
    NotAllowed,  // the account may not queue deletions at the restart
    Refused,     // not the run's own, or the queue failed otherwise
};

// The installer service, the cache's files and the registry, behind one narrow interface.
class IInstallerSystem
{
public:
    virtual ~IInstallerSystem() = default;
    // 1 success, 2 restart needed, 0 cancelled, -1 failed with errorText.
    virtual int RunInstall(const InstallRequest& request, std::string& errorText) = 0;
    virtual int QueryProductState(const std::string& productCode) = 0;
    // The package the install thread prepared for a new instance; empty when none.
    virtual std::string PreparedInstancePackage() = 0;
    // The new identity the install thread writes into the package.
    virtual void MarkNewInstance(const std::string& productCode, const std::string& cacheId) = 0;
    // The run's collected shortcut and ProgID translations (triples) applied to the package.
    virtual void LocalizePackage(const std::string& packagePath,
                                 const std::vector<std::string>& shortcuts,
                                 const std::vector<std::string>& progIds) = 0;
    virtual std::string NewGuid() = 0;
    virtual std::string TempFolder() = 0;
    // The folder picker over the owner window (0: none); false when the user gave up.
    virtual bool BrowseForFolder(const std::string& prompt, std::uintptr_t owner,
                                 std::string& folder) = 0;
    virtual bool IsWindows2000OrLater() = 0;

    virtual bool FileExists(const std::string& path) = 0;
    virtual bool FolderExists(const std::string& path) = 0;
    virtual bool CreateFolders(const std::string& path, bool compressed) = 0;
    // Whether both paths name one file (by its identity, not by their spelling); false when either
    // is missing. A link at `target` is an object of its own.
    virtual bool SameFile(const std::string& source, const std::string& target) = 0;
    // Puts a whole new copy of the source in the target's place (a link there is replaced, never
    // written through); false when the copy is not in place.
    virtual bool CopyOver(const std::string& source, const std::string& target) = 0;
    // Raises when the file cannot be written.
    virtual void WriteLines(const std::string& path, const std::vector<std::string>& lines) = 0;
    virtual void RemoveFile(const std::string& path) = 0;
    virtual void RemoveFolder(const std::string& path) = 0;  // an empty folder
    virtual void DeleteTree(const std::string& path) = 0;    // what it can
    // The names of what a folder holds.
    virtual std::vector<std::string> EntryNames(const std::string& folder) = 0;
    // Moves the file or folder at `source` (as itself, a link as a link) to `target` on its volume,
    // where nothing may be yet.
    virtual MoveAsideResult MoveAside(const std::string& source, const std::string& target) = 0;
    // Deletes the file, or the folder with what it holds, at the next restart.
    virtual RebootDeletion DeleteOnReboot(const std::string& path) = 0;

    virtual std::string ReadUninstallString(const std::string& title, bool machineHive) = 0;
    // A string value; empty when the key or value cannot be read.
    virtual std::string ReadString(bool machineHive, const std::string& key,
                                   const std::string& name) = 0;
    // Creates the key when missing; raises on failure.
    virtual void WriteString(bool machineHive, const std::string& key, const std::string& name,
                             const std::string& value) = 0;
    virtual void DeleteKey(bool machineHive, const std::string& key) = 0;
};

struct InstallerStatementServices
{
    const CacheContext* cache = nullptr;
    IInstallerSystem* system = nullptr;
    IPackageMedia* media = nullptr;  // none: no offline media block to acquire
};

// -1 "ERROR", 0 "CANCEL", 1 "COMPLETE", 2 "REBOOT".
std::string InstallResultWord(int result);
// A path with a blank between double quotes, so a command line reads it whole.
std::string QuotedWhenBlank(const std::string& path);

void RegisterInstallerStatements(StatementHandlerTable& table,
                                 const InstallerStatementServices& services);

}  // namespace setup::engine
