/*
 * Checks the shell's transfer formats and its drag rule without any window. ID-list arrays are
 * built and parsed back, and damaged arrays are refused. The file-drop block's bytes are checked,
 * and so is the answer a drag gets from the escape key and the mouse buttons.
 */
#include "setup/ui/shell/shell_transfer.h"

#include <gtest/gtest.h>

namespace setup::ui::testing {
namespace {

// Joins one item per name onto an empty list; with no names the result is the desktop's list
// rather than an empty one.
IdList Chain(std::initializer_list<const char*> names)
{
    IdList list;
    for (const char* name : names)
        list = ConcatIdLists(list, MakeIdItem(name));
    return list.empty() ? DesktopIdList() : list;
}

TEST(ShellTransfer, IdListArraysReadBackAsBuilt)
{
    const IdListArray cases[] = {
        {Chain({"My Computer", "C:"}), {Chain({"notes.txt"}), Chain({"Beta"})}},
        {DesktopIdList(), {Chain({"My Computer"})}},
        {Chain({"My Computer"}), {}},
    };
    for (const IdListArray& array : cases) {
        const std::string block = BuildIdListArray(array);
        const auto read = ParseIdListArray(block);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->parent, array.parent);
        EXPECT_EQ(read->items, array.items);
    }
    // The layout: count, then offsets from the block's start, the parent first.
    const std::string block = BuildIdListArray(cases[0]);
    // Two items make a count of 2, and the count plus three offsets (parent and two items) take
    // sixteen bytes, so the parent's list starts at offset 0x10.
    EXPECT_EQ(block.substr(0, 8), std::string("\x02\0\0\0\x10\0\0\0", 8));
}

TEST(ShellTransfer, ForeignArraysThatLieAboutTheirSizeAreRefused)
{
    const std::string good = BuildIdListArray({Chain({"C:"}), {Chain({"a"}), Chain({"b"})}});
    std::string countPastEnd = good;
    // Byte 3 is the top byte of the little-endian count, so the count grows far beyond what the
    // block holds.
    countPastEnd[3] = 0x40;
    std::string offsetPastEnd = good;
    offsetPastEnd[8] = static_cast<char>(good.size() + 1);
    // Also refused: nothing at all, seven bytes, and a good block cut short by one or two bytes.
    const std::string cases[] = {
        "",
        good.substr(0, 7),
        countPastEnd,
        offsetPastEnd,
        good.substr(0, good.size() - 1),
        good.substr(0, good.size() - 2),
    };
    for (const std::string& block : cases)
        EXPECT_FALSE(ParseIdListArray(block).has_value()) << block.size();
}

TEST(ShellTransfer, DropFilesCarryWideNamesOfAnyLength)
{
    const std::u16string longName(400, u'x');
    const std::string block = BuildDropFiles({u"C:\\\u03A9mega", longName});
    // The header: list offset 20, no point, not the client area, wide names.
    EXPECT_EQ(block.substr(0, 20), std::string("\x14\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x01\0\0\0", 20));
    // Twenty header bytes, then "C:\Ωmega" as 8 UTF-16 units plus a terminator, the long name as
    // 401 units, and one more zero unit ending the list.
    EXPECT_EQ(block.size(), 20 + 2 * (8 + 1) + 2 * (400 + 1) + 2);
    // Offset 26 is the fourth unit of the first name, Ω, stored low byte first.
    EXPECT_EQ(block.substr(26, 2), std::string("\xA9\x03", 2));
    EXPECT_EQ(block.substr(block.size() - 4), std::string(4, '\0'));
}

TEST(ShellTransfer, ADragGoesOnWhileItsButtonIsHeld)
{
    struct Case
    {
        bool escape;
        std::uint32_t keys;
        std::uint32_t button;
        DragAnswer answer;
    };
    // Escape cancels, a released button drops, and a second mouse button cancels; other keys such
    // as Shift are ignored.
    const Case cases[] = {
        {false, kKeyLeftButton, kKeyLeftButton, DragAnswer::Continue},
        {false, 0, kKeyLeftButton, DragAnswer::Drop},
        {true, kKeyLeftButton, kKeyLeftButton, DragAnswer::Cancel},
        {false, kKeyLeftButton | kKeyRightButton, kKeyLeftButton, DragAnswer::Cancel},
        {false, kKeyRightButton | 4 /* Shift */, kKeyRightButton, DragAnswer::Continue},
        {false, kKeyMiddleButton, kKeyRightButton, DragAnswer::Cancel},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContinueDrag(c.escape, c.keys, c.button), c.answer) << c.keys;
}

}  // namespace
}  // namespace setup::ui::testing
