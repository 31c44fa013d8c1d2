/*
 * Writes the HTML log of one shred run. The constructor finds the template folder, reads
 * logfile.html from it and starts the page; AddRow adds one line per object. Finish closes the
 * page, makes a new file in the log folder (the stored log path or AppData\Company\product\Logs\),
 * writes the page into it, falls back to a save dialog when no file could be made, and shows the
 * summary.
 */
#include "suite/recyclebin/html_log_writer_win32.h"

#include "core/new_file_win32.h"
#include "suite/common/suite_paths_win32.h"

#include <shlobj.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace trashwipe {
namespace {

// GetComputerNameW takes the buffer length in characters and on success sets it to the name's
// length without the null; a failure gives an empty name.
std::wstring ComputerName()
{
    wchar_t name[250] = {};
    DWORD size = 250;
    if (!::GetComputerNameW(name, &size))
        return {};
    return std::wstring(name, size);
}

// An empty product title is passed on as null to the install folder lookup.
std::wstring TemplateFolderOf(TrashwipeEnvironment& environment, const std::wstring& productTitle)
{
    const std::wstring company = environment.settings.Company();
    const std::wstring installFolder =
        suite::GetInstallFolder(company, productTitle.empty() ? nullptr : productTitle.c_str());
    return environment.settings.TemplateFolder(productTitle, installFolder);
}

LogRunFacts FactsOf(const LogRunSetup& setup, const std::wstring& templateFolder)
{
    LogRunFacts facts;
    facts.fileCount = setup.fileCount;
    facts.languageIndex = setup.languageIndex;
    facts.algorithm = setup.algorithm;
    facts.templateFolder = templateFolder;
    facts.computerName = ComputerName();
    return facts;
}

std::optional<std::string> ReadBytes(const std::wstring& path)
{
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// m_templateFolder is worked out before m_page, because members are built in declaration order and
// the page's facts need the folder.
HtmlLogWriter::HtmlLogWriter(TrashwipeEnvironment& environment, LogRunSetup setup)
    : m_environment(environment),
      m_setup(std::move(setup)),
      m_templateFolder(TemplateFolderOf(environment, m_setup.productTitle)),
      m_page(FactsOf(m_setup, m_templateFolder), environment.texts, environment.clock)
{
    const std::wstring templatePath = m_templateFolder + L"logfile.html";
    const std::optional<std::string> bytes = ReadBytes(templatePath);
    // A missing template is reported to the user but does not stop the run: the page begins
    // without it.
    if (!bytes) {
        std::wstring text = m_environment.texts.Text(L"log_no_logfile", m_setup.languageIndex);
        // Only the first "%s" is replaced by the path.
        const std::size_t at = text.find(L"%s");
        if (at != std::wstring::npos)
            text.replace(at, 2, templatePath);
        m_environment.ui.Show(text, m_environment.settings.ProductTitle(m_setup.languageIndex),
                              suite::MessageIcon::Error);
    }
    m_page.Begin(bytes);
}

void HtmlLogWriter::AddRow(int result, std::wstring_view source, std::wstring_view destination)
{
    std::printf("errorCode: %d\n", result);
    m_page.AddRow(result, source, destination);
}

// The name is the start time in the language's date format followed by "-%H%M", e.g. a date then
// "-1430", cleaned of characters no file name may hold.
std::wstring HtmlLogWriter::MakeLogFile(core::UniqueFile& file)
{
    TrashwipeSettings& settings = m_environment.settings;
    std::wstring base = settings.ReadLogPath(m_setup.productTitle).value_or(L"");
    if (base.empty()) {
        base = suite::GetSpecialFolder(CSIDL_APPDATA);
        if (!base.empty())
            base += L"\\" + settings.Company() + L"\\" + m_setup.productTitle + L"\\Logs\\";
    }
    // A stored path without a trailing backslash, or no folder at all, still gets one, so the name
    // is appended as a child.
    if (base.empty() || base.back() != L'\\')
        base += L'\\';
    // Each folder along the way is created; a folder that already exists makes the call fail and
    // is passed over.
    for (const std::wstring& folder : FoldersToCreate(base))
        ::CreateDirectoryW(folder.c_str(), nullptr);
    // A date format with "/" or ":" would name no valid file.
    const std::wstring dateFormat = m_environment.texts.Text(L"dateformat", m_setup.languageIndex);
    const std::wstring name =
        base + FileNameSafe(m_page.FormatTime(m_page.StartTime(), dateFormat) +
                            m_page.FormatTime(m_page.StartTime(), L"-%H%M"));
    // Made new, so a name another user took first in a shared log folder (a link naming a file
    // that is not there yet too) is passed over rather than written through.
    return PickLogFilePath(name, [&file](const std::wstring& path) {
        return core::CreateNewFile(path, file) == core::NewFileResult::Taken;
    });
}

// On the first pass the made file is written; if none was made, the user is asked for a name (a
// silent run gives up instead). Each later pass writes the chosen name and asks again if it cannot
// be opened. Hiding the summary in the settings also turns it off in this object.
std::optional<std::wstring> HtmlLogWriter::Finish(const SummaryPresenter& showSummary)
{
    m_page.Finish();
    core::UniqueFile made;
    std::wstring path = MakeLogFile(made);
    m_page.PutLogPath(path);
    const std::string bytes = LogFileBytes(m_page.Page());
    for (bool chosen = false;; chosen = true) {
        if (made) {
            DWORD written = 0;
            ::WriteFile(made.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                        nullptr);
            made.Reset();  // the summary may open or shred it
            break;
        }
        // The name the user chose in the save dialog is written as the user asked.
        if (chosen) {
            std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
            if (out) {
                out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                break;
            }
        }
        // A silent run has nobody to ask: it writes no log rather than wait on a dialog.
        if (!m_setup.showSummary)
            return std::nullopt;
        const auto answer = m_environment.ui.AskSavePath(
            path, m_environment.texts.Text(L"all_files", m_setup.languageIndex));
        if (!answer)
            return std::nullopt;
        path = *answer;
    }
    if (m_environment.settings.ReadHideSummary(m_setup.languageIndex))
        m_setup.showSummary = false;
    else if (m_setup.showSummary && showSummary)
        showSummary(path, m_page.AnySuccess(), m_page.AnyFailure());
    return path;
}

}  // namespace trashwipe
