// The application data folders a setup keeps its installer cache in (the account's own local one
// and the one all users share), moved into folders of a test's own for as long as the object
// lives, as an account's folders are moved: by the shell folders' registry values, which the
// shell's lookups read. What the values were is put back at the end.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testsupport {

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
};

inline constexpr char kAppDataNotMoved[] =
    "the shell does not move the application data folders by their registry values";

}  // namespace testsupport
