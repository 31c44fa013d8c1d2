/*
 * Implements the shell-namespace interface over the Windows shell's COM folders. Each folder
 * operation first binds an absolute list to an IShellFolder through the desktop folder; the
 * desktop is fetched once and shared, and the empty list binds the desktop itself. Item lists are
 * handed to COM as raw pointers into the IdList bytes. Lists the shell allocates are copied into
 * IdList and freed by Adopt. Context-menu verbs, drag and drop, Send To and shortcut reading build
 * on the bound folder, and each COM object is released before the call returns. The constructor
 * joins OLE on its thread, and the destructor leaves it only if that join succeeded.
 */
#include "setup/ui/shell/shell_namespace_win32.h"

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <cstdio>

#include "core/ansi_path_win32.h"
#include "core/text_convert.h"
#include "setup/rtl/exceptions.h"
#include "setup/ui/shell/send_to_win32.h"
#include "setup/ui/shell/shell_context_menu_win32.h"
#include "setup/ui/shell/shell_data_object_win32.h"
#include "setup/ui/shell/shell_details_win32.h"
#include "setup/ui/shell/shell_drop_target_win32.h"
#include "setup/ui/shell/shell_transfer.h"

namespace setup::ui {

namespace {

// Indexed by ShellNameKind's underlying value, so the enum's order and this table must stay in
// step. Editing names are asked relative to their folder.
constexpr DWORD kNameFlags[] = {SHGDN_NORMAL, SHGDN_INFOLDER, SHGDN_FORPARSING,
                                SHGDN_INFOLDER | SHGDN_FOREDITING};

LPCITEMIDLIST AsPidl(const IdList& list)
{
    // No copy is made: the pointer is valid only while the IdList lives and is not modified.
    return reinterpret_cast<LPCITEMIDLIST>(list.data());
}

bool Usable(const IdList& list)
{
    // Lists whose IdListSize is zero count as unusable and are never handed to the shell as items.
    return IdListSize(list) != 0;
}

// The file-system path of an absolute list (the desktop's for an empty one); empty when none.
std::wstring WidePathOf(const IdList& absolute)
{
    const IdList list = Usable(absolute) ? absolute : DesktopIdList();
    wchar_t buffer[MAX_PATH + 1] = {};
    // On failure the function returns an empty string rather than a partial buffer.
    if (!::SHGetPathFromIDListW(AsPidl(list), buffer))
        return {};
    return buffer;
}

// Takes the shell's list into bytes and frees it.
IdList Adopt(LPITEMIDLIST pidl)
{
    if (!pidl)
        return {};
    // ILGetSize includes the terminator, so the copy holds the whole list. The shell's block is
    // then freed with the COM task allocator that produced it.
    IdList list(reinterpret_cast<const char*>(pidl), ::ILGetSize(pidl));
    ::CoTaskMemFree(pidl);
    return list;
}

template <class T>
void Release(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

// Menu command ids are placed from 1000 to 0x7FFF. The finders return the offset from 1000, which
// is what InvokeCommand takes. Example: a verb found at id 1017 yields offset 17.
constexpr UINT kFirstCommand = 1000;
constexpr UINT kLastCommand = 0x7FFF;

// The offset of the menu's command that carries the verb; -1 when none does.
int FindVerbCommand(IContextMenu& menu, const std::string& verb)
{
    HMENU popup = ::CreatePopupMenu();
    if (!popup)
        return -1;
    int found = -1;
    // The loop stops at the first match. Separators and submenus report id -1 and are skipped, as
    // are ids below the first command. Verbs are compared case-insensitively in the user's locale.
    if (SUCCEEDED(menu.QueryContextMenu(popup, 0, kFirstCommand, kLastCommand, CMF_EXPLORE))) {
        const int count = ::GetMenuItemCount(popup);
        for (int i = 0; i < count && found < 0; ++i) {
            const UINT id = ::GetMenuItemID(popup, i);
            if (id == static_cast<UINT>(-1) || id < kFirstCommand)
                continue;
            char name[MAX_PATH] = {};
            if (FAILED(menu.GetCommandString(id - kFirstCommand, GCS_VERBA, nullptr, name,
                                             sizeof(name))))
                continue;
            // Forces termination in case the handler filled the whole buffer.
            name[MAX_PATH - 1] = 0;
            if (::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, name, -1, verb.c_str(),
                                 -1) == CSTR_EQUAL)
                found = static_cast<int>(id - kFirstCommand);
        }
    }
    ::DestroyMenu(popup);
    return found;
}

// The offset of the menu's default command; -1 when it has none.
int FindDefaultCommand(IContextMenu& menu)
{
    HMENU popup = ::CreatePopupMenu();
    if (!popup)
        return -1;
    int found = -1;
    if (SUCCEEDED(menu.QueryContextMenu(popup, 0, kFirstCommand, kLastCommand, CMF_DEFAULTONLY))) {
        // With FALSE, GetMenuDefaultItem returns a command id, not a position, so it is mapped to
        // an offset the same way.
        const UINT id = ::GetMenuDefaultItem(popup, FALSE, 0);
        if (id != static_cast<UINT>(-1) && id >= kFirstCommand)
            found = static_cast<int>(id - kFirstCommand);
    }
    ::DestroyMenu(popup);
    return found;
}

// Runs the verb's command of the menu (its default command for an empty verb); false when no
// command carries it.
bool InvokeMenuVerb(IContextMenu& menu, const std::string& verb)
{
    const int command = verb.empty() ? FindDefaultCommand(menu) : FindVerbCommand(menu, verb);
    if (command < 0)
        return false;
    CMINVOKECOMMANDINFO info{};
    info.cbSize = sizeof(info);
    // The command offset travels in the verb pointer, as an integer resource id.
    info.lpVerb = MAKEINTRESOURCEA(command);
    info.nShow = SW_SHOWNORMAL;
    return SUCCEEDED(menu.InvokeCommand(&info));
}

}  // namespace

namespace {

// The system's text for a failure code; the code itself when the system has none.
std::string SystemMessage(HRESULT code)
{
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER, the system allocates the text and writes its address through the
    // pointer passed here. That buffer is freed with LocalFree once copied.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message(text ? text : L"", length);
    if (text)
        ::LocalFree(text);
    // System messages end with a line break, which is stripped so the text can be embedded.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r'))
        message.pop_back();
    if (message.empty()) {
        char number[16];
        // With no system text, the code is shown as 0x followed by eight hex digits.
        std::snprintf(number, sizeof(number), "0x%08lX", static_cast<unsigned long>(code));
        return number;
    }
    return core::WideToAnsi(message);
}

}  // namespace

Win32ShellNamespace::Win32ShellNamespace()
{
    // OLE, not only COM: the clipboard verbs need it.
    m_comJoined = SUCCEEDED(::OleInitialize(nullptr));
}

Win32ShellNamespace::~Win32ShellNamespace()
{
    Release(m_desktop);
    if (m_comJoined)
        ::OleUninitialize();
}

IShellFolder* Win32ShellNamespace::Desktop() const
{
    // Asked for on first use: a run whose pages show no shell control never needs it.
    std::call_once(m_desktopAsked, [this] {
        if (FAILED(::SHGetDesktopFolder(&m_desktop)))
            m_desktop = nullptr;
    });
    return m_desktop;
}

IShellFolder* Win32ShellNamespace::Bind(const IdList& folder) const
{
    IShellFolder* desktop = Desktop();
    if (!desktop)
        return nullptr;
    // A list with no items or an unreadable count binds the desktop itself. AddRef lets callers
    // release every result the same way.
    if (IdListCount(folder).value_or(0) == 0) {
        desktop->AddRef();
        return desktop;
    }
    IShellFolder* bound = nullptr;
    if (FAILED(desktop->BindToObject(AsPidl(folder), nullptr, IID_IShellFolder,
                                     reinterpret_cast<void**>(&bound))))
        return nullptr;
    return bound;
}

std::optional<std::vector<IdList>> Win32ShellNamespace::Enumerate(const IdList& folder,
                                                                  unsigned flags)
{
    IShellFolder* shellFolder = Bind(folder);
    if (!shellFolder)
        return std::nullopt;
    IEnumIDList* items = nullptr;
    // Critical-error mode keeps the system from raising its own error dialogs, such as for an
    // empty drive, while listing. The previous mode is restored afterward.
    const UINT previousMode = ::SetErrorMode(SEM_FAILCRITICALERRORS);
    const HRESULT listed = shellFolder->EnumObjects(nullptr, flags, &items);
    std::optional<std::vector<IdList>> found;
    // S_FALSE with no enumerator is an empty folder.
    HRESULT next = S_FALSE;
    // If EnumObjects fails, found stays empty and next stays S_FALSE, so the call returns none.
    // Success without S_OK, or without an enumerator, yields an empty vector.
    if (listed == S_OK && items) {
        found.emplace();
        LPITEMIDLIST item = nullptr;
        while ((next = items->Next(1, &item, nullptr)) == S_OK)
            found->push_back(Adopt(item));
    } else if (SUCCEEDED(listed)) {
        found.emplace();
    }
    ::SetErrorMode(previousMode);
    // Both objects are released before the result is checked, so the throw below leaves nothing
    // held.
    Release(items);
    Release(shellFolder);
    // The end of the items, or the folder's own failure, which leaves it unlisted.
    if (next == E_FAIL)
        return std::nullopt;
    if (next != S_FALSE && next != HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS))
        throw rtl::Exception(SystemMessage(next));
    return found;
}

