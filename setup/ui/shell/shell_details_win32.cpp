/*
 * Reads a folder's details columns and item texts for the content list. FolderDetails picks the
 * interface once per call: IShellFolder2 when it can describe column 0, otherwise IShellDetails
 * from the folder or from its view object. It releases whichever it holds. FolderDetailsColumns
 * asks column after column until the first failure, and FolderDetailsText asks one column for one
 * item. Both suppress critical-error boxes while the folder is queried.
 */
#include "setup/ui/shell/shell_details_win32.h"

#include <windows.h>

#include <commctrl.h>
#include <shlwapi.h>

#include "core/text_convert.h"

namespace setup::ui {

namespace {

// More columns than any folder describes: a folder that never fails is not asked forever.
constexpr UINT kMostColumns = 64;

// Answers for a folder through the interface it has: its IShellFolder2 when that describes the
// first column, its own IShellDetails otherwise.
class FolderDetails
{
public:
    explicit FolderDetails(IShellFolder& folder)
    {
        SHELLDETAILS first{};
        // The probe for column 0 decides the interface; its text is only freed.
        if (SUCCEEDED(
                folder.QueryInterface(IID_IShellFolder2, reinterpret_cast<void**>(&m_folder2))) &&
            SUCCEEDED(m_folder2->GetDetailsOf(nullptr, 0, &first))) {
            FreeText(first.str);
            return;
        }
        // Drops an IShellFolder2 that failed the probe before trying IShellDetails.
        Release();
        if (FAILED(
                folder.QueryInterface(IID_IShellDetails, reinterpret_cast<void**>(&m_details))) &&
            FAILED(folder.CreateViewObject(nullptr, IID_IShellDetails,
                                           reinterpret_cast<void**>(&m_details))))
            m_details = nullptr;
    }
    ~FolderDetails() { Release(); }
    FolderDetails(const FolderDetails&) = delete;
    FolderDetails& operator=(const FolderDetails&) = delete;

    // A column the folder does not show by default counts as none, so the columns end before it.
    HRESULT GetDetailsOf(LPCITEMIDLIST item, UINT column, SHELLDETAILS& details) const
    {
        if (m_folder2) {
            // When the state cannot be read, the column is still asked for.
            SHCOLSTATEF state = 0;
            if (SUCCEEDED(m_folder2->GetDefaultColumnState(column, &state)) &&
                !(state & SHCOLSTATE_ONBYDEFAULT))
                return E_INVALIDARG;
            return m_folder2->GetDetailsOf(item, column, &details);
        }
        return m_details ? m_details->GetDetailsOf(item, column, &details) : E_NOTIMPL;
    }

    static std::string Text(STRRET& text, LPCITEMIDLIST item)
    {
        wchar_t buffer[MAX_PATH + 1] = {};
        // Frees a text the folder allocated.
        if (FAILED(::StrRetToBufW(&text, item, buffer, MAX_PATH)))
            return {};
        // The text is converted through core::WideToAnsi; a text that cannot be read yields an
        // empty string.
        return core::WideToAnsi(buffer);
    }

private:
    static void FreeText(STRRET& text)
    {
        // Only a wide string is allocated for the caller; offset and inline texts live inside the
        // STRRET itself.
        if (text.uType == STRRET_WSTR)
            ::CoTaskMemFree(text.pOleStr);
    }
    void Release()
    {
        if (m_folder2)
            m_folder2->Release();
        if (m_details)
            m_details->Release();
        m_folder2 = nullptr;
        m_details = nullptr;
    }

    IShellFolder2* m_folder2 = nullptr;
    IShellDetails* m_details = nullptr;
};

}  // namespace

std::vector<ShellDetailsColumn> FolderDetailsColumns(IShellFolder& folder)
{
    std::vector<ShellDetailsColumn> columns;
    // SEM_FAILCRITICALERRORS keeps the system from showing critical-error boxes, such as for a
    // drive without media, while folders are read; the old mode is restored before returning.
    const UINT previousMode = ::SetErrorMode(SEM_FAILCRITICALERRORS);
    FolderDetails details(folder);
    for (UINT column = 0; column < kMostColumns; ++column) {
        SHELLDETAILS described{};
        // Columns end at the first failure: if column 4 is off by default, columns 5 onward are
        // not asked, even those shown by default.
        if (FAILED(details.GetDetailsOf(nullptr, column, described)))
            break;
        ShellDetailsColumn shown;
        shown.caption = FolderDetails::Text(described.str, nullptr);
        // Keeps only the alignment bits of the list-view format.
        shown.format = described.fmt & LVCFMT_JUSTIFYMASK;
        shown.characters = described.cxChar;
        columns.push_back(std::move(shown));
    }
    ::SetErrorMode(previousMode);
    return columns;
}

std::string FolderDetailsText(IShellFolder& folder, LPCITEMIDLIST item, int column)
{
    // Column 0 and negative columns give no text here.
    if (column <= 0)
        return {};
    const UINT previousMode = ::SetErrorMode(SEM_FAILCRITICALERRORS);
    FolderDetails details(folder);
    SHELLDETAILS described{};
    std::string text;
    if (SUCCEEDED(details.GetDetailsOf(item, static_cast<UINT>(column), described)))
        text = FolderDetails::Text(described.str, item);
    ::SetErrorMode(previousMode);
    return text;
}

}  // namespace setup::ui
