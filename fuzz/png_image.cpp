// A PNG through the transparent-colour scan and the reader with lowered size limits; what loads
// is written again and read back, its alpha mask applied, and a palette image saved with a
// transparent colour names that colour.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "setup/htmlview/images/image_loader.h"
#include "setup/htmlview/images/png_reader.h"
#include "setup/htmlview/images/png_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    htmlview::FindPngTransparentColor(std::span(data, size));
    htmlview::PngLimits limits;
    limits.maxDimension = 4096;
    limits.maxPixelBytes = 8'000'000;
    try {
        htmlview::PngImage png = htmlview::LoadPng(std::span(data, size), limits);
        const auto again = htmlview::LoadPng(htmlview::SavePng(png.image));
        if (again.image.pixels.size() != png.image.pixels.size())
            std::abort();
        if (png.alphaMask) {
            if (png.alphaMask->width != png.image.width ||
                png.alphaMask->height != png.image.height)
                std::abort();
            htmlview::BlackOutMasked(png.image, *png.alphaMask);
        }
        // A palette image saved with its first colour transparent names that colour.
        if (png.image.bitsPerPixel <= 8 && !png.image.palette.empty()) {
            const htmlview::Rgb key = png.image.palette[0];
            if (htmlview::FindPngTransparentColor(htmlview::SavePng(png.image, &key)) != key)
                std::abort();
        }
    } catch (const htmlview::ImageError&) {
    }
    return 0;
}
