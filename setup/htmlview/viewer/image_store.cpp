#include "setup/htmlview/viewer/image_store.h"

#include <memory>
#include <span>

#include "setup/htmlview/images/gif_decoder.h"
#include "setup/htmlview/images/gif_strip.h"
#include "setup/htmlview/images/image_loader.h"
#include "setup/htmlview/images/standard_pictures.h"
#include "setup/htmlview/util/text.h"

namespace htmlview {

namespace {

// The first frame of a GIF as a still picture, with its transparent pixels as a mask.
std::optional<LoadedImage> FirstGifFrame(std::span<const std::uint8_t> bytes)
{
    const GifStrip strip = BuildGifStrip(LoadGif(bytes));
    if (strip.cellWidth <= 0 || strip.height <= 0)
        return std::nullopt;
    LoadedImage frame;
    frame.image.Allocate(strip.cellWidth, strip.height, 24, 64u << 20);
    for (int y = 0; y < strip.height; ++y)
        for (int x = 0; x < strip.cellWidth; ++x)
            frame.image.SetColor(x, y, strip.ColorAt(x, y));
    if (strip.HasMask()) {
        PixelImage mask;
        mask.Allocate(strip.cellWidth, strip.height, 1, 64u << 20);
        mask.palette = {{0, 0, 0}, {255, 255, 255}};
        for (int y = 0; y < strip.height; ++y)
            for (int x = 0; x < strip.cellWidth; ++x)
                mask.SetIndex(x, y, strip.TransparentAt(x, y) ? 1 : 0);
        BlackOutMasked(frame.image, mask);
        frame.mask = std::move(mask);
    }
    return frame;
}

std::optional<LoadedImage> Decode(const std::string& data, const ScreenColors& screen)
{
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(data.data()),
                                              data.size());
    try {
        const ImageKind kind = ImageKindOf(bytes);
        if (kind == ImageKind::Gif87 || kind == ImageKind::Gif89) {
            auto frame = FirstGifFrame(bytes);
            if (frame)
                frame->image = ConvertForScreen(std::move(frame->image), screen);
            return frame;
        }
        int transparency = kNoTransparency;
        return LoadImageFromBytes(bytes, transparency, screen);
    } catch (const std::exception&) {
        // A damaged picture shows as missing.
    }
    return std::nullopt;
}

}  // namespace

ImageStore::ImageStore(const IViewerFiles& files,
                       std::function<std::string(const std::string&)> expand, ScreenColors screen)
    : m_files(files), m_expand(std::move(expand)), m_screen(std::move(screen))
{}

const PixelImage* ImageStore::Find(const std::string& source)
{
    return FindMasked(source).image;
}

MaskedImage ImageStore::FindMasked(const std::string& source)
{
    for (const auto& [name, picture] : {std::pair{kDefaultPictureSource, &DefaultPicture()},
                                        std::pair{kErrorPictureSource, &ErrorPicture()}})
        if (source == name)
            return {&picture->image, picture->mask ? &*picture->mask : nullptr};
    const std::string key = UpperAscii(Trim(source));
    if (key.empty())
        return {};
    if (!m_cache.Contains(key)) {
        CachedImage item;
        const std::string trimmed(Trim(source));
        std::optional<LoadedImage> image;
        if (bitmapRequest)
            if (auto given = bitmapRequest(trimmed))
                image = LoadedImage{ConvertForScreen(std::move(*given), m_screen), std::nullopt};
        std::optional<std::string> data;
        if (!image && streamRequest)
            data = streamRequest(trimmed);
        if (!image && !data)
            data = m_files.ReadFile(m_expand(trimmed));
        if (!image && data)
            image = Decode(*data, m_screen);
        if (image) {
            item.image = std::make_shared<const PixelImage>(std::move(image->image));
            if (image->mask)
                item.mask = std::make_shared<const PixelImage>(std::move(*image->mask));
        }
        m_cache.Add(key, std::move(item));
    }
    const CachedImage* item = m_cache.Take(key);
    if (!item)
        return {};
    m_cache.Release(key);
    return {item->image.get(), item->mask.get()};
}

}  // namespace htmlview
