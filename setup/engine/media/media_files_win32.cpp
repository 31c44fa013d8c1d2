/*
 * Provides two Windows implementations of IMediaFiles. Win32MediaFileSystem is the process-wide
 * object Win32MediaFiles returns: it forwards the folder view to Win32FileSystem and moves or
 * copies with the plain ANSI Win32 calls. Its NewTransfer hands out a fresh Win32MediaTransfer,
 * which owns its own Win32Walk and routes every operation through it. Moves, copies and
 * compression then work on wide paths checked against the walk's links. Callers reach the transfer
 * view through OneTransfer.
 */
#include "setup/engine/media/media_files_win32.h"

#include <windows.h>

#include "core/text_convert.h"
#include "setup/engine/media/transfer_folder.h"
#include "setup/engine/system/checked_entry_win32.h"
#include "setup/engine/system/file_system_win32.h"
#include "setup/engine/system/file_utils_win32.h"
#include "setup/engine/system/listed_name_win32.h"

namespace setup::engine {

namespace {

// A missing path and a folder both give false.
bool IsFile(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::uint64_t SizeOf(const std::string& path)
{
    // Folders, like missing paths, report size 0.
    return IsFile(path) ? GetFileSize64(path) : 0;
}

// One transfer: the walk's view, with moves and copies through the walk's judgment.
class Win32MediaTransfer final : public IMediaFiles
{
public:
    std::vector<FileEntry> List(const std::string& pattern) override
    {
        return m_walk->List(pattern);
    }
    bool FolderExists(const std::string& path) override { return m_walk->FolderExists(path); }
    bool CreateFolder(const std::string& path) override { return m_walk->CreateFolder(path); }
    bool SetAttributes(const std::string& path, std::uint32_t attributes) override
    {
        return m_walk->SetAttributes(path, attributes);
    }
    bool RemoveFile(const std::string& path) override { return m_walk->RemoveFile(path); }
    bool RemoveFolder(const std::string& path) override { return m_walk->RemoveFolder(path); }
    bool IsLinkedFolder(const std::string& folder) override
    {
        return m_walk->IsLinkedFolder(folder);
    }

    // Existence is a plain attribute check that does not go through the walk.
    bool FileExists(const std::string& path) override { return IsFile(path); }
    bool Move(const std::string& from, const std::string& to) override
    {
        // False forbids replacing an existing target; MoveReplacing passes true.
        return MoveCheckedFile(m_walk->Links(), Wide(from), Wide(to), false);
    }
    bool MoveReplacing(const std::string& from, const std::string& to) override
    {
        return MoveCheckedFile(m_walk->Links(), Wide(from), Wide(to), true);
    }
    // What is there is replaced only by a whole new file.
    bool Copy(const std::string& from, const std::string& to, bool overwrite) override
    {
        if (overwrite)
            return PutCopyInPlace(*this, from, to);
        // Without overwrite, a copy onto an existing target is left to CopyCheckedFile.
        return CopyCheckedFile(m_walk->Links(), Wide(from), Wide(to));
    }
    std::uint64_t Size(const std::string& path) override { return SizeOf(path); }
    void Compress(const std::string& path, bool compress) override
    {
        SetNtfsCompression(m_walk->Links(), Wide(path), compress);
    }

private:
    static std::wstring Wide(const std::string& path)
    {
        // Paths are widened with the code page FileApiCodePage reports, so the checked calls see
        // the same names the ANSI calls would.
        return core::AnsiToWide(path, FileApiCodePage());
    }

    // Each transfer object makes its own walk when it is built, so every NewTransfer starts a
    // separate walk.
    std::unique_ptr<Win32Walk> m_walk = NewWin32Walk();
};

class Win32MediaFileSystem : public IMediaFiles
{
public:
    std::vector<FileEntry> List(const std::string& pattern) override
    {
        return m_view.List(pattern);
    }
    bool FolderExists(const std::string& path) override { return m_view.FolderExists(path); }
    bool CreateFolder(const std::string& path) override { return m_view.CreateFolder(path); }
    bool SetAttributes(const std::string& path, std::uint32_t attributes) override
    {
        return m_view.SetAttributes(path, attributes);
    }
    bool RemoveFile(const std::string& path) override { return m_view.RemoveFile(path); }
    bool RemoveFolder(const std::string& path) override { return m_view.RemoveFolder(path); }
    bool IsLinkedFolder(const std::string& folder) override
    {
        return m_view.IsLinkedFolder(folder);
    }
    // A walk of the media files is one of the folder view's.
    std::unique_ptr<IFileSystemView> NewWalk() override { return m_view.NewWalk(); }
    std::unique_ptr<IMediaFiles> NewTransfer() override
    {
        // A new transfer, with a new walk, on every call.
        return std::make_unique<Win32MediaTransfer>();
    }

    bool FileExists(const std::string& path) override { return IsFile(path); }
    bool Move(const std::string& from, const std::string& to) override
    {
        // MoveFileA fails when the target exists.
        return ::MoveFileA(from.c_str(), to.c_str()) != FALSE;
    }
    bool MoveReplacing(const std::string& from, const std::string& to) override
    {
        // Without MOVEFILE_COPY_ALLOWED the move fails across volumes, as the interface requires.
        return ::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
    }
    bool Copy(const std::string& from, const std::string& to, bool overwrite) override
    {
        // CopyFileA's third argument means fail-if-exists, so it is the inverse of `overwrite`.
        return ::CopyFileA(from.c_str(), to.c_str(), overwrite ? FALSE : TRUE) != FALSE;
    }
    std::uint64_t Size(const std::string& path) override { return SizeOf(path); }
    void Compress(const std::string& path, bool compress) override
    {
        SetNtfsCompression(path, compress);
    }

private:
    // Binds to the object Win32FileSystem returns.
    IFileSystemView& m_view = Win32FileSystem();
};

}  // namespace

IMediaFiles& Win32MediaFiles()
{
    // A function-local static, built once on the first call and shared by every caller after that.
    static Win32MediaFileSystem files;
    return files;
}

}  // namespace setup::engine
