// An owner source that answers one owner for every object: the tests' stand-in for the owners
// Wine does not keep.
#pragma once

#include "core/own_names.h"

namespace testsupport {

class FixedOwner final : public core::IOwnerSource
{
public:
    explicit FixedOwner(core::Owner owner) : m_owner(owner) {}
    core::Owner OwnerOf(void*) override { return m_owner; }

private:
    core::Owner m_owner;
};

}  // namespace testsupport
