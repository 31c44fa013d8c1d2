/*
 * Implements the recording notification-area platform and balloon windows declared in the header,
 * so each call lands in public vectors that a test reads back. Open stores the balloon manager,
 * points the form's click and Escape callbacks at the log, records the request and reports the
 * balloon shown. The window it returns owns the form; its Close reports hidden to that manager,
 * and its destructor nulls the form pointer of its entry in opened. Send passes a message to every
 * procedure CreateHiddenWindow stored that DestroyHiddenWindow has not erased.
 */
#include "setup/ui/tests/tray_fakes.h"

#include <algorithm>

namespace setup::ui::testing {

std::optional<std::pair<tray::TaskbarEdge, tray::Rect>> FakeTaskbar::TaskbarPosition()
{
    // With hasTaskbar false there is no position, so a test can model a missing taskbar with one
    // field.
    if (!hasTaskbar)
        return std::nullopt;
    return std::make_pair(edge, taskbar);
}

// Seven pixels a character, lines of 13 pixels.
int FakeBalloonWindows::TextHeightAt(const std::string& text, int width)
{
    // The max keeps a width under 7 from giving zero characters a line and a division by zero:
    // width 3 still takes one character a line.
    const int perLine = std::max(width / 7, 1);
    // Rounds up: 20 characters at width 70 give perLine 10, 2 lines and 26 pixels; an empty text
    // gives 0 lines and height 0.
    const int lines = (static_cast<int>(text.size()) + perLine - 1) / perLine;
    return lines * 13;
}

namespace {

class FakeBalloonWindow final : public tray::IBalloonWindow
{
public:
    FakeBalloonWindow(FakeBalloonWindows& owner, std::unique_ptr<tray::TSxBalloonForm> form,
                      std::size_t index)
        : m_owner(owner), m_form(std::move(form)), m_index(index)
    {}
    // The index is the entry pushed by Open, so a test holding that entry sees its form turn null
    // once the window is gone.
    ~FakeBalloonWindow() override { m_owner.opened[m_index].form = nullptr; }
    void Close(bool fade) override
    {
        m_owner.log.push_back(fade ? "close fade" : "close at once");
        // The manager was stored by Open, which made this window, so it is set here.
        m_owner.manager->BalloonHidden();
    }
    void Flush() override { m_owner.log.push_back("flush"); }

private:
    FakeBalloonWindows& m_owner;
    std::unique_ptr<tray::TSxBalloonForm> m_form;
    std::size_t m_index;
};

}  // namespace

std::unique_ptr<tray::IBalloonWindow> FakeBalloonWindows::Open(
    const tray::BalloonRequest& request, const tray::BalloonLayout& layout, bool inTray,
    tray::BalloonManager& owner, std::unique_ptr<tray::TSxBalloonForm> form)
{
    // Kept so that a later Close on the returned window can report back to this manager.
    manager = &owner;
    // A real window ends the balloon once the client's handler has returned.
    form->onUserClick = [this] { log.push_back("client click"); };
    form->onEscape = [this] { log.push_back("client escape"); };
    // The raw pointer is taken before the form is moved into the window below; the window owns the
    // form, and the entry only observes it.
    opened.push_back({request, layout, inTray, form.get()});
    log.push_back("open");
    owner.BalloonShown();
    // size() - 1 is the index of the entry just pushed, which the window's destructor clears.
    return std::make_unique<FakeBalloonWindow>(*this, std::move(form), opened.size() - 1);
}

bool RecordingTrayPlatform::NotifyShell(tray::NotifyMessage message,
                                        const tray::NotifyIconData& data)
{
    calls.push_back({message, data});
    // With refuse set, every call fails but is still recorded.
    return !refuse;
}

std::uintptr_t RecordingTrayPlatform::CreateHiddenWindow(tray::TrayWindowProcedure procedure)
{
    // Handles count up from nextWindow, 0x100 unless a test changes it, so each window made gets
    // its own.
    const std::uintptr_t window = nextWindow++;
    procedures[window] = std::move(procedure);
    return window;
}

std::uintptr_t RecordingTrayPlatform::IconFromFile(const std::string& icoFile)
{
    // Only the file's length is recorded, not its bytes.
    icons.push_back("file " + std::to_string(icoFile.size()));
    // The count after the push gives the first icon 1000, matching the header's index + 1000.
    return 999 + icons.size();
}

std::uintptr_t RecordingTrayPlatform::IconFromPixels(const htmlview::PixelImage& pixels)
{
    // The blue of the top-left pixel tells a test which frame of an image strip was turned into an
    // icon.
    icons.push_back("pixels " + std::to_string(pixels.ColorAt(0, 0).blue));
    return 999 + icons.size();
}

std::intptr_t RecordingTrayPlatform::Send(std::uint32_t message, std::uintptr_t first,
                                          std::intptr_t second)
{
    // With no windows the answer is 0; with several, the last procedure in key order gives it.
    std::intptr_t answer = 0;
    // Every hidden window hears a broadcast; a callback reaches the one window made.
    for (auto& [window, procedure] : procedures)
        answer = procedure(message, first, second);
    return answer;
}

std::vector<tray::NotifyMessage> RecordingTrayPlatform::Messages() const
{
    std::vector<tray::NotifyMessage> messages;
    for (const ShellCall& call : calls)
        messages.push_back(call.message);
    return messages;
}

}  // namespace setup::ui::testing
