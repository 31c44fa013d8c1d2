// Every archive 7-Zip made at build time at each level and with each method extracts to the
// bytes it was made from, or is refused before anything is written, naming its method.
#include "standins/archive/archive_error.h"
#include "standins/archive/crc32.h"
#include "standins/archive/extractor.h"
#include "standins/archive/seven_zip_aes.h"
#include "standins/archive/tests/memory_target.h"
#include "tests/support/fixture_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace standins::archive {
namespace {

// Maps backslash to slash and keeps only the low byte of each unit, so bin\\arm.bin becomes the
// fixture path bin/arm.bin; only ASCII names survive unchanged.
std::string Narrow(const std::u16string& name)
{
    std::string path;
    for (const char16_t unit : name)
        path += unit == u'\\' ? '/' : static_cast<char>(unit);
    return path;
}

TEST(MethodMatrix, EveryArchive7ZipMakesExtractsByteForByteOrIsRefusedByMethod)
{
    const std::vector<testing::MethodFixture> archives = testing::MethodFixtures();
    // At least 60 fixtures, so a list that has shrunk fails instead of passing on too few
    // archives.
    ASSERT_GE(archives.size(), 60u);
    for (const testing::MethodFixture& entry : archives) {
        SCOPED_TRACE(entry.name);
        MemoryByteSource source(testing::ReadFixture("methods/" + entry.name));
        // Every fixture gets the same password callback, answering "secret".
        ArchivePassword password([] { return std::optional<std::u16string>(u"secret"); });
        testing::MemoryTarget target;
        testing::RecordingEvents events;
        try {
            const SevenZipArchive archive(source, &password);
            ExtractEntries(archive, std::vector<bool>(archive.Items().size(), true),
                           PathMode::KeepFolders, target, events, LookAlikeCodePage());
        } catch (const ArchiveError& failure) {
            EXPECT_FALSE(entry.refusedMethod.empty()) << failure.what();
            EXPECT_EQ(failure.Code(), ErrorCode::CannotOpen);
            EXPECT_NE(std::string(failure.what()).find(entry.refusedMethod), std::string::npos)
                << failure.what();
            EXPECT_TRUE(target.files.empty());
            EXPECT_TRUE(target.folders.empty());
            continue;
        }
        EXPECT_TRUE(entry.refusedMethod.empty());
        // Exactly kMethodFixtureFiles files, each compared with the input it was made from under
        // methods/input.
        EXPECT_EQ(target.files.size(), testing::kMethodFixtureFiles);
        for (const auto& [name, content] : target.files) {
            EXPECT_TRUE(content == testing::ReadFixture("methods/input/" + Narrow(name)))
                << Narrow(name);
        }
    }
}

// Reads size bytes starting at `at`, most significant last: bytes 34 12 give 0x1234. at() throws
// when the range passes the end.
std::uint64_t LittleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int size)
{
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes.at(at + static_cast<std::size_t>(i));
    return value;
}

// Writes the low byte first, the inverse of LittleEndian for four bytes.
void PutLittleEndian32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

struct Outcome
{
    std::optional<ArchiveError> failure;
    testing::MemoryTarget target;
};

// Takes the bytes by value and moves them into the source, so callers can hand over a damaged
// copy.
Outcome ExtractAll(std::vector<std::uint8_t> bytes)
{
    Outcome outcome;
    MemoryByteSource source(std::move(bytes));
    testing::RecordingEvents events;
    try {
        const SevenZipArchive archive(source);
        ExtractEntries(archive, std::vector<bool>(archive.Items().size(), true),
                       PathMode::KeepFolders, outcome.target, events, LookAlikeCodePage());
    } catch (const ArchiveError& failure) {
        outcome.failure = failure;
    }
    return outcome;
}

// Each file kept is the file it was made from.
void ExpectKeptFilesWhole(const testing::MemoryTarget& target)
{
    for (const auto& [name, content] : target.files) {
        EXPECT_TRUE(content == testing::ReadFixture("methods/input/" + Narrow(name)))
            << Narrow(name);
    }
}

