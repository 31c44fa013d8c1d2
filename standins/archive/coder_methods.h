// The coder methods of 7z blocks by their ids, with the names an error shows for those that
// cannot be decoded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace standins::archive {

enum class CoderMethod
{
    Copy,
    Lzma,
    Lzma2,
    Delta,
    X86,
    PowerPc,
    Ia64,
    Arm,
    ArmThumb,
    Arm64,
    Sparc,
    Bcj2,
    Deflate,
    BZip2,
    Ppmd,
    Aes,
    Unsupported
};

CoderMethod MethodOf(const std::vector<std::uint8_t>& id);
// "PPMd", "Deflate64", ... for a known method, the id in hexadecimal otherwise.
std::string MethodName(const std::vector<std::uint8_t>& id);
// The methods liblzma decodes: LZMA, LZMA2 and the branch and delta filters.
bool IsLiblzmaMethod(CoderMethod method);
bool IsLiblzmaFilter(CoderMethod method);

}  // namespace standins::archive
