#include "setup/installer/statements_installer.h"

#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/own_names.h"
#include "setup/engine/interpreter/statement_refusals.h"
#include "setup/engine/interpreter/statements_support.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/script/script_check.h"
#include "setup/engine/script/setup_messages.h"
#include "setup/engine/script/variables.h"
#include "setup/rtl/code_page.h"
#include "setup/rtl/exceptions.h"

namespace setup::engine {

namespace {

constexpr std::string_view kAdvertiseMark = "__ad";
constexpr std::string_view kIdentCacheKeyText = kIdentCacheKey;
constexpr const char* kNoTitleMessage =
    "The product title (TITLE) is empty: it names the product's Add/Remove Programs entry";

// False for an empty title or one of separators and blanks only.
bool NamesUninstallEntry(std::string_view title)
{
    return title.find_first_not_of("\\/ ") != std::string_view::npos;
}

// What the holds that made the cache folder anew made and moved aside, given back when the run
// leaves before Windows Installer completed (failed, cancelled, or never started after the hold);
// what stays moved aside is handed to `left`.
struct GiveBackUnlessInstalled
{
    ICacheFolder& folder;
    std::function<void(const std::vector<LeftAside>&)> left;
    bool armed = false;
    GiveBackUnlessInstalled(ICacheFolder& made,
                            std::function<void(const std::vector<LeftAside>&)> stays)
        : folder(made), left(std::move(stays))
    {}
    GiveBackUnlessInstalled(const GiveBackUnlessInstalled&) = delete;
    GiveBackUnlessInstalled& operator=(const GiveBackUnlessInstalled&) = delete;
    ~GiveBackUnlessInstalled()
    {
        if (!armed)
            return;
        try {
            const std::vector<LeftAside> stays = folder.GiveBack();
            if (!stays.empty())
                left(stays);
        } catch (...) {
            // The run's own failure, if any, is the one its caller must see.
        }
    }
};

// The path in a registry value that starts a program (quoted or not, arguments after it) moved
// from the folder `from` to the folder `to` (both with a trailing backslash); empty when the
// value names nothing in `from`.
std::string RepointedValue(const std::string& value, const std::string& from, const std::string& to)
{
    const std::size_t start = !value.empty() && value.front() == '"' ? 1 : 0;
    if (value.size() < start + from.size() ||
        !rtl::AnsiSameText(value.substr(start, from.size()), from))
        return {};
    return value.substr(0, start) + to + value.substr(start + from.size());
}

struct Installer
{
    StatementContext& statement;
    const CacheContext& cache;
    IInstallerSystem& system;
    IPackageMedia* media;

    ScriptVariables& Vars() const { return statement.Vars(); }

    bool MachineHive() const { return TextToBool(Vars().Get("ALLUSERS")); }
    std::string ExeDir() const { return ExtractFilePath(cache.engine.process.exeFile); }
    std::string ExeName() const { return ExtractFileName(cache.engine.process.exeFile); }
    std::string ExeBase() const { return ExtractFileBaseName(cache.engine.process.exeFile); }
    std::string Marker() const { return cache.engine.SourceMarkerName; }
    std::string TargetDir() const { return Vars().NormalizePath(Vars().Expand("$TARGETDIR$")); }
    bool Compress() const { return TextToBool(Vars().Get("TARQ_COMPRESS_INSTALLER_CACHE")); }

    void FindPreviousInstallFolder()
    {
        InstallationState& state = cache.state;
        const std::string command =
            UninstallCommandPath(system.ReadUninstallString(Vars().Get("TITLE"), MachineHive()));
        state.PreviousInstallFolder = command.empty() ? std::string() : ExtractFilePath(command);
        if (!state.SourceSwitchFolder.empty())
            state.PreviousInstallFolder = IncludeBackslash(state.SourceSwitchFolder);
    }

