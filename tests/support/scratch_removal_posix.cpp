// The native build's removal: paths are judged as written and again with the links of their
// parent folders resolved, so a scratch path that leads elsewhere through a link is refused.
#include "tests/support/scratch_removal.h"

#include <cstdio>
#include <system_error>

namespace testsupport {
namespace {

std::wstring Resolved(const std::filesystem::path& path)
{
    std::error_code ignored;
    const std::filesystem::path parent =
        std::filesystem::weakly_canonical(path.parent_path(), ignored);
    return (parent / path.filename()).wstring();
}

}  // namespace

std::vector<std::wstring> ScratchRoots()
{
    std::vector<std::wstring> roots;
    std::error_code failed;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(failed);
    if (!failed)
        roots.push_back(temp.wstring());
    roots.push_back(std::filesystem::path(TEST_BUILD_TREE).wstring());
    for (std::size_t i = 0, given = roots.size(); i < given; ++i) {
        std::error_code ignored;
        const std::filesystem::path real = std::filesystem::weakly_canonical(roots[i], ignored);
        if (!ignored)
            roots.push_back(real.wstring());
    }
    return roots;
}

bool RemoveScratchTree(const std::filesystem::path& folder)
{
    const std::vector<std::wstring> roots = ScratchRoots();
    RemovalVerdict verdict = JudgeTreeRemoval(folder.wstring(), roots, PathStyle::Posix);
    std::filesystem::path target = folder;
    while (target.has_relative_path() && !target.has_filename())
        target = target.parent_path();  // "/tmp/x/" names x
    if (verdict == RemovalVerdict::Allowed)
        verdict = JudgeTreeRemoval(Resolved(target), roots, PathStyle::Posix);
    if (verdict != RemovalVerdict::Allowed) {
        std::fprintf(stderr, "test support: not removing \"%s\": %s\n", folder.string().c_str(),
                     Describe(verdict));
        return false;
    }
    // remove_all deletes a link itself, never what it leads to.
    std::error_code failed;
    std::filesystem::remove_all(target, failed);
    return !std::filesystem::exists(std::filesystem::symlink_status(target, failed));
}

}  // namespace testsupport
