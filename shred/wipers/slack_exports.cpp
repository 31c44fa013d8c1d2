/*
 * Binds the slack wipers to the real system. DefaultSlackServices takes pass lists from the
 * machine's algorithm settings and resolves and counts targets through the engine's default shred
 * system. The two exports hand the caller's arguments to WipeSpecifiedFileSlack and WipeFileSlack,
 * and each turns any exception into a result code.
 */
#include "shred/wipers/slack_exports.h"

#include "core/full_path_win32.h"
#include "shred/engine/path_walker.h"
#include "shred/engine/shred_settings.h"
#include "shred/engine/system_win32.h"
#include "shred/wipers/progress_file_win32.h"
#include "shred/wipers/slack_win32.h"

namespace shred::wipers {

SlackServices DefaultSlackServices()
{
    SlackServices services;
    services.buildPasses = [](int algorithmId) -> std::optional<PassList> {
        _OW_RUN* run = BuildShredAlgorithm(algorithmId, kVolumewipe);
        // No run means the algorithm cannot be built; the empty result makes WipeFileSlack return
        // kSlackRunRefused.
        if (run == nullptr)
            return std::nullopt;
        std::optional<PassList> passes = PassListFromRun(run);
        // The pass list is taken out of the run before the run is freed.
        FreeShredAlgorithm(run);
        return passes;
    };
    services.resolveTarget = [](const std::wstring& path) {
        return ResolveShredTarget(DefaultShredSystem(), path);
    };
    services.countTargets = [](const std::optional<ShredTarget>& target) {
        return CountShredTargets(DefaultShredSystem(), kVolumewipe, target);
    };
    return services;
}

int ExportWipeSpecifiedFileSlack(const wchar_t* fileName, int algorithmId) noexcept
{
    try {
        if (fileName == nullptr)
            return kSlackNotFound;
        // A relative path is the current folder's, as the system takes it: its root and its
        // folder's final path are those of its full form.
        const std::wstring full = core::FullPathName(fileName);
        // When the full form cannot be had, the text as given is used.
        return WipeSpecifiedFileSlack(full.empty() ? fileName : full.c_str(), algorithmId,
                                      DefaultSlackSystem(), DefaultSlackServices());
    } catch (...) {
        return kSlackWriteFailed;
    }
}

int ExportWipeFileSlack(core::CStringArg path, int algorithmId, int ctx, SlackFileDoneCallback done,
                        void* progress, void** pauseEvent, char* abortFlag, int totalCount) noexcept
{
    // Adopted before the try, so the caller's reference is released on every return, a thrown one
    // included.
    const core::CStringHolder owned = core::CStringHolder::AdoptArgument(path);
    try {
        SlackRequest request;
        request.path = std::wstring(owned.View());
        request.algorithmId = algorithmId;
        request.ctx = ctx;
        request.done = done;
        request.progress = progress;
        request.pauseEvent = pauseEvent;
        request.abortFlag = abortFlag;
        // A zero count makes WipeFileSlack count the targets itself.
        request.totalCount = totalCount;
        return WipeFileSlack(request, DefaultSlackSystem(), DefaultProgressSystem(),
                             DefaultSlackServices());
    } catch (...) {
        return kSlackNotFound;
    }
}

}  // namespace shred::wipers
