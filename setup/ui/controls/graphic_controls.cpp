/*
 * Implements the controls that only paint. Each class builds its published properties once through
 * a ClassBuilder under TGraphicControl's class info, and each constructor sets the default bounds.
 * A change to a property, or to an owned picture, brush or pen, asks for a repaint through
 * Changed(Aspect::Paint). Paint then draws on the given canvas from ClientRect: TImage draws its
 * picture into DestRect, TShape keeps its figure inside the pen width, TBevel draws highlight and
 * shadow lines, and TGauge fills according to PercentDone.
 */
#include "setup/ui/controls/graphic_controls.h"

#include <algorithm>
#include <cmath>

#include "setup/forms/class_builder.h"
#include "setup/ui/controls/std_controls.h"
#include "setup/ui/framework/general_properties.h"

namespace setup::ui {

using forms::ClassBuilder;
using forms::ClassInfo;

const ClassInfo& TImage::StaticClass()
{
    // A function-local static, so the class info is built on the first call and the same object is
    // returned on every later call.
    static const ClassInfo info =
        ClassBuilder<TImage>("TImage", &TGraphicControl::StaticClass())
            .Property("AutoSize", &TImage::autoSize)
            .Property("Center", &TImage::center)
            .Property("Picture", &TImage::Picture, &TImage::SetPicture)
            .Property("Proportional", &TImage::proportional)
            .Property("Stretch", &TImage::stretch)
            .Property("Transparent", &TImage::transparent)
            .With(GeneralProperties<TImage>(gpConstraints | gpDrag | gpParentShowHint))
            .Build();
    return info;
}

TImage::TImage(forms::TComponent* owner)
    : TGraphicControl(owner), m_picture(std::make_unique<TPicture>())
{
    SetBounds(0, 0, 105, 105);
    // A picture with zero width or height leaves the bounds alone. With autoSize set, any other
    // picture resizes the control to the picture and keeps its position. Every change repaints.
    m_picture->OnChange = [this] {
        if (autoSize && m_picture->Width() > 0 && m_picture->Height() > 0)
            SetBounds(Left(), Top(), m_picture->Width(), m_picture->Height());
        Changed(Aspect::Paint);
    };
}

TRect TImage::DestRect() const
{
    int width = m_picture->Width();
    int height = m_picture->Height();
    const int boxWidth = Width();
    const int boxHeight = Height();
    // Scaling happens under stretch, or under proportional when the picture is larger than the
    // box. A proportional picture that fits keeps its own size. Example: a 200x100 picture in a
    // 105x105 box gives scale min(0.525, 1.05), so 105x53 (52.5 rounds up).
    if (stretch || (proportional && (width > boxWidth || height > boxHeight))) {
        if (proportional && width > 0 && height > 0) {
            // The larger scale that still fits, so the picture keeps its aspect.
            const double scale = std::min(static_cast<double>(boxWidth) / width,
                                          static_cast<double>(boxHeight) / height);
            width = static_cast<int>(std::lround(width * scale));
            height = static_cast<int>(std::lround(height * scale));
        } else {
            // Used for stretch without proportional, and for a proportional picture with a zero
            // side. Either way the picture fills the whole box.
            width = boxWidth;
            height = boxHeight;
        }
    }
    TRect rect = TRect::Bounds(0, 0, width, height);
    if (center) {
        // Halves the spare room. In the example above dy is (105 - 53) / 2 = 26. An unscaled
        // picture larger than the box gets a negative offset and overhangs both edges.
        const int dx = (boxWidth - width) / 2;
        const int dy = (boxHeight - height) / 2;
        rect = {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
    }
    return rect;
}

void TImage::Paint(TCanvas& canvas)
{
    // Nothing is painted while the picture holds no graphic.
    if (const TGraphic* graphic = m_picture->Graphic())
        canvas.StretchDraw(DestRect(), *graphic);
}

const ClassInfo& TShape::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TShape>("TShape", &TGraphicControl::StaticClass())
            .Property("Brush", &TShape::Brush, &TShape::SetBrush)
            .Property("Pen", &TShape::Pen, &TShape::SetPen)
            .Property("Shape", &TShape::Shape, &TShape::SetShape)
            .With(GeneralProperties<TShape>(gpConstraints | gpDrag | gpParentShowHint))
            .Build();
    return info;
}

TShape::TShape(forms::TComponent* owner)
    : TGraphicControl(owner), m_brush(std::make_unique<TBrush>()), m_pen(std::make_unique<TPen>())
{
    SetBounds(0, 0, 65, 65);
    // Brush and pen are owned copies, and editing either one repaints the shape.
    m_brush->OnChange = [this] { Changed(Aspect::Paint); };
    m_pen->OnChange = [this] { Changed(Aspect::Paint); };
}

void TShape::SetShape(TShapeType shape)
{
    m_shape = shape;
    Changed(Aspect::Paint);
}

void TShape::Paint(TCanvas& canvas)
{
    canvas.Pen().Assign(*m_pen);
    canvas.Brush().Assign(*m_brush);
    // The pen stays inside the control: half its width is taken from each side.
    const int inset = m_pen->Width() / 2;
    TRect rect = ClientRect().Inflated(-inset, -inset);
    // Even pen widths above one get one more pixel on the right and bottom. Width 4 gives inset 2,
    // so a 65x65 client becomes (2,2,63,63) and then (2,2,64,64).
    if (m_pen->Width() > 1 && m_pen->Width() % 2 == 0) {
        rect.right += 1;
        rect.bottom += 1;
    }
    // These three kinds use the largest square centred in the rectangle. Example: a 100x60
    // rectangle gives side 60, placed 20 in from the left.
    if (m_shape == stSquare || m_shape == stRoundSquare || m_shape == stCircle) {
        const int side = std::min(rect.Width(), rect.Height());
        const int left = rect.left + (rect.Width() - side) / 2;
        const int top = rect.top + (rect.Height() - side) / 2;
        rect = TRect::Bounds(left, top, side, side);
    }
    switch (m_shape) {
        case stRectangle:
        case stSquare:
            canvas.Rectangle(rect);
            break;
        case stRoundRect:
        case stRoundSquare:
            // The rounding passed is a quarter of the shorter side.
            canvas.RoundRect(rect, std::min(rect.Width(), rect.Height()) / 4);
            break;
        case stEllipse:
        case stCircle:
            canvas.Ellipse(rect);
            break;
    }
}

const ClassInfo& TBevel::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TBevel>("TBevel", &TGraphicControl::StaticClass())
            .Property("Shape", &TBevel::shape)
            .Property("Style", &TBevel::style)
            .With(GeneralProperties<TBevel>(gpConstraints | gpParentShowHint))
            .Build();
    return info;
}

