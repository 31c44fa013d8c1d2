// Final paths as a test sets them, for the decisions that read them through core::IFinalPaths:
// a folder's in the drive-letter form and in the system's form, each unreadable where not set (a
// volume without a drive letter has no drive-letter form), and an object's through its stand-in.
// Portable: the link rule's and the way's decisions are tested natively through it.
#pragma once

#include <cwctype>
#include <map>
#include <optional>
#include <string>

#include "core/link_rule.h"

namespace testsupport {

// An object's final paths as the test sets them; nothing: unreadable.
struct StandInObject
{
    std::optional<std::wstring> driveForm{};
    std::optional<std::wstring> systemForm{};
};

// Final paths as the test sets them; objects are StandInObjects' addresses.
class StandInFinalPaths final : public core::IFinalPaths
{
public:
    std::optional<std::wstring> OfFolder(const std::wstring& folder) override
    {
        ++folderReads[folder];
        return Find(folders, folder);
    }
    std::optional<std::wstring> OfObject(void* object) override
    {
        return static_cast<const StandInObject*>(object)->driveForm;
    }
    std::optional<std::wstring> OfFolderInSystemForm(const std::wstring& folder) override
    {
        ++systemFormReads[folder];
        return Find(systemFormFolders, folder);
    }
    std::optional<std::wstring> OfObjectInSystemForm(void* object) override
    {
        return static_cast<const StandInObject*>(object)->systemForm;
    }
    std::optional<std::wstring> ListedName(const std::wstring& path) override
    {
        return Find(listed, path);
    }
    bool Same(const std::wstring& a, const std::wstring& b) override
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::towupper(a[i]) != std::towupper(b[i]))
                return false;
        return true;
    }

    static std::optional<std::wstring> Find(const std::map<std::wstring, std::wstring>& paths,
                                            const std::wstring& key)
    {
        const auto found = paths.find(key);
        return found != paths.end() ? std::optional(found->second) : std::nullopt;
    }

    std::map<std::wstring, std::wstring> folders;  // unlisted: unreadable
    std::map<std::wstring, std::wstring> systemFormFolders;
    std::map<std::wstring, std::wstring> listed;
    std::map<std::wstring, int> folderReads;
    std::map<std::wstring, int> systemFormReads;
};

inline void* Object(StandInObject& object)
{
    return &object;
}

}  // namespace testsupport
