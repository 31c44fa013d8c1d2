#include "suite/update/asked_texts.h"

namespace update {
namespace {

using suite::TextForm;

suite::AskedTexts List()
{
    suite::AskedTexts asked;
    asked.pattern = kLanguagePattern;
    asked.texts = {
        // The information dialog.
        {L"update_name"},
        {L"information"},
        {L"contact_text"},
        {L"OK-button"},
        {L"Cancel-button"},
        {L"contact_product"},
        {L"contact_status"},
        {L"contact_size"},
        {L"err_status_no_internet"},
        {L"err_status_script_failed"},
        {L"contact_update_available"},
        {L"contact_uptodate"},
        // Its first line, with the release date, the installed and the offered version.
        {L"contact_ex_info", TextForm::Strings, 3},
        // The download dialog and its messages.
        {L"down_downloading"},
        {L"down_general"},
        {L"down_info_txt"},
        {L"down_downloading_txt"},
        {L"down_installing_txt"},
        {L"down_progress"},
        {L"down_current_product", TextForm::Strings, 1},
        {L"down_total"},
        {L"down_exit"},
        {L"no_internet"},
        {L"internet_lost"},
        {L"msg_no_update"},
        // The update server, when the setup recorded none.
        {L"url_update_ntv", TextForm::Address},
        {L"Language_codes"},
    };
    asked.bitmaps = {L"update_title", L"title_icon_down", L"whatsnew"};
    return asked;
}

}  // namespace

const suite::AskedTexts& AskedTexts()
{
    static const suite::AskedTexts asked = List();
    return asked;
}

}  // namespace update
