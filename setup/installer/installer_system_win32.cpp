#include "setup/installer/installer_system_win32.h"

#include <windows.h>

#include <shlobj.h>
#include <shlwapi.h>

#include "core/full_path_win32.h"
#include "core/held_way_win32.h"
#include "core/link_check_win32.h"
#include "core/own_names_win32.h"
#include "core/rename_by_handle_win32.h"
#include "core/text_convert.h"
#include "core/unique_handle.h"
#include "setup/engine/interpreter/statements_package.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/script/text_lines.h"
#include "setup/engine/system/checked_entry_win32.h"
#include "setup/engine/system/file_system_win32.h"
#include "setup/engine/system/file_utils_win32.h"
#include "setup/rtl/exceptions.h"
#include "setup/rtl/whole_file_win32.h"
#include "setup/sysconfig/installer/installer_bridge_win32.h"
#include "setup/sysconfig/installer/msi_api.h"
#include "setup/sysconfig/installer/msi_thread_win32.h"
#include "setup/sysconfig/installer/package_edits_win32.h"
#include "setup/sysconfig/installer/system_queries_win32.h"

namespace setup::sysconfig::installer {

namespace {

HKEY Hive(bool machineHive)
{
    return machineHive ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// Member of the Administrators group with the group enabled in the token: from Vista on an
// administrator that is not elevated holds the group for deny only.
bool TokenHoldsAdministrators()
{
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    PSID group = nullptr;
    if (!::AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                    DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &group))
        return false;
    BOOL member = FALSE;
    if (!::CheckTokenMembership(nullptr, group, &member))
        member = FALSE;
    ::FreeSid(group);
    return member != FALSE;
}

std::string ReadWholeFile(const std::string& path, bool& ok)
{
    ok = false;
    core::UniqueFile file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return {};
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file.Get(), buffer, sizeof(buffer), &read, nullptr) && read > 0)
        text.append(buffer, read);
    ok = true;
    return text;
}

// Refused outweighs not allowed, which outweighs queued.
engine::RebootDeletion Worse(engine::RebootDeletion a, engine::RebootDeletion b)
{
    return static_cast<int>(a) > static_cast<int>(b) ? a : b;
}

// The queueing call itself: a standard account is denied the queue, whatever it names.
engine::RebootDeletion QueueOne(const std::string& path, const std::string& windowsDir)
{
    if (engine::DeleteOnReboot(path, windowsDir))
        return engine::RebootDeletion::Queued;
    return ::GetLastError() == ERROR_ACCESS_DENIED ? engine::RebootDeletion::NotAllowed
                                                   : engine::RebootDeletion::Refused;
}

}  // namespace

