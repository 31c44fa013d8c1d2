/*
 * Runs the interactive update. An information dialog shows one row for the installed product and
 * asks whether to go on. If the user accepts and a newer version is offered, a download dialog
 * fetches the installer on a worker thread and launches it. Both dialogs receive their messages
 * from suite::DialogProcedure, which calls their private Handle, and share one DialogServices:
 * settings, language texts, launcher and module. While the modal information dialog is shown, a
 * thread-local message hook answers two diagnostic keys. RunInteractiveUpdate returns -1 when the
 * information dialog is not accepted or the download dialog ends cancelled, and 1 otherwise.
 */
#include "suite/update/refreshkit_dialogs_win32.h"

#include "core/common_controls_win32.h"
#include "suite/common/dialog_helpers_win32.h"
#include "suite/update/contact_view.h"
#include "suite/update/dialog_scale.h"
#include "suite/update/installer_download.h"
#include "suite/update/picture_control_win32.h"
#include "suite/update/resource_ids.h"
#include "suite/update/update_answer.h"
#include "suite/update/wininet_win32.h"

#include <commctrl.h>
#include <shellapi.h>

#include <atomic>
#include <cstdio>
#include <thread>

// The linker places this module's header at __ImageBase, and its address is the module's
// HINSTANCE, so dialogs and resources load from this library rather than from the host program.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace update {
namespace {

constexpr COLORREF kDarkGrey = RGB(0x28, 0x28, 0x28);
// Posted by the worker when it is done, so that the join and EndDialog run on the dialog's own
// thread.
constexpr UINT kDownloadFinished = WM_APP + 1;

// The information dialog's diagnostic keys go through a message hook, which has no user argument:
// the dialog and its settings wait in this thread's slots while it is shown.
thread_local const CRefreshkitSettings* t_diagnosedSettings = nullptr;
// Set in Initialise, because the dialog's handle only exists once WM_INITDIALOG arrives.
thread_local HWND t_diagnosedDialog = nullptr;

HINSTANCE ThisModule()
{
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

PixelRect ChildRect(HWND dialog, HWND control)
{
    RECT r;
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right, r.bottom};
}

void ScaleControl(HWND dialog, int id, ScaleFactors factors)
{
    HWND control = ::GetDlgItem(dialog, id);
    // Nothing moves for a missing control or an identity scale; otherwise the old area is
    // invalidated before the move so that it is repainted.
    if (!control || factors.IsIdentity())
        return;
    const PixelRect scaled = ScaleControlRect(ChildRect(dialog, control), factors);
    ::InvalidateRect(control, nullptr, TRUE);
    ::MoveWindow(control, scaled.left, scaled.top, scaled.right - scaled.left,
                 scaled.bottom - scaled.top, TRUE);
}

using suite::CenterOnOwner;
using suite::DialogProcedure;
using suite::SetPicture;

// The information dialog: one row for the installed product.
class ContactDialog
{
public:
    // Keeps a reference only: the DialogServices, and the settings inside it, must outlive the
    // dialog.
    explicit ContactDialog(const DialogServices& services) : m_services(services) {}
    ~ContactDialog()
    {
        if (m_whatsNew)
            ::DeleteObject(m_whatsNew);
        if (m_boldFont)
            ::DeleteObject(m_boldFont);
        if (m_whiteBrush)
            ::DeleteObject(m_whiteBrush);
    }

    // Lets DialogProcedure reach the private Handle.
    template <typename Dialog>
    friend INT_PTR CALLBACK suite::DialogProcedure(HWND, UINT, WPARAM, LPARAM) noexcept;

    // Read in Initialise, so it must be set before the dialog is created.
    bool m_topmost = false;
    bool m_modeless = false;

private:
    std::wstring Text(std::wstring_view key) { return m_services.languages.GetString(key); }

