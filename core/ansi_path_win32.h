// Names handed on to the ANSI file calls. The system's best-fit conversion turns a character the
// code page lacks into a look-alike (U+FF0E into ".", U+FF3C into "\"), so a folder named
// "proj＼．．" would come out as "proj\..", its parent. Only a form that reads back as the very
// name is handed on.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

// The code page of the ANSI file calls (the OEM one after SetFileApisToOEM).
unsigned FileApiCodePage();

// The text in that code page when it reads back as itself; nothing otherwise.
std::optional<std::string> OwnAnsiForm(std::wstring_view text);

// An existing object's path in that code page: its own form, else its short (8.3) form when that
// one reads back as itself; nothing when neither exists.
std::optional<std::string> OwnAnsiPathOrShortForm(const std::wstring& path);

// A full path that may not be there yet (a log to be written, a folder to be made): its longest
// existing part by that rule, the rest by its own form; nothing when either has none, or the path
// is no full path.
std::optional<std::string> OwnAnsiFormOfExistingPart(const std::wstring& path);

}  // namespace core
