// The removable-media check and early end over Windows: the drive type of the program's folder,
// the trace log and the support folder.
#pragma once

#include <functional>
#include <string>

#include "setup/deployrun/removable_media.h"
#include "setup/engine/system/support_folder.h"
#include "setup/engine/system/temp_folder_win32.h"

namespace setup::deployrun {

class Win32RemovableMediaSystem final : public IRemovableMediaSystem
{
public:
    // writeStateFile records the installer cache's state; traceLogPath gives the run's log now;
    // supportFolder holds the run's support folder until it is removed, in the temporary folder
    // the run holds as tempFolder.
    Win32RemovableMediaSystem(std::function<void()> writeStateFile,
                              std::function<std::string()> traceLogPath,
                              engine::SupportFolderHold& supportFolder,
                              const engine::TempFolderHold& tempFolder)
        : m_writeStateFile(std::move(writeStateFile)),
          m_traceLogPath(std::move(traceLogPath)),
          m_supportFolder(supportFolder),
          m_tempFolder(tempFolder)
    {}

    bool IsOnFixedDrive(const std::string& folder) override;
    bool FolderExists(const std::string& folder) override;
    void WriteStateFile() override;
    void Trace(const std::string& line) override;
    void RemoveSupportDir(const std::string& folder) override;
    [[noreturn]] void EndProcess(int exitCode) override;

private:
    std::function<void()> m_writeStateFile;
    std::function<std::string()> m_traceLogPath;
    engine::SupportFolderHold& m_supportFolder;
    const engine::TempFolderHold& m_tempFolder;
};

// Lets go of the support folder and removes it: up to three passes over its files (one still held
// open by a scanner or a slow plug-in is often free on the next), each followed by removing the
// folder; through the volumes mounted in folders the run holds on its temporary folder's way.
void RemoveSupportFolder(const std::string& folder, engine::SupportFolderHold& hold,
                         const engine::TempFolderHold& tempFolder);

}  // namespace setup::deployrun
