// The installed Explorer menu as Explorer meets it: for a file, a folder, a drive and the Recycle
// Bin, find the context-menu handler registered for that kind of item, create it, hand it the
// selection and let it add its items to a menu, then print the menu with its texts and help texts.
// Wine's own Explorer does not load context-menu handlers, so this program does what it would.
#include "demo/installed_suite/installed_suite.h"

#include "core/unique_handle.h"
#include "tests/support/drop_files_data_object_win32.h"

#include <windows.h>

#include <shlobj.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace installed {
namespace {

namespace fs = std::filesystem;

// The Recycle Bin's class key. Its class id also names one of the command keys listed in
// RunExplorerStep.
constexpr wchar_t kRecycleBinClass[] = L"CLSID\\{645FF040-5081-101B-9F08-00AA002F954E}";

std::wstring ReadText(HKEY root, const std::wstring& key, const wchar_t* name)
{
    wchar_t text[1024] = {};
    // Leaves room for the terminator. A missing value, or one too long for the buffer, gives an
    // empty string.
    DWORD size = sizeof(text) - sizeof(wchar_t);
    if (::RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS)
        return {};
    return text;
}

struct Handler
{
    // The sub key's name under ContextMenuHandlers.
    std::wstring name;
    // The default value of that sub key, read as text.
    std::wstring clsid;
};

// The context-menu handlers registered for a class, as Explorer looks them up.
std::vector<Handler> HandlersOf(const std::wstring& classKey)
{
    std::vector<Handler> handlers;
    const std::wstring key = classKey + L"\\shellex\\ContextMenuHandlers";
    core::UniqueKey opened;
    // With no ContextMenuHandlers key, the list is empty.
    if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, opened.Put()) != ERROR_SUCCESS)
        return handlers;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        // Reset on each pass because RegEnumKeyExW overwrites it with the length of the name it
        // read.
        DWORD length = 256;
        // Ends at ERROR_NO_MORE_ITEMS or at any other error.
        if (::RegEnumKeyExW(opened.Get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        handlers.push_back({name, ReadText(HKEY_CLASSES_ROOT, key + L"\\" + name, nullptr)});
    }
    return handlers;
}

// Prints a menu recursively, indenting two spaces per submenu level. Item ids are turned back into
// the handler's offsets by subtracting first.
void PrintMenu(HMENU menu, IContextMenu* handler, UINT first, int depth)
{
    for (int position = 0; position < ::GetMenuItemCount(menu); ++position) {
        wchar_t text[256] = {};
        MENUITEMINFOW item{};
        item.cbSize = sizeof(item);
        // MIIM_CHECKMARKS fetches hbmpUnchecked. A bitmap there is reported as the shield.
        item.fMask = MIIM_STRING | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS;
        item.dwTypeData = text;
        item.cch = 256;
        ::GetMenuItemInfoW(menu, position, TRUE, &item);
        const char* bitmap = item.hbmpUnchecked ? ", with the shield" : "";
        if (item.hSubMenu) {
            std::printf("    %*s\"%ls\", a submenu%s:\n", depth * 2, "", text, bitmap);
            PrintMenu(item.hSubMenu, handler, first, depth + 1);
            continue;
        }
        wchar_t help[256] = {};
        // With GCS_HELPTEXTW the handler writes wide characters through the char* parameter, and
        // 256 counts characters. Its result is not checked, so the zeroed buffer prints as an
        // empty help text when it fails.
        handler->GetCommandString(item.wID - first, GCS_HELPTEXTW, nullptr,
                                  reinterpret_cast<char*>(help), 256);
        std::printf("    %*s\"%ls\"%s (help text \"%ls\")\n", depth * 2, "", text, bitmap, help);
    }
}

