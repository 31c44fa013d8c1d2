// Moving or copying a folder tree into another folder, file by file.
#pragma once

#include <string>

#include "setup/engine/media/media_files.h"

namespace setup::engine {

// A folder a file is put into: made when missing, then judged with every folder above it, so that
// nothing goes through a link there. False when it is missing or linked.
bool ForceOwnMediaFolder(IMediaFiles& files, const std::string& folder);

// Puts a file in place of the target (its attributes cleared first), which keeps its content
// until the new file is whole there: a rename, or across volumes a copy beside the target renamed
// onto it. False when it fails, the target then as it was.
bool PutFileInPlace(IMediaFiles& files, const std::string& from, const std::string& to);

// Puts a copy of a file in place of the target: made whole under a free name beside it first, then
// renamed onto it. False when it fails, the target then as it was.
bool PutCopyInPlace(IMediaFiles& files, const std::string& from, const std::string& to);

// Every file below `source` goes to the same place below `target` (sub-folders' files first),
// replacing what is there; a copy replaces it by a whole new file. Moving then removes the source
// tree. All of it is one transfer (IMediaFiles::NewTransfer): the source and every folder above it
// are judged once, before anything is listed, and each folder a file goes into with every folder
// above it. The first failure returns false; so does a link in the tree, at its top, above it or
// at a folder a file would go into, which is neither moved, copied nor gone through.
bool TransferFolder(IMediaFiles& files, const std::string& source, const std::string& target,
                    bool move);

}  // namespace setup::engine
