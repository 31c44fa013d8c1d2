// Another opener's tries at a file by its name, as anyone who may add to its folder can make them:
// a file the run holds shared with nobody keeps every one of them out.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct NameTry
{
    const char* what;
    // True where the try reached the file at `name`; what it changed stays changed.
    bool (*reaches)(const std::wstring& name);
};

// Opened to read, to write and for deletion; moved away with another file put at its name (the
// moved one at the name with ".moved" after it); deleted.
std::vector<NameTry> TriesAtAName();

}  // namespace testsupport
