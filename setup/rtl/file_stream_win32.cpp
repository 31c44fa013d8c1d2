/*
 * Implements the streams and file-name moves over Win32 file handles. Win32FileStream owns one
 * handle through core::UniqueFile and moves bytes in chunks the system calls accept.
 * OpenFileStream and CreateNewFileStream hand out such streams; CreateNewFileStream answers a
 * taken name with null rather than an exception, which is what lets CreateFreeFileStream go on to
 * the next candidate. MoveToFreeName walks the candidate names from core::FreeNameTry and goes on
 * only while a move fails because the name already exists.
 */
#include <windows.h>

#include <algorithm>

#include "core/own_names.h"
#include "core/unique_handle.h"
#include "setup/rtl/exceptions.h"
#include "setup/rtl/stream.h"

namespace setup::rtl {
namespace {

class Win32FileStream : public TStream
{
public:
    // Takes over the handle; it is closed when the stream goes.
    explicit Win32FileStream(core::UniqueFile file) : m_file(std::move(file)) {}

    // ReadFile takes a DWORD length, so a request is split into pieces of at most 1 GiB (1u <<
    // 30): 3 GiB takes three calls. The loop stops at the first failed call or zero-byte read (end
    // of file) and returns the bytes gathered before it.
    std::size_t Read(void* buffer, std::size_t count) override
    {
        std::size_t total = 0;
        auto* bytes = static_cast<char*>(buffer);
        while (total < count) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - total, 1u << 30));
            DWORD done = 0;
            if (!::ReadFile(m_file.Get(), bytes + total, chunk, &done, nullptr) || done == 0)
                break;
            total += done;
        }
        return total;
    }
    // Same chunking as Read; a call that writes nothing ends the loop, so it cannot spin.
    std::size_t Write(const void* buffer, std::size_t count) override
    {
        std::size_t total = 0;
        const auto* bytes = static_cast<const char*>(buffer);
        while (total < count) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - total, 1u << 30));
            DWORD done = 0;
            if (!::WriteFile(m_file.Get(), bytes + total, chunk, &done, nullptr) || done == 0)
                break;
            total += done;
        }
        return total;
    }
    // Moving by zero from FILE_CURRENT reports the pointer without changing it; a failed call
    // leaves the zero the result started with.
    std::int64_t Position() const override
    {
        LARGE_INTEGER zero{}, position{};
        ::SetFilePointerEx(m_file.Get(), zero, &position, FILE_CURRENT);
        return position.QuadPart;
    }
    void SetPosition(std::int64_t position) override
    {
        LARGE_INTEGER target{};
        target.QuadPart = position;
        ::SetFilePointerEx(m_file.Get(), target, nullptr, FILE_BEGIN);
    }
    // The size comes from the file itself, independent of the pointer; a failed call reports 0.
    std::int64_t Size() const override
    {
        LARGE_INTEGER size{};
        ::GetFileSizeEx(m_file.Get(), &size);
        return size.QuadPart;
    }

private:
    core::UniqueFile m_file;
};

}  // namespace

std::unique_ptr<TStream> OpenFileStream(const std::string& path, FileStreamMode mode)
{
    // FILE_SHARE_READ lets others read but not write while the stream is open; OPEN_EXISTING fails
    // on a missing file.
    if (mode == FileStreamMode::OpenReadDenyWrite) {
        core::UniqueFile file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            throw EFOpenError(path);
        return std::make_unique<Win32FileStream>(std::move(file));
    }
    // Every other mode: share mode 0 keeps the file to this stream alone, and CREATE_ALWAYS
    // truncates an existing file or makes a new one.
    core::UniqueFile file(::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        throw EFCreateError(path);
    return std::make_unique<Win32FileStream>(std::move(file));
}

// MoveFileA fails rather than replace an existing target.
bool MoveWithoutReplacing(const std::string& from, const std::string& to)
{
    return ::MoveFileA(from.c_str(), to.c_str()) != FALSE;
}

std::string MoveToFreeName(const std::string& from, const std::string& stem,
                           const std::string& extension)
{
    for (unsigned attempt = 0; attempt < core::kFreeNameTries; ++attempt) {
        const std::string to = core::FreeNameTry(stem, extension, attempt);
        if (MoveWithoutReplacing(from, to))
            return to;
        // Only a taken name moves on to the next candidate; any other failure ends the search at
        // once with an empty result.
        const DWORD error = ::GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            break;
    }
    return {};
}

std::unique_ptr<TStream> CreateNewFileStream(const std::string& path)
{
    // A link at the name is a taken name, never followed to make what it names.
    core::UniqueFile file(
        ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file)
        return std::make_unique<Win32FileStream>(std::move(file));
    // CREATE_NEW fails with one of these codes when the name is taken; null lets the caller try
    // another name, any other error raises.
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
        return nullptr;
    throw EFCreateError(path);
}

}  // namespace setup::rtl
