#include "setup/installer/installer_cache.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

#include "setup/engine/components/statements_components.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/script/text_lines.h"
#include "setup/engine/script/variables.h"
#include "setup/engine/system/removal_target.h"
#include "setup/rtl/code_page.h"
#include "setup/rtl/exceptions.h"

namespace setup::engine {

namespace {

constexpr std::string_view kBootstrapContext = "Bootstrap";
constexpr std::string_view kInitializationContext = "Initialization";

constexpr int kFolderDesktop = 0;
constexpr int kFolderPersonal = 5;
constexpr int kFolderAppData = 26;
constexpr int kFolderLocalAppData = 28;
constexpr int kFolderCommonAppData = 35;
constexpr int kFolderProgramFiles = 38;
constexpr int kFolderCommonFiles = 43;

std::string WithBackslash(const std::string& folder)
{
    return folder.empty() ? folder : IncludeBackslash(folder);
}

std::string ParentFolder(const std::string& folder)
{
    return ExtractFilePath(ExcludeBackslash(folder));
}

// The root named by the product's Ident.Cache value, used only when its last folder is the
// setup's own cache folder (an exact match: the value may belong to another revision).
std::string RegisteredCacheRoot(ICacheSystem& system, const SetupScript& script)
{
    const std::string folder = ExcludeBackslash(system.ReadIdentCache(script.ProductCode));
    if (folder.empty() || script.CacheId.empty() || ExtractFileName(folder) != script.CacheId)
        return {};
    return ExtractFilePath(folder);
}

std::string PackageBaseName(const CacheContext& context)
{
    return ExtractFileBaseName(context.packagePath);
}

// Where the recorded state of a cache name is: held as the run's own, or only named, with why it
// is not the run's own (nothing there: neither).
struct StateFolderHold
{
    std::string held;     // with a trailing backslash, while held
    std::string named;    // with a trailing backslash
    std::string refusal;  // why what is there is not the run's own
};

// The folder of cacheName under the root the state is kept in, judged and held.
StateFolderHold HoldStateFolder(const CacheContext& context, const std::string& cacheName,
                                bool make)
{
    const bool allUsers = UseCommonCacheRoot(context);
    const std::string root =
        GetCacheRoot(context.system, context.script, context.engine.Variables, allUsers);
    ICacheFolder& folder = context.system.CacheFolder();
    StateFolderHold state;
    state.named = root + cacheName + "\\";
    std::string reason;
    const CacheHold hold = folder.Hold(root, cacheName, allUsers, make, reason);
    if (hold == CacheHold::Found || hold == CacheHold::Made)
        state.held = folder.Held();
    else if (hold == CacheHold::Refused)
        state.refusal = reason.empty() ? std::string("it was refused") : reason;
    return state;
}

void TraceNotRead(const CacheContext& context, const std::string& what, const std::string& why)
{
    if (context.trace)
        context.trace("    <NotRead>" + what + ": " + why + "</NotRead>");
}

// The bytes of a file in a folder that is not the run's own, judged by itself; nothing where it is
// not there or is refused (traced as what is not read).
std::optional<std::string> ReadAlone(const CacheContext& context, const std::string& what,
                                     const std::string& path, const std::string& folderRefusal)
{
    if (!context.system.FileExists(path))
        return std::nullopt;
    std::string why;
    std::optional<std::string> text = context.system.ReadFileAlone(path, WhyNotReadAlone, why);
    if (!text)
        TraceNotRead(context, what,
                     "\"" + path + "\" is not read: " + why +
                         "; its folder is not the run's own: " + folderRefusal);
    return text;
}

void LoadPropertyList(const CacheContext& context, const std::string& text)
{
    rtl::TStringList& properties = context.engine.PackagePropertyList;
    properties.Clear();
    TextLineReader reader(text);
    while (!reader.AtEnd())
        properties.Add(reader.Next());
}

// Loads a state file and its property list the way maintenance and patch runs take them over:
// from a folder held as the run's own as it reads its own; from one that is not (an earlier build
// made it, with the rules ProgramData hands down) only as files judged alone, since whatever such
// a folder holds could be anybody's, put there to set the run's variables.
void LoadRecordedState(const CacheContext& context, const StateFolderHold& folder)
{
    const ComponentStateLoad load{false, false};
    if (!folder.held.empty()) {
        const std::string base = folder.held + PackageBaseName(context);
        LoadComponentState(context.stateFiles, context.components, context.engine.Variables,
                           base + ".dat", load, context.engine.TargetPlatform);
        context.components.InstalledComponentSize = context.components.SelectedComponentSize();
        const std::string propertyFile = base + ".par";
        if (context.stateFiles.Exists(propertyFile))
            LoadPropertyList(context, context.stateFiles.ReadText(propertyFile));
        return;
    }
    if (folder.refusal.empty())
        return;
    if (context.trace)
        context.trace("    <Refused>The installer cache folder \"" + folder.named +
                      "\" is not the run's own: " + folder.refusal +
                      "; its recorded state is read only as files judged alone</Refused>");
    const std::string what = "The recorded state of the installed product";
    const std::string base = folder.named + PackageBaseName(context);
    if (const auto state = ReadAlone(context, what, base + ".dat", folder.refusal)) {
        LoadComponentStateText(*state, context.components, context.engine.Variables, load,
                               context.engine.TargetPlatform);
        context.components.InstalledComponentSize = context.components.SelectedComponentSize();
    }
    if (const auto properties = ReadAlone(context, what, base + ".par", folder.refusal))
        LoadPropertyList(context, *properties);
}

// The first line of a text; the whole text when it has one line.
std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find_first_of("\r\n"));
}