TBevel::TBevel(forms::TComponent* owner) : TGraphicControl(owner)
{
    SetBounds(0, 0, 50, 50);
}

void TBevel::Paint(TCanvas& canvas)
{
    // Lowered puts the shadow colour first and the highlight second. Raised swaps them.
    const TColor first = style == bsLowered ? clBtnShadow : clBtnHighlight;
    const TColor second = style == bsLowered ? clBtnHighlight : clBtnShadow;
    const TRect r = ClientRect();
    const auto line = [&](TColor color, int x1, int y1, int x2, int y2) {
        canvas.Pen().SetColor(color);
        canvas.MoveTo(x1, y1);
        canvas.LineTo(x2, y2);
    };
    switch (shape) {
        case bsBox: {
            TRect rect = r;
            DrawBevelFrame(canvas, rect, style == bsLowered ? bvLowered : bvRaised, 1);
            break;
        }
        case bsFrame:
            // A clear brush keeps the frame's inside unpainted. The second rectangle, shifted one
            // pixel down and right, lies against the first to form a two-tone outline.
            canvas.Brush().SetStyle(bsClear);
            canvas.Pen().SetColor(first);
            canvas.Rectangle({r.left, r.top, r.right - 1, r.bottom - 1});
            canvas.Pen().SetColor(second);
            canvas.Rectangle({r.left + 1, r.top + 1, r.right, r.bottom});
            break;
        case bsTopLine:
            line(first, r.left, r.top, r.right, r.top);
            line(second, r.left, r.top + 1, r.right, r.top + 1);
            break;
        case bsBottomLine:
            line(first, r.left, r.bottom - 2, r.right, r.bottom - 2);
            line(second, r.left, r.bottom - 1, r.right, r.bottom - 1);
            break;
        case bsLeftLine:
            line(first, r.left, r.top, r.left, r.bottom);
            line(second, r.left + 1, r.top, r.left + 1, r.bottom);
            break;
        case bsRightLine:
            line(first, r.right - 2, r.top, r.right - 2, r.bottom);
            line(second, r.right - 1, r.top, r.right - 1, r.bottom);
            break;
        // A spacer takes up room but draws nothing.
        case bsSpacer:
            break;
    }
}

