// An owner source that answers by folder: the objects named by their full paths get the answers
// set for them, everything else the answer of the system's own folders (an accepted owner, nobody
// else's hand on it). The tests' stand-in where one folder of a way is to be another's, since Wine
// keeps no owners nor access rules of its own.
#pragma once

#include <map>
#include <string>

#include "core/own_names.h"

namespace testsupport {

// A full path as OwnersByPath keys it: upper case, without the "\\?\" a final path starts with
// nor trailing separators.
std::wstring ComparablePath(std::wstring path);
// The path of the object open as `object` now, in that form; empty when it cannot be read.
std::wstring ComparablePathOf(void* object);

class OwnersByPath final : public core::IOwnerSource
{
public:
    struct Answer
    {
        core::Owner owner = core::Owner::Administrators;
        bool othersMayReplace = false;
        bool othersMayChange = false;
        // What its access list hands down to new files and sub-folders.
        core::HandedDown handedDown = {};
    };

    // The object at a full path (no trailing separator) answers so, whatever spelling reaches it.
    void Set(const std::wstring& path, Answer answer);

    // The link at a full path answers so for its own facts, asked by its name: under Wine a host
    // link opens as what it names, so an answer by handle would be its target's. A link not set
    // answers as the system's own folders.
    void SetLink(const std::wstring& path, Answer answer);

    core::Owner OwnerOf(void* object) override { return Of(object).owner; }
    bool OthersMayReplaceEntries(void* folder) override { return Of(folder).othersMayReplace; }
    bool OthersMayChange(void* object) override { return Of(object).othersMayChange; }
    core::HandedDown OthersGetOnNewEntries(void* folder) override { return Of(folder).handedDown; }
    LinkFacts LinkOf(const std::wstring& path, void* link) override;

private:
    Answer Of(void* object) const;

    // By final path, upper case.
    std::map<std::wstring, Answer> m_answers;
    // By the final path of the link's folder and its name, upper case.
    std::map<std::wstring, Answer> m_links;
};

}  // namespace testsupport