// The base name of the installed product's setup program, as its entry by product code starts
// it: the name its state file in the cache folder has. Empty where there is no such entry.
std::string InstalledSetupBaseName(const CacheContext& context)
{
    for (const bool machineHive : {true, false}) {
        const std::string program = UninstallCommandPath(
            context.system.ReadUninstallString(context.script.ProductCode, machineHive));
        // The cache folder's marker is never a state file.
        if (!program.empty() &&
            !rtl::AnsiSameText(ExtractFileBaseName(program) + ".dat", kInstanceFileName))
            return ExtractFileBaseName(program);
    }
    return {};
}

constexpr const char* kOldSelections = "The earlier selections of the upgrade";

void TraceOldSelectionsNotRead(const CacheContext& context, const std::string& why)
{
    TraceNotRead(context, kOldSelections, why);
}

// An upgrade that keeps the old selections reads the installed product's state file, the one
// named after its own setup program (whatever else lies beside it could be anybody's): from a
// folder held as the run's own as it reads its own; from one that is not only as a file judged by
// itself.
void LoadOldStateFile(const CacheContext& context)
{
    const std::string registered =
        ExcludeBackslash(context.system.ReadIdentCache(context.script.ProductCode));
    if (registered.empty())
        return;
    ICacheFolder& held = context.system.CacheFolder();
    std::string refusal;
    const CacheHold hold =
        held.Hold(ExtractFilePath(registered), ExtractFileName(registered), true, false, refusal);
    if (hold == CacheHold::Missing) {
        TraceOldSelectionsNotRead(
            context, "the installed product's cache folder \"" + registered + "\" is not there");
        return;
    }
    const bool own = hold == CacheHold::Found || hold == CacheHold::Made;
    const std::string folder = own ? held.Held() : IncludeBackslash(registered);
    const std::string base = InstalledSetupBaseName(context);
    const std::string path = folder + base + ".dat";
    if (base.empty() || !context.system.FileExists(path)) {
        TraceOldSelectionsNotRead(context,
                                  "the installed product's cache folder \"" + folder +
                                      "\" holds no state file of the setup its entry starts" +
                                      (base.empty() ? std::string() : " (\"" + base + ".dat\")"));
        return;
    }
    const ComponentStateLoad load{false, true};
    if (own) {
        LoadComponentState(context.stateFiles, context.components, context.engine.Variables, path,
                           load, context.engine.TargetPlatform);
        return;
    }
    // Whatever such a folder holds could be anybody's, put there to set the run's variables.
    if (const auto text = ReadAlone(context, kOldSelections, path, refusal))
        LoadComponentStateText(*text, context.components, context.engine.Variables, load,
                               context.engine.TargetPlatform);
}

// The "OVERRIDECACHE" variable when set, else the registered root, else the system's folder, as
// found: not yet known to be a full path. `shared`: one root for both (the variable or the
// registered root), where the all-users and per-user caches cannot be told apart by place.
struct ProposedRoot
{
    std::string root;
    bool shared = false;
};

