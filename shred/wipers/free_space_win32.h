// The Win32 side of the free-space wiper: the drive's free space and geometry, the working folder
// and the filler files.
#pragma once

#include "shred/wipers/free_space_wiper.h"

namespace shred::wipers {

class Win32FreeSpaceSystem : public IFreeSpaceSystem
{
public:
    void WaitForRun(void** pauseEvent) override;
    void DeleteTree(const std::wstring& folder) override;
    Creation CreateFolder(const std::wstring& folder) override;
    std::uint32_t LastError() override;
    std::uint32_t DriveType(const std::wstring& root) override;
    bool FreeSpace(const std::wstring& folder, VolumeSpace& space) override;
    bool Geometry(const std::wstring& root, ClusterGeometry& geometry) override;
    bool Exists(const std::wstring& path) override;
    std::unique_ptr<IFiller> CreateFiller(const std::wstring& path, FillerWrite mode,
                                          Creation& creation) override;
    bool RemoveFile(const std::wstring& path) override;
    void Print(std::string_view text) override;
};

}  // namespace shred::wipers
