// Off Windows a C stream stands in for the Win32 file; sharing modes do not exist there.
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "core/own_names.h"

#include "setup/rtl/exceptions.h"
#include "setup/rtl/stream.h"

namespace setup::rtl {
namespace {

// Owns the C stream it is given and closes it when destroyed; copying is deleted so the file is
// closed once.
class CFileStream : public TStream
{
public:
    explicit CFileStream(std::FILE* file) : m_file(file) {}
    ~CFileStream() override { std::fclose(m_file); }
    CFileStream(const CFileStream&) = delete;
    CFileStream& operator=(const CFileStream&) = delete;

    // fread with element size 1 returns the byte count moved, which is TStream's contract: fewer
    // than count at end of file or on failure.
    std::size_t Read(void* buffer, std::size_t count) override
    {
        return std::fread(buffer, 1, count, m_file);
    }
    std::size_t Write(const void* buffer, std::size_t count) override
    {
        return std::fwrite(buffer, 1, count, m_file);
    }
    std::int64_t Position() const override { return std::ftell(m_file); }
    void SetPosition(std::int64_t position) override
    {
        std::fseek(m_file, static_cast<long>(position), SEEK_SET);
    }
    // Seeks to the end to read the length, then back to where it was, so the caller's position
    // survives.
    std::int64_t Size() const override
    {
        const long here = std::ftell(m_file);
        std::fseek(m_file, 0, SEEK_END);
        const long size = std::ftell(m_file);
        std::fseek(m_file, here, SEEK_SET);
        return size;
    }

private:
    std::FILE* m_file;
};

}  // namespace

std::unique_ptr<TStream> OpenFileStream(const std::string& path, FileStreamMode mode)
{
    // Only OpenReadDenyWrite opens for reading ("rb", the file must exist); any other mode uses
    // "w+b", which creates or truncates the file, and the raised error matches the mode.
    const bool reading = mode == FileStreamMode::OpenReadDenyWrite;
    std::FILE* file = std::fopen(path.c_str(), reading ? "rb" : "w+b");
    if (file == nullptr) {
        if (reading)
            throw EFOpenError(path);
        throw EFCreateError(path);
    }
    return std::make_unique<CFileStream>(file);
}

namespace {

// symlink_status looks at the name itself, not a link's target, so a dangling link still counts as
// taken; the error_code overload does not throw.
bool NameTaken(const std::string& path)
{
    std::error_code failed;
    return std::filesystem::exists(std::filesystem::symlink_status(path, failed));
}

}  // namespace

// False when the name is taken or the rename reports an error.
bool MoveWithoutReplacing(const std::string& from, const std::string& to)
{
    if (NameTaken(to))
        return false;
    std::error_code failed;
    std::filesystem::rename(from, to, failed);
    return !failed;
}

// Only the first untaken candidate is tried: if that move fails the result is empty rather than
// the next name.
std::string MoveToFreeName(const std::string& from, const std::string& stem,
                           const std::string& extension)
{
    for (unsigned attempt = 0; attempt < core::kFreeNameTries; ++attempt) {
        const std::string to = core::FreeNameTry(stem, extension, attempt);
        if (!NameTaken(to))
            return MoveWithoutReplacing(from, to) ? to : std::string();
    }
    return {};
}

std::unique_ptr<TStream> CreateNewFileStream(const std::string& path)
{
    // The "x" flag makes fopen fail when anything holds the name; EEXIST then means taken and
    // gives null, any other failure raises.
    std::FILE* file = std::fopen(path.c_str(), "w+bx");
    if (file != nullptr)
        return std::make_unique<CFileStream>(file);
    if (errno == EEXIST)
        return nullptr;
    throw EFCreateError(path);
}

}  // namespace setup::rtl
