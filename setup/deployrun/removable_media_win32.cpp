#include "setup/deployrun/removable_media_win32.h"

#include <windows.h>

#include "setup/engine/script/path_text.h"
#include "setup/engine/system/file_utils_win32.h"
#include "setup/sysconfig/trace_log.h"

namespace setup::deployrun {

bool Win32RemovableMediaSystem::IsOnFixedDrive(const std::string& folder)
{
    // The root of a drive letter or of a network share; GetDriveTypeA wants it with a backslash.
    std::string root = folder;
    if (root.size() >= 2 && root[1] == ':')
        root = root.substr(0, 2) + "\\";
    else if (root.rfind("\\\\", 0) == 0)
        return false;  // a network share is no fixed disk
    return ::GetDriveTypeA(root.c_str()) == DRIVE_FIXED;
}

bool Win32RemovableMediaSystem::FolderExists(const std::string& folder)
{
    return engine::DirectoryExistsAnsi(engine::ExcludeBackslash(folder));
}

void Win32RemovableMediaSystem::WriteStateFile()
{
    try {
        if (m_writeStateFile)
            m_writeStateFile();
    } catch (...) {
        // The media is gone either way: the process ends all the same; the trace log has the
        // failure (EndCacheRun).
    }
}

void Win32RemovableMediaSystem::Trace(const std::string& line)
{
    sysconfig::WriteTraceLog(m_traceLogPath ? m_traceLogPath() : std::string(), line);
}

void Win32RemovableMediaSystem::RemoveSupportDir(const std::string& folder)
{
    RemoveSupportFolder(folder, m_supportFolder, m_tempFolder);
}

void Win32RemovableMediaSystem::EndProcess(int exitCode)
{
    ::ExitProcess(static_cast<UINT>(exitCode));
}

void RemoveSupportFolder(const std::string& folder, engine::SupportFolderHold& hold,
                         const engine::TempFolderHold& tempFolder)
{
    hold.folder.Reset();
    // Once the folder itself goes, the passes left would find nothing.
    for (int pass = 0; pass < 3; ++pass) {
        engine::DeleteFolderTree(folder, true, tempFolder.MountsHeld());
        if (engine::RemoveEmptyFolder(folder, tempFolder.MountsHeld()))
            return;
    }
}

}  // namespace setup::deployrun