std::string Win32ShellNamespace::BindFailure(const IdList& folder)
{
    IShellFolder* desktop = Desktop();
    if (!desktop)
        return SystemMessage(E_FAIL);
    // The desktop itself always opens.
    if (IdListCount(folder).value_or(0) == 0)
        return {};
    IShellFolder* bound = nullptr;
    const HRESULT result = desktop->BindToObject(AsPidl(folder), nullptr, IID_IShellFolder,
                                                 reinterpret_cast<void**>(&bound));
    // Only the outcome matters; a bound folder is released at once.
    Release(bound);
    return SUCCEEDED(result) ? std::string() : SystemMessage(result);
}

void Win32ShellNamespace::Beep()
{
    ::MessageBeep(0xFFFFFFFF);
}

std::uint32_t Win32ShellNamespace::Attributes(const IdList& folder, const IdList& item,
                                              std::uint32_t mask)
{
    if (!Usable(item))
        return 0;
    IShellFolder* shellFolder = Bind(folder);
    if (!shellFolder)
        return 0;
    // GetAttributesOf reads the asked bits and may add others, so the result is masked back to the
    // request.
    SFGAOF attributes = mask;
    LPCITEMIDLIST items[] = {AsPidl(item)};
    if (FAILED(shellFolder->GetAttributesOf(1, items, &attributes)))
        attributes = 0;
    Release(shellFolder);
    return attributes & mask;
}