    INT_PTR Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
            case WM_INITDIALOG:
                Initialise(dialog);
                return TRUE;
            case WM_CTLCOLORDLG:
                return reinterpret_cast<INT_PTR>(m_whiteBrush);
            case WM_CTLCOLORSTATIC:
                return ColourStatic(reinterpret_cast<HDC>(wParam),
                                    ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)));
            case WM_PAINT:
                Paint(dialog);
                return TRUE;
            case WM_COMMAND:
                return Command(dialog, LOWORD(wParam));
            default:
                return FALSE;
        }
    }

    void Initialise(HWND dialog)
    {
        CRefreshkitSettings& settings = m_services.settings;
        t_diagnosedDialog = dialog;
        CenterOnOwner(dialog);
        RECT client;
        ::GetClientRect(dialog, &client);
        // The scale compares the real client size with the design size. It is stored in the
        // settings because Paint reads it back from there on every repaint.
        const ScaleFactors scale =
            ComputeScale(client.right, client.bottom, kContactDesignWidth, kContactDesignHeight);
        settings.scaleX = scale.x;
        settings.scaleY = scale.y;
        std::printf("fDialogRatioX: %f rect.right %d original %d\n", scale.x,
                    static_cast<int>(client.right), 605);
        std::printf("fDialogRatioY: %f rect.bottom %d original %d\n", scale.y,
                    static_cast<int>(client.bottom), 410);

        ::SetWindowTextW(dialog, Text(L"update_name").c_str());
        ::SetDlgItemTextW(dialog, IDC_CONTACT_INFORMATION_HEADING, Text(L"information").c_str());
        ::SetDlgItemTextW(dialog, IDC_CONTACT_TEXT, Text(L"contact_text").c_str());
        ::SetDlgItemTextW(dialog, IDOK, Text(L"OK-button").c_str());
        ::SetDlgItemTextW(dialog, IDCANCEL, Text(L"Cancel-button").c_str());
        // Owned by this object and deleted in the destructor, which runs only after the dialog and
        // its heading are gone.
        m_boldFont = CreateBoldDialogFont();
        ::SendDlgItemMessageW(dialog, IDC_CONTACT_INFORMATION_HEADING, WM_SETFONT,
                              reinterpret_cast<WPARAM>(m_boldFont), TRUE);
        // The extended button is shown only when both its text and its link are set; otherwise it
        // is left as the dialog resource made it.
        if (!settings.extendedInfoButtonText.empty() && !settings.extendedInfoButtonLink.empty()) {
            ::SetDlgItemTextW(dialog, IDC_CONTACT_EXTENDED_BUTTON,
                              settings.extendedInfoButtonText.c_str());
            ::ShowWindow(::GetDlgItem(dialog, IDC_CONTACT_EXTENDED_BUTTON), SW_SHOW);
        }

        // The controls are attached before loading, so each Load resizes its control to the scaled
        // picture; ScaleControl then moves it by the same factors.
        m_title.Attach(::GetDlgItem(dialog, IDC_CONTACT_TITLE_PICTURE));
        m_icon.Attach(::GetDlgItem(dialog, IDC_CONTACT_ICON_PICTURE));
        LoadPicture(m_services.languages, m_title, L"update_title", RT_BITMAP, scale);
        LoadPicture(m_services.languages, m_icon, L"title_icon_down", RT_BITMAP, scale);
        ScaleControl(dialog, IDC_CONTACT_TITLE_PICTURE, scale);
        ScaleControl(dialog, IDC_CONTACT_ICON_PICTURE, scale);
        // Returned for WM_CTLCOLORDLG and WM_CTLCOLORSTATIC and used by Paint; until this line
        // runs those messages get a null brush.
        m_whiteBrush = ::CreateSolidBrush(RGB(255, 255, 255));
        m_whatsNew = m_services.languages.LoadBitmap(L"whatsnew");

        FillList(dialog);
        if (m_topmost)
            ::SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }

    void FillList(HWND dialog)
    {
        HWND list = ::GetDlgItem(dialog, IDC_CONTACT_LIST);
        const struct
        {
            const wchar_t* key;
            int width;
        } columns[] = {{L"contact_product", 200}, {L"contact_status", 230}, {L"contact_size", 80}};
        for (int i = 0; i < 3; ++i) {
            std::wstring title = Text(columns[i].key);
            LVCOLUMNW column = {};
            column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
            column.fmt = LVCFMT_LEFT;
            column.cx = columns[i].width;
            column.pszText = title.data();
            ListView_InsertColumn(list, i, &column);
        }
        ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        HIMAGELIST images = core::ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 3, 0);
        core::ImageList_SetBkColor(images, CLR_NONE);
        // The icons are added in this order, so image 0 is the up-to-date icon and a row's image
        // is view.icon minus kIconUpToDate.
        for (int icon : {IDI_ROW_UP_TO_DATE, IDI_ROW_INFORMATION, IDI_ROW_UPDATE_AVAILABLE}) {
            HICON loaded = static_cast<HICON>(
                ::LoadImageW(m_services.module, MAKEINTRESOURCEW(icon), IMAGE_ICON, 16, 16, 0));
            // The image list keeps its own copy of the icon, so the loaded one can be destroyed
            // right away.
            core::ImageList_AddIcon(images, loaded);
            ::DestroyIcon(loaded);
        }
        // The list destroys its image list with itself.
        ListView_SetImageList(list, images, LVSIL_SMALL);

        const ContactView view = BuildContactView(
            m_services.settings, [this](std::wstring_view key) { return Text(key); });
        // Copies are made because the list-view structures take non-const text pointers.
        std::wstring title = m_services.settings.productTitle;
        LVITEMW item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.pszText = title.data();
        item.iImage = view.icon - kIconUpToDate;
        const int row = ListView_InsertItem(list, &item);
        std::wstring status = view.status;
        std::wstring size = view.sizeText;
        ListView_SetItemText(list, row, 1, status.data());
        ListView_SetItemText(list, row, 2, size.data());
        ListView_SetCheckState(list, row, view.checked);
        ::SetDlgItemTextW(dialog, IDC_CONTACT_INFORMATION, view.information.c_str());
        ::EnableWindow(::GetDlgItem(dialog, IDOK), view.okEnabled);
    }

    INT_PTR ColourStatic(HDC dc, int id)
    {
        ::SetBkMode(dc, TRANSPARENT);
        // Text is drawn transparently over the white brush; the heading and the information line
        // are dark grey, and the explanation text is black.
        if (id == IDC_CONTACT_INFORMATION_HEADING || id == IDC_CONTACT_INFORMATION)
            ::SetTextColor(dc, kDarkGrey);
        else if (id == IDC_CONTACT_TEXT)
            ::SetTextColor(dc, RGB(0, 0, 0));
        return reinterpret_cast<INT_PTR>(m_whiteBrush);
    }

    void Paint(HWND dialog)
    {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(dialog, &paint);
        RECT client;
        ::GetClientRect(dialog, &client);
        ::FillRect(dc, &client, m_whiteBrush);
        BITMAP info = {};
        if (m_whatsNew && ::GetObjectW(m_whatsNew, sizeof(info), &info)) {
            HDC memory = ::CreateCompatibleDC(dc);
            HGDIOBJ old = ::SelectObject(memory, m_whatsNew);
            const ScaleFactors scale{m_services.settings.scaleX, m_services.settings.scaleY};
            // The whatsnew bitmap is centred across the dialog, 250 design pixels from the top.
            // When scaled, it is stretched and its top is scaled too. Example: 300 pixels wide at
            // 1.25 gives 377, so in a 760-pixel-wide client it starts at 191.
            if (scale.IsIdentity()) {
                ::BitBlt(dc, (client.right - info.bmWidth) / 2, 250, info.bmWidth, info.bmHeight,
                         memory, 0, 0, SRCCOPY);
            } else {
                const int width = static_cast<int>(info.bmWidth * scale.x) + 2;
                const int height = static_cast<int>(info.bmHeight * scale.y) + 1;
                ::StretchBlt(dc, (client.right - width) / 2, static_cast<int>(250 * scale.y), width,
                             height, memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
            }
            ::SelectObject(memory, old);
            ::DeleteDC(memory);
        }
        ::EndPaint(dialog, &paint);
    }

    INT_PTR Command(HWND dialog, int id)
    {
        const CRefreshkitSettings& settings = m_services.settings;
        switch (id) {
            case IDOK: {
                HWND list = ::GetDlgItem(dialog, IDC_CONTACT_LIST);
                bool accepted = false;
                const int rows = ListView_GetItemCount(list);
                // The AcceptsRow call comes before "|| accepted" so that it runs for every row,
                // even after an earlier row was accepted. The dialog closes only when at least one
                // row is accepted.
                for (int row = 0; row < rows; ++row) {
                    accepted =
                        AcceptsRow(ListView_GetCheckState(list, row) != 0, settings,
                                   [&] {
                                       // The question uses the settings' own text, caption and
                                       // MessageBox type, and only a Yes counts.
                                       return ::MessageBoxW(
                                                  dialog, settings.postOkText.c_str(),
                                                  settings.postOkCaption.c_str(),
                                                  static_cast<UINT>(settings.postOkType)) == IDYES;
                                   }) ||
                        accepted;
                }
                if (accepted)
                    Close(dialog, IDOK);
                return TRUE;
            }
            case IDCANCEL:
                Close(dialog, IDCANCEL);
                return TRUE;
            case IDC_CONTACT_EXTENDED_BUTTON:
                ::ShellExecuteW(nullptr, L"open", settings.extendedInfoButtonLink.c_str(), nullptr,
                                nullptr, SW_SHOWNORMAL);
                return TRUE;
            default:
                return FALSE;
        }
    }

    void Close(HWND dialog, int result)
    {
        // A modeless dialog cannot end through EndDialog, so its result is kept in m_result for
        // its creator.
        if (m_modeless)
            m_result = result;
        else
            ::EndDialog(dialog, result);
    }

    const DialogServices& m_services;
    HBRUSH m_whiteBrush = nullptr;
    HFONT m_boldFont = nullptr;
    HBITMAP m_whatsNew = nullptr;
    CPictureEx m_title;
    CPictureEx m_icon;

public:
    int m_result = 0;
};