ProposedRoot ProposedCacheRoot(ICacheSystem& system, const SetupScript& script,
                               const ScriptVariables& variables, bool allUsers)
{
    const std::string overridden = variables.Get("OVERRIDECACHE");
    if (!overridden.empty())
        return {overridden, true};
    const std::string registered = RegisteredCacheRoot(system, script);
    if (!registered.empty())
        return {registered, true};
    std::string root;
    if (allUsers) {
        root = system.SpecialFolder(kFolderCommonAppData);
    } else {
        root = system.SpecialFolder(kFolderLocalAppData);
        if (root.empty())
            root = system.SpecialFolder(kFolderAppData);
    }
    if (!root.empty())
        return {IncludeBackslash(root)};
    return {ParentFolder(system.SpecialFolder(kFolderDesktop)) + "Application Data\\"};
}

// Whether the run is for all users: its ALLUSERS once set (the command line, the script or a
// recorded state), else whether the account may install for all.
bool RunForAllUsers(const CacheContext& context)
{
    const std::string allUsers = context.engine.Variables.Get("ALLUSERS");
    return allUsers.empty() ? DefaultAllUsers(context.system) : TextToBool(allUsers);
}

}  // namespace

std::string WhyNotReadAlone(const LoneFile& file)
{
    if (file.link)
        return "it is a link";
    if (!file.plain)
        return "it is no plain file";
    if (!file.sole)
        return "it has other names";
    if (core::JudgeExisting(false, true, file.owner) != core::ExistingObject::Own)
        return file.owner == core::Owner::Unknown ? "its owner cannot be read"
                                                  : "another user owns it";
    if (file.othersMayChange)
        return "other users may change it";
    return {};
}

bool IsBracedGuid(std::string_view text)
{
    constexpr std::string_view kShape = "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
    if (text.size() != kShape.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        if (kShape[i] == 'x' ? !hex : c != kShape[i])
            return false;
    }
    return true;
}

void RequireIdentity(EngineState& engine, const std::string& productCode,
                     const std::string& cacheId, const std::string& source)
{
    for (const auto& [what, value] :
         {std::pair{"product code", &productCode}, std::pair{"revision code", &cacheId}}) {
        if (!IsBracedGuid(*value)) {
            engine.StateFileSuppressed = true;
            throw rtl::Exception(std::string("The ") + what + " of " + source +
                                 " is not a GUID in braces: \"" + *value + "\"");
        }
    }
}

std::string CacheFolderUnder(const std::string& root, const std::string& cacheName)
{
    if (!IsBracedGuid(cacheName))
        throw rtl::Exception("The installer cache folder name is not a GUID in braces: \"" +
                             cacheName + "\"");
    return root + cacheName + "\\";
}

std::string NotTheCachesOwn(const FoundAtCacheName& found)
{
    if (found.link)
        return core::RefusalReason(core::ExistingObject::Link);
    if (!found.folder)
        return "it is not a folder";
    const core::ExistingObject verdict = core::JudgeExisting(false, true, found.owner);
    if (verdict != core::ExistingObject::Own)
        return core::RefusalReason(verdict);
    if (found.owner != core::Owner::NotKept && found.othersMayChange)
        return "other users may change it (add to it, write to it, rename or delete it, or "
               "change its rules)";
    return {};
}

core::FolderRules CacheFolderRules(bool allUsers, bool runningAsAdministrator)
{
    if (allUsers)
        return core::OwnFolderRules(runningAsAdministrator, core::UsersRead::Yes);
    // Its state file and package properties are the account's own.
    return core::FolderRules{true,
                             {{core::Trustee::System, core::Access::Full},
                              {core::Trustee::Administrators, core::Access::Full},
                              {core::Trustee::RunningUser, core::Access::Full}}};
}

std::string GetCacheRoot(ICacheSystem& system, const SetupScript& script,
                         const ScriptVariables& variables, bool allUsers)
{
    std::string root = ProposedCacheRoot(system, script, variables, allUsers).root;
    // Never where a relative path leads from whatever folder is current.
    if (!IsFullyQualifiedPath(root))
        throw rtl::Exception("The installer cache has no full path to go under: \"" + root + "\"");
    return root;
}

