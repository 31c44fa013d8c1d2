// Another process that keeps a folder open, as another account's program that opened it before
// the run would: with the right to add files, sharing everything. It tells the test so (the event
// named second), waits for the test's word (the event named third), then makes the file named
// fourth through that handle, holding the text given fifth, wherever the folder is by then.
// Exit code 0 when the file was written, 1 when it was not, 2 and 3 for a wrong start.
#include <windows.h>

#include <string>

#include "core/new_file_win32.h"
#include "core/text_convert.h"
#include "core/unique_handle.h"

int wmain(int argc, wchar_t** argv)
{
    if (argc != 6)
        return 2;
    const core::UniqueEvent opened(::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]));
    const core::UniqueEvent go(::OpenEventW(SYNCHRONIZE, FALSE, argv[3]));
    const core::UniqueFile folder(
        ::CreateFileW(argv[1], FILE_ADD_FILE | FILE_LIST_DIRECTORY | SYNCHRONIZE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!opened || !go || !folder)
        return 3;
    ::SetEvent(opened.Get());
    if (::WaitForSingleObject(go.Get(), 60000) != WAIT_OBJECT_0)
        return 1;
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
