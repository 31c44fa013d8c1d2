// The renames and deletions Windows makes at its next restart (its pending file renames), and the
// restart's part for one folder played now: the tests and the demo share the Wine session, which a
// real restart would disturb.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// In order: a name and its new name, which is empty for a deletion; as the system lists them
// ("\??\" before a path, "!" before a new name that may replace a file).
std::vector<std::pair<std::wstring, std::wstring>> PendingRenames();

struct RestartRename
{
    std::wstring from;
    std::wstring to;  // empty: deleted
    bool made = false;
};

// Makes the renames and deletions of names inside `folder` (a path ending in "\") now, as the
// restart would, and takes them off the list; the others stay for the restart. False when the
// list could not be written back.
bool PlayRestartIn(const std::wstring& folder, std::vector<RestartRename>& played);

}  // namespace testsupport
