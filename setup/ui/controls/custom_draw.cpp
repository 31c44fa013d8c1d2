/*
 * Turns one custom-draw notification into its answer. The constructor maps the system's draw stage
 * to a stage value. A handler then reads or changes the item font, brush and flags, and Apply
 * folds those changes into `result` and the record's colours.
 */
#include "setup/ui/controls/custom_draw.h"

namespace setup::ui {

// The item flag counts only together with prepaint or postpaint; for example 0x10001 gives
// cdsItemPrePaint, and any other combination gives cdsNone.
TNsCustomDrawStage StageOfDrawStage(std::uint32_t drawStage)
{
    switch (drawStage) {
        case kDrawStagePrePaint:
            return cdsPrePaint;
        case kDrawStagePostPaint:
            return cdsPostPaint;
        case kDrawStageItem | kDrawStagePrePaint:
            return cdsItemPrePaint;
        case kDrawStageItem | kDrawStagePostPaint:
            return cdsItemPostPaint;
        default:
            return cdsNone;
    }
}

TNsCustomDraw::TNsCustomDraw(std::uint32_t drawStage, const TFont& controlFont, TColor textColor,
                             TColor textBackground, bool itemNotify)
    : itemNotify(itemNotify),
      m_stage(StageOfDrawStage(drawStage)),
      m_controlFont(controlFont),
      m_textColor(textColor),
      m_textBackground(textBackground)
{
}

TFont& TNsCustomDraw::ItemFont()
{
    if (!m_itemFont) {
        // The font and its untouched twin are made together, so FontChanged can compare the
        // handler's edits against the font as first handed out.
        m_itemFont = std::make_unique<TFont>();
        m_itemFont->Assign(m_controlFont);
        m_itemFont->SetColor(m_textColor);
        m_itemFontAsMade = std::make_unique<TFont>();
        m_itemFontAsMade->Assign(*m_itemFont);
    }
    return *m_itemFont;
}

void TNsCustomDraw::SetItemBrushColor(TColor color)
{
    m_brush = color;
}

bool TNsCustomDraw::FontChanged() const
{
    return m_itemFont && !(*m_itemFont == *m_itemFontAsMade);
}

void TNsCustomDraw::Apply(bool clearFirst)
{
    // A result the handler wrote survives unless the caller clears it first; otherwise the answer
    // is built from zero.
    if (clearFirst || !resultHandled)
        result = 0;
    if (m_stage == cdsPrePaint) {
        if (!resultHandled && itemNotify)
            result |= kDrawNotifyItemDraw;
        return;
    }
    // Past this point only item prepaint has anything to answer.
    if (m_stage != cdsItemPrePaint)
        return;
    if (skipDefault) {
        if (!resultHandled)
            result |= kDrawSkipDefault;
        return;
    }
    if (FontChanged()) {
        // The font flag is OR-ed in even when the handler wrote the result itself. The record's
        // text colour follows the new font's colour.
        result |= kDrawNewFont;
        m_textColor = m_itemFont->Color();
    }
    if (m_brush)
        m_textBackground = *m_brush;
}

}  // namespace setup::ui
