/*
 * Turns an engine request into one walk. It checks the passes and the path, reads the event-log
 * mode once, then resolves and counts the target. It supplies a pause event when the caller gave
 * none and hands everything to ShredPath in one ShredCall.
 */
#include "shred/engine/shred_call.h"

#include "shred/engine/path_walker.h"

#include <memory>
#include <new>

namespace shred {
namespace {

ShredResult RunCall(IShredSystem& system, const ShredVariant& variant,
                    const IShredEventLog& eventLog, const PassList& passes, int algorithmId,
                    const ShredRequest& request)
{
    // A nonzero mode also registers the event source before any record can be reported.
    const std::uint32_t mode = eventLog.ReadEventLogSetting();
    if (mode != 0)
        eventLog.RegisterShredEventSource();
    // request.path is not null here, because ShredWithRun refuses a null path first.
    const std::wstring path = request.path;
    // Resolved and searched once: the count and the walk see the same target and matches.
    const FoundTarget found = FindShredTarget(system, ResolveShredTarget(system, path));
    WalkCounters counters;
    counters.fileCount = CountShredTargets(system, variant, found);

    std::unique_ptr<IRunEvent> ownEvent;
    void* ownHandle = nullptr;
    // Without the caller's pause pointer the call creates its own run event, and gives up with
    // kShredNoPauseEvent if it cannot. The event's handle is kept in a local so that pauseEvent
    // has a pointer to hand on, valid until the walk returns.
    void** pauseEvent = request.pauseEvent;
    if (!pauseEvent) {
        ownEvent = system.CreateRunEvent(kPauseEventName);
        if (!ownEvent) {
            if (mode != 0)
                eventLog.ReportShredEvent(path, algorithmId, kShredNoPauseEvent);
            return kShredNoPauseEvent;
        }
        ownHandle = ownEvent->Handle();
        pauseEvent = &ownHandle;
    }
    // The first report carries only the file count, before any file is touched.
    if (request.progress)
        request.progress(request.ctx, 0, 0, counters.fileCount, 0, 0, pauseEvent, 0.0f, 0);

    const ShredCall call{system,           variant,          eventLog,         passes,
                         algorithmId,      request.ctx,      pauseEvent,       request.abortFlag,
                         request.progress, request.fileDone, request.keepFile, mode};
    const ShredResult result = ShredPath(path, found, counters, call);
    // The call's own event is closed once the walk is done, before the per-call record is written.
    ownEvent.reset();
    if (mode == static_cast<std::uint32_t>(ShredEventLogMode::PerCall))
        eventLog.ReportShredEvent(path, algorithmId, result);
    return result;
}

}  // namespace

ShredResult ShredWithRun(IShredSystem& system, const ShredVariant& variant,
                         const IShredEventLog& eventLog, const _OW_RUN* run,
                         const ShredRequest& request)
{
    try {
        const std::optional<PassList> passes = PassListFromRun(run);
        // A run without passes would remove files that were never overwritten.
        if (!passes || passes->empty())
            return kShredRefused;
        if (!request.path)
            return kShredNotFound;
        return RunCall(system, variant, eventLog, *passes, run->algorithmId, request);
    } catch (const std::bad_alloc&) {
        // Running out of memory while building the passes or during the walk is reported as not
        // found.
        return kShredNotFound;
    }
}

ShredResult ShredWithAlgorithm(IShredSystem& system, const ShredVariant& variant,
                               const IShredEventLog& eventLog, int algorithmId,
                               const ShredCharReader& readShredChar, const ShredRequest& request)
{
    if (variant.printsEntryLines)
        system.Print("VNTShredFile\n");
    // The deleter frees the built run on every return, including after ShredWithRun.
    std::unique_ptr<_OW_RUN, void (*)(_OW_RUN*)> run(
        BuildShredAlgorithm(algorithmId, variant, readShredChar), &FreeShredAlgorithm);
    if (!run) {
        if (variant.printsEntryLines)
            system.Print("VNTShredFile -2\n");
        return kShredRefused;
    }
    return ShredWithRun(system, variant, eventLog, run.get(), request);
}

}  // namespace shred
