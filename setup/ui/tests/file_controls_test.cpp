/*
 * Wires a file list, folder list, drive box, filter box, edit and label together over an in-memory
 * lister, then checks that a change in one control reaches the others. A second test runs
 * MatchesWildcard over a table of names and patterns.
 */
#include "setup/ui/controls/file_controls.h"

#include <gtest/gtest.h>

#include <map>

#include "setup/ui/controls/std_controls.h"
#include "setup/ui/framework/form.h"

namespace setup::ui {
namespace {

// A small drive C: with a few folders and files.
class FakeLister final : public IFileLister
{
public:
    std::vector<FolderEntry> List(const std::string& folder, const std::string& pattern) override
    {
        std::vector<FolderEntry> found;
        std::string key = folder;
        // Trailing backslashes are dropped except on a drive root, whose key keeps its own:
        // "C:\Apps\" reads "C:\Apps", while "C:\" stays.
        if (key.size() > 3 && key.back() == '\\')
            key.pop_back();
        // operator[] adds an empty entry for an unknown folder, after which FolderExists reports
        // it.
        for (const FolderEntry& entry : tree[key])
            if (MatchesWildcard(entry.name, pattern))
                found.push_back(entry);
        return found;
    }
    // Exact keys only, so a non-root folder given with a trailing backslash is unknown.
    bool FolderExists(const std::string& folder) override { return tree.count(folder) != 0; }
    std::string Drives() override { return "CD"; }

    std::map<std::string, std::vector<FolderEntry>> tree = {
        {"C:\\", {{"Apps", true}, {"boot.ini", false, false, true, true}}},
        {"C:\\Apps",
         {{"Tools", true}, {"readme.txt"}, {"notes.TXT"}, {"setup.exe"}, {"old.txt", false, true}}},
        {"C:\\Apps\\Tools", {}},
        {"D:\\", {{"data.txt"}}},
    };
};

TEST(FileControls, DriveFolderFileAndFilterFollowEachOther)
{
    FakeLister lister;
    TForm form;
    auto* files = new TFileListBox(&form);
    auto* folders = new TDirectoryListBox(&form);
    auto* drives = new TDriveComboBox(&form);
    auto* filter = new TFilterComboBox(&form);
    auto* edit = new TEdit(&form);
    auto* label = new TLabel(&form);
    files->lister = folders->lister = drives->lister = &lister;
    files->SetFileEdit(edit);
    folders->SetFileList(files);
    folders->SetDirLabel(label);
    drives->SetDirList(folders);
    filter->SetFilter("Text (*.txt)|*.txt|Everything|*.*");
    filter->SetFileList(files);
    // A page's controls list when loaded; these were made by hand.
    drives->Update();

    folders->SetDirectory("C:\\Apps\\");
    // The list shows the root, the open folder and its subfolders, and selects the open folder.
    EXPECT_EQ(folders->Items()->Items(), (std::vector<std::string>{"C:\\", "Apps", "Tools"}));
    EXPECT_EQ(folders->ItemIndex(), 1);
    EXPECT_EQ(label->Caption(), "C:\\Apps");
    // Read-only files are not normal files: they show only when asked for.
    EXPECT_EQ(files->Items()->Items(), (std::vector<std::string>{"notes.TXT", "readme.txt"}));

    // Choosing "Everything" switches the mask to *.*, which adds setup.exe but still no folders.
    filter->ItemIndexFromWindow(1);
    EXPECT_EQ(files->Mask(), "*.*");
    EXPECT_EQ(files->Items()->Items(),
              (std::vector<std::string>{"notes.TXT", "readme.txt", "setup.exe"}));
    files->ItemIndexFromWindow(2);
    EXPECT_EQ(files->FileName(), "C:\\Apps\\setup.exe");
    EXPECT_EQ(edit->Text(), "setup.exe");

    folders->OpenFromWindow(2);
    EXPECT_EQ(folders->Directory(), "C:\\Apps\\Tools");
    folders->OpenFromWindow(0);
    EXPECT_EQ(folders->Directory(), "C:\\");
    EXPECT_EQ(folders->Items()->Items(), (std::vector<std::string>{"C:\\", "Apps"}));

    // The drive letters come from "CD" and are shown lowercase with a colon.
    EXPECT_EQ(drives->Items()->Items(), (std::vector<std::string>{"c:", "d:"}));
    drives->ItemIndexFromWindow(1);
    EXPECT_EQ(drives->Drive(), 'D');
    EXPECT_EQ(folders->Directory(), "D:\\");
    EXPECT_EQ(files->Items()->Items(), (std::vector<std::string>{"data.txt"}));
}

TEST(FileControls, MatchesWildcardsAsTheSystemDoes)
{
    struct Case
    {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // makefile matches *.* and an empty name matches *, as the test's name says the system does.
    const Case cases[] = {
        {"readme.txt", "*.txt", true},
        {"README.TXT", "*.txt", true},
        {"readme.txt", "*.ini", false},
        {"makefile", "*.*", true},
        {"a.b.c", "*.c", true},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"abc", "*", true},
        {"", "*", true},
        {"x.txt", "x*.t?t", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

}  // namespace
}  // namespace setup::ui
