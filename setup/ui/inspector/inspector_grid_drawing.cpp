// The grid's drawing: rows in the three paint styles, the lines between them, the current row's
// frame, the button with its picture and the entries of the drop-down list.
#include "setup/ui/inspector/inspector_grid.h"

#include <algorithm>
#include <cstdint>

#include "setup/ui/inspector/inspector_system.h"
#include "setup/ui/skin/skin_display.h"

namespace setup::ui {
namespace layout = inspector_layout;

// Paints the inspector grid. Paint fills the client area, then calls DrawRow for each visible row,
// then draws the value button and, while the splitter is dragged, a tracking line. DrawRow splits
// a row at m_splitter into a name cell and a value cell. DrawName and DrawValue set the colours
// and font, then pass the cell to the event handler if one is set, or otherwise to DrawNameCell or
// DrawValueCell. Indents, tree lines, separators and the current row's frame all depend on
// m_paintStyle. Pictures are loaded on demand and shared by the expand boxes and the button.
void TCustomInspector::DrawDropDownItem(TCanvas& canvas, int row, int item, const TRect& rect,
                                        bool selected)
{
    // The entry is filled before the index is checked, so an index outside the list still leaves a
    // painted background.
    canvas.Brush().SetColor(selected ? clHighlight : clWindow);
    canvas.Font().SetColor(selected ? clHighlightText : clWindowText);
    canvas.FillRect(rect);
    const std::vector<std::string>& texts = m_list->Items()->Items();
    if (item < 0 || static_cast<std::size_t>(item) >= texts.size())
        return;
    // The text starts 2 pixels in from the entry's left edge.
    TRect text{rect.left + 2, rect.top, rect.right, rect.bottom};
    // A clear brush keeps TextRect from painting over the fill. The style goes back to solid
    // afterwards, because later FillRect calls need it.
    canvas.Brush().SetStyle(bsClear);
    canvas.TextRect(text, texts[static_cast<std::size_t>(item)],
                    tfSingleLine | tfVCenter | tfNoPrefix);
    canvas.Brush().SetStyle(bsSolid);
}

inspector_pictures::Pictures& TCustomInspector::Pictures()
{
    // The pictures are reloaded whenever they were not loaded from the current System(), so a
    // different system gets fresh pictures.
    if (!m_pictures.LoadedFrom(System()))
        m_pictures.Load(System());
    return m_pictures;
}

int TCustomInspector::GetLevelIndent()
{
    // Tree lines, separators and the expand-box hit test all use this width, so each of them
    // follows the paint style and the box picture's width.
    return layout::LevelIndent(m_paintStyle, Pictures().BoxWidth());
}

void TCustomInspector::DrawName(TCanvas& canvas, int row, const TRect& rect)
{
    canvas.Brush().SetColor(GetNameColor(row));
    canvas.Font().SetColor(clWindowText);
    // GetNameFont runs after the default colour is set, so it can override the colour along with
    // the rest of the font.
    GetNameFont(row, canvas.Font());
    // A handler set on onDrawNameEvent replaces the built-in drawing entirely. It receives the
    // brush and font prepared above.
    if (onDrawNameEvent.method)
        onDrawNameEvent(this, row, &canvas, rect);
    else
        DrawNameCell(canvas, row, rect);
}

void TCustomInspector::DrawTreeLines(TCanvas& canvas, int row, const TRect& rect, int level)
{
    const int indent = GetLevelIndent();
    const int middle = rect.top + rect.Height() / 2;
    canvas.Pen().SetColor(clBtnShadow);
    // Columns 0 to level are visited. A column gets a vertical line when TreeLineContinues reports
    // that a later row still hangs under it. The row's own column always gets a line, which stops
    // at the middle when nothing follows.
    for (int i = 0; i <= level; ++i) {
        const bool continues = layout::TreeLineContinues(
            row, i, m_itemCount, [this](int other) { return GetLevel(other); });
        if (!continues && i != level)
            continue;
        // Each column is indent+2 pixels wide and its line sits in the column's middle. For
        // example, with indent 9 and i 1, x = left + 11 + 4 = left + 15.
        const int x = rect.left + i * (indent + 2) + indent / 2;
        // Lines start 2 pixels above the row, so they join the previous row's line across the
        // separator. Row 0 has nothing above it, so its line starts at the middle.
        const int top = row == 0 ? middle : rect.top - 2;
        canvas.MoveTo(x, top);
        canvas.LineTo(x, continues ? rect.bottom : middle + 1);
    }
    // A horizontal stub runs from the row's own column to the start of the next column.
    const int x = rect.left + level * (indent + 2) + indent / 2;
    canvas.MoveTo(x, middle);
    canvas.LineTo(rect.left + (level + 1) * (indent + 2) - 1, middle);
}

void TCustomInspector::DrawNameCell(TCanvas& canvas, int row, const TRect& rect)
{
    const TColor background = canvas.Brush().Color();
    const int indent = GetLevelIndent();
    const int level = GetLevel(row);
    // Classic rows step by the bare indent, and the other styles by indent+2, matching the
    // tree-line columns.
    const int step = m_paintStyle == psClassic ? indent : indent + 2;
    // Kelvorn fills only from the row's level line rightwards, so the indent area keeps the grid
    // colour that Paint laid down.
    if (m_paintStyle == psKelvorn)
        canvas.FillRect({rect.left + level * step - 1, rect.top, rect.right, rect.bottom});
    else
        canvas.FillRect(rect);
    if (m_paintStyle == psTree) {
        // The highlight covers only the text; the lines stand on the grid's colour.
        canvas.Brush().SetColor(Color());
        canvas.FillRect(rect);
        DrawTreeLines(canvas, row, rect, level);
    }
    const TExpandState state = GetExpandState(row);
    if (state != esNone) {
        // The box picture is built against the window colour resolved for this control's display,
        // converted to 8-bit red, green and blue.
        const skin::Rgb32 window = skin::ResolveColor(clWindow, skin::DisplayOf(*this));
        const htmlview::Rgb inside{static_cast<std::uint8_t>(skin::RedOf(window)),
                                   static_cast<std::uint8_t>(skin::GreenOf(window)),
                                   static_cast<std::uint8_t>(skin::BlueOf(window))};
        inspector_pictures::DrawBox(canvas, rect.left + level * step + 2, rect, state,
                                    Pictures().Box(state, inside));
    }
    if (m_paintStyle == psKelvorn) {
        canvas.Pen().SetColor(clBtnShadow);
        // Kelvorn draws up to two vertical lines: one just after the box column when the row has a
        // box, and one at the row's level line. -1 stands for no box line. Any x left of the cell
        // is skipped; at level 0, for example, the level line falls at left-1 and is not drawn.
        for (int x : {state != esNone ? rect.left + (level + 1) * step - 1 : -1,
                      rect.left + level * step - 1}) {
            if (x < rect.left)
                continue;
            canvas.MoveTo(x, rect.top);
            canvas.LineTo(x, rect.bottom);
        }
    }
    // The name colour saved at the start is restored here, because the tree style replaced the
    // brush colour. The tree style's text background below uses this colour.
    canvas.Brush().SetColor(background);
    // The text starts after the row's column plus a gap of 4 in classic and 2 otherwise. For
    // example, classic with indent 9 at level 1 starts at left + 18 + 4.
    TRect text{rect.left + (level + 1) * step + (m_paintStyle == psClassic ? 4 : 2), rect.top,
               rect.right, rect.bottom};
    const std::string name = GetName(row);
    if (m_paintStyle == psTree) {
        // The text's own background, 2 pixels wider than the text.
        const int width = canvas.TextExtent(name).x;
        // The background is clipped to the cell's right edge and kept 1 pixel inside its top and
        // bottom.
        canvas.FillRect({text.left - 1, text.top + 1, std::min(text.right, text.left + width + 3),
                         text.bottom - 1});
    }
    canvas.Brush().SetStyle(bsClear);
    canvas.TextRect(text, name, tfSingleLine | tfVCenter | tfNoPrefix | tfEndEllipsis);
    canvas.Brush().SetStyle(bsSolid);
}

void TCustomInspector::DrawValue(TCanvas& canvas, int row, const TRect& rect)
{
    canvas.Brush().SetColor(GetValueColor(row));
    // Navy is only the default; GetValueFont may replace it.
    canvas.Font().SetColor(clNavy);
    GetValueFont(row, canvas.Font());
    if (onDrawValueEvent.method)
        onDrawValueEvent(this, row, &canvas, rect);
    else
        DrawValueCell(canvas, row, rect);
}

void TCustomInspector::DrawValueCell(TCanvas& canvas, int row, const TRect& rect)
{
    canvas.FillRect(rect);
    // Check boxes are drawn only while m_checkBoxes is set; otherwise the value is shown as text.
    if (GetInplaceEditorType(row) == ieCheckBox && m_checkBoxes) {
        // The current row shows m_checkState, which PlaceEditors and RevertEditor maintain. Other
        // rows count as ticked only when their value is exactly "True".
        const bool ticked = row == m_current ? m_checkState : GetValue(row) == "True";
        const int size = canvas.CheckBoxSize();
        // The check box is centred vertically and placed 1 pixel from the cell's left edge.
        canvas.DrawCheckBox(
            TRect::Bounds(rect.left + 1, rect.top + (rect.Height() - size) / 2, size, size),
            ticked);
        return;
    }
    TRect text{rect.left + 1, rect.top, rect.right, rect.bottom};
    canvas.Brush().SetStyle(bsClear);
    canvas.TextRect(text, GetValue(row), tfSingleLine | tfVCenter | tfNoPrefix | tfEndEllipsis);
    canvas.Brush().SetStyle(bsSolid);
}

void TCustomInspector::DrawSeparator(TCanvas& canvas, int row, const TRect& item)
{
    // The separator lies on the row's last pixel line.
    const int y = item.bottom - 1;
    if (m_paintStyle == psClassic) {
        canvas.Pen().SetColor(clBtnShadow);
        // Classic separators are dotted: a 1-pixel dash every 2 pixels.
        for (int x = item.left; x < item.right; x += 2) {
            canvas.MoveTo(x, y);
            canvas.LineTo(x + 1, y);
        }
    } else if (m_paintStyle == psTree) {
        // The tree style draws a line across the value column only, in the row's own value colour.
        // The last row uses the grid colour instead.
        canvas.Pen().SetColor(row + 1 < m_itemCount ? GetValueColor(row) : Color());
        canvas.MoveTo(m_splitter, y);
        canvas.LineTo(item.right, y);
    } else {
        // Kelvorn starts the line at the shallower level of this row and the next one. For
        // example, between a level-2 row and a level-1 row the line starts at level 1's line. The
        // last row uses its own level.
        const int level =
            row + 1 < m_itemCount ? std::min(GetLevel(row), GetLevel(row + 1)) : GetLevel(row);
        canvas.Pen().SetColor(clBtnShadow);
        canvas.MoveTo(item.left + level * (GetLevelIndent() + 2) - 1, y);
        canvas.LineTo(item.right, y);
    }
}

void TCustomInspector::DrawSplitter(TCanvas& canvas, int row, const TRect& item)
{
    // The current row's splitter stops 2 pixels short, so it does not paint over the bottom edges
    // of the selection frame drawn before it.
    const int bottom = row == m_current ? item.bottom - 2 : item.bottom;
    canvas.Pen().SetColor(clBtnShadow);
    canvas.MoveTo(m_splitter - 1, item.top);
    canvas.LineTo(m_splitter - 1, bottom);
    if (m_paintStyle == psClassic) {
        canvas.Pen().SetColor(clBtnHighlight);
        canvas.MoveTo(m_splitter, item.top);
        canvas.LineTo(m_splitter, bottom);
    }
}

void TCustomInspector::DrawSelection(TCanvas& canvas, int row, const TRect& item)
{
    if (m_paintStyle != psClassic)
        return;
    // A sunken frame from 2 pixels above the row.
    const TRect frame{item.left, item.top - 2, item.right, item.bottom};
    // The outer edges are black and highlight, and the inner edges shadow and 3D light, which
    // together give the sunken look.
    Frame3D(canvas, frame, clBlack, clBtnHighlight);
    Frame3D(canvas, frame.Inflated(-1, -1), clBtnShadow, cl3DLight);
}

void TCustomInspector::DrawRow(TCanvas& canvas, int row)
{
    const TRect item = ItemRect(row);
    // The font is reset before each cell, because GetNameFont, GetValueFont and the draw handlers
    // may change the canvas font.
    canvas.Font().Assign(*Font());
    DrawName(canvas, row, {item.left, item.top, m_splitter, item.bottom});
    const TRect value{m_splitter + 1, item.top, item.right, item.bottom};
    canvas.Font().Assign(*Font());
    canvas.Brush().SetStyle(bsSolid);
    // The current row's value cell under an edit-box editor is only filled with the window colour,
    // since the in-place edit box covers it. In design mode the value is always drawn.
    if (HasState(forms::csDesigning) || row != m_current || GetInplaceEditorType(row) != ieEdit) {
        DrawValue(canvas, row, value);
    } else {
        canvas.Brush().SetColor(clWindow);
        canvas.FillRect(value);
    }
    // The splitter is drawn last, so it lies over the separator and the selection frame.
    DrawSeparator(canvas, row, item);
    if (row == m_current)
        DrawSelection(canvas, row, item);
    DrawSplitter(canvas, row, item);
}

void TCustomInspector::DrawButton(TCanvas& canvas)
{
    const TRect r = ButtonRect();
    canvas.Brush().SetColor(clBtnFace);
    canvas.FillRect(r);
    // When pressed, the button shows a flat shadow rectangle instead of the raised frame, and the
    // picture shifts 1 pixel down and right.
    const int shift = m_buttonPressed ? 1 : 0;
    if (m_buttonPressed) {
        canvas.Pen().SetColor(clBtnShadow);
        canvas.Brush().SetStyle(bsClear);
        canvas.Rectangle(r);
        canvas.Brush().SetStyle(bsSolid);
    } else {
        Frame3D(canvas, r, cl3DLight, cl3DDkShadow);
        Frame3D(canvas, r.Inflated(-1, -1), clBtnHighlight, clBtnShadow);
    }
    inspector_pictures::DrawButtonPicture(canvas, r.Offset(shift, shift), m_buttonKind,
                                          Pictures().Button(m_buttonKind));
}

void TCustomInspector::Paint(TCanvas& canvas)
{
    canvas.Brush().SetColor(Color());
    canvas.FillRect(ClientRect());
    // The +1 also draws a row that is only partly visible. For example, a client height of 100
    // with rows 16 pixels high gives 7 rows.
    const int visible = ClientRect().Height() / RowHeight() + 1;
    for (int row = m_top; row < m_itemCount && row < m_top + visible; ++row)
        DrawRow(canvas, row);
    if (ButtonVisible())
        DrawButton(canvas);
    // During a splitter drag, the line follows m_splitterDrag. The real splitter only moves on
    // release, in MouseFromWindow.
    if (m_mouse == MouseMode::Splitter) {
        canvas.Pen().SetColor(clBlack);
        canvas.MoveTo(m_splitterDrag, 0);
        canvas.LineTo(m_splitterDrag, ClientRect().Height());
    }
}

}  // namespace setup::ui
