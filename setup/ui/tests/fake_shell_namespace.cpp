/*
 * Backs the shell interface with a tree of Item nodes rooted at m_desktop, with My Computer
 * holding the single drive C: and a virtual Control Panel beside it. Every query turns an absolute
 * id list into a node through Find, which walks the tree by the names carried as item payloads,
 * while PathOf and ParsePath convert between such lists and "C:\..." paths. Add, Remove, Rename,
 * the verbs and drops edit the tree in place, so later queries see their effect, and the public
 * vectors record what the code under test asked for. Add and AddToControlPanel rely on the
 * constructor's child order: My Computer first, Control Panel last.
 */
#include "setup/ui/tests/fake_shell_namespace.h"

#include <algorithm>
#include <cctype>

namespace setup::ui::testing {

namespace {

// Case-folds byte by byte; the unsigned char cast keeps std::tolower defined for bytes above 127.
// Every case-insensitive name comparison here goes through it.
std::string Lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Splits on backslashes and drops empty pieces, so `C:\Apps\` and `C:\\Apps` both give {"C:",
// "Apps"}, and an empty path gives no parts.
std::vector<std::string> Parts(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        // Steps past the separator; when end is path.size() this ends the loop.
        start = end + 1;
    }
    return parts;
}

}  // namespace

// The order of pushes is relied on: Add starts from the first child's first child (C:),
// AddToControlPanel from the last child. The desktop and C: keep the default fileSystem of true.
FakeShellNamespace::FakeShellNamespace()
{
    m_desktop.name = "Desktop";
    auto computer = std::make_unique<Item>();
    computer->name = "My Computer";
    computer->fileSystem = false;
    auto drive = std::make_unique<Item>();
    drive->name = "C:";
    computer->children.push_back(std::move(drive));
    auto panel = std::make_unique<Item>();
    panel->name = "Control Panel";
    panel->fileSystem = false;
    m_desktop.children.push_back(std::move(computer));
    m_desktop.children.push_back(std::move(panel));
}

// A list with no count gives nullptr, while an empty list gives the desktop itself. At each level
// the payload is matched case-insensitively against the current node's children; with no break,
// the last match wins, and a miss ends the walk with nullptr.
FakeShellNamespace::Item* FakeShellNamespace::Find(const IdList& absolute)
{
    const auto count = IdListCount(absolute);
    if (!count)
        return nullptr;
    Item* at = &m_desktop;
    for (std::size_t i = 0; i < *count && at; ++i) {
        const std::string name(IdItemPayload(IdListItem(absolute, i)));
        Item* next = nullptr;
        for (auto& child : at->children)
            if (Lowered(child->name) == Lowered(name))
                next = child.get();
        at = next;
    }
    return at;
}

// Always builds under C:, skipping parts[0] without reading it. Existing levels are matched by
// exact name and left unchanged, so only newly made levels get flags: intermediate ones are always
// visible folders. Example: Add("C:\a\b", true) makes folder a, then file b.
void FakeShellNamespace::Add(const std::string& path, bool file, bool hidden)
{
    Item* at = m_desktop.children.front()->children.front().get();
    const auto parts = Parts(path);
    for (std::size_t i = 1; i < parts.size(); ++i) {
        auto it = std::find_if(at->children.begin(), at->children.end(),
                               [&](const auto& child) { return child->name == parts[i]; });
        if (it == at->children.end()) {
            auto item = std::make_unique<Item>();
            item->name = parts[i];
            item->folder = !(file && i + 1 == parts.size());
            item->hidden = hidden && i + 1 == parts.size();
            at->children.push_back(std::move(item));
            it = at->children.end() - 1;
        }
        at = it->get();
    }
}

// Applets are neither folders nor file-system items, so Enumerate lists them only as non-folders
// and Attributes gives them kAttrFileSysAncestor.
void FakeShellNamespace::AddToControlPanel(const std::string& name)
{
    auto item = std::make_unique<Item>();
    item->name = name;
    item->folder = false;
    item->fileSystem = false;
    m_desktop.children.back()->children.push_back(std::move(item));
}

// Paths that ParsePath rejects are ignored. ParsePath has already found the full list, so its
// parent exists; children are erased by exact-case comparison with the last name, so every exact
// duplicate goes too.
void FakeShellNamespace::Remove(const std::string& path)
{
    auto list = ParsePath(path);
    if (!list)
        return;
    Item* parent = Find(IdListParent(*list, 1));
    const std::string name(IdItemPayload(IdListLast(*list)));
    std::erase_if(parent->children, [&](const auto& child) { return child->name == name; });
}

std::optional<std::vector<IdList>> FakeShellNamespace::Enumerate(const IdList& folder,
                                                                 unsigned flags)
{
    Item* at = Find(folder);
    if (!at || !at->folder)
        return std::nullopt;
    // The count rises only for found folders, so failed lookups and non-folders are not counted.
    ++enumerations;
    std::vector<IdList> items;
    // Unsorted, as a shell folder hands them out.
    for (auto it = at->children.rbegin(); it != at->children.rend(); ++it) {
        const Item& child = **it;
        // Hidden children need kEnumHidden in addition to the flag for their kind; each survivor
        // is returned as a single-item list holding its name.
        if (child.hidden && !(flags & kEnumHidden))
            continue;
        if (child.folder ? !(flags & kEnumFolders) : !(flags & kEnumNonFolders))
            continue;
        items.push_back(MakeIdItem(child.name));
    }
    return items;
}

std::string FakeShellNamespace::BindFailure(const IdList& folder)
{
    // Looked up by the folder's "C:\..." path as PathOf gives it, so lists outside C: cannot match
    // a real path key.
    auto it = bindFailures.find(PathOf(folder));
    return it == bindFailures.end() ? std::string() : it->second;
}

std::uint32_t FakeShellNamespace::Attributes(const IdList& folder, const IdList& item,
                                             std::uint32_t mask)
{
    const Item* at = Find(ConcatIdLists(folder, item));
    // Unknown items report no attributes at all, whatever the mask.
    if (!at)
        return 0;
    std::uint32_t attributes = kAttrCanRename | 7;  // copy, move, link
    if (at->folder)
        attributes |= kAttrFolder;
    // kAttrHasSubfolder needs a direct child that is a folder; files alone don't set it.
    if (std::any_of(at->children.begin(), at->children.end(),
                    [](const auto& child) { return child->folder; }))
        attributes |= kAttrHasSubfolder;
    if (at->hidden)
        attributes |= kAttrHidden;
    const std::string path = PathOf(ConcatIdLists(folder, item));
    if (links.count(path))
        attributes |= kAttrLink;
    if (std::find(shared.begin(), shared.end(), path) != shared.end())
        attributes |= kAttrShare;
    // Each node gets one of the two file-system bits, except Control Panel, which ends with
    // neither; My Computer and applets keep kAttrFileSysAncestor.
    attributes |= at->fileSystem ? kAttrFileSystem : kAttrFileSysAncestor;
    if (at->name == "Control Panel")
        attributes &= ~kAttrFileSysAncestor;
    // Only bits in mask are returned, so a zero mask gives 0 even for a found item.
    return attributes & mask;
}

std::string FakeShellNamespace::DisplayName(const IdList& folder, const IdList& item,
                                            ShellNameKind kind)
{
    const IdList absolute = ConcatIdLists(folder, item);
    // The parsing name is the C: path, which is empty for the desktop, My Computer and Control
    // Panel items; other kinds give the stored name with its case.
    if (kind == ShellNameKind::ForParsing)
        return PathOf(absolute);
    const Item* at = Find(absolute);
    return at ? at->name : std::string();
}

int FakeShellNamespace::Compare(const IdList& folder, const IdList& a, const IdList& b,
                                int column)
{
    // Size decides only for two found files of different sizes; otherwise column 1 falls through
    // to the folders-first order.
    if (column == 1) {
        const Item* itemA = Find(ConcatIdLists(folder, a));
        const Item* itemB = Find(ConcatIdLists(folder, b));
        if (itemA && itemB && !itemA->folder && !itemB->folder && itemA->size != itemB->size)
            return itemA->size < itemB->size ? -1 : 1;
    }
    // Folders first, then names; item by item for longer lists.
    const std::size_t countA = IdListCount(a).value_or(0);
    const std::size_t countB = IdListCount(b).value_or(0);
    // Level i is reached only when all earlier names matched, so b's item is looked up under the
    // same prefix as a's. At each level folders sort before non-folders, then lowered names
    // decide; e.g. a single-item "Apps" against "notes.TXT" in C: gives -1 because Apps is a
    // folder.
    for (std::size_t i = 0; i < std::min(countA, countB); ++i) {
        const IdList prefix = ConcatIdLists(folder, IdListParent(a, countA - i));
        const Item* itemA = Find(ConcatIdLists(prefix, IdListItem(a, i)));
        const Item* itemB = Find(ConcatIdLists(prefix, IdListItem(b, i)));
        const bool folderA = itemA && itemA->folder;
        const bool folderB = itemB && itemB->folder;
        if (folderA != folderB)
            return folderA ? -1 : 1;
        const std::string nameA = Lowered(std::string(IdItemPayload(IdListItem(a, i))));
        const std::string nameB = Lowered(std::string(IdItemPayload(IdListItem(b, i))));
        if (nameA != nameB)
            return nameA < nameB ? -1 : 1;
    }
    // Equal up to the shorter length: the shorter list sorts first, e.g. counts 1 and 2 give -1.
    return countA == countB ? 0 : (countA < countB ? -1 : 1);
}

ItemDetails FakeShellNamespace::Details(const IdList& folder, const IdList& item)
{
    const Item* at = Find(ConcatIdLists(folder, item));
    ItemDetails details;
    if (!at)
        return details;
    // Nodes outside the file system (My Computer, Control Panel, applets) are "System Folder" even
    // when they are folders; only files get a size.
    if (!at->fileSystem)
        details.type = "System Folder";
    else if (at->folder)
        details.type = "File Folder";
    else {
        details.hasSize = true;
        details.size = at->size;
        const std::size_t dot = at->name.rfind('.');
        // The type is the text after the last dot plus " File": "notes.TXT" gives "TXT File",
        // "makefile" gives "File".
        details.type = dot == std::string::npos ? "File" : at->name.substr(dot + 1) + " File";
    }
    return details;
}

// Does nothing for paths outside C: or not present; the size is read back by Details and by
// Compare's column 1.
void FakeShellNamespace::SetSize(const std::string& path, std::uint64_t size)
{
    if (auto list = ParsePath(path))
        if (Item* at = Find(*list))
            at->size = size;
}

// Accepts only paths whose first part is c: in any case. The list is My Computer, C:, then each
// later part as typed, and it is returned only if Find reaches it; "C:\" alone gives the two-item
// list of the drive.
std::optional<IdList> FakeShellNamespace::ParsePath(const std::string& path)
{
    const auto parts = Parts(path);
    if (parts.empty() || Lowered(parts.front()) != "c:")
        return std::nullopt;
    IdList list = ConcatIdLists(MakeIdItem("My Computer"), MakeIdItem("C:"));
    for (std::size_t i = 1; i < parts.size(); ++i)
        list = ConcatIdLists(list, MakeIdItem(parts[i]));
    if (!Find(list))
        return std::nullopt;
    return list;
}

std::string FakeShellNamespace::PathOf(const IdList& absolute)
{
    const std::size_t count = IdListCount(absolute).value_or(0);
    // Needs at least two items, an exact "My Computer" first payload and an existing node; the
    // second payload is not read and is always written as "C:\". Example: My Computer, C:, Apps,
    // a.txt gives "C:\Apps\a.txt".
    if (count < 2 || IdItemPayload(IdListItem(absolute, 0)) != "My Computer" || !Find(absolute))
        return {};
    std::string path = "C:\\";
    for (std::size_t i = 2; i < count; ++i) {
        if (i > 2)
            path += '\\';
        path += IdItemPayload(IdListItem(absolute, i));
    }
    return path;
}

// Only numbers 0 and 17 are known; any other gives nullopt.
std::optional<IdList> FakeShellNamespace::SpecialFolder(int number)
{
    if (number == 0)
        return DesktopIdList();
    if (number == 17)
        return MakeIdItem("My Computer");
    return std::nullopt;
}

std::optional<IdList> FakeShellNamespace::Rename(const IdList& folder, const IdList& item,
                                                 const std::string& name)
{
    Item* parent = Find(folder);
    Item* at = Find(ConcatIdLists(folder, item));
    if (!parent || !at)
        return std::nullopt;
    // Clashes are checked case-insensitively against siblings other than the item itself, so
    // changing only the case of a name succeeds. The returned single-item list carries the new
    // name.
    for (const auto& child : parent->children)
        if (child.get() != at && Lowered(child->name) == Lowered(name))
            return std::nullopt;
    at->name = name;
    return MakeIdItem(name);
}

bool FakeShellNamespace::SendTo(int id, const IdList& folder, const std::vector<IdList>& items)
{
    // Records "sendto id" and each item's path, and reports success without touching the tree.
    std::string run = "sendto " + std::to_string(id);
    for (const IdList& item : items)
        run += " " + PathOf(ConcatIdLists(folder, item));
    verbs.push_back(run);
    return true;
}

std::optional<TLinkData> FakeShellNamespace::ResolveShellLink(const std::string& path,
                                                              std::uint8_t resolveMode, bool)
{
    // Only the exact path string is looked up; the third argument is ignored, and the data holds
    // the target path, the given mode and kLinkDataComplete.
    auto it = links.find(path);
    if (it == links.end())
        return std::nullopt;
    TLinkData data;
    data.path = it->second;
    data.resolveMode = resolveMode;
    data.options = kLinkDataComplete;
    return data;
}

bool FakeShellNamespace::InvokeVerb(const IdList& folder, const std::vector<IdList>& items,
                                    const std::string& verb)
{
    std::vector<IdList> absolutes;
    for (const IdList& item : items)
        absolutes.push_back(ConcatIdLists(folder, item));
    // No items means the verb applies to the folder itself.
    if (items.empty())
        absolutes.push_back(folder);
    // Every target must exist before anything is recorded.
    for (const IdList& absolute : absolutes)
        if (!Find(absolute))
            return false;
    // Recorded before the verb is checked, so a refused or unknown verb still leaves an entry; it
    // names only the first target.
    verbs.push_back(verb + " " + PathOf(absolutes.front()));
    if (verb == "delete") {
        // Each item is removed through its path, so only items under C: can go.
        for (const IdList& absolute : absolutes)
            Remove(PathOf(absolute));
    } else if (verb == "copy" || verb == "cut") {
        // The clipboard survives a copy and paste, so it can be pasted again; only a cut clears it
        // after pasting.
        m_clipboard = absolutes;
        m_cut = verb == "cut";
    } else if (verb.empty()) {
        // The default command fails on a folder; for a file the recorded entry becomes "open
        // path".
        if (Find(absolutes.front())->folder)
            return false;
        verbs.back() = "open " + PathOf(absolutes.front());
    } else if (verb == "paste") {
        Item* target = Find(absolutes.front());
        // Paste needs exactly one target that is a folder; the target's existence was checked
        // above.
        if (absolutes.size() != 1 || !target->folder || m_clipboard.empty())
            return false;
        for (const IdList& source : m_clipboard) {
            const Item* from = Find(source);
            // Sources gone since the copy are skipped.
            if (!from)
                continue;
            const std::string path = PathOf(source);
            // Only the item itself is made, with its file and hidden flags; its children and size
            // are not carried over, and an existing item of that name is left as it is.
            Add(PathOf(absolutes.front()) + "\\" + from->name, !from->folder, from->hidden);
            if (m_cut)
                Remove(path);
        }
        if (m_cut)
            m_clipboard.clear();
    } else {
        return false;
    }
    return true;
}

namespace {

// Binds a fixed command list to one set of items: Track only records the texts and returns the
// test's menuChoice, and Invoke maps a command id back to its verb through InvokeVerb.
class FakeContextMenu final : public IShellContextMenu
{
public:
    FakeContextMenu(FakeShellNamespace& shell, IdList folder, std::vector<IdList> items,
                    bool canRename)
        : m_shell(shell), m_folder(std::move(folder)), m_items(std::move(items))
    {
        m_commands = {{1000, "Open", ""}, {1001, "Cut", "cut"}, {1002, "Copy", "copy"},
                      {1003, "Delete", "delete"}};
        // Rename carries the verb "rename", which InvokeVerb records and then refuses.
        if (canRename)
            m_commands.push_back({kRenameShellCommand, "Rename", "rename"});
    }
    std::vector<ShellMenuCommand> Commands() override { return m_commands; }
    // hint gets "<text> help" for each command in list order before menuChoice is returned.
    int Track(std::uintptr_t, int, int,
              const std::function<void(const std::string&)>& hint) override
    {
        std::vector<std::string> texts;
        for (const ShellMenuCommand& command : m_commands) {
            texts.push_back(command.text);
            if (hint)
                hint(command.text + " help");
        }
        m_shell.menusShown.push_back(texts);
        return m_shell.menuChoice;
    }
    // Ids not in the list return false without calling InvokeVerb.
    bool Invoke(int id) override
    {
        for (const ShellMenuCommand& command : m_commands)
            if (command.id == id)
                return m_shell.InvokeVerb(m_folder, m_items, command.verb);
        return false;
    }

private:
    FakeShellNamespace& m_shell;
    IdList m_folder;
    std::vector<IdList> m_items;
    std::vector<ShellMenuCommand> m_commands;
};

}  // namespace

bool FakeShellNamespace::Drag(const IdList& folder, const std::vector<IdList>& items,
                              std::uint32_t allowedEffects, std::uint32_t button)
{
    // Recorded before duringDrag runs, so the callback sees its own drag in drags; the result is
    // dragsDrop alone.
    std::string drag = std::to_string(button) + " " + std::to_string(allowedEffects);
    for (const IdList& item : items)
        drag += " " + PathOf(ConcatIdLists(folder, item));
    drags.push_back(drag);
    if (duringDrag)
        duringDrag();
    return dragsDrop;
}

namespace {

// Accepts only the low two bits of the offered effect; Drop treats exactly 2 as a move and 1 or 3
// as a copy, and returns the effect carried out, or 0.
class FakeDropTarget final : public IShellDropTarget
{
public:
    FakeDropTarget(FakeShellNamespace& shell, std::string path) : m_shell(shell), m_path(path) {}
    std::uint32_t DragEnter(IDragData&, std::uint32_t, int, int, std::uint32_t effect) override
    {
        return effect & 3;
    }
    std::uint32_t DragOver(std::uint32_t, int, int, std::uint32_t effect) override
    {
        return effect & 3;
    }
    void DragLeave() override {}
    std::uint32_t Drop(IDragData& data, std::uint32_t, int, int, std::uint32_t effect) override
    {
        const bool move = (effect & 3) == 2;
        if (!(effect & 3))
            return 0;
        // The drag data must be a FakeDragData holding absolute lists.
        for (const IdList& item : static_cast<FakeDragData&>(data).items) {
            const std::string source = m_shell.PathOf(item);
            const std::string name = std::string(IdItemPayload(IdListLast(item)));
            m_shell.drops.push_back((move ? "move " : "copy ") + source + " -> " + m_path);
            // The copy is made under the target path with the source's folder flag but not its
            // hidden flag; a move then removes the source by path.
            m_shell.Add(m_path + "\\" + name, !m_shell.IsFolder(item));
            if (move)
                m_shell.Remove(source);
        }
        return move ? 2 : 1;
    }

private:
    FakeShellNamespace& m_shell;
    std::string m_path;
};

}  // namespace

std::unique_ptr<IShellDropTarget> FakeShellNamespace::DropTarget(const IdList& folder,
                                                                 const IdList& item)
{
    const IdList absolute = ConcatIdLists(folder, item);
    const Item* at = Find(absolute);
    const std::string path = PathOf(absolute);
    // Only existing folders with a C: path get a target, so the desktop, My Computer and Control
    // Panel have none.
    if (!at || !at->folder || path.empty())
        return nullptr;
    return std::make_unique<FakeDropTarget>(*this, path);
}

bool FakeShellNamespace::IsFolder(const IdList& absolute)
{
    const Item* at = Find(absolute);
    return at && at->folder;
}

std::unique_ptr<IShellContextMenu> FakeShellNamespace::ContextMenu(
    const IdList& folder, const std::vector<IdList>& items, bool canRename)
{
    // Any missing item gives nullptr; an empty item list is accepted.
    for (const IdList& item : items)
        if (!Find(ConcatIdLists(folder, item)))
            return nullptr;
    return std::make_unique<FakeContextMenu>(*this, folder, items, canRename);
}

// Each watch registers with its service on construction and unregisters on destruction, so the
// service must outlive it. A slot is an index into watches, and Fire passes it to changed.
class FakeFolderWatchService::FakeWatch final : public IFolderWatch
{
public:
    FakeWatch(FakeFolderWatchService& service, std::function<void(int)> changed)
        : service(service), changed(std::move(changed))
    {
        service.m_watchers.push_back(this);
    }
    ~FakeWatch() override { std::erase(service.m_watchers, this); }
    int AddWatch(const std::string& path, std::uint32_t filter, bool subtree) override
    {
        // An empty path is refused with -1; otherwise the slot is the new index. RemoveAllWatches
        // clears the list, so later slots restart from 0.
        if (path.empty())
            return -1;
        watches.push_back({path, filter, subtree});
        return static_cast<int>(watches.size()) - 1;
    }
    void RemoveAllWatches() override { watches.clear(); }

    FakeFolderWatchService& service;
    std::function<void(int)> changed;
    std::vector<Watched> watches;
};

std::unique_ptr<IFolderWatch> FakeFolderWatchService::Watch(std::function<void(int slot)> changed)
{
    return std::make_unique<FakeWatch>(*this, std::move(changed));
}

void FakeFolderWatchService::Fire(const std::string& path)
{
    // Walks a copy of m_watchers, so callbacks that create or destroy watchers change the member
    // and not the vector being walked. Paths compare exactly, and every matching slot of every
    // watcher fires.
    for (FakeWatch* watcher : std::vector<FakeWatch*>(m_watchers))
        for (std::size_t slot = 0; slot < watcher->watches.size(); ++slot)
            if (watcher->watches[slot].path == path)
                watcher->changed(static_cast<int>(slot));
}

std::vector<FakeFolderWatchService::Watched> FakeFolderWatchService::Watches() const
{
    std::vector<Watched> all;
    // The watchers' lists are joined in registration order.
    for (const FakeWatch* watcher : m_watchers)
        all.insert(all.end(), watcher->watches.begin(), watcher->watches.end());
    return all;
}

std::vector<ShellDetailsColumn> FakeShellNamespace::DetailsColumns(const IdList& folder)
{
    // Keyed by the exact list the caller passes.
    auto it = detailsColumns.find(folder);
    return it == detailsColumns.end() ? std::vector<ShellDetailsColumn>{} : it->second;
}

std::string FakeShellNamespace::DetailsText(const IdList& folder, const IdList& item, int column)
{
    const auto columns = DetailsColumns(folder);
    // Column 0 and any column past the list give empty text; e.g. columns {Name, Size}, column 1
    // and item a.txt give "Size of a.txt".
    if (column <= 0 || column >= static_cast<int>(columns.size()))
        return {};
    return columns[static_cast<std::size_t>(column)].caption + " of " +
           std::string(IdItemPayload(item));
}

}  // namespace setup::ui::testing
