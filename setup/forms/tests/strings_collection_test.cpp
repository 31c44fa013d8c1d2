/*
 * Tests of the string list and of the item collection. They check the order of their change
 * notices inside and outside nested BeginUpdate/EndUpdate blocks, and the range checks that throw
 * rtl::Exception. They also cover line splitting and joining, case-insensitive lookup and Assign
 * between lists. Finally they check how collection items keep their index and identity as others
 * are added, deleted and moved.
 */
#include <gtest/gtest.h>

#include "setup/forms/collection.h"
#include "setup/forms/strings.h"
#include "setup/forms/tests/test_classes.h"

namespace setup::forms {
namespace {

using namespace testing;

// Outside a block each change gives a changing and a change notice. The nested block gives a
// single change notice, sent at the outermost EndUpdate with the count then held (2). That makes
// four change notices in all: for the Add, for the Insert, for the block and for the first Clear.
TEST(Strings, TellsOfEachChangeOrOncePerUpdateBlock)
{
    TStrings lines;
    std::vector<std::string> heard;
    lines.OnChanging = [&] { heard.push_back("changing"); };
    lines.OnChange = [&] { heard.push_back("change:" + std::to_string(lines.Count())); };
    lines.Add("a");
    lines.Insert(0, "b");
    lines.BeginUpdate();
    lines.Add("c");
    lines.BeginUpdate();
    lines.Delete(0);
    lines.EndUpdate();
    lines.Put(0, "x");
    lines.EndUpdate();
    lines.BeginUpdate();
    lines.EndUpdate();  // nothing changed: no change notice
    lines.Clear();
    lines.Clear();  // already empty: nothing to tell
    EXPECT_EQ(heard,
              (std::vector<std::string>{"changing", "change:1", "changing", "change:2", "changing",
                                        "change:2", "changing", "changing", "change:0"}));
    // The list is empty here, so Delete(0) and Insert at 1, which is past Count, are both out of
    // range.
    EXPECT_THROW(lines.Delete(0), rtl::Exception);
    EXPECT_THROW(lines.Insert(1, "z"), rtl::Exception);
}

// CR LF, a lone LF and a lone CR each end a line, and a trailing terminator adds no empty item.
// Text writes CR LF after every item, so a single line gains a terminator and empty text stays
// empty.
TEST(Strings, SplitsAndJoinsText)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> items;
        const char* joined;
    };
    const Case cases[] = {
        {"", {}, ""},
        {"one", {"one"}, "one\r\n"},
        {"one\r\ntwo\r\n", {"one", "two"}, "one\r\ntwo\r\n"},
        {"a\nb\rc\r\n\r\nd", {"a", "b", "c", "", "d"}, "a\r\nb\r\nc\r\n\r\nd\r\n"},
    };
    for (const Case& c : cases) {
        TStrings lines;
        lines.SetText(c.text);
        EXPECT_EQ(lines.Items(), c.items) << c.text;
        EXPECT_EQ(lines.Text(), c.joined);
    }
    TStrings lines;
    lines.SetItems({"Alpha", "beta"});
    // Lookup ignores case and gives -1 when nothing matches.
    EXPECT_EQ(lines.IndexOf("BETA"), 1);
    EXPECT_EQ(lines.IndexOf("gamma"), -1);
    TStrings copy;
    copy.Assign(lines);
    EXPECT_EQ(copy.Items(), lines.Items());
    // Assigning from an object that is not a string list is refused with EConvertError, and the
    // copy keeps its items.
    EXPECT_THROW(copy.Assign(TTestFont()), rtl::EConvertError);
}

// Add creates items of the class the collection was given. IDs come from a counter that keeps
// rising after deletes, while Index follows position. All six notices are for the whole collection
// (-1): two Adds, the Delete, the third Add, one for the update block and one for the Clear.
TEST(Collection, CreatesItemsOfItsClassAndTellsOfChanges)
{
    TCollection columns(TTestColumn::StaticClass());
    std::vector<int> heard;  // index of the changed item, -1 for the whole collection
    columns.OnUpdate = [&](TCollectionItem* item) { heard.push_back(item ? item->Index() : -1); };
    auto* first = dynamic_cast<TTestColumn*>(columns.Add());
    ASSERT_NE(first, nullptr);
    auto* second = columns.Add();
    EXPECT_EQ(second->Index(), 1);
    EXPECT_EQ(second->ID(), 1);
    columns.Delete(0);
    EXPECT_EQ(second->Index(), 0);
    EXPECT_EQ(columns.Add()->ID(), 2);  // identities are not reused
    columns.BeginUpdate();
    columns.Add();
    columns.Add();
    columns.EndUpdate();
    columns.Clear();
    EXPECT_EQ(columns.Count(), 0u);
    EXPECT_EQ(heard, (std::vector<int>{-1, -1, -1, -1, -1, -1}));
}

TEST(Collection, MovesAnItemKeepingTheOthersInOrder)
{
    TCollection columns(TTestColumn::StaticClass());
    std::vector<TCollectionItem*> items;
    // Items get IDs 0 to 3 in order, so the expected lists below are read as IDs by position.
    for (int i = 0; i < 4; ++i)
        items.push_back(columns.Add());
    int heard = 0;
    columns.OnUpdate = [&](TCollectionItem* item) { heard += item ? 0 : 1; };
    const auto order = [&] {
        std::vector<int> ids;
        for (std::size_t i = 0; i < columns.Count(); ++i)
            ids.push_back(columns.Item(i)->ID());
        return ids;
    };
    struct Case
    {
        int item;
        int to;
        std::vector<int> ids;
    };
    // Cases run in order on the same collection. For example, moving item 0 to 2 in {0,1,2,3}
    // gives {1,2,0,3}. A target past the end clamps to the last place. A move to where the item
    // already is changes nothing and sends no notice, so four cases give three notices.
    const Case cases[] = {
        {0, 2, {1, 2, 0, 3}},  // down
        {3, 0, {3, 1, 2, 0}},  // up to the top
        {1, 9, {3, 2, 0, 1}},  // past the end: the last place
        {1, 3, {3, 2, 0, 1}},  // where it is: nothing
    };
    for (const Case& each : cases) {
        items[static_cast<std::size_t>(each.item)]->SetIndex(each.to);
        EXPECT_EQ(order(), each.ids) << each.item << " to " << each.to;
    }
    EXPECT_EQ(heard, 3);
}

}  // namespace
}  // namespace setup::forms
