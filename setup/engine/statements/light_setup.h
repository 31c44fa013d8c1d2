// The put-back after a light setup has run: what the run put at a name (the light setup, the
// archive library beside it) goes, and what waited aside under a name of its own comes back.
// Decisions only; light_setup_win32 and light_library_win32 act on them through handles.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace setup::engine {

// A program's image, and a library it loaded, are still held for a moment after its end: their
// deletion is refused, or waits for the last handle with the name still taken. The put-back tries
// this often, pausing a tenth of a second between tries (half a minute in all).
inline constexpr int kPutBackTries = 300;

// Tries `attempt` until it succeeds, up to `tries` times; whether it did.
bool RetryWhileHeld(const std::function<bool()>& attempt, int tries = kPutBackTries);

// What holds the name a put-back is to take again.
enum class AtTheName
{
    Nothing,
    WhatTheRunPut,  // the light setup or library made, still there
    Another,        // another object, which can be moved as itself
    AnotherLink,    // another object that opens as what it names (a host link under Wine)
    Unopened,       // something that cannot be opened to be moved: held, or its deletion pending
};

enum class PutBackStep
{
    MoveBack,         // the name is free: what waited takes it
    ReplaceOurs,      // what waited takes the name from the run's own object in one step
    RemoveOurs,       // nothing waits: the run's own object goes, as itself
    MoveTheirsAside,  // kept under a free name of its own, never lost, never left in the place
    Wait,             // held: tried again after a pause
    GiveUp,           // cannot be moved as itself: what waited stays where it waits
};

// `somethingWaits`: what held the name before the run's object still waits to go back.
PutBackStep NextPutBackStep(AtTheName at, bool somethingWaits);

// How a put-back ended: where others' objects were moved aside, and, when what waited could not
// go back, why (empty when it did).
struct PutBackOutcome
{
    std::vector<std::string> movedAside;
    std::string failure;
};

}  // namespace setup::engine
