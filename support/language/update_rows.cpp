// The update client's language libraries ("LingotextUpdate_*.dll"): the texts of its information
// and download dialogs and messages, the address of the update server, and its three pictures.
#include "support/language/shipped_tables.h"

namespace language {
namespace {

// The three picture names with their numbers. Both languages share this list, so the family test
// finds the same bitmaps on each side.
constexpr BitmapName kUpdateBitmaps[] = {
    {L"update_title", 1},
    {L"title_icon_down", 2},
    {L"whatsnew", 3},
};

// The update server's address is the same in every language; the "UpdateURL" setting the setup
// writes takes its place.
constexpr wchar_t kUpdateServer[] = L"http://www.vontarsecurity.com/update/check.php";

// Row n here must carry the same key as row n of kEnglishUpdateRows, with the same printf fields
// in the same order; contact_ex_info, for example, has three %s in both. Every text must be
// nonempty and free of carriage returns and tabs.
constexpr LanguageRow kGermanUpdateRows[] = {
    {L"Language", L"Deutsch (German)"},
    {L"Language_codes", L"DE"},
    {L"update_name", L"Programm-Update"},
    {L"information", L"Information"},
    {L"contact_text",
     L"Der Update-Server wurde gefragt, ob es eine neuere Version Ihres Produkts gibt. Die Liste "
     L"zeigt seine Antwort."},
    {L"contact_product", L"Produkt"},
    {L"contact_status", L"Status"},
    {L"contact_size", L"Größe (MB)"},
    {L"err_status_no_internet", L"Keine Verbindung zum Update-Server."},
    {L"err_status_script_failed", L"Der Update-Server konnte die Anfrage nicht beantworten."},
    {L"contact_update_available", L"Eine neuere Version ist verfügbar."},
    {L"contact_uptodate", L"Ihre Version ist aktuell."},
    {L"contact_ex_info", L"Veröffentlicht am %s. Installierte Version: %s, neue Version: %s."},
    {L"OK-button", L"OK"},
    {L"Cancel-button", L"Abbrechen"},
    {L"down_downloading", L"Update wird heruntergeladen"},
    {L"down_general", L"Allgemein"},
    {L"down_info_txt", L"Das Update wird heruntergeladen und anschließend installiert."},
    {L"down_downloading_txt", L"Update herunterladen"},
    {L"down_installing_txt", L"Update installieren"},
    {L"down_progress", L"Fortschritt"},
    {L"down_current_product", L"%s wird heruntergeladen"},
    {L"down_total", L"Gesamtfortschritt"},
    {L"down_exit", L"Das Update wurde heruntergeladen. Die Installation beginnt jetzt."},
    {L"no_internet",
     L"Es konnte keine Verbindung zum Internet hergestellt werden. Bitte prüfen Sie Ihre "
     L"Verbindung und versuchen Sie es erneut."},
    {L"internet_lost",
     L"Die Verbindung wurde während des Downloads unterbrochen. Bitte versuchen Sie es später "
     L"erneut."},
    {L"msg_no_update", L"Ihr Produkt ist auf dem neuesten Stand. Es wird kein Update benötigt."},
    {L"url_update_ntv", kUpdateServer},
    {L"company_ntv", L"Vontar Security"},
};

// The Language_codes text must equal the code that EnglishUpdateTable gives, NTV. A Language row
// must exist, and each _ntv text must match the German one character for character.
constexpr LanguageRow kEnglishUpdateRows[] = {
    {L"Language", L"English"},
    {L"Language_codes", L"NTV"},
    {L"update_name", L"Product update"},
    {L"information", L"Information"},
    {L"contact_text",
     L"The update server was asked whether a newer version of your product exists. The list "
     L"shows its answer."},
    {L"contact_product", L"Product"},
    {L"contact_status", L"Status"},
    {L"contact_size", L"Size (MB)"},
    {L"err_status_no_internet", L"No connection to the update server."},
    {L"err_status_script_failed", L"The update server could not answer the request."},
    {L"contact_update_available", L"A newer version is available."},
    {L"contact_uptodate", L"Your version is up to date."},
    {L"contact_ex_info", L"Released on %s. Installed version: %s, new version: %s."},
    {L"OK-button", L"OK"},
    {L"Cancel-button", L"Cancel"},
    {L"down_downloading", L"Downloading the update"},
    {L"down_general", L"General"},
    {L"down_info_txt", L"The update is downloaded and then installed."},
    {L"down_downloading_txt", L"Download the update"},
    {L"down_installing_txt", L"Install the update"},
    {L"down_progress", L"Progress"},
    {L"down_current_product", L"Downloading %s"},
    {L"down_total", L"Total progress"},
    {L"down_exit", L"The update was downloaded. Its installation starts now."},
    {L"no_internet",
     L"No connection to the Internet could be made. Please check your connection and try "
     L"again."},
    {L"internet_lost", L"The connection was lost during the download. Please try again later."},
    {L"msg_no_update", L"Your product is up to date. No update is needed."},
    {L"url_update_ntv", kUpdateServer},
    {L"company_ntv", L"Vontar Security"},
};

}  // namespace

// The span views a namespace-scope array with static storage, so it stays valid for the whole run
// of the program.
std::span<const BitmapName> UpdateBitmapNames() noexcept
{
    return kUpdateBitmaps;
}

// The file name must end in the code between "_" and ".dll", as LingotextUpdate_DE.dll does for
// DE. Both tables of this family use the same kUpdateBitmaps.
LanguageTable GermanUpdateTable() noexcept
{
    return {L"LingotextUpdate_DE.dll", L"DE", kGermanUpdateRows, kUpdateBitmaps};
}

// Forms one family with GermanUpdateTable: the same bitmaps, the same row keys in the same order,
// and NTV as both the code and the file name's suffix.
LanguageTable EnglishUpdateTable() noexcept
{
    return {L"LingotextUpdate_NTV.dll", L"NTV", kEnglishUpdateRows, kUpdateBitmaps};
}

}  // namespace language