    // False when the sources are missing and the user gave up (or could not be asked).
    bool LocateSources(bool needed)
    {
        InstallationState& state = cache.state;
        const int mode = cache.script.SetupMode;
        const std::string marker = Marker();
        if (mode == 3 && !system.FileExists(state.PreviousInstallFolder + marker) &&
            system.FileExists(state.DataDir + marker))
            state.PreviousInstallFolder = state.DataDir;
        const std::string& where = mode == 3 ? state.PreviousInstallFolder : state.DataDir;
        if (!needed || mode == 2 || system.FileExists(where + marker))
            return true;
        while (!Vars().SilentMode) {
            std::string folder;
            if (!system.BrowseForFolder(Message(kLocateSourcesMessage),
                                        cache.engine.ForegroundDialogWindow, folder))
                break;
            folder = IncludeBackslash(folder);
            for (const std::string& candidate : {folder, folder + "data\\"}) {
                if (system.FileExists(candidate + marker)) {
                    state.DataDir = candidate;
                    state.MediaDir = candidate;
                    return true;
                }
            }
        }
        Vars().Set("LASTERROR", Message(kSourcesNotFoundMessage), statement.ResultContext());
        return false;
    }

    InstallRequest Request(bool patch) const
    {
        InstallRequest request;
        request.patchMode = patch;
        ScriptVariables& variables = Vars();
        request.variablesText = variables.AsCommaText();
        request.script.silent = TextToBool(variables.Get("SILENT"));
        request.script.title = variables.Get("TITLE");
        request.script.allUsers = variables.Get("ALLUSERS");
        request.script.disableRollback = variables.Get("TARQ_DISABLE_ROLLBACK");
        request.script.disableRestartManager = variables.Get("TARQ_DISABLE_VISTA_RESTART_MANAGER");
        request.script.expand = [&variables](std::string_view text) {
            return variables.Expand(text);
        };
        request.performedText = cache.engine.PerformedStatementList.CommaText();
        request.propertiesText = cache.engine.PackagePropertyList.CommaText();
        request.productCode = cache.script.ProductCode;
        request.targetDir = TargetDir();
        request.targetPlatform = cache.engine.TargetPlatform;
        request.traceLogPath = cache.engine.TraceLogPath;
        request.captionSuffix = cache.engine.CaptionSuffix;
        request.generalFailureText = Message(kGeneralFailureMessage);
        request.titles = {Message(kFatalErrorTitleMessage), Message(kErrorTitleMessage),
                          Message(kWarningTitleMessage), Message(kOutOfDiskSpaceTitleMessage)};
        return request;
    }

    std::string Message(int n) const { return cache.engine.Messages->Text(n); }

