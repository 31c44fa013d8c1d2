/*
 * Reads each picture format's pixel size from the header of its file bytes, so a graphic rejects
 * data of the wrong format before anything is stored. Bitmaps, JPEG and PNG images are decoded
 * only when their pixels are first asked for. TGraphic holds the bytes, the size and a lazily
 * filled pixel cache, while each subclass supplies ReadSize and says whether its form-file data
 * carries a size prefix. TPicture wraps one graphic and writes the graphic's class name ahead of
 * its data. When reading, it uses CreateGraphic to make the right subclass again, and every change
 * of the held graphic goes through SetGraphic, which raises OnChange.
 */
#include "setup/ui/framework/picture.h"

#include <cstring>
#include <span>

#include "setup/forms/class_builder.h"
#include "setup/htmlview/images/image_loader.h"
#include "setup/htmlview/images/jpeg_decoder.h"
#include "setup/htmlview/images/png_reader.h"
#include "setup/rtl/exceptions.h"

namespace setup::ui {

using forms::ClassBuilder;
using forms::ClassInfo;

namespace {

// Pixels a picture of a page may hold; more is taken as damage.
constexpr std::uint64_t kMaxPixelBytes = 64ull << 20;

std::uint32_t Le32(std::string_view bytes, std::size_t at)
{
    // Builds the value from the highest byte down, so the bytes 01 02 00 00 give 0x0201 (513); the
    // caller must make sure four bytes exist at the offset.
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::uint16_t Le16(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::span<const std::uint8_t> AsBytes(const std::string& text)
{
    // A view over the string's own storage, valid only while that string lives and is not changed.
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

const ClassInfo& TGraphic::StaticClass()
{
    // Built once, on the first call, with TPersistent as the parent class; no properties are
    // registered because the bytes are streamed through DefineProperties instead.
    static const ClassInfo info =
        ClassBuilder<TGraphic>("TGraphic", &forms::TPersistent::StaticClass()).Build();
    return info;
}

void TGraphic::LoadFromBytes(std::string file)
{
    std::pair<int, int> size{0, 0};
    // Empty bytes skip the header check and leave a 0 by 0 graphic, which Empty() then reports.
    if (!file.empty()) {
        const auto read = ReadSize(file);
        if (!read)
            throw rtl::EConvertError("Invalid " + ClassName() + " data");
        size = *read;
    }
    // The header is checked before any member changes, so a rejected file leaves the previous
    // bytes, size and cache as they were.
    m_file = std::move(file);
    m_width = size.first;
    m_height = size.second;
    // The cached pixels belong to the old bytes; clearing them and the flag makes the next
    // Pixels() call decode the new file.
    m_pixels.reset();
    m_decoded = false;
}

const htmlview::PixelImage* TGraphic::Pixels() const
{
    if (!m_decoded) {
        // The flag is set before decoding, so a file that fails, or a format with no decoder here
        // (icon, metafile), is tried once only and later calls return the cached null.
        m_decoded = true;
        try {
            if (Format() == GraphicFormat::Bitmap)
                m_pixels = htmlview::LoadBmp(AsBytes(m_file), kMaxPixelBytes);
            else if (Format() == GraphicFormat::Jpeg)
                m_pixels = htmlview::DecodeJpeg(AsBytes(m_file), {.maxPixelBytes = kMaxPixelBytes});
            else if (Format() == GraphicFormat::Png)
                m_pixels =
                    htmlview::LoadPng(AsBytes(m_file), {.maxPixelBytes = kMaxPixelBytes}).image;
        } catch (const std::exception&) {
            // A decoder's exception is turned into a null result instead of reaching the caller.
            m_pixels.reset();
        }
    }
    return m_pixels ? &*m_pixels : nullptr;
}

std::string TGraphic::SaveData() const
{
    if (!SizePrefixed())
        return m_file;
    // The size is written low byte first: a 300-byte file gets the prefix 2C 01 00 00 ahead of its
    // bytes.
    std::string data(4, '\0');
    const auto size = static_cast<std::uint32_t>(m_file.size());
    for (int i = 0; i < 4; ++i)
        data[i] = static_cast<char>(size >> (8 * i));
    return data + m_file;
}

void TGraphic::LoadData(std::string_view data)
{
    if (!SizePrefixed()) {
        LoadFromBytes(std::string(data));
        return;
    }
    // The prefix must be present and may not claim more bytes than follow it; bytes past the
    // stated size are ignored. Checking the length first keeps data.size() - 4 from wrapping
    // around.
    if (data.size() < 4 || Le32(data, 0) > data.size() - 4)
        throw rtl::EConvertError("Invalid " + ClassName() + " data");
    LoadFromBytes(std::string(data.substr(4, Le32(data, 0))));
}

void TGraphic::Assign(const forms::TPersistent& source)
{
    const auto* graphic = dynamic_cast<const TGraphic*>(&source);
    // Only a graphic of the same format is copied directly; anything else is handed to
    // TPersistent::Assign.
    if (!graphic || graphic->Format() != Format()) {
        TPersistent::Assign(source);
        return;
    }
    m_file = graphic->m_file;
    m_width = graphic->m_width;
    m_height = graphic->m_height;
    // The pixel cache is not copied; this graphic decodes its own bytes on first use.
    m_pixels.reset();
    m_decoded = false;
}

void TGraphic::DefineProperties(forms::PropertyDefiner& definer)
{
    // An empty graphic returns nullopt from the writer, so no data is written for it.
    definer.DefineBinaryProperty(
        "Data", [this](std::string_view bytes) { LoadData(bytes); },
        [this]() -> std::optional<std::string> {
            if (Empty())
                return std::nullopt;
            return SaveData();
        });
}

const ClassInfo& TBitmap::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TBitmap>("TBitmap", &TGraphic::StaticClass()).Build();
    return info;
}

std::optional<std::pair<int, int>> TBitmap::ReadSize(std::string_view file) const
{
    // File header (14 bytes), then an info header of 40 or more bytes or the 12-byte core header.
    if (file.size() < 26 || file.substr(0, 2) != "BM")
        return std::nullopt;
    // The 12-byte core header holds 16-bit unsigned sizes at offsets 18 and 20, which the 26-byte
    // minimum above already covers.
    const std::uint32_t headerSize = Le32(file, 14);
    if (headerSize == 12)
        return std::pair<int, int>{Le16(file, 18), Le16(file, 20)};
    if (headerSize < 40 || file.size() < 14 + 40)
        return std::nullopt;
    const auto width = static_cast<std::int32_t>(Le32(file, 18));
    const auto height = static_cast<std::int32_t>(Le32(file, 22));
    // A negative height marks rows stored top-down, so its magnitude is taken; INT32_MIN is
    // refused because negating it overflows int32, and any negative width is refused.
    if (width < 0 || height == INT32_MIN)
        return std::nullopt;
    return std::pair<int, int>{width, height < 0 ? -height : height};
}

const ClassInfo& TIcon::StaticClass()
{
    static const ClassInfo info = ClassBuilder<TIcon>("TIcon", &TGraphic::StaticClass()).Build();
    return info;
}

std::optional<std::pair<int, int>> TIcon::ReadSize(std::string_view file) const
{
    // Icon directory: reserved 0, type 1 (icon), count, then 16-byte entries.
    if (file.size() < 6 + 16 || Le16(file, 0) != 0 || Le16(file, 2) != 1 || Le16(file, 4) == 0)
        return std::nullopt;
    // Every directory entry the count announces must be present, though the size comes from the
    // first entry only.
    if (file.size() < 6 + 16u * Le16(file, 4))
        return std::nullopt;
    const auto side = [&](std::size_t at) {
        const int value = static_cast<unsigned char>(file[at]);
        // A side byte of 0 is read as 256, so an entry holding 0 and 48 gives 256 by 48.
        return value == 0 ? 256 : value;
    };
    return std::pair<int, int>{side(6), side(7)};
}

const ClassInfo& TMetafile::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TMetafile>("TMetafile", &TGraphic::StaticClass()).Build();
    return info;
}

std::optional<std::pair<int, int>> TMetafile::ReadSize(std::string_view file) const
{
    // The record type at offset 0 and the text " EMF" at offset 40 must both match before the
    // bounds are trusted.
    if (file.size() >= 88 && Le32(file, 0) == 1 && file.substr(40, 4) == " EMF") {
        // The enhanced header's bounds, inclusive, in device units.
        const auto left = static_cast<std::int32_t>(Le32(file, 8));
        const auto top = static_cast<std::int32_t>(Le32(file, 12));
        const auto right = static_cast<std::int32_t>(Le32(file, 16));
        const auto bottom = static_cast<std::int32_t>(Le32(file, 20));
        // The bounds are inclusive, so left 0 and right 99 give a width of 100; long long keeps
        // extreme bounds from overflowing before the range check.
        const long long width = static_cast<long long>(right) - left + 1;
        const long long height = static_cast<long long>(bottom) - top + 1;
        if (width < 0 || height < 0 || width > INT32_MAX || height > INT32_MAX)
            return std::nullopt;
        return std::pair<int, int>{static_cast<int>(width), static_cast<int>(height)};
    }
    if (file.size() >= 22 && Le32(file, 0) == 0x9AC6CDD7) {
        // Placeable header: bounds in units of the given units per inch.
        const auto left = static_cast<std::int16_t>(Le16(file, 6));
        const auto top = static_cast<std::int16_t>(Le16(file, 8));
        const auto right = static_cast<std::int16_t>(Le16(file, 10));
        const auto bottom = static_cast<std::int16_t>(Le16(file, 12));
        // A zero units-per-inch value is refused before it can be used as a divisor.
        const int inch = Le16(file, 14);
        if (inch == 0)
            return std::nullopt;
        // Units become pixels at 96 per inch: 2880 units at 1440 per inch give 2880 * 96 / 1440 =
        // 192, and a right edge left of the left edge gives 0.
        const auto pixels = [&](int units) { return units < 0 ? 0 : units * 96 / inch; };
        return std::pair<int, int>{pixels(right - left), pixels(bottom - top)};
    }
    // A plain Windows metafile has no size of its own.
    if (file.size() >= 18 && (Le16(file, 0) == 1 || Le16(file, 0) == 2) && Le16(file, 2) == 9)
        return std::pair<int, int>{0, 0};
    // Bytes matching none of the three layouts are not accepted as a metafile.
    return std::nullopt;
}

const ClassInfo& TJPEGImage::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TJPEGImage>("TJPEGImage", &TGraphic::StaticClass()).Build();
    return info;
}

std::optional<std::pair<int, int>> TJPEGImage::ReadSize(std::string_view file) const
{
    if (file.size() < 4 || static_cast<unsigned char>(file[0]) != 0xFF ||
        static_cast<unsigned char>(file[1]) != 0xD8)
        return std::nullopt;
    // Walk the marker segments to the first frame header.
    std::size_t at = 2;
    // Each step needs a marker and its two-byte length inside the file; running out of bytes
    // before a frame header yields nullopt.
    while (at + 4 <= file.size()) {
        if (static_cast<unsigned char>(file[at]) != 0xFF)
            return std::nullopt;
        const int marker = static_cast<unsigned char>(file[at + 1]);
        // A repeated FF byte before a marker is padding and is skipped one byte at a time.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        const std::size_t length = static_cast<unsigned char>(file[at + 2]) << 8 |
                                   static_cast<unsigned char>(file[at + 3]);
        // Markers C0 to CF count as frame headers except C4, C8 and CC, which are walked over like
        // any other segment.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // A frame segment must hold at least its length, precision, height and width (7 bytes)
            // and must lie wholly within the file.
            if (length < 7 || at + 2 + length > file.size())
                return std::nullopt;
            const auto be16 = [&](std::size_t p) {
                return static_cast<unsigned char>(file[p]) << 8 |
                       static_cast<unsigned char>(file[p + 1]);
            };
            // After the marker and length come one precision byte, the height at +5 and the width
            // at +7, both big-endian; the pair is returned width first.
            return std::pair<int, int>{be16(at + 7), be16(at + 5)};
        }
        // The length counts its own two bytes, so a value under 2 is corrupt and would stop the
        // walk from advancing; the next marker sits at at + 2 + length.
        if (length < 2)
            return std::nullopt;
        at += 2 + length;
    }
    return std::nullopt;
}

const ClassInfo& TPNGImage::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TPNGImage>("TPNGImage", &TGraphic::StaticClass()).Build();
    return info;
}

