// The shell namespace as the shell controls see it: folders and items named by ID lists. The
// Win32 default walks the shell's folders; tests give an in-memory tree.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "setup/ui/shell/shell_id_list.h"

namespace setup::ui {

class TControl;
class TApplication;

// What a folder enumeration includes.
inline constexpr unsigned kEnumFolders = 0x20;
inline constexpr unsigned kEnumNonFolders = 0x40;
inline constexpr unsigned kEnumHidden = 0x80;

// Item attributes, with the shell's bit values.
inline constexpr std::uint32_t kAttrCanRename = 0x10;
inline constexpr std::uint32_t kAttrLink = 0x10000;
inline constexpr std::uint32_t kAttrShare = 0x20000;
inline constexpr std::uint32_t kAttrHidden = 0x80000;
inline constexpr std::uint32_t kAttrFileSysAncestor = 0x10000000;
inline constexpr std::uint32_t kAttrFolder = 0x20000000;
inline constexpr std::uint32_t kAttrFileSystem = 0x40000000;
inline constexpr std::uint32_t kAttrHasSubfolder = 0x80000000;

// The special folder number of My Computer.
inline constexpr int kMyComputer = 17;

enum class ShellNameKind
{
    Normal,
    InFolder,
    ForParsing,
    ForEditing
};

// What the content list's default columns show of an item.
struct ItemDetails
{
    // Files have a size; folders and virtual items do not.
    bool hasSize = false;
    std::uint64_t size = 0;
    std::string type;
    std::string modified;
};

// A details column a folder describes of its own: its caption, alignment and width in
// characters.
struct ShellDetailsColumn
{
    std::string caption;
    // 0 left, 1 right, 2 centred, as the shell's column formats have it.
    int format = 0;
    int characters = 0;
};

// What a shortcut file holds, as the shell reads it.
struct TLinkData
{
    std::string path;
    // Every part below was read: all six option bits.
    std::uint32_t options = 0;
    std::string description;
    std::string arguments;
    std::string iconFile;
    std::int32_t iconIndex = 0;
    std::string workingFolder;
    std::int32_t showCommand = 0;
    std::uint16_t hotKey = 0;
    // 0 the user may be asked where a moved target went, 1 never.
    std::uint8_t resolveMode = 1;
    // The target's absolute list, when asked for.
    IdList idList;
    // Of the target as found: its attributes, size and last write (a FILETIME value).
    std::uint32_t fileAttributes = 0;
    std::uint64_t fileSize = 0;
    std::uint64_t lastWriteTime = 0;
};
inline constexpr std::uint32_t kLinkDataComplete = 63;

// The first id of the shell's own commands in a context menu; ids below are the control's.
inline constexpr int kFirstShellCommand = 1000;
// The id the shell's rename command has in menus made with renaming allowed.
inline constexpr int kRenameShellCommand = 1018;

struct ShellMenuCommand
{
    int id = 0;
    std::string text;
    std::string verb;
};

// A shell context menu made for some items, shown and run on the GUI thread.
class IShellContextMenu
{
public:
    virtual ~IShellContextMenu() = default;
    // The menu's commands, submenus flattened, with their verbs where they have one.
    virtual std::vector<ShellMenuCommand> Commands() = 0;
    // Shows the menu at the screen point for the owner window: the chosen command's id, 0 when
    // the menu closed without a choice. `hint` hears the help text of each command pointed at.
    virtual int Track(std::uintptr_t owner, int x, int y,
                      const std::function<void(const std::string&)>& hint) = 0;
    // Runs the command of the id; false when the shell refused.
    virtual bool Invoke(int id) = 0;
};

// The data of a drag in progress, as the system hands it to a drop target.
class IDragData
{
public:
    virtual ~IDragData() = default;
};

// The shell's own drop target of a folder, which does what a drop onto it means.
class IShellDropTarget
{
public:
    virtual ~IShellDropTarget() = default;
    // Each answers the drop effect the folder would take.
    virtual std::uint32_t DragEnter(IDragData& data, std::uint32_t keyState, int x, int y,
                                    std::uint32_t effect) = 0;
    virtual std::uint32_t DragOver(std::uint32_t keyState, int x, int y, std::uint32_t effect) = 0;
    virtual void DragLeave() = 0;
    virtual std::uint32_t Drop(IDragData& data, std::uint32_t keyState, int x, int y,
                               std::uint32_t effect) = 0;
};

class IShellNamespace
{
public:
    virtual ~IShellNamespace() = default;
    // The folder's items as one-item lists; none when the folder cannot be listed. A listing
    // that breaks off for another reason than the folder's own failure raises rtl::Exception
    // with the system's message.
    virtual std::optional<std::vector<IdList>> Enumerate(const IdList& folder, unsigned flags) = 0;
    // Why the folder cannot be opened, in the system's words; empty when it can.
    virtual std::string BindFailure(const IdList& folder) = 0;
    // The system's warning sound, for what the user asked and the control could not do.
    virtual void Beep() = 0;
    // The asked attributes of an item of the folder (0 on failure).
    virtual std::uint32_t Attributes(const IdList& folder, const IdList& item,
                                     std::uint32_t mask) = 0;
    virtual std::string DisplayName(const IdList& folder, const IdList& item,
                                    ShellNameKind kind) = 0;
    // The folder's order of two of its items by a details column (0: the name): negative, 0 or
    // positive.
    virtual int Compare(const IdList& folder, const IdList& a, const IdList& b, int column = 0) = 0;
    virtual ItemDetails Details(const IdList& folder, const IdList& item) = 0;
    // The details columns the folder describes itself, up to the first it does not show by
    // default; empty when it describes none.
    virtual std::vector<ShellDetailsColumn> DetailsColumns(const IdList& folder) = 0;
    // The text of an item in one of the folder's own details columns; empty when it has none.
    virtual std::string DetailsText(const IdList& folder, const IdList& item, int column) = 0;
    // The user's own widths of the file views' columns, as stored; empty when none are stored.
    virtual std::string StoredColumnWidths() = 0;
    // The absolute list of a path; none when it does not parse.
    virtual std::optional<IdList> ParsePath(const std::string& path) = 0;
    // The file-system path of an absolute list, in the short form where the ANSI code page lacks
    // a character of its name; empty when the item is not in the file system or has neither form.
    virtual std::string PathOf(const IdList& absolute) = 0;
    // A special folder's absolute list by its number.
    virtual std::optional<IdList> SpecialFolder(int number) = 0;
    virtual int IconIndex(const IdList& absolute, bool open) = 0;
    // The item's new one-item list after the rename; none when the shell refused.
    virtual std::optional<IdList> Rename(const IdList& folder, const IdList& item,
                                         const std::string& name) = 0;
    // Runs the command of the items' shell context menu that carries the verb ("copy", "cut",
    // "paste", "delete"), or the menu's default command for an empty verb; with no items, of the
    // menu of the folder's open view. False when the menu has no such command or the shell
    // refused.
    virtual bool InvokeVerb(const IdList& folder, const std::vector<IdList>& items,
                            const std::string& verb) = 0;
    // The shell's context menu of the folder's items (of the folder's open view with no items),
    // with the shell's rename command when `canRename`; none when the shell has no menu for them.
    virtual std::unique_ptr<IShellContextMenu> ContextMenu(const IdList& folder,
                                                           const std::vector<IdList>& items,
                                                           bool canRename) = 0;
    // The drop target of a folder's item (of the desktop for the desktop's empty lists); none when
    // the item takes no drops.
    virtual std::unique_ptr<IShellDropTarget> DropTarget(const IdList& folder,
                                                         const IdList& item) = 0;
    // Drags the folder's items with the mouse button (a key-state button bit) until they are
    // dropped or the drag is given up; true when they were dropped.
    virtual bool Drag(const IdList& folder, const std::vector<IdList>& items,
                      std::uint32_t allowedEffects, std::uint32_t button) = 0;
    // What the dragged items allow (copy, move, link: the drop effect bits); all of it when the
    // data names no shell items.
    virtual std::uint32_t AllowedEffects(IDragData& data) = 0;
    // What a shortcut file holds, its target resolved without asking the user (mode 1) or with
    // the user's help (mode 0); the target's list only when asked for. None when the file is no
    // shortcut or a step of reading it failed.
    virtual std::optional<TLinkData> ResolveShellLink(const std::string& path,
                                                      std::uint8_t resolveMode,
                                                      bool wantIdList) = 0;
    // Asks the shell to check again what it knows of My Computer's drives.
    virtual void ValidateComputerFolder() = 0;
    // Drops the folder's items onto the Send To entry that a control's menu offered under the
    // id; false when the entry is gone or refused them.
    virtual bool SendTo(int id, const IdList& folder, const std::vector<IdList>& items) = 0;
};

// Watches folders for changes on a worker and tells the control on its own thread, with the
// slot of the watch that fired. A watch may see only a folder's direct children.
class IFolderWatch
{
public:
    virtual ~IFolderWatch() = default;
    // The slot of the new watch; -1 when the folder cannot be watched.
    virtual int AddWatch(const std::string& path, std::uint32_t filter, bool subtree) = 0;
    virtual void RemoveAllWatches() = 0;
};

// The device changes the controls act on, with the system's values.
inline constexpr std::uint32_t kDeviceArrival = 0x8000;
inline constexpr std::uint32_t kDeviceRemoveComplete = 0x8004;

// The process's one hearer of devices that come and go: the controls that registered are told
// in the order they registered, while it is enabled; one that fails does not keep the rest from
// hearing. It also holds off the shell's re-reading of the drives while a refresh runs.
class TNsDeviceChangeHandler
{
public:
    using Callback = std::function<void(std::uint32_t event)>;
    void Add(Callback callback, const void* control);
    // The first registration of the control.
    void Remove(const void* control);
    void Broadcast(std::uint32_t event);
    bool enabled = true;

