// A whole-file replacement against the Windows file calls, where others may add to the folder.
#include "setup/rtl/whole_file_win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text_convert.h"
#include "tests/support/name_tries_win32.h"
#include "tests/support/scratch_folder_win32.h"

namespace setup::rtl {
namespace {

// The Windows calls, with another opener trying the new file by its name after each step that
// leaves it held, the last from inside the rename, just before it.
class TriedAtEachStep final : public IWholeFileSystem
{
public:
    explicit TriedAtEachStep(const testsupport::NameTry& attempt)
        : m_try(attempt), m_files(nullptr, [this] { Try("just before the rename"); })
    {}
    NewFileResult CreateNew(const std::string& path) override
    {
        const NewFileResult made = m_files.CreateNew(path);
        if (made == NewFileResult::Created) {
            m_name = core::AnsiToWide(path);
            Try("made");
        }
        return made;
    }
    bool Write(std::string_view bytes) override
    {
        const bool written = m_files.Write(bytes);
        Try("written");
        return written;
    }
    bool Flush() override
    {
        const bool flushed = m_files.Flush();
        Try("on the disk");
        return flushed;
    }
    bool RenameOnto(const std::string& path) override { return m_files.RenameOnto(path); }
    void Remove() override { m_files.Remove(); }

    std::vector<std::string> tried;
    std::vector<std::string> reached;

private:
    void Try(const char* step)
    {
        tried.emplace_back(step);
        if (m_try.reaches(m_name))
            reached.emplace_back(step);
    }

    const testsupport::NameTry& m_try;
    std::wstring m_name;
    Win32WholeFileSystem m_files;
};

// The new file is held, shared with nobody, from its making until it stands at the file's name:
// no other opener reaches it at any step up to the rename, so what is renamed onto the file is
// the file the run wrote.
TEST(WholeFileWin32, NoOtherOpenerReachesTheNewFileFromItsMakingToItsRename)
{
    for (const testsupport::NameTry& attempt : testsupport::TriesAtAName()) {
        SCOPED_TRACE(attempt.what);
        const testsupport::ScratchFolder scratch;
        const std::string target = scratch.Write("notes.txt", "old text");
        TriedAtEachStep files(attempt);
        EXPECT_TRUE(ReplaceWholeFile(files, target, "new text"));
        EXPECT_EQ(files.tried, (std::vector<std::string>{"made", "written", "on the disk",
                                                         "just before the rename"}));
        EXPECT_EQ(files.reached, std::vector<std::string>{});
        EXPECT_EQ(scratch.Read("notes.txt"), "new text");
        EXPECT_EQ(testsupport::FolderNames(scratch.Path()),
                  std::vector<std::wstring>{L"notes.txt"});
    }
}

}  // namespace
}  // namespace setup::rtl
