// The note a later run reads in a folder an earlier run kept for its programs: any text is a note
// of programs or none, and the programs of a note read back read the same once written again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "setup/engine/system/unwaited_programs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto programs = setup::engine::ParseKeptNote(text);
    if (programs &&
        setup::engine::ParseKeptNote(setup::engine::KeptNoteText(*programs)) != programs)
        __builtin_trap();
    return 0;
}
