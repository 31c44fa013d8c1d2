/*
 * Exercises the string-keyed hash table: its rotate-and-xor hash, growth from zero buckets,
 * thresholds rounded to even, enumeration order, enumerator locking, fixed size, streaming,
 * assignment and change notifications. Keys lists keys in enumeration order, and MessageOf turns
 * an expected exception into its message. Many expectations rest on two facts: a key's hash picks
 * its bucket (97 lands in bucket 1 of 32), and new entries go to the head of their chain. For that
 * reason most keys chosen are single bytes whose hash is their own value. A randomized run against
 * std::map checks lookups and counts under mixed puts and clears.
 */
#include "setup/engine/script/string_hash_table.h"

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "setup/rtl/exceptions.h"

namespace setup::engine {
namespace {

std::vector<std::string> Keys(const TStringHashTable& table)
{
    std::vector<std::string> keys;
    // Pairs() yields entries in enumeration order, bucket by bucket.
    for (const TPair& pair : table.Pairs())
        keys.push_back(pair.Key);
    return keys;
}

template <typename E, typename F>
std::string MessageOf(F action)
{
    // Only exceptions of type E are caught. Any other type propagates and fails the test, and when
    // nothing is raised a fixed marker text is returned.
    try {
        action();
    } catch (const E& e) {
        return e.what();
    }
    return "(nothing raised)";
}

TEST(StringHashTable, RotatesLeftByFiveThenXorsEachByte)
{
    struct Case
    {
        std::string key;
        std::uint32_t caseSensitive;
        std::uint32_t caseInsensitive;
    };
    // Each step shifts the running value left by five with wrap-around and xors in the next byte.
    // For "ab", 0x61 << 5 = 0xC20, and xor 0x62 gives 0xC42; "Ab" gives 0x820 xor 0x62 = 0x842.
    // The case-insensitive hash of "Ab" equals that of "ab", so folding goes to lower case.
    const Case cases[] = {
        {"", 0, 0},
        {"a", 0x61, 0x61},
        {"ab", 0xC42, 0xC42},
        {"Ab", 0x842, 0xC42},
        {"abcdefg", 0x820398BF, 0x820398BF},  // bits rotate around the top
        {"Hello, World", 0x60DFAA97, 0x72DFAA97},
        {"\xC4", 0xC4, 0xC4},  // bytes above 127 keep their case
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HashText(c.key, true), c.caseSensitive) << c.key;
        EXPECT_EQ(HashText(c.key, false), c.caseInsensitive) << c.key;
    }
}

TEST(StringHashTable, GrowsFromZeroTo32ThenDoublesAtThreshold)
{
    // Capacity 0 defers buckets to the first Put, which creates 32 of them and sets the threshold
    // to 32 x 2.0 = 64.
    TStringHashTable table(false, 2.0, 0);
    EXPECT_EQ(table.BucketCount(), 0);
    EXPECT_EQ(table.Threshold(), 0);
    table.Put("K0", "v");
    EXPECT_EQ(table.BucketCount(), 32);
    EXPECT_EQ(table.Threshold(), 64);
    for (int i = 1; i < 64; ++i)
        table.Put("K" + std::to_string(i), "v");
    EXPECT_EQ(table.BucketCount(), 32);
    // Growth is checked before adding. With 64 entries the count has reached the threshold, so
    // this Put doubles the table to 64 buckets with threshold 128.
    table.Put("K64", "v");  // the 65th entry
    EXPECT_EQ(table.BucketCount(), 64);
    EXPECT_EQ(table.Threshold(), 128);
    EXPECT_EQ(table.Count(), 65);
    // Lower-case lookups find the K keys because this table ignores case.
    for (int i = 0; i <= 64; ++i)
        EXPECT_TRUE(table.ContainsKey("k" + std::to_string(i))) << i;
}

TEST(StringHashTable, RoundsThresholdToNearestEven)
{
    struct Case
    {
        std::int32_t capacity;
        double loadFactor;
        std::int64_t threshold;
    };
    // The threshold is capacity times load factor rounded to the nearest even number: 5 x 0.5 =
    // 2.5 gives 2, 7 x 0.5 = 3.5 gives 4, and 3 x 1.5 = 4.5 gives 4.
    const Case cases[] = {{5, 0.5, 2}, {7, 0.5, 4}, {3, 1.5, 4},   {10, 0.75, 8},
                          {0, 7.0, 0}, {1, 0.1, 0}, {16, 7.0, 112}};
    for (const Case& c : cases) {
        TStringHashTable table(true, c.loadFactor, c.capacity);
        EXPECT_EQ(table.Threshold(), c.threshold) << c.capacity << " x " << c.loadFactor;
        EXPECT_EQ(table.BucketCount(), c.capacity);
    }
}

TEST(StringHashTable, RefusesLoadFactorOutsideRange)
{
    // The previous test accepts load factors 0.1 and 7.0; values just outside them, negatives and
    // NaN raise.
    for (double loadFactor : {0.0999, 7.0001, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(MessageOf<rtl::EArgumentOutOfRangeException>(
                      [&] { TStringHashTable table(true, loadFactor, 4); }),
                  "Argument out of range")
            << loadFactor;
    }
}

TEST(StringHashTable, EnumeratesBucketOrderNewestFirstWithinBucket)
{
    // 32 buckets: "a" (97) and "A" (65) and "!" (33) share bucket 1, "b" lies in bucket 2.
    TStringHashTable table(true, 2.0, 0);
    for (const char* key : {"a", "b", "A", "!"})
        table.Put(key, key);
    // Bucket 1 is listed first, and its chain runs newest first: "!", put last, comes before "A"
    // and then "a".
    EXPECT_EQ(Keys(table), (std::vector<std::string>{"!", "A", "a", "b"}));
}

TEST(StringHashTable, GrowthMovesChainsToHeadsAndSoReversesThem)
{
    // Two buckets, threshold 2: "a" (97) and "q" (113) share bucket 1 before and after growth.
    TStringHashTable table(true, 1.0, 2);
    table.Put("a", "1");
    table.Put("q", "2");
    EXPECT_EQ(Keys(table), (std::vector<std::string>{"q", "a"}));
    // Growth happens before "b" is stored. 97 and 113 both map to bucket 1 of 4, and moving them
    // one by one to the new chain's head reverses them to "a", "q"; "b" (98) lands in bucket 2.
    table.Put("b", "3");  // count 2 reaches the threshold: 4 buckets
    EXPECT_EQ(table.BucketCount(), 4);
    EXPECT_EQ(Keys(table), (std::vector<std::string>{"a", "q", "b"}));
}

TEST(StringHashTable, CaseInsensitivePutKeepsFirstSpelling)
{
    TStringHashTable table(false, 2.0, 0);
    table.Put("Target", "1");
    // A case-insensitive match updates the value in place but keeps the key spelling stored first.
    table.Put("TARGET", "2");
    EXPECT_EQ(table.Count(), 1);
    const auto pairs = table.Pairs();
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].Key, "Target");
    EXPECT_EQ(pairs[0].Value, "2");
    std::string value;
    EXPECT_TRUE(table.TryGetValue("target", value));
    EXPECT_EQ(value, "2");