std::string Win32ShellNamespace::DisplayName(const IdList& folder, const IdList& item,
                                             ShellNameKind kind)
{
    IShellFolder* shellFolder = Bind(folder);
    if (!shellFolder)
        return {};
    std::string name;
    STRRET text{};
    const IdList& named = Usable(item) ? item : folder;
    IShellFolder* asking = shellFolder;
    // Without an item, the folder names itself. That works because absolute lists are relative to
    // the desktop.
    if (!Usable(item)) {
        // The folder itself: its name as the desktop gives it.
        asking = Desktop();
    }
    if (asking &&
        SUCCEEDED(asking->GetDisplayNameOf(AsPidl(named), kNameFlags[int(kind)], &text))) {
        wchar_t buffer[MAX_PATH + 1] = {};
        // StrRetToBufW also frees any string the shell allocated inside the STRRET.
        if (SUCCEEDED(::StrRetToBufW(&text, AsPidl(named), buffer, MAX_PATH)))
            name = core::WideToAnsi(buffer);
    }
    Release(shellFolder);
    return name;
}

int Win32ShellNamespace::Compare(const IdList& folder, const IdList& a, const IdList& b, int column)
{
    IShellFolder* shellFolder = Bind(folder);
    // With no bound folder or an unusable list, the order falls back to a byte comparison;
    // releasing a null folder does nothing.
    if (!shellFolder || !Usable(a) || !Usable(b)) {
        Release(shellFolder);
        return a.compare(b);
    }
    const HRESULT result =
        shellFolder->CompareIDs(static_cast<LPARAM>(column & 0xFFFF), AsPidl(a), AsPidl(b));
    Release(shellFolder);
    if (FAILED(result))
        return 0;
    return static_cast<short>(HRESULT_CODE(result));
}

