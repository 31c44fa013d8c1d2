// A string manager for tests that counts what it allocates, grows and frees, standing for another
// module's heap on the far side of a string-passing boundary.
#pragma once

#include <cstdlib>
#include <new>

#include "core/cstring_abi.h"

namespace testsupport {

// Counts are only read by tests, never acted on; a test compares them with what it expects the
// string code to have asked for.
struct CountingStringManager final : core::IStringManager
{
    int allocations = 0;
    int reallocations = 0;
    int frees = 0;
    int nilRequests = 0;
    // While set, Allocate returns null without counting; nothing shown clears it.
    bool failNext = false;
    struct
    {
        core::CStringData header;
        wchar_t zero[2];
    } nil{{this, 0, 0, 2}, {L'\0', L'\0'}};

    core::CStringData* CSTRING_MANAGER_CALL Allocate(int allocLength,
                                                     int charSize) noexcept override
    {
        if (failNext)
            return nullptr;
        ++allocations;
        // One extra character leaves room for the terminator, and calloc zeroes it; for example
        // allocLength 10 with charSize 2 takes the header plus 22 bytes.
        void* memory = std::calloc(1, sizeof(core::CStringData) + (allocLength + 1) * charSize);
        return new (memory) core::CStringData{this, 0, allocLength, 1};
    }
    void CSTRING_MANAGER_CALL Free(core::CStringData* data) noexcept override
    {
        // The nil string lives inside this object, not on the heap, so freeing it does nothing and
        // is not counted.
        if (data == &nil.header)
            return;
        ++frees;
        std::free(data);
    }
    core::CStringData* CSTRING_MANAGER_CALL Reallocate(core::CStringData* data, int allocLength,
                                                       int charSize) noexcept override
    {
        // Counted even when realloc fails; then the old block stays as it was and null is
        // returned.
        ++reallocations;
        auto* grown = static_cast<core::CStringData*>(
            std::realloc(data, sizeof(core::CStringData) + (allocLength + 1) * charSize));
        if (grown)
            grown->allocLength = allocLength;
        return grown;
    }
    core::CStringData* CSTRING_MANAGER_CALL GetNilString() noexcept override
    {
        ++nilRequests;
        // Each request adds a reference to the one nil string; Free never takes one away.
        ++nil.header.refs;
        return &nil.header;
    }
    // Clones share this object, so all counts gather in one place.
    core::IStringManager* CSTRING_MANAGER_CALL Clone() noexcept override { return this; }
};

}  // namespace testsupport
