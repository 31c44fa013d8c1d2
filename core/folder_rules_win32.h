// The rules of folder_rules as the system keeps them: the security descriptor a folder is made
// with, and the rules read back from an open folder's access list.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "core/folder_rules.h"

namespace core {

// A descriptor that holds the rules and nothing of the parent's (its access list is protected),
// each entry passed on to what is made inside. Valid() is false when the system refused to build
// it; a folder is then not made, never made with inherited rules instead.
class RulesDescriptor
{
public:
    explicit RulesDescriptor(const FolderRules& rules);
    RulesDescriptor(const RulesDescriptor&) = delete;
    RulesDescriptor& operator=(const RulesDescriptor&) = delete;

    bool Valid() const { return m_valid; }
    SECURITY_ATTRIBUTES* Attributes() { return m_valid ? &m_attributes : nullptr; }
    PACL AccessList() { return m_valid ? reinterpret_cast<PACL>(m_acl.data()) : nullptr; }
    // The rules as the descriptor holds them, read through the same access-list reading as a
    // folder's: what a folder made with it is given, where the system keeps what it is given.
    bool ReadBack(FolderRules& read);

private:
    std::vector<std::vector<unsigned char>> m_sids;
    std::vector<unsigned char> m_acl;
    SECURITY_DESCRIPTOR m_descriptor{};
    SECURITY_ATTRIBUTES m_attributes{};
    bool m_valid = false;
};

// The descriptor of `rules` where they are given, built into `descriptor`; false when they are
// given and the system refused to build it (nothing is then to be made).
bool DescriptorOf(const FolderRules* rules, std::optional<RulesDescriptor>& descriptor);

// The access list of the object open as `object` (opened with READ_CONTROL), as rules; false
// when it cannot be read. Wine keeps no rules for files: it answers with rules of its own.
bool ReadFolderRules(void* object, FolderRules& read);

// Whether this process holds the administrators' group, enabled in its token (elevated from
// Vista on).
bool RunningAsAdministrator();

// Whose the shell's process in this session is (GetShellWindow's); None when there is none or
// its account cannot be read.
DesktopUser DesktopUserOfSession();

}  // namespace core
