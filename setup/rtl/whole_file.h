// A file replaced by a whole new one: the bytes go into a new file beside it under a name of its
// own, which is renamed onto the file once it is written and closed, so a write that fails (a full
// disk) leaves the old content, and no half-written file ever holds the name.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/new_file.h"

namespace setup::rtl {

using core::NewFileResult;

// The file calls a replacement makes, on one file at a time.
class IWholeFileSystem
{
public:
    // Opens a new file for writing where nothing is yet; nothing is opened unless Created.
    virtual NewFileResult CreateNew(const std::string& path) = 0;
    virtual bool Write(std::string_view bytes) = 0;
    // Closes the file written, its data on the disk; false when that failed.
    virtual bool Close() = 0;
    // Renames a closed file onto another name in its folder, replacing what is there.
    virtual bool MoveReplacing(const std::string& from, const std::string& to) = 0;
    virtual void Remove(const std::string& path) = 0;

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