TEST(MethodMatrix, DamagedPpmdDataFailsAndLeavesNoDamagedFile)
{
    // One block per file, the header plain after them.
    const std::vector<std::uint8_t> archive = testing::ReadFixture("methods/ppmd_mx1_unsolid.7z");
    // The packed data begins right after the signature header, since in this archive the header
    // follows the data.
    const std::size_t data = kSignatureHeaderSize;
    struct Damage
    {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
    };
    const Damage damages[] = {
        {"the range coder's leading zero", data, 0x80},
        {"the first symbols", data + 5, 0x5A},
        {"well inside", data + 20000, 0xFF},
        {"all ones", data + 40000, 0xFF},
        {"all zeros", data + 60000, 0x00},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        std::vector<std::uint8_t> bytes = archive;
        // Ensures each damage really changes the byte; otherwise the case would test an intact
        // archive.
        ASSERT_NE(bytes.at(damage.offset), damage.value);
        bytes[damage.offset] = damage.value;
        // A run of equal bytes, which a range coder reads as extreme codes.
        if (damage.value == 0x00 || damage.value == 0xFF)
            std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(damage.offset), 3000,
                        damage.value);
        const Outcome outcome = ExtractAll(std::move(bytes));
        ASSERT_TRUE(outcome.failure.has_value());
        EXPECT_EQ(outcome.failure->Code(), ErrorCode::DataCorrupt) << outcome.failure->what();
        // At least one file was started and then removed, so the damage was met during extraction,
        // not at opening.
        EXPECT_FALSE(outcome.target.discarded.empty());
        // Whatever files remain must match their inputs byte for byte.
        ExpectKeptFilesWhole(outcome.target);
    }
}

TEST(MethodMatrix, PpmdPropertiesBeyondTheFormatAreRefusedBeforeWriting)
{
    const std::vector<std::uint8_t> archive = testing::ReadFixture("methods/ppmd_mx1_unsolid.7z");
    // The coder in the plain header: id 03 04 01 with five property bytes.
    const std::array<std::uint8_t, 5> coder = {0x23, 0x03, 0x04, 0x01, 0x05};
    // Takes the first place the five-byte pattern occurs; the five property bytes begin right
    // after it.
    const auto found = std::search(archive.begin(), archive.end(), coder.begin(), coder.end());
    ASSERT_NE(found, archive.end());
    const auto properties = static_cast<std::size_t>(found - archive.begin()) + coder.size();
    // Byte 0 is the order and bytes 1 to 4 the memory size in little-endian order: FF 07 00 00 is
    // 0x7FF, that is 2047.
    const std::array<std::uint8_t, 5> cases[] = {
        {1, 0x00, 0x00, 0x10, 0x00},   // order 1
        {65, 0x00, 0x00, 0x10, 0x00},  // order 65
        {6, 0xFF, 0x07, 0x00, 0x00},   // 2047 bytes of memory
        {6, 0xFF, 0xFF, 0xFF, 0xFF},   // 4 GiB less one byte
    };
    for (const auto& values : cases) {
        SCOPED_TRACE(static_cast<int>(values[0]));
        std::vector<std::uint8_t> bytes = archive;
        std::copy(values.begin(), values.end(),
                  bytes.begin() + static_cast<std::ptrdiff_t>(properties));
        // The header's digest, then the start header's own.
        const auto offset = static_cast<std::size_t>(LittleEndian(bytes, 12, 8));
        const auto size = static_cast<std::size_t>(LittleEndian(bytes, 20, 8));
        PutLittleEndian32(bytes, 28, Crc32(bytes.data() + kSignatureHeaderSize + offset, size));
        PutLittleEndian32(bytes, 8, Crc32(bytes.data() + 12, 20));
        const Outcome outcome = ExtractAll(std::move(bytes));
        ASSERT_TRUE(outcome.failure.has_value());
        EXPECT_EQ(outcome.failure->Code(), ErrorCode::CannotOpen);
        EXPECT_NE(std::string(outcome.failure->what()).find("PPMd"), std::string::npos)
            << outcome.failure->what();
        // The properties are refused while the archive is being opened, so no file is created.
        EXPECT_TRUE(outcome.target.files.empty());
    }
}

}  // namespace
}  // namespace standins::archive
