/*
 * Turns one folder (block) of a 7z archive into a readable stream of its unpacked data.
 * FolderGraph checks each coder and maps the folder's numbering of in and out streams.
 * StreamBuilder walks from the main out stream through the bind pairs down to the packed streams,
 * making a stream per coder, and FolderDecoder reads and skips on the result. The walk runs twice
 * with the same checks: CheckCoders passes no byte source, so nothing is built, while the
 * constructor passes the source and the pack ranges. Coders that liblzma runs and that feed one
 * another become a single liblzma stream.
 */
#include "standins/archive/folder_decoder.h"

#include "standins/archive/archive_error.h"
#include "standins/archive/coder_methods.h"
#include "standins/archive/coder_streams.h"
#include "standins/archive/read_ahead_stream.h"
#include "standins/archive/seven_zip_aes.h"

#include <lzma.h>

#include <algorithm>
#include <array>
#include <optional>

namespace standins::archive {
namespace {

// Upper bound of the scratch buffer Skip reads into.
constexpr std::size_t kInputChunk = 1 << 16;

[[noreturn]] void ThrowUnsupported(const std::string& what)
{
    throw ArchiveError(ErrorCode::CannotOpen, "unsupported archive: " + what);
}

std::uint32_t InStreamsOf(const Coder& coder)
{
    // Only BCJ2 takes several in streams (four); every other method takes one, and FolderGraph
    // refuses a coder that declares anything else.
    return MethodOf(coder.id) == CoderMethod::Bcj2 ? 4 : 1;
}

// Where each coder's streams start in the folder's numbering of in and out streams, and what
// feeds each in stream.
class FolderGraph
{
public:
    explicit FolderGraph(const Folder& folder) : m_folder(folder)
    {
        std::size_t in = 0;
        for (const Coder& coder : folder.coders) {
            if (MethodOf(coder.id) == CoderMethod::Unsupported)
                ThrowUnsupported(MethodName(coder.id) + " method");
            if (coder.outStreams != 1 || coder.inStreams != InStreamsOf(coder))
                ThrowUnsupported(MethodName(coder.id) + " with these streams");
            // Running sum of in streams: coders with 1, 4 and 1 in streams start at 0, 1 and 5.
            m_firstIn.push_back(in);
            in += coder.inStreams;
        }
    }

    const Folder& Get() const { return m_folder; }
    std::size_t CoderCount() const { return m_folder.coders.size(); }
    // With one out stream per coder, coder i owns out stream i.
    const Coder& CoderOfOut(std::uint64_t out) const
    {
        if (out >= m_folder.coders.size())
            ThrowUnsupported("coder tree");
        return m_folder.coders[static_cast<std::size_t>(out)];
    }
    std::uint64_t InStream(const Coder& coder, std::size_t i) const
    {
        // The coder's index is its distance from the start of the folder's coder vector, so the
        // coder must be an element of that very vector.
        return m_firstIn[static_cast<std::size_t>(&coder - m_folder.coders.data())] + i;
    }
    std::uint64_t OutStream(const Coder& coder) const
    {
        return static_cast<std::uint64_t>(&coder - m_folder.coders.data());
    }
    // The out stream bound to an in stream, if any.
    std::optional<std::uint64_t> BoundOut(std::uint64_t in) const
    {
        const auto pair = std::find_if(m_folder.bindPairs.begin(), m_folder.bindPairs.end(),
                                       [&](const BindPair& p) { return p.inIndex == in; });
        // Without a bind pair the in stream must be one of the folder's packed streams, which
        // PackedPosition then locates.
        if (pair == m_folder.bindPairs.end())
            return std::nullopt;
        return pair->outIndex;
    }
    // The position among the folder's packed streams of an in stream fed from one.
    std::size_t PackedPosition(std::uint64_t in) const
    {
        const auto& packed = m_folder.packedStreams;
        const auto at = std::find(packed.begin(), packed.end(), in);
        // An in stream neither bound nor packed would leave a coder without input.
        if (at == packed.end())
            ThrowUnsupported("coder tree");
        return static_cast<std::size_t>(at - packed.begin());
    }

private:
    const Folder& m_folder;
    std::vector<std::size_t> m_firstIn;
};

// Walks the tree from the folder's data down to its packed streams, once to check it and once
// to build the streams; depth is bounded so a damaged header cannot loop.
class StreamBuilder
{
public:
    StreamBuilder(const FolderGraph& graph, IByteSource* source,
                  std::vector<std::pair<std::uint64_t, std::uint64_t>> packs,
                  ArchivePassword* password)
        : m_graph(graph), m_source(source), m_packs(std::move(packs)), m_password(password)
    {}