std::optional<std::pair<int, int>> TPNGImage::ReadSize(std::string_view file) const
{
    // The signature, then the IHDR chunk: length, type, width and height big-endian.
    if (file.size() < 24 || std::memcmp(file.data(), htmlview::kPngSignature, 8) != 0 ||
        file.substr(12, 4) != "IHDR")
        return std::nullopt;
    const auto be32 = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value = value << 8 | static_cast<unsigned char>(file[at + i]);
        return value;
    };
    // The 8-byte signature, the chunk length (bytes 8 to 11) and the type (12 to 15) come before
    // the width at 16 and the height at 20; zero sizes and sizes above 65535 are refused.
    const std::uint32_t width = be32(16), height = be32(20);
    if (width == 0 || height == 0 || width > 65535 || height > 65535)
        return std::nullopt;
    return std::pair<int, int>{static_cast<int>(width), static_cast<int>(height)};
}

const ClassInfo& TPicture::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TPicture>("TPicture", &forms::TPersistent::StaticClass()).Build();
    return info;
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic)
{
    // The picture takes ownership, and the previous graphic is destroyed here, before OnChange
    // runs.
    m_graphic = std::move(graphic);
    Changed();
}

void TPicture::Changed()
{
    if (OnChange)
        OnChange();
}

void TPicture::Assign(const forms::TPersistent& source)
{
    if (const auto* picture = dynamic_cast<const TPicture*>(&source)) {
        // A new graphic of the source's class is made and filled, so the two pictures never share
        // one; a source with no graphic leaves this picture with none.
        std::unique_ptr<TGraphic> copy;
        if (picture->m_graphic) {
            copy = CreateGraphic(picture->m_graphic->ClassName());
            copy->Assign(*picture->m_graphic);
        }
        SetGraphic(std::move(copy));
        return;
    }
    if (const auto* graphic = dynamic_cast<const TGraphic*>(&source)) {
        auto copy = CreateGraphic(graphic->ClassName());
        copy->Assign(*graphic);
        SetGraphic(std::move(copy));
        return;
    }
    TPersistent::Assign(source);
}

