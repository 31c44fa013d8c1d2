/*
 * Implements the two recording callbacks; each casts ctx back to the WalkRecorder it was given, so
 * a test hands the recorder's address to the engine as ctx.
 */
#include "shred/engine/tests/walk_recorder.h"

namespace shred::testing {

void SHRED_CALLBACK RecordProgress(void* ctx, int percent, int fileIndex, int fileCount,
                                   int passCount, std::uint64_t bytesDone, void** pauseEvent, float,
                                   std::uint64_t)
{
    auto* recorder = static_cast<WalkRecorder*>(ctx);
    const ProgressCall call{percent, fileIndex, fileCount, passCount, bytesDone, pauseEvent};
    recorder->progress.push_back(call);
    // The hook runs after the call is stored, so it already sees that call in progress.
    if (recorder->onProgress)
        recorder->onProgress(call);
}

void SHRED_CALLBACK RecordDone(void* ctx, core::CStringArg path, int kind, int result)
{
    auto* recorder = static_cast<WalkRecorder*>(ctx);
    // The callee owns exactly one reference and gives it back here.
    core::CStringHolder holder = core::CStringHolder::AdoptArgument(path);
    // The count is read while the holder owns the adopted reference, so a lone reference reads 1.
    // foreignRefs, once set, stays set.
    recorder->lastRefs = core::CStringHeader(holder.Get())->refs;
    if (recorder->lastRefs != 1)
        recorder->foreignRefs = true;
    recorder->done.push_back(DoneCall{std::wstring(holder.View()), kind, result});
}

}  // namespace shred::testing
