/*
 * Shreds one path through the VNTShredFile export of the shred library, bound again on each call.
 * The observer goes in as the callback context, and the two callbacks cast it back, forwarding
 * progress and each finished object to it.
 */
#include "suite/recyclebin/filewipe_engine_win32.h"

#include "core/cstring_abi.h"
#include "core/unique_handle.h"
#include "suite/recyclebin/suite_export_win32.h"

#include <windows.h>

#include <cstdint>

namespace trashwipe {
namespace {

// Of the figures reported, only the percentage and the pause event are passed on; a null context
// ignores the call.
void __stdcall OnShredProgress(void* context, int percent, int, int, int, std::uint64_t,
                               void** pauseEvent, float, std::uint64_t) noexcept
{
    if (context)
        static_cast<IShredObserver*>(context)->OnProgress(percent, pauseEvent);
}

// The holder is made before the context check, so the reference is released even when there is no
// observer.
void __stdcall OnShredFileDone(void* context, core::CStringArg path, int kind, int result) noexcept
{
    // The path is this callback's own reference.
    const core::CStringHolder held = core::CStringHolder::AdoptArgument(path);
    if (context)
        static_cast<IShredObserver*>(context)->OnObjectDone(held.View(), kind, result);
}

using ProgressCallback = void(__stdcall*)(void*, int, int, int, int, std::uint64_t, void**, float,
                                          std::uint64_t);
using FileDoneCallback = void(__stdcall*)(void*, core::CStringArg, int, int);
using ShredFileFunction = int(__stdcall*)(const wchar_t*, int, void*, void**, volatile char*,
                                          ProgressCallback, FileDoneCallback, int);

}  // namespace

int FilewipeEngine::ShredPath(const std::wstring& path, ShredAlgorithmId algorithm,
                              IShredObserver* observer, volatile char* abortFlag)
{
    const auto bound = BindSuiteExport(m_locator, m_messages, kShredLibrary, "VNTShredFile");
    // A library or export that cannot be bound gives kEngineMissing without trying anything.
    if (!bound)
        return kEngineMissing;
    const auto shredFile = reinterpret_cast<ShredFileFunction>(bound->function);
    // The export always gets a flag to poll: the caller's, or this one, which stays zero for the
    // whole call.
    volatile char noAbort = 0;
    return shredFile(path.c_str(), algorithm, observer, nullptr, abortFlag ? abortFlag : &noAbort,
                     OnShredProgress, OnShredFileDone, 0);
}

}  // namespace trashwipe
