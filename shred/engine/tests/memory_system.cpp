/*
 * Implements the in-memory system behind the engine's tests. A sorted map from normalized path to
 * node holds files, folders, links and named streams, and each stream is its own entry whose key
 * is the file's key followed by a colon. Every add, lookup, move and removal normalizes the path
 * first, so names that differ only in trailing dots fold together. Open handles share their node's
 * byte buffer, so writes through a handle show in Read at once. Backup reads build a byte image
 * from a node and its stream entries, and MemoryBackupStream hands that image out.
 */
#include "shred/engine/tests/memory_system.h"

#include <algorithm>
#include <cstring>

namespace shred::testing {
namespace {

// The system drops trailing dots from every name in a path: "a.\\x" names "a\\x".
std::wstring Normalize(const std::wstring& path)
{
    std::wstring result;
    std::size_t start = 0;
    for (;;) {
        // Each loop takes the text up to the next backslash. An empty component, from a doubled or
        // trailing backslash, passes through empty, so "C:\\work\\" keeps its final backslash.
        const std::size_t slash = path.find(L'\\', start);
        std::wstring part =
            path.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start);
        // Lone "." and ".." stay as they are. Other components lose trailing dots but keep at
        // least one character: "name." becomes "name", and "..." shrinks to ".".
        if (part != L"." && part != L"..")
            while (part.size() > 1 && part.back() == L'.')
                part.pop_back();
        result += part;
        if (slash == std::wstring::npos)
            return result;
        result += L'\\';
        start = slash + 1;
    }
}

// Everything before the last backslash. A path with no backslash has the empty parent, and
// "C:\\work" has the parent "C:".
std::wstring Parent(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// Only the last component is searched for a colon, so a drive colon before a backslash does not
// count. A path with no backslash is searched whole, so there a drive colon does count.
bool IsStream(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L'\\');
    return path.find(L':', slash == std::wstring::npos ? 0 : slash) != std::wstring::npos;
}

// compare clamps to the text's length, so a text shorter than the prefix never matches.
bool StartsWith(const std::wstring& text, const std::wstring& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A handle on a node's shared buffer with its own position. Its writes and truncation change the
// bytes that every other handle and Read see.
class MemoryFile : public IShredFile
{
public:
    // A file opened for removal knows its system and its path, which its moves change.
    MemoryFile(std::shared_ptr<std::vector<std::uint8_t>> data, MemorySystem* system,
               std::wstring path)
        : m_data(std::move(data)), m_system(system), m_path(std::move(path))
    {}
    // The removal asked for by DeleteOnClose happens only here, when the handle is destroyed. It
    // uses the path the handle holds after any MoveTo.
    ~MemoryFile() override
    {
        if (m_deleteOnClose)
            m_system->RemoveFile(m_path);
    }
    bool GetSize(std::uint64_t& size) override
    {
        size = m_data->size();
        return true;
    }
    // Any offset is accepted. A later Write past the end grows the buffer.
    bool Seek(std::uint64_t offset) override
    {
        m_position = offset;
        return true;
    }
    bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override
    {
        // Grows the buffer to cover the write. resize zero-fills, so bytes between the old end and
        // a far seek position read as zero.
        if (m_data->size() < m_position + length)
            m_data->resize(m_position + length);
        std::memcpy(m_data->data() + m_position, data, length);
        m_position += length;
        written = length;
        return true;
    }
    bool SetEndOfFile() override
    {
        // Cuts the buffer at the position, or extends it with zeros when the position lies past
        // the end.
        m_data->resize(m_position);
        return true;
    }
    // Times and flushes are accepted and not recorded.
    bool SetTimes(std::uint64_t) override { return true; }
    bool Flush() override { return true; }
    bool MoveTo(const std::wstring& to) override
    {
        // Only a handle opened for removal can move. The system's Move must succeed before the
        // handle takes the new path, so after a refused move m_path is unchanged.
        if (!m_system || !m_system->Move(m_path, to))
            return false;
        m_path = to;
        return true;
    }
    bool DeleteOnClose() override
    {
        // Succeeds only for a handle opened for removal. On any other handle the flag stays false
        // and nothing is deleted.
        m_deleteOnClose = m_system != nullptr;
        return m_deleteOnClose;
    }

private:
    std::shared_ptr<std::vector<std::uint8_t>> m_data;
    std::uint64_t m_position = 0;
    MemorySystem* m_system;  // null: not opened for removal
    std::wstring m_path;
    bool m_deleteOnClose = false;
};

// Reads and skips through a prebuilt image. Read and Seek both clamp to the bytes left, so
// m_position never passes the image's end.
class MemoryBackupStream : public IBackupStream
{
public:
    explicit MemoryBackupStream(std::vector<std::uint8_t> image) : m_image(std::move(image)) {}
    bool Read(std::uint8_t* buffer, std::uint32_t length, std::uint32_t& read) override
    {
        // At the end of the image a read returns zero bytes and still reports success.
        read =
            static_cast<std::uint32_t>(std::min<std::size_t>(length, m_image.size() - m_position));
        std::memcpy(buffer, m_image.data() + m_position, read);
        m_position += read;
        return true;
    }
    bool Seek(std::uint64_t distance, std::uint64_t& moved) override
    {
        // A seek past the end stops at the end and reports failure. For example, 50 asked with 10
        // left moves 10 and returns false.
        moved = std::min<std::uint64_t>(distance, m_image.size() - m_position);
        m_position += static_cast<std::size_t>(moved);
        return moved == distance;
    }

private:
    std::vector<std::uint8_t> m_image;
    std::size_t m_position = 0;
};

// Recursive match in which '*' takes any run of characters, including none, and '?' takes exactly
// one; all other characters must be equal. For "a*c" against "abc", '*' first tries the empty run,
// which fails on 'b' against 'c', then takes 'b' and matches.
bool WildcardMatch(const wchar_t* pattern, const wchar_t* text)
{
    if (*pattern == L'\0')
        return *text == L'\0';
    if (*pattern == L'*')
        return WildcardMatch(pattern + 1, text) ||
               (*text != L'\0' && WildcardMatch(pattern, text + 1));
    if (*text == L'\0')
        return false;
    return (*pattern == L'?' || *pattern == *text) && WildcardMatch(pattern + 1, text + 1);
}

class MemoryRunEvent : public IRunEvent
{
public:
    // The handle is the address of the event's own int. It is valid only while the event lives.
    void* Handle() override { return &m_state; }

private:
    int m_state = 1;
};

void Append(std::vector<std::uint8_t>& out, const void* data, std::size_t size)
{
    // Copies raw bytes in host byte order.
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

}  // namespace

// Each entry becomes a 20-byte header: id, zero attributes, the 8-byte data size and the 4-byte
// name size in bytes. The header is followed by the name as little-endian UTF-16 and dataSize
// filler bytes of 0xEE. For example, {4, L":a:$DATA", 3} gives 20 + 16 + 3 = 39 bytes.
std::vector<std::uint8_t> MakeBackupImage(const std::vector<BackupEntry>& entries)
{
    std::vector<std::uint8_t> image;
    for (const BackupEntry& entry : entries) {
        const std::uint32_t attributes = 0;
        // Two bytes per character, matching the two pushed per character below.
        const auto nameSize = static_cast<std::uint32_t>(entry.name.size() * 2);
        Append(image, &entry.id, 4);
        Append(image, &attributes, 4);
        Append(image, &entry.dataSize, 8);
        Append(image, &nameSize, 4);
        for (wchar_t c : entry.name) {
            image.push_back(static_cast<std::uint8_t>(c & 0xff));
            image.push_back(static_cast<std::uint8_t>((c >> 8) & 0xff));
        }
        // Only the length of the data matters to readers of the image, so filler is written in
        // place of real bytes.
        image.insert(image.end(), static_cast<std::size_t>(entry.dataSize), 0xEE);
    }
    return image;
}

std::unique_ptr<IBackupStream> MakeBackupStream(std::vector<std::uint8_t> image)
{
    return std::make_unique<MemoryBackupStream>(std::move(image));
}

void MemorySystem::AddFolder(const std::wstring& path)
{
    // operator[] creates a default node when the key is absent. An existing node keeps its data
    // and any link target and is only marked a folder.
    m_nodes[Normalize(path)].isFolder = true;
}

void MemorySystem::AddFile(const std::wstring& path, std::vector<std::uint8_t> data)
{
    // A fresh node owns a new empty buffer from the member initializer. The bytes go into that
    // buffer, and the node replaces whatever was at the key, folder or link included.
    Node node;
    *node.data = std::move(data);
    m_nodes[Normalize(path)] = node;
}

void MemorySystem::AddLink(const std::wstring& path, const std::wstring& target, bool isFolder)
{
    Node node;
    node.isFolder = isFolder;
    // The target is stored as given. Open follows it one step, and Facts reports the node as a
    // link with the folder flag set here.
    node.linkTarget = target;
    m_nodes[Normalize(path)] = node;
}

const MemorySystem::Node* MemorySystem::Find(const std::wstring& path) const
{
    // Lookups normalize, so "a." and "a" find the same node.
    const auto it = m_nodes.find(Normalize(path));
    return it == m_nodes.end() ? nullptr : &it->second;
}

std::optional<std::vector<std::uint8_t>> MemorySystem::Read(const std::wstring& path) const
{
    const Node* node = Find(path);
    // Links are not followed here. A link reads as its own empty buffer.
    if (!node || node->isFolder)
        return std::nullopt;
    return *node->data;
}

bool MemorySystem::Exists(const std::wstring& path) const
{
    return Find(path) != nullptr;
}

bool MemorySystem::HasChildren(const std::wstring& folder) const
{
    // The folder is compared as given, so callers pass a normalized key. Stream entries count too:
    // the parent of "C:\\w\\f:s" is "C:\\w".
    return std::any_of(m_nodes.begin(), m_nodes.end(),
                       [&](const auto& entry) { return Parent(entry.first) == folder; });
}

std::vector<std::wstring> MemorySystem::Children(const std::wstring& folder) const
{
    std::vector<std::wstring> names;
    const std::wstring key = Normalize(folder);
    // The whole map is scanned. Names come out in ascending key order.
    for (const auto& [path, node] : m_nodes) {
        if (Parent(path) == key && !IsStream(path))
            names.push_back(path.substr(key.size() + 1));
    }
    return names;
}

std::unique_ptr<IShredFile> MemorySystem::Open(const std::wstring& path, const OpenOptions& options)
{
    const Node* node = Find(path);
    // Follows a link one step. Folders, folder links and links to missing paths give null.
    if (node && !node->linkTarget.empty())
        node = Find(node->linkTarget);
    if (!node || node->isFolder)
        return nullptr;
    // The handle shares the target's buffer but keeps the path it was opened under. A handle on a
    // link therefore moves and removes the link, not its target. Only an open for removal gets the
    // system pointer that MoveTo and DeleteOnClose need.
    return std::make_unique<MemoryFile>(node->data, options.forRemoval ? this : nullptr, path);
}

std::unique_ptr<IBackupStream> MemorySystem::OpenBackupRead(const std::wstring& path)
{
    const std::wstring key = Normalize(path);
    const Node* node = Find(key);
    // A stream path, a folder or a missing path gives no backup stream. Links are not followed.
    if (!node || node->isFolder || IsStream(key))
        return nullptr;
    // The main data comes first as id 1 with an empty name. Then each stream key that starts with
    // the file's key and a colon adds an id-4 entry, named by the rest of the key:
    // "C:\\f.txt:x:$DATA" gives ":x:$DATA". Map order sorts the streams by name.
    std::vector<BackupEntry> entries{{1, L"", node->data->size()}};
    for (const auto& [other, stream] : m_nodes) {
        if (StartsWith(other, key + L":"))
            entries.push_back({4, other.substr(key.size()), stream.data->size()});
    }
    return MakeBackupStream(MakeBackupImage(entries));
}

ObjectFacts MemorySystem::Facts(const std::wstring& path)
{
    const Node* node = Find(path);
    // A missing path gives default-constructed facts.
    if (!node)
        return {};
    // A link's flags are its own, not its target's.
    return ObjectFacts{true, node->isFolder, !node->linkTarget.empty()};
}

bool MemorySystem::SetNormalAttributes(const std::wstring& path)
{
    // No attributes are kept, so this only reports whether the path exists.
    return Exists(path);
}

bool MemorySystem::Move(const std::wstring& from, const std::wstring& to)
{
    const std::wstring source = Normalize(from);
    const std::wstring target = Normalize(to);
    // The move is refused when the source is missing, the target already exists, or the target's
    // folder is missing. A target without a backslash needs no folder.
    if (!Exists(source) || Exists(target) || (!Parent(target).empty() && !Exists(Parent(target))))
        return false;
    // Moved entries are gathered apart and merged after the loop, so no new key is inserted into
    // the map while the loop walks it.
    std::map<std::wstring, Node> moved;
    for (auto it = m_nodes.begin(); it != m_nodes.end();) {
        const std::wstring& key = it->first;
        // The source, every key below it and every stream of it take the new prefix. Moving
        // "C:\\w\\d" to "C:\\w\\e" turns "C:\\w\\d\\x" into "C:\\w\\e\\x". "C:\\w\\dd" stays,
        // because the prefix must end in a backslash or a colon.
        if (key == source || StartsWith(key, source + L"\\") || StartsWith(key, source + L":")) {
            moved[target + key.substr(source.size())] = it->second;
            it = m_nodes.erase(it);
        } else {
            ++it;
        }
    }
    m_nodes.merge(moved);
    return true;
}

bool MemorySystem::RemoveFile(const std::wstring& path)
{
    const std::wstring key = Normalize(path);
    const Node* node = Find(key);
    // A plain folder is refused, but any link, folder links included, is removed.
    if (!node || (node->isFolder && node->linkTarget.empty()))
        return false;
    // The file's stream entries go with it.
    std::erase_if(m_nodes, [&](const auto& entry) {
        return entry.first == key || StartsWith(entry.first, key + L":");
    });
    return true;
}

bool MemorySystem::RemoveFolder(const std::wstring& path)
{
    const std::wstring key = Normalize(path);
    const Node* node = Find(key);
    // Removes a folder, or a folder link, only when no key has it as its parent.
    if (!node || !node->isFolder || HasChildren(key))
        return false;
    m_nodes.erase(key);
    return true;
}

std::vector<FolderEntry> MemorySystem::List(const std::wstring& folder)
{
    std::vector<FolderEntry> entries;
    for (const std::wstring& name : Children(folder)) {
        // Children has already left out streams. Facts supplies the folder and link flags for each
        // name.
        const ObjectFacts facts = Facts(Normalize(folder) + L"\\" + name);
        entries.push_back(FolderEntry{name, facts.isFolder, facts.isLink});
    }
    return entries;
}

std::vector<FolderEntry> MemorySystem::FindMatches(const std::wstring& pattern)
{
    const std::size_t slash = pattern.find_last_of(L'\\');
    const std::wstring folder =
        slash == std::wstring::npos ? std::wstring() : pattern.substr(0, slash);
    const std::wstring namePattern = pattern.substr(slash == std::wstring::npos ? 0 : slash + 1);
    std::vector<FolderEntry> entries;
    // Without '*' or '?', the pattern is a lookup of that one path, reported under its last
    // component. An empty last component reports nothing.
    if (namePattern.find_first_of(L"*?") == std::wstring::npos) {
        const ObjectFacts facts = Facts(pattern);
        if (facts.exists && !namePattern.empty())
            entries.push_back(FolderEntry{namePattern, facts.isFolder, facts.isLink});
        return entries;
    }
    if (!Exists(folder))
        return entries;
    // "*" alone also yields "." and ".." ahead of the matching children.
    if (namePattern == L"*") {
        entries.push_back(FolderEntry{L".", true, false});
        entries.push_back(FolderEntry{L"..", true, false});
    }
    for (const FolderEntry& entry : List(folder)) {
        if (WildcardMatch(namePattern.c_str(), entry.name.c_str()))
            entries.push_back(entry);
    }
    return entries;
}

std::unique_ptr<IRunEvent> MemorySystem::CreateRunEvent(const std::wstring&)
{
    return std::make_unique<MemoryRunEvent>();
}

}  // namespace shred::testing
