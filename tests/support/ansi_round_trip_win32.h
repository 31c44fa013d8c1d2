// Whether the code page of the ANSI file calls holds a text: the tests' own round trip through
// the system's conversions, so that a test of the product's ANSI names decides its skip without
// the product's conversion.
#pragma once

#include <string>

namespace testsupport {

// The text converted to that code page and back is the text itself.
bool AnsiFileCodePageHolds(const std::wstring& text);
inline constexpr char kAnsiHoldsLookAlikes[] =
    "the ANSI code page holds fullwidth full stops and backslashes";

}  // namespace testsupport
