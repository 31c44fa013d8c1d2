// What a suite library asks its language libraries for: each key with the way the library fills
// the text, and the names of the bitmaps it loads. Each library lists its own; the check of the
// shipped language libraries formats every listed text the way its library does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace suite {

enum class TextForm
{
    Plain,         // shown as it is: no field
    Numbers,       // integer fields ("%d", "%ld", "%I64d") filled left to right
    Strings,       // "%s" fields filled left to right
    OnePath,       // one "%s" replaced by a path
    DateFormat,    // a strftime format; its result also names a log file
    FileFilter,    // a file dialog's filter: name and pattern pairs split by "|", ended by "||"
    Address,       // a web address
    RegistryName,  // a name in the registry keys the setup writes: the same in every language
    FileName,      // a file name the product ships beside its log template
};

struct AskedText
{
    std::wstring key;
    TextForm form = TextForm::Plain;
    int fields = 0;  // how many fields a Numbers or Strings text gets
};

struct AskedTexts
{
    std::wstring pattern;  // the per-language libraries' file-name pattern
    std::vector<AskedText> texts;
    std::vector<std::wstring> bitmaps;
};

bool IsAskedKey(const AskedTexts& asked, std::wstring_view key);

}  // namespace suite
