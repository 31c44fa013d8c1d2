// Shows an HTML document in the page's HTML pane, types into its first text box (if any) and gives
// the box the focus, then writes a PNG picture of the page, named as the document, into the folder
// given first. Options after the document: "--visited FILE" marks a link to FILE (beside the
// document) visited, "--hover X,Y" puts the pointer at that point of the pane, "--size WxH" gives
// the pane that size.
// scripts/write_screenshots.sh runs it on demo/html_pane_form.htm and demo/html_pane_pictures.htm.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "setup/forms/component_reader.h"
#include "setup/forms/text_form.h"
#include "setup/ui/framework/capture_win32.h"
#include "setup/ui/htmlpane/html_pane.h"

#include "page_application_win32.h"

namespace forms = setup::forms;
namespace ui = setup::ui;

namespace {

constexpr const char* kPage = R"(object HtmlFormPage: TForm
  Left = 60
  Top = 40
  BorderStyle = bsDialog
  Caption = 'HTML pane'
  ClientWidth = 480
  ClientHeight = 360
  object Pane: THtmlPane
    Left = 8
    Top = 8
    Width = 464
    Height = 344
    BorderStyle = htSingle
  end
end
)";

// The page with the pane at the given size.
std::string PageText(int width, int height)
{
    std::string page = kPage;
    const auto set = [&page](const std::string& property, int value) {
        const std::size_t at = page.find(property + " = ");
        const std::size_t end = page.find('\n', at);
        page.replace(at, end - at, property + " = " + std::to_string(value));
    };
    set("ClientWidth", width + 16);
    set("ClientHeight", height + 16);
    set("    Width", width);
    set("    Height", height);
    return page;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: html_pane_screenshots <folder> <html file> [--visited FILE] "
                     "[--hover X,Y] [--size WxH]\n");
        return 2;
    }
    PageApplication page;
    try {
        ui::TForm form;
        page.app.AddForm(form);
        forms::ComponentReader reader(page.registry);
        reader.OnError = [](const std::string&) { return true; };
        int width = 464, height = 344;
        for (int i = 3; i + 1 < argc; i += 2) {
            if (std::string(argv[i]) == "--size")
                std::sscanf(argv[i + 1], "%dx%d", &width, &height);
        }
        reader.ReadRootComponent(forms::ReadTextForm(PageText(width, height)), form);
        form.Show();
        page.app.ProcessMessages();
        auto* pane = dynamic_cast<ui::THtmlPane*>(form.FindComponent("Pane"));
        if (!pane)
            return 1;
        const std::filesystem::path document(argv[2]);
        POINT hover{-1, -1};
        for (int i = 3; i + 1 < argc; i += 2) {
            if (std::string(argv[i]) == "--visited")
                pane->Viewer().Visited().Remember((document.parent_path() / argv[i + 1]).string());
            else if (std::string(argv[i]) == "--hover")
                std::sscanf(argv[i + 1], "%ld,%ld", &hover.x, &hover.y);
        }
        pane->defOverLinkColor = ui::TColor(0x0000FF);  // red, apart from the link's blue
        ui::ThtmlPaneOptions options = pane->HtOptions();
        options.Include(ui::htOverLinksActive);
        pane->SetHtOptions(options);
        pane->LoadFromFile(argv[2]);
        page.app.ProcessMessages();
        // The first text box as a user leaves it: typed into, with the focus.
        HWND paneWindow = reinterpret_cast<HWND>(pane->Peer()->Handle());
        for (HWND child = ::GetWindow(paneWindow, GW_CHILD); child;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            char name[16] = {};
            ::GetClassNameA(child, name, sizeof(name));
            if (_stricmp(name, "Edit") == 0 && !(::GetWindowLongA(child, GWL_STYLE) & ES_MULTILINE)) {
                ::SetWindowTextA(child, "Ann Example");
                ::SetFocus(child);
                break;
            }
        }
        if (hover.x >= 0) {
            POINT onScreen = hover;
            ::ClientToScreen(paneWindow, &onScreen);
            ::SetCursorPos(onScreen.x, onScreen.y);
            ::SendMessageA(paneWindow, WM_MOUSEMOVE, 0, MAKELPARAM(hover.x, hover.y));
        }
        page.app.ProcessMessages();
        const std::string target =
            (std::filesystem::path(argv[1]) / document.stem()).string() + ".png";
        ui::SavePngFile(ui::CaptureForm(form), target);
        std::printf("%s\n", target.c_str());
        page.app.RemoveForm(form);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
