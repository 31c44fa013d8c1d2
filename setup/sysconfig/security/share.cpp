/*
 * Manages one network share, of a folder or a printer, on a server reached through IShareApi,
 * keeping the record as last read from the server (m_stored) beside the one being edited
 * (m_record). Setters only record a change: a new name or path marks the share to be deleted and
 * added again, since the server knows it by those, while other fields are written in place. Flush
 * sends pending changes and also runs when the last reference goes. Security comes from a
 * SecurityObject made lazily for the stored name or printer path, and is carried over when a share
 * is recreated.
 */
#include "setup/sysconfig/security/share.h"

#include <utility>

#include "setup/sysconfig/security/ansi_text.h"

namespace setup::sysconfig::security {

namespace {

// A printer share's path names the printer, then after a comma what serves it (as a server
// reports it: "Office,LocalsplOnly"); the spooler knows the printer by the first part alone.
std::wstring PrinterName(std::wstring_view path)
{
    // A path with no comma is returned whole.
    return std::wstring(path.substr(0, path.find(L',')));
}

// Each listed punctuation character maps to a fixed substitute, any other passes through: "a<b>"
// becomes "a{b}".
wchar_t ShareNameReplacement(wchar_t c)
{
    switch (c) {
        case L'"':
            return L'\'';
        case L'*':
            return 0xD7;
        case L'+':
            return L'&';
        case L',':
        case L':':
        case L';':
            return 0xB7;
        case L'/':
        case L'\\':
        case L'|':
            return 0xA6;
        case L'<':
            return L'{';
        case L'=':
            return L'~';
        case L'>':
            return L'}';
        case L'?':
            return 0xBF;
        case L'[':
            return L'(';
        case L']':
            return L')';
        default:
            return c;
    }
}

}  // namespace

std::wstring CleanShareName(std::wstring_view name)
{
    // A trailing backslash is kept as it is rather than replaced like the others.
    const bool trailingSlash = !name.empty() && name.back() == L'\\';
    if (trailingSlash)
        name.remove_suffix(1);
    std::wstring cleaned(name);
    for (wchar_t& c : cleaned)
        c = ShareNameReplacement(c);
    if (trailingSlash)
        cleaned += L'\\';
    return cleaned;
}

std::wstring NormalizeShareName(std::wstring_view name)
{
    // A bare name is cleaned whole; a name with a backslash not at its front, such as "C:\dir", is
    // returned unchanged.
    if (name.find(L'\\') == std::wstring_view::npos)
        return CleanShareName(name);
    if (name.front() != L'\\')
        return std::wstring(name);
    // \\server\share\rest: the server and the rest stay, the share part is cleaned.
    std::wstring_view rest = name;
    // Any number of leading backslashes count as the server prefix; the result always restarts
    // with exactly two.
    while (!rest.empty() && rest.front() == L'\\')
        rest.remove_prefix(1);
    const std::size_t afterServer = rest.find(L'\\');
    std::wstring result = L"\\\\" + std::wstring(rest.substr(0, afterServer));
    if (afterServer != std::wstring_view::npos) {
        rest.remove_prefix(afterServer + 1);
        const std::size_t afterShare = rest.find(L'\\');
        result += L"\\" + CleanShareName(rest.substr(0, afterShare));
        if (afterShare != std::wstring_view::npos && afterShare + 1 < rest.size())
            result += L"\\" + std::wstring(rest.substr(afterShare + 1));
    }
    // Example: "\\srv\a<b\sub\" gives "\\srv\a{b\sub"; trimming stops at two characters.
    while (result.size() > 2 && result.back() == L'\\')
        result.pop_back();
    return result;
}

Share::Share(SecurityContext& context, IShareApi& api, std::wstring server, std::wstring_view name,
             int level)
    : m_context(context), m_api(api), m_server(std::move(server)), m_level(level)
{
    // The normalized name must match the server's; a failed Refresh marks the object invalid with
    // its code.
    m_record.netName = NormalizeShareName(name);
    if (!Refresh())
        Invalidate(ErrorCode());
}

Share::Share(SecurityContext& context, IShareApi& api, std::wstring server, ShareRecord record,
             int level, std::uint32_t addResult)
    : BasicObject(addResult == 0, addResult),
      m_context(context),
      m_api(api),
      m_server(std::move(server)),
      m_level(level),
      m_record(std::move(record))
{
    // Made after an add: valid only when addResult is 0, and the record just sent stands as what
    // the server holds.
    m_stored = m_record;
}

Share::~Share() = default;

void Share::LastReleased()
{
    // Pending changes are written when the last reference goes; an invalid or deleted share writes
    // nothing.
    if (IsValid() && m_modified)
        Flush();
}

void Share::Change(bool recreate)
{
    m_modified = true;
    // Once set, recreation stays requested until Flush clears it.
    m_recreate = m_recreate || recreate;
}

std::uint32_t Share::ShareType()
{
    return CheckObject() ? (m_record.type & 0xFF) : 0;
}

std::wstring Share::NetName()
{
    return CheckObject() ? m_record.netName : std::wstring();
}

void Share::SetNetName(std::wstring_view name)
{
    if (!CheckObject())
        return;
    const std::wstring normalized = NormalizeShareName(name);
    // Compared ignoring case, so a change of case alone is not recorded; SetPath does the same.
    if (TextEqualsIgnoreCase(normalized, m_record.netName))
        return;
    m_record.netName = normalized;
    Change(true);
}

std::wstring Share::Path()
{
    return CheckObject() ? m_record.path : std::wstring();
}

void Share::SetPath(std::wstring_view path)
{
    if (!CheckObject() || TextEqualsIgnoreCase(path, m_record.path))
        return;
    m_record.path = path;
    Change(true);
}

std::wstring Share::Remark()
{
    return CheckObject() ? m_record.remark : std::wstring();
}

void Share::SetRemark(std::wstring_view remark)
{
    // Remark, flags and password compare exactly and never need recreation.
    if (!CheckObject() || remark == m_record.remark)
        return;
    m_record.remark = remark;
    Change(false);
}

std::uint32_t Share::AccessFlags()
{
    return CheckObject() ? (m_record.permissions & 0xFF) : 0;
}

void Share::SetAccessFlags(std::uint32_t flags)
{
    if (!CheckObject() || flags == m_record.permissions)
        return;
    m_record.permissions = flags;
    Change(false);
}

std::wstring Share::Password()
{
    return CheckObject() ? m_record.password : std::wstring();
}

void Share::SetPassword(std::wstring_view password)
{
    if (!CheckObject() || password == m_record.password)
        return;
    m_record.password = password;
    Change(false);
}

std::uint32_t Share::CurrentUses()
{
    if (!CheckObject())
        return 0;
    // Use counts exist only at level 2; at level 1 these record access denied.
    if (m_level != 2) {
        SetErrorCode(kErrorAccessDenied);
        return 0;
    }
    // Refresh flushes any pending changes before reading the current count.
    return Refresh() ? m_record.currentUses : 0;
}

std::int32_t Share::MaxUses()
{
    if (!CheckObject())
        return -1;
    if (m_level != 2) {
        SetErrorCode(kErrorAccessDenied);
        return -1;
    }
    return m_record.maxUses;
}

void Share::SetMaxUses(std::int32_t uses)
{
    if (!CheckObject())
        return;
    if (m_level != 2) {
        SetErrorCode(kErrorAccessDenied);
        return;
    }
    if (uses == m_record.maxUses)
        return;
    m_record.maxUses = uses;
    Change(false);
}

bool Share::Refresh()
{
    if (!CheckObject())
        return false;
    // Flushed first so the read below does not overwrite pending edits.
    if (m_modified)
        Flush();
    ShareRecord read;
    std::uint32_t result = m_api.ShareGetInfo(m_server, m_record.netName, 2, read);
    int level = 2;
    // Level 1 is tried only after level 2 is denied and the share already is at level 1; a level-2
    // success raises m_level to 2.
    if (result == kErrorAccessDenied && m_level == 1) {
        result = m_api.ShareGetInfo(m_server, m_record.netName, 1, read);
        level = 1;
    }
    if (result != 0)
        return SetErrorCode(result);
    // Both records take what was read, leaving nothing pending.
    m_record = read;
    m_stored = read;
    m_level = level;
    return SetErrorCode(0);
}

bool Share::Restore(const ShareRecord& original, Acl* acl, std::uint32_t failure)
{
    // Puts the original share back, drops the edits and the cached security object, and reattaches
    // the saved ACL; the re-add's own result is not checked.
    m_api.ShareAdd(m_server, m_level, original);
    m_record = original;
    m_security.Reset();
    if (acl && acl->IsValid())
        SetAcl(*acl);
    return SetErrorCode(failure);
}

bool Share::Recreate()
{
    // The server knows the share by its stored name and path, which the changes replaced.
    const ShareRecord original = m_stored;
    // Read before the delete so it can be put back on the share added again.
    const Ref<Acl> acl = GetAcl();
    // A printer is unshared by giving its spooler name an empty share name.
    const std::uint32_t deleted = IsPrinter()
                                      ? m_api.SetPrinterShare(PrinterName(original.path), {})
                                      : m_api.ShareDel(m_server, original.netName);
    if (deleted != 0)
        return SetErrorCode(deleted);
    const std::uint32_t added = m_api.ShareAdd(m_server, m_level, m_record);
    if (added != 0)
        return Restore(original, acl.Get(), added);
    m_stored = m_record;
    m_security.Reset();  // named by the old net name
    if (acl->IsValid())
        SetAcl(*acl);
    return true;
}

bool Share::Flush()
{
    if (!IsValid() || !m_modified)
        return false;
    // Cleared first so a failed recreate is not tried again; on failure all pending changes are
    // dropped.
    if (m_recreate) {
        m_recreate = false;
        if (!Recreate()) {
            m_modified = false;
            return false;
        }
    }
    // Writes the whole record at the current level, also after a recreate.
    const std::uint32_t result = m_api.ShareSetInfo(m_server, m_record.netName, m_level, m_record);
    // Cleared before Refresh, which would otherwise flush again.
    m_modified = false;
    if (result != 0)
        return SetErrorCode(result);
    Refresh();
    return SetErrorCode(0);
}

bool Share::Delete()
{
    if (!CheckObject())
        return false;
    const std::uint32_t result = IsPrinter() ? m_api.SetPrinterShare(PrinterName(m_record.path), {})
                                             : m_api.ShareDel(m_server, m_stored.netName);
    if (result != 0)
        return SetErrorCode(result);
    m_modified = false;
    // Invalid from here on, so later calls fail CheckObject and LastReleased writes nothing.
    Invalidate(0);
    return true;
}

Ref<SecurityObject> Share::GetSecurityObject()
{
    if (!m_security) {
        const bool valid = IsValid();
        // An invalid share yields an invalid security object carrying 0x10001 rather than none.
        const std::uint32_t code = valid ? 0 : kErrorObjectInvalid;
        // Named as the server knows the share, not by changes still pending.
        m_security = IsPrinter() ? MakeRef<SecurityObject>(m_context, valid, code, std::string(),
                                                           kPrinterObject, m_stored.path, 0)
                                 : MakeRef<SecurityObject>(m_context, valid, code, std::string(),
                                                           kShareObject, m_stored.netName, 0);
    }
    return m_security;
}

Ref<Acl> Share::GetAcl()
{
    // An invalid share gives an invalid Acl, never null.
    if (!CheckObject())
        return MakeRef<Acl>(m_context, false, kErrorObjectInvalid);
    return GetSecurityObject()->Dacl();
}

bool Share::SetAcl(Acl& acl)
{
    const Ref<SecurityObject> security = GetSecurityObject();
    if (security->SetDacl(acl))
        return true;
    // The security object's failure becomes this share's outcome.
    CopyErrorFrom(*security);
    return false;
}

Ref<Share> NewShareObject(SecurityContext& context, IShareApi& api, std::wstring_view path,
                          std::wstring_view netName, std::wstring_view remark,
                          std::uint32_t accessFlags, std::wstring_view password,
                          std::int32_t maxUses, std::wstring server)
{
    const std::wstring name = NormalizeShareName(netName);
    // A path with a backslash or colon is a folder; anything else names a printer.
    const bool folder = path.find_first_of(L"\\:") != std::wstring_view::npos;
    if (folder) {
        std::wstring folderPath = UpperCaseText(path);
        // Upper-cased, then "c:" becomes "C:\", "C:\DATA\" becomes "C:\DATA", and a root "C:\"
        // stays.
        if (folderPath.size() == 2 && folderPath[1] == L':')
            folderPath += L'\\';
        else if (folderPath.size() > 3 && folderPath.back() == L'\\')
            folderPath.pop_back();
        ShareRecord record{name,    0, std::wstring(remark), accessFlags,
                           maxUses, 0, folderPath,           std::wstring(password)};
        const std::uint32_t result = api.ShareAdd(server, 2, record);
        // The share is returned whether or not the add worked; a failed add leaves it invalid with
        // the code.
        return MakeRef<Share>(context, api, std::move(server), std::move(record), 2, result);
    }
    const std::wstring printer = PrinterName(path);
    const std::uint32_t shared = api.SetPrinterShare(printer, name);
    if (shared != 0) {
        ShareRecord record{name, 1, std::wstring(remark), accessFlags, maxUses, 0, printer, {}};
        // A printer that could not be shared gets an invalid share of type 1 carrying the failure.
        return MakeRef<Share>(context, api, std::move(server), std::move(record), 2, shared);
    }
    // The spooler made the share, so it is opened from the server and the remaining fields are
    // applied and flushed.
    Ref<Share> share = OpenShareObject(context, api, name, std::move(server));
    share->SetRemark(remark);
    share->SetAccessFlags(accessFlags);
    share->SetPassword(password);
    share->SetMaxUses(maxUses);
    share->Flush();
    // The returned share reports success whatever the setters and Flush recorded.
    share->SetErrorCode(0);
    return share;
}

Ref<Share> OpenShareObject(SecurityContext& context, IShareApi& api, std::wstring_view shareName,
                           std::wstring server)
{
    // Opened at level 2, so a denied level-2 read invalidates it without falling back to level 1.
    return MakeRef<Share>(context, api, std::move(server), shareName, 2);
}

}  // namespace setup::sysconfig::security