    // Letters outside A-Z hash by their own byte, so their other case is another entry.
    table.Put("\xE4", "lower");
    table.Put("\xC4", "upper");
    EXPECT_EQ(table.Count(), 3);

    TStringHashTable exact(true, 2.0, 0);
    exact.Put("Target", "1");
    exact.Put("TARGET", "2");
    // The case-sensitive table keeps both spellings as separate entries.
    EXPECT_EQ(exact.Count(), 2);
}

TEST(StringHashTable, IgnoresEmptyKeysAndLooksUpBeforeFirstInsert)
{
    TStringHashTable table(false, 2.0, 0);
    std::string value = "stale";
    // A miss clears the output value instead of leaving the old content.
    EXPECT_FALSE(table.TryGetValue("X", value));  // no buckets yet
    EXPECT_EQ(value, "");
    EXPECT_FALSE(table.ContainsKey(""));
    // An empty key is dropped without error and is not counted.
    table.Put("", "v");
    EXPECT_EQ(table.Count(), 0);
    // Find takes the hash produced by the table's own Hash and gives nullptr on a miss.
    EXPECT_EQ(table.Find("X", table.Hash("X")), nullptr);
}

TEST(StringHashTable, RefusesChangesWhileAnEnumeratorLives)
{
    const std::string kText = "Can not modify a collection while iterating";
    TStringHashTable table(true, 2.0, 0);
    table.Put("a", "1");
    {
        // The lock lasts as long as the enumerator object exists, not only until MoveNext returns
        // false.
        auto enumerator = table.GetEnumerator();
        while (enumerator.MoveNext()) {
        }
        EXPECT_FALSE(enumerator.MoveNext());  // finished, but still alive
        EXPECT_EQ(MessageOf<rtl::ENotSupportedException>([&] { table.Put("b", "2"); }), kText);
        // Even replacing the value of an existing key is refused.
        EXPECT_EQ(MessageOf<rtl::ENotSupportedException>([&] { table.Put("a", "9"); }), kText);
        EXPECT_EQ(MessageOf<rtl::ENotSupportedException>([&] { table.Clear(); }), kText);
        {
            auto second = table.GetEnumerator();
        }
        // The second enumerator's end does not release the first one's lock.
        EXPECT_EQ(MessageOf<rtl::ENotSupportedException>([&] { table.Put("b", "2"); }), kText);
    }
    // Once the outer enumerator is destroyed, changes are accepted again.
    table.Put("b", "2");
    EXPECT_EQ(table.Count(), 2);
}

