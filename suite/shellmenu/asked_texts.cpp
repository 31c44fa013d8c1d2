/*
 * Builds once, on first use, the process-wide list of text keys and menu bitmap names asked of the
 * language libraries kShellLanguagePattern matches, and hands it out by reference.
 */
#include "suite/shellmenu/asked_texts.h"

namespace shellmenu {
namespace {

suite::AskedTexts List()
{
    suite::AskedTexts asked;
    asked.pattern = kShellLanguagePattern;
    asked.texts = {
        {L"shell_ext_3_shred"},
        {L"shell_ext_shred_free_space_wizard"},
        {L"shell_ext_shred_recycle_bin"},
    };
    // "vontar_shield" on Windows Vista and later, "vontar_shield_xp" before.
    asked.bitmaps = {L"vontar_shield", L"vontar_shield_xp"};
    return asked;
}

}  // namespace

const suite::AskedTexts& AskedTexts()
{
    static const suite::AskedTexts asked = List();
    return asked;
}

}  // namespace shellmenu
