/*
 * Forwards each file-system call to the fake file system after rewriting the path into the one
 * full spelling that names the entry. Resolve does all the work. It picks a root, which is a
 * share, a named drive or the current folder's drive. It puts the current folder in front where
 * Windows would. It then drops "." and empty parts and removes one part for each "..". Every
 * public method resolves first, so the fake file system only sees full names.
 */
#include "setup/engine/testing/windows_paths_view.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace setup::engine::testing {

WindowsPathsView::WindowsPathsView(FakeFileSystem& fs, std::string currentFolder)
    : m_fs(fs), m_current(std::move(currentFolder))
{}

std::vector<FileEntry> WindowsPathsView::List(const std::string& pattern)
{
    return m_fs.List(Resolve(pattern));
}

bool WindowsPathsView::FolderExists(const std::string& path)
{
    return m_fs.FolderExists(Resolve(path));
}

bool WindowsPathsView::CreateFolder(const std::string& path)
{
    return m_fs.CreateFolder(Resolve(path));
}

bool WindowsPathsView::SetAttributes(const std::string& path, std::uint32_t attributes)
{
    return m_fs.SetAttributes(Resolve(path), attributes);
}

bool WindowsPathsView::RemoveFile(const std::string& path)
{
    return m_fs.RemoveFile(Resolve(path));
}

bool WindowsPathsView::RemoveFolder(const std::string& path)
{
    return m_fs.RemoveFolder(Resolve(path));
}

std::string WindowsPathsView::Resolve(std::string path) const
{
    std::replace(path.begin(), path.end(), '/', '\\');
    // Both prefixes are four characters long, so "\\?\C:\a" continues as "C:\a".
    if (path.rfind("\\\\?\\", 0) == 0 || path.rfind("\\\\.\\", 0) == 0)
        path.erase(0, 4);
    // The current folder is a full path, so its first two characters are its drive, e.g. "R:" from
    // "R:\root".
    const std::string currentDrive = m_current.substr(0, 2);
    const auto sameDrive = [&](const std::string& drive) {
        return std::toupper(static_cast<unsigned char>(drive[0])) ==
               std::toupper(static_cast<unsigned char>(currentDrive[0]));
    };
    std::string root = currentDrive;
    if (path.rfind("\\\\", 0) == 0) {
        // The search from 2 finds the separator after the server and then the one after the share:
        // "\\srv\share\a" gives root "\\srv\share" and path "\a". With no second separator, the
        // whole path is the root.
        const std::size_t share = path.find('\\', path.find('\\', 2) + 1);
        root = path.substr(0, share);
        path = share == std::string::npos ? "" : path.substr(share);
    } else if (path.size() >= 2 && path[1] == ':') {
        root = path.substr(0, 2);
        path.erase(0, 2);
        // "C:name" lies in that drive's current folder, which is its root unless it is ours.
        if (!path.empty() && path[0] != '\\' && sameDrive(root))
            path = m_current.substr(2) + "\\" + path;
        else if (path.empty() && sameDrive(root))
            path = m_current.substr(2);
    } else if (path.empty() || path[0] != '\\') {
        // With current folder "R:\root", "a.txt" becomes "\root\a.txt". An empty path becomes
        // "\root\" and names the current folder itself.
        path = m_current.substr(2) + "\\" + path;  // relative to the current folder
    }
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The loop runs while start <= size, so the text after the last separator is still taken as a
    // part.
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        // A ".." above the root is dropped, so "C:\..\a" resolves to "C:\a".
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string resolved = root;
    for (const std::string& part : parts)
        resolved += "\\" + part;
    // A bare drive or share is its root.
    return parts.empty() ? resolved + "\\" : resolved;
}

}  // namespace setup::engine::testing