// The download dialog and its worker: the worker fetches the installer, moves the bars, starts the
// installer and tells the dialog to close.
class DownloadDialog final : public IDownloadProgress
{
public:
    // Percent and CancelRequested are called from the worker thread; SendDlgItemMessageW from
    // there waits until the dialog's thread has handled the message.
    explicit DownloadDialog(const DialogServices& services) : m_services(services) {}
    ~DownloadDialog()
    {
        // The worker is normally joined on kDownloadFinished; this join covers every other way
        // out.
        if (m_worker.joinable())
            m_worker.join();
        if (m_whiteBrush)
            ::DeleteObject(m_whiteBrush);
    }

    template <typename Dialog>
    friend INT_PTR CALLBACK suite::DialogProcedure(HWND, UINT, WPARAM, LPARAM) noexcept;

    bool Cancelled() const { return m_cancel.load(); }

    void Percent(int percent) override
    {
        ::SendDlgItemMessageW(m_dialog, IDC_DOWNLOAD_CURRENT_BAR, PBM_SETPOS, percent, 0);
        ::SendDlgItemMessageW(m_dialog, IDC_DOWNLOAD_TOTAL_BAR, PBM_SETPOS, percent, 0);
    }
    bool CancelRequested() override { return m_cancel.load(); }

private:
    std::wstring Text(std::wstring_view key) { return m_services.languages.GetString(key); }

