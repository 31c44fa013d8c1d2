/*
 * Maps the id bytes of a 7z coder to the method that decodes it and to the name an error shows,
 * both from one table. A lookup compares the whole id, so a short id such as {0x03} never matches
 * a longer one that begins with it. Ids outside the table and rows marked Unsupported both give
 * CoderMethod::Unsupported, and only MethodName tells them apart. The two predicates pick out the
 * methods liblzma handles and, among those, the filters.
 */
#include "standins/archive/coder_methods.h"

#include <algorithm>
#include <iterator>

namespace standins::archive {
namespace {

struct MethodRow
{
    std::vector<std::uint8_t> id;
    CoderMethod method;
    const char* name;
};

// The branch filters have a short id and, in older archives, a long one.
const MethodRow kMethods[] = {
    {{0x00}, CoderMethod::Copy, "Copy"},
    {{0x03, 0x01, 0x01}, CoderMethod::Lzma, "LZMA"},
    {{0x21}, CoderMethod::Lzma2, "LZMA2"},
    {{0x03}, CoderMethod::Delta, "Delta"},
    {{0x04}, CoderMethod::X86, "BCJ"},
    {{0x03, 0x03, 0x01, 0x03}, CoderMethod::X86, "BCJ"},
    {{0x05}, CoderMethod::PowerPc, "PPC"},
    {{0x03, 0x03, 0x02, 0x05}, CoderMethod::PowerPc, "PPC"},
    {{0x06}, CoderMethod::Ia64, "IA64"},
    {{0x03, 0x03, 0x04, 0x01}, CoderMethod::Ia64, "IA64"},
    {{0x07}, CoderMethod::Arm, "ARM"},
    {{0x03, 0x03, 0x05, 0x01}, CoderMethod::Arm, "ARM"},
    {{0x08}, CoderMethod::ArmThumb, "ARMT"},
    {{0x03, 0x03, 0x07, 0x01}, CoderMethod::ArmThumb, "ARMT"},
    {{0x0A}, CoderMethod::Arm64, "ARM64"},
    {{0x09}, CoderMethod::Sparc, "SPARC"},
    {{0x03, 0x03, 0x08, 0x05}, CoderMethod::Sparc, "SPARC"},
    {{0x03, 0x03, 0x01, 0x1B}, CoderMethod::Bcj2, "BCJ2"},
    {{0x04, 0x01, 0x08}, CoderMethod::Deflate, "Deflate"},
    {{0x04, 0x02, 0x02}, CoderMethod::BZip2, "BZip2"},
    {{0x03, 0x04, 0x01}, CoderMethod::Ppmd, "PPMd"},
    {{0x06, 0xF1, 0x07, 0x01}, CoderMethod::Aes, "7zAES"},
    // Known, but not decoded here.
    {{0x04, 0x01, 0x09}, CoderMethod::Unsupported, "Deflate64"},
    {{0x0B}, CoderMethod::Unsupported, "RISCV"},
    {{0x04, 0xF7, 0x11, 0x01}, CoderMethod::Unsupported, "Zstandard"},
    {{0x04, 0xF7, 0x11, 0x04}, CoderMethod::Unsupported, "LZ4"},
};

// A linear scan. No two rows share an id, so the order of the rows does not change the result.
const MethodRow* Find(const std::vector<std::uint8_t>& id)
{
    const auto row = std::find_if(std::begin(kMethods), std::end(kMethods),
                                  [&](const MethodRow& r) { return r.id == id; });
    return row == std::end(kMethods) ? nullptr : row;
}

}  // namespace

CoderMethod MethodOf(const std::vector<std::uint8_t>& id)
{
    const MethodRow* row = Find(id);
    return row == nullptr ? CoderMethod::Unsupported : row->method;
}

std::string MethodName(const std::vector<std::uint8_t>& id)
{
    if (const MethodRow* row = Find(id))
        return row->name;
    // An unknown id prints two digits per byte, high nibble first: {0x04, 0x01, 0x0A} gives
    // "method 04010A".
    static const char kDigits[] = "0123456789ABCDEF";
    std::string name = "method ";
    for (const std::uint8_t byte : id) {
        name += kDigits[byte >> 4];
        name += kDigits[byte & 15];
    }
    return name;
}

// Delta and the single-input branch converters. BCJ2 is not among them, because it has its own
// stream with four inputs.
bool IsLiblzmaFilter(CoderMethod method)
{
    switch (method) {
        case CoderMethod::Delta:
        case CoderMethod::X86:
        case CoderMethod::PowerPc:
        case CoderMethod::Ia64:
        case CoderMethod::Arm:
        case CoderMethod::ArmThumb:
        case CoderMethod::Arm64:
        case CoderMethod::Sparc:
            return true;
        default:
            return false;
    }
}

// True for the two LZMA methods and every filter above. False for Copy, Bcj2, Deflate, BZip2,
// Ppmd, Aes and Unsupported.
bool IsLiblzmaMethod(CoderMethod method)
{
    return method == CoderMethod::Lzma || method == CoderMethod::Lzma2 || IsLiblzmaFilter(method);
}

}  // namespace standins::archive
