// The machine's cache root (the common application data folder), watched over a test: the setups
// a test runs keep their installer cache in the test's own folder (OVERRIDECACHE), so the root
// gains nothing.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

class CacheRootWatch
{
public:
    CacheRootWatch();  // lists the root now

    // The test scripts' caches in the root that were not there when the watch began.
    std::vector<std::wstring> Gained() const;

private:
    std::wstring m_root;
    std::vector<std::wstring> m_before;
};

}  // namespace testsupport
