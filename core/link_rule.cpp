/*
 * Decides whether an opened object is really its folder's entry, by comparing final paths obtained
 * through IFinalPaths, with plain string helpers that split a full path into its root, folders,
 * last name and stream. LinkRule keeps each folder's final paths in m_folders under a normalized
 * key, reading each form at most once. ObjectPaths reads an object's two forms only when first
 * asked. IsObjectAt and IsFolderAt try the name as given, then the listing's spelling. A folder
 * found to be its parent's entry keeps the object's final paths, so what lies below it is judged
 * against them.
 */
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
    // Trailing separators are dropped unless a colon precedes them, so "X:\a\\" becomes "X:\a"
    // while "X:\" stays whole; the size check keeps a lone "\".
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

bool StartsWithNoCase(const std::wstring& text, std::size_t at, const std::wstring& prefix)
{
    // The bounds check comes before any indexing. Only the text is folded to upper case, so each
    // prefix must be given in upper case.
    if (text.size() < at + prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        wchar_t c = text[at + i];
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
        if (c != prefix[i])
            return false;
    }
    return true;
}

bool HasDriveAt(const std::wstring& path, std::size_t at)
{
    // An ASCII letter followed by a colon; the size check keeps the colon index in range.
    return path.size() > at + 1 && path[at + 1] == L':' &&
           ((path[at] >= L'A' && path[at] <= L'Z') || (path[at] >= L'a' && path[at] <= L'z'));
}

// Where a full path's names begin, and how many of them its root takes.
struct RootShape
{
    std::size_t start = 0;
    int names = 0;
};

RootShape RootShapeOf(const std::wstring& path)
{
    // Either separator is accepted, and "\\.\" is treated as "\\?\".
    const bool devicePrefix = path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
                              (path[2] == L'?' || path[2] == L'.') && IsSeparator(path[3]);
    if (devicePrefix) {
        // In "\\?\UNC\server\share\a", index 7 is the separator after "UNC", names begin at 8, and
        // the server and share are the root's two names.
        if (StartsWithNoCase(path, 4, L"UNC") && path.size() > 7 && IsSeparator(path[7]))
            return {8, 2};
        // "GLOBALROOT" is ten characters, so its separator sits at 4 + 10 = 14.
        if (StartsWithNoCase(path, 4, L"GLOBALROOT") && path.size() > 14 && IsSeparator(path[14]))
            return {15, 2};  // "Device\Name"
        return {4, 1};       // a drive or a volume's name
    }
    // "\\server\share": names begin after the two separators, and the root takes two of them.
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]))
        return {2, 2};
    if (HasDriveAt(path, 0))
        return {0, 1};
    // A relative path, or one rooted without a drive, has no names in its root.
    return {0, 0};
}

}  // namespace

std::wstring WithoutVerbatimPrefix(const std::wstring& finalPath)
{
    if (finalPath.starts_with(L"\\\\?\\UNC\\"))
        return L"\\\\" + finalPath.substr(8);
    if (finalPath.starts_with(L"\\\\?\\"))
        return finalPath.substr(4);
    return finalPath;
}

std::vector<std::wstring> FoldersBelowRoot(const std::wstring& fullPath)
{
    const RootShape root = RootShapeOf(fullPath);
    std::vector<std::wstring> folders;
    int names = 0;
    std::size_t i = root.start;
    // Trace of "C:\a\b" with root {0, 1}: "C:" is name 1 and is skipped, "a" gives "C:\a", "b"
    // gives "C:\a\b". Runs of separators are stepped over, so trailing ones add nothing.
    while (i < fullPath.size()) {
        if (IsSeparator(fullPath[i])) {
            ++i;
            continue;
        }
        const std::size_t end = fullPath.find_first_of(L"\\/", i);
        const std::size_t nameEnd = end == std::wstring::npos ? fullPath.size() : end;
        if (++names > root.names)
            folders.push_back(fullPath.substr(0, nameEnd));
        i = nameEnd;
    }
    return folders;
}

std::wstring FolderOf(const std::wstring& path)
{
    const std::size_t separator = LastSeparator(path);
    if (separator == std::wstring::npos)
        return std::wstring();
    std::wstring folder = path.substr(0, separator);
    // "C:\a" cuts to "C:" and "\a" cuts to an empty string; both get a separator back, giving
    // "C:\" and "\".
    if (folder.empty() || folder.back() == L':')
        folder += L'\\';
    return folder;
}

std::wstring ObjectNameOf(const std::wstring& path)
{
    const std::size_t separator = LastSeparator(path);
    std::wstring name = separator == std::wstring::npos ? path : path.substr(separator + 1);
    // Everything from the first colon of the last name is dropped: "a:s:$DATA" gives "a".
    const std::size_t stream = name.find(L':');
    if (stream != std::wstring::npos)
        name.resize(stream);
    return name;
}

std::wstring WithoutStream(const std::wstring& path)
{
    const std::size_t separator = LastSeparator(path);
    // The colon is looked for only after the last separator, so "X:\a:s" gives "X:\a" and the
    // drive colon is never taken for a stream.
    const std::size_t stream = path.find(L':', separator == std::wstring::npos ? 0 : separator + 1);
    // "X:name" keeps its drive colon.
    if (stream == std::wstring::npos || (separator == std::wstring::npos && stream == 1))
        return path;
    return path.substr(0, stream);
}

// The final paths of one object, each form read when first needed.
class LinkRule::ObjectPaths
{
public:
    ObjectPaths(IFinalPaths& paths, void* object) : m_paths(paths), m_object(object) {}

