// What became of making a file fresh: a new file is never one that was at the name before, so
// nothing another program or user keeps there is written over or followed.
#pragma once

namespace core {

enum class NewFileResult
{
    Created,
    Taken,  // something is at the name already
    Failed,
};

}  // namespace core
