#include "setup/htmlview/images/standard_pictures.h"

namespace htmlview {
namespace {

constexpr Rgb kPaper{255, 255, 255};
constexpr Rgb kEdge{128, 128, 128};

// A sheet of paper with a grey edge; the mask leaves everything around it transparent.
LoadedImage Sheet()
{
    LoadedImage sheet;
    sheet.image.Allocate(kStandardPictureSide, kStandardPictureSide, 24, 1u << 16);
    PixelImage mask;
    mask.Allocate(kStandardPictureSide, kStandardPictureSide, 1, 1u << 16);
    mask.palette = {{0, 0, 0}, {255, 255, 255}};
    for (int y = 0; y < kStandardPictureSide; ++y)
        for (int x = 0; x < kStandardPictureSide; ++x) {
            const bool inside = x >= 2 && x <= 13 && y >= 1 && y <= 14;
            const bool edge = x == 2 || x == 13 || y == 1 || y == 14;
            mask.SetIndex(x, y, inside ? 0 : 1);
            if (inside)
                sheet.image.SetColor(x, y, edge ? kEdge : kPaper);
        }
    sheet.mask = std::move(mask);
    return sheet;
}

LoadedImage MakeDefaultPicture()
{
    // A picture on the sheet: a blue sky over a green hill.
    LoadedImage picture = Sheet();
    for (int y = 4; y <= 11; ++y)
        for (int x = 5; x <= 10; ++x)
            picture.image.SetColor(x, y, y < 9 - (x - 5) / 3 ? Rgb{96, 160, 255} : Rgb{0, 160, 0});
    return picture;
}

LoadedImage MakeErrorPicture()
{
    // A red cross over the sheet.
    LoadedImage picture = Sheet();
    for (int i = 0; i <= 6; ++i)
        for (int d = 0; d <= 1; ++d) {
            picture.image.SetColor(4 + i + d, 4 + i, {255, 0, 0});
            picture.image.SetColor(11 - i - d, 4 + i, {255, 0, 0});
        }
    return picture;
}

}  // namespace

const LoadedImage& DefaultPicture()
{
    static const LoadedImage picture = MakeDefaultPicture();
    return picture;
}

const LoadedImage& ErrorPicture()
{
    static const LoadedImage picture = MakeErrorPicture();
    return picture;
}

}  // namespace htmlview
