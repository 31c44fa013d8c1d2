/*
 * Binds the shadow-copy service for the snapshot code. Three extern "C" functions take the place
 * of the header's imports and bind vssapi.dll's entry points at their first use. Win32VssBackup
 * owns one IVssBackupComponents, turns its snapshot query into SnapshotInfo records and deletes
 * snapshots by id. Win32VssApi creates backups, asks whether a volume has snapshots and maps a
 * mount point to a volume name.
 */
#include "shred/snapshots/vss_api_win32.h"

#include "core/library_function_win32.h"
#include "shred/engine/system_win32.h"

#include <vsbackup.h>
#include <vss.h>
#include <windows.h>

#include <cstring>

// VSSAPI.DLL is no known system library: imported, it would be looked up in the folder of the
// program that loaded this library. The header's inline wrappers call these three, which bind the
// system folder's functions at their first use instead.
extern "C" {
HRESULT STDAPICALLTYPE CreateVssBackupComponentsInternal(IVssBackupComponents** backup)
{
    // Bound once, at the first call; when the entry point cannot be found, every call answers
    // ERROR_PROC_NOT_FOUND as an HRESULT.
    static const auto function =
        core::LibraryFunction<HRESULT(STDAPICALLTYPE*)(IVssBackupComponents**)>(
            L"vssapi.dll", "CreateVssBackupComponentsInternal");
    return function ? function(backup) : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
}

HRESULT APIENTRY IsVolumeSnapshottedInternal(VSS_PWSZ volume, WINBOOL* present, LONG* capability)
{
    static const auto function =
        core::LibraryFunction<HRESULT(APIENTRY*)(VSS_PWSZ, WINBOOL*, LONG*)>(
            L"vssapi.dll", "IsVolumeSnapshottedInternal");
    return function ? function(volume, present, capability)
                    : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
}

void APIENTRY VssFreeSnapshotPropertiesInternal(VSS_SNAPSHOT_PROP* properties)
{
    static const auto function = core::LibraryFunction<void(APIENTRY*)(VSS_SNAPSHOT_PROP*)>(
        L"vssapi.dll", "VssFreeSnapshotPropertiesInternal");
    // When the entry point is missing, the call does nothing.
    if (function != nullptr)
        function(properties);
}
}

namespace shred::snapshots {
namespace {

// Copies the GUID's bytes as they lie in memory, so ToGuid gives back the same GUID.
VssGuid FromGuid(const GUID& guid)
{
    VssGuid bytes;
    std::memcpy(bytes.data(), &guid, sizeof guid);
    return bytes;
}

GUID ToGuid(const VssGuid& bytes)
{
    GUID guid;
    std::memcpy(&guid, bytes.data(), sizeof guid);
    return guid;
}

std::wstring Text(const VSS_PWSZ text)
{
    // A null string from the service becomes an empty one.
    return text ? std::wstring(text) : std::wstring();
}

template <typename T>
struct ComRelease
{
    // Checks for null, so a ComOwner can hold a pointer the service never set.
    void operator()(T* p) const noexcept
    {
        if (p)
            p->Release();
    }
};
template <typename T>
using ComOwner = std::unique_ptr<T, ComRelease<T>>;

class Win32VssBackup : public IVssBackup
{
public:
    explicit Win32VssBackup(IVssBackupComponents* backup) : m_backup(backup) {}

    std::int32_t InitializeForBackup() override { return m_backup->InitializeForBackup(nullptr); }
    std::int32_t SetContextAll() override { return m_backup->SetContext(VSS_CTX_ALL); }

    std::int32_t QuerySnapshots(std::vector<SnapshotInfo>& snapshots) override
    {
        IVssEnumObject* rawEnum = nullptr;
        const HRESULT queried =
            m_backup->Query(GUID_NULL, VSS_OBJECT_NONE, VSS_OBJECT_SNAPSHOT, &rawEnum);
        // Takes ownership before the result is checked, so an enumerator handed back together with
        // a failure is still released.
        ComOwner<IVssEnumObject> objects(rawEnum);
        if (queried != S_OK)
            return FAILED(queried) ? queried : S_OK;
        for (;;) {
            VSS_OBJECT_PROP prop{};
            ULONG fetched = 0;
            // Fetches one object at a time; S_FALSE, nothing fetched, or any failure ends the walk
            // without being reported.
            if (objects->Next(1, &prop, &fetched) != S_OK || fetched == 0)
                break;
            VSS_SNAPSHOT_PROP& snap = prop.Obj.Snap;
            // The strings are copied into owned wstrings here, before VssFreeSnapshotProperties
            // frees them; snapshots is appended to, never cleared.
            snapshots.push_back({FromGuid(snap.m_SnapshotId), FromGuid(snap.m_ProviderId),
                                 Text(snap.m_pwszOriginatingMachine),
                                 Text(snap.m_pwszOriginalVolumeName),
                                 Text(snap.m_pwszSnapshotDeviceObject)});
            VssFreeSnapshotProperties(&snap);
        }
        return S_OK;
    }

    std::int32_t DeleteSnapshot(const VssGuid& id) override
    {
        LONG deleted = 0;
        VSS_ID notDeleted{};
        // FALSE asks the service not to force the deletion; the deleted count and the id of a
        // snapshot that was not deleted are dropped, and only the HRESULT is returned.
        return m_backup->DeleteSnapshots(ToGuid(id), VSS_OBJECT_SNAPSHOT, FALSE, &deleted,
                                         &notDeleted);
    }

private:
    ComOwner<IVssBackupComponents> m_backup;
};

}  // namespace

std::unique_ptr<IVssBackup> Win32VssApi::CreateBackup()
{
    IVssBackupComponents* backup = nullptr;
    // A pointer that comes back with any code but S_OK is released, so a backup object is only
    // ever built on a success.
    if (CreateVssBackupComponents(&backup) != S_OK || !backup) {
        if (backup)
            backup->Release();
        return nullptr;
    }
    return std::make_unique<Win32VssBackup>(backup);
}

std::int32_t Win32VssApi::IsVolumeSnapshotted(const std::wstring& root, bool& present)
{
    // Copied because the service takes a non-const string.
    std::wstring volume = root;
    WINBOOL snapshotsPresent = FALSE;
    LONG capability = 0;
    const HRESULT result = ::IsVolumeSnapshotted(volume.data(), &snapshotsPresent, &capability);
    // present is true only when the call succeeded and reported snapshots; the capability mask is
    // dropped.
    present = SUCCEEDED(result) && snapshotsPresent;
    return result;
}

bool Win32VssApi::VolumeNameForMountPoint(const std::wstring& root, std::wstring& name)
{
    wchar_t buffer[250] = {};
    // On failure, name keeps its earlier value.
    if (!::GetVolumeNameForVolumeMountPointW(root.c_str(), buffer, 250))
        return false;
    name = buffer;
    return true;
}

void Win32VssApi::Print(std::string_view text)
{
    DefaultShredSystem().Print(text);
}

}  // namespace shred::snapshots
