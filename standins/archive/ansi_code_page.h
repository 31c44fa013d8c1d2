// The ANSI code page a caller reads entry names in. Windows spells a character the code page lacks
// as a look-alike ("best fit"): a fullwidth full stop becomes "." and a set minus "\", so a name
// that stays in its folder in UTF-16 may climb out of it in ANSI.
#pragma once

#include <string>
#include <string_view>

namespace standins::archive {

class IAnsiCodePage
{
public:
    // The bytes of one character (one unit, or a surrogate pair) in the code page.
    virtual std::string Character(std::u16string_view character) const = 0;

protected:
    ~IAnsiCodePage() = default;
};

// A stand-in for where no Windows code page is at hand: the fullwidth forms of ASCII and the other
// look-alikes Windows' best-fit tables give for ".", "/", "\" and ":" become that ASCII character,
// Latin-1 stays itself and the rest becomes "?".
class LookAlikeCodePage final : public IAnsiCodePage
{
public:
    std::string Character(std::u16string_view character) const override;
};

}  // namespace standins::archive
