/*
 * Lists what the recycle bin shredder asks its language library for: every text key, grouped by
 * the dialog or log that uses it, and one bitmap. Entries given only a key use the default form.
 * Others name a TextForm and, for Numbers, a count. AskedTexts builds the list once through List
 * and hands out the same object afterwards.
 */
#include "suite/recyclebin/asked_texts.h"

namespace trashwipe {
namespace {

using suite::TextForm;

suite::AskedTexts List()
{
    suite::AskedTexts asked;
    // The pattern comes from kLanguagePattern and goes with the list to whoever reads it.
    asked.pattern = kLanguagePattern;
    asked.texts = {
        // The contents dialog.
        {L"recbin_header"},
        {L"txt_information"},
        {L"recbin_information", TextForm::Numbers, 2},
        {L"recbin_file_name"},
        {L"recbin_org_path"},
        {L"recbin_size"},
        {L"recbin_dyn_file_size", TextForm::Numbers, 1},
        {L"img_question_which_shred_algo"},
        {L"shred"},
        {L"Cancel-button"},
        // The progress dialog.
        {L"progress_title"},
        {L"progress_middle"},
        {L"progress_current"},
        {L"progress_total", TextForm::Numbers, 2},
        {L"pause_operation"},
        {L"continue_operation"},
        {L"abort_operation"},
        // The summary.
        {L"summary_title"},
        {L"operation_successful"},
        {L"operation_failed"},
        {L"completed_errors"},
        {L"success_dialog"},
        {L"failure_dialog"},
        {L"errors_dialog"},
        {L"click_view_log"},
        {L"view_log"},
        {L"OK-button"},
        {L"shred_logfile"},
        {L"pic_not_shown"},
        {L"error_shred0"},
        // The HTML log.
        {L"log_no_logfile", TextForm::OnePath},
        {L"all_files", TextForm::FileFilter},
        {L"dateformat", TextForm::DateFormat},
        {L"var_meta_charset"},
        {L"vnt_recyclebin"},
        {L"var_text_title"},
        {L"IMG_TITLE_LOGFILE", TextForm::FileName},
        {L"var_text_introduction_1"},
        {L"var_text_operation_3"},
        {L"var_text_security_settings_na"},
        {L"var_text_security_settings_22_shred"},
        {L"stream_shred_d_files", TextForm::Numbers, 1},
        {L"var_text_introduction_2"},
        {L"stream_d_files", TextForm::Numbers, 1},
        {L"var_text_introduction_3"},
        {L"var_text_dot"},
        {L"var_text_overarching_status_title"},
        {L"var_text_overarching_status_1"},
        {L"var_text_detailed_report_title"},
        {L"var_text_detailed_report_table_status"},
        {L"var_text_detailed_report_table_file_name"},
        {L"var_text_detailed_report_process"},
        {L"var_text_security_settings_title"},
        {L"var_text_security_settings_11"},
        {L"var_text_security_settings_21"},
        {L"var_text_security_settings_31"},
        {L"var_text_security_settings_41"},
        {L"var_text_program_title"},
        {L"var_text_program_11"},
        {L"var_text_program_21"},
        {L"application_year"},
        {L"var_text_summary_title"},
        {L"var_text_summary_11"},
        {L"var_text_summary_21"},
        {L"var_text_summary_22"},
        {L"var_text_summary_31"},
        {L"var_text_summary_41"},
        {L"var_text_summary_51"},
        {L"var_text_summary_61"},
        {L"var_text_computername"},
        {L"var_text_end_of_log_file"},
        {L"www_homepage", TextForm::Address},
        {L"error_shred1"},
        {L"error_shred-6"},
        {L"previousversions_log"},
        {L"var_text_security_settings_42_yes"},
        {L"successful"},
        {L"failed"},
        {L"Language_codes"},
        // The names of the registry keys its settings live under.
        {L"company_ntv", TextForm::RegistryName},
        {L"vnt_recyclebin_ntv", TextForm::RegistryName},
        {L"vnt_desktop_ntv", TextForm::RegistryName},
    };
    // A method's name in the log and its short name on the middle button, for every method a
    // stored setting may name.
    std::vector<int> methods = {99, 100, 101, 102, 103};
    // 0 to 12 are added after 99 to 103, so 18 method numbers are asked for in that order.
    for (int n = 0; n <= 12; ++n)
        methods.push_back(n);
    // Each method gives two keys in the default form: the long name for the log and the short name
    // for the button. That adds 36 entries after the fixed list, for example "shred_algo_101" and
    // "shred_algo_short_101".
    for (const int n : methods) {
        asked.texts.push_back({L"shred_algo_" + std::to_wstring(n)});
        asked.texts.push_back({L"shred_algo_short_" + std::to_wstring(n)});
    }
    // The list asks for just one bitmap.
    asked.bitmaps = {L"shred_recycle_bin"};
    return asked;
}

}  // namespace

const suite::AskedTexts& AskedTexts()
{
    // A function-local static is built on the first call, and that start-up runs once even if
    // threads race. The reference stays valid until the program ends, and later calls never
    // rebuild the list.
    static const suite::AskedTexts asked = List();
    return asked;
}

}  // namespace trashwipe
