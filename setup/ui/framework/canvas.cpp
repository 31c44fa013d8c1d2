/*
 * Draws through the device with the canvas's current pen, brush and font. Without a device each
 * drawing call does nothing, and the measuring calls return defaults.
 */
#include "setup/ui/framework/canvas.h"

#include <algorithm>

#include "setup/ui/framework/picture.h"

namespace setup::ui {

htmlview::PixelImage CropPixels(const htmlview::PixelImage& image, const TRect& part)
{
    // Each edge is clamped into the image, with right and bottom kept at or beyond left and top.
    // For a 100x50 image and the part (-10,40,30,80), this gives (0,40,30,50), a 30x10 piece. A
    // part wholly outside the image gives an empty piece.
    const int left = std::clamp(part.left, 0, image.width);
    const int top = std::clamp(part.top, 0, image.height);
    const int right = std::clamp(part.right, left, image.width);
    const int bottom = std::clamp(part.bottom, top, image.height);
    htmlview::PixelImage piece;
    const int width = right - left;
    const int height = bottom - top;
    piece.Allocate(width, height, 24, htmlview::DibRowBytes(width, 24) * height + 64);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            piece.SetColor(x, y, image.ColorAt(left + x, top + y));
    return piece;
}

void TCanvas::FillRect(const TRect& rect)
{
    if (m_device)
        m_device->FillRect(rect, m_brush);
}

void TCanvas::Rectangle(const TRect& rect)
{
    if (m_device)
        m_device->Rectangle(rect, m_pen, m_brush);
}

void TCanvas::Ellipse(const TRect& rect)
{
    if (m_device)
        m_device->Ellipse(rect, m_pen, m_brush);
}

void TCanvas::RoundRect(const TRect& rect, int radius)
{
    if (m_device)
        m_device->RoundRect(rect, radius, m_pen, m_brush);
}

void TCanvas::LineTo(int x, int y)
{
    if (m_device)
        m_device->Line(m_penPos, {x, y}, m_pen);
    // The pen position moves even without a device, so the next LineTo starts from this point.
    m_penPos = {x, y};
}

void TCanvas::TextOut(int x, int y, const std::string& text)
{
    if (!m_device)
        return;
    // The text is measured first so the brush fill covers exactly the box it is drawn in.
    const TPoint size = m_device->TextExtent(text, m_font);
    TRect rect = TRect::Bounds(x, y, size.x, size.y);
    if (m_brush.Style() != bsClear)
        m_device->FillRect(rect, m_brush);
    m_device->DrawText(rect, text, m_font, tfSingleLine | tfNoPrefix);
}

void TCanvas::TextRect(TRect rect, const std::string& text, unsigned flags)
{
    if (m_device)
        m_device->DrawText(rect, text, m_font, flags);
}

TPoint TCanvas::TextExtent(const std::string& text)
{
    return m_device ? m_device->TextExtent(text, m_font) : TPoint{};
}

void TCanvas::StretchDraw(const TRect& rect, const TGraphic& graphic)
{
    if (!m_device || graphic.Empty())
        return;
    // Icons and metafiles go to the device as file bytes. The raster formats draw decoded pixels,
    // and draw nothing when Pixels returns null.
    switch (graphic.Format()) {
        case GraphicFormat::Icon:
            m_device->DrawIconData(rect, graphic.FileBytes());
            return;
        case GraphicFormat::Metafile:
            m_device->DrawMetafileData(rect, graphic.FileBytes());
            return;
        case GraphicFormat::Bitmap:
        case GraphicFormat::Jpeg:
        case GraphicFormat::Png:
            if (const htmlview::PixelImage* image = graphic.Pixels())
                m_device->DrawImage(rect, *image);
            return;
    }
}

void TCanvas::DrawCheckBox(const TRect& box, bool checked)
{
    if (m_device)
        m_device->DrawCheckBox(box, checked);
}

int TCanvas::CheckBoxSize()
{
    return m_device ? m_device->CheckBoxSize() : 13;
}

void Frame3D(TCanvas& canvas, const TRect& rect, TColor topLeft, TColor bottomRight)
{
    // For the rect (0,0,10,5), the first colour draws from (0,4) up to (0,0) and across to (9,0).
    // The second colour draws down to (9,4) and back to (0,4), staying one pixel inside the right
    // and bottom edges.
    canvas.Pen().SetColor(topLeft);
    canvas.MoveTo(rect.left, rect.bottom - 1);
    canvas.LineTo(rect.left, rect.top);
    canvas.LineTo(rect.right - 1, rect.top);
    canvas.Pen().SetColor(bottomRight);
    canvas.LineTo(rect.right - 1, rect.bottom - 1);
    canvas.LineTo(rect.left, rect.bottom - 1);
}

}  // namespace setup::ui
