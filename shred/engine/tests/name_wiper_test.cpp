/*
 * Tests the renaming and removal helpers against MemorySystem and two subclasses that change its
 * answers. Each test builds its own system and adds a path's folder before its file, then checks
 * the outcome through Facts, Children and Read. The cases cover the shape of random names, how
 * soon renaming gives up, device names, the path taken when the system is not NT family, and tree
 * deletion that leaves link targets alone. They also cover shredding links and parsing backup
 * stream headers.
 */
#include "shred/engine/name_wiper.h"

#include "shred/engine/object_shredder.h"
#include "shred/engine/stream_list.h"
#include "shred/engine/tests/memory_system.h"
#include "shred/engine/tests/shred_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

namespace shred::testing {
namespace {

std::string Narrow(const std::wstring& text)
{
    // Casts each wide character to char, for failure messages only.
    return std::string(text.begin(), text.end());
}

ShredResult ShredWith(IShredSystem& system, const std::wstring& path)
{
    // percent and fileIndex live on the stack for this call only. The walk keeps their addresses,
    // so it must not outlive the call.
    int percent = 0;
    const int fileIndex = 1;
    const PassList passes = Passes(0);
    // The volumewipe variant with the passes of algorithm 0. The remaining walk fields keep their
    // defaults: no callback, abort flag or pause.
    const ShredWalk walk{system, kVolumewipe, passes, &percent, &fileIndex, 1};
    return ShredObject(path, walk);
}

TEST(MoveToRandomName, KeepsLengthFolderAndOnlyTheLastDot)
{
    struct Case
    {
        std::wstring path;
        std::wstring shape;
    };
    // Each '?' in a shape stands for one random character. The name keeps its length, its folder
    // and only its last dot. "report.final.txt", with 16 characters, becomes twelve random
    // characters, a dot and three more, and a dot in the folder name stays.
    const Case cases[] = {
        {L"C:\\work\\report.final.txt", L"C:\\work\\????????????.???"},
        {L"C:\\work\\.hidden", L"C:\\work\\.??????"},
        {L"C:\\work\\noext", L"C:\\work\\?????"},
        {L"C:\\work.d\\x", L"C:\\work.d\\?"},
        {L"name.", L"????."},
    };
    for (const Case& c : cases) {
        MemorySystem system;
        const std::size_t slash = c.path.find_last_of(L'\\');
        // A path without a folder, such as "name.", gets no folder added.
        if (slash != std::wstring::npos)
            system.AddFolder(c.path.substr(0, slash));
        // The file is stored under its normalized key, so "name." is kept as "name". Facts and
        // Move normalize the same way, which is why c.path still finds the file.
        system.AddFile(c.path, {});
        CrtRandom random;
        std::wstring path;
        // An ASSERT here ends the whole test, not just this case.
        ASSERT_TRUE(MoveToRandomName(system, random, c.path, path)) << Narrow(c.path);
        EXPECT_TRUE(HasShape(path, c.shape)) << Narrow(path);
        EXPECT_NE(path, c.path);
        EXPECT_TRUE(system.Facts(path).exists) << Narrow(path);
        EXPECT_FALSE(system.Facts(c.path).exists) << Narrow(c.path);
    }
}

// Every move fails; every name it asks about is taken, or none is.
class RefusingSystem : public MemorySystem
{
public:
    explicit RefusingSystem(bool taken) : m_taken(taken) {}
    ObjectFacts Facts(const std::wstring&) override
    {
        // Counts every question so the test can compare questions with move attempts.
        ++questions;
        return ObjectFacts{m_taken, false, false};
    }
    bool Move(const std::wstring&, const std::wstring&) override
    {
        ++moves;
        return false;
    }
    int questions = 0;
    int moves = 0;

private:
    bool m_taken;
};

// Taken names are drawn again, but only so often; a move refused for another reason ends at once.
TEST(MoveToRandomName, GivesUpWhenEveryNameIsTakenOrTheMoveIsRefused)
{
    // Each draw makes one move and asks one question. When every name reads as taken, new names
    // are drawn up to kMaxRandomNameDraws; when none does, the first refusal ends the search.
    const std::pair<bool, int> cases[] = {{true, kMaxRandomNameDraws}, {false, 1}};
    for (const auto& [taken, draws] : cases) {
        RefusingSystem system(taken);
        CrtRandom random;
        std::wstring current = L"unchanged";
        EXPECT_FALSE(MoveToRandomName(system, random, L"C:\\work\\a", current)) << taken;
        // A failed search leaves the output path as it was.
        EXPECT_EQ(current, L"unchanged");
        EXPECT_EQ(system.moves, draws);
        EXPECT_EQ(system.questions, draws);
        // WipeNameAndRemove reports the same refusal as kShredRenameFailed.
        EXPECT_EQ(WipeNameAndRemove(system, L"C:\\work\\a"), kShredRenameFailed);
    }
}

// A name the system keeps for a device (with or without an extension) cannot be moved to, and
// is not listed as taken either: such a draw is drawn again instead of failing the shred. The
// seconds are those whose first draw gives that name.
TEST(MoveToRandomName, ANameOfADeviceIsDrawnAgain)
{
    const std::pair<std::uint32_t, std::wstring> cases[] = {{5929, L"C:\\work\\tgt"},
                                                            {60332, L"C:\\work\\abc.txt"}};
    for (const auto& [seconds, path] : cases) {
        MemorySystem system;
        system.seconds = seconds;
        system.AddFolder(L"C:\\work");
        system.AddFile(path, {});
        CrtRandom random;
        std::wstring current;
        ASSERT_TRUE(MoveToRandomName(system, random, path, current)) << Narrow(path);
        const std::wstring name = current.substr(current.find_last_of(L'\\') + 1);
        // The base is the name up to its first dot, or the whole name when it has none.
        const std::wstring base = name.substr(0, name.find(L'.'));
        EXPECT_THAT(base, ::testing::Not(::testing::AnyOf(L"con", L"prn", L"aux", L"nul")))
            << Narrow(current);
        // "C:\\work\\" is 8 characters, so the new name keeps the old length: three characters for
        // "tgt" and seven for "abc.txt".
        EXPECT_EQ(name.size(), path.size() - 8) << Narrow(current);
    }
}

TEST(MoveToRandomName, RefusesAPathWithoutAName)
{
    MemorySystem system;
    CrtRandom random;
    std::wstring current;
    // A path ending in a backslash has an empty last component, so there is nothing to rename.
    EXPECT_FALSE(MoveToRandomName(system, random, L"C:\\work\\", current));
}

TEST(WipeNameAndRemove, BeforeNtOnlyTheRandomNameIsUsed)
{
    MemorySystem system;
    system.ntFamily = false;
    system.AddFolder(L"C:\\work");
    system.AddFile(L"C:\\work\\old.txt", {1, 2, 3});
    // Even without NT family support the file is removed, and nothing else is left in its folder.
    EXPECT_EQ(WipeNameAndRemove(system, L"C:\\work\\old.txt"), kShredDone);
    EXPECT_THAT(system.Children(L"C:\\work"), ::testing::IsEmpty());
}

TEST(DeleteTree, DeletesWhatItFindsAndNeverEntersALink)
{
    MemorySystem system;
    system.AddFolder(L"C:\\work");
    system.AddFolder(L"C:\\work\\tree");
    system.AddFile(L"C:\\work\\tree\\f.txt", {1});
    system.AddFolder(L"C:\\work\\tree\\sub");
    system.AddFile(L"C:\\work\\tree\\sub\\g.txt", {2});
    system.AddFolder(L"C:\\outside");
    system.AddFile(L"C:\\outside\\keep.txt", {3});
    // The folder link sits inside the tree and points outside it.
    system.AddLink(L"C:\\work\\tree\\sub\\jump", L"C:\\outside", true);
    system.AddFile(L"C:\\work\\single.txt", {4});

    // A missing path gives -1. An existing file and an existing tree each give 1.
    EXPECT_EQ(DeleteTree(system, L"C:\\work\\missing"), -1);
    EXPECT_EQ(DeleteTree(system, L"C:\\work\\single.txt"), 1);
    EXPECT_EQ(DeleteTree(system, L"C:\\work\\tree"), 1);

    EXPECT_THAT(system.Children(L"C:\\work"), ::testing::IsEmpty());
    // keep.txt survives, so the link was removed without the walk entering it.
    EXPECT_EQ(system.Read(L"C:\\outside\\keep.txt"), std::vector<std::uint8_t>{3});
}

TEST(ShredObject, RemovesALinkWithoutOverwritingWhatItPointsTo)
{
    MemorySystem system;
    system.AddFolder(L"C:\\work");
    system.AddFolder(L"C:\\outside");
    system.AddFile(L"C:\\outside\\precious.txt", Original(100));
    // A file link and, inside a folder, a folder link, both pointing outside the work folder.
    system.AddLink(L"C:\\work\\file-link", L"C:\\outside\\precious.txt", false);
    system.AddFolder(L"C:\\work\\dir");
    system.AddLink(L"C:\\work\\dir\\folder-link", L"C:\\outside", true);

    EXPECT_EQ(ShredWith(system, L"C:\\work\\file-link"), kShredDone);
    EXPECT_EQ(ShredWith(system, L"C:\\work\\dir\\folder-link"), kShredDone);
    // Once its link is gone, the folder is empty and can be removed.
    EXPECT_EQ(ShredWith(system, L"C:\\work\\dir"), kShredDone);

    EXPECT_THAT(system.Children(L"C:\\work"), ::testing::IsEmpty());
    // The target still reads as Original(100), so it was never overwritten through the link.
    EXPECT_EQ(system.Read(L"C:\\outside\\precious.txt"), Original(100));
}

// Answers every backup read with a fixed image.
class ImageSystem : public MemorySystem
{
public:
    // The path is ignored, so every file appears to have the streams the image describes. Each
    // call copies the image into a new stream.
    std::unique_ptr<IBackupStream> OpenBackupRead(const std::wstring&) override
    {
        return MakeBackupStream(image);
    }
    std::vector<std::uint8_t> image;
};

TEST(ListAlternateStreams, ReadsTheNamesOfTheBackupHeaders)
{
    MemorySystem system;
    system.AddFolder(L"C:\\work");
    system.AddFile(L"C:\\work\\f.txt", Original(70000));
    // Stream entries are full paths ending in ":name:$DATA". They are listed in map order, so
    // ":Zone.Identifier" comes before ":x" because 'Z' sorts below 'x'.
    system.AddFile(L"C:\\work\\f.txt:Zone.Identifier:$DATA", Original(26));
    system.AddFile(L"C:\\work\\f.txt:x:$DATA", {});
    EXPECT_THAT(ListAlternateStreams(system, L"C:\\work\\f.txt"),
                ::testing::ElementsAre(L":Zone.Identifier:$DATA", L":x:$DATA"));
    // A missing path has no backup stream and so lists nothing.
    EXPECT_THAT(ListAlternateStreams(system, L"C:\\work\\missing.txt"), ::testing::IsEmpty());
}

TEST(ListAlternateStreams, StopsAtHeadersThatCannotBeRight)
{
    const std::vector<std::uint8_t> good = MakeBackupImage({{1, L"", 10}, {4, L":a:$DATA", 3}});
    std::vector<std::uint8_t> hugeName = MakeBackupImage({{4, L":b:$DATA", 0}});
    // Offset 16 is the name-size field of the first header, after 4 bytes of id, 4 of attributes
    // and 8 of data size.
    const std::uint32_t huge = 0x7ffffff0;
    std::memcpy(hugeName.data() + 16, &huge, sizeof huge);
    std::vector<std::uint8_t> oddName = MakeBackupImage({{4, L":c:$DATA", 0}});
    // Sets the name size to 3 bytes, which cannot hold a whole number of UTF-16 characters.
    oddName[16] = 3;
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> image;
        std::vector<std::wstring> expected;
    };
    // "good" is a 30-byte main entry followed by a 39-byte stream entry. A cut at 35 falls inside
    // the second header, and dropping 8 bytes ends at 61, inside the name that spans bytes 50 to
    // 65. For the fourth case, the name is still listed even though its data cannot be skipped.
    std::vector<Case> cases{
        {"good", good, {L":a:$DATA"}},
        {"cut inside a header", std::vector<std::uint8_t>(good.begin(), good.begin() + 35), {}},
        {"cut inside a name", std::vector<std::uint8_t>(good.begin(), good.end() - 8), {}},
        {"data shorter than its size", MakeBackupImage({{4, L":d:$DATA", 0}}), {L":d:$DATA"}},
        {"a name size past any name", hugeName, {}},
        {"an odd name size", oddName, {}},
    };
    // The data of the last stream is missing: the seek moves nothing and fails.
    cases[3].image[8] = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageSystem system;
        system.image = c.image;
        // ImageSystem ignores the path, so any path reads the case's image.
        EXPECT_EQ(ListAlternateStreams(system, L"C:\\f"), c.expected);
    }
}

}  // namespace
}  // namespace shred::testing
