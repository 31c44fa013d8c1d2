/*
 * Decodes pictures from an owner's bitmap, an owner's bytes or a file, and keeps them in an
 * ImageCache under the trimmed, upper-cased source. Every lookup goes through Item, which skips
 * keys already found missing or pending and otherwise calls Use: Use takes the cache entry for the
 * document shown and records the key in m_used, or loads it through Load and FromBytes and adds
 * it. ReleaseDocument gives each key in m_used back to the cache and forgets the missing and
 * pending keys, so the next document asks again. GIFs decode to their first frame; with a clock,
 * KeepAnimation also keeps every frame and a player, which NewPlay and PlayOnHover copy.
 */
#include "setup/htmlview/viewer/image_store.h"

#include <memory>
#include <span>
#include <utility>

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
    // Cells lie side by side in the strip, so cell 2 of a strip with 16-pixel cells reads columns
    // 32 to 47.
    const int left = cell * strip.cellWidth;
    for (int y = 0; y < strip.height; ++y)
        for (int x = 0; x < strip.cellWidth; ++x)
            frame.image.SetColor(x, y, strip.ColorAt(left + x, y));
    // The mask is a two-colour image: index 1 (white) where the GIF pixel is transparent, index 0
    // (black) where it is opaque.
    if (strip.HasMask()) {
        PixelImage mask;
        mask.Allocate(strip.cellWidth, strip.height, 1, 64u << 20);
        mask.palette = {{0, 0, 0}, {255, 255, 255}};
        for (int y = 0; y < strip.height; ++y)
            for (int x = 0; x < strip.cellWidth; ++x)
                mask.SetIndex(x, y, strip.TransparentAt(left + x, y) ? 1 : 0);
        // BlackOutMasked must run before the move below, because the move leaves `mask` without
        // its pixels.
        BlackOutMasked(frame.image, mask);
        frame.mask = std::move(mask);
    }
    return frame;
}

// The first frame of a GIF as a still picture.
std::optional<LoadedImage> FirstGifFrame(std::span<const std::uint8_t> bytes)
{
    const GifStrip strip = BuildGifStrip(LoadGif(bytes));
    // A strip with no width or no height gives no picture, not an empty frame.
    if (strip.cellWidth <= 0 || strip.height <= 0)
        return std::nullopt;
    return StripCell(strip, 0);
}

std::span<const std::uint8_t> BytesOf(const std::string& data)
{
    // The span views the string's own bytes, so it is valid only while `data` lives unchanged.
    return {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()};
}

// A GIF goes through its strip so that it always shows its first frame, and only that frame is
// converted to the screen's colours here. Other kinds go to LoadImageFromBytes, which is given the
// screen. Any std::exception while decoding gives no picture.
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
        // Passed by reference and starting as kNoTransparency; its value after the call is not
        // read here.
        int transparency = kNoTransparency;
        return LoadImageFromBytes(bytes, transparency, screen);
    } catch (const std::exception&) {
        // A damaged picture shows as missing.
    }
    return std::nullopt;
}

// A decoded picture as the cache keeps it.
CachedImage Kept(LoadedImage image)
{
    CachedImage item;
    // The pixels move into shared, read-only images, so an entry can be handed out by pointer
    // without copying.
    item.image = std::make_shared<const PixelImage>(std::move(image.image));
    if (image.mask)
        item.mask = std::make_shared<const PixelImage>(std::move(*image.mask));
    return item;
}

}  // namespace

// m_files is a reference, so `files` must outlive the store.
ImageStore::ImageStore(const IViewerFiles& files,
                       std::function<std::string(const std::string&)> expand, ScreenColors screen,
                       const IClock* clock)
    : m_files(files), m_expand(std::move(expand)), m_screen(std::move(screen)), m_clock(clock)
{}

void ImageStore::ReleaseDocument()
{
    // Each key in m_used was taken once by Use, so each is released exactly once before the sets
    // are cleared.
    for (const std::string& key : m_used)
        m_cache.Release(key);
    m_used.clear();
    m_missing.clear();
    m_pending.clear();
    // An empty source stops the hover play, because PlayOnHover never restarts for an empty key.
    PlayOnHover({});
}

void ImageStore::Age()
{
    m_cache.Age();
}

void ImageStore::SetLimit(int limit)
{
    m_cache.SetLimit(limit);
}

