/*
 * Replaces a file with a whole new one through the IWholeFileSystem calls, in a fixed order: make
 * a new file under a numbered name in the target's folder, write it, flush it, then rename it onto
 * the target. A taken name moves on to the next number. Any other failure ends the replacement,
 * and a made file that cannot be put in place is removed.
 */
#include "setup/rtl/whole_file.h"

namespace setup::rtl {
namespace {

// Names left by a run that was killed are skipped, never reused.
constexpr unsigned kMaxAttempts = 1000;

}  // namespace

std::string NameBeside(const std::string& path, unsigned attempt)
{
    // Either separator ends the folder, so "C:\data/app.ini" with try 3 gives "C:\data/~new3.tmp".
    // A bare name has no folder, so the new file goes into the current folder.
    const std::size_t slash = path.find_last_of("\\/");
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return folder + "~new" + std::to_string(attempt) + ".tmp";
}

bool ReplaceWholeFile(IWholeFileSystem& files, const std::string& path, std::string_view bytes)
{
    return ReplaceWholeFileWith(files, path, [&] { return files.Write(bytes); });
}

bool ReplaceWholeFileWith(IWholeFileSystem& files, const std::string& path,
                          const std::function<bool()>& write)
{
    // Up to kMaxAttempts names are tried; when every one is Taken the result is false and nothing
    // was made.
    for (unsigned attempt = 0; attempt < kMaxAttempts; ++attempt) {
        const std::string name = NameBeside(path, attempt);
        switch (files.CreateNew(name)) {
            case NewFileResult::Taken:
                continue;
            case NewFileResult::Failed:
                return false;
            case NewFileResult::Created:
                break;
        }
        // Short-circuit order: the flush only follows a full write, and the rename only follows a
        // flush. Remove runs when any of the three fails, while the file is still held.
        if (write() && files.Flush() && files.RenameOnto(path))
            return true;
        files.Remove();
        return false;
    }
    return false;
}

}  // namespace setup::rtl
