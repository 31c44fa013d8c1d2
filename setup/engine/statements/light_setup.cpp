/*
 * Holds the put-back's decisions that need no handle: a retry loop that pauses between failed
 * attempts, and the choice of the next step from what now holds the name.
 */
#include "setup/engine/statements/light_setup.h"

#include <chrono>
#include <thread>

namespace setup::engine {

namespace {

constexpr std::chrono::milliseconds kPutBackPause{100};

}  // namespace

bool RetryWhileHeld(const std::function<bool()>& attempt, int tries)
{
    // With `tries` zero or below the attempt never runs and the result is false; a pause follows
    // every failed try, the last included.
    for (int tried = 0; tried < tries; ++tried) {
        if (attempt())
            return true;
        std::this_thread::sleep_for(kPutBackPause);
    }
    return false;
}

PutBackStep NextPutBackStep(AtTheName at, bool somethingWaits)
{
    switch (at) {
        case AtTheName::Nothing:
            return PutBackStep::MoveBack;
        case AtTheName::WhatTheRunPut:
            // Never removed first where something waits: the name would be free for another.
            return somethingWaits ? PutBackStep::ReplaceOurs : PutBackStep::RemoveOurs;
        case AtTheName::Another:
            return PutBackStep::MoveTheirsAside;
        case AtTheName::AnotherLink:
            return PutBackStep::GiveUp;
        case AtTheName::Unopened:
            break;
    }
    // Unopened, and any value outside the cases, means the name is held: the caller pauses and
    // asks again.
    return PutBackStep::Wait;
}

}  // namespace setup::engine