const ClassInfo& TGauge::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TGauge>("TGauge", &TGraphicControl::StaticClass())
            .Property("BackColor", &TGauge::backColor)
            .Property("BorderStyle", &TGauge::borderStyle)
            .Property("ForeColor", &TGauge::foreColor)
            .Property("Kind", &TGauge::kind)
            .Property("MaxValue", &TGauge::MaxValue, &TGauge::SetMaxValue)
            .Property("MinValue", &TGauge::MinValue, &TGauge::SetMinValue)
            .Property("Progress", &TGauge::Progress, &TGauge::SetProgress)
            .Property("ShowText", &TGauge::showText)
            .With(GeneralProperties<TGauge>(gpConstraints | gpDrag | gpParentShowHint))
            .Build();
    return info;
}

TGauge::TGauge(forms::TComponent* owner) : TGraphicControl(owner)
{
    SetBounds(0, 0, 100, 100);
}

void TGauge::SetProgress(std::int32_t progress)
{
    // While loading, the range may come after the progress.
    if (!HasState(forms::csLoading))
        progress = std::clamp(progress, m_minValue, std::max(m_minValue, m_maxValue));
    if (progress == m_progress)
        return;
    m_progress = progress;
    Changed(Aspect::Paint);
}

void TGauge::SetMinValue(std::int32_t value)
{
    m_minValue = value;
    // Re-clamps the current progress against the new range. The repaint below runs even when the
    // progress is unchanged.
    SetProgress(m_progress);
    Changed(Aspect::Paint);
}

void TGauge::SetMaxValue(std::int32_t value)
{
    m_maxValue = value;
    SetProgress(m_progress);
    Changed(Aspect::Paint);
}

int TGauge::PercentDone() const
{
    // 64-bit so the difference of two 32-bit limits cannot overflow. Example: min 10, max 30,
    // progress 25 gives range 20, done 15, so 75. Progress below the minimum counts as 0.
    const long long range = static_cast<long long>(m_maxValue) - m_minValue;
    if (range <= 0)
        return 0;
    const long long done =
        std::clamp<long long>(static_cast<long long>(m_progress) - m_minValue, 0, range);
    return static_cast<int>(done * 100 / range);
}

void TGauge::Paint(TCanvas& canvas)
{
    TRect rect = ClientRect();
    // A nonzero border style draws a black outline filled with backColor, and the bar then fills
    // the rectangle one pixel inside it.
    if (borderStyle != 0) {
        canvas.Pen().SetColor(clBlack);
        canvas.Brush().SetColor(backColor);
        canvas.Rectangle(rect);
        rect = rect.Inflated(-1, -1);
    } else {
        canvas.Brush().SetColor(backColor);
        canvas.FillRect(rect);
    }
    const int percent = PercentDone();
    canvas.Brush().SetColor(foreColor);
    switch (kind) {
        case gkHorizontalBar:
            // Example: a 100-pixel-wide rectangle at 37 percent fills 37 pixels from the left.
            canvas.FillRect(
                {rect.left, rect.top, rect.left + rect.Width() * percent / 100, rect.bottom});
            break;
        case gkVerticalBar:
            // The vertical bar grows upward from the bottom edge.
            canvas.FillRect(
                {rect.left, rect.bottom - rect.Height() * percent / 100, rect.right, rect.bottom});
            break;
        case gkPie:
        case gkNeedle:
            // Drawn as a filled circle scaled by the progress: the shape, not the angle, shows it.
            if (percent > 0) {
                // At 50 percent an 80x40 rectangle gets a 40x20 ellipse, centred.
                const int w = rect.Width() * percent / 100;
                const int h = rect.Height() * percent / 100;
                canvas.Pen().SetColor(foreColor);
                canvas.Ellipse(TRect::Bounds(rect.left + (rect.Width() - w) / 2,
                                             rect.top + (rect.Height() - h) / 2, w, h));
            }
            break;
        // A text gauge shows no bar, only the percentage below when showText is set.
        case gkText:
            break;
    }
    if (showText) {
        // Drawn with the control's font after the bar, so the text, such as "37%", sits on top of
        // it.
        canvas.Font().Assign(*Font());
        canvas.TextRect(rect, std::to_string(percent) + "%", tfCenter | tfVCenter | tfSingleLine);
    }
}

}  // namespace setup::ui
