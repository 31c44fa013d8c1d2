#include "support/language/result_code_keys.h"

namespace language {
namespace {

// What the libraries return: the encryption library and its self-extractor, the shred engine
// (its file-done results and VNTShredFile's; the region overwrite has a family of its own), the
// free-space wiper, the file-name wiper, the slack wipers, and the shadow-copy remover with its
// cluster wiper.
constexpr int kEnc[] = {0,   -1,  -2,  -3,  -4,  -5,  -6,  -7,  -8,  -9,  -10, -11,
                        -12, -13, -14, -15, -16, -17, -18, -19, -20, -21, -99, -284};
constexpr int kCode[] = {-285, -300};
constexpr int kSelf[] = {0, 1};
constexpr int kShred[] = {0, 1, -6};
constexpr int kShredFree[] = {1, -1, -2, -3, -4, -5, -6};
constexpr int kShredFreeNames[] = {1, -1};
constexpr int kWipe[] = {1, -1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12, -13, -14, -15};
constexpr int kShredFreeSlack[] = {1,  -1,  -2,  -3,  -4,  -5,  -6,  -7, -8,
                                   -9, -10, -11, -12, -13, -14, -15, -20};
constexpr int kFileShred[] = {-100, -1, -2, -3, -4, -5, -6, -10};
// VNTShredFilePart's own: its -3 and -4 are a failed seek and a failed write, not the rename and
// removal of the engine's family.
constexpr int kFileShredPart[] = {-100, -1, -2, -3, -4};

constexpr ResultCodeFamily kFamilies[] = {
    {L"error_enc", kEnc},
    {L"error_code", kCode},
    {L"error_self", kSelf},
    {L"error_shred", kShred},
    {L"error_shredfree", kShredFree},
    {L"error_shredfreenames", kShredFreeNames},
    {L"error_wipe", kWipe},
    {L"error_shredfreeslack", kShredFreeSlack},
    {L"error_fileshred", kFileShred},
    {L"error_fileshredpart", kFileShredPart},
};

}  // namespace

std::span<const ResultCodeFamily> ResultCodeFamilies() noexcept
{
    return kFamilies;
}

std::wstring ResultCodeKey(std::wstring_view prefix, int code)
{
    return std::wstring(prefix) + std::to_wstring(code);
}

}  // namespace language
