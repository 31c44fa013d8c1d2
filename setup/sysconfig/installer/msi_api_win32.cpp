/*
 * Binds the Windows Installer library at run time behind the IMsiApi table. InstallerLibrary loads
 * the system's copy of the library once, under a lock, and BindFunction looks up one export in it.
 * Each MsiLibrary method looks up its own export through CALL_MSI on first use. MsiApi returns
 * either a test's table, set by SetMsiApi, or the single MsiLibrary, and RecordString reads a
 * record field through whichever table is current. InstallerLibraryPreload runs the same load
 * early on a thread of its own, so later calls find the module ready.
 */
#include <mutex>
#include <vector>

#include "core/system_library_win32.h"
#include "core/unique_handle.h"
#include "setup/rtl/exceptions.h"
#include "setup/sysconfig/installer/msi_api.h"

namespace setup::sysconfig::installer {
namespace {

// The narrow name goes into error texts and the wide one goes to the loader.
constexpr const char* kLibraryName = "msi.dll";
constexpr const wchar_t* kLibraryFile = L"msi.dll";

HMODULE InstallerLibrary()
{
    // The lock keeps the preload thread and a first installer call from loading the library twice
    // at once. A failed load leaves loaded empty, so each later call tries the load again before
    // it raises.
    static std::mutex lock;
    static core::UniqueModule loaded;
    std::lock_guard guard(lock);
    if (!loaded)
        loaded.Reset(core::LoadSystemLibrary(kLibraryFile));
    if (!loaded)
        throw rtl::Exception(std::string("Library not found: ") + kLibraryName);
    return loaded.Get();
}

FARPROC BindFunction(const char* name)
{
    // This goes through InstallerLibrary each time, so a missing library raises its own message
    // before any name is looked up.
    const FARPROC function = ::GetProcAddress(InstallerLibrary(), name);
    if (!function)
        throw rtl::Exception(std::string("Function not found: ") + kLibraryName + "." + name);
    return function;
}

// Set only through SetMsiApi; while it is null, MsiApi answers with the library.
IMsiApi* g_override = nullptr;

DWORD WINAPI PreloadInstallerLibrary(LPVOID) noexcept
{
    // A thread start routine must let no exception out, so everything is caught here.
    try {
        InstallerLibrary();
    } catch (...) {
        // Reported again by the call that needs the library.
    }
    return 0;
}

}  // namespace

// If CreateThread fails, m_thread stays empty, the destructor waits for nothing, and the library
// is loaded by its first call instead.
InstallerLibraryPreload::InstallerLibraryPreload()
    : m_thread(::CreateThread(nullptr, 0, PreloadInstallerLibrary, nullptr, 0, nullptr))
{}

InstallerLibraryPreload::~InstallerLibraryPreload()
{
    // The wait keeps the thread from outliving the object that started it, however long the load
    // takes.
    if (m_thread)
        ::WaitForSingleObject(m_thread.Get(), INFINITE);
}

// Each function is bound on its first call and kept (one static per function: several share a
// signature); a failed binding is tried again on the next call.
#define CALL_MSI(name, ...)                                                                \
    static const auto function = reinterpret_cast<decltype(&::name)>(BindFunction(#name)); \
    return function(__VA_ARGS__)

UINT MsiLibrary::MsiInstallProductA(LPCSTR packagePath, LPCSTR commandLine)
{
    // C++ initializes a function-local static only once, even when two threads arrive together, so
    // after one lookup succeeds the lookup is never repeated.
    CALL_MSI(MsiInstallProductA, packagePath, commandLine);
}
UINT MsiLibrary::MsiApplyPatchA(LPCSTR patchPackage, LPCSTR installPackage, INSTALLTYPE type,
                                LPCSTR commandLine)
{
    CALL_MSI(MsiApplyPatchA, patchPackage, installPackage, type, commandLine);
}
UINT MsiLibrary::MsiOpenPackageA(LPCSTR packagePath, MSIHANDLE* handle)
{
    CALL_MSI(MsiOpenPackageA, packagePath, handle);
}
UINT MsiLibrary::MsiSetPropertyA(MSIHANDLE handle, LPCSTR name, LPCSTR value)
{
    CALL_MSI(MsiSetPropertyA, handle, name, value);
}
UINT MsiLibrary::MsiDoActionA(MSIHANDLE handle, LPCSTR action)
{
    CALL_MSI(MsiDoActionA, handle, action);
}
BOOL MsiLibrary::MsiGetMode(MSIHANDLE handle, MSIRUNMODE mode)
{
    CALL_MSI(MsiGetMode, handle, mode);
}
UINT MsiLibrary::MsiCloseHandle(MSIHANDLE handle)
{
    CALL_MSI(MsiCloseHandle, handle);
}
INSTALLSTATE MsiLibrary::MsiQueryProductStateA(LPCSTR product)
{
    CALL_MSI(MsiQueryProductStateA, product);
}
UINT MsiLibrary::MsiSourceListAddSourceA(LPCSTR product, LPCSTR userName, DWORD reserved,
                                         LPCSTR source)
{
    CALL_MSI(MsiSourceListAddSourceA, product, userName, reserved, source);
}
UINT MsiLibrary::MsiEnableLogA(DWORD logMode, LPCSTR logFile, DWORD attributes)
{
    CALL_MSI(MsiEnableLogA, logMode, logFile, attributes);
}
INSTALLUILEVEL MsiLibrary::MsiSetInternalUI(INSTALLUILEVEL level, HWND* window)
{
    CALL_MSI(MsiSetInternalUI, level, window);
}
INSTALLUI_HANDLERA MsiLibrary::MsiSetExternalUIA(INSTALLUI_HANDLERA handler, DWORD filter,
                                                 LPVOID context)
{
    CALL_MSI(MsiSetExternalUIA, handler, filter, context);
}
UINT MsiLibrary::MsiGetProductInfoA(LPCSTR product, LPCSTR property, LPSTR value, LPDWORD size)
{
    CALL_MSI(MsiGetProductInfoA, product, property, value, size);
}
UINT MsiLibrary::MsiOpenDatabaseA(LPCSTR path, LPCSTR persist, MSIHANDLE* database)
{
    CALL_MSI(MsiOpenDatabaseA, path, persist, database);
}
UINT MsiLibrary::MsiDatabaseOpenViewA(MSIHANDLE database, LPCSTR query, MSIHANDLE* view)
{
    CALL_MSI(MsiDatabaseOpenViewA, database, query, view);
}
UINT MsiLibrary::MsiDatabaseCommit(MSIHANDLE database)
{
    CALL_MSI(MsiDatabaseCommit, database);
}
UINT MsiLibrary::MsiViewExecute(MSIHANDLE view, MSIHANDLE record)
{
    CALL_MSI(MsiViewExecute, view, record);
}
UINT MsiLibrary::MsiViewFetch(MSIHANDLE view, MSIHANDLE* record)
{
    CALL_MSI(MsiViewFetch, view, record);
}
UINT MsiLibrary::MsiViewModify(MSIHANDLE view, MSIMODIFY mode, MSIHANDLE record)
{
    CALL_MSI(MsiViewModify, view, mode, record);
}
UINT MsiLibrary::MsiViewClose(MSIHANDLE view)
{
    CALL_MSI(MsiViewClose, view);
}
MSIHANDLE MsiLibrary::MsiCreateRecord(UINT fields)
{
    CALL_MSI(MsiCreateRecord, fields);
}
int MsiLibrary::MsiRecordGetInteger(MSIHANDLE record, UINT field)
{
    CALL_MSI(MsiRecordGetInteger, record, field);
}
UINT MsiLibrary::MsiRecordSetInteger(MSIHANDLE record, UINT field, int value)
{
    CALL_MSI(MsiRecordSetInteger, record, field, value);
}
UINT MsiLibrary::MsiRecordGetStringA(MSIHANDLE record, UINT field, LPSTR value, LPDWORD size)
{
    CALL_MSI(MsiRecordGetStringA, record, field, value, size);
}
UINT MsiLibrary::MsiRecordSetStringA(MSIHANDLE record, UINT field, LPCSTR value)
{
    CALL_MSI(MsiRecordSetStringA, record, field, value);
}
UINT MsiLibrary::MsiGetSummaryInformationA(MSIHANDLE database, LPCSTR path, UINT updateCount,
                                           MSIHANDLE* summary)
{
    CALL_MSI(MsiGetSummaryInformationA, database, path, updateCount, summary);
}
UINT MsiLibrary::MsiSummaryInfoGetPropertyA(MSIHANDLE summary, UINT property, UINT* type,
                                            INT* intValue, FILETIME* time, LPSTR text, LPDWORD size)
{
    CALL_MSI(MsiSummaryInfoGetPropertyA, summary, property, type, intValue, time, text, size);
}
UINT MsiLibrary::MsiSummaryInfoSetPropertyA(MSIHANDLE summary, UINT property, UINT type,
                                            INT intValue, FILETIME* time, LPCSTR text)
{
    CALL_MSI(MsiSummaryInfoSetPropertyA, summary, property, type, intValue, time, text);
}
UINT MsiLibrary::MsiSummaryInfoPersist(MSIHANDLE summary)
{
    CALL_MSI(MsiSummaryInfoPersist, summary);
}

#undef CALL_MSI

IMsiApi& MsiApi()
{
    // The library object is made on the first call whether or not a test's table is set. It loads
    // nothing until one of its methods binds.
    static MsiLibrary library;
    return g_override ? *g_override : library;
}

IMsiApi* SetMsiApi(IMsiApi* api)
{
    // A test keeps the returned pointer and passes it back later to restore the earlier table.
    return std::exchange(g_override, api);
}

std::string RecordString(MSIHANDLE record, UINT field)
{
    // The first call only asks for the length. With a size of 0, an answer of ERROR_MORE_DATA
    // carries the length without the terminator. Any answer other than that or success gives an
    // empty string.
    DWORD size = 0;
    char probe[1] = {};
    UINT rc = MsiApi().MsiRecordGetStringA(record, field, probe, &size);
    if (rc != ERROR_MORE_DATA && rc != ERROR_SUCCESS)
        return {};
    // The buffer has one character more than the length, for the terminator. size then offers the
    // whole buffer and comes back as the number of characters copied, without the null. For a
    // 5-character field: length 5, buffer 6, returned size 5.
    std::vector<char> buffer(size + 1, '\0');
    size = static_cast<DWORD>(buffer.size());
    if (MsiApi().MsiRecordGetStringA(record, field, buffer.data(), &size) != ERROR_SUCCESS)
        return {};
    return std::string(buffer.data(), size);
}

}  // namespace setup::sysconfig::installer
