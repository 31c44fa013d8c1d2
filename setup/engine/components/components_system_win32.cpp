/*
 * Provides the Windows free-space query and state file store; SystemDiskSpace and
 * SystemStateFileStore return process-wide instances, MakeWin32StateFileStore a separate store
 * with a hook. WriteNew creates the new file, writes and flushes it, and keeps its handle in
 * m_written under its path. Replace and Remove act only on a path found there, through that
 * handle, and drop the entry afterwards. One mutex guards the map across these calls, and the hook
 * runs at each point where a new file is held.
 */
#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "core/own_names_win32.h"
#include "core/rename_by_handle_win32.h"
#include "core/text_convert.h"
#include "setup/engine/components/components_system.h"
#include "setup/engine/components/components_system_win32.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/system/file_utils_win32.h"
#include "setup/rtl/exceptions.h"
#include "setup/rtl/stream.h"

namespace setup::engine {
namespace {

class Win32DiskSpace : public IDiskSpace
{
public:
    std::optional<std::int64_t> AvailableBytes(const std::string& root) override
    {
        ULARGE_INTEGER available{};
        // The first output of GetDiskFreeSpaceExA is the bytes available to the calling user; the
        // unsigned figure is cast to signed.
        if (!::GetDiskFreeSpaceExA(root.c_str(), &available, nullptr, nullptr))
            return std::nullopt;
        return static_cast<std::int64_t>(available.QuadPart);
    }
};

class Win32StateFileStore : public IStateFileStore
{
public:
    explicit Win32StateFileStore(std::function<void(const std::string&)> whileHeld = {})
        : m_whileHeld(std::move(whileHeld))
    {}
    bool Exists(const std::string& path) override
    {
        // Missing paths and directories both report false.
        const DWORD attributes = ::GetFileAttributesA(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES &&
               (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }
    std::string ReadText(const std::string& path) override
    {
        // Read with writers denied while the file is open; chunks are appended until Read returns
        // 0.
        const auto stream = rtl::OpenFileStream(path, rtl::FileStreamMode::OpenReadDenyWrite);
        std::string text;
        char buffer[65536];
        for (std::size_t read; (read = stream->Read(buffer, sizeof buffer)) != 0;)
            text.append(buffer, read);
        return text;
    }
    void WriteText(const std::string& path, std::string_view text) override
    {
        const auto stream = rtl::OpenFileStream(path, rtl::FileStreamMode::Create);
        stream->WriteBuffer(text.data(), text.size());
    }
    // The new file stays open, shared with nobody, until it is put in place or removed.
    std::string WriteNew(const std::string& beside, std::string_view text) override
    {
        core::UniqueFile file;
        // The free name is chosen in the folder of `beside`; an empty result means no file was
        // made.
        const std::wstring made = core::CreateNewFileUnderFreeName(
            core::AnsiToWide(ExtractFilePath(beside)), L"~new", L".tmp", file);
        if (made.empty())
            throw rtl::EFCreateError(beside);
        const std::string path = core::WideToAnsi(made);
        Look(path);
        DWORD written = 0;
        // Counts as whole only when WriteFile succeeds, writes every byte and the flush succeeds;
        // otherwise the file is deleted through its handle before raising.
        const bool whole = ::WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()),
                                       &written, nullptr) &&
                           written == text.size() && ::FlushFileBuffers(file.Get());
        if (!whole) {
            core::DeleteByHandle(file.Get());
            throw rtl::EWriteError();
        }
        Look(path);
        // The handle moves into the map under the lock and stays open there until Replace or
        // Remove.
        const std::lock_guard<std::mutex> lock(m_lock);
        m_written[path] = std::move(file);
        return path;
    }
    // Renamed through the handle it was written by, never by its name: where others may add to
    // the folder, another file or a link may be at that name by then.
    void Replace(const std::string& source, const std::string& target) override
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        const auto written = m_written.find(source);
        // An unknown source sets ERROR_FILE_NOT_FOUND so the exception below carries that code.
        if (written == m_written.end()) {
            ::SetLastError(ERROR_FILE_NOT_FOUND);
        } else {
            Look(source);
            // Only a successful rename drops the entry; on failure the file stays held, so Remove
            // can still delete it.
            if (core::RenameByHandle(written->second.Get(), core::AnsiToWide(target), true)) {
                m_written.erase(written);
                return;
            }
        }
        throw rtl::EInOutError("Cannot replace file \"" + target + "\"",
                               static_cast<int>(::GetLastError()));
    }
    // Only a file this store wrote and holds; nothing by its name alone.
    void Remove(const std::string& path) override
    {
        // Paths not in the map, including ones already replaced, are left alone.
        const std::lock_guard<std::mutex> lock(m_lock);
        const auto written = m_written.find(path);
        if (written == m_written.end())
            return;
        core::DeleteByHandle(written->second.Get());
        m_written.erase(written);
    }
    std::string ShortPath(const std::string& path) override { return GetShortPath(path); }

private:
    void Look(const std::string& path)
    {
        // The hook is empty in the store SystemStateFileStore returns, so nothing runs there.
        if (m_whileHeld)
            m_whileHeld(path);
    }

    std::function<void(const std::string&)> m_whileHeld;
    std::mutex m_lock;
    // The new files written and not yet put in place, by the names they were made under.
    std::map<std::string, core::UniqueFile> m_written;
};

}  // namespace

IDiskSpace& SystemDiskSpace()
{
    static Win32DiskSpace disk;
    return disk;
}

IStateFileStore& SystemStateFileStore()
{
    static Win32StateFileStore store;
    return store;
}

// Each call makes a new store with its own map of held files.
std::unique_ptr<IStateFileStore> MakeWin32StateFileStore(
    std::function<void(const std::string& newFile)> whileHeld)
{
    return std::make_unique<Win32StateFileStore>(std::move(whileHeld));
}

}  // namespace setup::engine
