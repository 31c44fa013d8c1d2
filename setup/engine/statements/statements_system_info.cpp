/*
 * Answers the system-information statements of a setup script: "Get System Settings", "Get OS or
 * SP Level", "Get Folder Location" and "Check Disk Space". Each handler is registered through
 * OnTargetPlatform, which sets up the registry view and file-system redirection for the run's
 * target platform before the body runs. Folder numbers 0-27 go through kFolders to either a shell
 * special-folder number or a negative rule. RuleFolder turns either kind into a path from the
 * registry, the machine queries or the environment. FolderLocationFolders walks every number, both
 * columns and both target platforms to collect the distinct answers.
 */
#include "setup/engine/statements/statements_system_info.h"

#include <algorithm>

#include "setup/engine/interpreter/statements_platform_view.h"
#include "setup/engine/interpreter/statements_support.h"
#include "setup/engine/script/variables.h"
#include "setup/engine/statements/statements_registry.h"

namespace setup::engine {

namespace {

// GetFolderPath reads these two folder numbers from values under kCurrentVersionKey instead of
// asking the shell.
constexpr int kCsidlProgramFiles = 38;
constexpr int kCsidlProgramFilesCommon = 43;
constexpr const char* kCurrentVersionKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

// Folders that are not shell special folders.
enum FolderRule : int
{
    // The rules are negative so that RuleFolder's switch keeps them apart from the non-negative
    // special-folder numbers, which its default case passes to GetFolderPath.
    kBootFolder = -1,
    kFirstCdrom = -2,
    kSystemFolder = -3,
    kWindowsFolder = -4,
    kQuickLaunch = -5,
    kWebRoot = -6,
};

// One row per folder number: perUser is used when the all-users flag is false, and allUsers
// otherwise.
struct FolderEntry
{
    int perUser;
    int allUsers;
};

// By folder number 0-27: the special-folder number or rule for each column.
constexpr FolderEntry kFolders[] = {
    {32, 32},                                        // 0 internet cache
    {33, 33},                                        // 1 cookies
    {5, 46},                                         // 2 documents
    {6, 31},                                         // 3 favorites
    {13, 53},                                        // 4 music
    {39, 54},                                        // 5 pictures
    {14, 55},                                        // 6 video
    {19, 19},                                        // 7 network neighbourhood
    {27, 27},                                        // 8 printers
    {kBootFolder, kBootFolder},                      // 9
    {kFirstCdrom, kFirstCdrom},                      // 10
    {48, 47},                                        // 11 administrative tools
    {11, 22},                                        // 12 start menu
    {7, 24},                                         // 13 startup
    {2, 23},                                         // 14 programs
    {26, 35},                                        // 15 application data
    {59, 59},                                        // 16 CD burning
    {0, 25},                                         // 17 desktop
    {20, 20},                                        // 18 fonts
    {40, 62},                                        // 19 profile, all profiles
    {kCsidlProgramFiles, kCsidlProgramFilesCommon},  // 20
    {8, 8},                                          // 21 recent
    {9, 9},                                          // 22 send to
    {kSystemFolder, kSystemFolder},                  // 23
    {21, 21},                                        // 24 templates
    {kWindowsFolder, kWindowsFolder},                // 25
    {kQuickLaunch, kQuickLaunch},                    // 26
    {kWebRoot, kWebRoot},                            // 27
};

// An empty path stays empty, so an unanswered folder never becomes "\"; for example "C:\Temp"
// becomes "C:\Temp\", while "C:\" is left unchanged.
std::string WithBackslash(std::string path)
{
    if (!path.empty() && path.back() != '\\')
        path += '\\';
    return path;
}

std::string SystemFolderFor(const SystemInfoServices& services, const std::string& targetPlatform)
{
    // Only a "Win32" target on a WOW64 system asks for the WOW64 folder, and an empty answer falls
    // back to the native one; every other target gets SystemFolder.
    if (targetPlatform == "Win32" && services.facts->IsWow64()) {
        const std::string wow64 = services.machine->Wow64SystemFolder();
        if (!wow64.empty())
            return wow64;
    }
    return services.machine->SystemFolder();
}

std::string QuickLaunchFolder(IRegistry& registry)
{
    // Read from the current user with view 0, not the statement's view; a missing value yields an
    // empty folder.
    const std::string appData = ReadRegistryText(
        registry, kCurrentUser,
        "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders\\", "AppData", 0);
    if (appData.empty())
        return {};
    return WithBackslash(appData) + "Microsoft\\Internet Explorer\\Quick Launch\\";
}

std::string WebRootFolder(const SystemInfoServices& services)
{
    std::string root = ReadRegistryText(*services.registry, kLocalMachine,
                                        "SOFTWARE\\Microsoft\\InetStp", "PathWWWRoot", 0);
    // Environment references in the IIS path are expanded; if the value is missing or the
    // expansion comes out empty, the older virtual-roots key is tried.
    if (!root.empty())
        root = services.environment->Expand(root);
    if (root.empty()) {
        const char* virtualRoots =
            "SYSTEM\\CurrentControlSet\\Services\\W3SVC\\Parameters\\Virtual Roots\\";
        // The value named "/" is tried first, then "/,"; for example "c:\inetpub\wwwroot,,201"
        // keeps "c:\inetpub\wwwroot", and text with no comma is kept whole because find returns
        // npos.
        root = ReadRegistryText(*services.registry, kLocalMachine, virtualRoots, "/", 0);
        if (root.empty())
            root = ReadRegistryText(*services.registry, kLocalMachine, virtualRoots, "/,", 0);
        // Stored as folder,,flags.
        root = root.substr(0, root.find(','));
    }
    return root;
}

std::string RuleFolder(int rule, const SystemInfoServices& services,
                       const std::string& targetPlatform)
{
    switch (rule) {
        case kBootFolder:
            // Unlike the quick-launch and web-root rules, BootDir is read in the statement's
            // registry view.
            return ReadRegistryText(*services.registry, kLocalMachine,
                                    std::string(kCurrentVersionKey) + "\\Setup", "BootDir",
                                    services.registryView);
        case kFirstCdrom:
            return GetFirstCdromDrive(*services.machine);
        case kSystemFolder:
            return SystemFolderFor(services, targetPlatform);
        case kWindowsFolder:
            return services.machine->WindowsFolder();
        case kQuickLaunch:
            return QuickLaunchFolder(*services.registry);
        case kWebRoot:
            return WebRootFolder(services);
        default:
            return GetFolderPath(rule, services);
    }
}

void GetSystemSettingsStatement(StatementContext& statement, const SystemInfoServices& services)
{
    // The variable is named by the raw parameter, while the setting number comes from the expanded
    // one; non-numeric text goes through TextToInt32.
    const ResultVariable result(statement, RawParam(statement, 1));
    const std::int32_t number = TextToInt32(ExpandedParam(statement, 2));
    // A number outside the table leaves the variable as it was.
    if (const std::optional<std::string> answer = SystemSetting(number, services))
        result.Assign(*answer);
}

void GetOsOrSpLevelStatement(StatementContext& statement, const SystemInfoServices& services)
{
    const ResultVariable result(statement, RawParam(statement, 1));
    const OsVersionInfo version = GetOsVersionInfo(*services.facts);
    // A true flag gives the OS level name; otherwise the service-pack number is assigned as
    // decimal text.
    if (TextToBool(ExpandedParam(statement, 2)))
        result.Assign(OsLevelName(version, services.facts->IsServerSystem()));
    else
        result.Assign(std::to_string(version.servicePack));
}

void GetFolderLocationStatement(StatementContext& statement, const SystemInfoServices& services)
{
    const ResultVariable result(statement, RawParam(statement, 1));
    const std::int32_t number = TextToInt32(ExpandedParam(statement, 2));
    const bool allUsers = TextToBool(ExpandedParam(statement, 3));
    // The target platform is passed on so that the system-folder rule can choose the WOW64 folder.
    if (const std::optional<std::string> folder =
            FolderLocation(number, allUsers, services, statement.Engine().TargetPlatform))
        result.Assign(*folder);
}

void CheckDiskSpaceStatement(StatementContext& statement, const SystemInfoServices& services)
{
    const ResultVariable result(statement, RawParam(statement, 1));
    const std::string path = NormalizedParam(statement, 2);
    const bool freeBytes = TextToBool(ExpandedParam(statement, 3));
    // A failed query assigns "0"; otherwise the flag picks the space free to the caller over the
    // total.
    const std::optional<DiskSpace> space = services.machine->GetDiskSpace(path);
    if (!space)
        result.Assign("0");
    else
        result.Assign(std::to_string(freeBytes ? space->freeToCaller : space->total));
}

// Every statement of this family reaches the target platform's half of the system.
template <typename Body>
StatementHandler OnTargetPlatform(const SystemInfoServices& services, Body body)
{
    // The services are captured by value, and each call works on its own copy, so setting
    // registryView never touches the registered copy.
    return [services, body](StatementContext& statement) {
        const std::string& platform = statement.Engine().TargetPlatform;
        // Both scopes stay open for the whole body and close when the lambda returns.
        const TargetRegistryViewScope view(*services.wow64, statement.Engine());
        const FsRedirectionScope redirection(*services.wow64, platform);
        SystemInfoServices inView = services;
        // Answers read the registry in the view the run set, so BootDir and the program-files
        // values follow the 32- or 64-bit choice.
        inView.registryView = statement.Engine().RegistryViewFlag;
        body(statement, inView);
    };
}

}  // namespace

std::string GetFolderPath(int csidl, const SystemInfoServices& services)
{
    std::string path;
    // The program-files folders come from registry values in the current view, which lets the view
    // pick the 32- or 64-bit folder; every other number asks the shell.
    if (csidl == kCsidlProgramFiles || csidl == kCsidlProgramFilesCommon) {
        path = ReadRegistryText(*services.registry, kLocalMachine, kCurrentVersionKey,
                                csidl == kCsidlProgramFiles ? "ProgramFilesDir" : "CommonFilesDir",
                                services.registryView);
    } else {
        path = services.machine->ShellFolder(csidl);
    }
    // An empty first answer from either source falls back to the older shell call; if that is also
    // empty, the result stays empty.
    if (path.empty())
        path = services.machine->ShellFolderFallback(csidl);
    return WithBackslash(path);
}

std::string GetFirstCdromDrive(IMachineQueries& machine)
{
    // The drives are scanned from A to Z, and the first CD-ROM wins, for example "D:\"; with none,
    // the result is empty.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (machine.DriveType(letter) == kDriveCdrom)
            return std::string(1, letter) + ":\\";
    }
    return {};
}

