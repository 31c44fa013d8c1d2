/*
 * Keeps one folder location for a shell control. The location is held either as an absolute ID
 * list or as a special-folder number, and the number's list is fetched lazily from the namespace
 * that the injected callback returns. The setters normalise what is held and call Changed, which
 * fires onChange, when the location differs from before. GetIdList resolves a pending special
 * folder and caches the result in m_list. Stored and Restore write and read the single binary
 * record behind the "Pidl" form property: a kind byte, then either the folder number or a
 * four-byte little-endian size followed by the list's bytes.
 */
#include "setup/ui/shell/shell_locator.h"

#include "setup/forms/class_builder.h"

namespace setup::ui {

namespace {

// A desktop list is held as no list at all.
IdList Held(const IdList& list)
{
    // An unreadable list (no count) and a zero-item list both become the empty string, so an empty
    // m_list covers the desktop and an unresolved special folder alike. Any other list is cut to
    // the length IdListSize reports, so bytes past it are never kept.
    const auto count = IdListCount(list);
    if (!count || *count == 0)
        return {};
    return list.substr(0, IdListSize(list));
}

}  // namespace

const forms::ClassInfo& TNsShellLocator::StaticClass()
{
    // The function-local static is built on the first call and shared after that: the class's
    // name, with TPersistent's info as its parent.
    static const forms::ClassInfo info =
        forms::ClassBuilder<TNsShellLocator>("TNsShellLocator", &forms::TPersistent::StaticClass())
            .Build();
    return info;
}

// The callback may be empty; Shell() then yields null, and every step that needs the namespace
// falls back.
TNsShellLocator::TNsShellLocator(std::function<IShellNamespace*()> shell)
    : m_shell(std::move(shell))
{}

IdList TNsShellLocator::GetIdList()
{
    // Resolution retries while m_list stays empty: with no namespace, on a failed lookup, or when
    // the folder resolves to the desktop. Only the low seven bits of the number are passed.
    // Example: SetSpecialFolder(17) with no namespace yet makes this return the desktop list; a
    // later call made once a namespace exists fills m_list.
    if (m_kind == SpecialKind && m_list.empty())
        if (IShellNamespace* shell = Shell())
            if (auto list = shell->SpecialFolder(m_special & 0x7F))
                m_list = Held(*list);
    return m_list.empty() ? DesktopIdList() : m_list;
}

void TNsShellLocator::SetIdList(const IdList& list)
{
    IdList held = Held(list);
    // The change is decided before any state is overwritten. Leaving special-folder mode always
    // counts as a change, even to the same list. From an empty list, only a non-empty one counts.
    // Clearing a held list gives -1 without asking the namespace.
    bool changed = m_kind == SpecialKind;
    if (!changed && m_list.empty()) {
        changed = !held.empty();
    } else if (!changed) {
        // A comparison no namespace could make is no change.
        const int order = held.empty() ? -1 : CompareIdLists(Shell(), m_list, held);
        changed = order != 0 && order != kCompareUnknown;
    }
    // After any call the locator is in list mode with no special number, whether or not a change
    // fired.
    m_kind = IdListKind;
    m_special = kNoSpecialFolder;
    m_list = std::move(held);
    if (changed)
        Changed();
}

void TNsShellLocator::SetSpecialFolder(std::uint8_t number)
{
    // Setting the same special folder again is a no-op; a switch empties m_list so the next
    // GetIdList resolves afresh.
    if (m_kind == SpecialKind && m_special == number)
        return;
    m_kind = SpecialKind;
    m_special = number;
    m_list.clear();
    Changed();
}

void TNsShellLocator::SetPath(const std::string& path)
{
    IShellNamespace* shell = Shell();
    // An empty path and a missing namespace are treated like a failed parse: an empty list goes to
    // SetIdList.
    auto parsed = shell && !path.empty() ? shell->ParsePath(path) : std::nullopt;
    SetIdList(parsed ? *parsed : IdList{});
}

std::string TNsShellLocator::GetPath()
{
    IShellNamespace* shell = Shell();
    // Goes through GetIdList, so a pending special folder is resolved and cached as a side effect.
    return shell ? shell->PathOf(GetIdList()) : std::string();
}

void TNsShellLocator::Assign(const forms::TPersistent& source)
{
    const auto* other = dynamic_cast<const TNsShellLocator*>(&source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    if (other == this)
        return;
    // The source's mode is copied, not its resolved list, so a special folder stays lazily
    // resolved here. Both branches go through the setters, so onChange follows their rules.
    if (other->m_kind == SpecialKind) {
        SetSpecialFolder(other->m_special);
        return;
    }
    SetIdList(other->m_list);
}

std::string TNsShellLocator::Stored() const
{
    // Example: a 20-byte list is stored as 25 bytes: kind 0, the size 20 as four little-endian
    // bytes, then the list. Special folder 17 is stored as two bytes: kind 1, then 17. Only 32
    // bits of the size are written.
    std::string bytes(1, static_cast<char>(m_kind));
    if (m_kind == SpecialKind) {
        bytes.push_back(static_cast<char>(m_special));
        return bytes;
    }
    const std::size_t size = IdListSize(m_list);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((size >> shift) & 0xFF));
    bytes.append(m_list, 0, size);
    return bytes;
}

void TNsShellLocator::Restore(std::string_view bytes)
{
    // A special record needs just two bytes; any further bytes are ignored.
    if (bytes.size() >= 2 && bytes[0] == SpecialKind) {
        SetSpecialFolder(static_cast<std::uint8_t>(bytes[1]));
        return;
    }
    if (bytes.size() < 5 || bytes[0] != IdListKind)
        return;
    std::size_t size = 0;
    // The size is rebuilt little-endian, mirroring Stored.
    for (int i = 0; i < 4; ++i)
        size |= static_cast<std::size_t>(static_cast<unsigned char>(bytes[1 + i])) << (8 * i);
    if (size == 0) {
        // An empty stored list means the desktop special folder.
        SetSpecialFolder(0);
        return;
    }
    // The count and the chain come from the file: both must fit the bytes that are there.
    const std::string_view list = bytes.substr(5);
    // The declared size must fit the remaining bytes, and IdListSize of exactly that prefix must
    // give the same size.
    if (size > list.size() || IdListSize(list.substr(0, size)) != size)
        return;
    SetIdList(IdList(list.substr(0, size)));
}

void TNsShellLocator::DefineProperties(forms::PropertyDefiner& definer)
{
    // The writer skips an empty list in list mode, so nothing is written for the desktop that way.
    // A record read with size 0 becomes special folder 0 instead.
    definer.DefineBinaryProperty(
        "Pidl", [this](std::string_view bytes) { Restore(bytes); },
        [this]() -> std::optional<std::string> {
            if (m_kind == IdListKind && m_list.empty())
                return std::nullopt;
            return Stored();
        });
}

void TNsShellLocator::Changed()
{
    // onChange may be unset.
    if (onChange)
        onChange();
}

}  // namespace setup::ui
