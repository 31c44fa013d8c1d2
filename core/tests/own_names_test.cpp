// The decision on an object found at a name the product fixes, and the tries of a new name.
#include "core/own_names.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(OwnNames, ExistingObjectIsUsedOnlyWhenNoLinkAndOwnedWhereEveryoneWrites)
{
    struct Case
    {
        bool link;
        bool allUsers;
        Owner owner;
        ExistingObject expected;
    };
    const Case cases[] = {
        {false, true, Owner::Administrators, ExistingObject::Own},
        {false, true, Owner::System, ExistingObject::Own},
        {false, true, Owner::RunningUser, ExistingObject::Own},
        // Another administrator's, or a deployment agent's, folder is repaired and removed.
        {false, true, Owner::AdministratorAccount, ExistingObject::Own},
        {false, true, Owner::TrustedInstaller, ExistingObject::Own},
        // FAT or exFAT: nobody's object can be told from another's; a link still can.
        {false, true, Owner::NotKept, ExistingObject::Own},
        {true, true, Owner::NotKept, ExistingObject::Link},
        {false, true, Owner::Other, ExistingObject::ForeignOwner},
        {false, true, Owner::Unknown, ExistingObject::ForeignOwner},
        // A folder of one account: only that account could have made the object.
        {false, false, Owner::Other, ExistingObject::Own},
        {false, false, Owner::Unknown, ExistingObject::Own},
        {true, false, Owner::Administrators, ExistingObject::Link},
        {true, true, Owner::System, ExistingObject::Link},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.link << c.allUsers << static_cast<int>(c.owner));
        EXPECT_EQ(JudgeExisting(c.link, c.allUsers, c.owner), c.expected);
        EXPECT_EQ(RefusalReason(c.expected).empty(), c.expected == ExistingObject::Own);
    }
}

TEST(OwnNames, FreeNameTriesTheNameThenNumberedOnes)
{
    EXPECT_EQ(FreeNameTry(L"tarq", L"", 0), L"tarq");
    EXPECT_EQ(FreeNameTry(L"tarq", L"", 1), L"tarq1");
    EXPECT_EQ(FreeNameTry(L"~new", L".tmp", 12), L"~new12.tmp");
    EXPECT_EQ(FreeNameTry(std::string("p1"), std::string(".nox"), 2), "p12.nox");
}

}  // namespace
}  // namespace core