std::string CacheFolderName(const SetupScript& script, const InstallationState& state)
{
    return script.SetupMode == 3 ? state.SecondCacheId : script.CacheId;
}

bool UseCommonCacheRoot(const CacheContext& context)
{
    const ProposedRoot userRoot =
        ProposedCacheRoot(context.system, context.script, context.engine.Variables, false);
    // Without a full path for a per-user cache there is none to find.
    if (!IsFullyQualifiedPath(userRoot.root))
        return true;
    // In a root both share, a state file there tells nothing of whose it is: any user may have put
    // one there. The run decides.
    if (userRoot.shared)
        return RunForAllUsers(context);
    // The account's own folder: only the account (or an administrator) writes there.
    const std::string userState = userRoot.root + CacheFolderName(context.script, context.state) +
                                  "\\" + PackageBaseName(context) + ".dat";
    return !context.system.FileExists(userState);
}

std::string GetDefaultInstallRoot(ICacheSystem& system)
{
    if (system.HasAdminRights())
        return WithBackslash(system.SpecialFolder(kFolderProgramFiles));
    return ParentFolder(system.SpecialFolder(kFolderPersonal));
}

bool DefaultAllUsers(ICacheSystem& system)
{
    return system.HasAdminRights();
}

std::string StateFolder(const CacheContext& context)
{
    return HoldStateFolder(context, CacheFolderName(context.script, context.state), false).held;
}

std::optional<std::string> ReadInstalledLanguage(const CacheContext& context)
{
    const StateFolderHold folder =
        HoldStateFolder(context, CacheFolderName(context.script, context.state), false);
    const std::string name = PackageBaseName(context) + ".lan";
    std::optional<std::string> text;
    if (!folder.held.empty()) {
        if (context.stateFiles.Exists(folder.held + name))
            text = context.stateFiles.ReadText(folder.held + name);
    } else if (!folder.refusal.empty()) {
        // An earlier build's folder: its language file is read as its state file is.
        text = ReadAlone(context, "The install language of the installed product",
                         folder.named + name, folder.refusal);
    }
    if (!text)
        return std::nullopt;
    return FirstLine(*text);
}

bool EntriesStartThisRevision(ICacheSystem& system, const SetupScript& script)
{
    return system.QueryProductState(script.ProductCode) == kProductInstalled &&
           system.InstalledPackageCodeMatches(script.ProductCode, script.CacheId);
}

CacheMaking WebMediaCacheMaking(const CacheContext& context)
{
    const std::string patch =
        ExtractFilePath(context.packagePath) + ExtractFileBaseName(context.packagePath) + ".msp";
    if (context.system.FileExists(patch) ||
        EntriesStartThisRevision(context.system, context.script))
        return CacheMaking::Missing;
    return CacheMaking::Anew;
}

std::string HoldCacheFolder(const CacheContext& context, bool allUsers, CacheMaking making,
                            std::string& refusal)
{
    refusal.clear();
    const std::string root =
        GetCacheRoot(context.system, context.script, context.engine.Variables, allUsers);
    // The name is checked first: it must never be the root itself nor lead outside it.
    const std::string named = CacheFolderUnder(root, context.script.CacheId);
    ICacheFolder& folder = context.system.CacheFolder();
    const std::string& name = context.script.CacheId;
    std::string reason;
    const CacheHold hold =
        making == CacheMaking::Missing
            ? folder.HoldOrMakeMissing(root, name, allUsers, reason)
            : folder.Hold(root, name, allUsers, making == CacheMaking::Anew, reason);
    switch (hold) {
        case CacheHold::Found:
        case CacheHold::Made:
            return folder.Held();
        case CacheHold::Missing:
            return {};
        case CacheHold::Refused:
            break;
    }
    refusal = "The installer cache folder \"" + named + "\" is left as it is: " + reason;
    return {};
}

