// The wizard pages' system services on Windows: files and folders, the page-owned question and
// folder picker, sounds, programs and shell documents of links, and memo windows watched through
// a subclass for their scroll state.
#pragma once

#include <windows.h>

#include <functional>
#include <map>

#include "setup/wizard/dialog_runtime.h"

namespace setup::wizard {

// Implements IPageSystem with Win32 calls. One instance can watch several memo windows and must
// stay alive while any subclass it installed is attached, since MemoProc reaches it through the
// subclass reference data.
class Win32PageSystem final : public IPageSystem
{
public:
    Win32PageSystem();
    // Removes the memo subclass from each window still watched.
    ~Win32PageSystem() override;

    bool DirectoryExists(const std::string& path) override;
    bool FileExists(const std::string& path) override;
    std::string CurrentDirectory() override;
    void SetCurrentDirectory(const std::string& path) override;
    std::vector<std::string> ReadLines(const std::string& path) override;
    int ScreenWidth() override;
    int ScreenHeight() override;
    int WindowsMajorVersion() override;
    bool AskYesNo(TPoolTemplate& page, const std::string& text,
                  const std::string& caption) override;
    std::optional<std::string> BrowseForFolder(TPoolTemplate& page) override;
    void PlaySoundFile(const std::string& path) override;
    std::optional<engine::StartedProgram> StartProgram(const std::string& program,
                                                       const std::string& parameters) override;
    std::optional<engine::StartedProgram> OpenWithShell(const std::string& target) override;
    // handled receives each message the memo gets, after the memo has processed it; a later call
    // for the same memo replaces the handler.
    void WatchMemo(ui::TCustomMemo& memo, std::function<void(unsigned message)> handled) override;
    void UnwatchMemo(ui::TCustomMemo& memo) override;
    std::optional<ScrollState> VerticalScroll(ui::TCustomMemo& memo) override;
    std::optional<PagePosition> WindowPosition(ui::TCustomForm& form) override;
    bool IsOnNodeIcon(ui::TTreeView& tree, int x, int y) override;
    ui::TPoint CursorPosition() override;
    std::optional<ui::TPoint> NodeTextCorner(ui::TTreeView& tree, ui::TTreeNode& node) override;
    void FailCriticalErrorsSilently() override;
    void GreyCloseCommand(ui::TCustomForm& form) override;
    void HideApplicationWindow(std::uintptr_t except) override;
    void MinimizeWindow(ui::TCustomForm& form) override;
    bool IsMinimized(ui::TCustomForm& form) override;
    std::optional<int> SelectionLength(ui::TCustomEdit& edit) override;

private:
    // One subclass procedure serves every watched memo: data carries the owning object and the
    // window handle picks the handler in m_watched.
    static LRESULT CALLBACK MemoProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR data) noexcept;
    // Handler per watched memo window, keyed by handle; an entry is added when the subclass is
    // installed and erased when it is removed.
    std::map<HWND, std::function<void(unsigned)>> m_watched;
};

}  // namespace setup::wizard
