/*
 * Draws the language dialog's icon pixel by pixel and packs it into an in-memory icon file.
 * LanguageIconFile paints a shaded or flat globe with two ellipse continents onto a 32 x 32 RGBA
 * grid and stamps a speech balloon over its lower right. It then hands the grid to IconFile, which
 * writes the little-endian icon directory, the bitmap header, the colour rows and the one-bit
 * mask.
 */
#include "setup/wizard/language_icons.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace setup::wizard {

namespace {

struct Rgba
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
};

// Little-endian: 0x1234 appends the byte 0x34, then 0x12.
void Put16(std::string& out, unsigned value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// The picture, top row first, as an icon file: a 32-bit colour image bottom-up, then the mask.
std::string IconFile(const std::vector<Rgba>& pixels)
{
    constexpr int n = kLanguageIconSize;
    constexpr std::uint32_t maskRow = 4;  // 32 bits
    std::string image;
    Put32(image, 40);
    Put32(image, n);
    // The height counts the colour image and the mask stacked, hence 64 for a 32-pixel icon.
    Put32(image, n * 2);
    Put16(image, 1);
    Put16(image, 32);
    Put32(image, 0);
    // The image data size is 32 * 32 * 4 colour bytes plus 4 mask bytes for each of 32 rows: 4096
    // + 128 = 4224.
    Put32(image, n * n * 4 + maskRow * n);
    for (int i = 0; i < 4; ++i)
        Put32(image, 0);
    // Rows are written bottom-up, so pixels[0], the top-left pixel, lands at the start of the last
    // colour row, in the blue, green, red, alpha order the bitmap expects.
    for (int y = n - 1; y >= 0; --y)
        for (int x = 0; x < n; ++x) {
            const Rgba& p = pixels[static_cast<std::size_t>(y * n + x)];
            image += static_cast<char>(p.b);
            image += static_cast<char>(p.g);
            image += static_cast<char>(p.r);
            image += static_cast<char>(p.a);
        }
    for (int y = n - 1; y >= 0; --y) {
        std::uint8_t row[maskRow] = {};
        for (int x = 0; x < n; ++x)
            if (pixels[static_cast<std::size_t>(y * n + x)].a == 0)
                row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        image.append(reinterpret_cast<const char*>(row), maskRow);
    }
    std::string file;
    Put16(file, 0);
    Put16(file, 1);
    Put16(file, 1);
    file += static_cast<char>(n);
    file += static_cast<char>(n);
    file += '\0';
    file += '\0';
    Put16(file, 1);
    Put16(file, 32);
    Put32(file, static_cast<std::uint32_t>(image.size()));
    // The image starts after the 6-byte directory header and its one 16-byte entry.
    Put32(file, 6 + 16);
    return file + image;
}

// Land on the globe: two rough continents as ellipses in the globe's own coordinates.
bool IsLand(double x, double y)
{
    const auto in = [](double dx, double dy, double rx, double ry) {
        return (dx * dx) / (rx * rx) + (dy * dy) / (ry * ry) <= 1.0;
    };
    return in(x + 0.30, y + 0.25, 0.32, 0.38) || in(x - 0.35, y - 0.20, 0.28, 0.45);
}

}  // namespace

std::string LanguageIconFile(bool xpStyle)
{
    constexpr int n = kLanguageIconSize;
    const Rgba sea = xpStyle ? Rgba{58, 120, 214, 255} : Rgba{0, 0, 255, 255};
    const Rgba land = xpStyle ? Rgba{76, 170, 74, 255} : Rgba{0, 128, 0, 255};
    const Rgba outline = xpStyle ? Rgba{26, 62, 130, 255} : Rgba{0, 0, 128, 255};
    const Rgba balloon = {255, 255, 255, 255};
    const Rgba ink = {0, 0, 0, 255};
    std::vector<Rgba> pixels(static_cast<std::size_t>(n * n));
    // With centre 13.5 and radius 12.5, the disk proper spans pixels 1 to 26 on each axis. Pixels
    // left untouched keep alpha 0 and are masked out.
    const double centre = 13.5;
    const double radius = 12.5;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Rgba& p = pixels[static_cast<std::size_t>(y * n + x)];
            const double dx = (x - centre) / radius;
            const double dy = (y - centre) / radius;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d <= 1.0) {
                p = d > 0.92 ? outline : IsLand(dx, dy) ? land : sea;
                // Light from the upper left.
                if (xpStyle && d <= 0.92) {
                    // The shade falls from upper left to lower right: 1.15 at dx + dy = -1, 0.975
                    // at the centre and 0.8 at dx + dy = 1. fmin caps the brightened channels at
                    // 255.
                    const double shade = 1.15 - 0.35 * (dx + dy + 1.0) / 2.0;
                    p.r = static_cast<std::uint8_t>(std::fmin(255.0, p.r * shade));
                    p.g = static_cast<std::uint8_t>(std::fmin(255.0, p.g * shade));
                    p.b = static_cast<std::uint8_t>(std::fmin(255.0, p.b * shade));
                }
            } else if (xpStyle && d <= 1.08) {
                p = outline;
                // The XP fringe fades alpha from 255 at d = 1 to 0 at d = 1.08; d = 1.04 gives
                // 127.
                p.a = static_cast<std::uint8_t>(255.0 * (1.08 - d) / 0.08);
            }
        }
    // A speech balloon at the lower right with three lines of text.
    for (int y = 17; y <= 27; ++y)
        for (int x = 16; x <= 30; ++x) {
            // Drawn after the globe, the balloon overwrites whatever lies in columns 16 to 30 and
            // rows 17 to 27.
            const bool edge = y == 17 || y == 27 || x == 16 || x == 30;
            pixels[static_cast<std::size_t>(y * n + x)] = edge ? ink : balloon;
        }
    for (int i = 0; i < 3; ++i)
        pixels[static_cast<std::size_t>((28 + i) * n + 20 - i)] = ink;
    for (int line = 0; line < 3; ++line)
        for (int x = 19; x <= (line == 2 ? 24 : 27); ++x)
            pixels[static_cast<std::size_t>((20 + line * 2) * n + x)] = ink;
    return IconFile(pixels);
}

}  // namespace setup::wizard
