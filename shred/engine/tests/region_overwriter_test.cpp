/*
 * Checks OverwriteRegion against a fake file that records only seeks, write lengths and each
 * write's first byte, so pass counts, chunking, offsets above 4 GiB, extend-or-clip handling and
 * failure results can be checked without storing data. Each test builds a PassList with Passes(n),
 * runs OverwriteRegion and compares what RecordingFile logged: one seek per pass to the region's
 * start, writes chunked as the cases expect, and a flush at the end. ClipRegion is checked
 * alongside, with the same cases as the clipped overwrite.
 */
#include "shred/engine/region_overwriter.h"
#include "shred/engine/tests/shred_test_support.h"

#include <gtest/gtest.h>

namespace shred::testing {
namespace {

// Records seeks and writes without keeping the bytes, so ranges above 4 GiB cost nothing.
class RecordingFile : public IShredFile
{
public:
    std::vector<std::uint64_t> seeks;
    std::vector<std::uint32_t> writes;
    // Holds each write's first byte, which PassesArriveInOrder uses to tell the passes apart.
    std::vector<std::uint8_t> firstBytes;  // first byte of every write
    bool failSeek = false;
    // Zero-based index of the write call that fails; -1 never matches. The failing call is not
    // recorded, so writes.size() ends equal to this index.
    int failWriteAt = -1;
    bool flushed = false;
    // All ones by default, so a ClipToFile run never shortens a range unless a test sets a real
    // size.
    std::uint64_t size = ~0ull;
    bool failSize = false;

