/*
 * Answers the fake host's file queries from its two in-memory stores. `files` holds paths that
 * only exist, and `fileLines` holds paths with text. A search lists matches from `files` first,
 * then those found only in `fileLines`. Reading works on `fileLines` alone.
 */
#include "setup/engine/testing/interpreter_fake_host.h"

#include "setup/rtl/exceptions.h"

namespace setup::engine::testing {

namespace {

// Only "<prefix>*" patterns are needed.
bool Matches(const std::string& pattern, const std::string& path)
{
    // Everything after the first '*' is ignored, so "C:\\T\\*.lan" matches any path starting
    // "C:\\T\\". With no '*', find gives npos and the whole pattern becomes the prefix.
    const std::string prefix = pattern.substr(0, pattern.find('*'));
    return path.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::vector<std::string> FakeInterpreterHost::FindFiles(const std::string& pattern)
{
    std::vector<std::string> found;
    for (const std::string& file : files) {
        if (Matches(pattern, file))
            found.push_back(file);
    }
    for (const auto& [file, lines] : fileLines) {
        // Paths already taken from `files` are skipped, so a path kept in both stores is listed
        // once.
        if (Matches(pattern, file) && files.count(file) == 0)
            found.push_back(file);
    }
    return found;
}

std::vector<std::string> FakeInterpreterHost::ReadLines(const std::string& path)
{
    const auto found = fileLines.find(path);
    // A path known only through `files` exists but cannot be read, and raises just as a missing
    // one does.
    if (found == fileLines.end())
        throw rtl::EInOutError("File not found", 2);
    return found->second;
}

}  // namespace setup::engine::testing