    INT_PTR Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
            case WM_INITDIALOG:
                Initialise(dialog);
                return TRUE;
            case WM_CTLCOLORDLG:
                return reinterpret_cast<INT_PTR>(m_whiteBrush);
            case WM_CTLCOLORSTATIC: {
                HDC dc = reinterpret_cast<HDC>(wParam);
                ::SetTextColor(dc, RGB(0, 0, 0));
                ::SetBkColor(dc, RGB(255, 255, 255));
                return reinterpret_cast<INT_PTR>(m_whiteBrush);
            }
            case WM_COMMAND:
                // Cancel and Escape only raise the flag: the worker sees it at its next
                // CancelRequested, and the dialog ends when kDownloadFinished arrives. This way it
                // never closes while the worker is still writing.
                if (LOWORD(wParam) == IDC_DOWNLOAD_CANCEL || LOWORD(wParam) == IDCANCEL) {
                    m_cancel = true;
                    return TRUE;
                }
                return FALSE;
            case kDownloadFinished:
                if (m_worker.joinable())
                    m_worker.join();
                ::EndDialog(dialog, IDCANCEL);
                return TRUE;
            case WM_DESTROY:
                // The step pictures are cleared while their controls still exist.
                SetPicture(dialog, IDC_DOWNLOAD_STEP_DOWNLOAD, nullptr);
                SetPicture(dialog, IDC_DOWNLOAD_STEP_INSTALL, nullptr);
                return FALSE;
            default:
                return FALSE;
        }
    }

    void Initialise(HWND dialog)
    {
        // Stored before the worker starts, because Percent and Work post to it from the other
        // thread.
        m_dialog = dialog;
        CenterOnOwner(dialog);
        m_whiteBrush = ::CreateSolidBrush(RGB(255, 255, 255));
        SetPicture(dialog, IDC_DOWNLOAD_STEP_DOWNLOAD,
                   ::LoadBitmapW(m_services.module, MAKEINTRESOURCEW(IDB_STEP_CURRENT)));
        ::SetWindowTextW(dialog, Text(L"down_downloading").c_str());
        const struct
        {
            int id;
            const wchar_t* key;
        } texts[] = {
            {IDC_DOWNLOAD_GENERAL_GROUP, L"down_general"},
            {IDC_DOWNLOAD_INFO, L"down_info_txt"},
            {IDC_DOWNLOAD_DOWNLOADING_TEXT, L"down_downloading_txt"},
            {IDC_DOWNLOAD_INSTALLING_TEXT, L"down_installing_txt"},
            {IDC_DOWNLOAD_PROGRESS_GROUP, L"down_progress"},
            {IDC_DOWNLOAD_TOTAL_TEXT, L"down_total"},
            {IDC_DOWNLOAD_CANCEL, L"Cancel-button"},
        };
        for (const auto& text : texts)
            ::SetDlgItemTextW(dialog, text.id, Text(text.key).c_str());
        ::SetDlgItemTextW(
            dialog, IDC_DOWNLOAD_CURRENT_PRODUCT,
            FormatStringsOnly(Text(L"down_current_product"), {m_services.settings.productTitle})
                .c_str());
        // A range of 0 to 100 matches the percent from DownloadInstaller.
        for (int bar : {IDC_DOWNLOAD_CURRENT_BAR, IDC_DOWNLOAD_TOTAL_BAR})
            ::SendDlgItemMessageW(dialog, bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
        m_cancel = false;
        m_worker = std::thread([this] { Work(); });
    }

    void Work()
    {
        const CRefreshkitSettings& settings = m_services.settings;
        WinInetDownloadSource source;
        Win32InstallerFile file;
        // settings.size is the announced size the progress bars are measured against.
        const DownloadResult result = DownloadInstaller(
            settings.downloadUrl, settings.localInstallerPath, settings.size, source, file, *this);
        const std::wstring caption = Text(L"update_name");
        switch (result.outcome) {
            case DownloadOutcome::NoConnection:
            // The message boxes have no owner because this runs on the worker thread, not on the
            // dialog's.
            case DownloadOutcome::ConnectionLost:
                ::MessageBoxW(
                    nullptr,
                    Text(result.outcome == DownloadOutcome::NoConnection ? L"no_internet"
                                                                         : L"internet_lost")
                        .c_str(),
                    caption.c_str(), MB_OK);
                // A failure is reported like a cancel, so ShowDownloadDialog returns true and
                // RunInteractiveUpdate returns -1.
                m_cancel = true;
                break;
            case DownloadOutcome::Cancelled:
                m_cancel = true;
                break;
            case DownloadOutcome::Complete:
                SetPicture(m_dialog, IDC_DOWNLOAD_STEP_DOWNLOAD,
                           ::LoadBitmapW(m_services.module, MAKEINTRESOURCEW(IDB_STEP_DONE)));
                SetPicture(m_dialog, IDC_DOWNLOAD_STEP_INSTALL,
                           ::LoadBitmapW(m_services.module, MAKEINTRESOURCEW(IDB_STEP_CURRENT)));
                // The bars are reset for the install step; the installer starts only after the
                // user closes the down_exit message.
                Percent(0);
                ::MessageBoxW(nullptr, Text(L"down_exit").c_str(), caption.c_str(), MB_OK);
                m_services.launcher.Launch(result.path, settings.installerParameters);
                break;
        }
        ::PostMessageW(m_dialog, kDownloadFinished, 0, 0);
    }

    const DialogServices& m_services;
    HWND m_dialog = nullptr;
    HBRUSH m_whiteBrush = nullptr;
    std::atomic<bool> m_cancel{false};
    std::thread m_worker;
};

