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

// Frame `cell` (0-based) of a GIF's strip as a picture, with its transparent pixels as a mask.
LoadedImage StripCell(const GifStrip& strip, int cell)
{
    LoadedImage frame;
    frame.image.Allocate(strip.cellWidth, strip.height, 24, 64u << 20);
    const int left = cell * strip.cellWidth;
    for (int y = 0; y < strip.height; ++y)
        for (int x = 0; x < strip.cellWidth; ++x)
            frame.image.SetColor(x, y, strip.ColorAt(left + x, y));
    if (strip.HasMask()) {
        PixelImage mask;
        mask.Allocate(strip.cellWidth, strip.height, 1, 64u << 20);
        mask.palette = {{0, 0, 0}, {255, 255, 255}};
        for (int y = 0; y < strip.height; ++y)
            for (int x = 0; x < strip.cellWidth; ++x)
                mask.SetIndex(x, y, strip.TransparentAt(left + x, y) ? 1 : 0);
        BlackOutMasked(frame.image, mask);
        frame.mask = std::move(mask);
    }
    return frame;
}

// The first frame of a GIF as a still picture.
std::optional<LoadedImage> FirstGifFrame(std::span<const std::uint8_t> bytes)
{
    const GifStrip strip = BuildGifStrip(LoadGif(bytes));
    if (strip.cellWidth <= 0 || strip.height <= 0)
        return std::nullopt;
    return StripCell(strip, 0);
}

std::span<const std::uint8_t> BytesOf(const std::string& data)
{
    return {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()};
}

std::optional<LoadedImage> Decode(const std::string& data, const ScreenColors& screen)
{
    const std::span<const std::uint8_t> bytes = BytesOf(data);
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
                       std::function<std::string(const std::string&)> expand, ScreenColors screen,
                       const IClock* clock)
    : m_files(files), m_expand(std::move(expand)), m_screen(std::move(screen)), m_clock(clock)
{}

void ImageStore::Age()
{
    m_cache.Age();
    std::erase_if(m_animations,
                  [this](const auto& entry) { return !m_cache.Contains(entry.first); });
    if (!m_animations.count(m_hoverKey))
        PlayOnHover({});
}

void ImageStore::KeepAnimation(const std::string& key, const std::string& data)
{
    if (!m_clock)
        return;
    try {
        bool single = true;
        auto player = AnimatedImage::FromGif(BytesOf(data), *m_clock, single);
        if (!player || single || !player->Animated())
            return;
        Animation animation;
        for (int cell = 0; cell < player->FrameCount(); ++cell) {
            LoadedImage frame = StripCell(player->Strip(), cell);
            frame.image = ConvertForScreen(std::move(frame.image), m_screen);
            animation.frames.push_back(std::move(frame));
        }
        player->SetAnimate(true);
        animation.player = std::move(player);
        m_animations[key] = std::move(animation);
    } catch (const std::exception&) {
        // A GIF that does not play shows its first frame.
    }
}

bool ImageStore::AnimationTick()
{
    bool changed = false;
    const auto moved = [&changed](const ImageRect&) { changed = true; };
    for (auto& [key, animation] : m_animations) {
        if (!animation.player->drawn)
            continue;
        animation.player->CheckTime(moved);
    }
    if (m_hoverPlay)
        m_hoverPlay->CheckTime(moved);
    return changed;
}

int ImageStore::CurrentFrame(const std::string& source) const
{
    const auto found = m_animations.find(UpperAscii(Trim(source)));
    return found == m_animations.end() ? 0 : found->second.player->CurrentFrame();
}

const PixelImage* ImageStore::Find(const std::string& source)
{
    return FindMasked(source, false).image;
}

MaskedImage ImageStore::FindCornerKeyed(const std::string& source)
{
    const MaskedImage plain = FindMasked(source);
    const std::string key = UpperAscii(Trim(source));
    if (!plain.image || plain.mask || m_animations.count(key))
        return plain;
    // The keyed copy under a name no source can have (sources are trimmed).
    const std::string keyed = key + "\n";
    if (!m_cache.Contains(keyed)) {
        CachedImage item;
        PixelImage image = *plain.image;
        PixelImage mask = MakeImageMask(image, std::nullopt);
        BlackOutMasked(image, mask);
        item.image = std::make_shared<const PixelImage>(std::move(image));
        item.mask = std::make_shared<const PixelImage>(std::move(mask));
        m_cache.Add(keyed, std::move(item));
    }
    const CachedImage* item = m_cache.Take(keyed);
    if (!item)
        return plain;
    m_cache.Release(keyed);
    return {item->image.get(), item->mask.get()};
}

int ImageStore::FrameCount(const std::string& source)
{
    if (!Find(source))
        return 0;
    const auto found = m_animations.find(UpperAscii(Trim(source)));
    return found == m_animations.end() ? 1 : static_cast<int>(found->second.frames.size());
}

MaskedImage ImageStore::FindFrame(const std::string& source, int frame)
{
    const MaskedImage still = FindMasked(source, false);
    const auto found = m_animations.find(UpperAscii(Trim(source)));
    if (found == m_animations.end() || frame < 1 ||
        frame > static_cast<int>(found->second.frames.size()))
        return still;
    const LoadedImage& shown = found->second.frames[static_cast<std::size_t>(frame - 1)];
    return {&shown.image, shown.mask ? &*shown.mask : nullptr};
}

void ImageStore::PlayOnHover(const std::string& source)
{
    const std::string key = UpperAscii(Trim(source));
    if (m_hoverPlay && key == m_hoverKey)
        return;  // already playing
    m_hoverPlay.reset();
    m_hoverKey.clear();
    const auto found = m_animations.find(key);
    if (key.empty() || found == m_animations.end())
        return;
    m_hoverPlay = std::make_unique<AnimatedImage>(*found->second.player);
    m_hoverPlay->SetAnimate(true);
    m_hoverKey = key;
}

int ImageStore::HoverFrame(const std::string& source) const
{
    return m_hoverPlay && m_hoverKey == UpperAscii(Trim(source)) ? m_hoverPlay->CurrentFrame() : 1;
}

MaskedImage ImageStore::FindMasked(const std::string& source, bool drawing)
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
        std::optional<Rgb> transparent;
        if (bitmapRequest)
            if (auto given = bitmapRequest(trimmed, transparent)) {
                image = LoadedImage{std::move(*given), std::nullopt};
                if (transparent) {
                    image->mask = MakeImageMask(image->image, transparent);
                    BlackOutMasked(image->image, *image->mask);
                }
                image->image = ConvertForScreen(std::move(image->image), m_screen);
            }
        std::optional<std::string> data;
        if (!image && streamRequest)
            data = streamRequest(trimmed);
        if (!image && !data)
            data = m_files.ReadFile(m_expand(trimmed));
        if (!image && data) {
            image = Decode(*data, m_screen);
            const ImageKind kind = ImageKindOf(BytesOf(*data));
            if (image && (kind == ImageKind::Gif87 || kind == ImageKind::Gif89))
                KeepAnimation(key, *data);
        }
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
    if (const auto playing = m_animations.find(key); playing != m_animations.end()) {
        Animation& animation = playing->second;
        animation.player->drawn = animation.player->drawn || drawing;
        const LoadedImage& frame =
            animation.frames.at(static_cast<std::size_t>(animation.player->CurrentFrame() - 1));
        return {&frame.image, frame.mask ? &*frame.mask : nullptr};
    }
    return {item->image.get(), item->mask.get()};
}

}  // namespace htmlview
