// The narrow view of the file system that the folder walkers and folder creation use: the Win32
// view in the product, a scripted one in tests (Wine reports no reparse points).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace setup::engine {

// Attribute bits as Windows reports them.
constexpr std::uint32_t kAttributeReadOnly = 0x1;
constexpr std::uint32_t kAttributeDirectory = 0x10;
constexpr std::uint32_t kAttributeNormal = 0x80;
constexpr std::uint32_t kAttributeReparsePoint = 0x400;

struct FileEntry
{
    std::string name;  // name only, as the find functions report it
    std::uint32_t attributes = 0;
    std::uint64_t size = 0;
};

class IFileSystemView
{
public:
    virtual ~IFileSystemView() = default;
    // Entries matching a path with an optional wildcard name ("C:\dir\*.txt"), "." and ".."
    // included when the system reports them; empty when the folder cannot be read. An entry
    // whose name in the ANSI code page would be another's is left out; one that opens as another
    // object (a host link under Wine) is reported as a reparse point.
    virtual std::vector<FileEntry> List(const std::string& pattern) = 0;
    virtual bool FolderExists(const std::string& path) = 0;
    virtual bool CreateFolder(const std::string& path) = 0;
    // Changes and removals act on the entry itself and leave one that opens as another object.
    virtual bool SetAttributes(const std::string& path, std::uint32_t attributes) = 0;
    virtual bool RemoveFile(const std::string& path) = 0;
    // Removes an empty folder, or a link to a folder without touching what it points to.
    virtual bool RemoveFolder(const std::string& path) = 0;
    // Whether the folder itself, or a folder above it up to its root, is a link or mount point:
    // a removal or transfer never walks into a tree it leads to. Here, whether the folder or one
    // above it is listed by its parent as a reparse point.
    virtual bool IsLinkedFolder(const std::string& folder)
    {
        std::string path = folder;
        for (;;) {
            while (!path.empty() && (path.back() == '\\' || path.back() == '/'))
                path.pop_back();
            if (path.empty())
                return false;
            const std::vector<FileEntry> entries = List(path);
            if (entries.size() == 1 && (entries.front().attributes & kAttributeReparsePoint) != 0)
                return true;
            const std::size_t separator = path.find_last_of("\\/");
            if (separator == std::string::npos)
                return false;
            path.resize(separator);
        }
    }
    // A view for one walk, from its first listing to its last change; nothing when this view
    // keeps nothing between calls. The system's keeps each folder's final path from when the
    // folder was first judged, so a folder swapped for a link later is neither listed as the
    // walk's own nor emptied through.
    virtual std::unique_ptr<IFileSystemView> NewWalk() { return nullptr; }
};

// The view one walk works through: the one `fs` makes for a walk, else `fs` itself.
class OneWalk
{
public:
    explicit OneWalk(IFileSystemView& fs) : m_own(fs.NewWalk()), m_view(m_own ? *m_own : fs) {}
    IFileSystemView& View() const { return m_view; }

private:
    std::unique_ptr<IFileSystemView> m_own;
    IFileSystemView& m_view;
};

}  // namespace setup::engine
