/*
 * Lists the tries a test makes at a file by its name: reading, writing and deletion opens, a move
 * with another file planted at the name, and a delete. Each try returns whether it reached the
 * file. Opens shares everything, so that only how the file is held can refuse an open.
 */
#include "tests/support/name_tries_win32.h"

#include <windows.h>

#include "core/unique_handle.h"

namespace testsupport {
namespace {

// Sharing read, write and delete means a refusal comes from the holder's sharing mode, not from
// this open; the handle closes on return.
bool Opens(const std::wstring& name, DWORD access)
{
    const core::UniqueFile file(
        ::CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file);
}

}  // namespace

std::vector<NameTry> TriesAtAName()
{
    return {
        {"opened to read", [](const std::wstring& name) { return Opens(name, GENERIC_READ); }},
        {"opened to write", [](const std::wstring& name) { return Opens(name, GENERIC_WRITE); }},
        {"opened for deletion", [](const std::wstring& name) { return Opens(name, DELETE); }},
        {"moved away, another file put at its name",
         [](const std::wstring& name) {
             // A failed move means the file was not reached, and nothing is planted.
             if (!::MoveFileW(name.c_str(), (name + L".moved").c_str()))
                 return false;
             // CREATE_NEW fails where something already stands at the name. The try still counts
             // as reaching the file, since the move did.
             const core::UniqueFile planted(::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr,
                                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                                          nullptr));
             DWORD written = 0;
             if (planted)
                 ::WriteFile(planted.Get(), "planted", 7, &written, nullptr);
             return true;
         }},
        {"deleted", [](const std::wstring& name) { return ::DeleteFileW(name.c_str()) != FALSE; }},
    };
}

}  // namespace testsupport
