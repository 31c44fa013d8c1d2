// A PPMd model that starts with less memory than the properties give, and is built again larger
// whenever it runs out, decodes exactly as the model of the full size: over 7-Zip's archives,
// from the smallest memory up, so that it grows and decodes again several times.
#include "standins/archive/byte_source.h"
#include "standins/archive/coder_methods.h"
#include "standins/archive/coder_streams.h"
#include "standins/archive/seven_zip_archive.h"
#include "tests/support/fixture_files.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace standins::archive {
namespace {

std::vector<std::uint8_t> DecodeFolder(IByteSource& source, const SevenZipArchive& archive,
                                       const Folder& folder, std::uint32_t firstModelSize)
{
    CoderStreamPtr stream = MakePpmdStream(
        MakePackStream(source, archive.PackOffset(folder),
                       archive.Streams().packSizes.at(folder.firstPackStream)),
        folder.coders.at(0).properties, folder.UnpackSize(), firstModelSize);
    std::vector<std::uint8_t> data(static_cast<std::size_t>(folder.UnpackSize()));
    std::size_t done = 0;
    while (const std::size_t got = stream->Read(data.data() + done, data.size() - done))
        done += got;
    EXPECT_EQ(done, data.size());
    return data;
}

TEST(PpmdStream, AModelGrownFromTheSmallestMemoryDecodesAsTheFullOne)
{
    for (const char* name : {"ppmd.7z", "ppmd_o32_mem64k.7z", "ppmd_mx1_unsolid.7z"}) {
        SCOPED_TRACE(name);
        MemoryByteSource source(testing::ReadFixture(std::string("methods/") + name));
        const SevenZipArchive archive(source);
        std::size_t checked = 0;
        for (const Folder& folder : archive.Streams().folders) {
            if (folder.coders.size() != 1 || MethodOf(folder.coders[0].id) != CoderMethod::Ppmd)
                continue;
            const std::vector<std::uint8_t> full = DecodeFolder(source, archive, folder, UINT32_MAX);
            EXPECT_TRUE(DecodeFolder(source, archive, folder, 1) == full);
            ++checked;
        }
        EXPECT_GT(checked, 0u);
    }
}

}  // namespace
}  // namespace standins::archive
