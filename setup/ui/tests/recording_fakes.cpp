/*
 * Implements the recording fakes used by the UI tests. The peer factory gives each new peer a
 * record that the factory shares, so a test can still read a peer's updates after the control has
 * dropped it. The scripted loop runs one queued step per message, the timers fire only when ticked
 * by hand, and the canvas device turns each drawing call into one line of text, measuring text
 * with fixed character and line sizes.
 */
#include "setup/ui/tests/recording_fakes.h"

namespace setup::ui::testing {
namespace {

// Writes every update into the shared record; it never has focus, and SetFocus does nothing.
class RecordingPeer final : public IControlPeer
{
public:
    explicit RecordingPeer(std::shared_ptr<PeerRecord> record) : m_record(std::move(record)) {}
    // The record outlives the peer, so it is only marked dead and keeps the updates seen so far.
    ~RecordingPeer() override { m_record->alive = false; }
    void Update(Aspect aspect) override { m_record->updates.push_back(aspect); }
    bool Focused() const override { return false; }
    void SetFocus() override {}
    // The peer's own address serves as its handle, so distinct live peers have distinct handles.
    std::uintptr_t Handle() const override { return reinterpret_cast<std::uintptr_t>(this); }

private:
    std::shared_ptr<PeerRecord> m_record;
};

}  // namespace

std::unique_ptr<IControlPeer> RecordingPeerFactory::CreatePeer(TWinControl& control)
{
    auto record = std::make_shared<PeerRecord>();
    record->control = &control;
    // The factory keeps its own shared pointer, so created holds one record per peer, in creation
    // order.
    created.push_back(record);
    return std::make_unique<RecordingPeer>(record);
}

std::vector<std::string> RecordingPeerFactory::CreatedNames() const
{
    std::vector<std::string> names;
    for (const auto& record : created)
        names.push_back(record->control->Name());
    return names;
}

bool ScriptedLoop::HandleMessage()
{
    // Returns false once quit is posted or the steps run out; with two steps, the first two calls
    // run them and the third returns false.
    if (quit || next >= steps.size())
        return false;
    // next is advanced before the step runs, so a step that re-enters HandleMessage moves on to
    // the following step instead of running itself again.
    steps[next++]();
    return true;
}

std::uintptr_t ManualTimers::StartTimer(unsigned milliseconds, std::function<void()> callback)
{
    // Ids start at 1 and only grow, so 0 is never returned and a stopped id is not reused.
    running[++lastId] = {milliseconds, std::move(callback)};
    return lastId;
}

void ManualTimers::TickAll()
{
    // Walks a copy so callbacks can start or stop timers during the walk; the count check skips
    // timers stopped earlier in the same tick, and timers started during it first fire on the next
    // TickAll.
    auto copy = running;
    for (auto& [id, timer] : copy)
        if (running.count(id))
            timer.second();
}

std::string RectText(const TRect& rect)
{
    // Formats the rectangle as left,top,right,bottom, for example "1,2,9,6".
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
           std::to_string(rect.right) + "," + std::to_string(rect.bottom);
}

void RecordingDevice::FillRect(const TRect& rect, const TBrush& brush)
{
    calls.push_back("fill " + RectText(rect));
}

void RecordingDevice::Rectangle(const TRect& rect, const TPen& pen, const TBrush& brush)
{
    calls.push_back("rectangle " + RectText(rect));
}

void RecordingDevice::Ellipse(const TRect& rect, const TPen& pen, const TBrush& brush)
{
    calls.push_back("ellipse " + RectText(rect));
}

void RecordingDevice::RoundRect(const TRect& rect, int radius, const TPen& pen, const TBrush& brush)
{
    calls.push_back("roundrect " + RectText(rect) + " " + std::to_string(radius));
}

void RecordingDevice::Line(TPoint from, TPoint to, const TPen& pen)
{
    calls.push_back("line " + std::to_string(from.x) + "," + std::to_string(from.y) + "-" +
                    std::to_string(to.x) + "," + std::to_string(to.y));
}

void RecordingDevice::DrawText(TRect& rect, const std::string& text, const TFont& font,
                               unsigned flags)
{
    // Measuring records nothing: "Next" at left 10 gives right 42 and bottom 13 below top, always
    // as one line.
    if (flags & tfCalcRect) {
        // Eight pixels a character, thirteen a line.
        rect.right = rect.left + static_cast<int>(text.size()) * 8;
        rect.bottom = rect.top + 13;
        return;
    }
    calls.push_back("text " + RectText(rect) + " '" + text + "'");
}

TPoint RecordingDevice::TextExtent(const std::string& text, const TFont& font)
{
    // Uses the same eight pixels a character and thirteen a line as the measuring branch of
    // DrawText.
    return {static_cast<int>(text.size()) * 8, 13};
}

void RecordingDevice::DrawImage(const TRect& dest, const htmlview::PixelImage& image)
{
    // Records the destination and the image's own pixel size, so a stretched draw shows both.
    calls.push_back("image " + RectText(dest) + " " + std::to_string(image.width) + "x" +
                    std::to_string(image.height));
}

void RecordingDevice::DrawIconData(const TRect& dest, const std::string& icon)
{
    calls.push_back("icon " + RectText(dest));
}

void RecordingDevice::DrawMetafileData(const TRect& dest, const std::string& metafile)
{
    calls.push_back("metafile " + RectText(dest));
}

void RecordingDevice::DrawCheckBox(const TRect& box, bool checked)
{
    calls.push_back(std::string(checked ? "check box ticked " : "check box ") + RectText(box));
}

}  // namespace setup::ui::testing
