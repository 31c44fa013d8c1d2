/*
 * Lists the shell's Recycle Bin through COM and empties it through the shell. List initialises COM
 * on the calling thread, binds the desktop folder to the bin's special folder and enumerates every
 * entry, hidden ones included. For each entry it builds a former path from the normal display name
 * and the bin's second detail column, and keeps the parsing name alongside it. StoredPaths then
 * turns the parsing names into stored files, using the storage folder given at construction or
 * else the one RecycleBinStorageFolder works out under Wine. The listing counts as whole only when
 * the enumerator ran to its end.
 */
#include "suite/recyclebin/shell_recycle_bin_win32.h"

#include "core/scope_guard.h"
#include "core/text_convert.h"
#include "suite/recyclebin/recycled_items.h"

#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <wrl/client.h>

namespace trashwipe {
namespace {

using Microsoft::WRL::ComPtr;

// Asks the folder for the item's name in the given form and copies it out of the STRRET. Any
// failure gives an empty text, so a caller cannot tell a failed lookup from an empty name.
std::wstring DisplayName(IShellFolder* folder, LPCITEMIDLIST item, SHGDNF kind)
{
    STRRET name{};
    if (FAILED(folder->GetDisplayNameOf(item, kind, &name)))
        return {};
    wchar_t text[MAX_PATH] = {};
    // StrRetToBufW also frees a string the STRRET owns, so name is not used after this call.
    if (FAILED(::StrRetToBufW(&name, item, text, MAX_PATH)))
        return {};
    return text;
}

// The folder an entry was deleted from, as the bin's second column gives it; empty when the bin
// has no such column.
std::wstring OriginalFolder(IShellFolder* bin, LPCITEMIDLIST item)
{
    ComPtr<IShellFolder2> details;
    SHELLDETAILS column{};
    if (FAILED(bin->QueryInterface(IID_PPV_ARGS(details.GetAddressOf()))) ||
        FAILED(details->GetDetailsOf(item, 1, &column)))
        return {};
    wchar_t text[MAX_PATH] = {};
    if (FAILED(::StrRetToBufW(&column.str, item, text, MAX_PATH)))
        return {};
    return text;
}

std::wstring EnvironmentValue(const wchar_t* name)
{
    // 32767 is the largest environment value Windows allows. The call returns 0 when the variable
    // is unset and returns the needed size when the buffer is too small, so both of those cases
    // leave the value empty.
    std::wstring value(32767, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(name, value.data(), 32767);
    value.resize(length < 32767 ? length : 0);
    return value;
}

bool Exists(const std::wstring& path)
{
    // A file and a folder both count as existing; a path whose attributes cannot be read counts as
    // missing.
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

std::wstring RecycleBinStorageFolder()
{
    // Wine's kernel32 converts a host path to its Windows name; Windows has no such export.
    using DosFileName = WCHAR*(CDECL*)(const char*);
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    const auto dosFileName = reinterpret_cast<DosFileName>(
        kernel ? ::GetProcAddress(kernel, "wine_get_dos_file_name") : nullptr);
    // On Windows the export is not found and the folder stays empty.
    if (!dosFileName)
        return {};
    // As Wine's shell finds the trash: an absolute XDG_DATA_HOME, else the home folder's.
    const std::wstring dataHome = EnvironmentValue(L"XDG_DATA_HOME");
    // An unset or relative XDG_DATA_HOME is ignored, as in Wine's shell.
    if (dataHome.empty() || dataHome.front() != L'/') {
        std::wstring home = EnvironmentValue(L"WINEHOMEDIR");  // "\??\Z:\home\user"
        if (home.starts_with(L"\\??\\"))
            home.erase(0, 4);
        return IsFullyQualifiedPath(home) ? home + L"\\.local\\share\\Trash\\files"
                                          : std::wstring();
    }
    WCHAR* const folder =
        dosFileName((core::WideToAnsi(dataHome, CP_UTF8) + "/Trash/files").c_str());
    if (!folder)
        return {};
    std::wstring result(folder);
    ::HeapFree(::GetProcessHeap(), 0, folder);
    return result;
}

RecycleBinListing ShellRecycleBin::List()
{
    RecycleBinListing listing;
    listing.whole = false;  // until the shell has given every entry
    std::vector<RecycleBinEntry>& entries = listing.entries;
    // A call that fails, e.g. on a thread already in another apartment mode, is not balanced by
    // CoUninitialize; S_FALSE counts as success and is balanced.
    const HRESULT initialised = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const auto uninitialise = core::MakeScopeGuard([initialised] {
        if (SUCCEEDED(initialised))
            ::CoUninitialize();
    });
    {
        // These interfaces are declared after the guard, so they are released before COM is
        // uninitialised.
        ComPtr<IShellFolder> desktop;
        if (FAILED(::SHGetDesktopFolder(desktop.GetAddressOf())))
            return listing;
        LPITEMIDLIST binItem = nullptr;
        // The ID list is freed right after binding, whether the binding succeeded or not.
        if (FAILED(::SHGetSpecialFolderLocation(nullptr, CSIDL_BITBUCKET, &binItem)))
            return listing;
        ComPtr<IShellFolder> bin;
        const HRESULT bound = desktop->BindToObject(binItem, nullptr, IID_IShellFolder,
                                                    reinterpret_cast<void**>(bin.GetAddressOf()));
        ::CoTaskMemFree(binItem);
        if (FAILED(bound))
            return listing;
        ComPtr<IEnumIDList> items;
        const HRESULT enumerated =
            bin->EnumObjects(m_owner, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN,
                             items.GetAddressOf());
        // S_FALSE without an enumerator: nothing to list.
        if (enumerated == S_FALSE && !items.Get()) {
            listing.whole = true;
            return listing;
        }
        if (enumerated != S_OK || !items.Get())
            return listing;
        LPITEMIDLIST item = nullptr;
        std::vector<std::wstring> parsingNames;
        HRESULT next = S_OK;
        // Fetches one item at a time. S_FALSE ends the loop at the end of the list; an error also
        // ends it but leaves the listing not whole.
        while ((next = items->Next(1, &item, nullptr)) == S_OK) {
            RecycleBinEntry entry;
            entry.displayPath = FormerPath(DisplayName(bin.Get(), item, SHGDN_NORMAL),
                                           OriginalFolder(bin.Get(), item));
            // parsingNames stays parallel to entries by index, so stored[i] belongs to entries[i].
            parsingNames.push_back(DisplayName(bin.Get(), item, SHGDN_FORPARSING));
            ::CoTaskMemFree(item);
            entries.push_back(std::move(entry));
        }
        // StoredPaths is expected to give one path per parsing name, in the same order.
        const std::wstring storage = m_storageFolder ? *m_storageFolder : RecycleBinStorageFolder();
        const std::vector<std::wstring> stored = StoredPaths(parsingNames, storage, &Exists);
        for (std::size_t i = 0; i < entries.size(); ++i)
            entries[i].realPath = stored[i];
        listing.whole = next == S_FALSE;
    }
    return listing;
}

// A null root empties the bins of every drive. The result is discarded, so a caller learns the
// bin's state only by listing it again.
void ShellRecycleBin::EmptyAll()
{
    ::SHEmptyRecycleBinW(nullptr, nullptr,
                         SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND);
}

}  // namespace trashwipe