    // Steps shared by install and patch up to the thread's answer; nothing when it never ran.
    std::optional<int> Run(bool patch, bool install, bool remove, const ResultVariable& result)
    {
        FindPreviousInstallFolder();
        const bool maintenance = TextToBool(Vars().Get("MAINTENANCE"));
        if (!LocateSources((maintenance || patch) && (patch || install))) {
            result.Assign("CANCEL");
            return std::nullopt;
        }
        // A run that will write the cache and its entries (an install, advertisement, Change or
        // Repair) makes its folder and holds it before Windows Installer runs, so that nothing
        // another account makes, keeps open or moves meanwhile can stop them afterwards; where it
        // does not come to write them, what the hold made and moved aside is given back.
        const bool writesCache = !patch && !remove;
        GiveBackUnlessInstalled giveBack(
            cache.system.CacheFolder(),
            [this](const std::vector<LeftAside>& left) { PointEntriesWhereLeft(left); });
        // Web media go into the cache folder, and Windows Installer reads them there: it is judged
        // and held before the media driver or the installer reach it. A removal needs no media.
        // Only a run that will write the cache and its entries puts a folder of its own in place
        // of what is not the cache's own, and only where no entries start what is there: a patch,
        // or a run over this very revision installed, makes only a missing folder.
        if (cache.script.SetupMode == 2 && !remove) {
            const bool entriesStartIt = EntriesStartThisRevision(cache.system, cache.script);
            const CacheMaking making =
                patch || entriesStartIt ? CacheMaking::Missing : CacheMaking::Anew;
            giveBack.armed = making == CacheMaking::Anew;
            const std::string folder = HeldCacheFolder(making, result);
            if (folder.empty())
                return std::nullopt;
            // The package's sources are there too: the data folder found at the start went by the
            // account's default, which the script's ALLUSERS may have changed since.
            cache.state.DataDir = folder;
            cache.state.MediaDir = folder;
            if (media != nullptr)
                media->AcquireMediaBlock("OFFLINE\\");
        } else if (writesCache) {
            giveBack.armed = true;
            if (HeldCacheFolder(CacheMaking::Anew, result).empty())
                return std::nullopt;
        }
        QueuePackageProperty(statement, "MSINTEMP", system.TempFolder());

        InstallRequest request = Request(patch);
        std::string errorText;
        if (patch) {
            cache.state.PreviousInstallFolder = cache.state.DataDir;
            request.packagePath = ChangeExtension(cache.packagePath, ".msp");
        } else {
            const std::string& language = cache.engine.SelectedLanguage;
            if (!language.empty()) {
                QueuePackageProperty(statement, "ProductLanguage", LanguageLcidOfName(language));
                try {
                    system.LocalizePackage(cache.packagePath,
                                           cache.engine.ShortcutTranslationList.Items(),
                                           cache.engine.ProgIdTranslationList.Items());
                } catch (const std::exception& failure) {
                    // Windows Installer is not started for a package without its edits.
                    Fail(failure.what(), result);
                    return std::nullopt;
                }
                request.propertiesText = cache.engine.PackagePropertyList.CommaText();
            }
            request.packagePath = cache.packagePath;
            request.dialogFilePath = DialogFilePath();
            request.install = install;
            request.advertise = !install && !remove;
            // An install does not start for a cache it could not keep (it holds its folder
            // already); a removal still runs whatever became of its cache folder (the product and
            // its entries go).
            std::string refusal;
            const std::string folder =
                remove ? HoldCacheFolder(cache, MachineHive(), CacheMaking::None, refusal)
                       : cache.system.CacheFolder().Held();
            if (remove && cache.script.SetupMode == 2) {
                // Windows Installer is handed the held cache folder as the sources' folder, else
                // the one beside the setup program: never a folder that was refused or missing.
                const std::string data = folder.empty() ? cache.engine.OriginalDataDir : folder;
                cache.state.DataDir = data;
                cache.state.MediaDir = data;
            }
            request.advertisedBefore =
                !folder.empty() && system.FolderExists(folder + std::string(kAdvertiseMark));
        }
        const int outcome = system.RunInstall(request, errorText);
        if (outcome == 1 || outcome == 2) {
            // Installed: what the holds made and moved is the cache's, whatever comes next.
            giveBack.armed = false;
            cache.system.CacheFolder().Keep();
        }
        if (!errorText.empty())
            Vars().Set("LASTERROR", errorText, statement.ResultContext());
        result.Assign(InstallResultWord(outcome));
        if (outcome == 2)
            Vars().Set("REBOOTCOMPUTER", "TRUE", statement.ResultContext());
        return outcome;
    }

