/*
 * Binds the archive library's four exports at run time from the program's own folder and hands
 * them out through one accessor. BindLibrary runs once, inside ArchiveLibrary's function-local
 * static. It records the first failure as text instead of throwing, so every later call to
 * ArchiveLibrary throws that same text again.
 */
#include "setup/media/archive_binding_win32.h"

#include "core/system_library_win32.h"
#include "setup/rtl/exceptions.h"

#include <string>

namespace setup::media {
namespace {

struct Binding
{
    ArchiveFunctions functions;
    std::string failure;
};

template <typename Function>
bool Bind(HMODULE module, const char* name, Function& function)
{
    // Casting through void* lets the generic procedure pointer reach any function-pointer type. A
    // missing export leaves the member null, and the return value reports that.
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
    return function != nullptr;
}

// Loaded once and kept for the process, as an import would be.
Binding BindLibrary()
{
    Binding binding;
    const HMODULE module = core::LoadLibraryAtPath(core::ProgramFolder() + L"qbr.lib");
    if (module == nullptr) {
        binding.failure = "The archive library qbr.lib cannot be loaded, error #" +
                          std::to_string(::GetLastError());
        return binding;
    }
    ArchiveFunctions& bound = binding.functions;
    // All four binds run while the list is built, before the loop starts. Only the first missing
    // name goes into the message.
    for (const auto& [name, ok] :
         {std::pair{"OpenListArchive", Bind(module, "OpenListArchive", bound.openList)},
          std::pair{"ExtractArchive", Bind(module, "ExtractArchive", bound.extract)},
          std::pair{"CloseListArchive", Bind(module, "CloseListArchive", bound.closeList)},
          std::pair{"GetLastArchiveError", Bind(module, "GetLastArchiveError", bound.lastError)}}) {
        if (!ok && binding.failure.empty())
            binding.failure = std::string("Function not found: qbr.lib.") + name;
    }
    return binding;
}

}  // namespace

const ArchiveFunctions& ArchiveLibrary()
{
    // A function-local static is initialized once, so a failed load is never retried in this
    // process.
    static const Binding binding = BindLibrary();
    if (!binding.failure.empty())
        throw rtl::Exception(binding.failure);
    return binding.functions;
}

}  // namespace setup::media