void ImageStore::Clear()
{
    // The used keys go back to the cache before it drops everything.
    ReleaseDocument();
    m_cache.Clear();
}

const CachedImage* ImageStore::Use(const std::string& key, const std::function<CachedImage()>& load)
{
    // A key this document already took is only looked up again, so a document takes each key from
    // the cache at most once.
    if (m_used.count(key))
        if (const CachedImage* item = m_cache.Find(key))
            return item;
    const CachedImage* item = m_cache.Take(key);
    if (!item) {
        // A load that gives no image is neither added nor marked used, and the caller gets
        // nullptr.
        CachedImage loaded = load();
        if (!loaded.image)
            return nullptr;
        m_cache.Add(key, std::move(loaded));  // adding is the document's use
        item = m_cache.Find(key);
    }
    m_used.insert(key);
    return item;
}

const CachedImage* ImageStore::Item(const std::string& source)
{
    // "a.gif " and "A.GIF" share one key and one cache entry; the load itself receives the trimmed
    // source in its own case.
    const std::string key = UpperAscii(Trim(source));
    if (key.empty() || m_missing.count(key) || m_pending.count(key))
        return nullptr;
    bool waiting = false;
    const CachedImage* item = Use(key, [&] { return Load(std::string(Trim(source)), waiting); });
    if (!item)
        (waiting ? m_pending : m_missing).insert(key);
    return item;
}

bool ImageStore::IsPending(const std::string& source) const
{
    return m_pending.count(UpperAscii(Trim(source))) != 0;
}

bool ImageStore::Deliver(const std::string& source, const std::string& data)
{
    const std::string key = UpperAscii(Trim(source));
    // Only a key that is pending now is accepted; it leaves m_pending before decoding, so a failed
    // decode moves it to m_missing instead.
    if (!m_pending.erase(key))
        return false;
    if (!Use(key, [&] { return FromBytes(data); })) {
        m_missing.insert(key);
        return false;
    }
    return true;
}

void ImageStore::KeepAnimation(CachedImage& item, const std::string& data) const
{
    // Without a clock, a GIF keeps only its first frame and has no player.
    if (!m_clock)
        return;
    try {
        bool single = true;
        auto player = AnimatedImage::FromGif(BytesOf(data), *m_clock, single);
        // A single-frame or still GIF leaves the item unchanged.
        if (!player || single || !player->Animated())
            return;
        for (int cell = 0; cell < player->FrameCount(); ++cell) {
            LoadedImage frame = StripCell(player->Strip(), cell);
            frame.image = ConvertForScreen(std::move(frame.image), m_screen);
            item.frames.push_back(std::move(frame));
        }
        // The player is stored only after every frame is built, so a throw leaves no player, and
        // the catch also clears any frames already added.
        item.animation = std::move(player);
    } catch (const std::exception&) {
        // A GIF that does not play shows its first frame.
        item.frames.clear();
    }
}

CachedImage ImageStore::FromBytes(const std::string& data) const
{
    std::optional<LoadedImage> image = Decode(data, m_screen);
    if (!image)
        return {};
    CachedImage item = Kept(std::move(*image));
    // The kind is read from the bytes again; only GIFs can gain frames and a player.
    const ImageKind kind = ImageKindOf(BytesOf(data));
    if (kind == ImageKind::Gif87 || kind == ImageKind::Gif89)
        KeepAnimation(item, data);
    return item;
}

CachedImage ImageStore::Load(const std::string& source, bool& waiting)
{
    std::optional<LoadedImage> image;
    std::optional<Rgb> transparent;
    // Order of sources: the owner's bitmap, then the owner's bytes, then the file at the expanded
    // source. A later source is asked only when the earlier ones give nothing.
    if (bitmapRequest)
        if (auto given = bitmapRequest(source, transparent)) {
            image = LoadedImage{std::move(*given), std::nullopt};
            // A transparent colour from the owner becomes a mask, and the masked pixels are
            // blacked out before the conversion to screen colours.
            if (transparent) {
                image->mask = MakeImageMask(image->image, transparent);
                BlackOutMasked(image->image, *image->mask);
            }
            image->image = ConvertForScreen(std::move(image->image), m_screen);
        }
    if (image)
        return Kept(std::move(*image));
    std::optional<std::string> data;
    if (streamRequest)
        data = streamRequest(source);
    // The waiting stream means the owner delivers the bytes later, so the result is empty and
    // `waiting` tells Item to mark the key pending.
    if (data && *data == kWaitingStream) {
        waiting = true;
        return {};
    }
    // The file is read only when there is no stream request or it returned nothing.
    if (!data)
        data = m_files.ReadFile(m_expand(source));
    return data ? FromBytes(*data) : CachedImage{};
}

