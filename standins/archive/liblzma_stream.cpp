// LZMA, LZMA2 and the branch and delta filters through liblzma. A filter that does not sit on
// LZMA or LZMA2 in the block still runs in liblzma: its input goes in as stored LZMA2 chunks.
#include "standins/archive/archive_error.h"
#include "standins/archive/coder_streams.h"
#include "standins/archive/dictionary_prefault.h"
#include "standins/archive/folder_decoder.h"

#include <lzma.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace standins::archive {
namespace {

// Every setup failure here is reported as CannotOpen with the reason appended; only damage found
// while decoding becomes DataCorrupt.
[[noreturn]] void ThrowUnsupported(const char* what)
{
    throw ArchiveError(ErrorCode::CannotOpen, std::string("unsupported archive: ") + what);
}

// A method with no liblzma filter throws here, so the chain is rejected while the stream is built
// rather than when data is read. LZMA maps to plain LZMA1, which the constructor then turns into
// LZMA1EXT.
lzma_vli FilterId(CoderMethod method)
{
    switch (method) {
        case CoderMethod::Lzma:
            return LZMA_FILTER_LZMA1;
        case CoderMethod::Lzma2:
            return LZMA_FILTER_LZMA2;
        case CoderMethod::Delta:
            return LZMA_FILTER_DELTA;
        case CoderMethod::X86:
            return LZMA_FILTER_X86;
        case CoderMethod::PowerPc:
            return LZMA_FILTER_POWERPC;
        case CoderMethod::Ia64:
            return LZMA_FILTER_IA64;
        case CoderMethod::Arm:
            return LZMA_FILTER_ARM;
        case CoderMethod::ArmThumb:
            return LZMA_FILTER_ARMTHUMB;
        case CoderMethod::Arm64:
            return LZMA_FILTER_ARM64;
        case CoderMethod::Sparc:
            return LZMA_FILTER_SPARC;
        default:
            ThrowUnsupported("coder method");
    }
}

// Options that lzma_properties_decode allocated, freed with the filter array.
struct FilterChain
{
    // The array has one slot more than LZMA_FILTERS_MAX, for the LZMA_VLI_UNKNOWN entry that ends
    // the array liblzma reads.
    std::array<lzma_filter, LZMA_FILTERS_MAX + 1> filters{};
    // Only the first count entries own options, so only those are freed.
    std::size_t count = 0;

    // The array is terminated from the start, so it is a valid empty chain before anything is
    // added.
    FilterChain() { filters[0].id = LZMA_VLI_UNKNOWN; }
    ~FilterChain()
    {
        // lzma_properties_decode is given no allocator, so its options come from malloc and go
        // back with std::free.
        for (std::size_t i = 0; i < count; ++i)
            std::free(filters[i].options);
    }
    FilterChain(const FilterChain&) = delete;
    FilterChain& operator=(const FilterChain&) = delete;

