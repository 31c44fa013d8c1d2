// Every result the shredding libraries return has a text in the language table under the family
// its callers append it to.
#include "shred/engine/region_overwriter.h"
#include "shred/engine/shred_types.h"
#include "shred/snapshots/snapshot_remover.h"
#include "shred/wipers/free_space_wiper.h"
#include "shred/wipers/slack_walk.h"
#include "support/language/language_rows.h"
#include "support/language/result_code_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace shred::wipers::testing {
namespace {

// Holds one exported entry, or a group of entries, with the language-table family its results are
// keyed under and each code it can return.
struct LibraryResults
{
    // Printed beside a failing code to name the entry that returns it.
    const char* what;
    std::wstring_view family;
    std::vector<int> codes;
};

// Returns true only when a family with exactly this prefix lists the code. The first family whose
// prefix matches decides, so a later family with the same prefix is never consulted. Returns false
// when no family has the prefix.
bool Listed(std::wstring_view prefix, int code)
{
    for (const language::ResultCodeFamily& family : language::ResultCodeFamilies()) {
        if (family.prefix == prefix)
            return std::find(family.codes.begin(), family.codes.end(), code) != family.codes.end();
    }
    return false;
}

TEST(ResultCodeTexts, EveryResultOfTheShreddingLibrariesHasAText)
{
    // Both slack entries use error_shredfreeslack, so kSlackDone and kSlackNotFound are checked
    // twice under the same family. The repeat only runs the same checks again.
    const LibraryResults results[] = {
        {"VNTShredFile, VNTShredFileEx and the file-done callback",
         L"error_fileshred",
         {kShredDone, kShredNotFound, kShredRefused, kShredRenameFailed, kShredRemoveFailed,
          kShredFolderFailed, kShredAborted, kShredNoPauseEvent}},
        {"VNTShredFilePart",
         L"error_fileshredpart",
         {kShredDone, kRegionBadHandle, kShredRefused, kRegionSeekFailed, kRegionWriteFailed}},
        {"VNTWipeFreeDiskSpace",
         L"error_shredfree",
         {kFreeSpaceDone, kFreeSpaceFolderFailed, kFreeSpaceQueryFailed, kFreeSpaceAborted,
          kFreeSpaceNotFilled, kFreeSpaceRefused, kFreeSpaceShredFailed}},
        {"VNTWipeSpecifiedFileSlack",
         L"error_shredfreeslack",
         {kSlackDone, kSlackNotFound, kSlackIsFolder, kSlackNoRoot, kSlackClusterFailed,
          kSlackAttributesUnreadable, kSlackOpenFailed, kSlackTimesUnreadable, kSlackSizeUnreadable,
          kSlackAlgorithmRefused, kSlackSeekEndFailed, kSlackWriteFailed, kSlackSeekBackFailed,
          kSlackEndOfFileFailed, kSlackTimesNotRestored, kSlackAttributesNotRestored}},
        {"VNTWipeFileSlack",
         L"error_shredfreeslack",
         {kSlackDone, kSlackNotFound, kSlackRunRefused, kSlackAborted}},
        {"VNTRemovePV",
         L"error_wipe",
         {snapshots::kRemoveDone, snapshots::kRemovePrepareFailed, snapshots::kRemoveSeekFailed,
          snapshots::kRemoveEndOfFileFailed, snapshots::kRemoveVolumeFailed,
          snapshots::kRemoveCancelled}},
    };
    for (const LibraryResults& library : results) {
        for (const int code : library.codes) {
            // Builds the key from family and code, as callers do when they look up the text.
            const std::wstring key = language::ResultCodeKey(library.family, code);
            // Makes two separate checks: the code must be listed under its family, and a row with
            // exactly that key must exist. Either check can fail while the other passes.
            EXPECT_TRUE(Listed(library.family, code)) << library.what << " " << code;
            EXPECT_TRUE(language::FindRow(language::LanguageRows(), key, language::KeyMatch::Exact))
                << library.what << " " << code;
        }
    }
}

}  // namespace
}  // namespace shred::wipers::testing
