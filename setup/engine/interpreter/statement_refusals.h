// The refusals every statement shares that removes, empties, moves or rewrites what a path or key
// names: a name the script wrote that lost a part to variables that expanded to nothing (or to
// blanks, dots and separators only), a drive's or share's root or the current folder, a folder
// every product or user shares (or one holding such a folder), and a root's own registry keys.
// A refusing statement acts on nothing and says why where it reports.
#pragma once

#include <string>
#include <string_view>

#include "setup/engine/interpreter/interpreter_statements.h"

namespace setup::engine {

// How a statement uses its path, which decides what the path may not name.
enum class PathUse
{
    // A folder and mask whose folder is walked as a whole ("Delete Files Recursive"); a mask
    // that lists another folder is refused too.
    WalkedFolder,
    // A file or pattern taken away ("Delete Files", a move's source): the name itself, and for a
    // pattern its folder too.
    RemovedEntries,
    // A folder changed as a whole with all it holds (its access list, which its content
    // inherits).
    WholeFolder,
    // Where a copy or move puts files, replacing those of their names: any folder may receive
    // them, a root or a shared folder too.
    Destination,
    // A web site's virtual folder: never the site's root.
    SiteFolder,
    // A share, service or printer, or the folder an archive is unpacked into: only a name lost to
    // empty variables, or none, is refused.
    ObjectName,
};

// Why the statement must leave the path alone, a sentence naming the statement and the path;
// empty when it may act. `written` is the parameter as the script wrote it, `path` what the
// statement made of it.
std::string PathRefusal(StatementContext& statement, std::string_view written,
                        const std::string& path, PathUse use);

// The same for a registry key below a root (the statements' root number, 0 HKEY_CLASSES_ROOT to
// 4 HKEY_CURRENT_CONFIG): the root itself and the keys Windows keeps under it are refused too.
std::string KeyRefusal(const StatementContext& statement, std::string_view written, int root,
                       std::string_view keyPath);

// Notes a refusal in the run's trace log.
void TraceRefusal(const StatementContext& statement, const std::string& refusal);

}  // namespace setup::engine
