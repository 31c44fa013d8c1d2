/*
 * Tests BasicObject's error state, the cause an invalid object keeps, the release of its data
 * word, the reference check on destruction and interface queries. Each test makes objects with
 * MakeRef, calls them in a set order and reads their state back after each step, so the order of
 * calls is itself what is tested.
 */
#include <gtest/gtest.h>

#include <vector>

#include "setup/sysconfig/security/basic_list.h"
#include "setup/sysconfig/security/basic_object.h"
#include "setup/sysconfig/security/critical_section.h"

namespace setup::sysconfig::security {
namespace {

// Exposes the protected CheckObject so a test can run the check that any operation on an invalid
// object performs.
class Probe : public BasicObject
{
public:
    using BasicObject::BasicObject;
    bool Operate() { return CheckObject(); }
};

TEST(BasicObject, ErrorStateFollowsTheLastOperation)
{
    const Ref<Probe> probe = MakeRef<Probe>();
    // SetErrorCode returns true only for code zero, so a caller can return its result directly as
    // the operation's success.
    EXPECT_TRUE(probe->SetErrorCode(0));
    EXPECT_FALSE(probe->SetErrorCode(kErrorInvalidIndex));
    EXPECT_EQ(probe->ErrorText(), "Invalid index.");
    EXPECT_TRUE(probe->SetErrorCode(0));
    EXPECT_EQ(probe->ErrorText(), "");
    // SetError sets a code and a text together; the text is then reported instead of the one
    // derived from the code.
    probe->SetError(5, "custom");
    EXPECT_FALSE(probe->Succeeded());
    EXPECT_TRUE(probe->SetErrorText(""));  // an empty text clears the code
    EXPECT_EQ(probe->ErrorCode(), 0u);
    probe->SetErrorCode(2);
    EXPECT_FALSE(probe->ErrorText().empty());  // made from the code on demand
}

TEST(BasicObject, InvalidObjectKeepsItsCauseUntilUsed)
{
    // Built invalid with its own cause: code 1332 and "no mapping" stay readable until the first
    // checked operation.
    const Ref<Probe> probe = MakeRef<Probe>(false, 1332, "no mapping");
    EXPECT_EQ(probe->ErrorCode(), 1332u);
    EXPECT_EQ(probe->ErrorText(), "no mapping");
    // The failed check replaces the stored cause with kErrorObjectInvalid and its fixed text.
    EXPECT_FALSE(probe->Operate());
    EXPECT_EQ(probe->ErrorCode(), kErrorObjectInvalid);
    EXPECT_EQ(probe->ErrorText(), "This object is invalid.");
}

// Collects each data word handed to RecordRelease in order; the test clears it first because it is
// global.
std::vector<std::uintptr_t> g_released;
void RecordRelease(std::uintptr_t* data)
{
    g_released.push_back(*data);
}

TEST(BasicObject, DataWordsReleaseThroughTheRegisteredRoutine)
{
    g_released.clear();
    {
        const Ref<Probe> probe = MakeRef<Probe>();
        // At the end of the scope the object is destroyed and releases 6 through the same routine,
        // so the log reads {5, 6}.
        probe->SetDataWithProc(5, &RecordRelease);
        probe->SetData(6);  // releases 5, keeps the routine
        EXPECT_EQ(probe->Data(), 6u);
    }
    EXPECT_EQ(g_released, (std::vector<std::uintptr_t>{5, 6}));
}

}  // namespace
}  // namespace setup::sysconfig::security

namespace setup::sysconfig::security {
namespace {

TEST(BasicObject, DestroyingAnObjectThatIsStillReferencedRaises)
{
    // Made with new and given an extra reference by hand, so its count is still above zero when
    // delete runs.
    auto* held = new BasicObject();
    held->AddRef();  // a holder the object does not know of
    try {
        delete held;
        ADD_FAILURE() << "no exception";
    } catch (const KroException& error) {
        EXPECT_STREQ(error.what(), "Interface with reference count >0 destroyed.");
    }
    // The last holder letting go destroys it without complaint.
    Ref<BasicObject> only = MakeRef<BasicObject>();
    // Reset drops the only reference, so the count reaches zero before destruction.
    EXPECT_NO_THROW(only.Reset());
}

}  // namespace
}  // namespace setup::sysconfig::security

namespace setup::sysconfig::security {
namespace {

TEST(BasicObject, InterfaceQueriesAnswerForTheObjectsOwnKindsAndRecordTheOthers)
{
    // Made as a BasicList but held through its base type, so the queries below ask the object for
    // a kind it really has.
    const Ref<BasicObject> list = MakeRef<BasicList>();
    EXPECT_TRUE(list->SupportsInterface<BasicList>());
    EXPECT_TRUE(list->Succeeded());
    const Ref<BasicList> asList = list->GetInterface<BasicList>();
    // GetInterface hands back the same object, not a copy: both Refs hold one pointer.
    EXPECT_EQ(asList.Get(), list.Get());
    // A query for a kind the object lacks fails and records kErrorNoInterface; GetInterface for it
    // returns an empty Ref and the failure stays in Succeeded.
    EXPECT_FALSE(list->SupportsInterface<CriticalSection>());
    EXPECT_EQ(list->ErrorCode(), kErrorNoInterface);
    EXPECT_FALSE(list->GetInterface<CriticalSection>());
    EXPECT_FALSE(list->Succeeded());
}

}  // namespace
}  // namespace setup::sysconfig::security
