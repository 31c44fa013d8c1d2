// The Explorer menu's language libraries ("LingotextShellExt_*.dll"): the texts of the commands
// the setup writes under "Shell Extension" and the menu's shield, in the look of Windows Vista and
// later and in that of the versions before.
#include "support/language/shipped_tables.h"

namespace language {
namespace {

constexpr BitmapName kShellBitmaps[] = {
    {L"vontar_shield", 1},
    {L"vontar_shield_xp", 2},
};

constexpr LanguageRow kGermanShellRows[] = {
    {L"Language", L"Deutsch (German)"},
    {L"Language_codes", L"DE"},
    {L"shell_ext_3_shred", L"Sicher löschen"},
    {L"shell_ext_shred_free_space_wizard", L"Freien Speicherplatz löschen..."},
    {L"shell_ext_shred_recycle_bin", L"Papierkorb sicher löschen"},
};

constexpr LanguageRow kEnglishShellRows[] = {
    {L"Language", L"English"},
    {L"Language_codes", L"NTV"},
    {L"shell_ext_3_shred", L"Shred"},
    {L"shell_ext_shred_free_space_wizard", L"Wipe free space..."},
    {L"shell_ext_shred_recycle_bin", L"Shred Recycle Bin"},
};

}  // namespace

std::span<const BitmapName> ShellExtensionBitmapNames() noexcept
{
    return kShellBitmaps;
}

LanguageTable GermanShellExtensionTable() noexcept
{
    return {L"LingotextShellExt_DE.dll", L"DE", kGermanShellRows, kShellBitmaps};
}

LanguageTable EnglishShellExtensionTable() noexcept
{
    return {L"LingotextShellExt_NTV.dll", L"NTV", kEnglishShellRows, kShellBitmaps};
}

}  // namespace language
