// The Recycle Bin shredded through the installed Trashwipe's export, as the suite's main program
// hands it over: the contents dialog lists what the user deleted, Shred runs, the summary says how
// it went, and the log is written from the installed template.
//
// Wine's Recycle Bin gives each entry's file name alone where Windows gives the stored file's full
// path, and keeps the deleted files in a folder of its own (XDG_DATA_HOME\Trash\files, which the
// demo gives a folder of its own): Trashwipe looks for each stored file there, and only there.
#include "demo/html_text.h"
#include "demo/installed_suite/installed_suite.h"
#include "suite/recyclebin/resource_ids.h"

#include "core/unique_handle.h"

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace installed {
namespace {

namespace fs = std::filesystem;

// One top-level entry the demo deletes: a file or a folder, named as it sits in the documents
// folder before it goes to the Recycle Bin.
struct DeletedItem
{
    std::wstring name;
    // An empty path means the item is itself the file. Otherwise each path is a file inside the
    // item's folder, so "Holiday photos" becomes a folder holding beach.jpg (61440 bytes) and
    // hotel.jpg (30720 bytes).
    std::vector<std::pair<std::wstring, std::size_t>> files;  // path below the item, bytes
};

// The list is built once, on the first call. The step walks it three times, in the same order each
// time: to create and delete the items, to check the bin, and to check the log.
const std::vector<DeletedItem>& Items()
{
    static const std::vector<DeletedItem> items = {
        {L"Quarterly report.txt", {{L"", 20480}}},
        {L"passwords.txt", {{L"", 900}}},
        {L"Holiday photos", {{L"beach.jpg", 61440}, {L"hotel.jpg", 30720}}},
    };
    return items;
}

// Writes exactly `bytes` bytes by repeating the line and cutting the last copy short. The line is
// 59 bytes, so passwords.txt (900 bytes) gets 15 whole lines (885 bytes) and then the first 15
// bytes of a 16th.
void WriteFile(const fs::path& path, std::size_t bytes)
{
    fs::create_directories(path.parent_path());
    // Binary mode keeps "\r\n" untranslated, so the file's size matches the byte count asked for.
    std::ofstream file(path, std::ios::binary);
    const std::string line = "Private data of the demo, to be shredded beyond recovery.\r\n";
    for (std::size_t written = 0; written < bytes; written += line.size())
        file.write(line.data(),
                   static_cast<std::streamsize>(std::min(line.size(), bytes - written)));
}

// FO_DELETE with FOF_ALLOWUNDO sends the path to the Recycle Bin instead of removing it. Success
// needs both a zero result and no aborted operation.
bool MoveToRecycleBin(const fs::path& path)
{
    // pFrom must be double-null-terminated. The appended L'\0' plus the string's own terminator
    // supply the two nulls.
    std::wstring from = path.wstring() + L'\0';  // a list of paths ends with an empty one
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    // These flags suppress the confirmation, the progress window and error dialogs, so no dialog
    // appears before the watcher is installed.
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    return ::SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted;
}

// An unset variable yields an empty string, which the caller treats as failure.
std::wstring Environment(const wchar_t* name)
{
    wchar_t value[MAX_PATH] = {};
    return ::GetEnvironmentVariableW(name, value, MAX_PATH) > 0 ? value : L"";
}

// The newest log below the user's application data folder.
fs::path NewestLog(const fs::path& logs)
{
    fs::path newest;
    std::error_code error;
    // The error_code overload makes a missing Logs folder end the loop at once instead of
    // throwing, so the result stays an empty path.
    for (const auto& entry : fs::directory_iterator(logs, error)) {
        // Only .html files count. On equal write times the file found first is kept.
        if (entry.path().extension() == L".html" &&
            (newest.empty() || fs::last_write_time(entry) > fs::last_write_time(newest)))
            newest = entry.path();
    }
    return newest;
}

}  // namespace

// The step checks, in order, that the contents dialog listed every entry with its original folder,
// that the summary appeared, that no entry is left in Wine's trash folder, that the log names each
// entry, and that the log's template markers were filled.
bool RunRecycleBinStep(const std::wstring& screenshots)
{
    const std::wstring dataHome = Environment(L"XDG_DATA_HOME");
    if (dataHome.empty()) {
        std::printf("  XDG_DATA_HOME names no folder for Wine's Recycle Bin\n");
        return false;
    }
    // The Z: prefix plus the backslash replacement turn the Unix path into a Windows one. For
    // example, /tmp/d/data becomes Z:\tmp\d\data\Trash\files.
    std::wstring stored = L"Z:" + dataHome + L"/Trash/files";
    std::replace(stored.begin(), stored.end(), L'/', L'\\');

    // What a user deletes: a report, a list of passwords and a folder of photos.
    const fs::path documents = fs::temp_directory_path() / L"Vontar demo documents";
    // Each item's files are written first, then the whole item is moved to the bin. The first move
    // that fails ends the step.
    for (const DeletedItem& item : Items()) {
        for (const auto& [below, bytes] : item.files)
            WriteFile(below.empty() ? documents / item.name : documents / item.name / below, bytes);
        if (!MoveToRecycleBin(documents / item.name)) {
            std::printf("  could not delete %ls with undo\n", item.name.c_str());
            return false;
        }
        std::printf("  %-30s %ls\n", "deleted to the Recycle Bin", (documents / item.name).c_str());
    }
    // The moves should leave only the empty documents folder. This removes it and anything left in
    // it.
    fs::remove_all(documents);

    const std::wstring folder = SuiteFolder(L"Trashwipe.dll");
    std::printf("  %-30s %ls\n", "Trashwipe.dll, recorded in", folder.c_str());
    // A failed load leaves the module null. In that case GetProcAddress is never called, and the
    // null check below reports it.
    core::UniqueModule trashwipe(::LoadLibraryW((folder + L"Trashwipe.dll").c_str()));
    using ShredRecycleBin = int(__cdecl*)(void*, const wchar_t*, int);
    const auto shred = reinterpret_cast<ShredRecycleBin>(
        trashwipe ? ::GetProcAddress(trashwipe.Get(), "VNTShredRecycleBin") : nullptr);
    if (!shred) {
        std::printf("  Trashwipe or its export is missing\n");
        return false;
    }

    // The watcher sets `listed` and `summed`. `located` starts true and drops to false once any
    // row shows another original folder.
    bool listed = false;
    bool located = true;
    bool summed = false;
    {
        // Each dialog that appears during the run is passed here. The callback answers the
        // contents dialog, the summary and the snapshot prompt, and returns true only for those
        // and for the progress dialog.
        DialogWatcher watcher([&](HWND dialog) {
            // The `!listed` test means only the first contents dialog is reported and confirmed.
            if (HWND list = ::GetDlgItem(dialog, IDC_RB_LIST); list && !listed) {
                listed = true;
                std::printf("  %-30s \"%ls\"\n", "the contents dialog", WindowText(dialog).c_str());
                std::printf("    %ls\n", ItemText(dialog, IDC_RB_HEADER_TEXT).c_str());
                // Column 0 holds the entry's name and column 1 the folder it was deleted from.
                // Column 2 is printed as shown.
                for (int row = 0; row < ListView_GetItemCount(list); ++row) {
                    const std::wstring folder = ListCell(list, row, 1);
                    std::printf("    [%ls] %-24ls %-12ls %ls\n",
                                ListView_GetCheckState(list, row) ? L"x" : L" ",
                                ListCell(list, row, 0).c_str(), ListCell(list, row, 2).c_str(),
                                folder.c_str());
                    // Every entry shows the folder it was deleted from.
                    located = located && ::lstrcmpiW(folder.c_str(), documents.c_str()) == 0;
                }
                if (!located)
                    std::printf("    NOT EVERY ENTRY SHOWS %ls AS ITS ORIGINAL LOCATION\n",
                                documents.c_str());
                // Line breaks in the totals become spaces so they print on one line.
                std::wstring totals = ItemText(dialog, IDC_RB_TOTALS);
                std::replace(totals.begin(), totals.end(), L'\n', L' ');
                std::printf("    %ls: %ls\n", ItemText(dialog, IDC_RB_INFORMATION_TITLE).c_str(),
                            totals.c_str());
                std::printf("    %ls\n", ItemText(dialog, IDC_RB_METHOD_QUESTION).c_str());
                // The three shredding-method radio buttons, with * marking the checked one.
                for (int id : {IDC_RB_METHOD_FIRST, IDC_RB_METHOD_MIDDLE, IDC_RB_METHOD_LAST})
                    std::printf("      (%ls) %ls\n", ::IsDlgButtonChecked(dialog, id) ? L"*" : L" ",
                                ItemText(dialog, id).c_str());
                std::printf("    buttons: %ls, %ls\n", ItemText(dialog, IDOK).c_str(),
                            ItemText(dialog, IDCANCEL).c_str());
                SaveScreenshot(dialog, screenshots, L"installed_trashwipe_contents");
                std::printf("  %-30s %ls\n", "the user clicks", ItemText(dialog, IDOK).c_str());
                // Flushing before the press keeps this output ahead of anything printed while the
                // next dialog opens.
                std::fflush(stdout);
                // Confirming the contents dialog starts the shredding.
                Press(dialog, IDOK);
                return true;
            }
            // The summary dialog is recognised by its status control.
            if (::GetDlgItem(dialog, IDC_SUMMARY_STATUS)) {
                summed = true;
                std::printf("  %-30s \"%ls\"\n", "the summary", WindowText(dialog).c_str());
                for (int id : {IDC_SUMMARY_STATUS, IDC_SUMMARY_EXPLANATION, IDC_SUMMARY_HINT,
                               IDC_SUMMARY_VIEW_LOG, IDC_SUMMARY_SHRED_LOG_TEXT, IDOK})
                    std::printf("    %ls\n", ItemText(dialog, id).c_str());
                SaveScreenshot(dialog, screenshots, L"installed_trashwipe_summary");
                std::printf("  %-30s %ls\n", "the user clicks", ItemText(dialog, IDOK).c_str());
                std::fflush(stdout);
                Press(dialog, IDOK);
                return true;
            }
            // The snapshot prompt is recognised by its title alone and answered Yes.
            if (WindowText(dialog) == L"Previous versions") {
                // On Windows Vista and later the snapshot prompt follows the run.
                std::wstring question = ItemText(dialog, 0xFFFF);
                std::replace(question.begin(), question.end(), L'\n', L' ');
                std::printf("  %-30s %ls\n", "the snapshot prompt asks", question.c_str());
                SaveScreenshot(dialog, screenshots, L"installed_snapshot_prompt");
                std::printf("  %-30s Yes\n", "the user clicks");
                std::fflush(stdout);
                Press(dialog, IDYES);
                return true;
            }
            // The progress dialog comes and goes with the run.
            return ::GetDlgItem(dialog, IDC_PROGRESS_TOTAL_BAR) != nullptr;
        });
        // The flags below are read only after this call has returned.
        shred(nullptr, L"Vontar Desktop", 1);
        // Any message box shown during the run fails the step, because clearing `listed` makes
        // `ok` false.
        if (watcher.MessageBoxes() > 0)
            listed = false;
    }

    bool ok = listed && located && summed;
    for (const DeletedItem& item : Items()) {
        // An entry counts as shredded when nothing with its name remains in Wine's trash folder.
        const bool gone =
            ::GetFileAttributesW((stored + L"\\" + item.name).c_str()) == INVALID_FILE_ATTRIBUTES;
        std::printf("  %-30s %ls\n", gone ? "shredded, gone from the bin" : "STILL IN THE BIN",
                    item.name.c_str());
        ok = ok && gone;
    }

    wchar_t appData[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, appData);
    // The log is searched for in the per-user application data folder, and the newest .html file
    // there is taken.
    const fs::path log =
        NewestLog(fs::path(appData) / L"Vontar Security" / L"Vontar Desktop" / L"Logs");
    if (log.empty()) {
        std::printf("  no log was written\n");
        return false;
    }
    std::ifstream file(log, std::ios::binary);
    // The whole log is read as bytes so the marker scan below can search the raw HTML.
    const std::string html{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::printf("  %-30s %ls, its words:\n", "the log", log.c_str());
    std::string words;
    // Each text line of the log is printed and also collected, newline-separated, for the search
    // below.
    for (const std::string& line : demo::HtmlTextLines(html)) {
        std::printf("    %s\n", line.c_str());
        words += line + "\n";
    }
    // Each row names the entry where the user deleted it.
    for (const DeletedItem& item : Items()) {
        const std::string former = (documents / item.name).string();
        // The trailing space requires the entry's own path to be followed by a space. A row naming
        // "…\Holiday photos\beach.jpg" therefore does not count as naming "…\Holiday photos".
        if (words.find(former + " ") == std::string::npos) {
            std::printf("  the log does not name %s\n", former.c_str());
            ok = false;
        }
    }
    // Left as comments: the row markers, the second message of a row, and the previous-versions
    // line of a run that removed none.
    const std::set<std::string> unfilledByDesign = {
        "TABLE_ROW_START", "TABLE_ROW_END", "VAR_TEXT_DETAILED_REPORT_PROCESS_OPERATION_MESSAGE_2",
        "VAR_TEXT_SECURITY_SETTINGS_51", "VAR_TEXT_SECURITY_SETTINGS_52"};
    // Collects every HTML comment made only of A–Z, 0–9 and _, meaning a template marker left
    // unreplaced, except those expected to stay.
    std::set<std::string> unfilled;
    for (std::size_t at = html.find("<!--"); at != std::string::npos;
         at = html.find("<!--", at + 4)) {
        const std::size_t end = html.find("-->", at);
        // An unclosed comment yields an empty name, which the test below skips.
        const std::string name = html.substr(at + 4, end == std::string::npos ? 0 : end - at - 4);
        if (!name.empty() &&
            std::all_of(name.begin(), name.end(),
                        [](char c) {
                            return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
                        }) &&
            !unfilledByDesign.count(name))
            unfilled.insert(name);
    }
    // Besides having no unexpected markers, the log must still contain a row-start marker.
    const bool filled =
        unfilled.empty() && html.find("<!--TABLE_ROW_START-->") != std::string::npos;
    std::printf("  %-30s %s\n", "every marker filled", filled ? "yes" : "NO");
    for (const std::string& name : unfilled)
        std::printf("    left: %s\n", name.c_str());
    // The log is copied beside the screenshots only when a screenshot folder was given,
    // overwriting any earlier copy.
    if (!screenshots.empty())
        fs::copy_file(log, fs::path(screenshots) / L"installed_trashwipe_log.html",
                      fs::copy_options::overwrite_existing);
    // The step passes only if every check above passed.
    return ok && filled;
}

}  // namespace installed
