#include "setup/engine/interpreter/statement_refusals.h"

#include <optional>
#include <vector>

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

// The shared folders resolved once for the run: the shell and the file system take a while to
// answer for all of them.
struct SharedFolderList
{
    std::optional<std::vector<ResolvedFolder>> folders;
};

const std::vector<ResolvedFolder>& SharedFolders(StatementContext& statement)
{
    SharedFolderList& list = statement.Engine().Parts.Get<SharedFolderList>();
    if (!list.folders)
        list.folders = statement.Host().system.SpecialFolders();
    return *list.folders;
}

std::string RootReason(const std::string& folder)
{
    return IsRemovableFolder(folder) ? std::string()
                                     : Quoted(folder) + " is a root, the current folder or nothing";
}

// Why the folder may not be removed, emptied or rewritten as a whole; empty when it may.
std::string FolderReason(StatementContext& statement, const std::string& folder)
{
    if (std::string reason = RootReason(folder); !reason.empty())
        return reason;
    // Compared as folders, not as names: any spelling of a shared folder is that folder.
    if (IsOrHoldsSharedFolder(statement.Host().system.ResolveFolder(folder),
                              SharedFolders(statement)))
        return Quoted(folder) + " is or holds a folder every product or user shares";
    return {};
}

std::string PathReason(StatementContext& statement, const std::string& path, PathUse use)
{
    switch (use) {
        case PathUse::WalkedFolder:
            if (!IsMaskOfOneFolder(ExtractFileName(path)))
                return "its mask " + Quoted(ExtractFileName(path)) + " lists another folder";
            return FolderReason(statement, ExtractFilePath(path));
        case PathUse::RemovedEntries: {
            const std::string reason = FolderReason(statement, path);
            if (!reason.empty() || !IsPattern(path))
                return reason;
            // A shared folder holds every product's files: a mask with a stem of its own takes
            // only the product's, one without any may take everybody's.
            const std::string folder = ExtractFilePath(path);
            return IsMaskOfEveryName(ExtractFileName(path)) ? FolderReason(statement, folder)
                                                            : RootReason(folder);
        }
        case PathUse::WholeFolder:
            return FolderReason(statement, path);
        case PathUse::Destination:
            // A copy only replaces files of its own names: any folder, a root too, may take them.
            return path.empty() ? "the destination is empty" : std::string();
        case PathUse::SiteFolder:
            return RootReason(path);
        case PathUse::ObjectName:
            return path.empty() ? "the name is empty" : std::string();
    }
    return {};
}

}  // namespace

std::string PathRefusal(StatementContext& statement, std::string_view written,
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
