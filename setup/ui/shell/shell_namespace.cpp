/*
 * Links shell controls to their application's namespace and folder-watch services, found by
 * walking the control's owners up to a form that has an application. It also holds small shared
 * rules: which drives are watched, which overlay an item's attributes call for, and how two
 * absolute ID lists compare through the desktop. TNsDeviceChangeHandler keeps registered callbacks
 * in order, broadcasts device events to them, and counts nested holds on the shell's drive
 * re-validation.
 */
#include "setup/ui/shell/shell_namespace.h"

#include <algorithm>
#include <exception>

#include "setup/ui/framework/application.h"
#include "setup/ui/framework/form.h"

namespace setup::ui {

TApplication* ApplicationOf(const TControl& control)
{
    // The first owning form that has an application wins; forms without one are passed over and
    // the walk continues upward.
    for (const forms::TComponent* owner = control.Owner(); owner; owner = owner->Owner())
        if (const auto* form = dynamic_cast<const TCustomForm*>(owner))
            if (form->Application())
                return form->Application();
    return nullptr;
}

IShellNamespace* NamespaceOf(const TControl& control)
{
    TApplication* application = ApplicationOf(control);
    return application ? application->shellNamespace : nullptr;
}

IFolderWatchService* FolderWatchOf(const TControl& control)
{
    TApplication* application = ApplicationOf(control);
    return application ? application->folderWatch : nullptr;
}

TNsDeviceChangeHandler* ListenForDeviceChanges(const TControl& control,
                                               TNsDeviceChangeHandler::Callback callback)
{
    IFolderWatchService* service = FolderWatchOf(control);
    if (!service)
        return nullptr;
    TNsDeviceChangeHandler& devices = service->DeviceChanges();
    // Registering twice adds two entries, and Remove drops only the first of them.
    devices.Add(std::move(callback), &control);
    return &devices;
}

bool DriveIsWatched(const DriveRoot& drive)
{
    switch (drive.kind) {
        case DriveKind::Fixed:
        case DriveKind::RamDisk:
            return true;
        case DriveKind::Remote:
            return drive.connected;
        default:
            return false;
    }
}

int OverlayOfAttributes(std::uint32_t attributes)
{
    // Share is tested first, so an item that is both shared and a shortcut gets overlay 0.
    if (attributes & kAttrShare)
        return 0;
    if (attributes & kAttrLink)
        return 1;
    return -1;
}

int CompareIdLists(IShellNamespace* shell, const IdList& a, const IdList& b)
{
    // A malformed list counts as missing.
    const bool missingA = IdListSize(a) == 0;
    const bool missingB = IdListSize(b) == 0;
    // Example: a malformed a and a valid b give -1; two malformed lists give 0. The -1 here and
    // below marks "different", never which list comes first.
    if (missingA || missingB)
        return missingA == missingB ? 0 : -1;
    const bool emptyA = IdListCount(a) == 0;
    const bool emptyB = IdListCount(b) == 0;
    if (emptyA || emptyB)
        return emptyA == emptyB ? 0 : -1;
    if (!shell)
        return kCompareUnknown;
    // Only lists that both have items reach the namespace, compared as children of the desktop.
    return shell->Compare(DesktopIdList(), a, b);
}

void TNsDeviceChangeHandler::Add(Callback callback, const void* control)
{
    m_callbacks.emplace_back(std::move(callback), control);
}

void TNsDeviceChangeHandler::Remove(const void* control)
{
    auto it = std::find_if(m_callbacks.begin(), m_callbacks.end(),
                           [control](const auto& entry) { return entry.second == control; });
    if (it != m_callbacks.end())
        m_callbacks.erase(it);
}

void TNsDeviceChangeHandler::Broadcast(std::uint32_t event)
{
    if (!enabled)
        return;
    // A control told may go away, or remove another: the list is walked as it was, each still
    // registered one told.
    const auto callbacks = m_callbacks;
    // Registration is checked by control pointer, so a control that removed and re-added itself
    // during the broadcast is still told, with its callback from the snapshot.
    for (const auto& told : callbacks) {
        const bool registered =
            std::any_of(m_callbacks.begin(), m_callbacks.end(),
                        [&](const auto& entry) { return entry.second == told.second; });
        if (!registered)
            continue;
        // Only std::exception is caught; anything else leaves the loop.
        try {
            told.first(event);
        } catch (const std::exception&) {
            // One control's failure leaves the others to hear.
        }
    }
}

void TNsDeviceChangeHandler::ValidateComputerFolder(IShellNamespace& shell)
{
    // Holds nest: each HoldValidation needs a matching ReleaseValidation before the shell is asked
    // again.
    if (m_validationHeld <= 0)
        shell.ValidateComputerFolder();
}

}  // namespace setup::ui
