// Moving or copying a folder tree into another folder, file by file.
#pragma once

#include <string>

#include "setup/engine/media/media_files.h"

namespace setup::engine {

// Puts a file in place of the target (its attributes cleared first), which keeps its content
// until the new file is whole there: a rename, or across volumes a copy beside the target renamed
// onto it. False when it fails, the target then as it was.
bool PutFileInPlace(IMediaFiles& files, const std::string& from, const std::string& to);

// Every file below `source` goes to the same place below `target` (sub-folders' files first),
// replacing what is there. Moving then removes the source tree. The first failure returns false;
// so does a link among the files, which is neither moved nor copied.
bool TransferFolder(IMediaFiles& files, const std::string& source, const std::string& target,
                    bool move);

}  // namespace setup::engine
