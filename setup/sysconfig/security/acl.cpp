/*
 * Keeps an editable byte copy of a platform access control list together with one Ace object per
 * entry. In a list's Ace objects, m_bytes points into the list's m_buffer, which holds a header
 * (revision at byte 0, size at bytes 2-3, entry count at bytes 4-5) followed by entries packed
 * back to back up to m_used. Every insert, delete or resize moves bytes, so it rewrites the header
 * count where needed and calls RenewPointers to re-aim each entry. An entry that leaves the list
 * while still held elsewhere is detached onto its own copy. Setters mark the list modified, and
 * Flush or the last release writes it back through the owning SecurityObject.
 */
#include "setup/sysconfig/security/acl.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "core/scope_guard.h"
#include "setup/sysconfig/security/security_object.h"

namespace setup::sysconfig::security {

namespace {

// Each entry starts with type (byte 0), flags (byte 1), little-endian size (bytes 2-3) and access
// mask (bytes 4-7); object entries add a 4-byte flags word right after this header.
constexpr std::size_t kAceHeaderSize = 8;  // type, flags, size, mask
// Bits of the object flags word; each set bit places a 16-byte GUID between the flags word and the
// SID, so they decide where the SID starts.
constexpr std::uint32_t kObjectTypePresent = 1;
constexpr std::uint32_t kInheritedObjectTypePresent = 2;

// Both readers decode little-endian, matching the byte order of the platform layout.
std::uint16_t Read16(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

std::uint32_t Read32(const std::uint8_t* at)
{
    return std::uint32_t{at[0]} | (std::uint32_t{at[1]} << 8) | (std::uint32_t{at[2]} << 16) |
           (std::uint32_t{at[3]} << 24);
}

// Only the low 16 bits of value are kept; callers stay within kMaxAclSize, so sizes and counts
// fit.
void Write16(std::uint8_t* at, std::size_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void Write32(std::uint8_t* at, std::uint32_t value)
{
    for (int b = 0; b < 4; ++b)
        at[b] = static_cast<std::uint8_t>(value >> (8 * b));
}

// Rounds up to the next multiple of 4: 13 becomes 16, and 16 stays 16.
std::size_t RoundUp4(std::size_t size)
{
    return (size + 3) & ~std::size_t{3};
}

}  // namespace

// ---- Ace

Ace::Ace(SecurityContext& context, bool valid, std::uint32_t errorCode,
         std::vector<std::uint8_t> bytes, Ref<Account> account)
    : BasicObject(valid, errorCode),
      m_context(context),
      m_own(std::move(bytes)),
      m_account(std::move(account))
{
    // An empty byte vector leaves m_bytes null, and then AceSize reports 0 and the getters return
    // 0.
    m_bytes = m_own.empty() ? nullptr : m_own.data();
}

// The bytes belong to the owner's buffer; the list must Repoint this entry whenever that buffer
// moves or its bytes shift.
Ace::Ace(SecurityContext& context, Acl& owner, std::uint8_t* bytes)
    : m_context(context), m_bytes(bytes), m_owner(&owner)
{}

void Ace::Detach()
{
    // AceSize is read while m_bytes still points into the list, and only then is the pointer moved
    // to the private copy; an entry already on its own bytes keeps them.
    if (m_bytes && m_bytes != m_own.data()) {
        m_own.assign(m_bytes, m_bytes + AceSize());
        m_bytes = m_own.data();
    }
    m_owner = nullptr;
}

void Ace::MarkOwnerModified()
{
    // Changes made through an entry of an invalid list, or of no list, mark nothing.
    if (m_owner && m_owner->IsValid())
        m_owner->MarkModified();
}

std::uint16_t Ace::AceSize() const
{
    return m_bytes ? Read16(m_bytes + 2) : 0;
}

bool Ace::IsObjectAce() const
{
    return m_bytes && m_bytes[0] >= kFirstObjectAceType;
}

// Worked example: an object entry with both GUID bits set puts its SID at 8 + 4 + 16 + 16 = 44; a
// plain entry puts it at 8.
std::size_t Ace::SidOffset() const
{
    if (!IsObjectAce())
        return kAceHeaderSize;
    std::size_t offset = kAceHeaderSize + 4;
    // An entry too short to hold the flags word reports its own size, so the SID range read from
    // it is empty.
    if (AceSize() < offset)
        return AceSize();
    const std::uint32_t flags = Read32(m_bytes + kAceHeaderSize);
    if (flags & kObjectTypePresent)
        offset += 16;
    if (flags & kInheritedObjectTypePresent)
        offset += 16;
    return offset;
}

Ref<Account> Ace::GetAccount()
{
    // The invalid placeholder is not cached, so a later call on a valid entry still looks the
    // account up.
    if (!CheckObject())
        return MakeRef<Account>(m_context, false, kErrorObjectInvalid, std::string(), nullptr,
                                std::string());
    if (!m_account) {
        // The clamp keeps the SID range inside the entry; the SID passed to the lookup is then cut
        // to SidLength so trailing padding is left out. An invalid SID caches an invalid account
        // carrying the invalid-parameter error.
        const std::size_t offset = std::min<std::size_t>(SidOffset(), AceSize());
        const Sid sid(m_bytes + offset, m_bytes + AceSize());
        m_account =
            IsValidSid(sid)
                ? AccountBySid(
                      m_context,
                      Sid(sid.begin(), sid.begin() + static_cast<std::ptrdiff_t>(SidLength(sid))))
                : MakeRef<Account>(m_context, false, kErrorInvalidParameter, std::string(), nullptr,
                                   std::string());
    }
    return m_account;
}

std::uint8_t Ace::AceType()
{
    return CheckObject() && m_bytes ? m_bytes[0] : 0;
}

bool Ace::SetAceType(std::uint8_t type)
{
    if (!CheckObject())
        return false;
    // Plain and object entries differ in layout (object entries hold a flags word and GUIDs before
    // the SID), so changing the type across that boundary would misplace the SID.
    if ((type >= kFirstObjectAceType) != IsObjectAce())
        return SetErrorCode(kErrorAceKindChange);
    if (m_bytes[0] != type) {
        m_bytes[0] = type;
        MarkOwnerModified();
    }
    return true;
}

std::uint32_t Ace::Access()
{
    // The access mask sits at bytes 4-7 of the entry.
    return CheckObject() && m_bytes ? Read32(m_bytes + 4) : 0;
}

bool Ace::SetAccess(std::uint32_t mask)
{
    if (!CheckObject())
        return false;
    // The list is marked modified only when the value really changes; the other setters follow the
    // same rule.
    if (Read32(m_bytes + 4) != mask) {
        Write32(m_bytes + 4, mask);
        MarkOwnerModified();
    }
    return true;
}

std::uint8_t Ace::AceFlags()
{
    return CheckObject() && m_bytes ? m_bytes[1] : 0;
}

bool Ace::SetAceFlags(std::uint8_t flags)
{
    if (!CheckObject())
        return false;
    if (m_bytes[1] != flags) {
        m_bytes[1] = flags;
        MarkOwnerModified();
    }
    return true;
}

Ref<Acl> Ace::OwnerAcl()
{
    // The owner pointer is not counted, so it is wrapped in a fresh Ref. Without an owner, one
    // invalid placeholder list is made and reused, while the error code is set again on each call.
    if (m_owner)
        return Ref<Acl>(m_owner);
    if (!m_ownerKeeper)
        m_ownerKeeper = MakeRef<Acl>(m_context, false, kErrorAceWithoutOwner);
    SetErrorCode(kErrorAceWithoutOwner);
    return m_ownerKeeper;
}

std::uint32_t Ace::ObjectFlags()
{
    // The flags word is read only when the entry is at least 12 bytes long.
    if (!CheckObject() || !IsObjectAce() || AceSize() < kAceHeaderSize + 4)
        return 0;
    return Read32(m_bytes + kAceHeaderSize);
}

std::optional<Guid> Ace::GuidAt(std::size_t offset) const
{
    // Yields nullopt when the 16 GUID bytes would run past the entry's stated size.
    if (offset + 16 > AceSize())
        return std::nullopt;
    Guid guid{};
    std::memcpy(guid.data(), m_bytes + offset, 16);
    return guid;
}

Guid Ace::ObjectType()
{
    const std::uint32_t flags = ObjectFlags();
    if (!(flags & kObjectTypePresent))
        return Guid{};
    return GuidAt(kAceHeaderSize + 4).value_or(Guid{});
}

Guid Ace::InheritedObjectType()
{
    const std::uint32_t flags = ObjectFlags();
    if (!(flags & kInheritedObjectTypePresent))
        return Guid{};
    // The inherited GUID follows the object GUID when that one is present: offset 28 instead of
    // 12.
    const std::size_t offset = kAceHeaderSize + 4 + ((flags & kObjectTypePresent) ? 16 : 0);
    return GuidAt(offset).value_or(Guid{});
}

bool Ace::SetObjectFlags(std::uint32_t flags)
{
    if (!CheckObject())
        return false;
    if (!IsObjectAce() || AceSize() < kAceHeaderSize + 4)
        return SetErrorCode(kErrorInvalidParameter);
    const std::uint32_t current = Read32(m_bytes + kAceHeaderSize);
    // Only the two layout bits must match; other bits of the flags word may change freely.
    const std::uint32_t layout = kObjectTypePresent | kInheritedObjectTypePresent;
    if ((current & layout) != (flags & layout))
        return SetErrorCode(kErrorInvalidParameter);
    if (current != flags) {
        Write32(m_bytes + kAceHeaderSize, flags);
        MarkOwnerModified();
    }
    return true;
}

bool Ace::SetGuidAt(std::uint32_t presentFlag, std::size_t offset, const Guid& guid)
{
    if (!CheckObject())
        return false;
    // A GUID is written only when its bit is set and the entry holds all 16 bytes at that offset.
    if (!(ObjectFlags() & presentFlag) || offset + 16 > AceSize())
        return SetErrorCode(kErrorInvalidParameter);
    if (std::memcmp(m_bytes + offset, guid.data(), 16) != 0) {
        std::memcpy(m_bytes + offset, guid.data(), 16);
        MarkOwnerModified();
    }
    return SetErrorCode(0);
}

bool Ace::SetObjectType(const Guid& guid)
{
    return SetGuidAt(kObjectTypePresent, kAceHeaderSize + 4, guid);
}

bool Ace::SetInheritedObjectType(const Guid& guid)
{
    // The same offset rule as InheritedObjectType: 12, or 28 after an object GUID.
    const std::size_t offset = kAceHeaderSize + 4 + ((ObjectFlags() & kObjectTypePresent) ? 16 : 0);
    return SetGuidAt(kInheritedObjectTypePresent, offset, guid);
}

Ref<Ace> NewAce(SecurityContext& context, Ref<Account> account, std::uint32_t mask,
                std::uint8_t aceType, std::uint8_t aceFlags)
{
    // The layout built below has no flags word or GUID fields, so object entry types are refused.
    if (aceType >= kFirstObjectAceType)
        throw std::invalid_argument(
            "You can't create a new IObjectAce interface with this function.");
    const Sid* sid = account ? account->GetSid() : nullptr;
    // An unusable account still gives an entry, an invalid one that carries the account.
    if (!account || !account->IsValid() || !sid)
        return MakeRef<Ace>(context, false, kErrorInvalidParameter, std::vector<std::uint8_t>(),
                            account);
    // The entry is the 8-byte header plus the SID bytes; for example, a 16-byte SID gives a
    // 24-byte entry.
    std::vector<std::uint8_t> bytes(kAceHeaderSize + sid->size());
    bytes[0] = aceType;
    bytes[1] = aceFlags;
    Write16(bytes.data() + 2, bytes.size());
    Write32(bytes.data() + 4, mask);
    std::copy(sid->begin(), sid->end(), bytes.begin() + kAceHeaderSize);
    return MakeRef<Ace>(context, true, 0, std::move(bytes), account);
}

// ---- Acl

Acl::Acl(SecurityContext& context, bool valid, std::uint32_t errorCode, std::string errorText)
    : BasicList(valid, errorCode, std::move(errorText)), m_context(context)
{}

Acl::Acl(SecurityContext& context, Ref<SecurityObject> owner,
         const std::optional<AclBytes>& platformAcl)
    : m_context(context), m_owner(std::move(owner))
{
    if (!platformAcl)
        return;
    const AclBytes& source = *platformAcl;
    // The size comes from header bytes 2-3, clamped to the bytes really supplied; a source shorter
    // than 4 bytes gives size 0 and is rejected.
    const std::size_t size =
        source.size() >= 4 ? std::min<std::size_t>(Read16(&source[2]), source.size()) : 0;
    if (size < kAclHeaderSize) {
        Invalidate(kErrorInvalidParameter);
        return;
    }
    // Only the stated size is copied, so trailing bytes beyond the header's size are dropped.
    m_buffer.emplace(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(size));
    std::vector<std::uint8_t>& buffer = *m_buffer;
    const std::size_t count = Read16(&buffer[4]);
    std::size_t at = kAclHeaderSize;
    for (std::size_t i = 0; i < count; ++i) {
        // Each entry must have a readable size field, be at least a header long and end inside the
        // list; the first that fails stops the walk.
        if (at + 4 > size || Read16(&buffer[at + 2]) < kAceHeaderSize ||
            at + Read16(&buffer[at + 2]) > size) {
            Invalidate(kErrorInvalidParameter);  // an entry too short or running past the list
            break;
        }
        const std::size_t aceSize = Read16(&buffer[at + 2]);
        // The buffer is not resized while parsing, so these pointers stay good until the first
        // Reserve.
        Add(MakeRef<Ace>(m_context, *this, buffer.data() + at).Get());
        at += aceSize;
    }
    // The header count is rewritten to the entries actually parsed, so a list cut short still
    // passes CheckValid's count test.
    Write16(&buffer[4], static_cast<std::size_t>(Count()));
    // m_used ends at the last good entry; any bytes after it count as free space.
    m_used = static_cast<std::uint32_t>(at);
}

Acl::~Acl()
{
    // Entries held elsewhere stay readable with their own bytes.
    for (int i = 0; i < Count(); ++i) {
        const Ref<Ace> entry = Entry(i);
        // A count above 2 means the entry is held beyond this list and this loop, and Detach
        // copies its bytes before the buffer goes away.
        if (entry->RefCount() > 2)  // held beyond this list and this loop
            entry->Detach();
    }
    // The owner drops its cached pointer to this list so it does not keep a dangling one.
    if (m_owner)
        m_owner->ForgetAcl(this);
}

void Acl::LastReleased()
{
    // Pending changes are written back when the last holder lets go; an invalid list writes
    // nothing.
    if (IsValid() && m_modified)
        Flush();
}

void Acl::SetOwner(SecurityObject* owner)
{
    m_owner = Ref<SecurityObject>(owner);
}

bool Acl::CheckValid()
{
    if (IsValid() && m_buffer) {
        const std::vector<std::uint8_t>& buffer = *m_buffer;
        // Requires a revision of 2 to 4, used bytes within the buffer, a header count equal to the
        // entry count, and every entry at least 16 bytes long.
        bool sound = buffer[0] >= 2 && buffer[0] <= 4 && m_used <= buffer.size() &&
                     Read16(&buffer[4]) == static_cast<std::size_t>(Count());
        for (int i = 0; sound && i < Count(); ++i)
            sound = Entry(i)->AceSize() >= kAceHeaderSize + 8;
        if (!sound)
            Invalidate(kErrorInvalidParameter);
    }
    return IsValid();
}

std::uint16_t Acl::AclSize() const
{
    return m_buffer ? Read16(m_buffer->data() + 2) : 0;
}

bool Acl::Reserve(std::size_t request)
{
    // The request never drops below the used bytes, so shrinking cannot cut off entries.
    request = std::max<std::size_t>(request, m_used);
    if (request > kMaxAclSize)
        return SetErrorCode(kErrorAllottedSpaceExceeded);
    if (!m_buffer) {
        // A first allocation is at least the header size, rounded up to 4; value-initialized bytes
        // leave the count at 0, and m_used covers just the header.
        m_buffer.emplace(RoundUp4(std::max(request, kAclHeaderSize)), 0);
        std::vector<std::uint8_t>& buffer = *m_buffer;
        buffer[0] = kAclRevision;
        Write16(&buffer[2], buffer.size());
        m_used = kAclHeaderSize;
        return true;
    }
    const std::size_t capacity = m_buffer->size();
    // The buffer is kept when it is big enough and at most four times the request: capacity 100
    // with a request of 20 shrinks to 20, while capacity 60 stays.
    if (capacity >= request && capacity <= 4 * request)
        return true;
    // Growing adds half again: capacity 16 with a request of 20 becomes 30, rounded up to 32. Too
    // much capacity shrinks to the request.
    std::size_t resized = capacity < request ? request + request / 2 : request;
    resized = std::min(RoundUp4(resized), kMaxAclSize);
    // A fresh block, so no entry can keep pointing into the old one.
    std::vector<std::uint8_t> moved(m_buffer->begin(),
                                    m_buffer->begin() + static_cast<std::ptrdiff_t>(m_used));
    moved.resize(resized, 0);
    *m_buffer = std::move(moved);
    // The header's size field always tracks the buffer's capacity, not the used bytes.
    Write16(m_buffer->data() + 2, resized);
    // Every entry still points into the released block until it is repointed.
    RenewPointers();
    return true;
}

void Acl::WriteHeaderCount()
{
    Write16(m_buffer->data() + 4, static_cast<std::size_t>(Count()));
}

void Acl::RenewPointers()
{
    if (!m_buffer)
        return;
    // Entries sit back to back in list order from the end of the header, so each offset is the
    // previous one plus that entry's size, read at its new place.
    std::size_t at = kAclHeaderSize;
    for (int i = 0; i < Count(); ++i) {
        const Ref<Ace> entry = Entry(i);
        entry->Repoint(m_buffer->data() + at);
        at += entry->AceSize();
    }
}

Ref<Ace> Acl::Aces(int index)
{
    if (!CheckObject())
        return MakeRef<Ace>(m_context, false, kErrorObjectInvalid, std::vector<std::uint8_t>(),
                            nullptr);
    if (index < 0 || index >= Count()) {
        SetErrorCode(kErrorIndexOutOfRange);
        return MakeRef<Ace>(m_context, false, kErrorIndexOutOfRange, std::vector<std::uint8_t>(),
                            nullptr);
    }
    return Entry(index);
}

Ref<Ace> Acl::Entry(int index)
{
    // Items throws on a bad index; the cast relies on the list holding only Ace items, which the
    // hidden Add, Insert and Delete ensure.
    return Ref<Ace>(static_cast<Ace*>(Items(index).Get()));
}

int Acl::AddNewAce(Ref<Account> account, std::uint32_t mask, std::uint8_t aceType,
                   std::uint8_t aceFlags)
{
    // An invalid entry from NewAce is rejected by InsertAce, giving -1; object entry types throw
    // out of NewAce instead.
    Ref<Ace> ace = NewAce(m_context, std::move(account), mask, aceType, aceFlags);
    return AddAce(*ace);
}

int Acl::AddAce(Ace& ace)
{
    return InsertAce(ace, Count());
}

int Acl::InsertBytes(const Ace& ace, std::size_t at, int index)
{
    const std::size_t size = ace.AceSize();
    std::vector<std::uint8_t>& buffer = *m_buffer;
    // Shifts the tail up by the entry's size; the caller must already have reserved that room.
    std::memmove(buffer.data() + at + size, buffer.data() + at, m_used - at);
    std::memcpy(buffer.data() + at, ace.RawAce(), size);
    m_used += static_cast<std::uint32_t>(size);
    // A new Ace over the copied bytes joins the list; the source object passed in is never
    // inserted itself.
    Insert(MakeRef<Ace>(m_context, *this, buffer.data() + at).Get(), index);
    WriteHeaderCount();
    // Every entry after the insertion point shifted by size bytes, so all pointers are renewed.
    RenewPointers();
    MarkModified();
    return index;
}

int Acl::InsertAce(Ace& ace, int index)
{
    if (!CheckObject())
        return -1;
    if (index < 0) {
        SetErrorCode(kErrorInvalidIndex);
        return -1;
    }
    // The entry must carry bytes and be at least a header long; anything else gives -1 with the
    // invalid-parameter error.
    if (!ace.IsValid() || !ace.RawAce() || ace.AceSize() < kAceHeaderSize) {
        SetErrorCode(kErrorInvalidParameter);
        return -1;
    }
    // An index past the end appends.
    index = std::min(index, Count());
    // The bytes of an entry of this very list move when the buffer does: copy them first.
    const std::vector<std::uint8_t> copy(ace.RawAce(), ace.RawAce() + ace.AceSize());
    // The source wraps the copy with no owner, so InsertBytes reads bytes that Reserve cannot
    // move.
    const Ace source(m_context, true, 0, copy, nullptr);
    // Without a buffer the list starts from just a header, so inserting into a null list makes it
    // present.
    const std::size_t needed = (m_buffer ? m_used : kAclHeaderSize) + copy.size();
    if (!Reserve(needed))
        return -1;
    std::size_t at = m_used;
    // The new entry takes the place of the one now at index, which moves up; otherwise it lands at
    // the end of the used bytes.
    if (index < Count())
        at = static_cast<std::size_t>(Entry(index)->RawAce() - m_buffer->data());
    return InsertBytes(source, at, index);
}

Ref<Ace> Acl::FindAce(Account* account, int startIndex)
{
    // Each failure returns an invalid entry carrying the same code that was just set on the list.
    auto notFound = [this](std::uint32_t code) {
        SetErrorCode(code);
        return MakeRef<Ace>(m_context, false, ErrorCode(), std::vector<std::uint8_t>(), nullptr);
    };
    if (!CheckObject())
        return notFound(kErrorObjectInvalid);
    if (startIndex < 0)
        return notFound(kErrorInvalidIndex);
    Lock();
    // The guard releases the lock on every return path, including the early return of a match.
    const auto unlock = core::MakeScopeGuard([this] { Unlock(); });
    for (int i = startIndex; i < Count(); ++i) {
        Ref<Ace> entry = Entry(i);
        // Account lookups are cached per entry, so repeated searches do not resolve the same SID
        // again.
        if (entry->GetAccount()->IsEqual(account)) {
            SetErrorCode(0);
            return entry;
        }
    }
    return notFound(kErrorFileNotFound);
}

bool Acl::DeleteAce(int index)
{
    if (!CheckObject())
        return false;
    if (index < 0 || index >= Count())
        return SetErrorCode(kErrorInvalidIndex);
    Ref<Ace> entry = Entry(index);
    // The offset and size are taken before the entry may be detached and repointed onto its own
    // bytes.
    const std::size_t at = static_cast<std::size_t>(entry->RawAce() - m_buffer->data());
    const std::size_t size = entry->AceSize();
    // A held entry keeps a copy and lives on outside the list; an unheld one only loses its owner,
    // so it can no longer mark this list modified.
    if (entry->RefCount() > 2)  // held beyond this list and this call
        entry->Detach();
    else
        entry->m_owner = nullptr;
    std::vector<std::uint8_t>& buffer = *m_buffer;
    // Closes the gap and zeroes the freed tail, so bytes past m_used are always zero.
    std::memmove(buffer.data() + at, buffer.data() + at + size, m_used - at - size);
    m_used -= static_cast<std::uint32_t>(size);
    std::fill(buffer.begin() + m_used, buffer.begin() + m_used + static_cast<std::ptrdiff_t>(size),
              0);
    Delete(index);
    WriteHeaderCount();
    RenewPointers();
    MarkModified();
    return true;
}

bool Acl::DeleteAccountAces(Account* account)
{
    if (!CheckObject())
        return false;
    if (!account || !account->IsValid())
        return SetErrorCode(kErrorInvalidParameter);
    bool found = false;
    // Walking from the end means a deletion never shifts an entry that is still to be checked.
    for (int i = Count() - 1; i >= 0; --i) {
        if (Entry(i)->GetAccount()->IsEqual(account)) {
            DeleteAce(i);
            found = true;
        }
    }
    return found ? SetErrorCode(0) : SetErrorCode(kErrorFileNotFound);
}

bool Acl::MakePresent()
{
    if (!CheckObject())
        return false;
    if (m_buffer)
        return true;
    // A buffer holding only the header with count 0 is an empty present list, unlike the null list
    // that has no buffer.
    Reserve(kAclHeaderSize);
    MarkModified();
    return true;
}

bool Acl::MakeAbsent()
{
    if (!CheckObject())
        return false;
    if (!m_buffer)
        return true;
    for (int i = 0; i < Count(); ++i) {
        const Ref<Ace> entry = Entry(i);
        // Held entries get their own bytes before the buffer is dropped, as in the destructor.
        if (entry->RefCount() > 2)  // held beyond this list and this loop
            entry->Detach();
    }
    BasicList::Clear();
    m_buffer.reset();
    m_used = 0;
    MarkModified();
    return true;
}

bool Acl::Clear()
{
    // Leaves a present, empty list and marks it modified.
    return MakeAbsent() && MakePresent();
}

bool Acl::GrantFileRights(Account* account, bool full)
{
    if (!CheckObject())
        return false;
    if (!account || !account->IsValid())
        return SetErrorCode(kErrorInvalidParameter);
    // Its result is ignored: having no earlier entries for the account is not an error here.
    DeleteAccountAces(account);
    return AddNewAce(Ref<Account>(account), full ? kFileFullMask : kFileReadMask, kAccessAllowedAce,
                     kObjectAndContainerInherit) >= 0;
}

bool Acl::GrantPrinterRights(Account* account, bool full)
{
    if (!CheckObject())
        return false;
    if (!account || !account->IsValid())
        return SetErrorCode(kErrorInvalidParameter);
    DeleteAccountAces(account);
    if (!full)
        return AddNewAce(Ref<Account>(account), kPrinterUseMask, kAccessAllowedAce, 0) >= 0;
    // Full printer rights take two entries, the second with the inherit-only flags; either failing
    // makes the whole call fail.
    return AddNewAce(Ref<Account>(account), kPrinterAdministerMask, kAccessAllowedAce, 0) >= 0 &&
           AddNewAce(Ref<Account>(account), kPrinterJobsMask, kAccessAllowedAce,
                     kObjectInheritOnly) >= 0;
}

bool Acl::Flush()
{
    if (!IsValid())
        return false;
    // The modified flag is cleared even when nothing is written, for example when there is no
    // valid owner.
    const bool write = m_modified && m_owner && m_owner->IsValid();
    m_modified = false;
    if (!write)
        return true;
    Ref<SecurityObject> owner = m_owner;
    // When the owner caches this list as neither its DACL nor its SACL, the result is the owner's
    // own Succeeded state.
    bool written = owner->Succeeded();
    if (owner->CachedDacl() == this)
        written = owner->SetDacl(*this);
    else if (owner->CachedSacl() == this)
        written = owner->SetSacl(*this);
    if (!written)
        CopyErrorFrom(*owner);
    else
        SetErrorCode(0);
    return written;
}

Ref<SecurityObject> Acl::OwnerSecurityObject()
{
    // The invalid placeholder is stored in m_owner, so the error code is set only on the first
    // call and later calls return the same object.
    if (!m_owner) {
        m_owner = MakeRef<SecurityObject>(m_context, false, kErrorAclWithoutOwner, std::string(), 0,
                                          std::wstring(), 0);
        SetErrorCode(kErrorAclWithoutOwner);
    }
    return m_owner;
}

}  // namespace setup::sysconfig::security