std::optional<std::string> FolderLocation(int number, bool allUsers,
                                          const SystemInfoServices& services,
                                          const std::string& targetPlatform)
{
    // Valid numbers are 0 through 27, the table's size minus one; anything else gives nullopt, so
    // the statement leaves its variable unchanged.
    if (number < 0 || number >= static_cast<int>(std::size(kFolders)))
        return std::nullopt;
    const FolderEntry& entry = kFolders[number];
    // Rule results such as SystemFolder lack a trailing backslash, so one is added here; an empty
    // result stays empty.
    return WithBackslash(
        RuleFolder(allUsers ? entry.allUsers : entry.perUser, services, targetPlatform));
}

std::vector<std::string> FolderLocationFolders(const SystemInfoServices& services)
{
    struct Platform
    {
        const char* name;
        std::uint32_t view;
    };
    // Each pass changes only the registry view and the platform name given to FolderLocation; no
    // redirection scope is opened here.
    constexpr Platform kPlatforms[] = {{"Win32", kKeyWow64_32Key}, {"x64", kKeyWow64_64Key}};
    std::vector<std::string> folders;
    for (const Platform& platform : kPlatforms) {
        SystemInfoServices inView = services;
        inView.registryView = platform.view;
        for (int number = 0; number < static_cast<int>(std::size(kFolders)); ++number) {
            // Every number is asked in both columns; duplicates are dropped by an exact,
            // case-sensitive linear search, which keeps first-seen order.
            for (const bool allUsers : {false, true}) {
                const std::string folder =
                    FolderLocation(number, allUsers, inView, platform.name).value_or("");
                if (!folder.empty() &&
                    std::find(folders.begin(), folders.end(), folder) == folders.end())
                    folders.push_back(folder);
            }
        }
    }
    return folders;
}

void RegisterSystemInfoStatements(StatementHandlerTable& table, const SystemInfoServices& services)
{
    // Each statement name maps to its body wrapped for the target platform; the services are
    // copied into each handler when it is registered.
    table.Register("Get System Settings", OnTargetPlatform(services, GetSystemSettingsStatement));
    table.Register("Get OS or SP Level", OnTargetPlatform(services, GetOsOrSpLevelStatement));
    table.Register("Get Folder Location", OnTargetPlatform(services, GetFolderLocationStatement));
    table.Register("Check Disk Space", OnTargetPlatform(services, CheckDiskSpaceStatement));
}

}  // namespace setup::engine
