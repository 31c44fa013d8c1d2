/*
 * Writes helper files from module resources. ResourceData finds an RT_RCDATA resource and returns
 * a view of its bytes. WriteResourceUnderFreeName tries successive free names, each made new by
 * WriteNewFile, which also records the file's identity. RemoveWrittenFile deletes the file only
 * while that identity still matches.
 */
#include "setup/engine/system/resource_file_win32.h"

#include "core/new_file_win32.h"
#include "core/own_names.h"
#include "core/text_convert.h"
#include "core/unique_handle.h"
#include "setup/rtl/exceptions.h"

namespace setup::engine {

std::string_view ResourceData(HMODULE module, const char* name)
{
    const HRSRC resource = ::FindResourceA(module, name, MAKEINTRESOURCEA(10));  // RT_RCDATA
    const HGLOBAL loaded = resource ? ::LoadResource(module, resource) : nullptr;
    const void* data = loaded ? ::LockResource(loaded) : nullptr;
    // A failure at any of the three steps leaves data null and raises the same error.
    if (data == nullptr)
        throw rtl::Exception(std::string("Resource ") + name + " not found");
    return {static_cast<const char*>(data), ::SizeofResource(module, resource)};
}

core::NewFileResult WriteNewFile(const std::string& path, std::string_view bytes,
                                 core::FileIdentity& made)
{
    core::UniqueFile file;
    // Reading its attributes is what gives its identity.
    const core::NewFileResult result =
        core::CreateNewFile(core::AnsiToWide(path), file, FILE_READ_ATTRIBUTES);
    if (result == core::NewFileResult::Failed)
        throw rtl::EFCreateError(path);
    // A taken name returns without writing and leaves made untouched.
    if (result == core::NewFileResult::Taken)
        return result;
    DWORD written = 0;
    if (!::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr) ||
        written != bytes.size()) {
        // A short or failed write removes the half-made file before raising.
        core::DeleteByHandle(file.Get());
        throw rtl::EWriteError();
    }
    made = core::IdentityOf(file.Get());
    return result;
}

WrittenFile WriteResourceUnderFreeName(HMODULE module, const char* name, const std::string& folder,
                                       const std::string& stem, const std::string& extension)
{
    const std::string_view data = ResourceData(module, name);
    WrittenFile file;
    // Taken moves on to the next name; Failed raises from inside WriteNewFile.
    for (unsigned attempt = 0; attempt < core::kFreeNameTries; ++attempt) {
        file.path = folder + core::FreeNameTry(stem, extension, attempt);
        if (WriteNewFile(file.path, data, file.identity) == core::NewFileResult::Created)
            return file;
    }
    throw rtl::EFCreateError(folder + stem + extension);
}

bool RemoveWrittenFile(const WrittenFile& file)
{
    return core::RemoveIfSame(core::AnsiToWide(file.path), file.identity);
}

}  // namespace setup::engine
