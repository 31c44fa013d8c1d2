// The English rows that follow the main stretches: algorithms 11 and 12, previous versions, secure
// e-mail, and the rows added after the table (later result codes, the algorithms beyond 12).
#include "support/language/english/english_rows.h"

namespace language::english {

// Returns the rows that follow the common stretch in the joined table. Unlike in the algorithm
// stretch, algorithms 11 and 12 are grouped by algorithm: each has its name, description,
// short-name and passes rows one after another.
std::span<const LanguageRow> Tail() noexcept
{
    // The pass counts follow the descriptions. For example, algorithm 12 runs the three-pass
    // algorithm 3 twice with one random pass between, 3 + 1 + 3 = 7, which matches its passes row.
    // shred_file_found carries a %ws specifier where the file name goes, and two newlines that
    // leave a blank line before the question. previousversions_shredding_drive carries a %C
    // specifier before its colon.
    static constexpr LanguageRow kRows[] = {
        {L"shred_algo_11", L"National Security Agency (NSA 130-1)"},
        {L"shred_algo_description_11",
         L"The data is overwritten in three passes: twice with random data and finally with "
         L"zeros."},
        {L"shred_algo_short_11", L"National Security Agency"},
        {L"shred_algo_passes_11", L"National Security Agency (3 passes)"},
        {L"shred_algo_12", L"U.S. Department of Defense Sanitizing (DOD 5220.22-M ECE)"},
        {L"shred_algo_description_12",
         L"The data is overwritten in seven passes: twice by DOD 5220.22-M with a fixed "
         L"character, its complement and random data, with one more pass of random data in "
         L"between."},
        {L"shred_algo_short_12", L"DOD 5220.22-M ECE"},
        {L"shred_algo_passes_12", L"DOD 5220.22-M ECE (7 passes)"},
        {L"enc_dialog_enc_files_folders_text", L"Target folder:"},
        {L"enc_dialog_enc_files_folders_incorrect_folder",
         L"The target folder is not valid. Please choose another folder."},
        {L"windowstempfiles", L"Temporary Windows files"},
        {L"previousversions", L"Previous versions"},
        {L"previousversions_text",
         L"Windows keeps previous versions of your files in shadow copies, which may still hold "
         L"the files you shredded. Do you want to shred the previous versions too?"},
        {L"previousversions_remove_all", L"Remove all previous versions"},
        {L"previousversions_shred", L"Shred previous versions"},
        {L"previousversions_leave", L"Keep previous versions"},
        {L"previousversions_shredding_drive", L"Shredding previous versions on %C:"},
        {L"previousversions_shredding_wait",
         L"Please wait while the previous versions are shredded..."},
        {L"previousversions_header", L"Previous versions of files"},
        {L"previousversions_setting", L"Do not ask about previous versions again"},
        {L"previousversions_log", L"Previous versions shredded:"},
        {L"shred_file_found",
         L"The program found the file %ws, which it most likely created itself.\n\nDo you want "
         L"to shred the file?"},
        {L"encryptor", L"Encryption"},
        {L"shredder", L"Shredder"},
        {L"wait_recycle_bin_text", L"Reading the contents of the Recycle Bin. Please wait..."},
        {L"wait_recycle_bin_title", L"Recycle Bin"},
        {L"mb/s", L"MB/s"},
        {L"secure_email", L"Secure e-mail"},
        {L"enc_main_secure_email_middle",
         L"Send files encrypted by e-mail, so that only a recipient with the password can read "
         L"them."},
        {L"secure_email_dialog_text", L"Choose the files to send encrypted by e-mail."},
        {L"secure_email_select", L"Choose files"},
        {L"secure_email_header", L"Send secure e-mail"},
        {L"error_enc-21", L"The file is too large to be encrypted."},
        {L"error_enc", L"An error occurred during the encryption."},
        {L"remove_selected", L"Remove the selection"},
    };
    // Rows added to this array move every row of the two stretches joined after it.
    return kRows;
}

// Returns result texts keyed by an operation name and a number after a hyphen, for example
// error_shredfree-5. For error_fileshredpart, numbers 1 to 4 are failure texts while 100 reports
// that the range was overwritten, so a row's number alone does not tell success from failure.
std::span<const LanguageRow> LaterResultCodes() noexcept
{
    // For shredfree, numbers 4 and 6 describe a wipe that was only partly done, while 5 says
    // nothing was wiped, so these rows differ in outcome and not only in cause.
    static constexpr LanguageRow kRows[] = {
        {L"error_fileshred-2", L"The shredding algorithm is not valid."},
        {L"error_fileshred-6", L"Shredding aborted."},
        {L"error_shredfree-4",
         L"The free space could not be filled completely and was wiped only in part."},
        {L"error_shredfree-5",
         L"The shredding algorithm is not valid. The free space was not wiped."},
        {L"error_shredfree-6",
         L"Not every filler file could be overwritten. The free space was not wiped completely."},
        {L"error_fileshredpart-100", L"The range of the file was overwritten."},
        {L"error_fileshredpart-1", L"The file handle is not valid."},
        {L"error_fileshredpart-2", L"The shredding algorithm is not valid."},
        {L"error_fileshredpart-3",
         L"Seeking in the file failed. The range was not overwritten completely."},
        {L"error_fileshredpart-4",
         L"Writing to the file failed. The range was not overwritten completely."},
    };
    return kRows;
}

// Returns the rows for algorithms 99 to 103, 20 rows in all. Each algorithm has four rows in the
// same order as algorithms 11 and 12: name, description, short name and passes.
std::span<const LanguageRow> LaterAlgorithms() noexcept
{
    // Each passes row repeats its short name and the pass count of its description. For example,
    // algorithm 101 runs ones, random data, a fixed character, ones again and two random passes, 1
    // + 1 + 1 + 1 + 2 = 6. Algorithm 99 writes the character chosen in the settings, so its texts
    // name no character.
    static constexpr LanguageRow kRows[] = {
        {L"shred_algo_99", L"One pass with a set character"},
        {L"shred_algo_description_99",
         L"The data is overwritten once with the character chosen in the settings."},
        {L"shred_algo_short_99", L"Set character"},
        {L"shred_algo_passes_99", L"Set character (1 pass)"},
        {L"shred_algo_100", L"Four passes: ones, two bit patterns and random data"},
        {L"shred_algo_description_100",
         L"The data is overwritten in four passes: ones, two complementary bit patterns and "
         L"finally random data."},
        {L"shred_algo_short_100", L"Ones and bit patterns"},
        {L"shred_algo_passes_100", L"Ones and bit patterns (4 passes)"},
        {L"shred_algo_101", L"Six passes of ones, random data and a fixed character"},
        {L"shred_algo_description_101",
         L"The data is overwritten in six passes: ones, random data, a fixed character, ones "
         L"again and finally random data twice."},
        {L"shred_algo_short_101", L"Six mixed passes"},
        {L"shred_algo_passes_101", L"Six mixed passes (6 passes)"},
        {L"shred_algo_102", L"Three passes: ones and zeros twice"},
        {L"shred_algo_description_102",
         L"The data is overwritten in three passes: ones first, then zeros twice."},
        {L"shred_algo_short_102", L"Ones and zeros"},
        {L"shred_algo_passes_102", L"Ones and zeros (3 passes)"},
        {L"shred_algo_103", L"Three passes: random data, ones and zeros"},
        {L"shred_algo_description_103",
         L"The data is overwritten in three passes: random data, ones and finally zeros."},
        {L"shred_algo_short_103", L"Random, ones, zeros"},
        {L"shred_algo_passes_103", L"Random, ones, zeros (3 passes)"},
    };
    // This is the last stretch joined, so rows added here take the table's final positions and
    // move no other row.
    return kRows;
}

}  // namespace language::english
