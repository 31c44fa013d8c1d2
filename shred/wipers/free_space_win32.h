// The Win32 side of the free-space wiper: the drive's free space and geometry, the working folder
// and the filler files.
#pragma once

#include "shred/engine/system_win32.h"
#include "shred/wipers/free_space_wiper.h"

namespace shred::wipers {

class Win32FreeSpaceSystem : public IFreeSpaceSystem
{
public:
    void WaitForRun(void** pauseEvent) override;
    void DeleteTree(const std::wstring& folder) override;
    Creation CreateFolder(const std::wstring& folder, const core::FolderRules& rules) override;
    ObjectFacts Examine(const std::wstring& path) override;
    std::vector<FolderEntry> List(const std::wstring& folder) override;
    std::unique_ptr<IHeldFile> HoldFile(const std::wstring& path) override;
    bool RemoveFolder(const std::wstring& folder) override;
    std::uint32_t LastError() override;
    std::uint32_t DriveType(const std::wstring& root) override;
    bool FreeSpace(const std::wstring& folder, VolumeSpace& space) override;
    bool Geometry(const std::wstring& root, ClusterGeometry& geometry) override;
    bool Exists(const std::wstring& path) override;
    std::unique_ptr<IFiller> CreateFiller(const std::wstring& path, FillerWrite mode,
                                          Creation& creation) override;
    bool RemoveFile(const std::wstring& path) override;
    void Print(std::string_view text) override;

private:
    // The engine's table for one run (one call, one thread): one link rule for every look and
    // removal, so each folder's final path is read once, when it is first judged.
    shred::Win32ShredSystem m_files{false};
};

}  // namespace shred::wipers
