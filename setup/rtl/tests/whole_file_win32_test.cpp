// A whole-file replacement against the Windows file calls, where others may add to the folder.
#include "setup/rtl/whole_file_win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scratch_folder_win32.h"

namespace setup::rtl {
namespace {

// The Windows calls, with someone acting on the new file's name just before it is put in place.
class SwappedBeforeTheRename final : public IWholeFileSystem
{
public:
    explicit SwappedBeforeTheRename(void (*swap)(const std::string& name)) : m_swap(swap) {}
    NewFileResult CreateNew(const std::string& path) override
    {
        m_name = path;
        return m_files.CreateNew(path);
    }
    bool Write(std::string_view bytes) override { return m_files.Write(bytes); }
    bool Flush() override { return m_files.Flush(); }
    bool RenameOnto(const std::string& path) override
    {
        m_swap(m_name);
        return m_files.RenameOnto(path);
    }
    void Remove() override { m_files.Remove(); }

private:
    void (*m_swap)(const std::string&);
    std::string m_name;
    Win32WholeFileSystem m_files;
};

void WriteFileAt(const std::string& path, const std::string& bytes)
{
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
}

// What is renamed onto the file is the new file the run wrote, held from its making: its name may
// hold another file by then (the folder's owner moved the new one away and put theirs there), or
// nothing.
TEST(WholeFileWin32, TheFileWrittenIsTheOnePutInPlace)
{
    const struct
    {
        const char* what;
        void (*swap)(const std::string& name);
    } cases[] = {
        {"moved away, another file at its name",
         [](const std::string& name) {
             if (::MoveFileA(name.c_str(), (name + ".moved").c_str()))
                 WriteFileAt(name, "planted");
         }},
        {"deleted", [](const std::string& name) { ::DeleteFileA(name.c_str()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const testsupport::ScratchFolder scratch;
        const std::string target = scratch.Write("notes.txt", "old text");
        SwappedBeforeTheRename files(c.swap);
        EXPECT_TRUE(ReplaceWholeFile(files, target, "new text"));
        EXPECT_EQ(scratch.Read("notes.txt"), "new text");
        EXPECT_EQ(testsupport::FolderNames(scratch.Path()),
                  std::vector<std::wstring>{L"notes.txt"});
    }
}

}  // namespace
}  // namespace setup::rtl
