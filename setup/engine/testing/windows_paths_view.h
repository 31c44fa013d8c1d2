// The fake file system seen through Windows' path rules from a current folder: either slash,
// doubled separators, the "\\?\" and "\\.\" prefixes, a path rooted on the current drive, a
// drive's current folder, a relative path and "." and ".." all reach the entry they name, so a
// removal that mistakes such a spelling for a folder of its own empties what it really names.
#pragma once

#include <string>

#include "setup/engine/testing/fake_file_system.h"

namespace setup::engine::testing {

class WindowsPathsView final : public IFileSystemView
{
public:
    // currentFolder: a full path such as "C:\" or "R:\root".
    explicit WindowsPathsView(FakeFileSystem& fs, std::string currentFolder = "C:\\");

    std::vector<FileEntry> List(const std::string& pattern) override;
    bool FolderExists(const std::string& path) override;
    bool CreateFolder(const std::string& path) override;
    bool SetAttributes(const std::string& path, std::uint32_t attributes) override;
    bool RemoveFile(const std::string& path) override;
    bool RemoveFolder(const std::string& path) override;

    // The full path as the fake file system names it ("R:\root\a.txt", "C:\" for a root).
    std::string Resolve(std::string path) const;

private:
    FakeFileSystem& m_fs;
    std::string m_current;
};

}  // namespace setup::engine::testing
