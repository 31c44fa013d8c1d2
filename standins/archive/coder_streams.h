// The decoders of single coders as streams over their inputs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "standins/archive/archive_crypto.h"
#include "standins/archive/byte_source.h"
#include "standins/archive/coder_methods.h"
#include "standins/archive/coder_stream.h"

namespace standins::archive {

using CoderStreamPtr = std::unique_ptr<ICoderStream>;

// A packed stream of the archive file.
CoderStreamPtr MakePackStream(IByteSource& source, std::uint64_t offset, std::uint64_t size);
CoderStreamPtr MakeCopyStream(CoderStreamPtr input, std::uint64_t size);
CoderStreamPtr MakeAesStream(CoderStreamPtr input, const AesKey& key, const AesBlock& iv,
                             std::uint64_t size);

struct LiblzmaCoder
{
    CoderMethod method;
    std::vector<std::uint8_t> properties;
    std::uint64_t outputSize;
};
// A chain of liblzma's coders, from the block's side (first) towards the packed stream; when the
// last is a filter rather than LZMA or LZMA2 its input is taken as it stands.
CoderStreamPtr MakeLiblzmaStream(CoderStreamPtr input, const std::vector<LiblzmaCoder>& chain,
                                 std::uint64_t size);
CoderStreamPtr MakeDeflateStream(CoderStreamPtr input, std::uint64_t size);
CoderStreamPtr MakeBZip2Stream(CoderStreamPtr input, std::uint64_t size);
// PPMd with the coder's five property bytes; refuses properties it cannot decode with. The
// model's memory starts at firstModelSize (or the properties' size, if smaller) and grows as the
// data fills it: a damaged header may ask for gigabytes.
void CheckPpmdProperties(const std::vector<std::uint8_t>& properties);
CoderStreamPtr MakePpmdStream(CoderStreamPtr input, const std::vector<std::uint8_t>& properties,
                              std::uint64_t size, std::uint32_t firstModelSize = 16u << 20);
// Inputs in the header's order: main, call, jump, range coder.
CoderStreamPtr MakeBcj2Stream(std::array<CoderStreamPtr, 4> inputs, std::uint64_t size);

}  // namespace standins::archive
