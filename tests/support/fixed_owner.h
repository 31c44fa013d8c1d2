// An owner source that answers one owner for every object, and one answer each for whether others
// may replace, or add to, a folder's entries: the tests' stand-in for the owners and access lists
// Wine does not keep.
#pragma once

#include "core/own_names.h"

namespace testsupport {

class FixedOwner final : public core::IOwnerSource
{
public:
    explicit FixedOwner(core::Owner owner, bool othersMayReplace = false,
                        bool othersMayChange = false)
        : m_owner(owner), m_othersMayReplace(othersMayReplace), m_othersMayChange(othersMayChange)
    {}
    core::Owner OwnerOf(void*) override { return m_owner; }
    bool OthersMayReplaceEntries(void*) override { return m_othersMayReplace; }
    bool OthersMayChange(void*) override { return m_othersMayChange; }
    // What is made inside is open to others where the folder itself is.
    core::HandedDown OthersGetOnNewEntries(void*) override
    {
        return {m_othersMayChange, m_othersMayChange};
    }

private:
    core::Owner m_owner;
    bool m_othersMayReplace;
    bool m_othersMayChange;
};

}  // namespace testsupport
