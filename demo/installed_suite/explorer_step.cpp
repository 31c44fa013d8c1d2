// The installed Explorer menu as Explorer meets it: for a file, a folder, a drive and the Recycle
// Bin, find the context-menu handler registered for that kind of item, create it, hand it the
// selection and let it add its items to a menu, then print the menu with its texts and help texts.
// Wine's own Explorer does not load context-menu handlers, so this program does what it would.
#include "demo/installed_suite/installed_suite.h"

#include "core/unique_handle.h"

#include <windows.h>

#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace installed {
namespace {

namespace fs = std::filesystem;

constexpr wchar_t kRecycleBinClass[] = L"CLSID\\{645FF040-5081-101B-9F08-00AA002F954E}";

// A data object that offers the selection as dropped files, or, for a namespace item such as the
// Recycle Bin, nothing: the handler then reads the item's class key.
class Selection final : public IDataObject
{
public:
    explicit Selection(std::vector<std::wstring> paths) : m_paths(std::move(paths)) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_references; }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (m_paths.empty() || format->cfFormat != CF_HDROP || !(format->tymed & TYMED_HGLOBAL))
            return DV_E_FORMATETC;
        std::wstring names;
        for (const std::wstring& path : m_paths)
            names += path + L'\0';
        names += L'\0';
        HGLOBAL block =
            ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names.size() * 2);
        auto* drop = static_cast<DROPFILES*>(::GlobalLock(block));
        drop->pFiles = sizeof(DROPFILES);
        drop->fWide = TRUE;
        std::memcpy(drop + 1, names.data(), names.size() * sizeof(wchar_t));
        ::GlobalUnlock(block);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override
    {
        return !m_paths.empty() && format->cfFormat == CF_HDROP ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override
    {
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }

private:
    std::vector<std::wstring> m_paths;
    ULONG m_references = 1;
};

std::wstring ReadText(HKEY root, const std::wstring& key, const wchar_t* name)
{
    wchar_t text[1024] = {};
    DWORD size = sizeof(text) - sizeof(wchar_t);
    if (::RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS)
        return {};
    return text;
}

struct Handler
{
    std::wstring name;
    std::wstring clsid;
};

// The context-menu handlers registered for a class, as Explorer looks them up.
std::vector<Handler> HandlersOf(const std::wstring& classKey)
{
    std::vector<Handler> handlers;
    const std::wstring key = classKey + L"\\shellex\\ContextMenuHandlers";
    core::UniqueKey opened;
    if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, opened.Put()) != ERROR_SUCCESS)
        return handlers;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        if (::RegEnumKeyExW(opened.Get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        handlers.push_back({name, ReadText(HKEY_CLASSES_ROOT, key + L"\\" + name, nullptr)});
    }
    return handlers;
}

void PrintMenu(HMENU menu, IContextMenu* handler, UINT first, int depth)
{
    for (int position = 0; position < ::GetMenuItemCount(menu); ++position) {
        wchar_t text[256] = {};
        MENUITEMINFOW item{};
        item.cbSize = sizeof(item);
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
        if (handler.name != L"Vontar Shell Extension")
            continue;
        CLSID clsid;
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
        Selection selection(paths);
        const HRESULT initialised = init->Initialize(nullptr, &selection, classKeyHandle.Get());
        IContextMenu* menuHandler = nullptr;
        init->QueryInterface(IID_IContextMenu, reinterpret_cast<void**>(&menuHandler));
        init->Release();
        if (FAILED(initialised) || !menuHandler)
            return false;
        HMENU menu = ::CreatePopupMenu();
        const UINT first = 100;
        const HRESULT added =
            menuHandler->QueryContextMenu(menu, 0, first, first + 100, CMF_NORMAL);
        std::printf("    handler \"%ls\" %ls adds %u item(s):\n", handler.name.c_str(),
                    handler.clsid.c_str(), HRESULT_CODE(added));
        PrintMenu(menu, menuHandler, first, 0);
        ::DestroyMenu(menu);
        menuHandler->Release();
        return HRESULT_CODE(added) > 0;
    }
    std::printf("    no handler of the suite is registered for it\n");
    return false;
}

}  // namespace

bool RunExplorerStep()
{
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::wstring shellExtension = L"Software\\Vontar Security\\Shell Extension";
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
    for (const wchar_t* key :
         {L"\\Vontar\\*.*", L"\\Drive", L"\\{645FF040-5081-101B-9F08-00AA002F954E}"}) {
        core::UniqueKey opened;
        if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, (shellExtension + key).c_str(), 0, KEY_READ,
                            opened.Put()) != ERROR_SUCCESS)
            continue;
        wchar_t name[256];
        for (DWORD i = 0;; ++i) {
            DWORD length = 256;
            if (::RegEnumValueW(opened.Get(), i, name, &length, nullptr, nullptr, nullptr,
                                nullptr) != ERROR_SUCCESS)
                break;
            std::printf("    %-12ls %-36ls %ls\n", key + 1, name,
                        ReadText(HKEY_LOCAL_MACHINE, shellExtension + key, name).c_str());
        }
    }

    const fs::path folder = fs::temp_directory_path() / L"Vontar demo menu";
    fs::create_directories(folder);
    std::ofstream(folder / L"letter.txt") << "A letter to shred.\r\n";
    bool ok = ShowMenuFor("a file", L"*", {(folder / L"letter.txt").wstring()});
    ok = ShowMenuFor("a folder", L"Directory", {folder.wstring()}) && ok;
    ok = ShowMenuFor("a drive", L"Drive", {L"C:\\"}) && ok;
    ok = ShowMenuFor("the Recycle Bin", kRecycleBinClass, {}) && ok;
    fs::remove_all(folder);
    ::CoUninitialize();
    return ok;
}

}  // namespace installed
