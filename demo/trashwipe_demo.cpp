// Trashwipe at work: a fixture Recycle Bin (a folder and a manifest of former paths, since Wine's
// bin keeps neither) shredded silently through the real Filewipe, and the HTML log it wrote from
// the shipped template with the shipped texts.
#include "demo/captured_output.h"
#include "demo/html_text.h"
#include "suite/recyclebin/contents_dialog_win32.h"
#include "suite/recyclebin/tests/trashwipe_test_environment_win32.h"

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shipped_trashwipe_win32.h"

namespace {

// What the libraries print themselves: the shred engine "milliseconds;MiB per second" for each
// object, Trashwipe the object's result code after it (shown as one line per object), and the
// language library its trace lines.
void PrintLibraryLines(const std::vector<std::string>& lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::size_t semicolon = line.find(';');
        std::string shown = semicolon == std::string::npos
                                ? line
                                : "shredded in " + line.substr(0, semicolon) + " ms";
        if (i + 1 < lines.size() && lines[i + 1].rfind("errorCode: ", 0) == 0)
            shown += ", result " + lines[++i].substr(11);
        std::printf("  %-30s %s\n", "the library printed", shown.c_str());
    }
}

}  // namespace

int main()
{
    std::printf("== Trashwipe: a fixture Recycle Bin shredded silently through Filewipe\n");
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);
    testsupport::ScratchFolder scratch;
    trashwipe::testing::TestEnvironment test(scratch);
    demo::CapturedOutput libraryOutput;
    demo::ShippedTrashwipeTexts shipped;
    test.store.strings[test.settings.MachineSettingsKey(trashwipe::testing::kTestProduct) +
                       L"|TemplatePath"] = testsupport::ProgramFolder() + L"Template";
    trashwipe::TrashwipeEnvironment environment = shipped.Over(test.Environment());
    trashwipe::ContentsDialog dialog(environment, false);
    const int run = dialog.Run();
    const std::vector<std::string> libraryLines = libraryOutput.Stop();
    if (run == -1) {
        std::printf("  the dialog could not be created\n");
        return 1;
    }
    PrintLibraryLines(libraryLines);
    bool ok = true;
    for (const trashwipe::RecycledItem& item : dialog.Items().Items()) {
        const bool gone =
            !testsupport::FileExists(item.realPath) && !testsupport::FolderExists(item.realPath);
        std::printf("  %-30ls %d file(s), %llu bytes, %s\n", item.displayPath.c_str(),
                    item.fileCount, static_cast<unsigned long long>(item.size),
                    gone ? "shredded" : "STILL THERE");
        ok = ok && gone;
    }
    std::printf("  %-30s %d time(s)\n", "Recycle Bin emptied", test.bin.emptyCalls);
    const std::vector<std::wstring> logs = test.Logs();
    ok = ok && logs.size() == 1;
    for (const std::wstring& name : logs) {
        std::printf("  %-30s %ls\\%ls, its text:\n", "HTML log written", test.logFolder.c_str(),
                    name.c_str());
        for (const std::string& line : demo::HtmlTextLines(test.LogText(name)))
            std::printf("    %s\n", line.c_str());
    }
    std::fflush(stdout);
    return ok ? 0 : 1;
}
