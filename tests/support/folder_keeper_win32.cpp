// Another process that keeps a folder open, as another account's program would:
//   folder_keeper FOLDER OPENED GO FILE TEXT
// with the right to add files, sharing everything, as one that opened it before the run; once the
// test's word comes it makes FILE through that handle, holding TEXT, wherever the folder is by
// then;
//   folder_keeper FOLDER OPENED GO reading
// with the right to list it alone, sharing no deletion, as a user who may only read it; it lets
// go at the test's word.
// Either tells the test it holds the folder (the event named OPENED) and waits for its word (the
// event named GO). Exit code 0 when the file was written (reading: at the word), 1 when it was
// not, 2 and 3 for a wrong start.
#include <windows.h>

#include <string>

#include "core/new_file_win32.h"
#include "core/text_convert.h"
#include "core/unique_handle.h"

int wmain(int argc, wchar_t** argv)
{
    const bool reading = argc == 5 && std::wstring(argv[4]) == L"reading";
    if (argc != 6 && !reading)
        return 2;
    const core::UniqueEvent opened(::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]));
    const core::UniqueEvent go(::OpenEventW(SYNCHRONIZE, FALSE, argv[3]));
    const core::UniqueFile folder(
        ::CreateFileW(argv[1],
                      reading ? FILE_LIST_DIRECTORY | SYNCHRONIZE
                              : FILE_ADD_FILE | FILE_LIST_DIRECTORY | SYNCHRONIZE,
                      reading ? FILE_SHARE_READ | FILE_SHARE_WRITE
                              : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!opened || !go || !folder)
        return 3;
    ::SetEvent(opened.Get());
    if (::WaitForSingleObject(go.Get(), 60000) != WAIT_OBJECT_0)
        return 1;
    if (reading)
        return 0;
    core::UniqueFile file;
    if (core::CreateNewFileOpenedAs(std::wstring(argv[1]) + L"\\" + argv[4], file, GENERIC_WRITE, 0,
                                    nullptr, folder.Get()) != core::NewFileResult::Created)
        return 1;
    const std::string text = core::WideToAnsi(argv[5]);
    DWORD written = 0;
    return ::WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written,
                       nullptr) &&
                   written == text.size()
               ? 0
               : 1;
}
