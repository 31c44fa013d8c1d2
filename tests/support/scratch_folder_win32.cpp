/*
 * Creates a uniquely named folder under the temporary folder for one test and removes it with
 * RemoveScratchTree when the object goes away, with helpers that make, write and read files in it
 * by narrow relative path. Every path a ScratchFolder builds starts from m_path, set once in the
 * constructor. Free helpers read and write whole files by wide path, list a folder, find the test
 * program's folder, look for a drive's marker file, and make a folder current for the length of a
 * scope.
 */
#include "tests/support/scratch_folder_win32.h"

#include "core/text_convert.h"
#include "core/unique_handle.h"
#include "tests/support/scratch_removal_win32.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

ScratchFolder::ScratchFolder()
{
    // Shared by every ScratchFolder in the process, so two folders made in one run never try the
    // same name.
    static std::atomic<int> counter{0};
    wchar_t temp[MAX_PATH] = {};
    // GetTempPathW gives a path ending in a backslash, so the folder name is appended directly;
    // zero means failure, and MAX_PATH or more means the buffer was too small.
    const DWORD length = ::GetTempPathW(MAX_PATH, temp);
    if (length == 0 || length >= MAX_PATH)
        throw std::runtime_error("no temporary folder for a scratch folder");
    // Process ids come back: an earlier test program with this one's id may have left a folder
    // under the name that cannot be removed (under Wine, one holding a host link that leads
    // nowhere is never listed), so the next free name is taken instead.
    for (int tries = 0; tries < 100; ++tries) {
        // Process 1234 with counter 0 gives "<temp>scratch_1234_0"; each try moves the counter on.
        m_path = std::wstring(temp) + L"scratch_" + std::to_wstring(::GetCurrentProcessId()) +
                 L"_" + std::to_wstring(counter++);
        // If a leftover survives this removal, creation fails with ERROR_ALREADY_EXISTS and the
        // next name is tried, up to 100 names; any other error ends the search and throws.
        RemoveScratchTree(m_path);
        if (::CreateDirectoryW(m_path.c_str(), nullptr))
            return;
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    throw std::runtime_error("cannot create a scratch folder");
}

ScratchFolder::~ScratchFolder()
{
    RemoveScratchTree(m_path);
}

std::string ScratchFolder::NarrowPath() const
{
    return core::WideToAnsi(m_path) + "\\";
}

std::string ScratchFolder::Make(const std::string& relative) const
{
    std::string path = NarrowPath();
    // Creates each backslash-separated level in turn, "a" then "a\b" for "a\b"; a failed
    // CreateDirectoryA is ignored, so levels that already exist pass.
    for (std::size_t start = 0; start <= relative.size();) {
        const std::size_t end = std::min(relative.find('\\', start), relative.size());
        path += relative.substr(start, end - start);
        ::CreateDirectoryA(path.c_str(), nullptr);
        path += '\\';
        start = end + 1;
    }
    // Drops the backslash added after the last name.
    path.pop_back();
    return path;
}

std::string ScratchFolder::Write(const std::string& relative, const std::string& bytes) const
{
    const std::string path = NarrowPath() + relative;
    // Truncates any file already there; an open that fails writes nothing and reports nothing.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
}

std::string ScratchFolder::Read(const std::string& relative) const
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(NarrowPath() + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool FileExists(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FolderExists(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::vector<std::uint8_t> ReadWholeFile(const std::wstring& path)
{
    // Files the tests read are often written by another process that renames them into place;
    // Wine's rename keeps a handle with delete access open for a moment after the name changed,
    // and an open that does not share delete fails meanwhile. So share everything, and wait out
    // a sharing violation.
    core::UniqueFile file;
    // Up to 200 tries 50 ms apart, about ten seconds, and only while the error is a sharing
    // violation; any other failure ends the loop and throws.
    for (int attempt = 0; attempt < 200; ++attempt) {
        file.Reset(::CreateFileW(path.c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
        if (file || ::GetLastError() != ERROR_SHARING_VIOLATION)
            break;
        ::Sleep(50);
    }
    if (!file) {
        throw std::runtime_error("cannot open a file to read");
    }
    // An empty file skips ReadFile and returns an empty vector; a read that returns fewer bytes
    // than the size throws.
    std::vector<std::uint8_t> bytes(::GetFileSize(file.Get(), nullptr));
    DWORD read = 0;
    if (!bytes.empty() &&
        (!::ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
         read != bytes.size())) {
        throw std::runtime_error("cannot read a file");
    }
    return bytes;
}

void WriteWholeFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes)
{
    // CREATE_ALWAYS replaces any file at the path, and share mode 0 keeps others out while it is
    // open; an empty vector leaves an empty file.
    core::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file ||
        (!bytes.empty() && !::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()),
                                        &written, nullptr))) {
        throw std::runtime_error("cannot write a file");
    }
}

std::vector<std::wstring> FolderNames(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data{};
    // A folder that cannot be listed gives an empty vector; names come in the order the system
    // returns them.
    core::UniqueFind find(::FindFirstFileW((folder + L"\\*").c_str(), &data));
    if (!find) {
        return names;
    }
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") {
            names.push_back(name);
        }
    } while (::FindNextFileW(find.Get(), &data));
    return names;
}

std::string TestProgramFolder()
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string program = path;
    // Keeps everything up to and including the last backslash; with no backslash, npos plus one
    // wraps to zero and the result is empty.
    return program.substr(0, program.find_last_of('\\') + 1);
}

bool IsFixtureDrive(wchar_t letter, const std::wstring& marker)
{
    return FileExists(std::wstring(1, letter) + L":\\" + marker);
}

CurrentFolderScope::CurrentFolderScope(const std::wstring& folder)
{
    wchar_t saved[MAX_PATH] = {};
    const DWORD length = ::GetCurrentDirectoryW(MAX_PATH, saved);
    // A failed call (zero) or a current folder too long for the buffer leaves m_saved empty, and
    // the destructor then leaves the current folder as it is.
    m_saved.assign(saved, length < MAX_PATH ? length : 0);
    m_entered = ::SetCurrentDirectoryW(folder.c_str()) != FALSE;
}

CurrentFolderScope::~CurrentFolderScope()
{
    // Restores only when this scope did change the folder.
    if (m_entered && !m_saved.empty())
        ::SetCurrentDirectoryW(m_saved.c_str());
}

}  // namespace testsupport
