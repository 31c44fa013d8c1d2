// The archive library's four exports, bound once from "qbr.lib" in the setup program's own folder.
// Not imported: a missing file would then be looked up in the current folder and along PATH, and a
// setup runs elevated wherever it was downloaded to.
#pragma once

#include "setup/media/archive_library.h"

namespace setup::media {

struct ArchiveFunctions
{
    decltype(&::OpenListArchive) openList = nullptr;
    decltype(&::ExtractArchive) extract = nullptr;
    decltype(&::CloseListArchive) closeList = nullptr;
    decltype(&::GetLastArchiveError) lastError = nullptr;
};

// Throws rtl::Exception naming the library when it does not load or lacks one of them.
const ArchiveFunctions& ArchiveLibrary();

}  // namespace setup::media
