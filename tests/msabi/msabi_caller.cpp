// A caller built for the Microsoft C++ ABI (clang, *-pc-windows-msvc) that uses the suite's
// libraries the way a program built with Microsoft's compiler and its template library does: a
// string class with its own copy constructor and destructor, crossing calls by value, with the
// owner's string manager recorded in every buffer. It loads the libraries beside it, calls every
// export and callback that carries such a string, edits what comes back through the library's
// manager and checks that every reference comes home. Freestanding: no C runtime, no Windows
// headers. Exit code: the number of failed checks.
#include "msabi_runtime.h"
#include "msabi_string.h"

namespace {

// Counts failed checks; Start ends the process with this number as the exit code.
int g_failures = 0;

// Records a failure without stopping, so one run reports every broken check.
void Check(bool ok, const char* what)
{
    if (!ok) {
        ++g_failures;
        Print("FAILED: ");
        Print(what);
        Print("\n");
    }
}

void CheckText(const String& s, const wchar_t* expected, const char* what)
{
    // Both the characters up to the terminator and the string's own length must match, so a length
    // out of step with the buffer fails as well.
    const bool ok = Equal(s.Chars(), expected) && s.Length() == Length(expected);
    // On a mismatch the text received is printed first, then the FAILED line.
    if (!ok) {
        Print("  got \"");
        PrintWide(s.Chars());
        Print("\"\n");
    }
    Check(ok, what);
}

// The language library.
using ByInt = String(__stdcall*)(int column, int row);
using ByString = String(__stdcall*)(int column, String key);
using CurrentLanguage = int(__stdcall*)();
using SetLanguage = void(__stdcall*)(unsigned long number, String code);
using LanguageInt = int(__stdcall*)(String name);
using BitmapId = int(__stdcall*)(int language, String name);

// Runs every language export that takes or returns a string object, with each string the caller
// builds drawn from mine; the count on mine at the end shows whether the library released
// everything it was handed.
void UseLanguageLibrary(CountingManager& mine)
{
    Module library(L"Lingotext_DE.dll");
    Check(library.Loaded(), "Lingotext_DE.dll loads");
    if (!library.Loaded())
        return;
    // Undecorated names here, unlike the decorated exports of the shred libraries below.
    const auto byInt = library.Bind<ByInt>("GetStringByInt");
    const auto byString = library.Bind<ByString>("GetStringByString");
    const auto current = library.Bind<CurrentLanguage>("GetCurrentLanguage");
    const auto setLanguage = library.Bind<SetLanguage>("SetCurrentLanguage");
    const auto languageInt = library.Bind<LanguageInt>("GetLanguageInt");
    const auto bitmapId = library.Bind<BitmapId>("GetBitmapId");
    Check(byInt && byString && current && setLanguage && languageInt && bitmapId,
          "the language exports are found");
    // With any export missing the calls below would go through a null pointer, so the function
    // stops after the failed check.
    if (!(byInt && byString && current && setLanguage && languageInt && bitmapId))
        return;

    {
        // The block's closing brace destroys every string made in it, which must happen before
        // mine's outstanding count is read at the end.
        const String ok = byInt(1, 3);
        CheckText(ok, L"OK", "GetStringByInt(1, 3) is the OK button's text");
        Check(ok.Manager() != &mine, "a result belongs to the library's manager");

        const String key(L"cancel-button", &mine);
        String text = byString(1, key);
        CheckText(text, L"Abbrechen", "GetStringByString finds a key in any case");
        // The key crosses the call by value; a count of one afterwards shows the library's copy
        // was destroyed and only the caller's own reference remains.
        Check(key.Refs() == 1, "the library released the key it was handed");

        // The result shares the library's table cell: the first append copies it into a buffer
        // of the library's manager, the next ones grow that buffer in place.
        IStringManager* libraryManager = text.Manager();
        text.Append(L" und weiter");
        CheckText(text, L"Abbrechen und weiter", "append to a shared result");
        Check(text.Manager() == libraryManager, "the copy stays with the library's manager");
        // Forty appends of ten characters take the 20 characters of "Abbrechen und weiter" to 20 +
        // 400 = 420, enough growth to need at least one reallocation.
        for (int i = 0; i < 40; ++i)
            text.Append(L"0123456789");
        Check(text.Length() == 420, "forty appends grow the result to 420 characters");
        Check(g_reallocations > 0, "growth went through the library's Reallocate");
        // Index 419 is the last appended '9', and index 420 must be the terminator.
        Check(text.Chars()[419] == L'9' && text.Chars()[420] == 0, "the grown text is intact");

        // Copying only takes another reference to the same buffer.
        String copy = text;
        Check(copy.Chars() == text.Chars(), "a copy shares the buffer (Clone gives the manager)");
        // Emptying the copy drops its reference rather than clearing the shared buffer, which is
        // why text keeps its 420 characters.
        copy.Empty();
        Check(copy.Length() == 0 && copy.Chars()[0] == 0 && copy.Manager() == libraryManager,
              "Empty takes the library's nil string");
        copy.Append(L"neu");
        CheckText(copy, L"neu", "append to the nil string");
        Check(text.Length() == 420, "the shared original is untouched");

        // The key is a temporary destroyed at the end of the statement, and the final count covers
        // it like the named strings.
        const String missing = byString(1, String(L"no such key", &mine));
        Check(missing.Chars() != nullptr && missing.Length() == 0,
              "an unknown key gives the empty text");
        // The key is found whatever its case, and column 0 returns the table's own spelling of it.
        const String column0 = byString(0, String(L"CANCEL-BUTTON", &mine));
        CheckText(column0, L"Cancel-button", "column 0 gives the key as the table spells it");

        // The full language name is accepted, its short code is not.
        Check(languageInt(String(L"deutsch (GERMAN)", &mine)) == 1, "GetLanguageInt matches");
        Check(languageInt(String(L"DE", &mine)) == -1, "GetLanguageInt refuses the code");
        Check(bitmapId(1, String(L"shred_recycle_bin", &mine)) == 109, "GetBitmapId finds 109");
        Check(bitmapId(2, String(L"Shred_recycle_bin", &mine)) == -1, "GetBitmapId is exact");

        // Reads the current language, maps 1 to 4 onto the listed codes with NTV for any other
        // number, and sets the same number back, so the library ends as it was: 3 is set again
        // with "DE".
        const int number = current();
        const wchar_t* codes[] = {L"NTV", L"SVE", L"DE", L"PLK"};
        setLanguage(static_cast<unsigned long>(number),
                    String(number >= 1 && number <= 4 ? codes[number - 1] : L"NTV", &mine));
        Check(current() == number, "SetCurrentLanguage stores the number it is given");
    }
    // Read after the block, once every string made from mine has been destroyed.
    Check(mine.Outstanding() == 0, "every string of the caller's manager came home");
}

// The shred engine's file-done callbacks: the path arrives by value and the callee destroys it.
struct DoneLog
{
    // Eight slots; calls past the eighth are counted but not kept, so count can exceed 8 and the
    // checks on count show it.
    String paths[8];
    int kinds[8];
    int results[8];
    int count = 0;

