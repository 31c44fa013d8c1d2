/*
 * Checks the reference-counted string layout shared with callers built with Microsoft's compiler:
 * a CStringData header sits right before the zero-terminated characters, and it records the
 * manager that frees it. Strings are made with CStringCreate, shared with CStringAddRef and
 * dropped with CStringRelease; the last release frees through the recorded manager. Empty text
 * shares the manager's nil string instead of allocating. CStringResult, CStringArgument and
 * CStringHolder wrap the same counting for results, passed arguments and owned copies.
 * CountingManager counts allocations and frees, and can be made to fail its next allocation.
 */
#include "core/cstring_abi.h"
#include "tests/support/counting_string_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using CountingManager = testsupport::CountingStringManager;

TEST(CStringAbi, HeaderPrecedesZeroTerminatedCharacters)
{
    CountingManager manager;
    core::CStringW s = core::CStringCreate(L"Abbrechen", manager);
    core::CStringData* header = core::CStringHeader(s);
    ASSERT_NE(header, nullptr);
    // The characters start exactly one header past the header's address, so stepping back
    // sizeof(CStringData) bytes from chars finds the header.
    EXPECT_EQ(reinterpret_cast<char*>(header) + sizeof(core::CStringData),
              reinterpret_cast<char*>(s.chars));
    EXPECT_EQ(header->manager, &manager);
    // "Abbrechen" has 9 characters: dataLength counts characters, not bytes, and leaves out the
    // terminator at index 9.
    EXPECT_EQ(header->dataLength, 9);
    EXPECT_EQ(header->refs, 1);
    EXPECT_EQ(s.chars[9], L'\0');
    EXPECT_EQ(core::CStringView(s), L"Abbrechen");
    core::CStringRelease(s);
    EXPECT_EQ(s.chars, nullptr);
    EXPECT_EQ(manager.frees, 1);
}

TEST(CStringAbi, LastReleaseFreesThroughRecordedManager)
{
    CountingManager manager;
    core::CStringW original = core::CStringCreate(L"x", manager);
    core::CStringW byValue = core::CStringAddRef(original);  // what a caller hands over
    core::CStringRelease(byValue);                           // what the callee does
    // The copy raised refs to 2, so its release leaves 1 and frees nothing yet.
    EXPECT_EQ(manager.frees, 0);
    core::CStringRelease(original);
    EXPECT_EQ(manager.frees, 1);
}

TEST(CStringAbi, NullStringReadsEmptyAndReleasesSafely)
{
    core::CStringW s{nullptr};
    EXPECT_TRUE(core::CStringView(s).empty());
    EXPECT_EQ(core::CStringAddRef(s).chars, nullptr);
    core::CStringRelease(s);

    CountingManager manager;
    // With the next allocation made to fail, creating gives a null string rather than throwing.
    manager.failNext = true;
    EXPECT_EQ(core::CStringCreate(L"text", manager).chars, nullptr);
}

TEST(CStringAbi, EmptyTextIsARealString)
{
    core::CStringW s = core::CStringCreate(L"");
    ASSERT_NE(s.chars, nullptr);
    EXPECT_EQ(s.chars[0], L'\0');
    core::CStringRelease(s);
}

TEST(CStringAbi, EmptyTextSharesTheManagersNilString)
{
    CountingManager manager;
    core::CStringW a = core::CStringCreate(L"", manager);
    core::CStringW b = core::CStringCreate(L"", manager);
    // Both strings point at the manager's nil string. Nothing is allocated or freed, and each
    // create adds one reference, which gives 2.
    EXPECT_EQ(a.chars, manager.nil.zero);
    EXPECT_EQ(b.chars, a.chars);
    EXPECT_EQ(manager.allocations, 0);
    core::CStringRelease(a);
    core::CStringRelease(b);
    EXPECT_EQ(manager.frees, 0);
    EXPECT_EQ(manager.nil.header.refs, 2);
}

