#include "shred/engine/tests/shred_backing.h"

#include "core/text_convert.h"
#include "core/unique_handle.h"
#include "shred/engine/system_win32.h"
#include "tests/support/scratch_removal_win32.h"

#include <windows.h>

#include <stdexcept>
#include <string>

namespace shred::testing {

namespace {

std::wstring TempFolder()
{
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
    if (length == 0 || length > MAX_PATH)
        throw std::runtime_error("no temporary folder for the test folder");
    return std::wstring(temp, length);
}

std::wstring Join(const std::wstring& folder, const std::wstring& name)
{
    return folder.ends_with(L'\\') ? folder + name : folder + L"\\" + name;
}

// The system's error is read first: building the message may change it.
[[noreturn]] void Fail(const char* what, const std::wstring& path)
{
    const DWORD error = ::GetLastError();
    throw std::runtime_error(std::string(what) + " " + core::WideToAnsi(path, CP_UTF8) +
                             " (error " + std::to_string(error) + ")");
}

}  // namespace

Win32Backing::Win32Backing() : Win32Backing(TempFolder(), TempFolder()) {}

Win32Backing::Win32Backing(const std::wstring& parent, const std::wstring& removalParent)
{
    static int counter = 0;
    const std::wstring name =
        L"shred-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
    m_root = Join(parent, name);
    m_removalPath = Join(removalParent, name);
    testsupport::RemoveScratchTree(m_removalPath);
    if (!::CreateDirectoryW(m_root.c_str(), nullptr))
        throw std::runtime_error("cannot create the test folder");
}

Win32Backing::~Win32Backing()
{
    testsupport::RemoveScratchTree(m_removalPath);
}

IShredSystem& Win32Backing::System()
{
    return DefaultShredSystem();
}

void Win32Backing::MakeFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes)
{
    core::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file ||
        !::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr) ||
        written != bytes.size())
        Fail("cannot create the test file", path);
}

void Win32Backing::MakeFolder(const std::wstring& path)
{
    if (!::CreateDirectoryW(path.c_str(), nullptr))
        Fail("cannot create the test folder", path);
}

std::optional<std::vector<std::uint8_t>> Win32Backing::Read(const std::wstring& path)
{
    // Shared for writing: the engine holds the file open while the progress callback reads it.
    core::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return std::nullopt;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.Get(), &size))
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        if (!::ReadFile(file.Get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done),
                        &read, nullptr) ||
            read == 0)
            return std::nullopt;
        done += read;
    }
    return bytes;
}

bool Win32Backing::Exists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::wstring> Win32Backing::Names(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    for (const FolderEntry& entry : DefaultShredSystem().List(folder))
        names.push_back(entry.name);
    return names;
}

}  // namespace shred::testing