ItemDetails Win32ShellNamespace::Details(const IdList& folder, const IdList& item)
{
    ItemDetails details;
    const IdList absolute = ConcatIdLists(folder, item);
    // Only shown: the wide path serves also a name the ANSI code page cannot hold.
    const std::wstring path = WidePathOf(absolute);
    if (path.empty()) {
        // Items with no file-system path get only this type; they get no size or date.
        details.type = "System Folder";
        return details;
    }
    SHFILEINFOW info{};
    if (::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(absolute.data()), 0, &info, sizeof(info),
                         SHGFI_PIDL | SHGFI_TYPENAME))
        details.type = core::WideToAnsi(info.szTypeName);
    // Paths of three characters or fewer, such as a drive root like C:\, stop after the type.
    if (path.size() <= 3)
        return details;
    WIN32_FIND_DATAW found{};
    const UINT oldMode = ::SetErrorMode(SEM_FAILCRITICALERRORS);
    HANDLE search = ::FindFirstFileW(path.c_str(), &found);
    ::SetErrorMode(oldMode);
    if (search == INVALID_HANDLE_VALUE)
        return details;
    ::FindClose(search);
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        details.hasSize = true;
        // The size is assembled from its high and low 32-bit halves; folders get no size.
        details.size = (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    }
    FILETIME written = found.ftLastWriteTime;
    // A zero last-write time falls back to the creation time.
    if (written.dwLowDateTime == 0 && written.dwHighDateTime == 0)
        written = found.ftCreationTime;
    FILETIME local{};
    SYSTEMTIME time{};
    if (::FileTimeToLocalFileTime(&written, &local) && ::FileTimeToSystemTime(&local, &time)) {
        wchar_t date[80] = {};
        wchar_t clock[80] = {};
        ::GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date, 80);
        ::GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &time, nullptr, clock, 80);
        // The local date and time are formatted in the user's locale and joined by a space.
        details.modified = core::WideToAnsi(date) + " " + core::WideToAnsi(clock);
    }
    return details;
}

std::vector<ShellDetailsColumn> Win32ShellNamespace::DetailsColumns(const IdList& folder)
{
    IShellFolder* shellFolder = Bind(folder);
    if (!shellFolder)
        return {};
    auto columns = FolderDetailsColumns(*shellFolder);
    Release(shellFolder);
    return columns;
}

std::string Win32ShellNamespace::DetailsText(const IdList& folder, const IdList& item, int column)
{
    if (!Usable(item))
        return {};
    IShellFolder* shellFolder = Bind(folder);
    if (!shellFolder)
        return {};
    std::string text = FolderDetailsText(*shellFolder, AsPidl(item), column);
    Release(shellFolder);
    return text;
}

std::string Win32ShellNamespace::StoredColumnWidths()
{
    // The value is short; a longer one is not the layout the widths are read from.
    BYTE data[22] = {};
    DWORD size = sizeof(data);
    DWORD type = 0;
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer",
                        0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    // A value larger than the buffer makes the query fail, so it yields the empty answer. On
    // success, size holds the bytes actually read.
    const LONG read = ::RegQueryValueExA(key, "DirectoryCols", nullptr, &type, data, &size);
    ::RegCloseKey(key);
    if (read != ERROR_SUCCESS || type != REG_BINARY)
        return {};
    return std::string(reinterpret_cast<const char*>(data), size);
}

std::optional<IdList> Win32ShellNamespace::ParsePath(const std::string& path)
{
    IShellFolder* desktop = Desktop();
    // Paths over MAX_PATH are refused before conversion. ParseDisplayName takes a writable string,
    // hence wide.data().
    if (!desktop || path.empty() || path.size() > MAX_PATH)
        return std::nullopt;
    std::wstring wide = core::AnsiToWide(path);
    LPITEMIDLIST pidl = nullptr;
    if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, wide.data(), nullptr, &pidl, nullptr)))
        return std::nullopt;
    return Adopt(pidl);
}

std::string Win32ShellNamespace::PathOf(const IdList& absolute)
{
    const std::wstring path = WidePathOf(absolute);
    if (path.empty())
        return {};
    // The chosen folder becomes a path of the run: a best-fit form could name another folder.
    return core::OwnAnsiPathOrShortForm(path).value_or(std::string());
}

