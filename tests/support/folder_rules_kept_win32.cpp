#include "tests/support/folder_rules_kept_win32.h"

#include "core/folder_rules.h"
#include "core/folder_rules_win32.h"
#include "core/own_names_win32.h"

namespace testsupport {

bool FolderRulesKept(const std::wstring& scratch)
{
    // One entry, unlike anything made up from a file's modes.
    const core::FolderRules single{true, {{core::Trustee::System, core::Access::Full}}};
    core::UniqueFile probe;
    core::FolderRules read;
    // Only a probe made and read shows the cause; anything else leaves the test to fail.
    if (core::CreateNewFolderUnderFreeName(scratch, L"probe", probe, &single).empty() ||
        !core::ReadFolderRules(probe.Get(), read))
        return true;
    return read == single;
}

}  // namespace testsupport