// One right click: the handler's items for the selection, or false when it could not be made.
bool ShowMenuFor(const char* what, const std::wstring& classKey,
                 const std::vector<std::wstring>& paths)
{
    std::printf("  right click on %s", what);
    if (!paths.empty())
        std::printf(" (%ls)", paths.front().c_str());
    std::printf("\n");
    for (const Handler& handler : HandlersOf(classKey)) {
        // Only the suite's handler is created. The function returns at the first one found, so
        // other handlers are never reached.
        if (handler.name != L"Vontar Shell Extension")
            continue;
        CLSID clsid;
        // A class id that does not parse ends the right click with false without printing why.
        if (FAILED(::CLSIDFromString(handler.clsid.c_str(), &clsid)))
            return false;
        IShellExtInit* init = nullptr;
        if (FAILED(::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IShellExtInit,
                                      reinterpret_cast<void**>(&init)))) {
            std::printf("    the handler %ls could not be created\n", handler.clsid.c_str());
            return false;
        }
        core::UniqueKey classKeyHandle;
        ::RegOpenKeyExW(HKEY_CLASSES_ROOT, classKey.c_str(), 0, KEY_READ, classKeyHandle.Put());
        // The Recycle Bin is given an empty selection.
        testsupport::DropFilesDataObject selection(paths, !paths.empty());
        // Initialize runs before QueryContextMenu, and it gets the data object and the class key,
        // as Explorer provides them.
        const HRESULT initialised = init->Initialize(nullptr, &selection, classKeyHandle.Get());
        IContextMenu* menuHandler = nullptr;
        // The handler's IShellExtInit reference is released as soon as IID_IContextMenu has been
        // queried. The returned menuHandler reference is the one later released.
        init->QueryInterface(IID_IContextMenu, reinterpret_cast<void**>(&menuHandler));
        init->Release();
        if (FAILED(initialised) || !menuHandler)
            return false;
        HMENU menu = ::CreatePopupMenu();
        const UINT first = 100;
        // Ids 100 to 200 are offered. The code of the result is the highest offset used plus one,
        // so items at offsets 0 to 2 give 3.
        const HRESULT added =
            menuHandler->QueryContextMenu(menu, 0, first, first + 100, CMF_NORMAL);
        std::printf("    handler \"%ls\" %ls adds %u item(s):\n", handler.name.c_str(),
                    handler.clsid.c_str(), static_cast<unsigned>(HRESULT_CODE(added)));
        PrintMenu(menu, menuHandler, first, 0);
        ::DestroyMenu(menu);
        menuHandler->Release();
        // Success means the handler added at least one id.
        return HRESULT_CODE(added) > 0;
    }
    std::printf("    no handler of the suite is registered for it\n");
    return false;
}

}  // namespace

bool RunExplorerStep()
{
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::wstring shellExtension = VendorKey() + L"\\Shell Extension";
    const std::wstring clsid = L"{167A4A27-28EA-4861-8173-963F9900D44C}";
    std::printf(
        "  %-30s %ls\n", "the handler's server",
        ReadText(HKEY_CLASSES_ROOT, L"CLSID\\" + clsid + L"\\InprocServer32", nullptr).c_str());
    std::printf(
        "  %-30s %ls\n", "approved as",
        ReadText(HKEY_LOCAL_MACHINE,
                 L"Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved",
                 clsid.c_str())
            .c_str());
    std::printf("  %-30s %ls\n", "the menu's language libraries",
                SuiteFolder(L"LingotextShellExt.dll").c_str());
    std::printf("  the commands the setup wrote (they start the suite's main program):\n");
    // The command keys under the vendor's Shell Extension key. A key that cannot be opened is
    // skipped. key + 1 drops the leading backslash when the key is printed.
    for (const wchar_t* key :
         {L"\\Vontar\\*.*", L"\\Drive", L"\\{645FF040-5081-101B-9F08-00AA002F954E}"}) {
        core::UniqueKey opened;
        if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, (shellExtension + key).c_str(), 0, KEY_READ,
                            opened.Put()) != ERROR_SUCCESS)
            continue;
        wchar_t name[256];
        for (DWORD i = 0;; ++i) {
            // Reset on each pass, as RegEnumValueW overwrites it.
            DWORD length = 256;
            if (::RegEnumValueW(opened.Get(), i, name, &length, nullptr, nullptr, nullptr,
                                nullptr) != ERROR_SUCCESS)
                break;
            std::printf("    %-12ls %-36ls %ls\n", key + 1, name,
                        ReadText(HKEY_LOCAL_MACHINE, shellExtension + key, name).c_str());
        }
    }

    // A real file and folder give the file and folder menus a selection. They are removed
    // afterwards.
    const fs::path folder = fs::temp_directory_path() / L"Vontar demo menu";
    fs::create_directories(folder);
    std::ofstream(folder / L"letter.txt") << "A letter to shred.\r\n";
    bool ok = ShowMenuFor("a file", L"*", {(folder / L"letter.txt").wstring()});
    // Calling ShowMenuFor before the && means every menu is still shown after an earlier failure.
    // The other order would skip the rest.
    ok = ShowMenuFor("a folder", L"Directory", {folder.wstring()}) && ok;
    ok = ShowMenuFor("a drive", L"Drive", {L"C:\\"}) && ok;
    ok = ShowMenuFor("the Recycle Bin", kRecycleBinClass, {}) && ok;
    fs::remove_all(folder);
    ::CoUninitialize();
    return ok;
}

}  // namespace installed
