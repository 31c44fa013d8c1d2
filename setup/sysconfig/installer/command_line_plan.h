// The Windows Installer property command line that the install thread hands to Windows
// Installer for each kind of run, and the source texts it is built from.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "setup/rtl/code_page.h"

namespace setup::sysconfig::installer {

struct CommandLineInputs
{
    bool patchMode = false;
    bool installFlag = true;
    bool advertiseFlag = false;
    bool installed = false;         // the product is installed now
    bool advertisedBefore = false;  // the cache folder holds the "__ad" mark
    bool quoteSources = false;
    std::string allUsers;         // the variables ALLUSERS, TARQ_DISABLE_ROLLBACK and
    std::string disableRollback;  // TARQ_DISABLE_VISTA_RESTART_MANAGER as they stand
    std::string disableRestartManager;
    std::string installLocation;
    std::string dataFolder;
    std::string patchSourceFolder;
    std::string sourceList;  // already quoted when it has to be
    std::string mediaPackagePath;
};

// Every part ends with one blank.
std::string BuildCommandLine(const CommandLineInputs& inputs);

// How the command line reaches Windows Installer.
enum class InstallerCall
{
    ApplyPatch,      // MsiApplyPatch, after the patch folder joins the product's sources
    InstallProduct,  // MsiInstallProduct, retried while another installation runs
};
InstallerCall ChooseInstallerCall(const CommandLineInputs& inputs);

// A folder as the system knows it: its short form, none where the folder is missing or has none.
struct FolderFacts
{
    std::string folder;
    std::optional<std::string> shortForm;
};

// A folder as Windows Installer is handed it, with a trailing backslash: its short form where it
// has one, else as given. Quoted where that has a blank or there is no short form: a folder that is
// not there (a removal's data folder, which it never makes) may still hold a blank, and Windows
// refuses a command line that splits it.
struct HandedFolder
{
    std::string text;
    bool quote = false;
};
HandedFolder HandedFolderOf(const FolderFacts& facts);

// The folders Windows Installer takes the product's sources from.
struct SourceFolders
{
    std::string packageFolder;
    bool quoteList = false;  // the package folder needs quotes
    std::string dataFolder;
    std::string patchSourceFolder;
    bool quoteSources = false;  // the data or patch folder needs quotes
    std::string mediaPackagePath;
};
// `patchPackage`: the package is a patch; otherwise the patch folder goes as given.
SourceFolders PlanSourceFolders(const FolderFacts& package, const FolderFacts& data,
                                const FolderFacts& patchSource, bool patchPackage,
                                const rtl::CodePageFacts& codePage = rtl::SystemCodePage());

// DataFolder ";" PackageFolder, in double quotes when either folder needs them.
std::string BuildSourceList(const std::string& dataFolder, const std::string& packageFolder,
                            bool quote);

// The parent of the data folder without its drive or server and share: C:\Setup\data\ gives
// \Setup\.
std::string MediaPackagePathOf(const std::string& dataFolder,
                               const rtl::CodePageFacts& codePage = rtl::SystemCodePage());

}  // namespace setup::sysconfig::installer
