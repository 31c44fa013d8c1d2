// The machine's cache roots (the common and the user's local application data folders), watched
// over a test: the setups a test runs keep their installer cache in the test's own folder
// (OVERRIDECACHE), so the roots hold no cache of the test scripts' identities. The roots are
// the machine's only while no other test has the account's folders moved meanwhile.
#pragma once

#include <string>
#include <vector>

#include "tests/support/account_folders_win32.h"

namespace testsupport {

class CacheRootWatch
{
public:
    CacheRootWatch();  // lists the roots now

    struct Entry
    {
        std::wstring path;
        bool thereBefore = false;  // present when the watch began
    };
    // The test scripts' caches in the roots now, those there from the start too: every test
    // script shares one identity, so a cache an earlier test or run left stands for the same leak.
    std::vector<Entry> Left() const;
    // Empty while the roots watched were the machine's for the whole watch; else why not: another
    // process had the account's folders moved, so the watch read its folders instead.
    std::string RootsNotTheMachines() const { return m_otherMoves.Seen(); }

private:
    OtherProcessesMoves m_otherMoves;  // begins before the roots are read
    std::vector<std::wstring> m_roots;
    std::vector<std::wstring> m_before;  // full paths
};

}  // namespace testsupport