    // A folder moved aside that the give-back could not put back (another program holds it, or the
    // folder made in its place, open): where the product's entries started the setup in it, they
    // start it where it lies now, so none starts a program that is gone.
    void PointEntriesWhereLeft(const std::vector<LeftAside>& left)
    {
        const std::string title = Vars().Get("TITLE");
        const std::pair<std::string, const char*> values[] = {
            {std::string(kUninstallKey) + title, "UninstallString"},
            {std::string(kUninstallKey) + title, "ModifyPath"},
            {std::string(kUninstallKey) + title, "DisplayIcon"},
            {std::string(kUninstallKey) + cache.script.ProductCode, "UninstallString"}};
        for (const LeftAside& moved : left) {
            bool pointed = false;
            for (const bool machine : {true, false}) {
                for (const auto& [key, name] : values) {
                    const std::string now = RepointedValue(system.ReadString(machine, key, name),
                                                           moved.path, moved.aside);
                    if (now.empty())
                        continue;
                    system.WriteString(machine, key, name, now);
                    pointed = true;
                }
            }
            if (pointed)
                statement.Host().run.Trace("    <Moved>The entries of \"" + title +
                                           "\" start the setup in \"" + moved.aside +
                                           "\", where it was left: it could not be put back at \"" +
                                           moved.path + "\"</Moved>");
        }
    }

    std::string DialogFilePath() const
    {
        const std::string name = ExpandedParam(statement, 1);
        return name.empty() ? name : cache.engine.process.supportDir + name;
    }

    static std::string ChangeExtension(const std::string& path, const std::string& extension)
    {
        return ExtractFilePath(path) + ExtractFileBaseName(path) + extension;
    }

    void MarkAdvertised(const std::string& folder, bool advertise)
    {
        const std::string mark = folder + std::string(kAdvertiseMark);
        if (advertise)
            system.CreateFolders(mark, Compress());
        else
            system.RemoveFolder(mark);
    }

    // The run's cache folder, judged (made as `making` allows) and held; empty when it is missing
    // or refused; a refusal, or a folder that could not be made, is reported, the statement's
    // result "ERROR", and nothing of the run is recorded in a folder it could not use.
    std::string HeldCacheFolder(CacheMaking making, const ResultVariable& result)
    {
        std::string refusal;
        const std::string folder = HoldCacheFolder(cache, MachineHive(), making, refusal);
        const bool make = making != CacheMaking::None;
        if (!refusal.empty()) {
            Fail(refusal, result);
            cache.engine.StateFileSuppressed = true;
        } else if (folder.empty() && make) {
            Fail("The installer cache folder cannot be made", result);
            cache.engine.StateFileSuppressed = true;
        } else if (make) {
            // Before its first file: a file takes its folder's compression when it is made.
            cache.system.CacheFolder().SetCompression(Compress());
        }
        return folder;
    }

    void Fail(const std::string& reason, const ResultVariable& result)
    {
        TraceRefusal(statement, reason);
        Vars().Set("LASTERROR", reason, statement.ResultContext());
        result.Assign("ERROR");
    }

    void Remove(const ResultVariable& result)
    {
        const std::string folder = HeldCacheFolder(CacheMaking::None, result);
        if (folder.empty()) {
            // Nothing of the product is recorded after its removal, and nothing is removed from a
            // folder that was refused.
            cache.engine.StateFileSuppressed = true;
            DeleteEntries();
            return;
        }
        if (cache.script.SetupMode == 2)
            system.RemoveFile(folder + Marker());
        // Held, the folder itself could not be removed.
        cache.system.CacheFolder().Release();
        system.DeleteTree(folder);
        if (system.FolderExists(folder)) {
            const std::vector<std::string> left = SetAsideForRestart(folder);
            // The product's files would otherwise stay behind unnoticed.
            if (!left.empty()) {
                std::string names;
                for (const std::string& path : left)
                    names += (names.empty() ? "" : ", ") + path;
                Vars().Set("LASTERROR", "Installer cache could not be removed: " + names,
                           statement.ResultContext());
                result.Assign("ERROR");
            }
        }
        cache.engine.StateFileSuppressed = true;
        DeleteEntries();
    }

