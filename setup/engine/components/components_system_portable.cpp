// Off Windows there are no drive roots to query and no short names; C streams keep the files.
#include <cstdio>

#include "setup/engine/components/components_system.h"
#include "setup/rtl/exceptions.h"

namespace setup::engine {
namespace {

class NoDiskSpace : public IDiskSpace
{
public:
    // Every query fails, so GetFreeSpace reports 0 for any TARGETDIR with a root.
    std::optional<std::int64_t> AvailableBytes(const std::string&) override { return std::nullopt; }
};

class StdioStateFileStore : public IStateFileStore
{
public:
    bool Exists(const std::string& path) override
    {
        // Existence here means the file opens for reading.
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr)
            return false;
        std::fclose(file);
        return true;
    }
    std::string ReadText(const std::string& path) override
    {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr)
            throw rtl::EFOpenError(path);
        std::string text;
        char buffer[65536];
        // Reads in 64 KiB chunks until fread returns 0; ferror then tells a read error from end of
        // file.
        for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) != 0;)
            text.append(buffer, read);
        const bool failed = std::ferror(file) != 0;
        std::fclose(file);
        if (failed)
            throw rtl::EReadError();
        return text;
    }
    std::string WriteNew(const std::string& beside, std::string_view text) override
    {
        // The folder with its trailing separator; with no separator, npos + 1 wraps to 0 and the
        // folder is empty, so names are tried relative to the current directory.
        const std::string folder = beside.substr(0, beside.find_last_of("\\/") + 1);
        for (int n = 0; n < 1000; ++n) {
            const std::string path =
                folder + "~new" + (n == 0 ? std::string() : std::to_string(n)) + ".tmp";
            // The "x" mode fails when the file exists, so "~new.tmp", "~new1.tmp" up to
            // "~new999.tmp" are tried in turn; any open failure counts as a name taken.
            std::FILE* file = std::fopen(path.c_str(), "wbx");
            if (file == nullptr)
                continue;
            const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
            // A short write or a failed close removes the partial file before raising.
            if (std::fclose(file) != 0 || !written) {
                std::remove(path.c_str());
                throw rtl::EWriteError();
            }
            return path;
        }
        // Reached only when all 1000 names failed to open.
        throw rtl::EFCreateError(beside);
    }
    void WriteText(const std::string& path, std::string_view text) override
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr)
            throw rtl::EFCreateError(path);
        const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        if (std::fclose(file) != 0 || !written)
            throw rtl::EWriteError();
    }
    void Replace(const std::string& source, const std::string& target) override
    {
        // POSIX rename replaces the target atomically.
        if (std::rename(source.c_str(), target.c_str()) != 0)
            throw rtl::EInOutError("Cannot replace file \"" + target + "\"", 5);
    }
    // Removes any file by its name; the result is ignored.
    void Remove(const std::string& path) override { std::remove(path.c_str()); }
    // No short names, so the path comes back as given.
    std::string ShortPath(const std::string& path) override { return path; }
};

}  // namespace

IDiskSpace& SystemDiskSpace()
{
    // Function-local statics, made on first call and shared by every caller.
    static NoDiskSpace disk;
    return disk;
}

IStateFileStore& SystemStateFileStore()
{
    static StdioStateFileStore store;
    return store;
}

}  // namespace setup::engine