std::optional<IdList> Win32ShellNamespace::SpecialFolder(int number)
{
    LPITEMIDLIST pidl = nullptr;
    // Only the low seven bits of the number are passed, and a null result counts as failure.
    if (FAILED(::SHGetSpecialFolderLocation(nullptr, number & 0x7F, &pidl)) || !pidl)
        return std::nullopt;
    return Adopt(pidl);
}

int Win32ShellNamespace::IconIndex(const IdList& absolute, bool open)
{
    // An unusable list gets the desktop's icon; a failed lookup gives index 0.
    const IdList list = Usable(absolute) ? absolute : DesktopIdList();
    SHFILEINFOW info{};
    UINT flags = SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON;
    if (open)
        flags |= SHGFI_OPENICON;
    if (!::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(list.data()), 0, &info, sizeof(info), flags))
        return 0;
    return info.iIcon;
}

std::optional<IdList> Win32ShellNamespace::Rename(const IdList& folder, const IdList& item,
                                                  const std::string& name)
{
    // Empty names and names over MAX_PATH are refused before binding.
    if (!Usable(item) || name.empty() || name.size() > MAX_PATH)
        return std::nullopt;
    IShellFolder* shellFolder = Bind(folder);
    if (!shellFolder)
        return std::nullopt;
    std::wstring wide = core::AnsiToWide(name);
    LPITEMIDLIST renamed = nullptr;
    const HRESULT result =
        shellFolder->SetNameOf(nullptr, AsPidl(item), wide.c_str(), SHGDN_INFOLDER, &renamed);
    Release(shellFolder);
    if (FAILED(result))
        return std::nullopt;
    if (renamed)
        return Adopt(renamed);
    // The shell renamed without handing out the new item: look it up by its new name.
    auto parsed = ParsePath(PathOf(folder) + "\\" + name);
    if (!parsed)
        return std::nullopt;
    return IdListLast(*parsed);
}

IContextMenu* Win32ShellNamespace::MenuOf(const IdList& folder, const std::vector<IdList>& items)
{
    std::vector<LPCITEMIDLIST> pidls;
    for (const IdList& item : items) {
        // A single unusable item refuses the whole menu. With no items, the folder's view object
        // supplies the menu.
        if (!Usable(item))
            return nullptr;
        pidls.push_back(AsPidl(item));
    }
    IShellFolder* shellFolder = Bind(folder);
    if (!shellFolder)
        return nullptr;
    IContextMenu* menu = nullptr;
    HRESULT made = E_FAIL;
    if (pidls.empty())
        made = shellFolder->CreateViewObject(nullptr, IID_IContextMenu,
                                             reinterpret_cast<void**>(&menu));
    else
        made =
            shellFolder->GetUIObjectOf(nullptr, static_cast<UINT>(pidls.size()), pidls.data(),
                                       IID_IContextMenu, nullptr, reinterpret_cast<void**>(&menu));
    Release(shellFolder);
    // On failure any partial object is released and null returned; otherwise the caller owns one
    // reference.
    if (FAILED(made))
        Release(menu);
    return menu;
}

std::unique_ptr<IShellContextMenu> Win32ShellNamespace::ContextMenu(
    const IdList& folder, const std::vector<IdList>& items, bool canRename)
{
    return MakeShellContextMenu(MenuOf(folder, items), canRename);
}

bool Win32ShellNamespace::InvokeVerb(const IdList& folder, const std::vector<IdList>& items,
                                     const std::string& verb)
{
    IContextMenu* menu = MenuOf(folder, items);
    // The verb is looked up only when a menu was made; the menu is released either way.
    const bool done = menu && InvokeMenuVerb(*menu, verb);
    Release(menu);
    // Some shells offer "paste" only in the menu of a folder's open view.
    if (!done && items.size() == 1 && Usable(items.front()) &&
        ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, verb.c_str(), -1, "paste", -1) ==
            CSTR_EQUAL)
        return InvokeVerb(ConcatIdLists(folder, items.front()), {}, verb);
    return done;
}

IDataObject* Win32ShellNamespace::DataObjectOf(const IdList& folder,
                                               const std::vector<IdList>& items)
{
    // One unusable item refuses the whole data object, as in MenuOf.
    for (const IdList& item : items)
        if (!Usable(item))
            return nullptr;
    IShellFolder* shellFolder = Bind(folder);
    if (!shellFolder)
        return nullptr;
    IDataObject* data = MakeShellDataObject(*shellFolder, folder, items);
    Release(shellFolder);
    return data;
}