void DetectInstallation(const CacheContext& context)
{
    SetupScript& script = context.script;
    InstallationState& state = context.state;
    ICacheSystem& system = context.system;
    const std::string exeDir = ExtractFilePath(context.engine.process.exeFile);

    // The script's own product code also names the source marker in the cache folder.
    RequireIdentity(context.engine, script.ProductCode, script.CacheId, "the setup script");
    const std::string instanceFile = exeDir + std::string(kInstanceFileName);
    const bool instancePresent = system.FileExists(instanceFile);
    if (instancePresent) {
        std::vector<std::string> lines = system.ReadLines(instanceFile);
        lines.resize(std::max<size_t>(lines.size(), 3));
        RequireIdentity(context.engine, lines[0], lines[1], instanceFile);
        script.ProductCode = lines[0];
        script.CacheId = lines[1];
        script.ProductTitle = lines[2];
    }
    context.engine.Variables.Set("PRODUCTCODE", script.ProductCode, kBootstrapContext);
    context.engine.Variables.Set("REVISIONCODE", script.CacheId, kBootstrapContext);

    state.DefaultTargetDir = GetDefaultInstallRoot(system) + script.ProductTitle + "\\";
    const bool allUsers = DefaultAllUsers(system);
    const std::string cacheFolder = CacheFolderUnder(
        GetCacheRoot(system, script, context.engine.Variables, allUsers), script.CacheId);
    context.engine.Variables.Set("UNINSTALLLINK",
                                 cacheFolder + ExtractFileName(context.engine.process.exeFile),
                                 kBootstrapContext);
    context.engine.Variables.Set("ENGINECACHE", cacheFolder, kBootstrapContext);

    state.MediaDir = state.DataDir;
    if (script.SetupMode == 2) {
        state.OriginalDataDir = state.DataDir;
        state.DataDir = cacheFolder;
        state.MediaDir = state.DataDir;
    }
    context.engine.Variables.Set("DATADIR", state.DataDir, kBootstrapContext);

    const bool installed = system.QueryProductState(script.ProductCode) == kProductInstalled;
    const bool needsUpgrade =
        installed && !system.InstalledPackageCodeMatches(script.ProductCode, script.CacheId);
    context.engine.Variables.Set("NEEDSUPGRADE", BoolToText(needsUpgrade), kBootstrapContext);
    state.LoadOldData = false;
    bool maintenance = false;
    if (needsUpgrade)
        state.LoadOldData = ExpandCompilerVariables(script, "#LOADOLDDATA#") == "TRUE";
    else
        maintenance = installed;
    context.engine.Variables.Set("MAINTENANCE", BoolToText(maintenance), kBootstrapContext);

    ComponentModel& components = context.components;
    components.InstalledComponentSize = 0;
    if (!maintenance) {
        components.ClearComponents();
        DefinePredefinedComponent(components);
        context.engine.PackagePropertyList.Clear();
        context.engine.Variables.Set("TARGETDIR", state.DefaultTargetDir, kBootstrapContext);
        context.engine.Variables.Set("STARTMENU", script.ProductTitle, kBootstrapContext);
        context.engine.Variables.Set("ALLUSERS", BoolToText(allUsers), kBootstrapContext);
    }
    try {
        // A state file at a link, or another user's, could set any of the run's variables: it is
        // taken from a folder judged and held, else only as a file judged alone.
        LoadRecordedState(context, HoldStateFolder(context, script.CacheId, false));
    } catch (const std::exception&) {
        // An unreadable earlier state leaves the fresh defaults in place.
    }
    if (needsUpgrade && state.LoadOldData) {
        try {
            LoadOldStateFile(context);
        } catch (const std::exception&) {
        }
    }

    context.engine.Variables.Set("NEWINSTANCE", "FALSE", kInitializationContext);
    if (!instancePresent && (maintenance || needsUpgrade))
        context.engine.Variables.Set("NEWINSTANCE", "TRUE", kInitializationContext);
}

void TakeOverPatchState(const CacheContext& context)
{
    SetupScript& script = context.script;
    const std::string keptCacheId = script.CacheId;
    script.CacheId.clear();
    context.state.SecondCacheId.clear();
    std::string refused;
    try {
        const std::string title = context.engine.Variables.Get("TITLE");
        std::string command = context.system.ReadUninstallString(title, false);
        if (command.empty())
            command = context.system.ReadUninstallString(title, true);
        const std::string folder = ExcludeBackslash(ExtractFilePath(UninstallCommandPath(command)));
        const std::string name = ExtractFileName(folder);
        // The name becomes the folder the run's state is written into.
        if (!name.empty() && !IsBracedGuid(name)) {
            refused = command;
        } else {
            script.CacheId = name;
            context.state.SecondCacheId = name;
            if (!name.empty())
                LoadRecordedState(context, HoldStateFolder(context, name, false));
        }
    } catch (const std::exception&) {
        // A patch without a readable earlier state starts from the script's own state.
    }
    script.CacheId = keptCacheId;
    if (!refused.empty()) {
        context.engine.StateFileSuppressed = true;
        throw rtl::Exception(
            "The installed product's uninstall entry names no installer cache folder (a GUID in "
            "braces): \"" +
            refused + "\"");
    }
}