// What a caller built with Microsoft's compiler asks of the library's manager when it edits a
// string the library returned: grow it in place, empty it, copy it.
TEST(CStringAbi, HeapManagerGrowsEmptiesAndSharesLikeTheCallersExpect)
{
    core::IStringManager& manager = core::HeapStringManager();
    EXPECT_EQ(manager.Clone(), &manager);

    core::CStringW s = core::CStringCreate(L"Datei", manager);
    core::CStringData* data = core::CStringHeader(s);
    const wchar_t tail[] = L" gelöscht";
    // " gelöscht" is 9 characters, so newLength is 5 + 9 = 14. Asking for 14 + 20 = 34 leaves room
    // to spare, and allocLength reports the 34 that was asked for.
    const int newLength = data->dataLength + 9;
    data = manager.Reallocate(data, newLength + 20, sizeof(wchar_t));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->allocLength, newLength + 20);
    EXPECT_EQ(data->manager, &manager);
    // All 10 elements of tail are copied, the terminator included, so the grown text stays
    // zero-terminated.
    std::copy(tail, tail + 10, data->Chars() + data->dataLength);
    data->dataLength = newLength;
    s.chars = data->Chars();
    EXPECT_EQ(core::CStringView(s), L"Datei gelöscht");
    // Room for 2 characters is less than the 14 held, so the manager refuses and returns nullptr.
    EXPECT_EQ(manager.Reallocate(data, 2, sizeof(wchar_t)), nullptr) << "would cut the text";

    core::CStringData* nil = manager.GetNilString();
    EXPECT_EQ(nil->dataLength, 0);
    EXPECT_EQ(nil->Chars()[0], L'\0');
    EXPECT_EQ(nil->manager, &manager);
    // The shared nil string cannot be grown in place; a caller must allocate afresh.
    EXPECT_EQ(manager.Reallocate(nil, 10, sizeof(wchar_t)), nullptr);
    core::CStringW empty{nil->Chars()};
    core::CStringRelease(empty);  // never frees the shared empty string
    EXPECT_EQ(manager.GetNilString(), nil);
    core::CStringW again{nil->Chars()};
    core::CStringRelease(again);
    core::CStringRelease(s);
}

TEST(CStringAbi, ReleasingALockedBufferFreesIt)
{
    CountingManager manager;
    core::CStringW s = core::CStringCreate(L"locked", manager);
    // A refs value of -1 marks the buffer as locked, and releasing a locked buffer frees it
    // whatever its count.
    core::CStringHeader(s)->refs = -1;
    core::CStringRelease(s);
    EXPECT_EQ(manager.frees, 1);
}

TEST(CStringAbi, ResultSlotNeverHoldsNull)
{
    core::CStringResult result;
    // CStringReturn stores into the slot and returns that slot; a null string is stored as an
    // empty, non-null one.
    EXPECT_EQ(core::CStringReturn(result.Slot(), core::CStringW{nullptr}), result.Slot());
    ASSERT_NE(result.Get().chars, nullptr);
    EXPECT_TRUE(result.View().empty());
}

TEST(CStringAbi, ArgumentHandsItsReferenceToTheCallee)
{
    CountingManager manager;
    {
        core::CStringArgument argument(core::CStringCreate(L"key", manager));
        // Pass gives up the argument's reference and AdoptArgument takes it without adding one, so
        // the buffer is freed once, when the holder goes.
        core::CStringHolder received = core::CStringHolder::AdoptArgument(argument.Pass());
        EXPECT_EQ(received.View(), L"key");
    }
    EXPECT_EQ(manager.frees, 1);
    {
        // An argument that is never passed releases its own reference when it goes out of scope.
        core::CStringArgument unpassed(core::CStringCreate(L"key", manager));
    }
    EXPECT_EQ(manager.frees, 2);
}

TEST(CStringAbi, ConcurrentSharingFreesExactlyOnce)
{
    CountingManager manager;
    core::CStringW s = core::CStringCreate(L"shared", manager);
    std::vector<std::thread> threads;
    // 8 threads each add and release a reference 10000 times. Any lost update would leave refs
    // other than 1, and the last release would then miss the free or free twice.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([s] {
            for (int i = 0; i < 10000; ++i) {
                core::CStringW copy = core::CStringAddRef(s);
                core::CStringRelease(copy);
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(core::CStringHeader(s)->refs, 1);
    core::CStringRelease(s);
    EXPECT_EQ(manager.frees, 1);
}

TEST(CStringHolder, CopiesShareAndMovesTransfer)
{
    core::CStringHolder a(L"text");
    {
        core::CStringHolder b = a;
        EXPECT_EQ(b.Get().chars, a.Get().chars);
        // A copied holder shares the buffer and raises refs to 2; leaving the scope brings it back
        // to 1.
        EXPECT_EQ(core::CStringHeader(a.Get())->refs, 2);
    }
    EXPECT_EQ(core::CStringHeader(a.Get())->refs, 1);

    // Share hands out one more reference as a bare CStringW, and Adopt takes that reference over
    // without adding another.
    core::CStringW passed = a.Share();
    EXPECT_EQ(core::CStringHeader(a.Get())->refs, 2);
    core::CStringHolder received = core::CStringHolder::Adopt(passed);
    core::CStringHolder moved = std::move(received);
    // The moved-from holder is left empty.
    EXPECT_EQ(received.Get().chars, nullptr);
    EXPECT_EQ(moved.View(), L"text");
}

}  // namespace
