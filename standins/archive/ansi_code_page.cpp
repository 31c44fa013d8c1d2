#include "standins/archive/ansi_code_page.h"

namespace standins::archive {
namespace {

struct LookAlike
{
    char16_t unit;
    char ascii;
};

// Beyond the fullwidth block, which maps one to one onto ASCII.
constexpr LookAlike kLookAlikes[] = {
    {u'\u0589', ':'},   // Armenian full stop
    {u'\u2024', '.'},   // one dot leader
    {u'\u2044', '/'},   // fraction slash
    {u'\u2215', '/'},   // division slash
    {u'\u2216', '\\'},  // set minus
    {u'\u2236', ':'},   // ratio
    {u'\uFE13', ':'},   // vertical colon
    {u'\uFE52', '.'},   // small full stop
    {u'\uFE55', ':'},   // small colon
    {u'\uFE68', '\\'},  // small reverse solidus
};

}  // namespace

std::string LookAlikeCodePage::Character(std::u16string_view character) const
{
    if (character.size() != 1) {
        return "?";
    }
    const char16_t unit = character.front();
    if (unit <= 0xFF) {
        return std::string(1, static_cast<char>(unit));
    }
    if (unit >= u'\uFF01' && unit <= u'\uFF5E') {
        return std::string(1, static_cast<char>(unit - 0xFEE0));
    }
    for (const LookAlike& lookAlike : kLookAlikes) {
        if (lookAlike.unit == unit) {
            return std::string(1, lookAlike.ascii);
        }
    }
    return "?";
}

}  // namespace standins::archive
