// Draws Trashwipe's three dialogs over a fixture Recycle Bin with the shipped texts and writes each
// as a 24-bit BMP into the folder given as the argument: the contents list, the progress of a run
// and its summary.
#include "suite/recyclebin/contents_dialog_win32.h"
#include "suite/recyclebin/progress_dialog_win32.h"
#include "suite/recyclebin/summary_dialog_win32.h"
#include "suite/recyclebin/tests/trashwipe_test_environment_win32.h"
#include "tests/support/window_capture_win32.h"

#include <commctrl.h>

#include <cstdio>
#include <thread>

#include "shipped_trashwipe_win32.h"

// Returns 2 when no output folder is given; otherwise status ends as 0 when every picture was
// written, or as the code of the last capture that failed (4 contents, 5 progress, 7 summary).
int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 2;
    // The trailing backslash lets each picture's file name be appended directly.
    const std::wstring folder = std::wstring(argv[1]) + L"\\";
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);
    testsupport::ScratchFolder scratch;
    trashwipe::testing::TestEnvironment test(scratch);
    demo::ShippedTrashwipeTexts shipped;
    // The test environment's fixture bin, settings and module, with the shipped texts and language
    // client taking the place of its own texts.
    trashwipe::TrashwipeEnvironment environment = shipped.Over(test.Environment());
    int status = 0;

    trashwipe::ContentsDialog contents(environment, true);
    if (!testsupport::CaptureAndClose(contents.Create(), folder + L"trashwipe_contents.bmp"))
        status = 4;

    trashwipe::ProgressDialog progress(test.module.Get(), shipped.texts, true,
                                       shipped.languages.CurrentIndex(), nullptr);
    progress.SetTotal(3);
    // RunModal runs on its own thread; the main thread polls for its window every 20 ms, 200 times
    // (about 4 s), before driving it.
    std::thread run([&] { progress.RunModal(nullptr); });
    for (int i = 0; i < 200 && !progress.Window(); ++i)
        ::Sleep(20);
    // The dialog keeps this flag's address; it lives until wmain returns, after the thread is
    // joined.
    char abortFlag = 0;
    progress.SetAbortFlag(&abortFlag);
    // One of the 3 set files finished and the current one at 60 percent; the 700 ms pause leaves
    // time to paint before the capture.
    progress.OnFileFinished();
    progress.SetCurrentPercent(60);
    ::Sleep(700);
    // A window that never appeared also counts as failure 5.
    if (!progress.Window() ||
        !testsupport::SaveWindow(progress.Window(), folder + L"trashwipe_progress.bmp"))
        status = 5;
    // Close comes before join, or the joined thread would still be inside its modal loop.
    progress.Close();
    run.join();

    trashwipe::SummaryDialog summary(environment, shipped.languages.CurrentIndex());
    summary.SetLogPath(scratch / L"run.html");
    summary.SetResult(true, true);
    if (!testsupport::CaptureAndClose(summary.Create(), folder + L"trashwipe_summary.bmp"))
        status = 7;
    std::printf("%s\n",
                status == 0 ? "trashwipe screenshots written" : "trashwipe screenshots failed");
    return status;
}
