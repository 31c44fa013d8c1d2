// English texts of the main program's e-mail hand-off, About, Settings and Update pages.
#include "support/language/english/english_rows.h"

namespace language::english {

// Returns the main window's rows as a span over a static constexpr array, which is valid for the
// whole program and needs no allocation. The key prefixes show where a row belongs: mail_ for the
// e-mail hand-off, main_ for page titles and settings_ for the settings page's groups and
// controls.
std::span<const LanguageRow> MainWindow() noexcept
{
    // Each encryption algorithm has a label row and a description row keyed by its name, so a new
    // cipher needs both. Two shredding rows repeat texts of the algorithm stretch:
    // settings_shred_algorithm_gutman equals shred_algo_passes_2 and settings_shred_algorithm_dod
    // equals shred_algo_passes_3. A change to either name or pass count must therefore be made in
    // both stretches; settings_shred_algorithm_random has no counterpart there. The day, week and
    // month rows label the choices for how often the update check runs.
    static constexpr LanguageRow kRows[] = {
        {L"mail_not_supported_dir",
         L"Folders cannot be sent by e-mail. Please choose single files."},
        {L"mail_.exe", L"Send as a self-extracting file (.exe)"},
        {L"mail_.zip", L"Send as a ZIP archive (.zip)"},
        {L"mail_zip_error", L"The ZIP archive could not be created."},
        {L"mail_info_dlg_starting_mail_client_title", L"Starting the e-mail program"},
        {L"mail_info_dlg_starting_mail_client",
         L"Your e-mail program is starting. Please wait a moment..."},
        {L"main_about_title", L"About"},
        {L"main_about_product_name", L"Product name:"},
        {L"main_about_program_version", L"Program version:"},
        {L"main_settings_title", L"Settings"},
        {L"main_settings_middle", L"Adjust the program to your needs."},
        {L"main_update_title", L"Update"},
        {L"main_update_middle", L"Check whether a newer version of the program is available."},
        {L"txt_information", L"Information"},
        {L"txt_description", L"Description"},
        {L"settings_box_log_settings", L"Log settings"},
        {L"settings_log_settings_text",
         L"Every operation writes a log, which you can view or shred at any time."},
        {L"settings_log_settings_btn_view_all_logfiles", L"View all logs"},
        {L"settings_log_settings_btn_shred_all_logfiles", L"Shred all logs"},
        {L"settings_box_language", L"Language"},
        {L"settings_box_misc", L"Miscellaneous"},
        {L"settings_misc_chkbox_show_splash", L"Show the start screen"},
        {L"settings_general", L"General"},
        {L"settings_encryption", L"Encryption"},
        {L"settings_shredding", L"Shredding"},
        {L"settings_encryption_group", L"Encryption settings"},
        {L"settings_shredding_group", L"Shredding settings"},
        {L"settings_language", L"Language"},
        {L"settings_language_text", L"Choose the language of the user interface:"},
        {L"settings_logfiles_text", L"Log files"},
        {L"settings_enc_algorithm", L"Encryption algorithm"},
        {L"settings_enc_algorithm_rijndael", L"Rijndael (AES)"},
        {L"settings_enc_algorithm_blowfish", L"Blowfish"},
        {L"settings_enc_algorithm_twofish", L"Twofish"},
        {L"settings_enc_algorithm_description_rijndael",
         L"Rijndael is the U.S. government's Advanced Encryption Standard (AES): a fast and safe "
         L"block cipher with a 256-bit key."},
        {L"settings_enc_algorithm_description_blowfish",
         L"Blowfish is a proven, fast block cipher by Bruce Schneier with keys of up to 448 bits."},
        {L"settings_enc_algorithm_description_twofish",
         L"Twofish is the successor of Blowfish and was a finalist of the AES contest; it "
         L"encrypts with a 256-bit key."},
        {L"settings_enc_algorithm_compress", L"Compress files before encrypting them"},
        {L"settings_enc_algorithm_more_alternatives", L"More algorithms..."},
        {L"settings_shred_algorithm", L"Shredding algorithm"},
        {L"settings_shred_algorithm_gutman", L"Peter Gutmann's algorithm (35 passes)"},
        {L"settings_shred_algorithm_dod", L"DOD 5220.22-M (3 passes)"},
        {L"settings_shred_algorithm_random", L"Random data (1 pass)"},
        {L"settings_shred_passes", L"Number of passes:"},
        {L"settings_language_bad_setting",
         L"The chosen language is not installed. The default language is used."},
        {L"settings_language_restart", L"The new language is used when the program starts again."},
        {L"settings_update", L"Update"},
        {L"settings_update_automatic", L"Check for updates automatically"},
        {L"settings_update_text",
         L"The program can check at regular times whether new updates are available."},
        {L"settings_update_activate", L"Turn on the automatic update check"},
        {L"settings_update_day", L"Daily"},
        {L"settings_update_week", L"Weekly"},
        {L"settings_update_month", L"Monthly"},
    };
    // A row added here moves every row of the stretches joined after it one position later in the
    // joined table.
    return kRows;
}

}  // namespace language::english
