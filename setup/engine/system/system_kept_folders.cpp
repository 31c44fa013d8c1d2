/*
 * Builds the fixed list of folders Windows keeps below its base folders. Every name of every base,
 * with trailing slashes removed, gets that base's fixed subfolder names, and each Windows base on
 * a drive letter adds that drive's recycle bin. KeptFolders keeps first-added order and drops
 * exact repeats; empty bases add nothing.
 */
#include "setup/engine/system/system_kept_folders.h"

#include <algorithm>
#include <string_view>

namespace setup::engine {
namespace {

constexpr const char* kBelowWindows[] = {"Installer", "WinSxS", "assembly", "Microsoft.NET",
                                         "Temp"};
constexpr const char* kBelowSystem[] = {"drivers"};
constexpr const char* kBelowCommonFiles[] = {"Microsoft Shared", "System"};
constexpr const char* kBelowProgramData[] = {"Package Cache", "Microsoft"};
constexpr const char* kBelowProgramFiles[] = {"WindowsApps"};
constexpr char kRecycleBin[] = "$Recycle.Bin";

bool IsSlash(char c)
{
    return c == '\\' || c == '/';
}

// For example, "C:\Windows\" becomes "C:\Windows", and a root "C:\" becomes "C:", so its child
// comes out as "C:\Temp"; a name of only slashes becomes empty and is skipped.
std::string_view TrimmedFolder(std::string_view path)
{
    while (!path.empty() && IsSlash(path.back()))
        path.remove_suffix(1);
    return path;
}

// "C:" of "C:\Windows"; empty for a share or a relative name.
std::string_view DriveOf(std::string_view path)
{
    // At least three characters with a slash third, so "C:" alone, "C:Windows" and
    // "\\server\share" give empty.
    const bool drive = path.size() >= 3 && path[1] == ':' && IsSlash(path[2]) &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    return drive ? path.substr(0, 2) : std::string_view();
}

class KeptFolders
{
public:
    void Add(std::string folder)
    {
        if (std::find(m_folders.begin(), m_folders.end(), folder) == m_folders.end())
            m_folders.push_back(std::move(folder));
    }
    template <std::size_t N>
    void AddBelow(const std::vector<std::string>& bases, const char* const (&names)[N])
    {
        for (const std::string& base : bases) {
            const std::string_view folder = TrimmedFolder(base);
            if (folder.empty())
                continue;
            for (const char* name : names)
                Add(std::string(folder) + "\\" + name);
        }
    }
    std::vector<std::string> Take() { return std::move(m_folders); }

private:
    std::vector<std::string> m_folders;
};

}  // namespace

std::vector<std::string> SystemKeptFolders(const SystemFolderBases& bases)
{
    KeptFolders folders;
    folders.AddBelow(bases.windows, kBelowWindows);
    folders.AddBelow(bases.system, kBelowSystem);
    folders.AddBelow(bases.commonFiles, kBelowCommonFiles);
    folders.AddBelow(bases.programData, kBelowProgramData);
    folders.AddBelow(bases.programFiles, kBelowProgramFiles);
    // For example, "C:\Windows" and "c:\windows" give "C:\$Recycle.Bin" and "c:\$Recycle.Bin", and
    // both are kept because comparison is exact.
    for (const std::string& windows : bases.windows) {
        const std::string_view drive = DriveOf(windows);
        if (!drive.empty())
            folders.Add(std::string(drive) + "\\" + kRecycleBin);
    }
    return folders.Take();
}

}  // namespace setup::engine