    void Add(const String& path, int kind, int result)
    {
        if (count < 8) {
            paths[count] = path;  // keeps a reference of the engine's string
            kinds[count] = kind;
            results[count] = result;
        }
        ++count;
    }
    // Releases every kept path; it has to run while the library that made them is still loaded,
    // since their buffers belong to that library.
    void Clear()
    {
        for (String& path : paths)
            path.Reset();
        count = 0;
    }
};

// The path arrives as a by-value string the callee destroys on return, so the copy made in Add is
// what keeps it alive afterwards.
void __stdcall OnDone(void* ctx, String path, int kind, int result)
{
    static_cast<DoneLog*>(ctx)->Add(path, kind, result);
}

// The three-argument callback carries no kind; 10 is recorded so its entries read like the file
// entries of OnDone.
void __stdcall OnSnapDone(void* ctx, String path, int result)
{
    static_cast<DoneLog*>(ctx)->Add(path, 10, result);
}

using ShredFile = int(__stdcall*)(const wchar_t* path, int algorithm, void* ctx, void** pause,
                                  char* abortFlag, void* progress,
                                  void(__stdcall* done)(void*, String, int, int), int keep);
using SnapShredFile = int(__stdcall*)(const wchar_t* path, int algorithm, void* ctx, void** pause,
                                      char* abortFlag, void* progress,
                                      void(__stdcall* done)(void*, String, int), int keep);
using WipeFileSlack = int(__stdcall*)(String path, int algorithm, int ctx, void* done,
                                      void* progress, void** pause, char* abortFlag, int total);

#ifdef _WIN64
// PTR and CONV hold the pieces of the decorated names that differ between 64-bit and 32-bit
// targets, so the same names below resolve on both.
#define PTR "PEA"
#define CONV "A"
#else
#define PTR "PA"
#define CONV "G"
#endif
// Two spellings of the same string template with different traits; a decorated export name must
// spell the exact one the library was built with.
#define ATL_STRING "V?$CStringT@_WV?$StrTraitATL@_WV?$ChTraitsCRT@_W@ATL@@@ATL@@@ATL@@"
#define MFC_STRING "V?$CStringT@_WV?$StrTraitMFC_DLL@_WV?$ChTraitsCRT@_W@ATL@@@@@ATL@@"
// The two shred names differ only in the callback's part: the string spelling and one int fewer,
// matching the four- and three-argument callback types.
const char kVolumeShred[] = "?VNTShredFile@@Y" CONV "H" PTR "_WH" PTR "X" PTR PTR "X" PTR "DP6" CONV
                            "X1HHHH_K2M4@ZP6" CONV "X1" ATL_STRING "HH@ZH@Z";
const char kSnapShred[] = "?VNTShredFile@@Y" CONV "H" PTR "_WH" PTR "X" PTR PTR "X" PTR "DP6" CONV
                          "X1HHHH_K2M4@ZP6" CONV "X1" MFC_STRING "H@ZH@Z";
const char kWipeFileSlack[] =
    "?VNTWipeFileSlack@@Y" CONV "H" ATL_STRING "HHP6" CONV "XHH@Z" PTR "X" PTR PTR "X" PTR "DH@Z";

// Each library lives in its own block, so it is unloaded only after the log has released the paths
// it handed over.
void UseShredLibraries(CountingManager& mine, const Path& scratch)
{
    DoneLog log;
    // A zero flag lets each call go ahead; a nonzero one makes the call stop, as the aborted case
    // below expects.
    char noAbort = 0;
    {
        Module volume(L"Volumewipe.dll");
        const auto shred = volume.Bind<ShredFile>(kVolumeShred);
        const auto slack = volume.Bind<WipeFileSlack>(kWipeFileSlack);
        Check(shred && slack, "Volumewipe's decorated exports are found");
        if (shred && slack) {
            const Path folder = scratch.Join(L"vol");
            MakeFolder(folder);
            MakeFile(folder.Join(L"a.txt"), 3000);
            // The folder crosses as a string of the caller's manager, by value, so the check below
            // shows the library destroyed its copy.
            Check(slack(String(folder.Text(), &mine), 0, 0, nullptr, nullptr, nullptr, &noAbort,
                        0) == 1,
                  "VNTWipeFileSlack wipes a folder given as a string object");
            Check(mine.Outstanding() == 0, "VNTWipeFileSlack released its path");

            // Expected order: the file is reported first with kind 10, then the folder with kind
            // 20, both with -100, the same value the call returns.
            Check(shred(folder.Text(), 0, &log, nullptr, &noAbort, nullptr, OnDone, 0) == -100,
                  "Volumewipe's VNTShredFile shreds a folder");
            Check(log.count == 2, "two file-done calls: the file and the folder");
            if (log.count == 2) {
                CheckText(log.paths[0], folder.Join(L"a.txt").Text(), "the file's path");
                Check(log.kinds[0] == 10 && log.results[0] == -100, "the file's kind and result");
                CheckText(log.paths[1], folder.Text(), "the folder's path");
                Check(log.kinds[1] == 20 && log.results[1] == -100, "the folder's kind and result");
                // The engine's own reference is gone once the callback returned, leaving only the
                // log's copy.
                Check(log.paths[0].Refs() == 1, "the callee's copy is the only reference left");
            }
            // Resets count, so the indices checked below start from zero again.
            log.Clear();

            // A call started with the abort flag set touches nothing and reports its path.
            const Path kept = scratch.Join(L"kept.bin");
            MakeFile(kept, 10);
            char aborted = 1;
            Check(shred(kept.Text(), 0, &log, nullptr, &aborted, nullptr, OnDone, 0) == -6,
                  "an aborted call returns -6");
            Check(log.count == 1 && log.kinds[0] == 10 && log.results[0] == -6,
                  "an aborted call reports its path with -6");
            if (log.count == 1)
                CheckText(log.paths[0], kept.Text(), "the aborted call's path");
            log.Clear();  // before the library that owns the strings goes
            // No context and no callback: the library is called with nothing to report to and must
            // still shred the file.
            Check(shred(kept.Text(), 0, nullptr, nullptr, &noAbort, nullptr, nullptr, 0) == -100,
                  "the kept file is shredded afterwards");
        }
    }
    {
        Module filewipe(L"Filewipe.dll");
        // Filewipe exports the function under its plain name, with the same signature as
        // Volumewipe's.
        const auto shred = filewipe.Bind<ShredFile>("VNTShredFile");
        Check(shred != nullptr, "Filewipe's VNTShredFile is found");
        if (shred) {
            const Path file = scratch.Join(L"f.bin");
            MakeFile(file, 100);
            // Algorithm 1 here, where the other calls pass 0.
            Check(shred(file.Text(), 1, &log, nullptr, &noAbort, nullptr, OnDone, 0) == -100,
                  "Filewipe's VNTShredFile shreds a file");
            Check(log.count == 1 && log.kinds[0] == 10, "one file-done call");
            if (log.count == 1)
                CheckText(log.paths[0], file.Text(), "Filewipe reports the file's path");
            log.Clear();
        }
    }
    {
        Module snapwipe(L"Snapwipe.dll");
        const auto shred = snapwipe.Bind<SnapShredFile>(kSnapShred);
        Check(shred != nullptr, "Snapwipe's decorated VNTShredFile is found");
        if (shred) {
            const Path file = scratch.Join(L"s.bin");
            MakeFile(file, 100);
            Check(shred(file.Text(), 0, &log, nullptr, &noAbort, nullptr, OnSnapDone, 0) == -100,
                  "Snapwipe's VNTShredFile shreds a file");
            Check(log.count == 1, "one file-done call of three arguments");
            if (log.count == 1)
                CheckText(log.paths[0], file.Text(), "Snapwipe reports the file's path");
            log.Clear();
        }
    }
    // Covers the shred calls too, where the slack wipe was handed a string of mine.
    Check(mine.Outstanding() == 0, "every string of the caller's manager came home");
}

}  // namespace

// The process starts here with no C runtime: mine outlives both groups of checks, the scratch
// folder is made after the language checks and removed before the failure count leaves through
// ExitProcess.
extern "C" void __cdecl Start()
{
    CountingManager mine;
    UseLanguageLibrary(mine);
    const Path scratch = ScratchFolder(L"msabi-caller");
    UseShredLibraries(mine, scratch);
    RemoveScratch(scratch);
    Print(g_failures == 0 ? "msabi caller: all checks passed\n" : "msabi caller: checks failed\n");
    ExitProcess(static_cast<unsigned>(g_failures));
}
