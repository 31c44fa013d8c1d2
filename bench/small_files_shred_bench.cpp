// Many small files, in the two shapes users meet: one call of Filewipe's VNTShredFile per file
// (as the recycle-bin shredder calls it) and one call over a folder holding them all, each against
// a plain loop that opens, overwrites, flushes, renames and deletes each file once, in the same
// round. Prints each round's ratios (plain time / engine time) and their minimum, median and
// maximum; then, from one more pass through the engine linked in with a counting wrapper around
// its system-call table, the table's calls per file in both shapes.
// Usage: small_files_shred_bench [files] [KiB] [rounds] (default 2000, 4, 5).
#include "bench/bench_support_win32.h"
#include "bench/shred_call_counter_win32.h"
#include "core/unique_handle.h"
#include "shred/engine/shred_call.h"
#include "shred/engine/shred_settings.h"
#include "shred/engine/shred_types.h"
#include "shred/engine/system_win32.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using bench::Now;

using ShredFileFn = int(__stdcall*)(const wchar_t*, int, void*, void**, char*,
                                    shred::ShredProgressCallback, shred::ShredFileDoneCallback,
                                    int);

// Returns true only when every byte was written; a short write counts as failure, for example
// 2,048 bytes written out of 4,096 asked.
bool WriteWhole(HANDLE file, const std::vector<std::uint8_t>& bytes)
{
    DWORD count = 0;
    return ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr) &&
           count == bytes.size();
}

// CREATE_ALWAYS truncates any file left from an earlier round, so each pass starts from files of
// exactly the given size. The first file that cannot be created or written stops the loop with
// false.
bool MakeFiles(const std::vector<std::wstring>& paths, const std::vector<std::uint8_t>& bytes)
{
    for (const std::wstring& path : paths) {
        core::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file || !WriteWhole(file.Get(), bytes))
            return false;
    }
    return true;
}

// What shredding a small file needs at the least, with the engine's open flags.
bool PlainShred(const std::wstring& path, const std::vector<std::uint8_t>& zeros)
{
    {
        // The inner block ends the file object's life before the rename below, so the rename does
        // not meet the file still open here.
        core::UniqueFile file(::CreateFileW(
            path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
            OPEN_EXISTING, FILE_FLAG_WRITE_THROUGH | FILE_ATTRIBUTE_NORMAL, nullptr));
        // The zero buffer is the size of the content, so one write overwrites the whole file, and
        // the flush pushes it out before the block ends.
        if (!file || !WriteWhole(file.Get(), zeros) || !::FlushFileBuffers(file.Get()))
            return false;
    }
    // The file is renamed once and then deleted under the new name; for example, f7.dat becomes
    // f7.dat.0.
    const std::wstring renamed = path + L".0";
    return ::MoveFileW(path.c_str(), renamed.c_str()) && ::DeleteFileW(renamed.c_str());
}

// The event-log setting is read outside the table; its reads are counted here.
class CountingEventLog : public shred::IShredEventLog
{
public:
    explicit CountingEventLog(const shred::IShredEventLog& inner) : m_inner(inner) {}
    std::uint32_t ReadEventLogSetting() const override
    {
        // reads is mutable because the interface method is const. Only this method of the three is
        // counted; the other two pass straight through.
        ++reads;
        return m_inner.ReadEventLogSetting();
    }
    void RegisterShredEventSource() const override { m_inner.RegisterShredEventSource(); }
    void ReportShredEvent(const std::wstring& path, int algorithmId, int result) const override
    {
        m_inner.ReportShredEvent(path, algorithmId, result);
    }
    mutable long reads = 0;

private:
    const shred::IShredEventLog& m_inner;
};

// One engine call the way VNTShredFile makes it, through a counting table.
int CountedCall(const std::wstring& path, bench::CountingShredSystem& system,
                const shred::IShredEventLog& eventLog)
{
    // request.path points into the caller's string, which stays alive for the whole call.
    shred::ShredRequest request;
    request.path = path.c_str();
    // Returns whatever the engine returns; callers compare it with the same -100 that main expects
    // from VNTShredFile.
    return shred::ShredWithAlgorithm(
        system, shred::kFilewipe, eventLog, 0,
        [] { return shred::ReadShredChar(shred::kFilewipe); }, request);
}

// Each entry's calls and microseconds are averaged over the files and printed in the map's name
// order; for example, 4,000 Open calls over 2,000 files prints 2.00. The totals add up all
// entries.
void PrintCounts(const char* shape, const bench::CallTally& tally, long settingReads, int files)
{
    long total = 0;
    double seconds = 0;
    std::printf("%s, table calls per file (count, microseconds):", shape);
    for (const auto& [name, count] : tally.counts) {
        const double spent = tally.seconds.at(name);
        total += count;
        seconds += spent;
        std::printf(" %s %.2f %.0f", name.c_str(), static_cast<double>(count) / files,
                    spent * 1e6 / files);
    }
    std::printf(", event-log setting reads %.2f, total %.2f calls %.0f microseconds\n",
                static_cast<double>(settingReads) / files, static_cast<double>(total) / files,
                seconds * 1e6 / files);
}

