// Every archive 7-Zip made at build time at each level and with each method extracts to the
// bytes it was made from, or is refused before anything is written, naming its method.
#include "standins/archive/archive_error.h"
#include "standins/archive/extractor.h"
#include "standins/archive/seven_zip_aes.h"
#include "standins/archive/tests/memory_target.h"
#include "tests/support/fixture_files.h"

#include <gtest/gtest.h>

namespace standins::archive {
namespace {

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
    ASSERT_GE(archives.size(), 60u);
    for (const testing::MethodFixture& entry : archives) {
        SCOPED_TRACE(entry.name);
        MemoryByteSource source(testing::ReadFixture("methods/" + entry.name));
        ArchivePassword password([] { return std::optional<std::u16string>(u"secret"); });
        testing::MemoryTarget target;
        testing::RecordingEvents events;
        try {
            const SevenZipArchive archive(source, &password);
            ExtractEntries(archive, std::vector<bool>(archive.Items().size(), true),
                           PathMode::KeepFolders, target, events);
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
        EXPECT_EQ(target.files.size(), testing::kMethodFixtureFiles);
        for (const auto& [name, content] : target.files) {
            EXPECT_TRUE(content == testing::ReadFixture("methods/input/" + Narrow(name)))
                << Narrow(name);
        }
    }
}

}  // namespace
}  // namespace standins::archive