void WriteRunStateFile(const CacheContext& context)
{
    if (context.engine.StateFileSuppressed)
        return;
    // A patch run that found no installed product has no cache folder of its own.
    const std::string name = CacheFolderName(context.script, context.state);
    if (name.empty())
        return;
    const bool allUsers = UseCommonCacheRoot(context);
    // A run that never reached the installer (a user who opened the setup and cancelled) leaves
    // nothing in the all-users root: a folder made there would be that user's.
    if (allUsers && !context.state.InstallerReached)
        return;
    const std::string root =
        GetCacheRoot(context.system, context.script, context.engine.Variables, allUsers);
    CacheFolderUnder(root, name);
    const bool compress = TextToBool(context.engine.Variables.Get("TARQ_COMPRESS_INSTALLER_CACHE"));
    const bool record = context.components.ComponentNames.Count() != 0;
    // What stands at the cache's name and is not its own is neither read nor moved: this run did
    // not write the cache, whose entries may start what is there. A state to record makes only a
    // missing folder.
    ICacheFolder& cache = context.system.CacheFolder();
    std::string reason;
    CacheHold hold = cache.Hold(root, name, allUsers, false, reason);
    const bool held = hold == CacheHold::Found || hold == CacheHold::Made;
    if (held) {
        if (cache.Held().empty())
            return;
        cache.SetHidden();
        cache.SetCompression(compress);
    }
    if (!record)
        return;
    if (!held) {
        if (hold == CacheHold::Missing)
            hold = cache.HoldOrMakeMissing(root, name, allUsers, reason);
        if (hold == CacheHold::Refused && context.trace)
            context.trace("    <NotWritten>The run's state: the installer cache folder \"" + root +
                          name + "\\\" is left as it is: " + reason + "</NotWritten>");
        if (cache.Held().empty())
            return;
        cache.SetCompression(compress);
    }
    const std::string folder = cache.Held();
    ComponentStateSave options;
    options.fullWrite = context.engine.StateFileFullWrite;
    options.dataDir = context.state.DataDir;
    options.targetPlatform = context.engine.TargetPlatform;
    SaveComponentState(context.stateFiles, context.components, context.engine.Variables,
                       folder + PackageBaseName(context) + ".dat", options);
}

namespace {

// Called while a failure of the run's end is being raised: the trace log tells it, whoever
// catches it.
void TraceEndFailure(const CacheContext& context) noexcept
{
    if (!context.trace)
        return;
    std::string why = "an unknown failure";
    try {
        throw;
    } catch (const std::exception& failure) {
        why = failure.what();
    } catch (...) {
    }
    try {
        context.trace("    <NotWritten>The run's end: " + why + "</NotWritten>");
    } catch (...) {
        // The log itself cannot be written: the failure is still raised on.
    }
}

}  // namespace

void EndCacheRun(const CacheContext& context)
{
    try {
        // Web media went into a cache folder made in place of one moved aside, and no "Apply
        // Changes" made it the cache: the folder moved aside goes back to its name, where nothing
        // starts what the run made. A folder made where nothing stood keeps its media for a later
        // run.
        ICacheFolder& folder = context.system.CacheFolder();
        if (folder.MovedAsideToGiveBack())
            folder.GiveBack();
        WriteRunStateFile(context);
    } catch (...) {
        TraceEndFailure(context);
        throw;
    }
}

void RunScript(const ScriptRun& run, const CacheContext& context)
{
    try {
        ExecuteScript(run);
    } catch (...) {
        try {
            EndCacheRun(context);
        } catch (...) {
            // The script's own failure is the one the caller must see; the trace log has this.
        }
        throw;
    }
    EndCacheRun(context);
}

}  // namespace setup::engine
