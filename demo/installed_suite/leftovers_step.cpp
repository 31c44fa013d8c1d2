// After the removal: every file, registry value and registration the installed suite had, looked
// for where it was. The copy of the setup that ran the removal cannot delete itself: Windows
// deletes it at the next restart, which the demo's script plays before this step. After a removal
// that did not happen: the suite's files, values and registrations are all still there.
#include "demo/installed_suite/installed_suite.h"

#include "core/unique_handle.h"
#include "tests/support/restart_renames_win32.h"

#include <windows.h>

#include <msi.h>
#include <shlobj.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace installed {
namespace {

namespace fs = std::filesystem;

constexpr wchar_t kProductCode[] = L"{5E1A7C20-0D3B-4C8E-9F21-0B6D4E8A1C01}";

bool KeyExists(HKEY root, const std::wstring& key, REGSAM view = 0)
{
    core::UniqueKey opened;
    return ::RegOpenKeyExW(root, key.c_str(), 0, KEY_READ | view, opened.Put()) == ERROR_SUCCESS;
}

bool ValueExists(HKEY root, const std::wstring& key, const wchar_t* name, REGSAM view = 0)
{
    core::UniqueKey opened;
    return ::RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE | view, opened.Put()) ==
               ERROR_SUCCESS &&
           ::RegQueryValueExW(opened.Get(), name, nullptr, nullptr, nullptr, nullptr) ==
               ERROR_SUCCESS;
}

bool PathExists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Whether Windows deletes the path at the next restart.
bool PendingDeletion(const std::wstring& path)
{
    for (const auto& [name, newName] : testsupport::PendingRenames())
        if (name == L"\\??\\" + path && newName.empty())
            return true;
    return false;
}

std::wstring Folder(int id)
{
    wchar_t path[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, id, nullptr, 0, path);
    return path;
}