TEST(StringHashTable, FixedSizeTablesDoNotGrow)
{
    TStringHashTable empty(true, 2.0, 0);
    empty.SetFixedSize(true);
    // A fixed table with no buckets cannot store anything, and the message reports that size.
    EXPECT_EQ(MessageOf<rtl::ENotSupportedException>([&] { empty.Put("a", "1"); }),
              "Hash table is fixed with size 0");

    TStringHashTable one(true, 1.0, 1);
    one.SetFixedSize(true);
    // With one fixed bucket the table never grows, so all ten entries chain in it and the newest,
    // "9", heads the list.
    for (int i = 0; i < 10; ++i)
        one.Put(std::to_string(i), "v");
    EXPECT_EQ(one.BucketCount(), 1);
    EXPECT_EQ(one.Count(), 10);
    EXPECT_EQ(Keys(one).front(), "9");
}

TEST(StringHashTable, ClearReturnsToInitialCapacity)
{
    TStringHashTable table(true, 2.0, 4);
    for (int i = 0; i < 20; ++i)
        table.Put(std::to_string(i), "v");
    EXPECT_GT(table.BucketCount(), 4);
    // Clear drops the grown buckets and rebuilds the constructor's capacity: 4 buckets with
    // threshold 4 x 2.0 = 8.
    table.Clear();
    EXPECT_EQ(table.BucketCount(), 4);
    EXPECT_EQ(table.Threshold(), 8);
    EXPECT_EQ(table.Count(), 0);
    EXPECT_FALSE(table.ContainsKey("1"));
}

TEST(StringHashTable, WritesLengthPrefixedPairsInEnumerationOrder)
{
    TStringHashTable table(true, 2.0, 0);
    table.Put("b", "22");
    table.Put("a", "1");
    rtl::TMemoryStream stream;
    table.SaveToStream(stream);
    // Each pair is written as a 4-byte little-endian length plus the key bytes, then the same for
    // the value. "a" (bucket 1) comes before "b" (bucket 2) though it was put second.
    const std::vector<std::uint8_t> expected = {1, 0, 0, 0,   'a', 1, 0, 0, 0,   '1', 1,
                                                0, 0, 0, 'b', 2,   0, 0, 0, '2', '2'};
    EXPECT_EQ(stream.Bytes(), expected);

    TStringHashTable loaded(true, 2.0, 0);
    loaded.Put("old", "gone");
    stream.SetPosition(0);
    // Loading starts from an empty table, so entries present before the load disappear.
    loaded.LoadFromStream(stream);
    EXPECT_EQ(loaded.Count(), 2);
    std::string value;
    EXPECT_TRUE(loaded.TryGetValue("b", value));
    EXPECT_EQ(value, "22");
    EXPECT_FALSE(loaded.ContainsKey("old"));
}

TEST(StringHashTable, RefusesDamagedStreams)
{
    const std::vector<std::vector<std::uint8_t>> damaged = {
        {1, 0, 0, 0},                        // key missing
        {1, 0, 0, 0, 'a', 5, 0, 0, 0, 'x'},  // value shorter than its length
        {0xFF, 0xFF, 0xFF, 0x7F, 'a'},       // length far beyond the stream
        {1, 0, 0, 0, 'a', 0, 0},             // value length cut off
    };
    // Each stream either ends before a length or its bytes are complete, or declares a length
    // beyond the data; each must raise the same read error.
    for (const auto& bytes : damaged) {
        rtl::TMemoryStream stream(bytes);
        TStringHashTable table(true, 2.0, 0);
        EXPECT_EQ(MessageOf<rtl::EReadError>([&] { table.LoadFromStream(stream); }),
                  "Stream read error");
    }
}

TEST(StringHashTable, RoundTripsThroughFile)
{
    TStringHashTable table(false, 2.0, 0);
    for (int i = 0; i < 100; ++i)
        table.Put("Name" + std::to_string(i), std::string(i, 'x'));
    // The file is created in the working directory and removed before any check, so a failing
    // assertion leaves no file behind.
    const std::string path = "string_hash_table_roundtrip.bin";
    table.SaveToFile(path);
    TStringHashTable loaded(false, 2.0, 0);
    loaded.LoadFromFile(path);
    std::remove(path.c_str());
    EXPECT_EQ(loaded.Count(), 100);
    for (int i = 0; i < 100; ++i) {
        std::string value;
        // Upper-case names still match the stored Name keys because the loaded table ignores case.
        ASSERT_TRUE(loaded.TryGetValue("NAME" + std::to_string(i), value));
        EXPECT_EQ(value, std::string(i, 'x'));
    }
    EXPECT_THROW(loaded.LoadFromFile("no such file.bin"), rtl::EFOpenError);
}

