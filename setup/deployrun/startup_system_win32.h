// The Windows side of start-up: process facts, the data appended to images, the support folder,
// package copies and the trace log.
#pragma once

#include <utility>

#include "core/new_file_win32.h"
#include "setup/deployrun/startup_services.h"
#include "setup/engine/system/program_group_win32.h"
#include "setup/engine/system/support_folder.h"
#include "setup/engine/system/temp_folder.h"
#include "setup/engine/system/temp_folder_win32.h"

namespace setup::deployrun {

// Where a folder of the run's own may lie, and what makes the support folder: the system's places
// and core::MakeFolderOnWay, or a test's.
struct StartupFolderPlaces
{
    engine::TempPlaces places = engine::SystemTempPlaces();
    core::FolderOnWayMaker make = core::MakeFolderOnWay;
};

class Win32StartupSystem final : public IStartupSystem
{
public:
    // The support folder claimed is kept in `supportFolder` until RemoveSupportDir, and made
    // through the folder held in `tempFolder` (the temporary folder as found, or one of the run's
    // own) until ReleaseTempDir, which leaves the run's own in place, noting them, when `unwaited`
    // or `group` says programs the run started may still use it. The group is formed once the run
    // works in a folder of its own, before its first program starts.
    Win32StartupSystem(engine::SupportFolderHold& supportFolder, engine::TempFolderHold& tempFolder,
                       const engine::UnwaitedPrograms& unwaited, engine::ProgramGroup& group,
                       StartupFolderPlaces folders = {})
        : m_supportFolder(supportFolder),
          m_tempFolder(tempFolder),
          m_unwaited(unwaited),
          m_group(group),
          m_folders(std::move(folders))
    {}

    void SetProcessAffinity() override;
    std::optional<std::string> ProgramFile(std::string& refusal) override;
    std::optional<std::string> TempDir(std::string& refusal) override;
    std::string WindowsDir() override;
    engine::StartupCommandLine CommandLine() override;
    std::optional<std::string> LibraryOverlay(const std::string& libraryPath) override;
    std::string UserLanguageName() override;
    std::optional<std::string> ProgramOverlay() override;
    std::optional<std::string> ClaimSupportDir(std::string& tempDir) override;
    bool FileExists(const std::string& path) override;
    bool DirectoryExists(const std::string& path) override;
    void CopyPackage(const std::string& source, const std::string& target) override;
    void RemoveSupportDir(const std::string& folder) override;
    void ReleaseTempDir() override;
    void Trace(const std::string& path, const std::string& line) override;

private:
    engine::SupportFolderHold& m_supportFolder;
    engine::TempFolderHold& m_tempFolder;
    const engine::UnwaitedPrograms& m_unwaited;
    engine::ProgramGroup& m_group;
    StartupFolderPlaces m_folders;
};

}  // namespace setup::deployrun
