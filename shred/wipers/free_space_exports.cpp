/*
 * Serves as the exported entry point for wiping a drive's free space. It builds the Win32 system,
 * an event log tagged for the volume wipe and a per-file shred call fixed to kVolumewipe. It packs
 * them with the caller's arguments into a FreeSpaceRequest and runs WipeFreeDiskSpace, and every
 * one of these lives on this frame for the one call.
 */
#include "shred/wipers/free_space_exports.h"

#include "shred/engine/algorithm.h"
#include "shred/engine/shred_exports.h"
#include "shred/engine/shred_settings.h"
#include "shred/engine/system_win32.h"
#include "shred/wipers/free_space_win32.h"
#include "shred/wipers/progress_file_win32.h"

namespace shred::wipers {

int ExportWipeFreeDiskSpace(char driveLetter, int algorithmId, int ctx, void** pauseEvent,
                            char* abortFlag, WipeInitCallback init, void* progress) noexcept
{
    try {
        Win32FreeSpaceSystem system;
        const ShredEventLog eventLog(DefaultShredSystem(), kVolumewipe);
        const ShredFileFunction shredFile = [](const std::wstring& path, int id, void* shredCtx,
                                               void** pause, char* abort,
                                               ShredProgressCallback callback, int keepFile) {
            // keepFile is passed through, so the run decides whether a shredded file stays, as it
            // does for the first filler.
            return ExportShredFile(kVolumewipe, path.c_str(), id, shredCtx, pause, abort, callback,
                                   nullptr, keepFile);
        };
        const FreeSpaceRequest request{.driveLetter = driveLetter,
                                       .algorithmId = algorithmId,
                                       .ctx = ctx,
                                       .pauseEvent = pauseEvent,
                                       .abortFlag = abortFlag,
                                       .init = init,
                                       .progress = progress,
                                       .acceptsAlgorithm =
                                           [](int id) {
                                               // The pass list is built only to learn whether the
                                               // volume wipe accepts the algorithm id; the list
                                               // itself is dropped.
                                               return BuildPassList(id, kVolumewipe,
                                                                    [] { return std::uint8_t{0}; })
                                                   .has_value();
                                           },
                                       .eventLog = &eventLog};
        return WipeFreeDiskSpace(request, system, DefaultProgressSystem(), shredFile);
    } catch (...) {
        // Any exception becomes the query-failed result, so none escapes the noexcept export,
        // which would otherwise end the process.
        return kFreeSpaceQueryFailed;
    }
}

}  // namespace shred::wipers