TEST(StringHashTable, AssignCopiesPairsAndNamesClassesInErrors)
{
    TStringHashTable source(true, 2.0, 0);
    source.Put("a", "1");
    source.Put("b", "2");
    TStringHashTable target(false, 1.0, 8);
    target.Put("z", "old");
    // Assign drops the target's own pair and reproduces the source's enumeration order, although
    // the target differs in case mode, load factor and capacity.
    target.Assign(&source);
    EXPECT_EQ(Keys(target), Keys(source));

    // Source and target are the same object here, so clearing the target before copying would lose
    // every pair.
    source.Assign(&source);  // must not empty itself
    EXPECT_EQ(source.Count(), 2);

    EXPECT_EQ(MessageOf<rtl::EConvertError>([&] { target.Assign(nullptr); }),
              "Cannot assign a nil to a TStringHashTable");
    // Assign accepts only the same class, in both directions, and the messages name both classes.
    TCustomStringHashTable plain(true, 2.0, 0);
    EXPECT_EQ(MessageOf<rtl::EConvertError>([&] { plain.Assign(&source); }),
              "Cannot assign a TStringHashTable to a TCustomStringHashTable");
    EXPECT_EQ(MessageOf<rtl::EConvertError>([&] { source.Assign(&plain); }),
              "Cannot assign a TCustomStringHashTable to a TStringHashTable");
}

TEST(StringHashTable, AgreesWithOrderedMapUnderRandomChanges)
{
    std::mt19937 random(99);
    // 3 buckets x 0.75 rounds to threshold 2, so the table grows many times during the run.
    TStringHashTable table(false, 0.75, 3);
    std::map<std::string, std::string> model;  // keys upper-cased: the table ignores A-Z case
    const auto upper = [](std::string key) {
        for (char& c : key)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        return key;
    };
    for (int step = 0; step < 20000; ++step) {
        // Keys of one to three bytes drawn from eight characters collide often, case-only variants
        // included.
        std::string key(1 + random() % 3, 'a');
        for (char& c : key)
            c = "aAbBcC_1"[random() % 8];
        // About one step in 500 clears both. Otherwise about two steps in three put a value, and
        // the rest only look up.
        if (random() % 500 == 0) {
            table.Clear();
            model.clear();
        } else if (random() % 3 != 0) {
            const std::string value = std::to_string(step);
            table.Put(key, value);
            model[upper(key)] = value;
        }
        std::string value;
        const auto it = model.find(upper(key));
        ASSERT_EQ(table.TryGetValue(key, value), it != model.end()) << key;
        if (it != model.end()) {
            ASSERT_EQ(value, it->second);
        }
        ASSERT_EQ(table.Count(), static_cast<std::int64_t>(model.size()));
    }
    // Every stored key must be unique after case folding, and the number of keys must match the
    // model.
    std::set<std::string> seen;
    for (const TPair& pair : table.Pairs())
        EXPECT_TRUE(seen.insert(upper(pair.Key)).second) << pair.Key;
    EXPECT_EQ(seen.size(), model.size());
}

class RecordingTable : public TStringHashTable
{
public:
    RecordingTable() : TStringHashTable(true, 2.0, 0) {}
    std::vector<std::pair<HashNotification, std::string>> events;

protected:
    // Records each notification with the node's key and value as they are at the moment of the
    // call.
    void Notify(THashNode& node, HashNotification action) override
    {
        events.emplace_back(action, node.key + "=" + node.value);
    }
};

TEST(StringHashTable, NotifiesAddChangeAndRemove)
{
    RecordingTable table;
    table.Put("a", "1");
    table.Put("a", "2");
    table.Clear();
    using N = HashNotification;
    // Overwriting a value sends ValueChanging with the old value, then ValueChanged with the new
    // one; Clear reports each entry as Removed.
    const std::vector<std::pair<N, std::string>> expected = {{N::Added, "a=1"},
                                                             {N::ValueChanging, "a=1"},
                                                             {N::ValueChanged, "a=2"},
                                                             {N::Removed, "a=2"}};
    EXPECT_EQ(table.events, expected);
}

}  // namespace
}  // namespace setup::engine