    lzma_filter& Add(lzma_vli id, const std::uint8_t* properties, std::size_t size)
    {
        // The stored LZMA2 appended after a filter counts against this limit too, so a chain
        // ending in a filter can hold one coder fewer.
        if (count == LZMA_FILTERS_MAX)
            ThrowUnsupported("too many coders");
        lzma_filter filter{id, nullptr};
        // On failure count has not grown yet, so the destructor never frees the options of the
        // filter that failed.
        if (lzma_properties_decode(&filter, nullptr, properties, size) != LZMA_OK)
            ThrowUnsupported("coder properties");
        filters[count++] = filter;
        // The terminator moves up after each Add, which keeps the array valid at every step.
        filters[count].id = LZMA_VLI_UNKNOWN;
        // The reference points into the fixed array, so the caller can adjust the decoded options
        // in place before the decoder is built.
        return filters[count - 1];
    }
};

// A stored LZMA2 chunk holds at most this much.
constexpr std::size_t kStoredChunk = 1 << 16;

// Runs a whole chain of liblzma coders as one raw decoder over m_input, with its output capped at
// the SizedCoderStream size.
class LiblzmaStream : public SizedCoderStream
{
public:
    LiblzmaStream(CoderStreamPtr input, const std::vector<LiblzmaCoder>& chain, std::uint64_t size)
        : SizedCoderStream(size), m_input(std::move(input))
    {
        // The chain lives only for the constructor: its options are freed as soon as
        // lzma_raw_decoder has been set up.
        FilterChain filters;
        for (const LiblzmaCoder& coder : chain) {
            // Filters go in in chain order, and liblzma accepts only LZMA1 or LZMA2 as the last
            // filter; so chain.back() below decides whether a stored LZMA2 must close the chain.
            lzma_filter& filter = filters.Add(FilterId(coder.method), coder.properties.data(),
                                              coder.properties.size());
            // Branch and delta filters have no dictionary, so only LZMA and LZMA2 options are
            // adjusted below.
            if (coder.method != CoderMethod::Lzma && coder.method != CoderMethod::Lzma2)
                continue;
            auto* options = static_cast<lzma_options_lzma*>(filter.options);
            options->dict_size = BoundedDictionarySize(options->dict_size, coder.outputSize);
            if (coder.method == CoderMethod::Lzma) {
                // Stored LZMA data has no end mark; liblzma needs the size to end the stream, and
                // filters before it only flush their last bytes at that end.
                options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
                // The 64-bit output size is split into halves: 5 GiB (0x140000000) gives a low
                // half of 0x40000000 and a high half of 1.
                options->ext_size_low = static_cast<std::uint32_t>(coder.outputSize);
                options->ext_size_high = static_cast<std::uint32_t>(coder.outputSize >> 32);
                filter.id = LZMA_FILTER_LZMA1EXT;
            }
        }
        // chain must not be empty, because its last coder is read without a check.
        const CoderMethod last = chain.back().method;
        // A branch or delta filter in last place would be rejected by liblzma, so its input is fed
        // through a stored-only LZMA2 appended behind it.
        m_storedChunks = last != CoderMethod::Lzma && last != CoderMethod::Lzma2;
        if (m_storedChunks) {
            // Property byte 0 is the smallest LZMA2 dictionary; stored chunks are only copied, so
            // that is enough.
            const std::uint8_t smallestDictionary = 0;
            filters.Add(LZMA_FILTER_LZMA2, &smallestDictionary, 1);
            // Three header bytes plus the largest stored payload.
            m_chunk.resize(3 + kStoredChunk);
        }
        // Every allocation the decoder makes goes through m_prefault. lzma_end runs in the
        // destructor's body, while m_prefault still exists.
        m_stream.allocator = m_prefault.Allocator();
        if (lzma_raw_decoder(&m_stream, filters.filters.data()) != LZMA_OK)
            ThrowUnsupported("coder chain");
    }
    ~LiblzmaStream() override { lzma_end(&m_stream); }

protected:
    // Loops until some output is made or the data has ended; it returns 0 only after m_ended is
    // set.
    std::size_t Produce(std::uint8_t* buffer, std::size_t size) override
    {
        m_stream.next_out = buffer;
        m_stream.avail_out = size;
        while (m_stream.avail_out == size && !m_ended) {
            if (m_stream.avail_in == 0)
                Refill();
            const std::size_t inBefore = m_stream.avail_in;
            // LZMA_FINISH is used only once Refill has found the input exhausted, so liblzma never
            // takes a pause in the input for its end.
            const lzma_ret result = lzma_code(&m_stream, m_inputEnded ? LZMA_FINISH : LZMA_RUN);
            // Unwrapped input is read in place from m_input and released as liblzma takes it; in
            // stored mode it was already consumed when copied into m_chunk.
            if (!m_storedChunks)
                m_input.Consume(inBefore - m_stream.avail_in);
            if (result == LZMA_STREAM_END || result == LZMA_BUF_ERROR) {
                m_ended = true;  // no more output: the size check tells whether it was early
            } else if (result != LZMA_OK) {
                throw ArchiveError(ErrorCode::DataCorrupt, "packed data is damaged");
            } else if (m_stream.avail_out == size && m_stream.avail_in == inBefore &&
                       m_inputEnded) {
                m_ended = true;
            }
        }
        return size - m_stream.avail_out;
    }

private:
    void Refill()
    {
        if (m_inputEnded)
            return;
        const std::size_t available = m_input.Available();
        if (available == 0) {
            // In stored mode the first empty refill sends the LZMA2 end byte, so liblzma reaches
            // LZMA_STREAM_END and the filters give up their held-back bytes; the next empty refill
            // marks the input ended.
            if (m_storedChunks && !m_endWritten) {
                m_chunk[0] = 0x00;  // the end of the LZMA2 data
                m_stream.next_in = m_chunk.data();
                m_stream.avail_in = 1;
                m_endWritten = true;
                return;
            }
            m_inputEnded = true;
            return;
        }
        if (!m_storedChunks) {
            // Unwrapped input: liblzma reads m_input's bytes where they lie, and Produce consumes
            // what it took.
            m_stream.next_in = m_input.Data();
            m_stream.avail_in = available;
            return;
        }
        // A stored chunk: 1 resets the dictionary first, 2 keeps it; then the size less one.
        const std::size_t count = std::min(available, kStoredChunk);
        m_chunk[0] = m_firstChunk ? 0x01 : 0x02;
        m_chunk[1] = static_cast<std::uint8_t>((count - 1) >> 8);
        m_chunk[2] = static_cast<std::uint8_t>(count - 1);
        std::copy_n(m_input.Data(), count, m_chunk.begin() + 3);
        m_input.Consume(count);
        m_firstChunk = false;
        m_stream.next_in = m_chunk.data();
        m_stream.avail_in = 3 + count;
    }

    CoderInput m_input;
    DictionaryPrefault m_prefault;
    lzma_stream m_stream = LZMA_STREAM_INIT;
    bool m_storedChunks = false;
    // Only the first stored chunk resets the dictionary; later chunks continue it.
    bool m_firstChunk = true;
    bool m_endWritten = false;
    std::vector<std::uint8_t> m_chunk;
    bool m_inputEnded = false;
    bool m_ended = false;
};

}  // namespace

CoderStreamPtr MakeLiblzmaStream(CoderStreamPtr input, const std::vector<LiblzmaCoder>& chain,
                                 std::uint64_t size)
{
    return std::make_unique<LiblzmaStream>(std::move(input), chain, size);
}

}  // namespace standins::archive