std::uint32_t Win32ShellNamespace::AllowedEffectsOf(IDataObject& data)
{
    IShellFolder* desktop = Desktop();
    // Without the desktop folder, every effect is allowed.
    return desktop ? AllowedEffectsOfData(data, *desktop) : kDropAll;
}

std::uint32_t Win32ShellNamespace::AllowedEffects(IDragData& data)
{
    // Only Win32DragData carries a COM data object; any other drag data allows every effect.
    auto* dragged = dynamic_cast<Win32DragData*>(&data);
    return dragged ? AllowedEffectsOf(dragged->object) : kDropAll;
}

bool Win32ShellNamespace::Drag(const IdList& folder, const std::vector<IdList>& items,
                               std::uint32_t allowedEffects, std::uint32_t button)
{
    IDataObject* data = DataObjectOf(folder, items);
    if (!data)
        return false;
    IDropSource* source = MakeDropSource(button);
    DWORD effect = 0;
    // DoDragDrop runs its own loop until the drop or cancel. Only DRAGDROP_S_DROP counts as
    // dropped; cancels and errors give false. The effect it reports is not used.
    const HRESULT result = ::DoDragDrop(data, source, allowedEffects, &effect);
    source->Release();
    data->Release();
    return result == DRAGDROP_S_DROP;
}

namespace {

// Owns one reference to the shell's IDropTarget and releases it on destruction. Copies are
// deleted, so that reference is released exactly once.
class ShellFolderDropTarget final : public IShellDropTarget
{
public:
    explicit ShellFolderDropTarget(IDropTarget* target) : m_target(target) {}
    ~ShellFolderDropTarget() override { m_target->Release(); }
    ShellFolderDropTarget(const ShellFolderDropTarget&) = delete;
    ShellFolderDropTarget& operator=(const ShellFolderDropTarget&) = delete;

    std::uint32_t DragEnter(IDragData& data, std::uint32_t keyState, int x, int y,
                            std::uint32_t effect) override
    {
        auto* dragged = dynamic_cast<Win32DragData*>(&data);
        // The answer starts as the offered effect and the target narrows it. Data that is not
        // Win32DragData, or a failed call, answers 0.
        DWORD answer = effect;
        if (!dragged || FAILED(m_target->DragEnter(&dragged->object, keyState, {x, y}, &answer)))
            return 0;
        return answer;
    }
    std::uint32_t DragOver(std::uint32_t keyState, int x, int y, std::uint32_t effect) override
    {
        DWORD answer = effect;
        // A failed DragOver answers 0, meaning no effect.
        return SUCCEEDED(m_target->DragOver(keyState, {x, y}, &answer)) ? answer : 0;
    }
    void DragLeave() override { m_target->DragLeave(); }
    std::uint32_t Drop(IDragData& data, std::uint32_t keyState, int x, int y,
                       std::uint32_t effect) override
    {
        auto* dragged = dynamic_cast<Win32DragData*>(&data);
        DWORD answer = effect;
        if (!dragged || FAILED(m_target->Drop(&dragged->object, keyState, {x, y}, &answer)))
            return 0;
        return answer;
    }

private:
    IDropTarget* m_target;
};

}  // namespace

std::unique_ptr<IShellDropTarget> Win32ShellNamespace::DropTarget(const IdList& folder,
                                                                  const IdList& item)
{
    IShellFolder* shellFolder = Bind(folder);
    if (!shellFolder)
        return nullptr;
    IDropTarget* target = nullptr;
    HRESULT made = E_FAIL;
    // A usable item gets its own drop target; otherwise the bound folder's view object gives one,
    // which covers the desktop's empty lists.
    if (Usable(item)) {
        LPCITEMIDLIST pidl = AsPidl(item);
        made = shellFolder->GetUIObjectOf(nullptr, 1, &pidl, IID_IDropTarget, nullptr,
                                          reinterpret_cast<void**>(&target));
    } else {
        made = shellFolder->CreateViewObject(nullptr, IID_IDropTarget,
                                             reinterpret_cast<void**>(&target));
    }
    Release(shellFolder);
    if (FAILED(made) || !target)
        return nullptr;
    return std::make_unique<ShellFolderDropTarget>(target);
}

