#include "shred/engine/registry_watch_win32.h"

namespace shred {

RegistryKeyWatch::RegistryKeyWatch(HKEY root, std::wstring path)
    : m_root(root),
      m_path(std::move(path)),
      m_changed(::CreateEventW(nullptr, FALSE, FALSE, nullptr))
{}

bool RegistryKeyWatch::Arm()
{
    m_watched.Reset();
    if (!m_changed)
        return false;
    // The watch is set on the key's top-level ancestor ("Software"), which is never removed, and
    // covers everything below it: a watch on the key itself, or on a nearer ancestor, would go
    // silent once that key is deleted and made again (the new key is another object).
    const std::wstring top = m_path.substr(0, m_path.find(L'\\'));
    if (::RegOpenKeyExW(m_root, top.c_str(), 0, KEY_NOTIFY, m_watched.Put()) != ERROR_SUCCESS &&
        ::RegOpenKeyExW(m_root, nullptr, 0, KEY_NOTIFY, m_watched.Put()) != ERROR_SUCCESS)
        return false;
    // The registration ends with the thread that made it, which signals the event: the next
    // question then re-reads and watches again from the asking thread.
    return ::RegNotifyChangeKeyValue(m_watched.Get(), TRUE,
                                     REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET,
                                     m_changed.Get(), TRUE) == ERROR_SUCCESS;
}

bool RegistryKeyWatch::Changed()
{
    if (m_armed && ::WaitForSingleObject(m_changed.Get(), 0) == WAIT_TIMEOUT)
        return false;
    m_armed = Arm();
    return true;
}

}  // namespace shred
