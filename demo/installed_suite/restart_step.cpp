// An install that ends waiting for a restart: a file of the suite held open while the setup runs,
// and the restart's part for the suite's folder (the renames Windows makes then), played without
// restarting the Wine session the other tests share.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "demo/installed_suite/installed_suite.h"
#include "tests/support/restart_renames_win32.h"

namespace installed {

bool RunHoldStep(const std::wstring& file, const std::wstring& marker)
{
    HANDLE held = ::CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        std::printf("  could not hold %ls open (error %lu)\n", file.c_str(), ::GetLastError());
        return false;
    }
    std::printf("  held open, sharing nothing: %ls\n", file.c_str());
    std::fflush(stdout);
    while (::GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES)
        ::Sleep(100);
    ::CloseHandle(held);
    return true;
}

bool RunRestartStep(const std::wstring& folder)
{
    std::vector<testsupport::RestartRename> played;
    const bool written = testsupport::PlayRestartIn(folder, played);
    bool ok = written;
    for (const testsupport::RestartRename& rename : played) {
        std::printf("  at the restart: %s %ls%ls%ls%s\n", rename.to.empty() ? "delete" : "rename",
                    rename.from.c_str(), rename.to.empty() ? L"" : L" to ", rename.to.c_str(),
                    rename.made ? "" : " FAILED");
        ok = ok && rename.made;
    }
    std::printf("  %d rename(s) and deletion(s) in the suite's folder\n",
                static_cast<int>(played.size()));
    return ok && !played.empty();
}

}  // namespace installed
