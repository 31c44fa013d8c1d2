// Where the installer cache of a product lives and how a run finds its earlier installation:
// the cache root, the default target folder, maintenance and upgrade detection, the patch
// take-over and the state file written at the end of every run.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/folder_rules.h"
#include "core/own_names.h"
#include "setup/engine/components/component_state_file.h"
#include "setup/engine/components/components.h"
#include "setup/engine/interpreter/interpreter.h"
#include "setup/engine/interpreter/interpreter_state.h"
#include "setup/engine/script/setup_script.h"

namespace setup::engine {

// Windows Installer's "installed for this user or machine" product state.
inline constexpr int kProductInstalled = 5;
inline constexpr std::string_view kIdentCacheKey = "SOFTWARE\\Brakstone\\Quillbay\\Ident.Cache\\";
inline constexpr std::string_view kUninstallKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
inline constexpr std::string_view kInstanceFileName = "instance.dat";

// What holding the installer cache folder found.
enum class CacheHold
{
    Found,    // an existing folder a run made the cache's own, judged and held
    Made,     // made new by this run, with access rules of its own, and held
    Missing,  // nothing at the name, and none was to be made
    Refused,  // a link on its root's way or one that cannot be acted on as itself, something
              // found at its name that is not the cache's own when nothing is to be made (or
              // that cannot be moved aside when it is), an all-users folder on a way other users
              // may change, or a folder that could not be made
};

// What stands at the cache folder's name, as the system side read it through its handle.
struct FoundAtCacheName
{
    bool folder = false;
    bool link = false;  // a reparse point
    core::Owner owner = core::Owner::Unknown;
    bool othersMayChange = true;  // another account may add to it, write it, rename or delete it,
                                  // or change its rules
};

// Why it is no folder a run made the cache's own, the end of a sentence ("it is not a folder");
// empty where it is: a folder, no link, an accepted owner and nobody else allowed to change it. A
// volume that keeps no owners keeps nobody's rules either: there a folder is taken as found.
std::string NotTheCachesOwn(const FoundAtCacheName& found);

// The access rules the cache folder, and a root the run makes for it, are made with: full control
// for SYSTEM and the administrators; for all users, the running account too when it is no
// administrator, and read and run for users, since Add/Remove Programs starts the setup from there;
// for one account, that account and nobody else.
core::FolderRules CacheFolderRules(bool allUsers, bool runningAsAdministrator);

// A folder moved aside for the cache that a give-back could not put back at its name: where it
// stood and where it lies now, each with a trailing backslash.
struct LeftAside
{
    std::string path;
    std::string aside;
    friend bool operator==(const LeftAside&, const LeftAside&) = default;
};

// The run's installer cache folder: judged, or made new with access rules of its own, before
// anything reads from or writes to it, and held (it cannot be moved, renamed or deleted) from its
// judgment while the run uses it. Every access to the cache goes through the path it hands out
// while it holds the folder, checked to name the folder held: nothing reaches the cache by a name
// of its own.
class ICacheFolder
{
public:
    virtual ~ICacheFolder() = default;
    // The folder `name` under `root` (ending in a backslash). Nothing is judged where nothing is
    // there and nothing is to be made. Otherwise the root's whole way is held and judged first,
    // from the volume's root down: no link on it; for all users also no folder on it that another
    // user owns or may delete, rename or replace, on a volume that keeps access rules; for one
    // account a link the account, an administrator or the system made, and nobody else may
    // change, is followed (a profile moved to another drive), the folder then named where it
    // leads. What is found at the name is held only where a run made it the cache's own: a
    // folder, no link, an accepted owner and nobody else allowed to change it (not judged when
    // this run made it). Anything else is never read: refused where nothing is to be made; where
    // `make` is set, moved aside whole under a free name beside it ("~0", ...) and traced, then
    // the folder made new, or refused where it cannot be moved (held open by another, the
    // running program's folder). A missing one is made when `make` is set (each missing folder
    // of the root too, held until the run ends), through the held folder above it, with the
    // cache's own rules. Holding another folder lets go of the one held before; the one held
    // answers as before, judged again first when it was held for one account and is asked for
    // all users. A folder refused once answers Refused with the same reason for the rest of the
    // run, however it is named; only one refused as not the cache's own is still moved aside by
    // a hold that makes the folder. What each hold that makes the folder made and moved aside is
    // kept apart until it is kept (Keep) or given back (GiveBack), also where a later hold finds
    // the folder held already. `reason` says why it was refused, naming the folder of the way
    // that was.
    virtual CacheHold Hold(const std::string& root, const std::string& name, bool allUsers,
                           bool make, std::string& reason) = 0;
    // As Hold with `make` set, but what stands at the name and is not the cache's own is left as
    // it is, refused and never moved: for a run that does not write the cache and its entries,
    // which may be what they start. Only a missing folder (and its root's) is made.
    virtual CacheHold HoldOrMakeMissing(const std::string& root, const std::string& name,
                                        bool allUsers, std::string& reason) = 0;
    // What the holds that made the folder anew made and moved aside, and nobody kept, given back
    // where the run does not come to write the cache and its entries after all (Windows Installer
    // failed or was cancelled, or never ran): the folder and each folder of its root it made
    // removed, deepest first, each as itself through the folder above it and only while it holds
    // nothing (the folder made where one moved aside is to go back is emptied first of what the
    // run put in it, its web media); what it moved aside put back at its name through its own
    // handle. Each traced; what cannot be removed or put back (another program holds it open) is
    // left, and traced. The hold is let go first. What was moved aside and left where it went.
    virtual std::vector<LeftAside> GiveBack() = 0;
    // What the holds that made the folder anew made and moved aside is the cache's from now on
    // (Windows Installer completed): none of it is given back.
    virtual void Keep() = 0;
    // Whether those holds moved anything aside that is neither kept nor given back.
    virtual bool MovedAsideToGiveBack() const = 0;
    // The held folder with a trailing backslash while that path still names it; empty otherwise
    // and when none is held.
    virtual std::string Held() const = 0;
    // Lets go of the held folder, before the run removes it.
    virtual void Release() = 0;
    // The held folder's attributes; failures ignored.
    virtual void SetHidden() = 0;
    virtual void SetCompression(bool compressed) = 0;
    // A root named for the cache (an override) before detection looks there: its whole way judged
    // as an all-users root's, from the volume's root down (no link, no folder another user owns or
    // may delete, rename or replace), and each missing folder made with the cache's own rules and
    // held. False, with `reason` naming the folder and why, when nothing was made there.
    virtual bool PrepareRoot(const std::string& root, bool allUsers, std::string& reason) = 0;
    // Removes the folders PrepareRoot made, deepest first, each as itself and only while empty.
    virtual void RemovePreparedRoot() = 0;
};

// What the handle that opened a file as itself (a link not followed), to be read with nobody
// writing to it meanwhile, shows of it.
struct LoneFile
{
    bool link = true;    // a reparse point, or it opens as another object than its folder's entry
    bool plain = false;  // a file on a disk: no folder, device or pipe
    bool sole = false;   // a file of its own: no other name shares its data
    core::Owner owner = core::Owner::Unknown;
    // Another account may write, delete or rename it, or change its rules.
    bool othersMayChange = true;
};

// Why a file that lies in a folder which is not the run's own may not be read by itself; empty
// when it may: a plain file of its own, no link, whose owner is accepted and which no other
// account may change. What such a folder holds could be anybody's.
std::string WhyNotReadAlone(const LoneFile& file);

// The system facts detection reads; every query answers "nothing" instead of failing.
class ICacheSystem
{
public:
    virtual ~ICacheSystem() = default;
    // Administrators member and, from Vista on, elevated.
    virtual bool HasAdminRights() = 0;
    // A shell special folder by its number; empty when the system has none.
    virtual std::string SpecialFolder(int folderId) = 0;
    // The default value of the product's Ident.Cache key, machine hive first; empty on failure.
    virtual std::string ReadIdentCache(const std::string& productCode) = 0;
    virtual std::string ReadUninstallString(const std::string& title, bool machineHive) = 0;
    // -1 when the query fails.
    virtual int QueryProductState(const std::string& productCode) = 0;
    // False when the installed product's package code differs, or on failure.
    virtual bool InstalledPackageCodeMatches(const std::string& productCode,
                                             const std::string& packageCode) = 0;
    virtual bool FileExists(const std::string& path) = 0;
    // Empty when the file cannot be read.
    virtual std::vector<std::string> ReadLines(const std::string& path) = 0;
    // File names (no folder) in the folder matching the wildcard.
    virtual std::vector<std::string> FileNames(const std::string& folder,
                                               const std::string& pattern) = 0;
    // The bytes of the file at a full path, read through the handle that opened it as itself, and
    // only when `judge`, given what that handle shows, answers nothing; else nothing is read, and
    // `reason` says why (the judge's answer, or that it could not be opened or read).
    virtual std::optional<std::string> ReadFileAlone(
        const std::string& path, const std::function<std::string(const LoneFile&)>& judge,
        std::string& reason) = 0;
    // The run's one way into its installer cache folder.
    virtual ICacheFolder& CacheFolder() = 0;
};

// The engine values detection keeps beside the script's own identity.
struct InstallationState
{
    std::string DataDir;  // with a trailing backslash
    std::string MediaDir;
    std::string OriginalDataDir;
    std::string SecondCacheId;
    std::string DefaultTargetDir;
    bool LoadOldData = false;
    // The folder the "/p=" switch named; it replaces the recorded earlier install folder.
    std::string SourceSwitchFolder;
    std::string PreviousInstallFolder;
    // "Apply Changes" or "Apply Patch" was reached: only then is state recorded in the all-users
    // cache root.
    bool InstallerReached = false;
};

// Everything one run's detection works on.
struct CacheContext
{
    SetupScript& script;
    EngineState& engine;
    ComponentModel& components;
    IStateFileStore& stateFiles;
    ICacheSystem& system;
    InstallationState& state;
    std::string packagePath;
    // The run's trace log; none: nothing is traced.
    std::function<void(const std::string&)> trace;
};

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with hexadecimal digits and nothing around it.
bool IsBracedGuid(std::string_view text);
// The product and revision codes name the cache folder, its marker file and registry keys that a
// removal deletes: anything but a GUID in braces raises, naming the source, and suppresses the
// state file the end of the run would write.
void RequireIdentity(EngineState& engine, const std::string& productCode,
                     const std::string& cacheId, const std::string& source);
// The cache folder cacheName under root, with a trailing backslash; raises unless cacheName is
// a GUID in braces, so it is never the root itself nor a folder outside it.
std::string CacheFolderUnder(const std::string& root, const std::string& cacheName);

// The "OVERRIDECACHE" variable when set, else the registered root, else the system's folder;
// raises when that is no full path (a drive's or a share's), so no cache goes under the current
// folder.
std::string GetCacheRoot(ICacheSystem& system, const SetupScript& script,
                         const ScriptVariables& variables, bool allUsers);
// The cache folder's name: the patched product's under media mode 3.
std::string CacheFolderName(const SetupScript& script, const InstallationState& state);
bool UseCommonCacheRoot(const CacheContext& context);
std::string GetDefaultInstallRoot(ICacheSystem& system);
bool DefaultAllUsers(ICacheSystem& system);
// The folder that holds the state, property and language files of this package, judged and held;
// empty when it is missing or refused.
std::string StateFolder(const CacheContext& context);
// What a hold of the run's cache folder may make.
enum class CacheMaking
{
    None,     // nothing: a missing folder stays missing
    Missing,  // a missing folder; what stands at its name and is not the cache's own stays
    Anew,     // also in place of what is not the cache's own, moved aside first: only for the run
              // that writes the cache and its entries
};

// Whether the installed product's entries start this revision's cache folder: the product is
// installed from this very package.
bool EntriesStartThisRevision(ICacheSystem& system, const SetupScript& script);
// What the hold before web media go into the cache folder may make: anew for a first install or an
// upgrade from another revision, whose "Apply Changes" writes the cache and its entries; only a
// missing folder for the revision installed (its entries may start what is there) and for a patch
// (a ".msp" beside the package).
CacheMaking WebMediaCacheMaking(const CacheContext& context);

// The run's cache folder under the cache root of allUsers, judged (made as `making` allows) and
// held: its path, or empty with `refusal` saying why it was refused (empty too when it is missing).
// Raises when the cache id is not a GUID in braces.
std::string HoldCacheFolder(const CacheContext& context, bool allUsers, CacheMaking making,
                            std::string& refusal);
// Raises, before anything is created or deleted, when the identity is not made of GUIDs.
void DetectInstallation(const CacheContext& context);
// A patch run takes the installed product's cache identity and its recorded state; raises when
// the installed product's cache folder is not named by a GUID.
void TakeOverPatchState(const CacheContext& context);
// The state file of the run; nothing when suppressed, the list is empty, no cache folder name is
// known, the folder is refused or, in the all-users root, "Apply Changes" was never reached. Only
// a missing folder is made for it: what stands at its name and is not the cache's own is left as
// it is (the entries of an install may start it), and traced.
void WriteRunStateFile(const CacheContext& context);
// The end of the run: what a hold for web media moved aside goes back where no "Apply Changes"
// wrote the cache (with what that hold made), then the state file is written. A failure of either
// is told in the trace log and raised on.
void EndCacheRun(const CacheContext& context);
// Runs the script and ends the run as above afterwards, also when the script raised.
void RunScript(const ScriptRun& run, const CacheContext& context);
// The language the installed product was installed in, from the ".lan" file of its cache folder:
// read from the folder held as the run's own, or as a file judged alone from one that is not (an
// earlier build's), traced where it is not read. Nothing when there is none; raises when a file
// in the run's own folder cannot be read.
std::optional<std::string> ReadInstalledLanguage(const CacheContext& context);

}  // namespace setup::engine
