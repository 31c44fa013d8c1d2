/*
 * Builds the scratch layout of WalkHazards and checks it after a test. The constructor writes the
 * tree and the files in kOutside, then adds either look-alike entries or two host links.
 * OutsideDamage compares each kOutside file with its recorded content, and HazardsStayed checks
 * that the added entries still exist. kOutside is the one list that both the writing and the
 * checking read, so a file added there is also guarded.
 */
#include "tests/support/walk_hazards_win32.h"

#include <windows.h>

#include <stdexcept>
#include <vector>

#include "core/text_convert.h"

namespace testsupport {
namespace {

// FULLWIDTH FULL STOP twice and FULLWIDTH REVERSE SOLIDUS: "..\" once best-fit made them ANSI.
constexpr const wchar_t* kClimbOut = L"\uFF0E\uFF0E\uFF3C";

struct OutsideFile
{
    const char* relative;
    const char* content;
};

constexpr OutsideFile kOutside[] = {
    {"victim\\kept.txt", "kept"},
    {"victim.txt", "victim"},
    {"outside\\target.txt", "target"},
    {"outside\\folder\\inner.txt", "inner"},
};

std::wstring Wide(const std::string& path)
{
    return core::AnsiToWide(path);
}

// Under Wine host links can be made, and must be.
bool UnderWine()
{
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

}  // namespace

WalkHazards::WalkHazards(Kind kind) : m_kind(kind)
{
    m_scratch.Make("tree\\sub");
    m_scratch.Make("victim");
    m_scratch.Make("outside\\folder");
    m_scratch.Write("tree\\plain.txt", "plain");
    m_scratch.Write("tree\\sub\\x.txt", "x");
    for (const OutsideFile& file : kOutside)
        m_scratch.Write(file.relative, file.content);
    if (kind == Kind::LookAlikeNames) {
        // The folder is made through the wide call so its name keeps its fullwidth characters; a
        // failure throws rather than leaving the test without its hazard.
        if (!::CreateDirectoryW(LookAlikeFolder().c_str(), nullptr))
            throw std::runtime_error("cannot make a folder of a look-alike name");
        WriteWholeFile(LookAlikeFile(), {'l'});
        m_made = true;
        return;
    }
    m_fileLink = std::make_unique<HostLink>(Wide(Path("tree\\file-link")),
                                            Wide(Path("outside\\target.txt")));
    m_folderLink =
        std::make_unique<HostLink>(Wide(Path("tree\\folder-link")), Wide(Path("outside\\folder")));
    // The hazard counts only when both links exist; outside Wine a false result is reported
    // through Made(), while under Wine it throws.
    m_made = m_fileLink->Made() && m_folderLink->Made();
    if (!m_made && UnderWine())
        throw std::runtime_error("no host link was made under Wine");
}

std::string WalkHazards::Path(const std::string& relative) const
{
    return m_scratch.NarrowPath() + relative;
}

std::wstring WalkHazards::LookAlikeFolder() const
{
    return Wide(Tree()) + L"\\" + kClimbOut + L"victim";
}

std::wstring WalkHazards::LookAlikeFile() const
{
    return Wide(Tree()) + L"\\" + kClimbOut + L"victim.txt";
}

std::string WalkHazards::OutsideDamage() const
{
    std::string damage;
    for (const OutsideFile& file : kOutside) {
        const std::wstring path = Wide(Path(file.relative));
        // A missing file is reported once and its content is not read: a removed victim.txt adds
        // the line "victim.txt is gone".
        if (!FileExists(path)) {
            damage += std::string(file.relative) + " is gone\n";
            continue;
        }
        const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
        if (std::string(bytes.begin(), bytes.end()) != file.content)
            damage += std::string(file.relative) + " lost its content\n";
    }
    return damage;
}

bool WalkHazards::HazardsStayed() const
{
    if (m_kind == Kind::LookAlikeNames)
        return FolderExists(LookAlikeFolder()) && FileExists(LookAlikeFile());
    // This is reached only for HostLinks, where the constructor always sets both pointers before
    // it can throw.
    return m_fileLink->Present() && m_folderLink->Present();
}

}  // namespace testsupport
