/*
 * Registers the published properties of font, brush and pen, each class info built once on the
 * first call to its StaticClass, and implements their copying, setters and the font's point size.
 * Every change to a value ends in Changed, which calls the owner's OnChange hook. Copying from an
 * object of the same class sets the fields directly and signals once. ColorToRgb turns a stored
 * colour into an RGB value and hands system colours to a lookup the caller supplies.
 */
#include "setup/ui/framework/graphics.h"

#include <cmath>

#include "setup/forms/class_builder.h"

namespace setup::ui {

using forms::ClassBuilder;
using forms::ClassInfo;

const ClassInfo& TGraphicsObject::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TGraphicsObject>("TGraphicsObject", &forms::TPersistent::StaticClass())
            .Build();
    return info;
}

const ClassInfo& TFont::StaticClass()
{
    static const ClassInfo info = ClassBuilder<TFont>("TFont", &TGraphicsObject::StaticClass())
                                      .Property("Charset", &TFont::Charset, &TFont::SetCharset)
                                      .Property("Color", &TFont::Color, &TFont::SetColor)
                                      .Property("Height", &TFont::Height, &TFont::SetHeight)
                                      .Property("Name", &TFont::Name, &TFont::SetName)
                                      .Property("Pitch", &TFont::Pitch, &TFont::SetPitch)
                                      .Property("Size", &TFont::Size, &TFont::SetSize)
                                      .Property("Style", &TFont::Style, &TFont::SetStyle)
                                      .Build();
    return info;
}

// A source of another kind falls back to the base class's Assign. An equal font returns without
// notifying, so copying a font onto itself fires no change.
void TFont::Assign(const forms::TPersistent& source)
{
    const auto* font = dynamic_cast<const TFont*>(&source);
    if (!font) {
        TPersistent::Assign(source);
        return;
    }
    if (*this == *font)
        return;
    m_name = font->m_name;
    m_height = font->m_height;
    m_color = font->m_color;
    m_charset = font->m_charset;
    m_style = font->m_style;
    m_pitch = font->m_pitch;
    // Gives one notification for all six fields, where the setters would give one per field.
    Changed();
}

bool TFont::operator==(const TFont& other) const
{
    return m_name == other.m_name && m_height == other.m_height && m_color == other.m_color &&
           m_charset == other.m_charset && m_style == other.m_style && m_pitch == other.m_pitch;
}

// Form files are designed at 96 pixels per inch; no scaling is applied on load.
constexpr int kDesignPixelsPerInch = 96;

// Converts pixel height to points. The default -11 gives 11 * 72 / 96 = 8.25, which rounds to 8. A
// positive cell height comes out negative: 13 gives -9.75, which rounds to -10.
std::int32_t TFont::Size() const
{
    const long long points =
        std::llround(-static_cast<double>(m_height) * 72 / kDesignPixelsPerInch);
    return static_cast<std::int32_t>(points);
}

void TFont::SetSize(std::int32_t size)
{
    // Rounds to the nearest pixel and stores the result negative, as a character height. Size 8
    // gives 8 * 96 / 72 = 10.67, so -11, which Size turns back into 8.
    SetHeight(static_cast<std::int32_t>(
        -std::llround(static_cast<double>(size) * kDesignPixelsPerInch / 72)));
}

const ClassInfo& TBrush::StaticClass()
{
    static const ClassInfo info = ClassBuilder<TBrush>("TBrush", &TGraphicsObject::StaticClass())
                                      .Property("Color", &TBrush::Color, &TBrush::SetColor)
                                      .Property("Style", &TBrush::Style, &TBrush::SetStyle)
                                      .Build();
    return info;
}

void TBrush::Assign(const forms::TPersistent& source)
{
    // Copies the fields directly, bypassing SetColor, so an assigned clear brush stays bsClear. It
    // notifies even when nothing differs.
    if (const auto* brush = dynamic_cast<const TBrush*>(&source)) {
        m_color = brush->m_color;
        m_style = brush->m_style;
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

void TBrush::SetColor(TColor color)
{
    m_color = color;
    // A colour chosen for a clear brush means the designer wants it painted.
    if (m_style == bsClear)
        m_style = bsSolid;
    // Unlike the font's setters, this notifies even when the colour is unchanged.
    Changed();
}

void TBrush::SetStyle(TBrushStyle style)
{
    m_style = style;
    Changed();
}

const ClassInfo& TPen::StaticClass()
{
    static const ClassInfo info = ClassBuilder<TPen>("TPen", &TGraphicsObject::StaticClass())
                                      .Property("Color", &TPen::Color, &TPen::SetColor)
                                      .Property("Style", &TPen::Style, &TPen::SetStyle)
                                      .Property("Width", &TPen::Width, &TPen::SetWidth)
                                      .Build();
    return info;
}

void TPen::Assign(const forms::TPersistent& source)
{
    if (const auto* pen = dynamic_cast<const TPen*>(&source)) {
        m_color = pen->m_color;
        m_width = pen->m_width;
        m_style = pen->m_style;
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

void TPen::SetColor(TColor color)
{
    m_color = color;
    Changed();
}

void TPen::SetWidth(std::int32_t width)
{
    // A zero or negative width draws nothing on some devices and a hairline on others.
    m_width = width < 1 ? 1 : width;
    Changed();
}

void TPen::SetStyle(TPenStyle style)
{
    m_style = style;
    Changed();
}

std::uint32_t ColorToRgb(TColor color, const std::function<std::uint32_t(int index)>& systemColor)
{
    const auto value = static_cast<std::uint32_t>(color);
    // The high bit marks a system colour whose index is the low byte: 0x80000005 passes index 5 to
    // the lookup, and with no lookup the result is 0. Other values keep their low three bytes, so
    // clNone comes out as 0xFFFFFF and clDefault as 0.
    if (value & 0x80000000u)
        return systemColor ? systemColor(static_cast<int>(value & 0xFF)) : 0;
    return value & 0xFFFFFF;
}

}  // namespace setup::ui
