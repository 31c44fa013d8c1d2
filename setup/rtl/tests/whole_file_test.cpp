/*
 * Tests ReplaceWholeFile through an in-memory IWholeFileSystem in which each step can be made to
 * fail. On any failure the old content must stay and no new file may remain. On success the target
 * holds the new text, a missing target is created, and NameBeside keeps names in the target's
 * folder.
 */
#include "setup/rtl/whole_file.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace setup::rtl {
namespace {

// Files in memory; each call can be made to fail.
class MemoryFiles final : public IWholeFileSystem
{
public:
    NewFileResult CreateNew(const std::string& path) override
    {
        if (failCreate)
            return NewFileResult::Failed;
        // Taken tells the caller the name is in use, so it has to try another.
        if (files.count(path) != 0)
            return NewFileResult::Taken;
        m_open = path;
        files[path].clear();
        return NewFileResult::Created;
    }
    bool Write(std::string_view bytes) override
    {
        // A failing write keeps half of the bytes, leaving a partial file that must later be
        // removed.
        files[m_open] += bytes.substr(0, failWrite ? bytes.size() / 2 : bytes.size());
        return !failWrite;
    }
    bool Flush() override { return !failFlush; }
    // The open file's content overwrites any existing target, and the made name disappears, as
    // with a rename onto the target.
    bool RenameOnto(const std::string& to) override
    {
        if (failMove)
            return false;
        files[to] = files[m_open];
        files.erase(m_open);
        m_open.clear();
        return true;
    }
    // Only the file this object made is erased, never a file that was already there.
    void Remove() override
    {
        files.erase(m_open);
        m_open.clear();
    }

    std::map<std::string, std::string> files;
    bool failCreate = false;
    bool failWrite = false;
    bool failFlush = false;
    bool failMove = false;

private:
    // The file CreateNew last made; Write, RenameOnto and Remove all act on it.
    std::string m_open;
};

TEST(ReplaceWholeFile, AFailureAnywhereKeepsTheOldFileAndLeavesNoOther)
{
    struct Case
    {
        const char* what;
        void (*arrange)(MemoryFiles&);
        bool replaced;
    };
    const Case cases[] = {
        {"all goes well", [](MemoryFiles&) {}, true},
        {"no new file", [](MemoryFiles& f) { f.failCreate = true; }, false},
        {"the disk is full", [](MemoryFiles& f) { f.failWrite = true; }, false},
        {"the data never reached the disk", [](MemoryFiles& f) { f.failFlush = true; }, false},
        {"the rename fails", [](MemoryFiles& f) { f.failMove = true; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFiles files;
        // A file already stands at the name NameBeside gives for index 0. The expected map keeps
        // it untouched, so the replacement must neither overwrite nor remove a file it did not
        // make.
        files.files = {{"C:\\data\\notes.txt", "old text"}, {NameBeside("C:\\data\\x", 0), "mine"}};
        c.arrange(files);
        EXPECT_EQ(ReplaceWholeFile(files, "C:\\data\\notes.txt", "new text"), c.replaced);
        const std::map<std::string, std::string> expected = {
            {"C:\\data\\notes.txt", c.replaced ? "new text" : "old text"},
            {NameBeside("C:\\data\\x", 0), "mine"},  // someone else's file of the first name
        };
        EXPECT_EQ(files.files, expected);
    }
}

TEST(ReplaceWholeFile, MakesAMissingFileAndWritesBesideItsTarget)
{
    MemoryFiles files;
    // Empty content still creates the target, holding empty text.
    EXPECT_TRUE(ReplaceWholeFile(files, "C:\\data\\new.txt", ""));
    EXPECT_EQ(files.files, (std::map<std::string, std::string>{{"C:\\data\\new.txt", ""}}));
    // rfind with position 0 returning 0 means the name starts with the target's folder, checked
    // for both backslash and slash separators.
    EXPECT_EQ(NameBeside("C:\\data\\new.txt", 3).rfind("C:\\data\\", 0), 0u);
    EXPECT_EQ(NameBeside("a/b.txt", 0).rfind("a/", 0), 0u);
}

}  // namespace
}  // namespace setup::rtl
