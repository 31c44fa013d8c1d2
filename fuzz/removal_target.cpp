// Which folders a removal may empty, over any text a script's variables may leave in a path: the
// decision never fails, climbing out of a folder the removals refuse never makes one they accept,
// and a sub-folder of one they accept (written after its separator) is accepted too.
#include <cstddef>
#include <cstdint>
#include <string>

#include "setup/engine/system/removal_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string folder(reinterpret_cast<const char*>(data), size);
    const bool removable = setup::engine::IsRemovableFolder(folder);
    if (!removable && setup::engine::IsRemovableFolder(folder + "\\.."))
        __builtin_trap();
    const bool separated = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
    if (removable && separated && !setup::engine::IsRemovableFolder(folder + "x"))
        __builtin_trap();
    return 0;
}
