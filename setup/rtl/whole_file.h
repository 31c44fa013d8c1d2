// A file replaced by a whole new one: the bytes go into a new file beside it under a name of its
// own, which is renamed onto the file once it is written and on the disk, so a write that fails (a
// full disk) leaves the old content, and no half-written file ever holds the name. The new file is
// renamed through the handle it was written by, never by its name: where others may add to the
// folder, another file or a link may be at that name by then.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/new_file.h"

namespace setup::rtl {

using core::NewFileResult;

// The file calls a replacement makes, on one file at a time, held open from its making.
class IWholeFileSystem
{
public:
    // Opens a new file for writing where nothing is yet; nothing is opened unless Created.
    virtual NewFileResult CreateNew(const std::string& path) = 0;
    virtual bool Write(std::string_view bytes) = 0;
    // Puts the file's data on the disk; false when that failed. The file stays open.
    virtual bool Flush() = 0;
    // Renames the open file, through its handle, onto another name in its folder, replacing what
    // is there, and closes it; left open when it fails.
    virtual bool RenameOnto(const std::string& path) = 0;
    // Deletes the open file through its handle and closes it.
    virtual void Remove() = 0;

protected:
    ~IWholeFileSystem() = default;
};

// The name of the given try for the new file beside path: in its folder, so putting it in place
// is a rename on one volume.
std::string NameBeside(const std::string& path, unsigned attempt);

// Writes the bytes as the whole file at path (made if missing). False when the new file could not
// be made, written whole or put in place: the file at path is then as it was, and the new one gone.
bool ReplaceWholeFile(IWholeFileSystem& files, const std::string& path, std::string_view bytes);
// The same with the new file's content written by `write` (through files.Write).
bool ReplaceWholeFileWith(IWholeFileSystem& files, const std::string& path,
                          const std::function<bool()>& write);

}  // namespace setup::rtl
