// The drawing attributes a control and its canvas share: font, brush and pen. Each keeps its values
// in fields and tells its owner of a change, so a control can pass them on to its window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "setup/forms/persistent.h"
#include "setup/forms/property_types.h"
#include "setup/ui/framework/ui_types.h"

namespace setup::ui {

using forms::TColor;
using forms::TFontCharset;
using forms::TSet;

// Colours as the form files store them; negative values name system colours.
inline constexpr TColor clBlack = TColor(0x000000);
inline constexpr TColor clWhite = TColor(0xFFFFFF);
inline constexpr TColor clNavy = TColor(0x800000);
inline constexpr TColor clGray = TColor(0x808080);
// clNone and clDefault have the high bit clear, so ColorToRgb treats them as ordinary colours and
// keeps only their low three bytes.
inline constexpr TColor clNone = TColor(0x1FFFFFFF);
inline constexpr TColor clDefault = TColor(0x20000000);
// The casts give values with the high bit set, which ColorToRgb reads as system colours with the
// index in the low byte.
inline constexpr TColor clBtnFace = TColor(static_cast<std::int32_t>(0xFF00000F));
inline constexpr TColor clWindow = TColor(static_cast<std::int32_t>(0xFF000005));
inline constexpr TColor clWindowText = TColor(static_cast<std::int32_t>(0xFF000008));
inline constexpr TColor clBtnShadow = TColor(static_cast<std::int32_t>(0xFF000010));
inline constexpr TColor clBtnHighlight = TColor(static_cast<std::int32_t>(0xFF000014));
inline constexpr TColor clInfoBk = TColor(static_cast<std::int32_t>(0xFF000018));
inline constexpr TColor clHighlight = TColor(static_cast<std::int32_t>(0xFF00000D));
inline constexpr TColor clHighlightText = TColor(static_cast<std::int32_t>(0xFF00000E));
inline constexpr TColor clGrayText = TColor(static_cast<std::int32_t>(0xFF000011));
inline constexpr TColor cl3DDkShadow = TColor(static_cast<std::int32_t>(0xFF000015));
inline constexpr TColor cl3DLight = TColor(static_cast<std::int32_t>(0xFF000016));

// These are the elements of TFontStyles, a set, so a font can be bold and italic together.
enum TFontStyle
{
    fsBold,
    fsItalic,
    fsUnderline,
    fsStrikeOut,
};
enum TFontPitch
{
    fpDefault,
    fpVariable,
    fpFixed,
};
// TBrush::SetColor turns bsClear into bsSolid; the other styles are kept as set.
enum TBrushStyle
{
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross,
};
enum TPenStyle
{
    psSolid,
    psDash,
    psDot,
    psDashDot,
    psDashDotDot,
    psClear,
    psInsideFrame,
};
using TFontStyles = TSet<TFontStyle>;

// Base of the three: the owner's change hook.
class TGraphicsObject : public forms::TPersistent
{
public:
    FORMS_CLASS_INFO()
    std::function<void()> OnChange;

protected:
    // Every setter ends here. With no OnChange set, the change is only stored. The hook is a
    // single function, so assigning a new one replaces the old.
    void Changed()
    {
        if (OnChange)
            OnChange();
    }
};

class TFont : public TGraphicsObject
{
public:
    FORMS_CLASS_INFO()
    void Assign(const forms::TPersistent& source) override;

    const std::string& Name() const { return m_name; }
    void SetName(const std::string& name) { Set(m_name, name); }
    // Negative: character height in pixels; positive: cell height.
    std::int32_t Height() const { return m_height; }
    // Through Set, a change is signalled only when the stored height really differs.
    void SetHeight(std::int32_t height) { Set(m_height, height); }
    // Points at 96 pixels per inch.
    std::int32_t Size() const;
    // Goes through SetHeight, so a size that rounds to the current height fires no change.
    void SetSize(std::int32_t size);
    TColor Color() const { return m_color; }
    void SetColor(TColor color) { Set(m_color, color); }
    TFontCharset Charset() const { return m_charset; }
    void SetCharset(TFontCharset charset) { Set(m_charset, charset); }
    TFontStyles Style() const { return m_style; }
    void SetStyle(TFontStyles style) { Set(m_style, style); }
    TFontPitch Pitch() const { return m_pitch; }
    void SetPitch(TFontPitch pitch) { Set(m_pitch, pitch); }

    // Compares the six stored values but not OnChange. Assign uses it to skip copies that would
    // change nothing.
    bool operator==(const TFont& other) const;

private:
    // Shared by every font setter. An equal value returns before Changed, so storing the same
    // value again is silent.
    template <class T>
    void Set(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        Changed();
    }

    // With the default height of -11, Size reads back as 8.
    std::string m_name = "MS Sans Serif";
    std::int32_t m_height = -11;
    TColor m_color = clWindowText;
    TFontCharset m_charset = TFontCharset(1);
    TFontStyles m_style;
    TFontPitch m_pitch = fpDefault;
};

class TBrush : public TGraphicsObject
{
public:
    FORMS_CLASS_INFO()
    void Assign(const forms::TPersistent& source) override;

    TColor Color() const { return m_color; }
    // Also switches a clear brush to bsSolid, and notifies even when the colour is unchanged.
    void SetColor(TColor color);
    TBrushStyle Style() const { return m_style; }
    void SetStyle(TBrushStyle style);

private:
    // A new brush paints solid white; a new pen draws solid black lines one pixel wide.
    TColor m_color = clWhite;
    TBrushStyle m_style = bsSolid;
};

class TPen : public TGraphicsObject
{
public:
    FORMS_CLASS_INFO()
    void Assign(const forms::TPersistent& source) override;

    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    std::int32_t Width() const { return m_width; }
    // Widths below 1 are stored as 1.
    void SetWidth(std::int32_t width);
    TPenStyle Style() const { return m_style; }
    void SetStyle(TPenStyle style);

private:
    TColor m_color = clBlack;
    std::int32_t m_width = 1;
    TPenStyle m_style = psSolid;
};

// A colour as red in the low byte; system colours through the given lookup.
std::uint32_t ColorToRgb(TColor color, const std::function<std::uint32_t(int index)>& systemColor);

}  // namespace setup::ui

// The names follow the order of each enum's enumerators.
UI_ENUM_TYPE(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")
UI_ENUM_TYPE(TFontPitch, "fpDefault", "fpVariable", "fpFixed")
UI_ENUM_TYPE(TBrushStyle, "bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal",
             "bsBDiagonal", "bsCross", "bsDiagCross")
UI_ENUM_TYPE(TPenStyle, "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear",
             "psInsideFrame")
