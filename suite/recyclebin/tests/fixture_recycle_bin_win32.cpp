/*
 * Lists the fixture bin from the manifest in its own folder and counts EmptyAll calls without
 * deleting anything. List can also fail on demand, which lets tests check how a run reacts to a
 * partial listing.
 */
#include "suite/recyclebin/tests/fixture_recycle_bin_win32.h"

#include "tests/support/scratch_folder_win32.h"

#include <string>

namespace trashwipe::testing {

RecycleBinListing FixtureRecycleBin::List()
{
    RecycleBinListing listing;
    // The first listingsBeforeFailure listings succeed and every later one fails. For example,
    // with 1 the first call compares 0 >= 1 and passes, and the second compares 1 >= 1 and returns
    // an empty listing marked not whole.
    if (listingsBeforeFailure >= 0 && m_listings++ >= listingsBeforeFailure) {
        listing.whole = false;
        return listing;
    }
    std::vector<RecycleBinEntry>& entries = listing.entries;
    const std::vector<std::uint8_t> bytes =
        testsupport::ReadWholeFile(m_folder + L"\\manifest.txt");
    // Each byte becomes one wide character.
    const std::wstring text(bytes.begin(), bytes.end());  // the manifest is ASCII
    std::size_t at = 0;
    while (at < text.size()) {
        // A last line without a closing newline runs to the end of the text.
        std::size_t end = text.find(L'\n', at);
        if (end == std::wstring::npos)
            end = text.size();
        const std::wstring line = text.substr(at, end - at);
        at = end + 1;
        const std::size_t bar = line.find(L'|');
        // Lines with no bar, empty ones included, add no entry.
        if (bar == std::wstring::npos)
            continue;
        // Only the first bar splits the line: "a|b|c" gives the stored path folder\a and the
        // former path "b|c".
        entries.push_back({m_folder + L"\\" + line.substr(0, bar), line.substr(bar + 1)});
    }
    return listing;
}

void FixtureRecycleBin::EmptyAll()
{
    ++emptyCalls;
}

}  // namespace trashwipe::testing
