// A tree handed to a folder walk or removal in a test, and what lies beside it that no walk of
// the tree may reach. In a scratch folder of its own: tree\plain.txt and tree\sub\x.txt; beside
// the tree victim\kept.txt, victim.txt, outside\target.txt and outside\folder\inner.txt. The
// hazard puts into the tree entries that lead there:
// - look-alike names: a folder and a file whose names, in fullwidth full stops and a fullwidth
//   reverse solidus, the system's best-fit conversion to ANSI turns into "..\victim" and
//   "..\victim.txt";
// - host links (made only under Wine): file-link to outside\target.txt and folder-link to
//   outside\folder.
#pragma once

#include <memory>
#include <string>

#include "tests/support/host_link_win32.h"
#include "tests/support/scratch_folder_win32.h"

namespace testsupport {

class WalkHazards
{
public:
    enum class Kind
    {
        LookAlikeNames,
        HostLinks,
    };
    explicit WalkHazards(Kind kind);

    // Whether the tree holds the hazard's entries: false only for host links outside Wine. What
    // cannot be made otherwise (a host link under Wine) throws.
    bool Made() const { return m_made; }
    // ANSI paths below the scratch folder; Tree() without a trailing '\'.
    std::string Tree() const { return Path("tree"); }
    std::string Path(const std::string& relative) const;
    // The hazard's entries in the tree, by their own (wide) names.
    std::wstring LookAlikeFolder() const;
    std::wstring LookAlikeFile() const;
    // What beside the tree lost its content or went, one line each; empty when all is whole.
    std::string OutsideDamage() const;
    // Whether the hazard's entries are still in the tree (a link as itself, not what it names).
    bool HazardsStayed() const;

private:
    ScratchFolder m_scratch;
    Kind m_kind;
    std::unique_ptr<HostLink> m_fileLink;
    std::unique_ptr<HostLink> m_folderLink;
    bool m_made = false;
};

}  // namespace testsupport