    // What the removal could not delete (the running setup program, the archive library it
    // loaded) goes to a name new in the cache root and is deleted there at the next restart: the
    // cache folder's own name is left free (or its folder empty) for an install before then, and
    // nothing a later install may put at a name of the cache is queued. The folder moves as a
    // whole where the system lets it; where it does not (Windows keeps a folder holding an open
    // file in place), what it holds moves out one by one. The paths left behind: where they were,
    // or moved aside and refused by the queue.
    std::vector<std::string> SetAsideForRestart(const std::string& folder)
    {
        const std::string root = ExtractFilePath(ExcludeBackslash(folder));
        const std::string moved = MoveToFreeName(ExcludeBackslash(folder), root);
        if (!moved.empty())
            return QueueForRestart(moved) ? std::vector<std::string>{}
                                          : std::vector<std::string>{moved};
        std::vector<std::string> left;
        for (const std::string& name : system.EntryNames(folder)) {
            const std::string aside = MoveToFreeName(folder + name, root);
            if (aside.empty())
                left.push_back(folder + name);
            else if (!QueueForRestart(aside))
                left.push_back(aside);
        }
        system.RemoveFolder(folder);
        if (system.FolderExists(folder) && system.EntryNames(folder).empty())
            if (const std::string refused = QueueEmptiedFolder(folder, root); !refused.empty())
                left.push_back(refused);
        return left;
    }

    // The emptied cache folder that cannot be removed now (another program holds it open, or has
    // it as its current folder) goes at the restart: under a name new in the root where it moves
    // now, else under its own, which the restart removes only while it is still empty (an install
    // before then keeps what it put there). The name it is left at when the queue refused it;
    // empty otherwise.
    std::string QueueEmptiedFolder(const std::string& folder, const std::string& root)
    {
        const std::string moved = MoveToFreeName(ExcludeBackslash(folder), root);
        if (!moved.empty())
            return QueueForRestart(moved) ? std::string() : moved;
        return QueueForRestart(ExcludeBackslash(folder)) ? std::string() : folder;
    }

    // The first of "~0", "~1", ... in the root that nothing holds, else "~" and a new GUID, which
    // nobody can have taken before (any user may make "~0" to "~999" in ProgramData); empty when
    // the move fails for another reason.
    std::string MoveToFreeName(const std::string& source, const std::string& root)
    {
        for (unsigned n = 0; n <= core::kFreeNameTries; ++n) {
            const std::string candidate =
                root + "~" + (n < core::kFreeNameTries ? std::to_string(n) : system.NewGuid());
            switch (system.MoveAside(source, candidate)) {
                case MoveAsideResult::Moved:
                    return candidate;
                case MoveAsideResult::NameTaken:
                    continue;
                case MoveAsideResult::Failed:
                    return {};
            }
        }
        return {};
    }

    // What is not queued stays where it was, named in the trace. Only an administrator may queue
    // deletions at the restart, and every removal leaves the running setup program: an account
    // that may not leaves it in its own cache root, harmless, and the removal is no failure. What
    // the queue refuses as not the run's own is the product's leftover the removal reports: false.
    bool QueueForRestart(const std::string& path)
    {
        const RebootDeletion answer = system.DeleteOnReboot(path);
        if (answer == RebootDeletion::Queued)
            return true;
        statement.Host().run.Trace("    <Left>" + path +
                                   " (not deleted at the next restart: it was not queued)</Left>");
        return answer == RebootDeletion::NotAllowed;
    }

    void DeleteEntries()
    {
        const std::string title = Vars().Get("TITLE");
        for (const bool machine : {true, false}) {
            system.DeleteKey(machine, std::string(kUninstallKey) + title);
            system.DeleteKey(machine, std::string(kIdentCacheKeyText) + cache.script.ProductCode);
        }
    }