// The information dialog's diagnostic keys, seen before any control takes them: Pause shows the
// server's whole answer with its HTTP status, Scroll Lock the request's address (and is consumed).
LRESULT CALLBACK DiagnosticKeys(int code, WPARAM wParam, LPARAM lParam) noexcept
{
    auto* message = reinterpret_cast<MSG*>(lParam);
    // Only keydowns being removed from the queue are handled, so a message that is only peeked is
    // not acted on twice. Keys are handled only while both thread slots are set.
    if (code == HC_ACTION && wParam == PM_REMOVE && message->message == WM_KEYDOWN &&
        t_diagnosedSettings && t_diagnosedDialog) {
        const CRefreshkitSettings& settings = *t_diagnosedSettings;
        if (message->wParam == VK_PAUSE) {
            const std::wstring caption = L"Status: " + std::to_wstring(settings.httpStatus);
            ::MessageBoxW(t_diagnosedDialog, settings.answer.c_str(), caption.c_str(), MB_OK);
        } else if (message->wParam == VK_SCROLL) {
            ::MessageBoxW(t_diagnosedDialog, settings.requestUrl.c_str(), L"", MB_OK);
            // Turning the message into WM_NULL keeps Scroll Lock from reaching the dialog; Pause
            // goes on as usual.
            message->message = WM_NULL;
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

void EnsureCommonControls()
{
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    core::InitCommonControlsEx(&controls);
}

}  // namespace

const wchar_t* LaunchVerb(unsigned majorVersion)
{
    // Example: a major version of 6 or more gives "runas", which asks for elevation; 5 gives
    // "open".
    return majorVersion >= 6 ? L"runas" : L"open";
}

void ShellInstallerLauncher::Launch(const std::wstring& path, const std::wstring& parameters)
{
    OSVERSIONINFOW info = {};
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ::GetVersionExW(&info);
#pragma GCC diagnostic pop
    ::ShellExecuteW(nullptr, LaunchVerb(info.dwMajorVersion), path.c_str(), parameters.c_str(),
                    nullptr, SW_SHOWNORMAL);
}

INT_PTR ShowContactDialog(const DialogServices& services, HWND owner, bool topmost)
{
    EnsureCommonControls();
    ContactDialog dialog(services);
    dialog.m_topmost = topmost;
    // The settings slot is filled before the hook is installed; the dialog slot follows in
    // Initialise. The hook watches this thread only, and both slots are cleared after the dialog
    // returns.
    t_diagnosedSettings = &services.settings;
    HHOOK hook =
        ::SetWindowsHookExW(WH_GETMESSAGE, &DiagnosticKeys, nullptr, ::GetCurrentThreadId());
    const INT_PTR result =
        ::DialogBoxParamW(services.module, MAKEINTRESOURCEW(IDD_UPDATE_CONTACT), owner,
                          &DialogProcedure<ContactDialog>, reinterpret_cast<LPARAM>(&dialog));
    if (hook)
        ::UnhookWindowsHookEx(hook);
    t_diagnosedSettings = nullptr;
    t_diagnosedDialog = nullptr;
    return result;
}

HWND CreateContactDialog(const DialogServices& services, HWND owner)
{
    EnsureCommonControls();
    // Lives as long as the window; the test destroys both through the window.
    static thread_local std::unique_ptr<ContactDialog> modeless;
    modeless = std::make_unique<ContactDialog>(services);
    // m_modeless makes Close store the result instead of calling EndDialog. No hook is installed
    // here, so the diagnostic keys do nothing in this dialog.
    modeless->m_modeless = true;
    return ::CreateDialogParamW(services.module, MAKEINTRESOURCEW(IDD_UPDATE_CONTACT), owner,
                                &DialogProcedure<ContactDialog>,
                                reinterpret_cast<LPARAM>(modeless.get()));
}

bool ShowDownloadDialog(const DialogServices& services, HWND owner)
{
    EnsureCommonControls();
    DownloadDialog dialog(services);
    ::DialogBoxParamW(services.module, MAKEINTRESOURCEW(IDD_UPDATE_DOWNLOAD), owner,
                      &DialogProcedure<DownloadDialog>, reinterpret_cast<LPARAM>(&dialog));
    // True when the user cancelled or the download failed.
    return dialog.Cancelled();
}

int RunInteractiveUpdate(RefreshkitContext& context, bool topmost)
{
    ShellInstallerLauncher launcher;
    // The launcher lives on this stack frame, which lasts for both modal dialogs.
    const DialogServices services{context.Settings(), context.Languages(), launcher, ThisModule()};
    if (ShowContactDialog(services, ::GetActiveWindow(), topmost) != IDOK)
        return -1;
    const CRefreshkitSettings& settings = context.Settings();
    // The download is offered only when the installed version is older than the offered one;
    // otherwise the user is told there is no update, and the call still returns 1.
    if (IsNewerVersion(settings.installedVersion, settings.version))
        return ShowDownloadDialog(services, ::GetActiveWindow()) ? -1 : 1;
    ::MessageBoxW(nullptr, context.Text(L"msg_no_update").c_str(),
                  context.Text(L"update_name").c_str(), MB_OK);
    return 1;
}

}  // namespace update
