// The link rule's decision: an object reached as a folder's entry is that entry only when its final
// path is the folder's final path and the entry's name. The final paths come through an interface
// (the system's, or a test's stand-in); one that cannot be read makes the object count as a link.
// Both sides are compared in their drive-letter form, or in the system's own form when either has
// none (a shadow copy, some redirectors).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace core {

// The final paths the rule compares.
class IFinalPaths
{
public:
    virtual ~IFinalPaths() = default;
    // The final path of a folder with every link on the way to it and the folder's own followed,
    // as its entries are reached through it; nothing when it cannot be read.
    virtual std::optional<std::wstring> OfFolder(const std::wstring& folder) = 0;
    // The final path of the object open as `object`; nothing when it cannot be read.
    virtual std::optional<std::wstring> OfObject(void* object) = 0;
    // The name the folder's listing gives the object a full path names (a short name asked for is
    // listed long); nothing when it is not listed.
    virtual std::optional<std::wstring> ListedName(const std::wstring& path) = 0;
    // Whether two paths are the same as the file system compares names.
    virtual bool Same(const std::wstring& a, const std::wstring& b) = 0;
    // The same final paths in the system's own form ("\Device\HarddiskVolume1\a"), read only
    // where a drive-letter form is missing; nothing when they cannot be read.
    virtual std::optional<std::wstring> OfFolderInSystemForm(const std::wstring&)
    {
        return std::nullopt;
    }
    virtual std::optional<std::wstring> OfObjectInSystemForm(void*) { return std::nullopt; }
};

// A final path as a full path names it again: "\\?\C:\a" is "C:\a", "\\?\UNC\server\share" is
// "\\server\share".
std::wstring WithoutVerbatimPrefix(const std::wstring& finalPath);
// The folder part of a full path, a root keeping its separator ("X:\"); empty without one.
std::wstring FolderOf(const std::wstring& path);
// The last name of a full path without a stream suffix.
std::wstring ObjectNameOf(const std::wstring& path);
// The file a stream path addresses ("X:\a:s:$DATA" is "X:\a"); any other path as it is.
std::wstring WithoutStream(const std::wstring& path);
// The folders a full path passes through below its root, outermost first and ending with the path
// itself (trailing separators dropped), each spelled as in the path: "C:\a\b" gives "C:\a" and
// "C:\a\b". A root is none of them: a drive's, a share's ("\\server\share") or a device
// path's ("\\?\C:", "\\?\UNC\server\share", "\\?\Volume{...}",
// "\\?\GLOBALROOT\Device\HarddiskVolume1").
std::vector<std::wstring> FoldersBelowRoot(const std::wstring& fullPath);

// Judges objects against their folders' final paths. Each folder's final path is read once and
// kept: a folder replaced meanwhile (a link put in its place) makes its entries count as links,
// never the other way round. A folder found its parent's own entry keeps the final path it was
// judged by, so a walk reads one final path per folder and one per object.
class LinkRule
{
public:
    // Whether the object open as `object` is `folder`'s entry `name`; false when a final path
    // cannot be read. An entry found to be a folder of its own is kept for its entries' turn.
    bool IsEntry(IFinalPaths& paths, const std::wstring& folder, const std::wstring& name,
                 void* object, bool isFolder = false);
    // The same for the object a full path names (a stream suffix addresses its file): a name the
    // listing spells otherwise (a short name) is judged by the listing's spelling.
    bool IsObjectAt(IFinalPaths& paths, const std::wstring& path, void* object);
    // Whether the folder a full path names, open as itself as `object`, is its parent's entry,
    // by its name or as the listing spells it (a short name). It is then kept under the path as
    // given, so that what lies below it is judged against the final path read here.
    bool IsFolderAt(IFinalPaths& paths, const std::wstring& path, void* object);

private:
    // A final path read at most once; nothing: it could not be read.
    struct KeptPath
    {
        bool read = false;
        std::optional<std::wstring> path;
    };
    struct FinalPaths
    {
        KeptPath driveForm;
        KeptPath systemForm;
    };
    class ObjectPaths;

    bool IsEntry(IFinalPaths& paths, const std::wstring& folder, const std::wstring& name,
                 ObjectPaths& object, bool isFolder);
    const std::optional<std::wstring>& FolderPath(IFinalPaths& paths, const std::wstring& folder,
                                                  bool systemForm);

    // By folder without trailing separators.
    std::map<std::wstring, FinalPaths> m_folders;
};

}  // namespace core
