// The installed update client as a program of the suite calls it: a silent check, then one with
// the information dialog, against the update server the setup recorded (the demo serves one on
// 127.0.0.1, which offers version 7.2).
#include "demo/installed_suite/installed_suite.h"
#include "suite/update/resource_ids.h"

#include "core/unique_handle.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>

namespace installed {
namespace {

using CheckFunction = int(__cdecl*)(void*, void*, const wchar_t*, const wchar_t*, const wchar_t*,
                                    const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                                    int, unsigned char);

// Reads the update server's URL from HKLM. The byte size leaves one character spare, so the buffer
// always ends in a null. If the read fails, the zero-filled buffer gives an empty string.
std::wstring UpdateServer()
{
    wchar_t text[520] = {};
    DWORD size = sizeof(text) - sizeof(wchar_t);
    ::RegGetValueW(HKEY_LOCAL_MACHINE, L"Software\\Vontar Security\\Refreshkit", L"UpdateURL",
                   RRF_RT_REG_SZ, nullptr, text, &size);
    return text;
}

}  // namespace

bool RunUpdateStep(const std::wstring& screenshots)
{
    const std::wstring folder = SuiteFolder(L"Refreshkit.dll");
    std::printf("  %-30s %ls\n", "Refreshkit.dll, recorded in", folder.c_str());
    std::printf("  %-30s %ls\n", "the update server", UpdateServer().c_str());
    // If the load fails, GetProcAddress is skipped and the missing export is reported.
    core::UniqueModule refreshkit(::LoadLibraryW((folder + L"Refreshkit.dll").c_str()));
    const auto check = reinterpret_cast<CheckFunction>(
        refreshkit ? ::GetProcAddress(refreshkit.Get(), "Refreshkit") : nullptr);
    if (!check) {
        std::printf("  Refreshkit or its export is missing\n");
        return false;
    }
    // This call and the interactive one below take the same arguments except the tenth, which is 1
    // here and 0 there. No watcher is installed yet.
    const int silent = check(nullptr, nullptr, L"17", L"Vontar Desktop", L"7.0.0.0", L"",
                             L"Ann Lee", L"ann@example.org", L"Example Ltd", 1, 0);
    std::printf("  %-30s %d (2: a newer version is offered)\n", "silent check of 7.0.0.0", silent);

    bool shown = false;
    int interactive = 0;
    {
        // Only a dialog with the contact list is handled. Any other dialog returns false.
        DialogWatcher watcher([&](HWND dialog) {
            HWND list = ::GetDlgItem(dialog, IDC_CONTACT_LIST);
            if (!list)
                return false;
            shown = true;
            std::printf("  %-30s \"%ls\"\n", "the information dialog", WindowText(dialog).c_str());
            std::printf("    %ls\n", ItemText(dialog, IDC_CONTACT_TEXT).c_str());
            // Each offered item prints its check state and three columns, the third shown in MB.
            for (int row = 0; row < ListView_GetItemCount(list); ++row)
                std::printf("    [%ls] %ls | %ls | %ls MB\n",
                            ListView_GetCheckState(list, row) ? L"x" : L" ",
                            ListCell(list, row, 0).c_str(), ListCell(list, row, 1).c_str(),
                            ListCell(list, row, 2).c_str());
            std::printf("    %ls: %ls\n", ItemText(dialog, IDC_CONTACT_INFORMATION_HEADING).c_str(),
                        ItemText(dialog, IDC_CONTACT_INFORMATION).c_str());
            std::printf("    buttons: %ls, %ls\n", ItemText(dialog, IDOK).c_str(),
                        ItemText(dialog, IDCANCEL).c_str());
            SaveScreenshot(dialog, screenshots, L"installed_update_information");
            std::printf("  %-30s %ls (the update is not downloaded)\n", "the user clicks",
                        ItemText(dialog, IDCANCEL).c_str());
            std::fflush(stdout);
            // Cancelling is what should make the interactive check return -1.
            Press(dialog, IDCANCEL);
            return true;
        });
        interactive = check(nullptr, nullptr, L"17", L"Vontar Desktop", L"7.0.0.0", L"", L"Ann Lee",
                            L"ann@example.org", L"Example Ltd", 0, 0);
        // Any message box during the interactive check fails the step, because clearing `shown`
        // makes the result false.
        if (watcher.MessageBoxes() > 0)
            shown = false;
    }
    std::printf("  %-30s %d (-1: the user did not take the update)\n", "check with the dialogs",
                interactive);
    return silent == 2 && shown && interactive == -1;
}

}  // namespace installed
