/*
 * Exported entry points. Two build a Win32 system and event log for one call and hand the request
 * to the engine. The others open, overwrite a byte range of, and close a file handle that the
 * caller keeps between calls. Every export is noexcept and turns a thrown std::exception into an
 * error result.
 */
#include "shred/engine/shred_exports.h"

#include "core/full_path_win32.h"
#include "core/unique_handle.h"
#include "shred/engine/region_overwriter.h"
#include "shred/engine/shred_call.h"
#include "shred/engine/shred_settings.h"
#include "shred/engine/system_win32.h"

#include <windows.h>

#include <ctime>
#include <exception>
#include <memory>

namespace shred {
namespace {

// A nonzero keepFile becomes true.
ShredRequest MakeRequest(const wchar_t* path, void* ctx, void** pauseEvent, char* abortFlag,
                         ShredProgressCallback progress, ShredFileDoneCallback fileDone,
                         int keepFile)
{
    return ShredRequest{path, ctx, pauseEvent, abortFlag, progress, fileDone, keepFile != 0};
}

// The high half is cast to 32 bits before the shift, so a negative long does not sign-extend. For
// example, low 0x10 and high 1 give 0x100000010.
std::uint64_t Join(unsigned long low, long high)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32) |
           static_cast<std::uint32_t>(low);
}

// Rejects both null and INVALID_HANDLE_VALUE, since Win32 functions return one or the other on
// failure.
bool IsUsableHandle(void* handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

}  // namespace

int ExportShredFile(const ShredVariant& variant, const wchar_t* path, int algorithmId, void* ctx,
                    void** pauseEvent, char* abortFlag, ShredProgressCallback progress,
                    ShredFileDoneCallback fileDone, int keepFile) noexcept
{
    try {
        Win32ShredSystem system(true);  // its writer thread ends with the call
        const ShredEventLog eventLog(system, variant);
        // The ShredChar reader is handed over as a function, so the registry is read only if the
        // builder calls it.
        return ShredWithAlgorithm(
            system, variant, eventLog, algorithmId, [&variant] { return ReadShredChar(variant); },
            MakeRequest(path, ctx, pauseEvent, abortFlag, progress, fileDone, keepFile));
    } catch (const std::exception&) {
        return kShredNotFound;
    }
}

int ExportShredFileEx(const ShredVariant& variant, const wchar_t* path, const _OW_RUN* algorithm,
                      void* ctx, void** pauseEvent, char* abortFlag, ShredProgressCallback progress,
                      ShredFileDoneCallback fileDone, int keepFile) noexcept
{
    try {
        Win32ShredSystem system(true);  // its writer thread ends with the call
        const ShredEventLog eventLog(system, variant);
        return ShredWithRun(
            system, variant, eventLog, algorithm,
            MakeRequest(path, ctx, pauseEvent, abortFlag, progress, fileDone, keepFile));
    } catch (const std::exception&) {
        return kShredNotFound;
    }
}

void* ExportCreateFileHandle(const wchar_t* path) noexcept
{
    try {
        if (!path)
            return nullptr;
        // A relative path is the current folder's, as the system takes it; the link rule judges
        // the object against the folder of its full path.
        const std::wstring full = core::FullPathName(path);
        // A path that yields no full path gets no handle.
        return full.empty() ? nullptr : OpenFileForRegionOverwrite(full);
    } catch (const std::exception&) {
        return nullptr;
    }
}

int ExportShredFilePart(const ShredVariant& variant, void* fileHandle, int algorithmId,
                        unsigned long offsetLow, long offsetHigh, unsigned long lengthLow,
                        long lengthHigh) noexcept
{
    try {
        // The algorithm and its passes are checked before the handle, so an unknown algorithm is
        // reported as refused even when the handle is also bad.
        std::unique_ptr<_OW_RUN, void (*)(_OW_RUN*)> run(BuildShredAlgorithm(algorithmId, variant),
                                                         &FreeShredAlgorithm);
        if (!run)
            return kShredRefused;
        const std::optional<PassList> passes = PassListFromRun(run.get());
        if (!passes)
            return kShredRefused;
        if (!IsUsableHandle(fileHandle))
            return kRegionBadHandle;
        const std::unique_ptr<IShredFile> file = BorrowFileHandle(fileHandle);
        // With Extend, a range past the end grows the file. The seed is the current time in
        // seconds.
        return OverwriteRegion(file.get(), *passes, Join(offsetLow, offsetHigh),
                               Join(lengthLow, lengthHigh), RegionEnd::Extend,
                               static_cast<std::uint32_t>(std::time(nullptr)));
    } catch (const std::exception&) {
        return kRegionWriteFailed;
    }
}

int ExportCloseFileHandle(void* fileHandle) noexcept
{
    DWORD flags = 0;
    // GetHandleInformation fails on a value that is not an open handle of this process; the call
    // then returns -1 without closing anything.
    if (!IsUsableHandle(fileHandle) || !::GetHandleInformation(fileHandle, &flags))
        return -1;
    // The owner closes it on the way out.
    core::UniqueKernelHandle owner(fileHandle);
    return 1;
}

}  // namespace shred
