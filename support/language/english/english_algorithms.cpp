// English texts of the free-space wiping dialog and the names and descriptions of shred
// algorithms 0 to 10.
#include "support/language/english/english_rows.h"

namespace language::english {

// Returns the free-space wiping dialog's texts. The rows operation_1 to operation_3 name the three
// operations, and the three progress rows for free disk space, slack and file table entries use
// matching wording, so a rename belongs in both places.
std::span<const LanguageRow> FreeSpace() noexcept
{
    // A function-local static constexpr array is built at compile time and lives for the whole
    // program, so the span returned below never dangles and no allocation is needed, which lets
    // the function stay noexcept. The hour, minute and second rows are bare unit words with no
    // placeholder, so any time-left text is put together from numbers outside this table.
    static constexpr LanguageRow kRows[] = {
        {L"shred_dialog_shred_free_space_middle",
         L"Choose the drives whose free space is to be overwritten."},
        {L"shred_dialog_shred_free_space_shred_algo_intro",
         L"Choose the algorithm that overwrites the free space:"},
        {L"shred_dialog_shred_free_space_btn_schedule", L"Schedule..."},
        {L"shred_dialog_shred_free_space_operation_1", L"Wipe free disk space"},
        {L"shred_dialog_shred_free_space_operation_2", L"Wipe file slack"},
        {L"shred_dialog_shred_free_space_operation_3", L"Wipe file table entries"},
        {L"shred_dialog_shred_free_space_drives_name", L"Drive"},
        {L"shred_dialog_shred_free_space_drives_total", L"Total size"},
        {L"shred_dialog_shred_free_space_drives_free_space", L"Free space"},
        {L"shred_dialog_shred_free_space_progress_overall_group", L"Total progress"},
        {L"shred_dialog_shred_free_space_progress_operation_group", L"Current operation"},
        {L"shred_dialog_shred_free_space_progress_shred_free_disk", L"Wiping free disk space"},
        {L"shred_dialog_shred_free_space_progress_shred_slack", L"Wiping file slack"},
        {L"shred_dialog_shred_free_space_progress_shred_file_table", L"Wiping file table entries"},
        {L"shred_dialog_shred_free_space_progress_current_progress", L"Current progress"},
        {L"shred_dialog_shred_free_space_progress_est_time", L"Estimated time left:"},
        {L"shred_dialog_shred_free_space_progress_est_hours", L"hours"},
        {L"shred_dialog_shred_free_space_progress_est_minutes", L"minutes"},
        {L"shred_dialog_shred_free_space_progress_est_seconds", L"seconds"},
        {L"shred_dialog_shred_free_space_progress_shred_free_space_on",
         L"Wiping the free space of drive"},
        {L"shred_dialog_shred_free_space_progress_shredding_algorithm", L"Shredding algorithm:"},
    };
    // The array converts to a span over its 21 rows, of fixed size and read-only for callers.
    return kRows;
}

// Returns the rows for shred algorithms 0 to 10, grouped by kind rather than by algorithm: first
// the 11 long names, then the 11 descriptions, the 11 short names and the 11 names with pass
// counts, 44 rows in all. A key is its kind's prefix followed by the algorithm number, so adding
// an algorithm means adding one row to each of the four groups.
std::span<const LanguageRow> Algorithms() noexcept
{
    // The pass count in each passes row has to agree with its description. For example, algorithm
    // 2 describes 4 random passes, 27 pattern passes and 4 more random passes, 4 + 27 + 4 = 35, as
    // its passes row says. Algorithm 9 describes zeros and ones in turn three times plus one
    // random pass, 3 × 2 + 1 = 7. The passes rows also repeat the short names, so a changed short
    // name must be changed in both rows.
    static constexpr LanguageRow kRows[] = {
        {L"shred_algo_0", L"HMG Infosec Standard 5, Baseline"},
        {L"shred_algo_1", L"HMG Infosec Standard 5, Enhanced"},
        {L"shred_algo_2", L"Peter Gutmann's algorithm"},
        {L"shred_algo_3", L"U.S. Department of Defense Sanitizing (DOD 5220.22-M)"},
        {L"shred_algo_4", L"Bruce Schneier's algorithm"},
        {L"shred_algo_5", L"Navy Staff Office Publication (NAVSO P-5239-26) for RLL"},
        {L"shred_algo_6", L"The National Computer Security Center (NCSC-TG-025)"},
        {L"shred_algo_7", L"Air Force System Security Instruction 5020"},
        {L"shred_algo_8", L"US Army AR380-19"},
        {L"shred_algo_9", L"German standard VSITR"},
        {L"shred_algo_10", L"OPNAVINST 5239.1A"},
        {L"shred_algo_description_0",
         L"The data is overwritten once with zeros. Fast, for everyday use."},
        {L"shred_algo_description_1",
         L"The data is overwritten in three passes: a fixed pattern, its complement and finally "
         L"random data."},
        {L"shred_algo_description_2",
         L"The data is overwritten in 35 passes: four passes of random data, 27 passes of special "
         L"bit patterns for older hard disks and four more passes of random data. Very safe, but "
         L"slow."},
        {L"shred_algo_description_3",
         L"The data is overwritten in three passes: a fixed character, its complement and finally "
         L"random data."},
        {L"shred_algo_description_4",
         L"The data is overwritten in seven passes: ones first, then zeros and then five passes of "
         L"random data."},
        {L"shred_algo_description_5",
         L"The data is overwritten in three passes: two fixed patterns for RLL-encoded media and "
         L"finally random data."},
        {L"shred_algo_description_6",
         L"The data is overwritten in four passes: three fixed characters and finally random "
         L"data."},
        {L"shred_algo_description_7",
         L"The data is overwritten in four passes: zeros, ones, zeros again and finally a fixed "
         L"character."},
        {L"shred_algo_description_8",
         L"The data is overwritten in three passes: random data first, then a fixed character and "
         L"finally its complement."},
        {L"shred_algo_description_9",
         L"The data is overwritten in seven passes: zeros and ones in turn three times, and "
         L"finally random data."},
        {L"shred_algo_description_10",
         L"The data is overwritten in three passes: zeros, a fixed character and finally random "
         L"data."},
        {L"shred_algo_short_0", L"HMG Infosec, Baseline"},
        {L"shred_algo_short_1", L"HMG Infosec, Enhanced"},
        {L"shred_algo_short_2", L"Peter Gutmann's algorithm"},
        {L"shred_algo_short_3", L"DOD 5220.22-M"},
        {L"shred_algo_short_4", L"Bruce Schneier's algorithm"},
        {L"shred_algo_short_5", L"Navy Staff Office Publ."},
        {L"shred_algo_short_6", L"NCS Center"},
        {L"shred_algo_short_7", L"Air Force System Security"},
        {L"shred_algo_short_8", L"US Army"},
        {L"shred_algo_short_9", L"German standard VSITR"},
        {L"shred_algo_short_10", L"OPNAVINST"},
        {L"shred_algo_passes_0", L"HMG Infosec, Baseline (1 pass)"},
        {L"shred_algo_passes_1", L"HMG Infosec, Enhanced (3 passes)"},
        {L"shred_algo_passes_2", L"Peter Gutmann's algorithm (35 passes)"},
        {L"shred_algo_passes_3", L"DOD 5220.22-M (3 passes)"},
        {L"shred_algo_passes_4", L"Bruce Schneier's algorithm (7 passes)"},
        {L"shred_algo_passes_5", L"Navy Staff Office Publ. (3 passes)"},
        {L"shred_algo_passes_6", L"NCS Center (4 passes)"},
        {L"shred_algo_passes_7", L"Air Force System Security (4 passes)"},
        {L"shred_algo_passes_8", L"US Army (3 passes)"},
        {L"shred_algo_passes_9", L"German standard VSITR (7 passes)"},
        {L"shred_algo_passes_10", L"OPNAVINST (3 passes)"},
    };
    // Like the other stretches, the span points into static storage and stays valid after the call
    // returns.
    return kRows;
}

}  // namespace language::english
