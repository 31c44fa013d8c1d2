// The result-code families of the language tables: a caller turns a library's numeric result into
// a text key by appending the number, sign included, to the family's prefix ("error_fileshred" and
// -4 give "error_fileshred-4"). Every language library carries a text for every key listed here.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace language {

struct ResultCodeFamily
{
    std::wstring_view prefix;
    std::span<const int> codes;
};

std::span<const ResultCodeFamily> ResultCodeFamilies() noexcept;
std::wstring ResultCodeKey(std::wstring_view prefix, int code);

}  // namespace language
