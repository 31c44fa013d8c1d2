// The English table's opening rows, the product block and the texts shared by the suite's windows.
#include "support/language/english/english_rows.h"

namespace language::english {

// Returns the stretch that opens the joined table, so these 9 rows take positions 0 to 8 of the
// English table.
std::span<const LanguageRow> Head() noexcept
{
    // The first row gives the language's name in the language itself. Some values carry characters
    // that other code reads, so those characters are part of the value. The pipes in all_files,
    // including the doubled pipe at the end, and the % specifiers in dateformat must survive any
    // edit of the wording.
    static constexpr LanguageRow kRows[] = {
        {L"Language", L"English"},
        {L"Language_codes", L"NTV"},
        {L"question_install_update",
         L"New program updates are available. Do you want to download and install them now?"},
        {L"OK-button", L"OK"},
        {L"Cancel-button", L"Cancel"},
        {L"Browse-button", L"Browse..."},
        {L"all_files", L"All files (*.*)|*.*||"},
        {L"dateformat", L"%Y-%m-%d"},
        {L"Save-button", L"Save"},
    };
    return kRows;
}

// Names of products and registry keys: the "_ntv" rows name registry keys and stand the same in
// every language.
std::span<const LanguageRow> ProductBlock() noexcept
{
    // This stretch has 17 rows. Because the joined table lists the block twice, the same keys
    // appear at positions 9 to 25 and again at 26 to 42. help_file holds two %s specifiers, and
    // error_missing_app_path spells out a registry path in its text, so both must be kept exactly
    // when the wording changes.
    static constexpr LanguageRow kRows[] = {
        {L"vnt_desktop", L"Vontar Desktop"},
        {L"vnt_fileenc", L"Tollan File Encryption"},
        {L"vnt_shredding", L"Nolvane"},
        {L"company", L"Vontar Security"},
        {L"error_missing_app_path",
         L"The application path is missing from the registry, so no shredding logs can be "
         L"written. Please install the application again. (Missing key: "
         L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vontar Security\\Paths\\App Paths)"},
        {L"www_homepage", L"http://www.vontarsecurity.com"},
        {L"application_year", L"2009"},
        {L"help_file", L"%s\\\\help_%s.html"},
        {L"vnt_desktop_ntv", L"Vontar Desktop"},
        {L"vnt_fileenc_ntv", L"Tollan"},
        {L"vnt_shredding_ntv", L"Nolvane"},
        {L"company_ntv", L"Vontar Security"},
        {L"vnt_recyclebin", L"Recycle Bin Shredder"},
        {L"vnt_recyclebin_ntv", L"Recycle Bin Shredder"},
        {L"vnt_office_ntv", L"Mailvane"},
        {L"vnt_office", L"Mailvane for Outlook"},
        {L"mail_subject", L"Encrypted file"},
    };
    return kRows;
}

// Returns the texts shared by the windows. They are placed right after the second product block
// and start at position 43 of the joined table.
std::span<const LanguageRow> Features() noexcept
{
    // progress_total takes two %d values in the order the sentence reads: the count of files
    // shredded first, then the total count. click_view_log escapes its inner quotes so that the
    // button's name, the same text as view_log, shows quoted.
    static constexpr LanguageRow kRows[] = {
        {L"files_and_folders", L"Files and folders"},
        {L"encryption", L"Encryption"},
        {L"encrypt", L"Encrypt"},
        {L"decryption", L"Decryption"},
        {L"decrypt", L"Decrypt"},
        {L"self_ext", L"Self-extracting file"},
        {L"shredding", L"Shredding"},
        {L"shred", L"Shred"},
        {L"recycle_bin", L"Recycle Bin"},
        {L"temp_folder", L"Temporary folder"},
        {L"free_disk_space", L"Free disk space"},
        {L"shred_files_folders", L"Shred files and folders"},
        {L"enc_files", L"Encrypt files and folders"},
        {L"shred_recbin", L"Shred the Recycle Bin"},
        {L"shred_tempfolder", L"Shred temporary files"},
        {L"shred_freespace", L"Wipe free disk space"},
        {L"decrypt_files", L"Decrypt files and folders"},
        {L"self_extracting", L"Create a self-extracting file"},
        {L"check_new_updates", L"Check for updates"},
        {L"change_settings", L"Change settings"},
        {L"welcome_to", L"Welcome to"},
        {L"supply_password", L"Please enter a password"},
        {L"enter_password_dec", L"Enter the password to decrypt:"},
        {L"enter_password_enc", L"Enter the password to encrypt with:"},
        {L"pass_recommendation",
         L"We recommend a password of at least eight characters that mixes letters, digits and "
         L"other characters."},
        {L"hide_input", L"Hide what I type"},
        {L"summary_title", L"Summary"},
        {L"view_log", L"View log"},
        {L"click_view_log", L"Click \"View log\" to open the detailed log."},
        {L"shred_logfile", L"Shred the log file when this window closes"},
        {L"failure_dialog", L"The operation failed. No file was shredded."},
        {L"success_dialog", L"The operation completed successfully."},
        {L"errors_dialog", L"The operation completed, but some files could not be shredded."},
        {L"progress_title", L"Progress"},
        {L"progress_middle", L"Your files are being processed."},
        {L"progress_current", L"Current file"},
        {L"progress_total", L"Total (%d of %d files shredded)"},
        {L"total_progress", L"Total progress"},
        {L"direct_operation", L"Direct operation"},
        {L"pause_operation", L"Pause"},
        {L"continue_operation", L"Continue"},
        {L"abort_operation", L"Abort"},
        {L"aborting_operation", L"Aborting the operation..."},
        {L"Volumewipe_folder_found",
         L"A folder of filler files from an earlier free-space wipe was found. Do you want to "
         L"shred it now?"},
    };
    return kRows;
}

}  // namespace language::english