    // Empty when the folder at the cache's name was refused or a copy failed: no Add/Remove
    // Programs entry then names a cache that cannot run. The cache folder otherwise.
    std::string WriteCache(const ResultVariable& result)
    {
        const SetupScript& script = cache.script;
        const std::string folder = HeldCacheFolder(CacheMaking::Anew, result);
        if (folder.empty())
            return {};
        if (script.SetupMode == 2)
            system.WriteLines(folder + Marker(), {});
        const std::string exeDir = ExeDir();
        const std::string base = ExeBase();
        std::string package = system.PreparedInstancePackage();
        if (package.empty())
            package = exeDir + base + ".msi";
        const std::pair<std::string, std::string> copies[] = {
            {cache.engine.process.exeFile, ExeName()},
            {package, base + ".msi"},
            {exeDir + base + ".res", base + ".res"},
            {exeDir + "qbr.lib", "qbr.lib"},
            {exeDir + "setup.bmp", "setup.bmp"}};
        for (const auto& [source, name] : copies) {
            // A file the setup does not carry (its splash bitmap) is not copied; neither is one
            // run from the cache itself (a repair or change started from there), which is in
            // place already, and which Windows would not let be replaced while it runs.
            if (!system.FileExists(source) || system.SameFile(source, folder + name) ||
                system.CopyOver(source, folder + name))
                continue;
            Fail("The installer cache file \"" + folder + name + "\" could not be written from \"" +
                     source + "\"",
                 result);
            cache.engine.StateFileSuppressed = true;
            return {};
        }

        ComponentStateSave options;
        options.dataDir = cache.state.DataDir;
        options.targetPlatform = cache.engine.TargetPlatform;
        SaveComponentState(cache.stateFiles, cache.components, Vars(), folder + base + ".dat",
                           options);
        system.WriteLines(folder + base + ".par", cache.engine.PackagePropertyList.Items());
        const std::string& language = cache.engine.SelectedLanguage;
        if (language.empty())
            system.RemoveFile(folder + base + ".lan");
        else
            system.WriteLines(folder + base + ".lan", {language});
        cache.engine.StateFileFullWrite = true;
        cache.engine.StateFileSuppressed = false;

        WriteEntries(folder);
        system.WriteLines(folder + std::string(kInstanceFileName),
                          {script.ProductCode, script.CacheId, Vars().Get("TITLE")});
        return folder;
    }

