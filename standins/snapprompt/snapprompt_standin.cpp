// A stand-in for the snapshot-removal dialog library "Snapprompt.dll", which lies outside this
// system. The recycle-bin shredder hands it the run's drive letters after shredding on Windows
// Vista and later; this stand-in removes no previous versions: it says so, and asks whether the
// question shall come again. No answers -2, which the shredder keeps as "do not ask again";
// anything else answers 0, so the log never claims previous versions were removed.
#include <windows.h>

#include <string>

extern "C" int __stdcall ShowRemovePVGUI(void* /*progressDialog*/, int /*algorithm*/,
                                         const wchar_t* driveLetters) noexcept
{
    try {
        std::wstring drives;
        for (const wchar_t* letter = driveLetters; letter && *letter; ++letter) {
            if (!drives.empty())
                drives += L", ";
            drives += *letter;
            drives += L':';
        }
        const std::wstring where = drives.empty() ? L"your drives" : L"drive " + drives;
        const std::wstring text =
            L"Windows may keep previous versions (shadow copies) of files on " + where +
            L", and they can still hold the files you just shredded.\n\nThis stand-in of the "
            L"snapshot prompt does not remove previous versions.\n\nAsk again after the next "
            L"shredding?";
        const int answer = ::MessageBoxW(nullptr, text.c_str(), L"Previous versions",
                                         MB_YESNO | MB_ICONINFORMATION | MB_TOPMOST);
        return answer == IDNO ? -2 : 0;
    } catch (...) {
        return 0;
    }
}
