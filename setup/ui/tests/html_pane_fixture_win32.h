// Under Xvfb: a page with an HTML pane as a real window, a folder for its documents, and what the
// pane tests ask of it: points of document texts, colours counted in a picture of the pane, mouse
// messages.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "setup/htmlview/tests/text_position.h"
#include "setup/ui/htmlpane/html_pane.h"
#include "setup/ui/tests/page_windows_fixture_win32.h"
#include "tests/support/scratch_removal.h"

namespace setup::ui::testing {

namespace fs = std::filesystem;

inline constexpr const char* kPanePage = R"(object PanePage: TForm
  Left = 100
  Top = 80
  BorderStyle = bsDialog
  ClientWidth = 360
  ClientHeight = 240
  object Pane: THtmlPane
    Left = 10
    Top = 10
    Width = 320
    Height = 200
    BorderStyle = htSingle
  end
end
)";

class HtmlPaneWindowTest : public PageWindowsTest
{
protected:
    HtmlPaneWindowTest()
    {
        folder =
            fs::temp_directory_path() / ("html-pane-" + std::to_string(::GetCurrentProcessId()));
        fs::create_directories(folder);
        std::string html =
            "<title>First</title><body bgcolor=#00ff00><p>Alpha words here</p>"
            "<p><a href=\"second.htm\">Second page</a></p>";
        for (int i = 0; i < 40; ++i)
            html += "<p>filler line " + std::to_string(i) + "</p>";
        std::ofstream(folder / "first.htm") << html;
        std::ofstream(folder / "second.htm")
            << "<title>Second</title><body bgcolor=#0000ff><p>The second page</p>";
        ShowPageText(kPanePage);
        pane = &Find<THtmlPane>("Pane");
        pane->LoadFromFile((folder / "first.htm").string());
        app.ProcessMessages();
    }
    ~HtmlPaneWindowTest() override { testsupport::RemoveScratchTree(folder); }
    HWND PaneWindow() { return Window("Pane"); }
    int ScrollPos()
    {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_POS;
        ::GetScrollInfo(PaneWindow(), SB_VERT, &info);
        return info.nPos;
    }
    // The point of a document text in the pane's window.
    POINT PointOf(const std::u16string& text, bool caret = false)
    {
        htmlview::Document& document = pane->Viewer().GetDocument();
        const int pos = htmlview::fixtures::PositionOfText(document, text);
        EXPECT_GE(pos, 0) << "no such text";
        // A caret point, or just left of the second character (past the frame's pixel): a
        // section's first position is also the end of the one before it.
        int x = 0, y = 0;
        document.PointOfCaret(caret ? pos : pos + 1, x, y);
        return {x + 1 + (caret ? 1 : -2), y + 1 + 5 - pane->Viewer().VerticalPosition()};
    }
    // The pane's paint area, inside its frame, in the coordinates of the viewer's paint plan.
    static constexpr htmlview::Rect kPaintArea{0, 0, 318, 198};
    // Pixels of a colour, or of colours a test picks, in a picture of the page: inside the paint
    // area, or a rectangle of it.
    int CountInPane(const htmlview::PixelImage& picture, htmlview::Rgb color,
                    const htmlview::Rect& area = kPaintArea)
    {
        return CountInPaneWhere(
            picture, [color](htmlview::Rgb c) { return c == color; }, area);
    }
    int CountInPaneWhere(const htmlview::PixelImage& picture,
                         const std::function<bool(htmlview::Rgb)>& wanted,
                         const htmlview::Rect& area = kPaintArea)
    {
        RECT window{};
        ::GetWindowRect(WindowOf(page), &window);
        POINT corner{1, 1};  // past the pane's frame
        ::ClientToScreen(PaneWindow(), &corner);
        const int left = corner.x - window.left, top = corner.y - window.top;
        int count = 0;
        for (int y = top + area.top; y < top + area.bottom; ++y)
            for (int x = left + area.left; x < left + area.right; ++x)
                count += wanted(picture.ColorAt(x, y));
        return count;
    }
    void Mouse(UINT message, WPARAM keys, POINT point)
    {
        ::SendMessageA(PaneWindow(), message, keys, MAKELPARAM(point.x, point.y));
        app.ProcessMessages();
    }

    fs::path folder;
    THtmlPane* pane = nullptr;
};

inline void WriteBytes(const fs::path& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace setup::ui::testing