    void WriteEntries(const std::string& folder)
    {
        const SetupScript& script = cache.script;
        const bool machine = MachineHive();
        const std::string title = Vars().Get("TITLE");
        const std::string key = std::string(kUninstallKey) + title;
        const std::string program = folder + ExeName();
        system.WriteString(machine, key, "DisplayIcon", program);
        system.WriteString(machine, key, "DisplayName", title);
        system.WriteString(machine, key, "UninstallString",
                           "\"" + program + "\" REMOVE=TRUE MODIFY=FALSE");
        system.WriteString(machine, key, "ModifyPath", QuotedWhenBlank(program));
        const std::pair<const char*, const std::string*> publisher[] = {
            {"Publisher", &script.CompanyName},
            {"Contact", &script.Contact},
            {"HelpLink", &script.HelpLink},
            {"URLUpdateInfo", &script.UpdateLink},
            {"Comments", &script.Comments}};
        for (const auto& [name, value] : publisher)
            system.WriteString(machine, key, name, *value);
        system.WriteString(machine, key, "InstallLocation", TargetDir());
        if (system.IsWindows2000OrLater())
            system.WriteString(machine, std::string(kUninstallKey) + script.ProductCode,
                               "UninstallString", QuotedWhenBlank(folder + ExeBase() + ".exe"));
        system.WriteString(machine, std::string(kIdentCacheKeyText) + script.ProductCode, "",
                           folder);
    }
};

Installer MakeInstaller(StatementContext& statement, const InstallerStatementServices& services)
{
    return Installer{statement, *services.cache, *services.system, services.media};
}

void ApplyChanges(StatementContext& statement, const InstallerStatementServices& services)
{
    Installer installer = MakeInstaller(statement, services);
    const ResultVariable result(statement, RawParam(statement, 2));
    const bool install = IsExactlyTrue(ExpandedParam(statement, 3));
    const bool remove = !install && IsExactlyTrue(ExpandedParam(statement, 4));
    // Refused before the package is touched: the codes name what a removal deletes.
    RequireIdentity(services.cache->engine, services.cache->script.ProductCode,
                    services.cache->script.CacheId, "this setup");
    // The title names the Add/Remove Programs entry: without a name of its own, the install
    // would write onto the list of every product and the removal delete it.
    if (!NamesUninstallEntry(statement.Vars().Get("TITLE"))) {
        statement.Vars().Set("LASTERROR", kNoTitleMessage, statement.ResultContext());
        result.Assign(InstallResultWord(-1));
        return;
    }
    services.cache->state.InstallerReached = true;
    const std::optional<int> outcome = installer.Run(false, install, remove, result);
    if (!outcome || (*outcome != 1 && *outcome != 2))
        return;
    if (remove) {
        installer.Remove(result);
        return;
    }
    const std::string folder = installer.WriteCache(result);
    if (!folder.empty())
        installer.MarkAdvertised(folder, !install);
}

void ApplyPatch(StatementContext& statement, const InstallerStatementServices& services)
{
    Installer installer = MakeInstaller(statement, services);
    const ResultVariable result(statement, RawParam(statement, 1));
    services.cache->state.InstallerReached = true;
    installer.Run(true, false, false, result);
}

void IsMsiSetupInstalled(StatementContext& statement, const InstallerStatementServices& services)
{
    const ResultVariable result(statement, RawParam(statement, 2));
    const std::string product = ExpandedNormalizedParam(statement, 1);
    result.Assign(BoolToText(services.system->QueryProductState(product) == kProductInstalled));
}

void TransformInstance(StatementContext& statement, const InstallerStatementServices& services)
{
    const CacheContext& cache = *services.cache;
    IInstallerSystem& system = *services.system;
    if (!TextToBool(statement.Vars().Get("NEWINSTANCE")))
        return;
    const std::string patch =
        ExtractFilePath(cache.packagePath) + ExtractFileBaseName(cache.packagePath) + ".msp";
    if (system.FileExists(patch))
        return;
    cache.script.ProductCode = rtl::AnsiUpperCase(system.NewGuid());
    cache.script.CacheId = rtl::AnsiUpperCase(system.NewGuid());
    system.MarkNewInstance(cache.script.ProductCode, cache.script.CacheId);
    DetectInstallation(cache);
    (void)statement;
}

void SetSixtyFourBitMode(StatementContext& statement)
{
    const std::pair<int, const char*> choices[] = {{1, "Win32"}, {2, "ia64"}, {3, "x64"}};
    for (const auto& [param, platform] : choices) {
        if (IsExactlyTrue(ExpandedParam(statement, param)))
            statement.Engine().TargetPlatform = platform;
    }
}

}  // namespace

std::string InstallResultWord(int result)
{
    switch (result) {
        case 0:
            return "CANCEL";
        case 1:
            return "COMPLETE";
        case 2:
            return "REBOOT";
        default:
            return "ERROR";
    }
}

std::string QuotedWhenBlank(const std::string& path)
{
    if (path.find(' ') == std::string::npos || (path.size() >= 2 && path.front() == '"'))
        return path;
    return "\"" + path + "\"";
}

void RegisterInstallerStatements(StatementHandlerTable& table,
                                 const InstallerStatementServices& services)
{
    table.Register("Apply Changes",
                   [services](StatementContext& statement) { ApplyChanges(statement, services); });
    table.Register("Apply Patch",
                   [services](StatementContext& statement) { ApplyPatch(statement, services); });
    table.Register("Is MSI Setup Installed", [services](StatementContext& statement) {
        IsMsiSetupInstalled(statement, services);
    });
    table.Register("Transform Instance", [services](StatementContext& statement) {
        TransformInstance(statement, services);
    });
    table.Register("Set 64 Bit Mode", SetSixtyFourBitMode);
}

}  // namespace setup::engine
