// The page-touching thread never changes what is in the memory it touches, and liblzma decodes
// through the allocator that starts it, whether a stream is read to its end or dropped early.
#include "standins/archive/dictionary_prefault.h"
#include "standins/archive/coder_streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace standins::archive {
namespace {

// Depends only on the position, so each byte can be recomputed when checking.
std::uint8_t PatternAt(std::size_t position)
{
    // Never zero at a page's first byte, where the thread writes.
    return static_cast<std::uint8_t>(position * 131 + 7);
}

TEST(PageToucher, KeepsWhatTheBlockHolds)
{
    // A size of whole MiB plus an odd tail, so the block does not end on a round boundary.
    std::vector<std::uint8_t> block((3 << 20) + 123);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = PatternAt(i);
    PageToucher toucher(block.data(), block.size());
    toucher.Finish();
    // Checked only after Finish has returned.
    for (std::size_t i = 0; i < block.size(); ++i)
        ASSERT_EQ(block[i], PatternAt(i)) << "at " << i;
}

// Word-like text, so LZMA2 finds matches far back in its dictionary.
std::vector<std::uint8_t> Text(std::size_t size)
{
    // A fixed seed makes the text the same on every run. Words have 2 to 8 letters and come from
    // at most 3000 shapes, so they repeat. The text is cut at exactly size bytes.
    std::vector<std::uint8_t> text;
    std::uint32_t state = 12345;
    while (text.size() < size) {
        state = state * 1103515245 + 12345;
        const std::uint32_t word = (state >> 16) % 3000;
        for (std::uint32_t letter = 0; letter < 2 + word % 7 && text.size() < size; ++letter)
            text.push_back(static_cast<std::uint8_t>('a' + (word * 7 + letter * 3) % 26));
        if (text.size() < size)
            text.push_back(' ');
    }
    return text;
}

struct Lzma2Data
{
    std::vector<std::uint8_t> packed;
    std::uint8_t property = 0;
};

Lzma2Data Compress(const std::vector<std::uint8_t>& plain, std::uint32_t dictionary)
{
    // Preset 1 fills in the other options; only the dictionary size is then changed.
    lzma_options_lzma options{};
    lzma_lzma_preset(&options, 1);
    options.dict_size = dictionary;
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    Lzma2Data data;
    lzma_filter filter = filters[0];
    std::uint32_t propertySize = 0;
    EXPECT_EQ(lzma_properties_size(&propertySize, &filter), LZMA_OK);
    // LZMA2's properties are a single byte, which is passed to the decoder as the coder's
    // property.
    EXPECT_EQ(propertySize, 1u);
    EXPECT_EQ(lzma_properties_encode(&filter, &data.property), LZMA_OK);
    // Output room of the input plus half of it plus 64 KiB.
    data.packed.resize(plain.size() + plain.size() / 2 + (1 << 16));
    std::size_t packedSize = 0;
    EXPECT_EQ(lzma_raw_buffer_encode(filters, nullptr, plain.data(), plain.size(),
                                     data.packed.data(), &packedSize, data.packed.size()),
              LZMA_OK);
    data.packed.resize(packedSize);
    return data;
}

TEST(DictionaryPrefault, Lzma2WithALargeDictionaryDecodesWhole)
{
    const std::vector<std::uint8_t> plain = Text(6 << 20);
    // The 8 MiB dictionary exceeds the 6 MiB of data, so matches can reach back across all of it.
    const Lzma2Data data = Compress(plain, 8 << 20);
    struct Case
    {
        const char* name;
        std::size_t readBeforeDropping;  // 0: to the end
    };
    // The second case reads 64 KiB and then destroys the stream with most of it still undecoded.
    for (const Case& c : {Case{"whole", 0}, Case{"dropped early", 1 << 16}}) {
        SCOPED_TRACE(c.name);
        MemoryByteSource source(data.packed);
        CoderStreamPtr stream = MakeLiblzmaStream(
            MakePackStream(source, 0, data.packed.size()),
            {LiblzmaCoder{CoderMethod::Lzma2, {data.property}, plain.size()}}, plain.size());
        const std::size_t wanted = c.readBeforeDropping != 0 ? c.readBeforeDropping : plain.size();
        std::vector<std::uint8_t> decoded(wanted);
        std::size_t got = 0;
        while (got < wanted) {
            const std::size_t more = stream->Read(decoded.data() + got, wanted - got);
            // Stops the test on an early end rather than looping forever.
            ASSERT_NE(more, 0u) << "ended after " << got;
            got += more;
        }
        EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), plain.begin()));
        if (c.readBeforeDropping == 0) {
            std::uint8_t beyond = 0;
            // After the whole output, one more read must report the end with 0.
            EXPECT_EQ(stream->Read(&beyond, 1), 0u);
        }
    }
}

}  // namespace
}  // namespace standins::archive