const PixelImage* ImageStore::Find(const std::string& source)
{
    return FindMasked(source).image;
}

MaskedImage ImageStore::FindMasked(const std::string& source)
{
    // The two built-in sources match exactly, without trimming or case folding, and never enter
    // the cache or m_used.
    for (const auto& [name, picture] : {std::pair{kDefaultPictureSource, &DefaultPicture()},
                                        std::pair{kErrorPictureSource, &ErrorPicture()}})
        if (source == name)
            return {&picture->image, picture->mask ? &*picture->mask : nullptr};
    const CachedImage* item = Item(source);
    if (!item)
        return {};
    return {item->image.get(), item->mask.get()};
}

MaskedImage ImageStore::FindCornerKeyed(const std::string& source)
{
    const MaskedImage plain = FindMasked(source);
    const CachedImage* item = Item(source);
    // Only an unmasked, non-playing picture gets a keyed copy; the others are returned as they
    // are.
    if (!plain.image || plain.mask || !item || item->animation)
        return plain;
    // The keyed copy under a name no source can have (sources are trimmed).
    const CachedImage* keyed = Use(UpperAscii(Trim(source)) + "\n", [&plain] {
        CachedImage copy;
        // The lambda keys a copy of the pixels, so the plain entry stays as it is. The copy is
        // taken through Use, so it goes back to the cache with the document.
        PixelImage image = *plain.image;
        PixelImage mask = MakeImageMask(image, std::nullopt);
        BlackOutMasked(image, mask);
        copy.image = std::make_shared<const PixelImage>(std::move(image));
        copy.mask = std::make_shared<const PixelImage>(std::move(mask));
        return copy;
    });
    if (!keyed)
        return plain;
    return {keyed->image.get(), keyed->mask.get()};
}

int ImageStore::FrameCount(const std::string& source)
{
    const CachedImage* item = Item(source);
    if (!item || !item->image)
        return 0;
    // A still picture has no kept frames and counts as one.
    return item->frames.empty() ? 1 : static_cast<int>(item->frames.size());
}

MaskedImage ImageStore::FindFrame(const std::string& source, int frame)
{
    const MaskedImage still = FindMasked(source);
    const CachedImage* item = Item(source);
    // Frames count from 1: frame 3 of a four-frame GIF is frames[2]. A frame out of range, or a
    // picture without frames, gives the still picture.
    if (!item || frame < 1 || frame > static_cast<int>(item->frames.size()))
        return still;
    const LoadedImage& shown = item->frames[static_cast<std::size_t>(frame - 1)];
    return {&shown.image, shown.mask ? &*shown.mask : nullptr};
}

std::unique_ptr<AnimatedImage> ImageStore::NewPlay(const std::string& source)
{
    const CachedImage* item = Item(source);
    if (!item || !item->animation)
        return nullptr;
    // Each play is a copy of the kept player, so its position is its own.
    return std::make_unique<AnimatedImage>(*item->animation);
}

void ImageStore::PlayOnHover(const std::string& source)
{
    const std::string key = UpperAscii(Trim(source));
    // The same picture asked again while playing keeps its current frame instead of restarting.
    if (m_hoverPlay && key == m_hoverKey)
        return;  // already playing
    m_hoverPlay.reset();
    m_hoverKey.clear();
    // An empty key stops the play without looking anything up.
    const CachedImage* item = key.empty() ? nullptr : Item(source);
    if (!item || !item->animation)
        return;
    m_hoverPlay = std::make_unique<AnimatedImage>(*item->animation);
    m_hoverPlay->SetAnimate(true);
    m_hoverKey = key;
}

int ImageStore::HoverFrame(const std::string& source) const
{
    return m_hoverPlay && m_hoverKey == UpperAscii(Trim(source)) ? m_hoverPlay->CurrentFrame() : 1;
}

bool ImageStore::HoverTick()
{
    bool changed = false;
    if (m_hoverPlay)
        m_hoverPlay->CheckTime([&changed](const ImageRect&) { changed = true; });
    return changed;
}

}  // namespace htmlview