    // Makes the shell drop what it knows of the drives, unless a refresh holds that off.
    void ValidateComputerFolder(IShellNamespace& shell);
    void HoldValidation() { ++m_validationHeld; }
    void ReleaseValidation() { --m_validationHeld; }

private:
    std::vector<std::pair<Callback, const void*>> m_callbacks;
    int m_validationHeld = 0;
};

// Change filters, with the system's values.
inline constexpr std::uint32_t kWatchFileNames = 1;
inline constexpr std::uint32_t kWatchFolderNames = 2;

enum class DriveKind
{
    Other,
    Removable,
    Fixed,
    Remote,
    CdRom,
    RamDisk
};

struct DriveRoot
{
    char letter = 'C';
    DriveKind kind = DriveKind::Fixed;
    // For a network drive: its connection is up.
    bool connected = true;
};

class IFolderWatchService
{
public:
    virtual ~IFolderWatchService() = default;
    // `changed` runs on the thread that made the watch, never after the watch is gone, with the
    // slot of a watch that fired.
    virtual std::unique_ptr<IFolderWatch> Watch(std::function<void(int slot)> changed) = 0;
    virtual std::vector<DriveRoot> Drives() = 0;
    // The hearer of the system's device changes.
    virtual TNsDeviceChangeHandler& DeviceChanges() = 0;
};

// Fixed and RAM drives are watched, network drives while connected; removable ones never.
bool DriveIsWatched(const DriveRoot& drive);

// The application of the control's form; none for a page loaded for inspection only.
TApplication* ApplicationOf(const TControl& control);
// The namespace of the control's application; none leaves the shell controls empty.
IShellNamespace* NamespaceOf(const TControl& control);
// The folder watches of the control's application; none leaves the controls unwatched.
IFolderWatchService* FolderWatchOf(const TControl& control);

// Registers the control with its application's device-change hearer: the hearer, or none while
// the control's application cannot be reached.
TNsDeviceChangeHandler* ListenForDeviceChanges(const TControl& control,
                                               TNsDeviceChangeHandler::Callback callback);

// The overlay an item's attributes call for: 0 (the first) shared, 1 a shortcut, -1 none.
int OverlayOfAttributes(std::uint32_t attributes);

// The answer of a comparison no namespace could make.
inline constexpr int kCompareUnknown = 0x7FFFFFFF;
// Two absolute lists compared by the desktop: 0 when equal; -1 when only one is missing or only
// one is the desktop's empty list; kCompareUnknown without a namespace.
int CompareIdLists(IShellNamespace* shell, const IdList& a, const IdList& b);

}  // namespace setup::ui
