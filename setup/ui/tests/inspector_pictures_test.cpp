// The inspector grid's pictures without a display: the program's bitmaps taken through the
// system, the boxes cut to 16 colours with their inside in the window colour, and the expand
// picture's width deciding the indentation and where a press expands a row. Missing or damaged
// bitmaps leave the grid its own drawing.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "setup/ui/framework/form.h"
#include "setup/ui/inspector/inspector_grid.h"
#include "setup/ui/inspector/inspector_pictures.h"
#include "setup/ui/inspector/inspector_system.h"
#include "setup/ui/tests/graphic_files.h"

namespace setup::ui::testing {
namespace {

using htmlview::Rgb;
namespace pictures = inspector_pictures;

// A program whose bitmaps the test chooses; it has none of the other names.
class PictureSystem final : public IInspectorSystem
{
public:
    std::string BitmapResource(const std::string& name) const override
    {
        const auto found = files.find(name);
        return found == files.end() ? std::string() : found->second;
    }
    std::map<std::string, std::string> files;
};

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kKey{255, 0, 255};

// A 9 by 9 box in colours near the standard ones: a black frame with cut corners, a light inside
// and a black minus sign.
std::string NearlyStandardBox()
{
    return BmpFile(9, 9, [](int x, int y) {
        const bool edgeX = x == 0 || x == 8;
        const bool edgeY = y == 0 || y == 8;
        if (edgeX && edgeY)
            return Rgb{250, 5, 250};
        if (edgeX || edgeY || (y == 4 && x >= 2 && x <= 6))
            return Rgb{10, 10, 10};
        return Rgb{230, 230, 230};
    });
}

TEST(InspectorPictures, BoxesAreCutToSixteenColoursAndOnlyTheirInsideTakesTheWindowColour)
{
    PictureSystem system;
    system.files["COLLAPSE"] = NearlyStandardBox();
    system.files["DIALOG"] = BmpFile(10, 4, [](int, int) { return Rgb{1, 2, 3}; });
    pictures::Pictures loaded;
    loaded.Load(system);
    EXPECT_TRUE(loaded.LoadedFrom(system));
    // Only the kinds the program has a picture for get one.
    ASSERT_NE(loaded.Button(btDialog), nullptr);
    EXPECT_EQ(loaded.Button(btDialog)->width, 10);
    EXPECT_EQ(loaded.Button(btDropDown), nullptr);
    EXPECT_EQ(loaded.Button(btNone), nullptr);
    EXPECT_EQ(loaded.Box(esExpand, {255, 255, 255}), nullptr);
    EXPECT_EQ(loaded.Box(esNone, {255, 255, 255}), nullptr);
    EXPECT_EQ(loaded.BoxWidth(), inspector_layout::kExpandBoxSize);

    // The window colour asked last is the one inside; the same colour as the inside (white on
    // white) ends as well.
    for (const Rgb window : {Rgb{10, 20, 30}, Rgb{255, 255, 255}, Rgb{200, 100, 0}}) {
        const htmlview::PixelImage* box = loaded.Box(esCollapse, window);
        ASSERT_NE(box, nullptr);
        struct Pixel
        {
            int x, y;
            Rgb expected;
        };
        for (const Pixel& p :
             {Pixel{1, 1, window}, Pixel{7, 7, window}, Pixel{4, 2, window}, Pixel{0, 4, kBlack},
              Pixel{4, 4, kBlack}, Pixel{0, 0, kKey}, Pixel{0, 8, kKey}, Pixel{8, 8, kKey}}) {
            EXPECT_EQ(box->ColorAt(p.x, p.y), p.expected) << p.x << "," << p.y;
        }
    }
}

TEST(InspectorPictures, AFloodFillStopsAtTheBorderColourAndOnlyGoesStraight)
{
    // A black ring with a gap only at a diagonal: the fill stays inside.
    const auto ring = [](int x, int y) {
        if (x == 1 && y == 1)
            return Rgb{255, 255, 255};  // the corner touches the inside only diagonally
        return x <= 1 || y <= 1 || x >= 5 || y >= 5 ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
    };
    htmlview::PixelImage image;
    image.Allocate(7, 7, 24, 1 << 16);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            image.SetColor(x, y, ring(x, y));
    htmlview::PixelImage filled = image;
    pictures::FloodFill(filled, {3, 3}, kBlack, {0, 0, 255});
    EXPECT_EQ(filled.ColorAt(2, 2), (Rgb{0, 0, 255}));
    EXPECT_EQ(filled.ColorAt(4, 4), (Rgb{0, 0, 255}));
    EXPECT_EQ(filled.ColorAt(1, 1), (Rgb{255, 255, 255}));
    EXPECT_EQ(filled.ColorAt(0, 3), kBlack);
    // Starting on the border or outside the picture paints nothing.
    for (const TPoint start : {TPoint{0, 0}, TPoint{-1, 3}, TPoint{3, 7}}) {
        htmlview::PixelImage untouched = image;
        pictures::FloodFill(untouched, start, kBlack, {0, 0, 255});
        EXPECT_EQ(untouched.pixels, image.pixels) << start.x << "," << start.y;
    }
}

TEST(InspectorGrid, TheExpandPictureSetsTheIndentAndWhereAPressExpandsARow)
{
    PictureSystem wide;
    wide.files["EXPAND"] = BmpFile(13, 9);
    PictureSystem none;
    PictureSystem damaged;
    damaged.files["EXPAND"] = "BM" + std::string(60, '\xFF');
    TForm form;
    form.SetClientWidth(300);
    form.SetClientHeight(200);
    auto* grid = new TCustomInspector(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 300, 200);
    int expanded = 0;
    grid->onGetExpandState = [](int row, TExpandState& state) {
        state = row == 0 ? esExpand : esNone;
    };
    grid->onExpand = [&expanded](int) { ++expanded; };
    grid->SetItemCount(2);

    struct Case
    {
        PictureSystem* system;
        TPaintStyle style;
        int indent;
    };
    for (const Case& c :
         {Case{&wide, psClassic, 13}, Case{&wide, psTree, 17}, Case{&wide, psKelvorn, 16},
          Case{&none, psClassic, 9}, Case{&none, psTree, 13}, Case{&damaged, psClassic, 9}}) {
        grid->system = c.system;
        grid->SetPaintStyle(c.style);
        EXPECT_EQ(grid->GetLevelIndent(), c.indent) << c.style;
    }

    // 12 pixels in lies on the wide picture but past the drawn box.
    grid->SetPaintStyle(psClassic);
    const int y = grid->ItemRect(0).top + 2;
    for (PictureSystem* system : {&wide, &none}) {
        grid->system = system;
        expanded = 0;
        grid->MouseFromWindow(true, mbLeft, TShiftState{1u << ssLeft}, 12, y);
        grid->MouseFromWindow(false, mbLeft, {}, 12, y);
        EXPECT_EQ(expanded, system == &wide ? 1 : 0);
    }
}

}  // namespace
}  // namespace setup::ui::testing