    CoderStreamPtr Output(std::uint64_t out, std::size_t depth)
    {
        // A bind pair leading back to an earlier coder would otherwise recurse without end; in a
        // valid tree each level uses another coder, so depth stays within their count.
        if (depth > m_graph.CoderCount())
            ThrowUnsupported("coder tree");
        const Coder& coder = m_graph.CoderOfOut(out);
        const std::uint64_t size = m_graph.Get().unpackSizes.at(static_cast<std::size_t>(out));
        const CoderMethod method = MethodOf(coder.id);
        if (IsLiblzmaMethod(method))
            return LiblzmaChain(coder, size, depth);
        if (method == CoderMethod::Bcj2) {
            std::array<CoderStreamPtr, 4> inputs;
            for (std::size_t i = 0; i < inputs.size(); ++i)
                inputs[i] = Input(m_graph.InStream(coder, i), depth);
            // All four inputs are walked first, so a check covers every BCJ2 branch even though
            // nothing is made.
            return Build([&] { return MakeBcj2Stream(std::move(inputs), size); });
        }
        CoderStreamPtr input = Input(m_graph.InStream(coder, 0), depth);
        switch (method) {
            case CoderMethod::Copy:
                return Build([&] { return MakeCopyStream(std::move(input), size); });
            case CoderMethod::Deflate:
                return Build([&] { return MakeDeflateStream(std::move(input), size); });
            case CoderMethod::BZip2:
                return Build([&] { return MakeBZip2Stream(std::move(input), size); });
            case CoderMethod::Ppmd:
                // Checked before Build so the check walk rejects bad PPMd properties too.
                CheckPpmdProperties(coder.properties);
                return Build(
                    [&] { return MakePpmdStream(std::move(input), coder.properties, size); });
            case CoderMethod::Aes: {
                // Parsed before the source test, so CheckCoders refuses bad AES properties as
                // well, yet passes an encrypted folder without asking for the password.
                const AesCoderProperties properties = ParseAesProperties(coder.properties);
                if (m_source == nullptr)
                    return nullptr;
                if (m_password == nullptr)
                    throw ArchiveError(ErrorCode::CannotOpen, "the archive needs a password");
                return MakeAesStream(std::move(input), m_password->KeyFor(properties),
                                     properties.iv, size);
            }
            default:
                ThrowUnsupported(MethodName(coder.id) + " method");
        }
    }

private:
    CoderStreamPtr Input(std::uint64_t in, std::size_t depth)
    {
        if (const std::optional<std::uint64_t> out = m_graph.BoundOut(in))
            return Output(*out, depth + 1);
        const std::size_t position = m_graph.PackedPosition(in);
        if (m_source == nullptr)
            return nullptr;
        // m_packs follows the order of the folder's packed streams, as the constructor lays them
        // out.
        const auto& [offset, size] = m_packs.at(position);
        return MakePackStream(*m_source, offset, size);
    }

    // liblzma's coders that feed one another run as one chain of liblzma.
    CoderStreamPtr LiblzmaChain(const Coder& top, std::uint64_t size, std::size_t depth)
    {
        std::vector<LiblzmaCoder> chain;
        const Coder* coder = &top;
        for (;;) {
            const CoderMethod method = MethodOf(coder->id);
            chain.push_back({method, coder->properties,
                             m_graph.Get().unpackSizes.at(
                                 static_cast<std::size_t>(m_graph.OutStream(*coder)))});
            const std::uint64_t in = m_graph.InStream(*coder, 0);
            const std::optional<std::uint64_t> below = m_graph.BoundOut(in);
            // The coder below joins only when the current one is a liblzma filter, its input is
            // bound to a liblzma coder's output, the chain stays shorter than LZMA_FILTERS_MAX and
            // the depth bound of Output still holds.
            const bool joins = IsLiblzmaFilter(method) && below &&
                               IsLiblzmaMethod(MethodOf(m_graph.CoderOfOut(*below).id)) &&
                               chain.size() + 1 < LZMA_FILTERS_MAX &&
                               depth + chain.size() <= m_graph.CoderCount();
            if (!joins) {
                // A chain of k coders spans k-1 levels below the top, so the input continues at
                // that depth; Output adds one more for a bound input.
                CoderStreamPtr input = Input(in, depth + chain.size() - 1);
                return Build([&] { return MakeLiblzmaStream(std::move(input), chain, size); });
            }
            coder = &m_graph.CoderOfOut(*below);
        }
    }

