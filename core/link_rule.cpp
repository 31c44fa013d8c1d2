#include "core/link_rule.h"

namespace core {
namespace {

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

std::size_t LastSeparator(const std::wstring& path)
{
    return path.find_last_of(L"\\/");
}

// "X:\a\" and "X:\a" are one folder; the root "X:\" is kept apart from "X:", a drive's current
// folder, by its separator.
std::wstring FolderKey(const std::wstring& folder)
{
    std::wstring key = folder;
    while (key.size() > 1 && IsSeparator(key.back()) && key[key.size() - 2] != L':')
        key.pop_back();
    if (!key.empty() && key.back() == L':')
        key += L'\\';
    return key;
}

std::wstring WithoutTrailingSeparators(std::wstring path)
{
    while (!path.empty() && IsSeparator(path.back()))
        path.pop_back();
    return path;
}

// A final path as a caller writes it: "\\?\C:\a" is "C:\a", "\\?\UNC\server\share" is
// "\\server\share".
std::wstring WithoutVerbatimPrefix(const std::wstring& finalPath)
{
    if (finalPath.starts_with(L"\\\\?\\UNC\\"))
        return L"\\\\" + finalPath.substr(8);
    if (finalPath.starts_with(L"\\\\?\\"))
        return finalPath.substr(4);
    return finalPath;
}

}  // namespace

std::wstring FolderOf(const std::wstring& path)
{
    const std::size_t separator = LastSeparator(path);
    if (separator == std::wstring::npos)
        return std::wstring();
    std::wstring folder = path.substr(0, separator);
    if (folder.empty() || folder.back() == L':')
        folder += L'\\';
    return folder;
}

std::wstring ObjectNameOf(const std::wstring& path)
{
    const std::size_t separator = LastSeparator(path);
    std::wstring name = separator == std::wstring::npos ? path : path.substr(separator + 1);
    const std::size_t stream = name.find(L':');
    if (stream != std::wstring::npos)
        name.resize(stream);
    return name;
}

std::wstring WithoutStream(const std::wstring& path)
{
    const std::size_t separator = LastSeparator(path);
    const std::size_t stream = path.find(L':', separator == std::wstring::npos ? 0 : separator + 1);
    // "X:name" keeps its drive colon.
    if (stream == std::wstring::npos || (separator == std::wstring::npos && stream == 1))
        return path;
    return path.substr(0, stream);
}

const std::optional<std::wstring>& LinkRule::FolderFinalPath(IFinalPaths& paths,
                                                             const std::wstring& folder)
{
    const std::wstring key = FolderKey(folder);
    const auto known = m_folders.find(key);
    if (known != m_folders.end())
        return known->second;
    std::optional<std::wstring> final;
    if (!key.empty())
        final = paths.OfFolder(key);
    if (final)
        *final = WithoutTrailingSeparators(std::move(*final));
    return m_folders.emplace(key, std::move(final)).first->second;
}

bool LinkRule::IsEntry(IFinalPaths& paths, const std::wstring& folder, const std::wstring& name,
                       void* object, bool isFolder)
{
    return IsEntry(paths, folder, name, paths.OfObject(object), isFolder);
}

bool LinkRule::IsEntry(IFinalPaths& paths, const std::wstring& folder, const std::wstring& name,
                       std::optional<std::wstring> objectFinal, bool isFolder)
{
    if (name.empty() || !objectFinal)
        return false;
    const std::optional<std::wstring>& folderFinal = FolderFinalPath(paths, folder);
    if (!folderFinal || folderFinal->empty())
        return false;
    const std::wstring expected = *folderFinal + L'\\' + name;
    if (!paths.Same(*objectFinal, expected))
        return false;
    if (isFolder)
        m_folders.emplace(FolderKey(WithoutTrailingSeparators(folder) + L'\\' + name),
                          std::move(objectFinal));
    return true;
}

bool LinkRule::IsObjectAt(IFinalPaths& paths, const std::wstring& path, void* object)
{
    const std::wstring file = WithoutStream(path);
    const std::optional<std::wstring> objectFinal = paths.OfObject(object);
    if (!objectFinal)
        return false;
    // The system resolved the object to the very path it was reached by: no link lies on the way,
    // and its folder need not be read.
    if (paths.Same(WithoutVerbatimPrefix(*objectFinal), file))
        return true;
    const std::wstring folder = FolderOf(file);
    const std::wstring name = ObjectNameOf(file);
    if (IsEntry(paths, folder, name, objectFinal))
        return true;
    const std::optional<std::wstring> listed = paths.ListedName(file);
    return listed && *listed != name && IsEntry(paths, folder, *listed, objectFinal);
}

}  // namespace core