std::string ReadRegistryString(bool machineHive, const std::string& key, const std::string& name)
{
    core::UniqueKey opened;
    if (::RegOpenKeyExA(Hive(machineHive), key.c_str(), 0, KEY_READ, opened.Put()) != ERROR_SUCCESS)
        return {};
    char buffer[2048] = {};
    DWORD size = sizeof(buffer) - 1;
    DWORD type = 0;
    if (::RegQueryValueExA(opened.Get(), name.empty() ? nullptr : name.c_str(), nullptr, &type,
                           reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    return std::string(buffer, ::strnlen(buffer, size));
}

bool Win32CacheSystem::HasAdminRights()
{
    if (!m_adminRights)
        m_adminRights = TokenHoldsAdministrators();
    return *m_adminRights;
}

std::string Win32CacheSystem::SpecialFolder(int folderId)
{
    if (const auto known = m_specialFolders.find(folderId); known != m_specialFolders.end())
        return known->second;
    const auto [found, folder] = engine::GetFolderPathFallback(folderId);
    if (!found)
        return {};
    m_specialFolders.emplace(folderId, folder);
    return folder;
}

std::string Win32CacheSystem::ReadIdentCache(const std::string& productCode)
{
    const std::string key = std::string(engine::kIdentCacheKey) + productCode;
    std::string value = ReadRegistryString(true, key, "");
    if (value.empty())
        value = ReadRegistryString(false, key, "");
    return value;
}

std::string Win32CacheSystem::ReadUninstallString(const std::string& title, bool machineHive)
{
    return ReadRegistryString(machineHive, std::string(engine::kUninstallKey) + title,
                              "UninstallString");
}

int Win32CacheSystem::QueryProductState(const std::string& productCode)
{
    try {
        return MsiApi().MsiQueryProductStateA(productCode.c_str());
    } catch (const std::exception&) {
        return -1;
    }
}

bool Win32CacheSystem::InstalledPackageCodeMatches(const std::string& productCode,
                                                   const std::string& packageCode)
{
    try {
        return PackageCodeMatches(productCode, packageCode);
    } catch (const std::exception&) {
        return false;
    }
}

bool Win32CacheSystem::FileExists(const std::string& path)
{
    return engine::FileExistsAnsi(path);
}

std::vector<std::string> Win32CacheSystem::ReadLines(const std::string& path)
{
    bool ok = false;
    const std::string text = ReadWholeFile(path, ok);
    std::vector<std::string> lines;
    engine::TextLineReader reader(text);
    while (!reader.AtEnd())
        lines.push_back(reader.Next());
    return lines;
}

std::vector<std::string> Win32CacheSystem::FileNames(const std::string& folder,
                                                     const std::string& pattern)
{
    std::vector<std::string> names;
    for (engine::FileEntry& entry : engine::Win32FileSystem().List(folder + pattern)) {
        if (!(entry.attributes & engine::kAttributeDirectory))
            names.push_back(std::move(entry.name));
    }
    return names;
}

std::optional<std::string> Win32CacheSystem::ReadFileAlone(
    const std::string& path, const std::function<std::string(const engine::LoneFile&)>& judge,
    std::string& reason)
{
    const std::wstring wide = core::AnsiToWide(path);
    // Nor through a link at its folder or above it (at a folder not the run's own, such as the
    // cache's name): the file read is the one its path names. The way is held from before its
    // judgment until the file is read, so that no folder of it is renamed and replaced meanwhile,
    // and the file is opened through the held folder's handle.
    core::HeldWay way;
    core::WayAsk ask;
    ask.rule = core::WayRule::Links;
    ask.knowFound = false;  // the file is opened in the way's top alone
    if (!way.Take(core::AnsiToWide(engine::ExtractFilePath(path)), ask, reason))
        return std::nullopt;
    if (!way.Whole()) {
        reason = "its folder cannot be held";
        return std::nullopt;
    }
    // As itself, a link not followed; nobody writes to it while it is judged and read.
    const core::UniqueFile file = core::OpenInFolder(
        way.Top(), wide.substr(wide.find_last_of(L"\\/") + 1), GENERIC_READ, FILE_SHARE_READ);
    if (!file) {
        reason = "it cannot be opened alone (error " + std::to_string(::GetLastError()) + ")";
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION facts{};
    const bool known = ::GetFileInformationByHandle(file.Get(), &facts) != FALSE;
    engine::LoneFile lone;
    // A host link under Wine is no reparse point: it opens as what it names.
    lone.link = !known || (facts.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
                core::OpensElsewhere(file.Get(), wide);
    lone.plain = known && (facts.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
                 ::GetFileType(file.Get()) == FILE_TYPE_DISK;
    lone.sole = core::IsSoleFile(file.Get(), wide);
    lone.owner = m_owners.OwnerOf(file.Get());
    lone.othersMayChange = m_owners.OthersMayChange(file.Get());
    reason = judge(lone);
    if (!reason.empty())
        return std::nullopt;
    std::string text;
    char buffer[4096];
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr)) {
            reason = "it cannot be read (error " + std::to_string(::GetLastError()) + ")";
            return std::nullopt;
        }
        if (read == 0)
            return text;
        text.append(buffer, read);
    }
}

int Win32InstallerSystem::RunInstall(const engine::InstallRequest& request, std::string& errorText)
{
    InstallerSettings& settings = m_bridge.settings;
    settings.dataDir = m_state.DataDir;
    if (request.patchMode)
        settings.patchSourceDir = m_state.DataDir;
    settings.script = request.script;
    settings.setupPlatform = request.targetPlatform;
    settings.traceLogPath = request.traceLogPath;
    settings.captionSuffix = request.captionSuffix;
    if (!request.generalFailureText.empty())
        settings.generalFailureText = request.generalFailureText;
    settings.titles = request.titles;
    settings.advertisedBefore = request.advertisedBefore;
    return RunMSIThread(m_bridge, request.patchMode, request.packagePath, request.dialogFilePath,
                        request.variablesText, request.propertiesText, request.productCode,
                        request.install, request.advertise, errorText, request.targetDir);
}

int Win32InstallerSystem::QueryProductState(const std::string& productCode)
{
    return Win32CacheSystem().QueryProductState(productCode);
}

std::string Win32InstallerSystem::PreparedInstancePackage()
{
    const PackageInstanceState& instance = m_bridge.instance;
    return instance.newInstanceMode ? instance.instancePackagePath : std::string();
}

void Win32InstallerSystem::MarkNewInstance(const std::string& productCode,
                                           const std::string& cacheId)
{
    PackageInstanceState& instance = m_bridge.instance;
    instance.newInstanceMode = true;
    instance.componentsRegenerated = false;
    instance.productCode = productCode;
    instance.cacheId = cacheId;
    m_bridge.settings.cacheId = cacheId;
}

void Win32InstallerSystem::LocalizePackage(const std::string& packagePath,
                                           const std::vector<std::string>& shortcuts,
                                           const std::vector<std::string>& progIds)
{
    LocalizeMSIShortcuts(packagePath, shortcuts);
    LocalizeMSIProgIds(packagePath, progIds);
}

std::string Win32InstallerSystem::NewGuid()
{
    return engine::CreateGuidString();
}

std::string Win32InstallerSystem::TempFolder()
{
    return installer::TempFolder();
}

bool Win32InstallerSystem::BrowseForFolder(const std::string& prompt, std::uintptr_t owner,
                                           std::string& folder)
{
    const auto [chosen, path] = engine::BrowseForFolder(prompt, "", reinterpret_cast<HWND>(owner));
    folder = path;
    return chosen;
}

bool Win32InstallerSystem::IsWindows2000OrLater()
{
    return LOBYTE(LOWORD(::GetVersion())) >= 5;
}

bool Win32InstallerSystem::FileExists(const std::string& path)
{
    return engine::FileExistsAnsi(path);
}

bool Win32InstallerSystem::FolderExists(const std::string& path)
{
    return engine::DirectoryExistsAnsi(engine::ExcludeBackslash(path));
}

bool Win32InstallerSystem::CreateFolders(const std::string& path, bool compressed)
{
    const std::string folder = engine::ExcludeBackslash(path);
    if (!engine::ForceDirectoriesAnsi(folder))
        return false;
    engine::SetNtfsCompression(folder, compressed);
    return true;
}

bool Win32InstallerSystem::SameFile(const std::string& source, const std::string& target)
{
    // Opened as itself: a link at the target's name is its own object, never the file it names
    // (under Wine a host link opens as what it names, and is told by its final path).
    const auto identity = [](const std::string& path, bool asItself) {
        const std::wstring wide = core::AnsiToWide(path);
        const core::UniqueFile object(::CreateFileW(
            wide.c_str(), FILE_READ_ATTRIBUTES | SYNCHRONIZE,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!object || (asItself && core::OpensElsewhere(object.Get(), core::FullPathName(wide))))
            return core::FileIdentity{};
        return core::IdentityOf(object.Get());
    };
    return core::SameIdentity(identity(source, false), identity(target, true));
}

bool Win32InstallerSystem::CopyOver(const std::string& source, const std::string& target)
{
    // A new file renamed onto the name: whatever held it (a link) is replaced, never written.
    engine::SetCheckedAttributes(core::AnsiToWide(target), FILE_ATTRIBUTE_NORMAL);
    return rtl::CopyAsWholeFile(source, target);
}

void Win32InstallerSystem::WriteLines(const std::string& path,
                                      const std::vector<std::string>& lines)
{
    // A read-only file is not replaced by a rename: its attributes are cleared through the
    // checked entry, never through a link at the name.
    engine::SetCheckedAttributes(core::AnsiToWide(path), FILE_ATTRIBUTE_NORMAL);
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    // A whole new file renamed over the old one: a failed write keeps the cache's old record.
    if (!rtl::ReplaceWholeFile(path, text))
        throw rtl::EInOutError("Cannot write file \"" + path + "\"",
                               static_cast<int>(::GetLastError()));
}

void Win32InstallerSystem::RemoveFile(const std::string& path)
{
    engine::IFileSystemView& files = engine::Win32FileSystem();
    files.SetAttributes(path, engine::kAttributeNormal);
    files.RemoveFile(path);
}

void Win32InstallerSystem::RemoveFolder(const std::string& path)
{
    engine::Win32FileSystem().RemoveFolder(engine::ExcludeBackslash(path));
}

void Win32InstallerSystem::DeleteTree(const std::string& path)
{
    engine::DeleteFolderTree(engine::ExcludeBackslash(path), true);
}

std::vector<std::string> Win32InstallerSystem::EntryNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (engine::FileEntry& entry :
         engine::Win32FileSystem().List(engine::IncludeBackslash(folder) + "*")) {
        if (entry.name != "." && entry.name != "..")
            names.push_back(std::move(entry.name));
    }
    return names;
}

engine::MoveAsideResult Win32InstallerSystem::MoveAside(const std::string& source,
                                                        const std::string& target)
{
    // The object at the name itself, moved through the handle it was opened as.
    const core::UniqueFile object(::CreateFileW(
        core::AnsiToWide(engine::ExcludeBackslash(source)).c_str(),
        DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!object)
        return engine::MoveAsideResult::Failed;
    if (core::RenameByHandle(object.Get(), core::AnsiToWide(engine::ExcludeBackslash(target)),
                             false))
        return engine::MoveAsideResult::Moved;
    const DWORD error = ::GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS
               ? engine::MoveAsideResult::NameTaken
               : engine::MoveAsideResult::Failed;
}

engine::RebootDeletion Win32InstallerSystem::DeleteOnReboot(const std::string& path)
{
    // The restart deletes by path: what is queued is judged as it is queued, the name itself
    // first. Only an object of the run's own (what the run made or moved there, owned by it), no
    // link: another account's could be a link to anywhere by then, and a link already there leads
    // the deletion where it points. Nothing in what is refused is queued either.
    if (!QueueableByPath(engine::ExcludeBackslash(path), true))
        return engine::RebootDeletion::Refused;
    // What a folder holds goes first: the restart deletes a folder only once it is empty. A link
    // is queued as itself, never what it leads to. What another user owns is not queued, nor what
    // it holds: a folder of theirs may be a link to anywhere by then; its folders stay with it.
    engine::RebootDeletion answer = engine::RebootDeletion::Queued;
    for (const engine::FileEntry& entry :
         engine::Win32FileSystem().List(engine::IncludeBackslash(path) + "*")) {
        if (entry.name == "." || entry.name == "..")
            continue;
        const std::string inner = engine::IncludeBackslash(path) + entry.name;
        const bool link = (entry.attributes & engine::kAttributeReparsePoint) != 0;
        if (!link && !QueueableByPath(inner)) {
            answer = engine::RebootDeletion::Refused;
            continue;
        }
        if ((entry.attributes & engine::kAttributeDirectory) != 0 && !link)
            answer = Worse(DeleteOnReboot(inner), answer);
        else
            answer = Worse(QueueOne(inner, m_process.windowsDir), answer);
    }
    return Worse(QueueOne(engine::ExcludeBackslash(path), m_process.windowsDir), answer);
}

bool Win32InstallerSystem::QueueableByPath(const std::string& path, bool noLink)
{
    const std::wstring wide = core::AnsiToWide(path);
    const core::UniqueFile object(::CreateFileW(
        wide.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!object)
        return false;
    if (noLink) {
        // A link of Windows opens as itself and is marked; a host link under Wine opens as what
        // it names, another object than the folder's entry.
        FILE_ATTRIBUTE_TAG_INFO tag{};
        if (!::GetFileInformationByHandleEx(object.Get(), FileAttributeTagInfo, &tag, sizeof tag) ||
            (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
            core::OpensElsewhere(object.Get(), wide))
            return false;
    }
    return core::JudgeExisting(false, true, m_owners.OwnerOf(object.Get())) ==
           core::ExistingObject::Own;
}

std::string Win32InstallerSystem::ReadUninstallString(const std::string& title, bool machineHive)
{
    return Win32CacheSystem().ReadUninstallString(title, machineHive);
}

std::string Win32InstallerSystem::ReadString(bool machineHive, const std::string& key,
                                             const std::string& name)
{
    return ReadRegistryString(machineHive, key, name);
}

void Win32InstallerSystem::WriteString(bool machineHive, const std::string& key,
                                       const std::string& name, const std::string& value)
{
    core::UniqueKey opened;
    LONG status = ::RegCreateKeyExA(Hive(machineHive), key.c_str(), 0, nullptr, 0, KEY_WRITE,
                                    nullptr, opened.Put(), nullptr);
    if (status == ERROR_SUCCESS)
        status = ::RegSetValueExA(opened.Get(), name.empty() ? nullptr : name.c_str(), 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(value.c_str()),
                                  static_cast<DWORD>(value.size() + 1));
    if (status != ERROR_SUCCESS)
        throw rtl::Exception("Unable to write registry value \"" + name + "\" of \"" + key + "\"");
}

void Win32InstallerSystem::DeleteKey(bool machineHive, const std::string& key)
{
    ::SHDeleteKeyA(Hive(machineHive), key.c_str());
}

}  // namespace setup::sysconfig::installer