// Takes a copy and returns the element at size/2. That is the middle for odd counts and the upper
// of the two middles for even counts, so 4 values give index 2. Callers always pass at least one
// value, since rounds must be positive.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Sorting puts the minimum at the front and the maximum at the back. The goal is only printed;
// nothing is checked against it.
void PrintRatios(const char* shape, std::vector<double> ratios, double goal, int count,
                 int kibibytes)
{
    std::sort(ratios.begin(), ratios.end());
    std::printf(
        "%s: %d files of %d KiB, ratio plain/engine (goal at least %.1f): min %.2f, "
        "median %.2f, max %.2f\n",
        shape, count, kibibytes, goal, ratios.front(), Median(ratios), ratios.back());
}

}  // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is not a number, which the check below turns into the usage
    // message.
    const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int kibibytes = argc > 2 ? std::atoi(argv[2]) : 4;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
    core::UniqueModule filewipe(::LoadLibraryW(L"Filewipe.dll"));
    const auto shredFile =
        filewipe ? reinterpret_cast<ShredFileFn>(::GetProcAddress(filewipe.Get(), "VNTShredFile"))
                 : nullptr;
    if (!shredFile || count <= 0 || kibibytes <= 0 || rounds <= 0) {
        std::fprintf(stderr,
                     "usage: small_files_shred_bench [files] [KiB] [rounds]; needs "
                     "Filewipe.dll\n");
        return 1;
    }
    wchar_t temp[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH, temp);
    // Adding the process id keeps concurrent runs in separate folders.
    const std::wstring folder =
        std::wstring(temp) + L"small-shred-bench-" + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW(folder.c_str(), nullptr);
    std::vector<std::wstring> paths;
    for (int i = 0; i < count; ++i)
        paths.push_back(folder + L"\\f" + std::to_wstring(i) + L".dat");
    // The files are filled with a nonzero byte, so the zero overwrite changes every byte.
    const std::vector<std::uint8_t> content(static_cast<std::size_t>(kibibytes) * 1024, 0x5A);
    const std::vector<std::uint8_t> zeros(content.size(), 0);
    // The files are made outside the timing, and only the plain shredding is timed. -1 signals any
    // failure, which the caller tests with plain < 0.
    const auto plainLoop = [&] {
        if (!MakeFiles(paths, content))
            return -1.0;
        const double t0 = Now();
        for (const std::wstring& path : paths)
            if (!PlainShred(path, zeros))
                return -1.0;
        return Now() - t0;
    };

    std::vector<double> perFileRatios;
    std::vector<double> folderRatios;
    // Each round times the plain loop, then the engine once per file on fresh files, then the
    // plain loop again, then one engine call on the folder, so each ratio compares two passes made
    // back to back.
    for (int round = 0; round < rounds; ++round) {
        const double plain = plainLoop();
        if (plain < 0 || !MakeFiles(paths, content))
            return std::fprintf(stderr, "plain loop failed\n"), 1;
        const double t0 = Now();
        for (const std::wstring& path : paths) {
            // Only the path is passed; every other argument is zero or null.
            const int result =
                shredFile(path.c_str(), 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
            if (result != -100)
                return std::fprintf(stderr, "engine returned %d\n", result), 1;
        }
        const double perFile = Now() - t0;

        const double plainAgain = plainLoop();
        if (plainAgain < 0 || !MakeFiles(paths, content))
            return std::fprintf(stderr, "plain loop failed\n"), 1;
        const double t1 = Now();
        const int result =
            shredFile(folder.c_str(), 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
        const double wholeFolder = Now() - t1;
        // After the folder call, the folder is created again so that the next MakeFiles has a
        // place to write.
        if (result != -100)
            return std::fprintf(stderr, "engine returned %d for the folder\n", result), 1;
        ::CreateDirectoryW(folder.c_str(), nullptr);

        // The ratio is plain time over engine time, so a value above 1 means the engine was
        // faster; for example, plain 2.0 s against engine 4.0 s gives 0.5, the per-file goal.
        perFileRatios.push_back(plain / perFile);
        folderRatios.push_back(plainAgain / wholeFolder);
        std::printf(
            "round %d: plain %.3f ms/file, a call per file %.3f ms/file, ratio %.2f, "
            "plain %.3f ms/file, one call on the folder %.3f ms/file, ratio %.2f\n",
            round + 1, plain * 1000 / count, perFile * 1000 / count, plain / perFile,
            plainAgain * 1000 / count, wholeFolder * 1000 / count, plainAgain / wholeFolder);
    }
    PrintRatios("a call per file", perFileRatios, 0.5, count, kibibytes);
    PrintRatios("one call on the folder", folderRatios, 0.6, count, kibibytes);

    // Calls per file, through the engine linked in (the same code as Filewipe's).
    shred::Win32ShredSystem win32(true);
    const shred::ShredEventLog realLog(win32, shred::kFilewipe);
    {
        // Each shape gets its own wrapper and event log, so each tally holds only that shape's
        // calls, and the files are made again before each shape.
        bench::CountingShredSystem system(win32);
        const CountingEventLog eventLog(realLog);
        if (!MakeFiles(paths, content))
            return std::fprintf(stderr, "cannot make the files\n"), 1;
        for (const std::wstring& path : paths)
            if (CountedCall(path, system, eventLog) != -100)
                return std::fprintf(stderr, "counted call failed\n"), 1;
        PrintCounts("a call per file", system.tally, eventLog.reads, count);
    }
    {
        bench::CountingShredSystem system(win32);
        const CountingEventLog eventLog(realLog);
        if (!MakeFiles(paths, content))
            return std::fprintf(stderr, "cannot make the files\n"), 1;
        // One call covers the whole folder, but its counts are still divided by the number of
        // files so the two shapes compare per file.
        if (CountedCall(folder, system, eventLog) != -100)
            return std::fprintf(stderr, "counted folder call failed\n"), 1;
        PrintCounts("one call on the folder", system.tally, eventLog.reads, count);
    }
    ::RemoveDirectoryW(folder.c_str());
    return 0;
}