    const std::optional<std::wstring>& DriveForm()
    {
        if (!m_kept.driveForm.read) {
            // The flag is set before the read, so a read that fails stays nothing and is not tried
            // again.
            m_kept.driveForm.read = true;
            m_kept.driveForm.path = m_paths.OfObject(m_object);
        }
        return m_kept.driveForm.path;
    }
    const std::optional<std::wstring>& SystemForm()
    {
        if (!m_kept.systemForm.read) {
            m_kept.systemForm.read = true;
            m_kept.systemForm.path = m_paths.OfObjectInSystemForm(m_object);
        }
        return m_kept.systemForm.path;
    }
    // What was read, to be kept as a folder's own final paths.
    const FinalPaths& Kept() const { return m_kept; }

private:
    IFinalPaths& m_paths;
    void* m_object;
    FinalPaths m_kept;
};

const std::optional<std::wstring>& LinkRule::FolderPath(IFinalPaths& paths,
                                                        const std::wstring& folder, bool systemForm)
{
    const std::wstring key = FolderKey(folder);
    // operator[] makes the entry on first use, so a failed read is remembered as well. An empty
    // key, a path with no folder part, is never asked for and so never matches.
    FinalPaths& kept = m_folders[key];
    KeptPath& form = systemForm ? kept.systemForm : kept.driveForm;
    if (!form.read) {
        form.read = true;
        if (!key.empty())
            form.path = systemForm ? paths.OfFolderInSystemForm(key) : paths.OfFolder(key);
        if (form.path)
            *form.path = WithoutTrailingSeparators(std::move(*form.path));
    }
    return form.path;
}

bool LinkRule::IsEntry(IFinalPaths& paths, const std::wstring& folder, const std::wstring& name,
                       void* object, bool isFolder)
{
    ObjectPaths objectPaths(paths, object);
    return IsEntry(paths, folder, name, objectPaths, isFolder);
}

bool LinkRule::IsEntry(IFinalPaths& paths, const std::wstring& folder, const std::wstring& name,
                       ObjectPaths& object, bool isFolder)
{
    // An object with no readable final path in either form is never an entry, so it counts as a
    // link.
    if (name.empty() || (!object.DriveForm() && !object.SystemForm()))
        return false;
    const auto matches = [&](const std::optional<std::wstring>& objectFinal,
                             const std::optional<std::wstring>& folderFinal) {
        // An empty folder path is refused, so "\name" alone cannot pass as a match.
        return objectFinal && folderFinal && !folderFinal->empty() &&
               paths.Same(*objectFinal, *folderFinal + L'\\' + name);
    };
    // A side without a drive-letter form (a volume without a letter) is compared in the system's
    // form, on both sides: one form against the other would never match.
    const std::optional<std::wstring>* folderDrive =
        object.DriveForm() ? &FolderPath(paths, folder, false) : nullptr;
    bool isEntry = false;
    if (folderDrive && *folderDrive)
        isEntry = matches(object.DriveForm(), *folderDrive);
    else if (object.SystemForm())
        isEntry = matches(object.SystemForm(), FolderPath(paths, folder, true));
    // try_emplace leaves an existing key untouched, so a folder keeps the final paths it was first
    // judged by.
    if (isEntry && isFolder)
        m_folders.try_emplace(FolderKey(WithoutTrailingSeparators(folder) + L'\\' + name),
                              object.Kept());
    return isEntry;
}

bool LinkRule::IsObjectAt(IFinalPaths& paths, const std::wstring& path, void* objectHandle)
{
    const std::wstring file = WithoutStream(path);
    ObjectPaths object(paths, objectHandle);
    // The system resolved the object to the very path it was reached by: no link lies on the way,
    // and its folder need not be read.
    if (object.DriveForm() && paths.Same(WithoutVerbatimPrefix(*object.DriveForm()), file))
        return true;
    // Neither form could be read, so the object is not taken as an entry.
    if (!object.DriveForm() && !object.SystemForm())
        return false;
    const std::wstring folder = FolderOf(file);
    const std::wstring name = ObjectNameOf(file);
    if (IsEntry(paths, folder, name, object, false))
        return true;
    // The listed name is compared only when it differs, which avoids judging the same name twice.
    const std::optional<std::wstring> listed = paths.ListedName(file);
    return listed && *listed != name && IsEntry(paths, folder, *listed, object, false);
}

bool LinkRule::IsFolderAt(IFinalPaths& paths, const std::wstring& path, void* objectHandle)
{
    const std::wstring full = WithoutTrailingSeparators(path);
    const std::size_t separator = LastSeparator(full);
    // A path with no separator has no parent to judge it against.
    if (separator == std::wstring::npos)
        return false;
    const std::wstring folder = FolderOf(full);
    const std::wstring name = full.substr(separator + 1);
    ObjectPaths object(paths, objectHandle);
    // isFolder stays false here: the folder is kept below under the caller's spelling, not under
    // the listed name a fallback match may have used.
    bool isEntry = IsEntry(paths, folder, name, object, false);
    if (!isEntry) {
        const std::optional<std::wstring> listed = paths.ListedName(full);
        isEntry = listed && *listed != name && IsEntry(paths, folder, *listed, object, false);
    }
    // Under the caller's spelling, which is how what lies below it will name it.
    if (isEntry)
        m_folders.try_emplace(FolderKey(full), object.Kept());
    return isEntry;
}

}  // namespace core