    bool GetSize(std::uint64_t& fileSize) override
    {
        fileSize = size;
        return !failSize;
    }
    bool Seek(std::uint64_t offset) override
    {
        seeks.push_back(offset);
        return !failSeek;
    }
    bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override
    {
        // Claims the whole length written even when failing; only the return value signals the
        // fault.
        written = length;
        if (static_cast<int>(writes.size()) == failWriteAt)
            return false;
        writes.push_back(length);
        firstBytes.push_back(data[0]);
        return true;
    }
    bool SetEndOfFile() override { return true; }
    bool SetTimes(std::uint64_t) override { return true; }
    // The assignment yields true, so Flush always succeeds and leaves a mark the tests check.
    bool Flush() override { return flushed = true; }
};

TEST(OverwriteRegion, WritesEveryPassOverTheWholeRange)
{
    struct Case
    {
        const char* name;
        int algorithm;
        std::uint64_t offset;
        std::uint64_t length;
        std::size_t writes;
        std::uint32_t firstWrite;
    };
    // The numbers follow from 65536-byte chunks: 65537 bytes in algorithm 0's single pass take
    // 65536 + 1, two writes; 131077 bytes take three chunks, and algorithm 1's three passes make
    // nine; algorithm 2's 35 passes of 65535 bytes are one write each. Length 0 still seeks once
    // per pass but writes nothing.
    const std::vector<Case> cases{
        {"algorithm 2 over 65535 bytes", 2, 0, 65535, 35, 65535},
        {"length 0", 4, 100, 0, 0, 0},
        {"above 4 GiB", 0, 0x100000010ull, 0x10001, 2, 65536},
        {"three chunks per pass", 1, 7, 65536 * 2 + 5, 9, 65536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingFile file;
        const PassList passes = Passes(c.algorithm);
        EXPECT_EQ(OverwriteRegion(&file, passes, c.offset, c.length, RegionEnd::Extend, 1000),
                  kShredDone);
        EXPECT_EQ(file.seeks, std::vector<std::uint64_t>(passes.size(), c.offset));
        EXPECT_EQ(file.writes.size(), c.writes);
        if (!file.writes.empty()) {
            EXPECT_EQ(file.writes.front(), c.firstWrite);
        }
        EXPECT_TRUE(file.flushed);
    }
}

// A caller's range is written whole, past the file's end too (the file grows); the cluster
// wiper's own use keeps its temporary file at its size.
TEST(OverwriteRegion, ExtendsTheFileOrIsClippedToItAsAsked)
{
    struct Case
    {
        const char* name;
        std::uint64_t size;
        std::uint64_t offset;
        std::uint64_t length;
        std::uint64_t extended;  // written per pass
        std::uint64_t clipped;   // written per pass
    };
    // Clipped is what lies between offset and the file's size, zero once offset reaches it: offset
    // 900, length 500, size 1000 gives 100. In the wrap case offset 10 plus ~0 overflows, yet
    // clipping still gives 1000 - 10 = 990; its extended value 0 marks the Extend run as skipped.
    const std::vector<Case> cases{
        {"inside", 1000, 100, 500, 500, 500},
        {"whole file", 1000, 0, 1000, 1000, 1000},
        {"longer than the file", 1000, 0, 5000, 5000, 1000},
        {"runs past the end", 1000, 900, 500, 500, 100},
        {"starts at the end", 1000, 1000, 10, 10, 0},
        {"starts far beyond", 1000, 100ull << 20, 10, 10, 0},
        {"length wraps around", 1000, 10, ~0ull, 0, 990},  // extended: see below
        {"empty file", 0, 0, 4096, 4096, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClipRegion(c.offset, c.length, c.size), c.clipped);
        for (const RegionEnd end : {RegionEnd::Extend, RegionEnd::ClipToFile}) {
            // Skipped for the wrapping length, whose Extend run would not end; it is exercised
            // below with a failing write.
            if (end == RegionEnd::Extend && c.extended == 0)
                continue;
            RecordingFile file;
            file.size = c.size;
            const PassList passes = Passes(2);
            EXPECT_EQ(OverwriteRegion(&file, passes, c.offset, c.length, end, 1000), kShredDone);
            std::uint64_t total = 0;
            for (std::uint32_t w : file.writes)
                total += w;
            // Bytes summed over all writes must be the per-pass amount times the number of passes
            // of algorithm 2.
            EXPECT_EQ(total, (end == RegionEnd::Extend ? c.extended : c.clipped) * passes.size());
            EXPECT_EQ(file.seeks, std::vector<std::uint64_t>(passes.size(), c.offset));
        }
    }
    // A range no disk can hold is written until the disk refuses.
    RecordingFile endless;
    // Index 100 fails, so 100 writes are logged before the error returns, all within the first
    // pass.
    endless.failWriteAt = 100;
    EXPECT_EQ(OverwriteRegion(&endless, Passes(2), 10, ~0ull, RegionEnd::Extend, 1000),
              kRegionWriteFailed);
    EXPECT_EQ(endless.writes.size(), 100u);

    // Only the clipped overwrite needs the size.
    RecordingFile unknownSize;
    unknownSize.failSize = true;
    // Without a size the clipped run cannot be bounded, and it reports kRegionSeekFailed before
    // writing anything.
    EXPECT_EQ(OverwriteRegion(&unknownSize, Passes(1), 0, 10, RegionEnd::ClipToFile, 1000),
              kRegionSeekFailed);
    EXPECT_TRUE(unknownSize.writes.empty());
    // Extend never asks for the size, so the same file succeeds with one 10-byte write per pass.
    EXPECT_EQ(OverwriteRegion(&unknownSize, Passes(1), 0, 10, RegionEnd::Extend, 1000), kShredDone);
    EXPECT_EQ(unknownSize.writes, std::vector<std::uint32_t>(Passes(1).size(), 10));
}

TEST(OverwriteRegion, PassesArriveInOrder)
{
    RecordingFile file;
    ASSERT_EQ(OverwriteRegion(&file, Passes(7), 0, 10, RegionEnd::Extend, 1000), kShredDone);
    // Passes(7) has four passes, and their first bytes arrive in list order.
    EXPECT_EQ(file.firstBytes, (std::vector<std::uint8_t>{0x00, 0xFF, 0x00, 0x61}));
}

TEST(OverwriteRegion, FailuresStopAtOnce)
{
    RecordingFile seekFails;
    seekFails.failSeek = true;
    EXPECT_EQ(OverwriteRegion(&seekFails, Passes(1), 0, 10, RegionEnd::Extend, 1000),
              kRegionSeekFailed);
    EXPECT_TRUE(seekFails.writes.empty());

    RecordingFile writeFails;
    // The second write fails; with one 10-byte write per pass it belongs to the second pass, and
    // no further write follows.
    writeFails.failWriteAt = 1;
    EXPECT_EQ(OverwriteRegion(&writeFails, Passes(1), 0, 10, RegionEnd::Extend, 1000),
              kRegionWriteFailed);
    EXPECT_EQ(writeFails.writes.size(), 1u);
    // A null file is rejected with its own result code.
    EXPECT_EQ(OverwriteRegion(nullptr, Passes(1), 0, 10, RegionEnd::Extend, 1000),
              kRegionBadHandle);
}

}  // namespace
}  // namespace shred::testing
