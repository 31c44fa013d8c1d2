#include "setup/deployrun/startup_system_win32.h"

#include <windows.h>

#include <algorithm>

#include "core/ansi_path_win32.h"
#include "core/module_path.h"
#include "core/system_library_win32.h"
#include "core/unique_handle.h"
#include "setup/deployrun/removable_media_win32.h"
#include "setup/engine/script/image_overlay.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/system/command_line_win32.h"
#include "setup/engine/system/file_utils_win32.h"
#include "setup/engine/system/listed_name.h"
#include "setup/engine/system/setup_messages_win32.h"
#include "setup/engine/system/support_folder.h"
#include "setup/engine/system/system_helpers_win32.h"
#include "setup/engine/system/temp_folder_win32.h"
#include "setup/rtl/exceptions.h"
#include "setup/rtl/whole_file_win32.h"
#include "setup/sysconfig/trace_log.h"

namespace setup::deployrun {

namespace {

// The headers of a loaded image lie in its first page; the section table never reaches past it
// in an image the linker wrote.
constexpr std::size_t kHeaderBytes = 4096;

std::optional<std::uint64_t> ModuleImageEnd(HMODULE module)
{
    return engine::ImageEndFromHeaders(reinterpret_cast<const std::uint8_t*>(module), kHeaderBytes);
}

// The bytes of a file after imageEnd; nothing when it holds no more than its image.
std::optional<std::string> ReadFileTail(const std::string& path, std::uint64_t imageEnd)
{
    core::UniqueFile file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        throw rtl::EFOpenError(path);
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.Get(), &size))
        throw rtl::EReadError();
    const auto length = static_cast<std::uint64_t>(size.QuadPart);
    if (length <= imageEnd)
        return std::nullopt;
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(imageEnd);
    if (!::SetFilePointerEx(file.Get(), position, nullptr, FILE_BEGIN))
        throw rtl::EReadError();
    std::string data(static_cast<std::size_t>(length - imageEnd), '\0');
    std::size_t done = 0;
    while (done < data.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1 << 20));
        DWORD read = 0;
        if (!::ReadFile(file.Get(), data.data() + done, chunk, &read, nullptr) || read == 0)
            throw rtl::EReadError();
        done += read;
    }
    return data;
}

// The program's path by its own ANSI form or short form; empty when it has neither.
std::string ProgramFileName()
{
    char buffer[MAX_PATH] = {};
    const DWORD length = engine::GetModuleFileNameSafe(nullptr, buffer, MAX_PATH);
    return length == ERROR_INSUFFICIENT_BUFFER ? std::string(buffer) : std::string(buffer, length);
}

}  // namespace

void Win32StartupSystem::SetProcessAffinity()
{
    engine::SetProcessAffinity(::GetCurrentProcess(), 1);
}

std::optional<std::string> Win32StartupSystem::ProgramFile(std::string& refusal)
{
    std::string program = ProgramFileName();
    if (!program.empty())
        return program;
    // Named by neither its own ANSI form nor a short one (a volume that keeps no 8.3 names).
    const std::wstring wide = core::ModulePath(nullptr);
    const std::wstring folder = wide.substr(0, wide.find_last_of(L'\\') + 1);
    refusal = core::OwnAnsiPathOrShortForm(folder)
                  ? "The setup program \"" + engine::ShownListedName(wide) + "\""
                  : "The setup program's folder \"" + engine::ShownListedName(folder) + "\"";
    refusal += " has no name of its own in this system's code page, nor a short one";
    return std::nullopt;
}

std::optional<std::string> Win32StartupSystem::TempDir(std::string& refusal)
{
    core::Win32OwnerSource owners;
    std::optional<std::string> tempDir =
        engine::PrepareTempDir(refusal, m_tempFolder, owners, m_folders.places);
    // A folder of the run's own goes at the run's end unless a program the run started still runs.
    if (m_tempFolder.folder)
        m_group.Form();
    return tempDir;
}

std::string Win32StartupSystem::WindowsDir()
{
    return engine::GetWindowsDir();
}

engine::StartupCommandLine Win32StartupSystem::CommandLine()
{
    return engine::ProcessCommandLine();
}

std::optional<std::string> Win32StartupSystem::LibraryOverlay(const std::string& libraryPath)
{
    // Loading it proves it is the archive library and gives its image's headers.
    core::UniqueModule library(core::LoadLibraryAtPath(libraryPath));
    if (!library)
        return std::nullopt;
    const auto imageEnd = ModuleImageEnd(library.Get());
    if (!imageEnd)
        return std::nullopt;
    try {
        return ReadFileTail(libraryPath, *imageEnd);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string Win32StartupSystem::UserLanguageName()
{
    return engine::UserLanguageName();
}

std::optional<std::string> Win32StartupSystem::ProgramOverlay()
{
    const auto imageEnd = ModuleImageEnd(::GetModuleHandleA(nullptr));
    if (!imageEnd)
        throw rtl::Exception("The setup program's image headers cannot be read");
    return ReadFileTail(ProgramFileName(), *imageEnd);
}

std::optional<std::string> Win32StartupSystem::ClaimSupportDir(std::string& tempDir)
{
    // Made in the folder held since TempDir, never again by its path.
    std::optional<std::string> claimed = engine::ClaimSupportDir(
        tempDir, m_tempFolder.WorkedIn(), &m_supportFolder.folder, m_folders.make);
    if (claimed || m_tempFolder.folder)
        return claimed;
    // Another account may have taken every name in a temporary folder it may add to.
    core::Win32OwnerSource owners;
    std::string refusal;
    const std::optional<std::string> own = engine::MoveToOwnTempFolder(
        "the support folder cannot be made in it", refusal, m_tempFolder, owners, m_folders.places);
    if (!own)
        return std::nullopt;
    m_group.Form();
    tempDir = *own;
    return engine::ClaimSupportDir(tempDir, m_tempFolder.WorkedIn(), &m_supportFolder.folder,
                                   m_folders.make);
}

bool Win32StartupSystem::FileExists(const std::string& path)
{
    return engine::FileExistsAnsi(path);
}

bool Win32StartupSystem::DirectoryExists(const std::string& path)
{
    return engine::DirectoryExistsAnsi(engine::ExcludeBackslash(path));
}

void Win32StartupSystem::CopyPackage(const std::string& source, const std::string& target)
{
    // Whatever is at the name already is not this run's copy, and is never the package installed.
    if (rtl::CopyAsNewFile(source, target) != core::NewFileResult::Created)
        throw rtl::EFCreateError(target);
}

void Win32StartupSystem::RemoveSupportDir(const std::string& folder)
{
    RemoveSupportFolder(folder, m_supportFolder, m_tempFolder);
}

void Win32StartupSystem::ReleaseTempDir()
{
    core::Win32OwnerSource owners;
    engine::ReleaseOwnTempFolder(m_tempFolder, engine::KeptFor(m_unwaited, m_group.AtTheEnd()),
                                 owners);
}

void Win32StartupSystem::Trace(const std::string& path, const std::string& line)
{
    sysconfig::WriteTraceLog(path, line);
}

}  // namespace setup::deployrun
