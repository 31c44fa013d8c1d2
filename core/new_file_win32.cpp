#include "core/new_file_win32.h"

namespace core {

NewFileResult CreateNewFile(const std::wstring& path, UniqueFile& file, unsigned long extraAccess)
{
    // Reading its attributes lets the maker learn its identity, by which it is removed later; a
    // link at the name is not followed: one that names nothing yet would have its target made.
    file.Reset(::CreateFileW(
        path.c_str(), GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES | extraAccess, 0, nullptr,
        CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file)
        return NewFileResult::Created;
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? NewFileResult::Taken
                                                                       : NewFileResult::Failed;
}

}  // namespace core