// Every value under a key, as "sub key\name", and every sub key that holds nothing.
void CollectKey(HKEY root, const std::wstring& key, const std::wstring& shown,
                std::vector<std::wstring>& found)
{
    core::UniqueKey opened;
    if (::RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, opened.Put()) != ERROR_SUCCESS)
        return;
    const std::size_t before = found.size();
    wchar_t name[16384];
    for (DWORD i = 0;; ++i) {
        DWORD length = 16384;
        if (::RegEnumValueW(opened.Get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        found.push_back(shown + L"\\" + (length ? name : L"(Default)"));
    }
    for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        if (::RegEnumKeyExW(opened.Get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        CollectKey(root, key + L"\\" + name, shown + L"\\" + name, found);
    }
    if (found.size() == before && !shown.empty())
        found.push_back(shown + L"\\");
}

// The language the user chose, which every product of the vendor reads and writes.
bool IsSharedLanguage(const std::wstring& entry)
{
    for (const wchar_t* shared :
         {L"\\Common\\CurrentLanguage", L"\\Tollan60\\TServerForm\\CurrentLanguage",
          L"\\Vontar70\\Settings\\CurrentLanguage"})
        if (entry == shared)
            return true;
    return false;
}

// The suite's registrations with Windows, each with whether it is there now. The Explorer menu is
// a 64-bit server that the 64-bit Explorer finds: its keys are read in the 64-bit view, whatever
// this program's bitness (a 32-bit program's own view holds other class and machine keys). The
// other servers are of the setup's bitness, which is this program's: its own view.
std::vector<std::pair<std::wstring, bool>> Registrations()
{
    std::vector<std::pair<std::wstring, bool>> found;
    const auto add = [&](bool there, const std::wstring& what) { found.emplace_back(what, there); };
    const std::wstring menu = L"{167A4A27-28EA-4861-8173-963F9900D44C}";
    const auto menuKey = [](const std::wstring& key) {
        return KeyExists(HKEY_CLASSES_ROOT, key, KEY_WOW64_64KEY);
    };
    add(menuKey(L"CLSID\\" + menu), L"Explorer menu class " + menu);
    add(menuKey(L"Explorermenu.VNTShellEx"), L"Explorermenu.VNTShellEx");
    add(menuKey(L"AppID\\{79512DE8-3A0D-4DCA-801F-EE8B75A48487}"), L"Explorer menu's AppID");
    add(menuKey(L"TypeLib\\{6E46DFF2-2890-41B2-9C14-0E766CEAB835}"),
        L"Explorer menu's type library");
    for (const wchar_t* target : {L"*", L"Folder", L"Directory", L"Drive",
                                  L"CLSID\\{645FF040-5081-101B-9F08-00AA002F954E}"})
        add(menuKey(std::wstring(target) +
                    L"\\shellex\\ContextMenuHandlers\\Vontar Shell Extension"),
            std::wstring(L"menu handler of ") + target);
    add(ValueExists(HKEY_LOCAL_MACHINE,
                    L"Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved",
                    menu.c_str(), KEY_WOW64_64KEY),
        L"approval of the Explorer menu");
    const std::wstring snapwipe = L"{9609541C-734F-46FD-9A6A-5CECD4F91B9C}";
    add(KeyExists(HKEY_CLASSES_ROOT, L"CLSID\\" + snapwipe),
        L"shadow-copy remover class " + snapwipe);
    add(KeyExists(HKEY_CLASSES_ROOT, L"TypeLib\\{167E5747-3214-4C21-9A67-E5D46DB07DBF}"),
        L"shadow-copy remover's type library");
    add(KeyExists(HKEY_LOCAL_MACHINE,
                  L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vontar Desktop"),
        L"Add/Remove Programs entry");
    add(::MsiQueryProductStateW(kProductCode) == INSTALLSTATE_DEFAULT,
        std::wstring(L"Windows Installer product ") + kProductCode);
    return found;
}

}  // namespace

bool RunLeftoversStep()
{
    int left = 0;
    const auto report = [&](bool there, const std::wstring& what) {
        std::printf("  %-12s %ls\n", there ? "STILL THERE" : "gone", what.c_str());
        left += there ? 1 : 0;
    };
    std::printf("  files:\n");
    const std::wstring vendorFolder = Folder(CSIDL_APPDATA) + L"\\Vontar Security";
    for (const std::wstring& path : {Folder(CSIDL_PROGRAM_FILES) + L"\\Vontar Desktop",
                                     vendorFolder + L"\\Vontar Desktop", vendorFolder + L"\\Logs"})
        report(PathExists(path), path);
    // The vendor's folder goes when nothing else is in it; what the vendor's other products keep
    // there stays.
    std::error_code error;
    bool vendorFolderEmpty = true;
    for (const auto& entry : fs::directory_iterator(vendorFolder, error)) {
        std::printf("  %-12s %ls\n", "kept", entry.path().wstring().c_str());
        vendorFolderEmpty = false;
    }
    if (!PathExists(vendorFolder) || vendorFolderEmpty)
        report(PathExists(vendorFolder), vendorFolder);

    // The setup's own cache: the folder named by its cache id with "instance.dat" naming the
    // product, and the "~N" folder a removal moved its running copy to.
    const fs::path programData = Folder(CSIDL_COMMON_APPDATA);
    for (const auto& entry : fs::directory_iterator(programData, error)) {
        std::ifstream instance(entry.path() / L"instance.dat");
        std::string product;
        std::getline(instance, product);
        if (!product.empty() && product.back() == '\r')
            product.pop_back();
        const bool ours = product == "{5E1A7C20-0D3B-4C8E-9F21-0B6D4E8A1C01}" ||
                          (entry.path().filename().wstring().starts_with(L"~") &&
                           fs::exists(entry.path() / L"setup.exe"));
        if (ours && PendingDeletion(entry.path().wstring()))
            std::printf("  %-12s %ls\n", "at restart", entry.path().wstring().c_str());
        else if (ours)
            report(true, entry.path().wstring());
    }
    report(false, programData.wstring() + L"\\<the setup's cache>");

    std::printf("  registry values the libraries read, in both views:\n");
    report(KeyExists(HKEY_LOCAL_MACHINE, L"Software\\Vontar Security", KEY_WOW64_64KEY),
           L"HKLM\\Software\\Vontar Security (64-bit view)");
    report(KeyExists(HKEY_LOCAL_MACHINE, L"Software\\Vontar Security", KEY_WOW64_32KEY),
           L"HKLM\\Software\\Vontar Security (32-bit view)");
    std::printf("  the user's settings:\n");
    for (const wchar_t* key : {L"Vontar Desktop", L"Recycle Bin Shredder"})
        report(KeyExists(HKEY_CURRENT_USER, std::wstring(L"Software\\Vontar Security\\") + key),
               std::wstring(L"HKCU\\Software\\Vontar Security\\") + key);
    // The vendor's key goes when nothing else is in it; the language the user chose, which the
    // vendor's products share, and the other products' keys stay.
    std::vector<std::wstring> vendorKey;
    CollectKey(HKEY_CURRENT_USER, L"Software\\Vontar Security", L"", vendorKey);
    for (const std::wstring& entry : vendorKey)
        std::printf("  %-12s HKCU\\Software\\Vontar Security%ls%ls\n", "kept", entry.c_str(),
                    IsSharedLanguage(entry) ? L" (the language the vendor's products share)" : L"");
    if (vendorKey.empty())
        report(KeyExists(HKEY_CURRENT_USER, L"Software\\Vontar Security"),
               L"HKCU\\Software\\Vontar Security");

    std::printf("  registrations:\n");
    for (const auto& [what, there] : Registrations())
        report(there, what);
    std::printf("  %d thing(s) left\n", left);
    return left == 0;
}

bool RunWholeStep()
{
    int missing = 0;
    const auto report = [&](bool there, const std::wstring& what) {
        std::printf("  %-12s %ls\n", there ? "there" : "MISSING", what.c_str());
        missing += there ? 0 : 1;
    };
    std::wstring folder = SuiteFolder(L"Snapwipe.dll");
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';
    report(!folder.empty() && PathExists(folder + L"Snapwipe.dll"),
           L"the suite's files in " + (folder.empty() ? L"(no folder recorded)" : folder));
    report(KeyExists(HKEY_LOCAL_MACHINE, L"Software\\Vontar Security", KEY_WOW64_64KEY) ||
               KeyExists(HKEY_LOCAL_MACHINE, L"Software\\Vontar Security", KEY_WOW64_32KEY),
           L"HKLM\\Software\\Vontar Security");
    for (const auto& [what, there] : Registrations())
        report(there, what);
    std::printf("  %d thing(s) missing\n", missing);
    return missing == 0;
}

}  // namespace installed
