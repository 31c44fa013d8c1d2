#include "setup/engine/interpreter/statement_refusals.h"

#include "setup/engine/script/empty_variable_names.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/system/registry_removal_target.h"
#include "setup/engine/system/removal_target.h"

namespace setup::engine {
namespace {

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

std::string Sentence(const StatementContext& statement, std::string_view target,
                     const std::string& reason)
{
    return statement.Command() + " of " + Quoted(target) + " refused: " + reason;
}

std::string LostName(std::string_view written)
{
    return Quoted(written) + " has a name made only of variables that are empty or name nothing";
}

bool IsPattern(std::string_view path)
{
    return ExtractFileName(path).find_first_of("*?") != std::string::npos;
}

// Why the folder may not be removed, emptied or rewritten as a whole; empty when it may.
std::string FolderReason(const StatementContext& statement, const std::string& folder,
                         bool sharedFoldersCount)
{
    if (!IsRemovableFolder(folder))
        return Quoted(folder) + " is a root, the current folder or nothing";
    // Asked only here, where it decides: the shell takes a while to answer.
    if (sharedFoldersCount &&
        IsOrHoldsSpecialFolder(folder, statement.Host().system.SpecialFolders()))
        return Quoted(folder) + " is or holds a folder every product or user shares";
    return {};
}

std::string PathReason(const StatementContext& statement, const std::string& path, PathUse use)
{
    switch (use) {
        case PathUse::WalkedFolder:
            if (!IsMaskOfOneFolder(ExtractFileName(path)))
                return "its mask " + Quoted(ExtractFileName(path)) + " lists another folder";
            return FolderReason(statement, ExtractFilePath(path), true);
        case PathUse::RemovedEntries: {
            const std::string reason = FolderReason(statement, path, true);
            if (!reason.empty() || !IsPattern(path))
                return reason;
            return FolderReason(statement, ExtractFilePath(path), true);
        }
        case PathUse::WholeFolder:
            return FolderReason(statement, path, true);
        case PathUse::Destination:
        case PathUse::SiteFolder:
            return FolderReason(statement, path, false);
        case PathUse::ObjectName:
            return path.empty() ? "the name is empty" : std::string();
    }
    return {};
}

}  // namespace

std::string PathRefusal(const StatementContext& statement, std::string_view written,
                        const std::string& path, PathUse use)
{
    std::string reason = LosesNameToEmptyVariables(statement.Vars(), written, kPathSeparators)
                             ? LostName(written)
                             : PathReason(statement, path, use);
    return reason.empty() ? reason : Sentence(statement, path, reason);
}

std::string KeyRefusal(const StatementContext& statement, std::string_view written, int root,
                       std::string_view keyPath)
{
    std::string reason;
    if (LosesNameToEmptyVariables(statement.Vars(), written, kKeySeparators))
        reason = LostName(written);
    else if (!IsRemovableRegistryKey(root, keyPath))
        reason = "it is a root or a key Windows keeps";
    return reason.empty() ? reason : Sentence(statement, keyPath, reason);
}

void TraceRefusal(const StatementContext& statement, const std::string& refusal)
{
    statement.Host().run.Trace("    <Refused>" + refusal + "</Refused>");
}

}  // namespace setup::engine
