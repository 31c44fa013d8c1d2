/*
 * Shows the Recycle Bin's entries in a list, the totals of the chosen ones and a three-way choice
 * of shred method, and passes the chosen rows to the shred run. WM_INITDIALOG runs Initialise,
 * which loads pictures and texts, reads the stored algorithm, fills the list from the bin source
 * and computes the totals once; each later LVN_ITEMCHANGED notification recomputes them. Each row
 * carries its index into m_items, so Rows and UpdateInfo map rows back to records whatever order
 * the list shows them in. Shred runs on OK, or straight away when the dialog is not interactive,
 * and the dialog ends only when StartShredRun returns true.
 */
#include "suite/recyclebin/contents_dialog_win32.h"

#include "core/common_controls_win32.h"
#include "suite/common/dialog_helpers_win32.h"
#include "suite/recyclebin/count_path_win32.h"
#include "suite/recyclebin/dialog_painting_win32.h"
#include "suite/recyclebin/resource_ids.h"
#include "suite/recyclebin/shred_run_win32.h"
#include "suite/recyclebin/suite_images_win32.h"
#include "suite/recyclebin/text_format.h"

#include <shellapi.h>

namespace trashwipe {
namespace {

constexpr COLORREF kDarkGrey = RGB(40, 40, 40);
constexpr COLORREF kLightGrey = RGB(230, 230, 230);

// Folders all get the icon of the Windows folder, so a folder is looked up only once through a
// path that exists; files are looked up by name only (SHGFI_USEFILEATTRIBUTES), so the stored file
// is not opened. The caller owns the returned icon, and it is null when the shell gives none.
HICON SmallIconFor(const RecycledItem& item)
{
    SHFILEINFOW info{};
    if (item.isFolder) {
        wchar_t windows[MAX_PATH] = {};
        ::GetWindowsDirectoryW(windows, MAX_PATH);
        ::SHGetFileInfoW(windows, FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                         SHGFI_ICON | SHGFI_SMALLICON);
    } else {
        ::SHGetFileInfoW(item.realPath.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                         SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES);
    }
    return info.hIcon;
}

}  // namespace

// The image list is made in Initialise, so it is null when the dialog never got WM_INITDIALOG.
ContentsDialog::~ContentsDialog()
{
    if (m_icons)
        core::ImageList_Destroy(m_icons);
}

std::wstring ContentsDialog::Text(std::wstring_view key)
{
    return m_environment.texts.Text(key, m_languageIndex);
}

// Modal: blocks until EndDialog and returns the value given there (IDOK or IDCANCEL). This object
// goes to the shared procedure as the creation parameter.
INT_PTR ContentsDialog::Run()
{
    return ::DialogBoxParamW(m_environment.module, MAKEINTRESOURCEW(IDD_RB_CONTENTS), nullptr,
                             &suite::DialogProcedure<ContentsDialog>,
                             reinterpret_cast<LPARAM>(this));
}

// Modeless twin of Run on the same template: returns the window at once, and messages reach Handle
// through the caller's message loop.
HWND ContentsDialog::Create()
{
    return ::CreateDialogParamW(m_environment.module, MAKEINTRESOURCEW(IDD_RB_CONTENTS), nullptr,
                                &suite::DialogProcedure<ContentsDialog>,
                                reinterpret_cast<LPARAM>(this));
}

// Neither outer button checked means the middle one. m_stored must already be read by
// InitAlgorithmChoice, because the middle button's algorithm depends on it.
ShredAlgorithmId ContentsDialog::ChosenAlgorithm() const
{
    MethodButton checked = MethodButton::Middle;
    if (::IsDlgButtonChecked(m_dialog, IDC_RB_METHOD_FIRST) == BST_CHECKED)
        checked = MethodButton::First;
    else if (::IsDlgButtonChecked(m_dialog, IDC_RB_METHOD_LAST) == BST_CHECKED)
        checked = MethodButton::Last;
    return trashwipe::ChosenAlgorithm(checked, m_stored);
}

void ContentsDialog::SetTexts(HWND dialog)
{
    ::SetDlgItemTextW(dialog, IDC_RB_HEADER_TEXT, Text(L"recbin_header").c_str());
    ::SetDlgItemTextW(dialog, IDC_RB_INFORMATION_TITLE, Text(L"txt_information").c_str());
    // The font is kept in a member because WM_SETFONT does not take ownership: it must outlive the
    // two controls that use it.
    m_boldFont.Reset(suite::CreateBoldDialogFont(12));
    ::SendDlgItemMessageW(dialog, IDC_RB_INFORMATION_TITLE, WM_SETFONT,
                          reinterpret_cast<WPARAM>(m_boldFont.Get()), TRUE);
    ::SetDlgItemTextW(dialog, IDC_RB_TOTALS,
                      FormatNumbers(Text(L"recbin_information"), {0, 0}).c_str());
    ::SetDlgItemTextW(dialog, IDOK, Text(L"shred").c_str());
    ::SetDlgItemTextW(dialog, IDCANCEL, Text(L"Cancel-button").c_str());
    ::SetDlgItemTextW(dialog, IDC_RB_METHOD_QUESTION,
                      Text(L"img_question_which_shred_algo").c_str());
    ::SendDlgItemMessageW(dialog, IDC_RB_METHOD_QUESTION, WM_SETFONT,
                          reinterpret_cast<WPARAM>(m_boldFont.Get()), TRUE);
}

// The old bin has a single name column, 518 pixels wide, the same total as the three columns 200 +
// 250 + 68, so the list fills the same width either way.
void ContentsDialog::AddColumns(HWND list, bool folderColumn)
{
    struct Column
    {
        const wchar_t* key;
        int width;
    };
    static constexpr Column kThree[] = {
        {L"recbin_file_name", 200}, {L"recbin_org_path", 250}, {L"recbin_size", 68}};
    static constexpr Column kOne[] = {{L"recbin_file_name", 518}};
    const Column* columns = folderColumn ? kThree : kOne;
    const int count = folderColumn ? 3 : 1;
    for (int i = 0; i < count; ++i) {
        std::wstring title = Text(columns[i].key);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = LVCFMT_LEFT;
        column.cx = columns[i].width;
        // The list view copies the text during the insert, so pointing into the local string is
        // enough.
        column.pszText = title.data();
        ListView_InsertColumn(list, i, &column);
    }
}

// The first and last buttons have fixed algorithms; only the middle one follows the stored
// setting. Its text key is built from the number, e.g. algorithm 3 gives "shred_algo_short_3".
void ContentsDialog::InitAlgorithmChoice(HWND dialog)
{
    const std::wstring& product = m_environment.settings.ProductOverride();
    m_stored = m_environment.settings.ReadShredAlgo(&product);
    const auto methodText = [this](int number) {
        return Text(L"shred_algo_short_" + std::to_wstring(number));
    };
    ::SetDlgItemTextW(dialog, IDC_RB_METHOD_FIRST, methodText(kFirstButtonAlgorithm).c_str());
    ::SetDlgItemTextW(dialog, IDC_RB_METHOD_MIDDLE,
                      methodText(MiddleButtonAlgorithm(m_stored)).c_str());
    ::SetDlgItemTextW(dialog, IDC_RB_METHOD_LAST, methodText(kLastButtonAlgorithm).c_str());
    // Indexed by the MethodButton value InitialMethodButton returns, so First, Middle and Last
    // must stay in this order, as 0, 1 and 2.
    static constexpr int kButtons[] = {IDC_RB_METHOD_FIRST, IDC_RB_METHOD_MIDDLE,
                                       IDC_RB_METHOD_LAST};
    ::CheckRadioButton(dialog, IDC_RB_METHOD_FIRST, IDC_RB_METHOD_LAST,
                       kButtons[static_cast<int>(InitialMethodButton(m_stored))]);
}

// Replaces m_items with a fresh read of the bin, so each record index stored in a row refers to
// this read only.
void ContentsDialog::FillList(HWND list, bool folderColumn)
{
    m_items = ReadRecycleBin(m_environment.source);
    // While this is set, UpdateInfo returns at once: every insert and check fires LVN_ITEMCHANGED,
    // and totals worked out over a half-filled list would be thrown away anyway.
    m_filling = true;
    for (std::size_t record = 0; record < m_items.Size(); ++record) {
        const RecycledItem& item = m_items[record];
        int icon = -1;
        // ImageList_ReplaceIcon with -1 appends a copy, so the shell's icon is destroyed right
        // after; a row with no icon keeps image -1.
        if (HICON handle = SmallIconFor(item)) {
            icon = core::ImageList_ReplaceIcon(m_icons, -1, handle);
            ::DestroyIcon(handle);
        }
        const SplitPath split = SplitItemPath(item.displayPath);
        // Whole kilobytes, rounded down: 5000 bytes show as 4.
        const std::wstring sizeText = FormatNumbers(Text(L"recbin_dyn_file_size"),
                                                    {static_cast<std::int64_t>(item.size / 1024)});
        std::wstring name = split.name;
        LVITEMW row{};
        row.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        row.iItem = 0;  // the last entry enumerated is the first row
        row.pszText = name.data();
        row.iImage = icon;
        // Each row names its own record: two entries from one former path stay two entries.
        row.lParam = static_cast<LPARAM>(record);
        const int index = ListView_InsertItem(list, &row);
        if (folderColumn) {
            // A path with no backslash has no folder, and its folder cell is left empty.
            std::wstring folder = split.folder.value_or(L"");
            ListView_SetItemText(list, index, 1, folder.data());
            ListView_SetItemText(list, index, 2, const_cast<wchar_t*>(sizeText.c_str()));
        }
        // Every row starts chosen; without the check-box style this does nothing visible.
        ListView_SetCheckState(list, index, TRUE);
    }
    m_filling = false;
}

// In the list's own top-to-bottom order, which is the reverse of m_items; each entry carries its
// record index and whether it is ticked.
std::vector<ContentsRow> ContentsDialog::Rows() const
{
    std::vector<ContentsRow> rows;
    const int count = ListView_GetItemCount(m_list);
    for (int i = 0; i < count; ++i) {
        LVITEMW row{};
        row.mask = LVIF_PARAM;
        row.iItem = i;
        ListView_GetItem(m_list, &row);
        // Without check boxes (the old bin) the state reads as -1: every row counts as chosen.
        const BOOL state = static_cast<BOOL>(ListView_GetCheckState(m_list, i));
        rows.push_back({static_cast<std::size_t>(row.lParam), state != 0});
    }
    return rows;
}

// Totals of the chosen entries, kept in m_fileCount and m_size for Shred and written into the
// totals text with the size in whole megabytes (3,000,000 bytes show as 2).
void ContentsDialog::UpdateInfo()
{
    // An empty bin keeps the zero totals SetTexts wrote.
    if (m_items.Size() == 0 || m_filling)
        return;
    int count = 0;
    std::uint64_t size = 0;
    // The new bin sums the figures read in FillList for the ticked rows, skipping any index
    // outside m_items; the old bin counts its files again from disk, and VNTCountPath adds to size
    // as it goes.
    if (IsNewRecycleBin(m_environment.version)) {
        for (const ContentsRow& row : Rows())
            if (row.checked && row.record < m_items.Size()) {
                count += m_items[row.record].fileCount;
                size += m_items[row.record].size;
            }
    } else {
        // The housekeeping files INFO2 and desktop.ini are not entries.
        const std::vector<OldBinFile> files =
            m_environment.oldBinFiles ? m_environment.oldBinFiles() : std::vector<OldBinFile>{};
        for (const OldBinFile& file : files) {
            if (IsOldBinEntryShred(file.name) && !IsOldBinIndexFile(file.name))
                count += VNTCountPath(file.path, size);
        }
    }
    // These are only updated here, so Shred uses the figures from the last change to the list.
    m_fileCount = count;
    m_size = size;
    // Hiding and showing the control again below forces it to be drawn whole with the new text
    // over the painted background.
    HWND totals = ::GetDlgItem(m_dialog, IDC_RB_TOTALS);
    ::SetWindowTextW(totals, FormatNumbers(Text(L"recbin_information"),
                                           {count, static_cast<std::int64_t>(size / 1048576)})
                                 .c_str());
    ::ShowWindow(totals, SW_HIDE);
    ::ShowWindow(totals, SW_SHOW);
}

// The order matters: m_dialog and m_list are set first for the helpers that use them, the language
// before any text, the algorithm before the list, and the totals last, because FillList suppressed
// them.
void ContentsDialog::Initialise(HWND dialog)
{
    m_dialog = dialog;
    m_list = ::GetDlgItem(dialog, IDC_RB_LIST);
    m_languageIndex = m_environment.texts.CurrentLanguage();
    // This style is replaced further down, once the bin's version is known.
    ListView_SetExtendedListViewStyle(m_list, LVS_EX_FULLROWSELECT);
    // 16-pixel icons, starting room for 8 and growing by 8; it is destroyed in the destructor.
    m_icons = core::ImageList_Create(16, 16, ILC_COLOR8 | ILC_MASK, 8, 8);
    core::ImageList_SetBkColor(m_icons, ::GetSysColor(COLOR_WINDOW));
    ListView_SetImageList(m_list, m_icons, LVSIL_SMALL);
    if (m_environment.languages)
        suite::SetPicture(
            dialog, IDC_RB_HEADER_PICTURE,
            m_environment.languages->LoadBitmap(L"shred_recycle_bin", m_languageIndex));
    const struct
    {
        int id;
        const wchar_t* name;
    } pictures[] = {{IDC_RB_BOTTOM_PICTURE, L"recbin_bottom_shred"},
                    {IDC_RB_SHREDDING_PICTURE, L"shredding_recycle_bin"},
                    {IDC_RB_BLUE_BOX, L"blue_box_small"}};
    for (const auto& picture : pictures)
        if (HBITMAP bitmap = LoadSuiteImage(m_environment.locator, m_environment.ui, picture.name))
            suite::SetPicture(dialog, picture.id, bitmap);
    SetTexts(dialog);
    const bool newBin = IsNewRecycleBin(m_environment.version);
    // Only the new bin shows check boxes, and Rows relies on that to treat every old-bin row as
    // chosen.
    ListView_SetExtendedListViewStyle(
        m_list, newBin ? LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT
                       : LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    const bool folderColumn = HasFolderColumn(m_environment.version);
    AddColumns(m_list, folderColumn);
    m_whiteBrush.Reset(::CreateSolidBrush(RGB(255, 255, 255)));
    m_greyBrush.Reset(::CreateSolidBrush(kLightGrey));
    m_background.Reset(
        LoadSuiteImage(m_environment.locator, m_environment.ui, L"encryption_files_box"));
    InitAlgorithmChoice(dialog);
    ::SetWindowTextW(dialog, m_environment.settings.ProductTitle(m_languageIndex).c_str());
    FillList(m_list, folderColumn);
    UpdateInfo();
    // A run without the user: the dialog is hidden, the full list is shredded with the stored
    // choice, and the dialog ends with IDOK.
    if (!m_interactive) {
        ::ShowWindow(dialog, SW_HIDE);
        Shred();
        ::EndDialog(dialog, IDOK);
    }
}

// The request points at m_items, so the dialog's items must outlive the run; the rows are a
// snapshot taken now. If StartShredRun returns false, the dialog stays open.
void ContentsDialog::Shred()
{
    ShredRunRequest request;
    request.contents = m_dialog;
    request.interactive = m_interactive;
    request.languageIndex = m_languageIndex;
    request.items = &m_items;
    request.rows = Rows();
    request.algorithm = ChosenAlgorithm();
    request.fileCount = m_fileCount;
    if (StartShredRun(m_environment, request))
        ::EndDialog(m_dialog, IDOK);
}

// Returns the brush that paints each control's background: light grey behind the method buttons,
// no brush behind the totals (their text cells are filled grey by OPAQUE mode) and behind the
// information title, black transparent text on other statics, white for everything else.
INT_PTR ContentsDialog::ControlColour(HDC dc, HWND control)
{
    const int id = ::GetDlgCtrlID(control);
    switch (id) {
        case IDC_RB_METHOD_FIRST:
        case IDC_RB_METHOD_MIDDLE:
        case IDC_RB_METHOD_LAST:
            ::SetTextColor(dc, kDarkGrey);
            ::SetBkMode(dc, TRANSPARENT);
            return reinterpret_cast<INT_PTR>(m_greyBrush.Get());
        case IDC_RB_TOTALS:
            ::SetTextColor(dc, kDarkGrey);
            ::SetBkMode(dc, OPAQUE);
            ::SetBkColor(dc, kLightGrey);
            return reinterpret_cast<INT_PTR>(::GetStockObject(HOLLOW_BRUSH));
        case IDC_RB_INFORMATION_TITLE:
            ::SetTextColor(dc, kDarkGrey);
            ::SetBkMode(dc, TRANSPARENT);
            return reinterpret_cast<INT_PTR>(::GetStockObject(HOLLOW_BRUSH));
        default:
            break;
    }
    // Sixteen characters hold "Static" with room to spare; a longer class name is cut short and
    // cannot match it.
    wchar_t className[16] = {};
    ::GetClassNameW(control, className, 16);
    if (::lstrcmpiW(className, L"Static") == 0) {
        ::SetTextColor(dc, RGB(0, 0, 0));
        ::SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<INT_PTR>(::GetStockObject(HOLLOW_BRUSH));
    }
    return reinterpret_cast<INT_PTR>(m_whiteBrush.Get());
}

// WM_INITDIALOG returns TRUE so the system sets the default focus; WM_NOTIFY returns FALSE so the
// list's own notification handling goes on as usual.
INT_PTR ContentsDialog::Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_INITDIALOG:
            Initialise(dialog);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK)
                Shred();
            else if (LOWORD(wParam) == IDCANCEL)
                ::EndDialog(dialog, IDCANCEL);
            return TRUE;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->idFrom == IDC_RB_LIST && header->code == LVN_ITEMCHANGED)
                UpdateInfo();
            return FALSE;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
            return ControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        case WM_ERASEBKGND:
            return PaintDialogBackground(dialog, reinterpret_cast<HDC>(wParam),
                                         static_cast<HBRUSH>(m_whiteBrush.Get()),
                                         static_cast<HBITMAP>(m_background.Get()), [](SIZE, SIZE) {
                                             // The background picture is drawn at a fixed point
                                             // whatever the window and picture sizes are.
                                             return POINT{140, 359};
                                         });
        default:
            return FALSE;
    }
}

}  // namespace trashwipe
