/*
 * Tests popup menus and image lists without a screen. The first test reads a menu item tree from
 * form text into a test page and checks separators, nesting and radio checking. It then drives
 * Popup through a presenter that records where the menu was shown and returns a fixed choice, and
 * the chosen item's click must land in the page's event log. The second test cuts a bitmap strip
 * into equal images and draws them by index through a canvas device that records each call as
 * text.
 */
#include "setup/ui/framework/menus.h"

#include <gtest/gtest.h>

#include "setup/forms/component_reader.h"
#include "setup/forms/text_form.h"
#include "setup/ui/framework/image_list.h"
#include "setup/ui/framework/picture.h"
#include "setup/ui/tests/graphic_files.h"
#include "setup/ui/tests/recording_fakes.h"
#include "setup/ui/tests/test_page.h"

namespace setup::ui::testing {
namespace {

// Records the point the menu was asked to show at and returns whatever item the test put in
// choice; the default nullptr means nothing was chosen.
class ChoosingPresenter final : public IMenuPresenter
{
public:
    TMenuItem* Present(TPopupMenu& menu, int x, int y) override
    {
        shownAt = {x, y};
        return choice;
    }
    TMenuItem* choice = nullptr;
    TPoint shownAt;
};

TEST(PopupMenu, ReadsItsItemTreeAndClicksTheChosenItem)
{
    TTestPage page;
    forms::ClassRegistry registry;
    // The reader can only make classes it has been registered with, so both menu classes are
    // registered before reading.
    registry.Register(TPopupMenu::StaticClass());
    registry.Register(TMenuItem::StaticClass());
    forms::ComponentReader(registry).ReadRootComponent(forms::ReadTextForm(R"(object Page: TForm
  object Menu1: TPopupMenu
    object Install1: TMenuItem
      Caption = '&Install'
      Default = True
      OnClick = Button1Click
    end
    object Line1: TMenuItem
      Caption = '-'
    end
    object Mode1: TMenuItem
      Caption = 'Mode'
      object Full1: TMenuItem
        Caption = 'Full'
        RadioItem = True
        Checked = True
      end
      object Lite1: TMenuItem
        Caption = 'Lite'
        RadioItem = True
      end
    end
  end
end
)"),
                                                       page);
    auto* menu = dynamic_cast<TPopupMenu*>(page.FindComponent("Menu1"));
    ASSERT_NE(menu, nullptr);
    // Only Install1, Line1 and Mode1 are top-level items; Full1 and Lite1 sit under Mode1.
    ASSERT_EQ(menu->Items()->Items().size(), 3u);
    // Line1's caption '-' is what makes it a separator.
    EXPECT_TRUE(menu->Items()->Items()[1]->IsSeparator());
    auto* full = dynamic_cast<TMenuItem*>(page.FindComponent("Full1"));
    auto* lite = dynamic_cast<TMenuItem*>(page.FindComponent("Lite1"));
    EXPECT_EQ(full->Parent(), page.FindComponent("Mode1"));
    // Lite1 and Full1 are radio items under the same parent, so checking Lite1 is expected to
    // clear Full1.
    lite->SetChecked(true);
    EXPECT_FALSE(full->Checked());

    // Nothing shows menus yet: no choice, no click.
    EXPECT_EQ(menu->Popup(10, 20), nullptr);
    ChoosingPresenter presenter;
    menu->presenter = &presenter;
    presenter.choice = dynamic_cast<TMenuItem*>(page.FindComponent("Install1"));
    // With a presenter set, Popup returns the presenter's choice, and the chosen Install1 fires
    // Button1Click.
    EXPECT_EQ(menu->Popup(10, 20), presenter.choice);
    EXPECT_EQ(presenter.shownAt, (TPoint{10, 20}));
    // A disabled item chosen does nothing.
    presenter.choice->enabled = false;
    // The same item is chosen again but is now disabled, so the log still holds only the click
    // from the first popup.
    menu->Popup(0, 0);
    EXPECT_EQ(page.events, (std::vector<std::string>{"Button1Click Install1"}));
}

TEST(ImageList, CutsAStripIntoImagesAndDrawsThemByIndex)
{
    TImageList list(nullptr);
    list.SetWidth(4);
    list.SetHeight(2);
    TBitmap strip;
    // Three images of four by two pixels, each a blue of its own.
    strip.LoadFromBytes(BmpFile(12, 2, [](int x, int) {
        // x / 4 * 80 gives blue 0 for x 0 to 3, 80 for 4 to 7 and 160 for 8 to 11, one shade per
        // four-pixel image.
        return htmlview::Rgb{0, 0, static_cast<std::uint8_t>(x / 4 * 80)};
    }));
    // A 12-pixel-wide strip at width 4 yields three images, and Add returns 0, the index of the
    // first one added.
    EXPECT_EQ(list.Add(strip), 0);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Image(1)->ColorAt(0, 0).blue, 80);

    RecordingDevice device;
    TCanvas canvas(&device);
    // Image 2 drawn at (5, 6) is recorded as 5,6,9,8, the image's own 4 by 2 size added to the
    // point.
    list.Draw(canvas, 5, 6, 2);
    // Index 3 is past the last image and -1 is negative, so neither of these draws records
    // anything.
    list.Draw(canvas, 0, 0, 3);
    list.Draw(canvas, 0, 0, -1);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"image 5,6,9,8 4x2"}));
    // A graphic smaller than one image adds nothing.
    list.SetWidth(16);
    // At width 16 the 12-pixel strip holds no whole image, so Add returns -1, and after the width
    // change and the failed add the count is 0.
    EXPECT_EQ(list.Add(strip), -1);
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace setup::ui::testing
