// The application data folders a setup keeps its installer cache in (the account's own local one
// and the one all users share), moved into folders of a test's own for as long as the object
// lives, as an account's folders are moved: by the shell folders' registry values, which the
// shell's lookups read. What the values were is put back at the end.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// The moves of the account's folders that the processes of the Wine session make, counted in
// memory they share, which lasts while any mover or watcher holds it.
class FolderMoveCounts;

class MovedAppDataFolders
{
public:
    // Both folders must exist: the shell answers with no folder that is not there.
    MovedAppDataFolders(const std::wstring& local, const std::wstring& common);
    ~MovedAppDataFolders();
    MovedAppDataFolders(const MovedAppDataFolders&) = delete;
    MovedAppDataFolders& operator=(const MovedAppDataFolders&) = delete;

    // Whether the shell's lookups now answer with the test's folders.
    bool Moved() const { return m_moved; }

private:
    struct Value
    {
        HKEY root;
        std::wstring key;
        std::wstring name;
        bool present = false;
        DWORD type = REG_NONE;
        std::vector<BYTE> data;
    };
    std::vector<Value> m_saved;
    bool m_moved = false;
    std::unique_ptr<FolderMoveCounts> m_counts;
};

// Whether another process had the account's folders moved while the object lived: a test that
// reads the machine's folders as they are found then read another test's instead. This
// process's own moves are not counted.
class OtherProcessesMoves
{
public:
    OtherProcessesMoves();  // notes the count now
    ~OtherProcessesMoves();
    OtherProcessesMoves(const OtherProcessesMoves&) = delete;
    OtherProcessesMoves& operator=(const OtherProcessesMoves&) = delete;

    // Empty when no other process had the folders moved when the object began nor moved them
    // since; else what it saw.
    std::string Seen() const;

private:
    std::unique_ptr<FolderMoveCounts> m_counts;
    long m_activeAtStart = 0;
    long m_begunAtStart = 0;
};

inline constexpr char kAppDataNotMoved[] =
    "the shell does not move the application data folders by their registry values";

}  // namespace testsupport
