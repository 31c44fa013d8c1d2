// Stand-ins for what a viewer's core asks of the system: files kept in memory under a fixed
// folder, and a window that records what it was told (posted messages wait until a test runs
// them).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "setup/htmlview/viewer/viewer_window.h"

namespace htmlview::fakes {

class MemoryFiles : public IViewerFiles
{
public:
    explicit MemoryFiles(std::string folder = "C:\\site\\") : folder(std::move(folder)) {}
    // The map holds each path at most once, so the count is 0 or 1; it is looked up by full path,
    // like ReadFile.
    bool FileExists(const std::string& path) const override { return files.count(FullPath(path)); }
    std::optional<std::string> ReadFile(const std::string& path) const override
    {
        const auto found = files.find(FullPath(path));
        if (found == files.end())
            return std::nullopt;
        return found->second;
    }
    std::string FullPath(const std::string& path) const override
    {
        // A path whose second character is a colon (a drive letter) is kept as it is; any other
        // path, e.g. "a.htm", becomes folder + "a.htm".
        return path.size() > 1 && path[1] == ':' ? path : folder + path;
    }
    std::string folder;
    // Keyed by full path, so a test must store a file under the name FullPath gives it, not the
    // bare name.
    std::map<std::string, std::string> files;
};

class RecordingWindow : public IViewerWindow
{
public:
    // Counts whole-window repaints; area repaints go to areas instead.
    void Invalidate() override { ++invalidated; }
    void InvalidateArea(const Rect& area) override { areas.push_back(area); }
    void ScrollContents(int dy) override { shifts.push_back(dy); }
    // Only the arrangement is recorded; the two sizes are ignored.
    void ArrangeBars(const BarArrangement& arranged, int, int) override { bars = arranged; }
    // Only the vertical position is kept; the horizontal one is dropped.
    void SetScrollPositions(int vertical, int) override { position = vertical; }
    void SetCursor(ViewerCursor shown) override { cursor = shown; }
    void SetHoverTimer(bool on) override { hoverTimer = on; }
    void SetDragScrollTimer(bool on) override { dragTimer = on; }
    void SetAnimationTimer(bool on) override { animationTimer = on; }
    // Posting only counts; nothing here runs the activation.
    void PostLinkActivation() override { ++postedLinks; }
    void PostFormSubmit() override { ++postedSubmits; }
    void CopyText(const std::u16string& text) override { copied = text; }
    void TakeFocus() override {}
    // A fixed three lines per wheel step, so scroll distances in tests are predictable.
    int WheelLines() const override { return 3; }

    int invalidated = 0;
    std::vector<Rect> areas;  // repainted alone
    // Each ScrollContents distance, in call order.
    std::vector<int> shifts;
    BarArrangement bars;
    int position = 0;
    ViewerCursor cursor = ViewerCursor::Default;
    bool hoverTimer = false, dragTimer = false, animationTimer = false;
    int postedLinks = 0, postedSubmits = 0;
    std::u16string copied;
};

}  // namespace htmlview::fakes