void TPicture::DefineProperties(forms::PropertyDefiner& definer)
{
    definer.DefineBinaryProperty(
        "Data",
        [this](std::string_view bytes) {
            // A length byte and the graphic's class name, then the graphic's own data.
            if (bytes.empty() || static_cast<unsigned char>(bytes[0]) + 1u > bytes.size())
                throw rtl::EConvertError("Invalid picture data");
            // For example, a bitmap is stored as the byte 7, the text TBitmap, then the bitmap's
            // own data.
            const std::size_t nameLength = static_cast<unsigned char>(bytes[0]);
            const std::string_view className = bytes.substr(1, nameLength);
            auto graphic = CreateGraphic(className);
            if (!graphic)
                throw rtl::EConvertError("Unknown picture format " + std::string(className));
            // The graphic is fully loaded before SetGraphic, so malformed data throws here and
            // leaves the current graphic and OnChange untouched.
            graphic->LoadData(bytes.substr(1 + nameLength));
            SetGraphic(std::move(graphic));
        },
        [this]() -> std::optional<std::string> {
            if (!m_graphic || m_graphic->Empty())
                return std::nullopt;
            const std::string& name = m_graphic->ClassName();
            // The class name's length is written as a single byte, so it must stay under 256
            // characters.
            return std::string(1, static_cast<char>(name.size())) + name + m_graphic->SaveData();
        });
}

std::unique_ptr<TGraphic> CreateGraphic(std::string_view className)
{
    // Names are compared through forms::SameName; only these five classes are made, and any other
    // name gives null.
    if (forms::SameName(className, "TBitmap"))
        return std::make_unique<TBitmap>();
    if (forms::SameName(className, "TIcon"))
        return std::make_unique<TIcon>();
    if (forms::SameName(className, "TMetafile"))
        return std::make_unique<TMetafile>();
    if (forms::SameName(className, "TJPEGImage"))
        return std::make_unique<TJPEGImage>();
    if (forms::SameName(className, "TPNGImage"))
        return std::make_unique<TPNGImage>();
    return nullptr;
}

}  // namespace setup::ui
