/*
 * Win32 implementations of IRegistry, IWow64Services and IProcessEnvironment over the ANSI
 * registry and environment API, plus the function that hands out one static instance of each.
 * Roots 0-4 map to predefined keys through RegistryRootKey, and every key open goes through
 * OpenKey, which strips a leading backslash and returns an empty handle on any failure, so callers
 * test the handle instead of error codes. RegDeleteKeyExA, IsWow64Process and the redirection pair
 * are looked up once, at first use, and treated as unavailable when absent. Key handles are closed
 * by core::UniqueKey when they leave scope.
 */
#include "setup/engine/statements/statements_registry_win32.h"

#include <vector>

#include "core/unique_handle.h"

namespace setup::engine {

namespace {

// First-try size for expansion; a longer result gets a second call sized exactly.
constexpr DWORD kEnvironmentBufferBytes = 0x41000;

using DeleteKeyExFunction = LONG(WINAPI*)(HKEY, LPCSTR, REGSAM, DWORD);
using IsWow64Function = BOOL(WINAPI*)(HANDLE, PBOOL);
using DisableRedirectionFunction = BOOL(WINAPI*)(PVOID*);
using RevertRedirectionFunction = BOOL(WINAPI*)(PVOID);

template <typename Function>
Function LookUp(const char* module, const char* name)
{
    // GetModuleHandleA finds only modules already loaded and does not load one, so a module not
    // present yields null.
    const HMODULE handle = ::GetModuleHandleA(module);
    if (handle == nullptr)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(handle, name)));
}

// Key paths may start with a backslash: they are relative to the root all the same.
std::string RelativePath(const std::string& keyPath)
{
    return !keyPath.empty() && keyPath.front() == '\\' ? keyPath.substr(1) : keyPath;
}

core::UniqueKey OpenKey(HKEY parent, const std::string& path, REGSAM access)
{
    core::UniqueKey key;
    // A failed open resets the handle so nothing half-set is returned; a null parent, from an
    // unknown root, gives an empty key without calling the API.
    if (parent == nullptr ||
        ::RegOpenKeyExA(parent, RelativePath(path).c_str(), 0, access, key.Put()) != ERROR_SUCCESS)
        key.Reset();
    return key;
}

bool DeleteOneKey(HKEY parent, const std::string& name, REGSAM view)
{
    // Resolved once per process; the fallback RegDeleteKeyA takes no view, so the view bits are
    // dropped there.
    static const auto deleteKeyEx = LookUp<DeleteKeyExFunction>("advapi32.dll", "RegDeleteKeyExA");
    if (deleteKeyEx != nullptr)
        return deleteKeyEx(parent, name.c_str(), view, 0) == ERROR_SUCCESS;
    return ::RegDeleteKeyA(parent, name.c_str()) == ERROR_SUCCESS;
}

// Every sub-key before its parent, all in the same view.
bool DeleteTree(HKEY parent, const std::string& path, REGSAM view)
{
    {
        // The inner block closes the key handle before the key itself is deleted.
        const core::UniqueKey key =
            OpenKey(parent, path, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | view);
        if (!key)
            return false;
        std::vector<std::string> children;
        // Registry key names are at most 255 characters, so 256 bytes hold any name and its NUL.
        char name[256];
        for (DWORD index = 0;; ++index) {
            // Reset on each pass because RegEnumKeyExA overwrites length with the name's length.
            DWORD length = sizeof(name);
            if (::RegEnumKeyExA(key.Get(), index, name, &length, nullptr, nullptr, nullptr,
                                nullptr) != ERROR_SUCCESS)
                break;
            // All names are collected before any delete, since deleting while enumerating would
            // shift the indices.
            children.emplace_back(name, length);
        }
        for (const std::string& child : children)
            DeleteTree(key.Get(), child, view);
    }
    return DeleteOneKey(parent, RelativePath(path), view);
}

}  // namespace

HKEY RegistryRootKey(int root)
{
    switch (root) {
        case 0:
            return HKEY_CLASSES_ROOT;
        case 1:
            return HKEY_CURRENT_USER;
        case 2:
            return HKEY_LOCAL_MACHINE;
        case 3:
            return HKEY_USERS;
        case 4:
            return HKEY_CURRENT_CONFIG;
        default:
            return nullptr;
    }
}

RegistryReadStatus Win32Registry::ReadValue(int root, const std::string& keyPath,
                                            const std::string& valueName, std::uint32_t view,
                                            RegistryValue& value)
{
    // The caller's view bits are ORed into KEY_READ.
    const core::UniqueKey key = OpenKey(RegistryRootKey(root), keyPath, KEY_READ | view);
    if (!key)
        return RegistryReadStatus::NoKey;
    DWORD type = 0;
    DWORD size = 0;
    // The first call passes no buffer and only learns the type and size.
    LONG status = ::RegQueryValueExA(key.Get(), valueName.c_str(), nullptr, &type, nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND)
        return RegistryReadStatus::NoValue;
    // A value that grows between the two calls is asked for again.
    for (int attempt = 0; status == ERROR_SUCCESS || status == ERROR_MORE_DATA; ++attempt) {
        if (attempt == 4)
            break;
        value.data.assign(size, '\0');
        status = ::RegQueryValueExA(key.Get(), valueName.c_str(), nullptr, &type,
                                    reinterpret_cast<BYTE*>(value.data.data()), &size);
        if (status == ERROR_SUCCESS) {
            // Trims the buffer when the value shrank between calls.
            value.data.resize(size);
            value.type = type;
            return RegistryReadStatus::Found;
        }
    }
    // A value removed between the calls reports NoValue.
    return status == ERROR_FILE_NOT_FOUND ? RegistryReadStatus::NoValue
                                          : RegistryReadStatus::ReadError;
}

