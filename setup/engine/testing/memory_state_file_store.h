// State files kept in memory for tests: the replace step can be made to fail, and every write,
// move and removal is recorded.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "setup/engine/components/component_state_file.h"
#include "setup/rtl/exceptions.h"

namespace setup::engine::testing {

// Paths are compared as exact strings, with no folding of letter case.
class MemoryStateFileStore : public IStateFileStore
{
public:
    std::map<std::string, std::string> files;
    std::vector<std::string> actions;
    bool failReplace = false;

    bool Exists(const std::string& path) override { return files.count(path) != 0; }
    std::string ReadText(const std::string& path) override
    {
        const auto found = files.find(path);
        if (found == files.end())
            throw rtl::EFOpenError(path);
        return found->second;
    }
    void WriteText(const std::string& path, std::string_view text) override
    {
        actions.push_back("write " + path);
        files[path] = std::string(text);
    }
    std::string WriteNew(const std::string& beside, std::string_view text) override
    {
        // The folder is everything up to the last backslash, or empty when there is none. For
        // "C:\\S\\state.dat" the new file is "C:\\S\\~new.tmp", or "~new1.tmp" if that is taken.
        const std::string folder = beside.substr(0, beside.find_last_of('\\') + 1);
        std::string path = folder + "~new.tmp";
        for (int n = 1; files.count(path) != 0; ++n)
            path = folder + "~new" + std::to_string(n) + ".tmp";
        // Goes through WriteText, so the new file is also recorded as a write.
        WriteText(path, text);
        return path;
    }
    void Replace(const std::string& source, const std::string& target) override
    {
        // Recorded before the failure check, so a failed replace still shows. On failure both
        // files stay as they were.
        actions.push_back("replace " + target + " by " + source);
        if (failReplace)
            throw rtl::EInOutError("Cannot replace file \"" + target + "\"", 5);
        // at throws std::out_of_range when the source is missing.
        files[target] = files.at(source);
        files.erase(source);
    }
    void Remove(const std::string& path) override
    {
        actions.push_back("remove " + path);
        files.erase(path);
    }
    // The path is marked rather than shortened, so a test can see where a short form was used.
    std::string ShortPath(const std::string& path) override { return "SHORT(" + path + ")"; }
};

}  // namespace setup::engine::testing
