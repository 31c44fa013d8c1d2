#include "core/new_file_win32.h"

#include <optional>

#include "core/folder_rules_win32.h"

namespace core {

NewFileResult CreateNewFileOpenedAs(const std::wstring& path, UniqueFile& file,
                                    unsigned long access, unsigned long share,
                                    const FolderRules* rules)
{
    file.Reset();
    std::optional<RulesDescriptor> descriptor;
    if (rules != nullptr) {
        descriptor.emplace(*rules);
        if (!descriptor->Valid())
            return NewFileResult::Failed;
    }
    // A link at the name is not followed: one that names nothing yet would have its target made.
    file.Reset(::CreateFileW(path.c_str(), access, share,
                             descriptor ? descriptor->Attributes() : nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file)
        return NewFileResult::Created;
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? NewFileResult::Taken
                                                                       : NewFileResult::Failed;
}

NewFileResult CreateNewFile(const std::wstring& path, UniqueFile& file, unsigned long extraAccess,
                            const FolderRules* rules)
{
    // Reading its attributes lets the maker learn its identity, by which it is removed later.
    return CreateNewFileOpenedAs(path, file, kNewFileAccess | extraAccess, 0, rules);
}

}  // namespace core