bool Win32ShellNamespace::SendTo(int id, const IdList& folder, const std::vector<IdList>& items)
{
    // The menu id is mapped to an index into the Send To list; ids outside it give a negative
    // index and false.
    const int index = SendToIndexOfCommand(id, SendToList().size());
    if (index < 0)
        return false;
    IDataObject* data = DataObjectOf(folder, items);
    if (!data)
        return false;
    const bool done =
        RunSendTo(SendToFolderPath(), SendToList()[static_cast<std::size_t>(index)].name, *data);
    data->Release();
    return done;
}

std::optional<TLinkData> Win32ShellNamespace::ResolveShellLink(const std::string& path,
                                                               std::uint8_t resolveMode,
                                                               bool wantIdList)
{
    if (path.empty() || path.size() > MAX_PATH)
        return std::nullopt;
    IShellLinkW* link = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link))))
        return std::nullopt;
    IPersistFile* file = nullptr;
    TLinkData data;
    data.resolveMode = resolveMode;
    wchar_t text[MAX_PATH + 1] = {};
    WIN32_FIND_DATAW found{};
    int icon = 0;
    WORD hotKey = 0;
    LPITEMIDLIST target = nullptr;
    // Silently: no window, and a moved target is looked for at most a millisecond.
    const DWORD flags = resolveMode == 0 ? 0 : SLR_NO_UI | (1u << 16);
    // Each step in turn; the first that fails ends the reading.
    bool read =
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(file->Load(core::AnsiToWide(path).c_str(), STGM_READ)) &&
        SUCCEEDED(link->Resolve(nullptr, flags)) &&
        SUCCEEDED(link->GetPath(text, MAX_PATH, &found, 0));
    if (read) {
        data.path = core::WideToAnsi(text);
        data.fileAttributes = found.dwFileAttributes;
        data.fileSize =
            (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        data.lastWriteTime =
            (static_cast<std::uint64_t>(found.ftLastWriteTime.dwHighDateTime) << 32) |
            found.ftLastWriteTime.dwLowDateTime;
    }
    // Each later getter runs only while read still holds. The shared buffer is cleared first, so a
    // getter that writes nothing cannot leave the previous field's text.
    const auto readText = [&](auto call, std::string& into) {
        text[0] = 0;
        read = read && SUCCEEDED(call());
        if (read)
            into = core::WideToAnsi(text);
    };
    readText([&] { return link->GetArguments(text, MAX_PATH); }, data.arguments);
    readText([&] { return link->GetDescription(text, MAX_PATH); }, data.description);
    readText([&] { return link->GetIconLocation(text, MAX_PATH, &icon); }, data.iconFile);
    readText([&] { return link->GetWorkingDirectory(text, MAX_PATH); }, data.workingFolder);
    int show = 0;
    // The show command and hot key come last, behind the same chain of successes.
    read = read && SUCCEEDED(link->GetShowCmd(&show)) && SUCCEEDED(link->GetHotkey(&hotKey));
    if (read && wantIdList) {
        read = SUCCEEDED(link->GetIDList(&target));
        // When GetIDList fails, Adopt of a null pointer leaves idList empty.
        data.idList = Adopt(target);
    }
    // Both interfaces are released whether or not reading succeeded; releasing a null one does
    // nothing.
    Release(file);
    Release(link);
    if (!read)
        return std::nullopt;
    data.iconIndex = icon;
    data.showCommand = show;
    data.hotKey = hotKey;
    // The option bits are set only on a complete read; a failed step returns none instead.
    data.options = kLinkDataComplete;
    return data;
}

void Win32ShellNamespace::ValidateComputerFolder()
{
    const auto computer = SpecialFolder(kMyComputer);
    IShellFolder* folder = computer ? Bind(*computer) : nullptr;
    if (!folder)
        return;
    // No items: the folder drops what it knew of its drives.
    SFGAOF attributes = SFGAO_VALIDATE;
    // The attribute call's result is ignored; only its side effect on the folder is wanted.
    folder->GetAttributesOf(0, nullptr, &attributes);
    Release(folder);
}

}  // namespace setup::ui
