// Messages for results the libraries return beyond the table's first families: a refused
// algorithm and an abort as the shred engine reports them, and the free-space wiper's partial fill
// and refusal. They follow the whole table, so every earlier row keeps its number.
#include "support/language/language_rows.h"

namespace language::rows {

std::span<const LanguageRow> LaterResultCodes() noexcept
{
    static constexpr LanguageRow kRows[] = {
        {L"error_fileshred-2", L"Der Löschalgorithmus ist ungültig."},
        {L"error_fileshred-6", L"Datenvernichtung abgebrochen."},
        {L"error_shredfree-4",
         L"Der freie Speicherplatz konnte nicht vollständig belegt werden und wurde nur teilweise "
         L"gelöscht."},
        {L"error_shredfree-5",
         L"Der Löschalgorithmus ist ungültig. Der freie Speicherplatz wurde nicht gelöscht."},
    };
    return kRows;
}

}  // namespace language::rows