void Win32Registry::DeleteValue(int root, const std::string& keyPath, const std::string& valueName,
                                std::uint32_t view)
{
    const core::UniqueKey key =
        OpenKey(RegistryRootKey(root), keyPath, KEY_READ | KEY_WRITE | view);
    // A failed open or delete is ignored, leaving the registry as it was.
    if (key)
        ::RegDeleteValueA(key.Get(), valueName.c_str());
}

void Win32Registry::DeleteKeyTree(int root, const std::string& keyPath, std::uint32_t view)
{
    const HKEY rootKey = RegistryRootKey(root);
    // An empty path, or "\" alone, is rejected so the root itself is never handed to DeleteTree.
    if (rootKey != nullptr && !RelativePath(keyPath).empty())
        DeleteTree(rootKey, keyPath, view);
}

void Win32Registry::DeleteKeyTree64(int root, const std::string& keyPath)
{
    const HKEY rootKey = RegistryRootKey(root);
    if (rootKey != nullptr)
        DeleteRegistryKey64(rootKey, keyPath);
}

bool DeleteRegistryKey64(HKEY root, const std::string& keyPath)
{
    const std::string path = RelativePath(keyPath);
    const std::size_t last = path.rfind('\\');
    // A top-level key such as "Software" has no parent key to open, so it is left alone.
    if (last == std::string::npos)
        return false;
    const core::UniqueKey parent =
        OpenKey(root, path.substr(0, last), KEY_READ | KEY_WRITE | KEY_WOW64_64KEY);
    if (!parent)
        return false;
    // Only a key without sub-keys goes: the 64-bit view's tree is the 64-bit product's to clean.
    return DeleteOneKey(parent.Get(), path.substr(last + 1), KEY_WOW64_64KEY);
}

bool Win32Wow64Services::IsWow64()
{
    static const auto isWow64 = LookUp<IsWow64Function>("kernel32", "IsWow64Process");
    BOOL result = FALSE;
    // A missing function or a failed call counts as not WOW64.
    return isWow64 != nullptr && isWow64(::GetCurrentProcess(), &result) && result;
}

bool Win32Wow64Services::DisableRedirection(void*& oldValue)
{
    static const auto disable =
        LookUp<DisableRedirectionFunction>("kernel32.dll", "Wow64DisableWow64FsRedirection");
    if (disable == nullptr)
        return false;
    // oldValue receives what RevertRedirection needs, so each successful disable must be followed
    // by a revert with that value.
    return disable(&oldValue) != FALSE;
}

bool Win32Wow64Services::RevertRedirection(void* oldValue)
{
    static const auto revert =
        LookUp<RevertRedirectionFunction>("kernel32.dll", "Wow64RevertWow64FsRedirection");
    return revert != nullptr && revert(oldValue) != FALSE;
}

std::string Win32ProcessEnvironment::Expand(const std::string& text)
{
    std::string buffer(kEnvironmentBufferBytes, '\0');
    DWORD needed =
        ::ExpandEnvironmentStringsA(text.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    // When the buffer is too small the function returns the size it needs, NUL included.
    if (needed > buffer.size()) {
        // Longer than the usual buffer: asked again rather than cut off.
        buffer.assign(needed, '\0');
        needed = ::ExpandEnvironmentStringsA(text.c_str(), buffer.data(), needed);
    }
    // Zero means the call failed, and a size still too big means the result grew again; either way
    // the text comes back unexpanded.
    if (needed == 0 || needed > buffer.size())
        return text;
    // The buffer is larger than the result, so it is cut at the first NUL.
    return buffer.substr(0, buffer.find('\0'));
}

std::string Win32ProcessEnvironment::BlockText()
{
    return GetEnvironmentBlockText();
}

// The headers name the ANSI block function without its suffix; the wide one hides behind the
// plain name in Unicode builds.
#pragma push_macro("GetEnvironmentStrings")
#undef GetEnvironmentStrings
std::string GetEnvironmentBlockText()
{
    // The block is NUL-terminated name=value strings ended by an empty string, which stops the
    // loop.
    char* block = ::GetEnvironmentStrings();
    if (block == nullptr)
        return {};
    std::string text;
    bool first = true;
    for (const char* entry = block; *entry != '\0';) {
        const std::string line(entry);
        if (!first)
            text += "$NEWLINE$";
        first = false;
        text += line;
        // Steps past the entry and its NUL to the next entry.
        entry += line.size() + 1;
    }
    ::FreeEnvironmentStringsA(block);
    return text;
}
#pragma pop_macro("GetEnvironmentStrings")

SystemStatementServices Win32SystemStatementServices()
{
    // Function-local statics, built on first call and shared by every caller, so the pointers stay
    // valid for the rest of the program.
    static Win32Registry registry;
    static Win32Wow64Services wow64;
    static Win32ProcessEnvironment environment;
    return {&registry, &wow64, &environment};
}

}  // namespace setup::engine
