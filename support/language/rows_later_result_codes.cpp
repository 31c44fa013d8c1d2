// Rows that follow the whole table, so every earlier row keeps its number: messages for results the
// libraries return beyond the table's first families (a refused algorithm and an abort as the
// shred engine reports them, the free-space wiper's partial fill, refusal and failed shred, the
// region overwrite's family), and the names of the shred engine's algorithms beyond 12, which a
// stored method may name.
#include "support/language/language_rows.h"

namespace language::rows {

// Returns ten rows from static storage, so the span stays valid for the program's whole run. The
// keys complete families that result_code_keys.cpp lists. error_fileshred gains -2 and -6.
// error_shredfree gains -4, -5 and -6. error_fileshredpart gets all five of its codes, -100 and -1
// to -4. Without these rows, the check that every family code has a text would fail for those
// keys.
std::span<const LanguageRow> LaterResultCodes() noexcept
{
    // error_fileshred-6 carries the same text as error_shred-6, so an abort reads alike whichever
    // family reports it. error_fileshredpart-2 repeats the invalid-algorithm text of
    // error_fileshred-2.
    static constexpr LanguageRow kRows[] = {
        {L"error_fileshred-2", L"Der Löschalgorithmus ist ungültig."},
        {L"error_fileshred-6", L"Datenvernichtung abgebrochen."},
        {L"error_shredfree-4",
         L"Der freie Speicherplatz konnte nicht vollständig belegt werden und wurde nur teilweise "
         L"gelöscht."},
        {L"error_shredfree-5",
         L"Der Löschalgorithmus ist ungültig. Der freie Speicherplatz wurde nicht gelöscht."},
        {L"error_shredfree-6",
         L"Nicht alle Fülldateien konnten überschrieben werden. Der freie Speicherplatz wurde "
         L"nicht vollständig gelöscht."},
        {L"error_fileshredpart-100", L"Der Bereich der Datei wurde überschrieben."},
        {L"error_fileshredpart-1", L"Das Dateihandle ist ungültig."},
        {L"error_fileshredpart-2", L"Der Löschalgorithmus ist ungültig."},
        {L"error_fileshredpart-3",
         L"Die Position in der Datei konnte nicht angesteuert werden. Der Bereich wurde nicht "
         L"vollständig überschrieben."},
        {L"error_fileshredpart-4",
         L"In die Datei konnte nicht geschrieben werden. Der Bereich wurde nicht vollständig "
         L"überschrieben."},
    };
    return kRows;
}

// Four rows for each algorithm number from 99 to 103, twenty in all. They follow the same key
// pattern the tests check for algorithms 0 to 12: a full name, a description, a short name, and a
// passes text that ends in the count, such as "(4x überschreiben)" for 100.
std::span<const LanguageRow> LaterAlgorithms() noexcept
{
    // A caller that builds a key from a stored method number finds its text here. For example,
    // "shred_algo_short_" plus 101 gives "Sechs gemischte Durchläufe".
    static constexpr LanguageRow kRows[] = {
        {L"shred_algo_99", L"Ein Durchlauf mit einem festen Zeichen"},
        {L"shred_algo_description_99",
         L"Die Daten werden in einem Durchlauf mit dem Zeichen überschrieben, das in den "
         L"Einstellungen festgelegt ist."},
        {L"shred_algo_short_99", L"Festes Zeichen"},
        {L"shred_algo_passes_99", L"Festes Zeichen (1x überschreiben)"},
        {L"shred_algo_100", L"Vier Durchläufe: Einsen, zwei Bitmuster und Zufallsdaten"},
        {L"shred_algo_description_100",
         L"Die Daten werden in vier Durchläufen überschrieben: mit Einsen, mit zwei "
         L"einander ergänzenden Bitmustern und zuletzt mit Zufallsdaten."},
        {L"shred_algo_short_100", L"Einsen und Bitmuster"},
        {L"shred_algo_passes_100", L"Einsen und Bitmuster (4x überschreiben)"},
        {L"shred_algo_101", L"Sechs Durchläufe mit Einsen, Zufallsdaten und festem Zeichen"},
        {L"shred_algo_description_101",
         L"Die Daten werden in sechs Durchläufen überschrieben: mit Einsen, Zufallsdaten, einem "
         L"festen Zeichen, erneut mit Einsen und zuletzt zweimal mit Zufallsdaten."},
        {L"shred_algo_short_101", L"Sechs gemischte Durchläufe"},
        {L"shred_algo_passes_101", L"Sechs gemischte Durchläufe (6x überschreiben)"},
        {L"shred_algo_102", L"Drei Durchläufe: Einsen und zweimal Nullen"},
        {L"shred_algo_description_102",
         L"Die Daten werden in drei Durchläufen überschrieben: zuerst mit Einsen, dann zweimal "
         L"mit Nullen."},
        {L"shred_algo_short_102", L"Einsen und Nullen"},
        {L"shred_algo_passes_102", L"Einsen und Nullen (3x überschreiben)"},
        {L"shred_algo_103", L"Drei Durchläufe: Zufallsdaten, Einsen und Nullen"},
        {L"shred_algo_description_103",
         L"Die Daten werden in drei Durchläufen überschrieben: mit Zufallsdaten, mit Einsen und "
         L"zuletzt mit Nullen."},
        {L"shred_algo_short_103", L"Zufall, Einsen, Nullen"},
        {L"shred_algo_passes_103", L"Zufall, Einsen, Nullen (3x überschreiben)"},
    };
    return kRows;
}

}  // namespace language::rows
