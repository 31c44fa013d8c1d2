/*
 * Reads the engine's registry settings and writes its event-log source. The event-log mode is
 * cached for the whole process behind a mutex and read again only when a RegistryKeyWatch on its
 * key reports a change. The ShredChar value and each plain DWORD read open their key afresh. Every
 * read gives 0 when the key or value is missing, and every failure to write is ignored.
 */
#include "shred/engine/shred_settings.h"

#include "core/unique_handle.h"
#include "shred/engine/registry_watch_win32.h"

#include <exception>
#include <memory>
#include <mutex>
#include <new>

namespace shred {
namespace {

constexpr DWORD kShredCharBufferBytes = 20;
constexpr DWORD kShredCharMaxBytes = 520;
constexpr DWORD kTypesSupported = 7;
constexpr DWORD kCategoryCount = 2;

// GetModuleFileNameW fills the whole buffer when the name is cut short, so the buffer doubles
// until the returned length is smaller. A 300-character path fails at 260 and fits at 520. A
// return of zero means failure and gives an empty path.
std::wstring ModulePath(HMODULE module)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return std::wstring();
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// The size counts the terminating null, so "ab" is written as 6 bytes.
void SetString(HKEY key, const wchar_t* name, DWORD type, const std::wstring& value)
{
    ::RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void SetDword(HKEY key, const wchar_t* name, DWORD value)
{
    ::RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// Gives 0 when the key or value cannot be read. The value's type is not checked.
std::uint32_t ReadDwordSetting(HKEY root, const std::wstring& path, const wchar_t* name)
{
    core::UniqueKey key;
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS)
        return 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    if (::RegQueryValueExW(key.Get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value),
                           &size) != ERROR_SUCCESS)
        return 0;
    return value;
}

// The exports give the engine no handle to keep anything in between calls, and a program such as
// the recycle-bin shredder calls once per file: the mode is kept for the process and read again
// only after something under its key changed. Callers on several threads share it.
class EventLogModeCache
{
public:
    std::uint32_t Read(HKEY root, const std::wstring& path)
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        // A different root or path replaces the watch. A new watch always reports a change first,
        // so the mode is read at once.
        if (!m_watch || m_watch->Root() != root || m_watch->Path() != path)
            m_watch = std::make_unique<RegistryKeyWatch>(root, path);
        if (m_watch->Changed())
            m_mode = ReadDwordSetting(root, path, kEventLogSettingValue);
        return m_mode;
    }

private:
    std::mutex m_lock;
    std::unique_ptr<RegistryKeyWatch> m_watch;
    std::uint32_t m_mode = 0;
};

EventLogModeCache& ProcessEventLogMode()
{
    // Built on first use; the initialisation of a local static is thread-safe.
    static EventLogModeCache cache;
    return cache;
}

}  // namespace

std::uint8_t ReadShredChar(const ShredVariant& variant, const ShredRegistry& registry)
{
    core::UniqueKey key;
    const std::wstring path = registry.prefix + variant.shredCharKey;
    if (::RegOpenKeyExW(registry.root, path.c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS)
        return 0;
    BYTE data[kShredCharBufferBytes] = {};
    DWORD size = sizeof data;
    if (::RegQueryValueExW(key.Get(), L"ShredChar", nullptr, nullptr, data, &size) !=
            ERROR_SUCCESS ||
        size > kShredCharMaxBytes)
        return 0;
    // Only the first byte of the value counts; the result is 0 when the key or value cannot be
    // read.
    return data[0];
}

_OW_RUN* BuildShredAlgorithm(int algorithmId, const ShredVariant& variant)
{
    return BuildShredAlgorithm(algorithmId, variant, [&variant] { return ReadShredChar(variant); });
}

ShredEventLog::ShredEventLog(IShredSystem& system, const ShredVariant& variant,
                             ShredRegistry registry)
    : m_system(system), m_variant(variant), m_registry(std::move(registry))
{}

std::uint32_t ShredEventLog::ReadEventLogSetting() const
{
    // Variants without an event log never touch the registry and read as mode 0.
    if (!m_variant.hasEventLog)
        return 0;
    try {
        return ProcessEventLogMode().Read(m_registry.root,
                                          m_registry.prefix + kEventLogSettingsKey);
    } catch (const std::exception&) {
        // No memory or no lock: read it the plain way.
        return ReadDwordSetting(m_registry.root, m_registry.prefix + kEventLogSettingsKey,
                                kEventLogSettingValue);
    }
}

void ShredEventLog::RegisterShredEventSource() const
{
    if (!m_variant.hasEventLog)
        return;
    try {
        core::UniqueKey key;
        const std::wstring path = m_registry.prefix + kEventSourceKeyPrefix + kShredEventSource;
        // Creates the source key when it is missing, or opens it, for writing values only.
        if (::RegCreateKeyExW(m_registry.root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_SET_VALUE, nullptr, key.Put(), nullptr) != ERROR_SUCCESS)
            return;
        // Both message values name the same module file.
        const std::wstring messageFile = MessageFilePath();
        SetString(key.Get(), L"EventMessageFile", REG_EXPAND_SZ, messageFile);
        SetDword(key.Get(), L"TypesSupported", kTypesSupported);
        SetString(key.Get(), L"CategoryMessageFile", REG_EXPAND_SZ, messageFile);
        SetDword(key.Get(), L"CategoryCount", kCategoryCount);
    } catch (const std::bad_alloc&) {
        // The log never changes what the engine does; an unwritten key is all this costs.
    }
}

void ShredEventLog::ReportShredEvent(const std::wstring& path, int algorithmId, int result) const
{
    if (!m_variant.hasEventLog)
        return;
    try {
        m_system.WriteEvent(MakeShredEventRecord(path, algorithmId, result));
    } catch (const std::bad_alloc&) {
        // As above: a record that cannot be built is a record not written.
    }
}

std::wstring ShredEventLog::MessageFilePath()
{
    // When that module is not loaded the handle is null, and GetModuleFileNameW then names the
    // process's executable instead.
    HMODULE module = ::GetModuleHandleW(L"Filewipe.dll");
    return ModulePath(module);
}

}  // namespace shred
