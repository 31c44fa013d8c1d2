/*
 * Builds the Windows Installer property line and its source texts from plain inputs, so each
 * choice can be tested without an installation. BuildCommandLine puts a run-kind part in front of
 * the ALLUSERS and option parts, then appends the source parts. PlanSourceFolders chooses each
 * folder's short or given form and whether it is quoted, and derives the media package path from
 * the data folder it chose.
 */
#include "setup/sysconfig/installer/command_line_plan.h"

#include "setup/engine/script/path_text.h"

namespace setup::sysconfig::installer {
namespace {

std::string AllUsersPart(const CommandLineInputs& in)
{
    // Only the exact text TRUE gives ALLUSERS=1; any other value, empty included, hands ALLUSERS
    // as an empty string.
    return in.allUsers == "TRUE" ? "ALLUSERS=1 " : "ALLUSERS=\"\" ";
}

std::string SourceValue(const std::string& value, bool quote)
{
    return quote ? "\"" + value + "\"" : value;
}

std::string Named(const char* name, const std::string& value, bool quote)
{
    return std::string(name) + "=" + SourceValue(value, quote) + " ";
}

std::string SourceParts(const CommandLineInputs& in)
{
    // sourceList goes in as given because it is already quoted where needed; REBOOT=R ends every
    // source part.
    return Named("SRCDIR", in.dataFolder, in.quoteSources) + "SOURCELIST=" + in.sourceList + " " +
           Named("MEDIAPACKAGEPATH", in.mediaPackagePath, in.quoteSources) + "REBOOT=R ";
}

}  // namespace

std::string BuildCommandLine(const CommandLineInputs& in)
{
    std::string line = AllUsersPart(in);
    if (in.disableRollback == "TRUE")
        line += "DISABLEROLLBACK=1 ";
    if (in.disableRestartManager == "TRUE")
        line += "MSIRESTARTMANAGERCONTROL=Disable ";

    if (in.patchMode) {
        line = "ADDLOCAL=ALL " + line;
        line += Named("SRCDIR", in.patchSourceFolder, in.quoteSources);
        line += Named("SRCDIREX", in.patchSourceFolder, in.quoteSources);
        return line;
    }
    const bool install = in.installFlag || in.advertiseFlag;
    if (install) {
        line +=
            "ARPSYSTEMCOMPONENT=1 ARPNOREMOVE=1 ARPNOMODIFY=1 ARPNOREPAIR=1 "
            "ARPINSTALLLOCATION=\"" +
            in.installLocation + "\" ";
        // An installed product is reinstalled. The exception is a full install of a product that
        // was advertised before: then its features are added and advertising is cleared.
        if (in.installed) {
            if (!in.advertiseFlag && in.advertisedBefore)
                line = "ADDLOCAL=ALL ADVERTISE=\"\" " + line;
            else
                line = "REINSTALL=ALL REINSTALLMODE=vomus " + line;
        } else {
            line = (in.advertiseFlag ? "ADVERTISE=ALL " : "ADDLOCAL=ALL ") + line;
        }
        return line + SourceParts(in);
    }
    // Windows Installer takes the last of the repeated ALLUSERS and REMOVE values.
    line = "REMOVE=ALL " + line;
    line += AllUsersPart(in) + "REMOVE=ALL ";
    return line + SourceParts(in);
}

HandedFolder HandedFolderOf(const FolderFacts& facts)
{
    // Without a short form the given folder is always quoted. With one, it is quoted only when the
    // short form still holds a blank.
    if (!facts.shortForm)
        return {engine::IncludeBackslash(facts.folder), true};
    return {engine::IncludeBackslash(*facts.shortForm),
            facts.shortForm->find(' ') != std::string::npos};
}

SourceFolders PlanSourceFolders(const FolderFacts& package, const FolderFacts& data,
                                const FolderFacts& patchSource, bool patchPackage,
                                const rtl::CodePageFacts& codePage)
{
    SourceFolders sources;
    const HandedFolder packageFolder = HandedFolderOf(package);
    sources.packageFolder = packageFolder.text;
    sources.quoteList = packageFolder.quote;
    const HandedFolder dataFolder = HandedFolderOf(data);
    sources.dataFolder = dataFolder.text;
    sources.quoteSources = dataFolder.quote;
    sources.patchSourceFolder = patchSource.folder;
    // For a package that is not a patch, the patch folder goes as given and has no say in the
    // quoting.
    if (patchPackage) {
        const HandedFolder patchFolder = HandedFolderOf(patchSource);
        sources.patchSourceFolder = patchFolder.text;
        sources.quoteSources = sources.quoteSources || patchFolder.quote;
    }
    // Derived from the data folder as handed, so a short form's parent is used where the data
    // folder has one.
    sources.mediaPackagePath = MediaPackagePathOf(sources.dataFolder, codePage);
    return sources;
}

InstallerCall ChooseInstallerCall(const CommandLineInputs& in)
{
    return in.patchMode ? InstallerCall::ApplyPatch : InstallerCall::InstallProduct;
}

std::string BuildSourceList(const std::string& dataFolder, const std::string& packageFolder,
                            bool quote)
{
    return SourceValue(dataFolder + ";" + packageFolder, quote);
}

std::string MediaPackagePathOf(const std::string& dataFolder, const rtl::CodePageFacts& codePage)
{
    // The trailing backslash is dropped first so the parent is found, not the folder itself. For
    // C:\Setup\data\: C:\Setup\data, then C:\Setup\, then the drive C: is cut off.
    const std::string parent = engine::IncludeBackslash(
        engine::ExtractFilePath(engine::ExcludeBackslash(dataFolder, codePage), codePage),
        codePage);
    return parent.substr(engine::ExtractFileDrive(parent).size());
}

}  // namespace setup::sysconfig::installer
