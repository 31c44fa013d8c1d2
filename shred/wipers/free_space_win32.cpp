/*
 * Carries the free-space wiper's calls to Win32. Name checks, listings, held files and removals
 * all go through one Win32ShredSystem, m_files, so they share its link rule for the whole run.
 * Free space and geometry come straight from the disk queries, and fillers are new files opened
 * without sharing. Filler and held-file objects own their handles: a filler's size is set through
 * its handle, and a held file goes as its handle closes.
 */
#include "shred/wipers/free_space_win32.h"

#include "core/own_names_win32.h"
#include "core/unique_handle.h"
#include "shred/engine/name_wiper.h"
#include "shred/engine/system_win32.h"
#include "shred/wipers/slack_win32.h"

#include <windows.h>

#include <cstdio>

namespace shred::wipers {

void Win32FreeSpaceSystem::WaitForRun(void** pauseEvent)
{
    WaitOnPauseEvent(pauseEvent);
}

void Win32FreeSpaceSystem::DeleteTree(const std::wstring& folder)
{
    shred::DeleteTree(m_files, folder);
}

namespace {

// Must run straight after the failed CreateFileW, since it reads the thread's last error.
Creation FailedCreation()
{
    const DWORD error = GetLastError();
    // Both codes mean something already holds the name, so CreateNextFiller moves on to the next
    // number; any other error ends its search.
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? Creation::NameTaken
                                                                       : Creation::Failed;
}

class Win32Filler final : public IFiller
{
public:
    explicit Win32Filler(core::UniqueFile file) : m_file(std::move(file)) {}
    bool SetSize(std::uint64_t size) override
    {
        LARGE_INTEGER distance{};
        distance.QuadPart = static_cast<LONGLONG>(size);
        // Moves the pointer to the size and sets the end of the file there; no data is written, so
        // the file takes the space without a single write.
        return SetFilePointerEx(m_file.Get(), distance, nullptr, FILE_BEGIN) &&
               ::SetEndOfFile(m_file.Get());
    }

private:
    core::UniqueFile m_file;
};

class Win32HeldFile final : public IHeldFile
{
public:
    explicit Win32HeldFile(std::unique_ptr<IShredFile> file) : m_file(std::move(file)) {}
    // Only marks the file; it goes when this object, and with it the handle, is destroyed.
    bool Remove() override { return m_file->DeleteOnClose(); }

private:
    std::unique_ptr<IShredFile> m_file;
};

}  // namespace

Creation Win32FreeSpaceSystem::CreateFolder(const std::wstring& folder,
                                            const core::FolderRules& rules)
{
    // The run reaches the folder by its name afterwards: holding it adds nothing, and its removal
    // at the end must not meet a handle of its own.
    core::UniqueFile made;
    // made is closed when the function returns, so no handle of the run stays on the folder.
    switch (core::CreateNewFolder(folder, made, &rules)) {
        case core::NewFileResult::Created:
            return Creation::Made;
        case core::NewFileResult::Taken:
            return Creation::NameTaken;
        case core::NewFileResult::Failed:
            break;
    }
    return Creation::Failed;
}

ObjectFacts Win32FreeSpaceSystem::Examine(const std::wstring& path)
{
    return m_files.Facts(path);
}

std::vector<FolderEntry> Win32FreeSpaceSystem::List(const std::wstring& folder)
{
    return m_files.List(folder);
}

std::unique_ptr<IHeldFile> Win32FreeSpaceSystem::HoldFile(const std::wstring& path)
{
    // The engine's open for removal refuses links of either kind and files of more names.
    OpenOptions options;
    // Without sharing, nothing else can open the file while it is held, so the file that was
    // judged is the one removed.
    options.shareReadWrite = false;
    options.forRemoval = true;
    std::unique_ptr<IShredFile> file = m_files.Open(path, options);
    if (!file)
        return nullptr;
    return std::make_unique<Win32HeldFile>(std::move(file));
}

bool Win32FreeSpaceSystem::RemoveFolder(const std::wstring& folder)
{
    return m_files.RemoveFolder(folder);
}

std::uint32_t Win32FreeSpaceSystem::LastError()
{
    // Means something only straight after the failing call it is meant to explain.
    return GetLastError();
}

std::uint32_t Win32FreeSpaceSystem::DriveType(const std::wstring& root)
{
    return GetDriveTypeW(root.c_str());
}

bool Win32FreeSpaceSystem::FreeSpace(const std::wstring& folder, VolumeSpace& space)
{
    ULARGE_INTEGER available{}, total{}, totalFree{};
    // available is what the calling account may use, which a quota can make smaller than
    // totalFree, the volume's own free bytes; FillTheRest checks both.
    if (!GetDiskFreeSpaceExW(folder.c_str(), &available, &total, &totalFree))
        return false;
    space = {available.QuadPart, totalFree.QuadPart, total.QuadPart};
    return true;
}

bool Win32FreeSpaceSystem::Geometry(const std::wstring& root, ClusterGeometry& geometry)
{
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    if (!GetDiskFreeSpaceW(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                           &totalClusters))
        return false;
    geometry = {sectorsPerCluster, bytesPerSector, freeClusters, totalClusters};
    return true;
}

bool Win32FreeSpaceSystem::Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::unique_ptr<IFiller> Win32FreeSpaceSystem::CreateFiller(const std::wstring& path,
                                                            FillerWrite mode, Creation& creation)
{
    // Unbuffered fillers bypass the cache, and the others are written through to disk.
    const DWORD flags =
        FILE_ATTRIBUTE_NORMAL |
        (mode == FillerWrite::Unbuffered ? FILE_FLAG_NO_BUFFERING : FILE_FLAG_WRITE_THROUGH);
    core::UniqueFile file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, flags, nullptr));
    if (!file) {
        creation = FailedCreation();
        return nullptr;
    }
    creation = Creation::Made;
    return std::make_unique<Win32Filler>(std::move(file));
}

bool Win32FreeSpaceSystem::RemoveFile(const std::wstring& path)
{
    return m_files.RemoveFile(path);
}

void Win32FreeSpaceSystem::Print(std::string_view text)
{
    // Flushed at once, so each line is out before the run's next step begins.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

}  // namespace shred::wipers