    // A check only walks the tree; building makes the streams.
    template <typename Make>
    CoderStreamPtr Build(Make make)
    {
        // During a check the lambdas are never called, so the inputs they would take are not moved
        // and are dropped as null.
        return m_source == nullptr ? nullptr : make();
    }

    const FolderGraph& m_graph;
    IByteSource* m_source;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> m_packs;
    ArchivePassword* m_password;
};

std::uint64_t MainOut(const Folder& folder)
{
    // With one out stream per coder, n coders need n-1 bind pairs: two coders and one pair leave
    // exactly the main stream unbound.
    const std::size_t out = folder.MainOutStream();
    // Every out stream is either the folder's data or bound to one in stream.
    if (folder.bindPairs.size() + 1 != folder.OutStreamCount())
        ThrowUnsupported("coder tree");
    return out;
}

}  // namespace

std::uint32_t BoundedDictionarySize(std::uint32_t requested, std::uint64_t output)
{
    // Caps the dictionary at the output size but not below liblzma's minimum: a request of 64 MiB
    // for 10000 bytes of output gives 10000; for 100 bytes it gives LZMA_DICT_SIZE_MIN.
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(requested, std::max<std::uint64_t>(output, LZMA_DICT_SIZE_MIN)));
}

void CheckCoders(const Folder& folder)
{
    const FolderGraph graph(folder);
    // No source, packs or password: every Build returns nullptr, so only the tree and the coders'
    // properties are checked.
    StreamBuilder(graph, nullptr, {}, nullptr).Output(MainOut(folder), 0);
}

bool IsEncrypted(const Folder& folder)
{
    return std::any_of(folder.coders.begin(), folder.coders.end(),
                       [](const Coder& c) { return MethodOf(c.id) == CoderMethod::Aes; });
}

FolderDecoder::FolderDecoder(IByteSource& source, std::uint64_t packOffset,
                             const StreamsInfo& streams, const Folder& folder,
                             ArchivePassword* password, bool readAhead)
{
    // An unsupported tree fails here as CannotOpen before any stream is opened.
    CheckCoders(folder);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> packs;
    for (std::size_t i = 0; i < folder.packedStreams.size(); ++i) {
        const std::uint64_t size = streams.packSizes.at(folder.firstPackStream + i);
        // Packed streams lie back to back from packOffset: sizes 100 and 50 at offset 32 give
        // ranges (32, 100) and (132, 50).
        packs.emplace_back(packOffset, size);
        packOffset += size;
    }
    const FolderGraph graph(folder);
    m_output = StreamBuilder(graph, &source, std::move(packs), password).Output(MainOut(folder), 0);
    // The wrapper takes the whole chain, so every later Read goes through it.
    if (readAhead)
        m_output = std::make_unique<ReadAheadStream>(std::move(m_output));
}

FolderDecoder::~FolderDecoder() = default;

std::size_t FolderDecoder::Read(std::uint8_t* buffer, std::size_t size)
{
    return m_output->Read(buffer, size);
}

void FolderDecoder::Skip(std::uint64_t count)
{
    // Sized to the skip when that is smaller, so a short skip allocates little and a skip of zero
    // allocates nothing.
    std::vector<std::uint8_t> scratch(
        static_cast<std::size_t>(std::min<std::uint64_t>(count, kInputChunk)));
    while (count != 0) {
        const std::size_t got =
            Read(scratch.data(),
                 static_cast<std::size_t>(std::min<std::uint64_t>(count, scratch.size())));
        // A read of zero bytes before count is used up means the block ends before the entries
        // placed in it.
        if (got == 0) {
            throw ArchiveError(ErrorCode::DataCorrupt, "block shorter than its entries");
        }
        count -= got;
    }
}

}  // namespace standins::archive
