/*
 * Registers the form classes of group boxes, panels, tab sheets and page controls, paints the
 * first two, and keeps a page control's list of sheets in step with the sheets' parents. A sheet
 * joins its page control's list when SetParent gives it one, leaves it when moved elsewhere or
 * destroyed, and applies a page index read before it had a parent once it arrives. The page
 * control owns the order, the active sheet and the sheets' bounds; each change to the list calls
 * Changed(Aspect::Pages), and a change of active sheet calls Changed(Aspect::ItemIndex). Loaded
 * places the sheets and shows the stored active one.
 */
#include "setup/ui/controls/containers.h"

#include <algorithm>

#include "setup/forms/class_builder.h"
#include "setup/ui/controls/std_controls.h"
#include "setup/ui/framework/general_properties.h"

namespace setup::ui {

using forms::ClassBuilder;
using forms::ClassInfo;

const ClassInfo& TGroupBox::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TGroupBox>("TGroupBox", &TCustomControl::StaticClass())
            .Property("Caption", &TGroupBox::Caption, &TGroupBox::SetCaption)
            .With(GeneralProperties<TGroupBox>(kGeneralOfControls | gpCtl3D))
            .Build();
    return info;
}

TGroupBox::TGroupBox(forms::TComponent* owner) : TCustomControl(owner)
{
    SetBounds(0, 0, 185, 105);
}

void TGroupBox::Paint(TCanvas& canvas)
{
    canvas.Font().Assign(*Font());
    // An empty caption is measured as "0" so the frame still drops by half a line of text; with a
    // 13-pixel-high font the frame's top moves down 6 pixels.
    const TPoint extent = canvas.TextExtent(Caption().empty() ? "0" : Caption());
    TRect frame = ClientRect();
    frame.top += extent.y / 2;
    TRect inner = frame;
    canvas.Brush().SetStyle(bsClear);
    // A lowered then a raised one-pixel bevel on the same rectangle together make the etched line.
    DrawBevelFrame(canvas, inner, bvLowered, 1);
    DrawBevelFrame(canvas, inner, bvRaised, 1);
    if (Caption().empty())
        return;
    // The caption's box is filled with the control's color over the frame's top line, so the line
    // breaks behind the text.
    canvas.Brush().SetColor(Color());
    // The box starts 8 pixels in and is 4 wider than the text; centring the caption leaves 2
    // pixels on each side.
    TRect text = TRect::Bounds(8, 0, extent.x + 4, extent.y);
    canvas.FillRect(text);
    canvas.TextRect(text, Caption(), tfSingleLine | tfCenter);
}

const ClassInfo& TCustomPanel::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TCustomPanel>("TCustomPanel", &TCustomControl::StaticClass())
            .Property("Alignment", &TCustomPanel::alignment)
            .Property("AutoSize", &TCustomPanel::autoSize)
            .Property("BevelInner", &TCustomPanel::bevelInner)
            .Property("BevelOuter", &TCustomPanel::bevelOuter)
            .Property("BevelWidth", &TCustomPanel::bevelWidth)
            .Property("BorderStyle", &TCustomPanel::borderStyle)
            .Property("Caption", &TCustomPanel::Caption, &TCustomPanel::SetCaption)
            .With(GeneralProperties<TCustomPanel>(kGeneralOfControls | gpCtl3D | gpBorderWidth))
            .Build();
    return info;
}

TCustomPanel::TCustomPanel(forms::TComponent* owner) : TCustomControl(owner)
{
    SetBounds(0, 0, 185, 41);
}

void TCustomPanel::Paint(TCanvas& canvas)
{
    TRect rect = ClientRect();
    canvas.Brush().SetColor(Color());
    canvas.FillRect(rect);
    // A single border is a black rectangle drawn with a clear brush; the rectangle then shrinks by
    // one so the bevels sit inside it.
    if (borderStyle == bsSingle) {
        canvas.Pen().SetColor(clBlack);
        canvas.Brush().SetStyle(bsClear);
        canvas.Rectangle(rect);
        rect = rect.Inflated(-1, -1);
    }
    DrawBevelFrame(canvas, rect, bevelOuter, bevelWidth);
    // The inner bevel is placed BorderWidth pixels further in than the outer bevel's rectangle.
    rect = rect.Inflated(-BorderWidth(), -BorderWidth());
    DrawBevelFrame(canvas, rect, bevelInner, bevelWidth);
    if (Caption().empty())
        return;
    canvas.Font().Assign(*Font());
    // Any alignment other than centred or right-justified draws on the left.
    const unsigned horizontal = alignment == taCenter         ? tfCenter
                                : alignment == taRightJustify ? tfRight
                                                              : tfLeft;
    // The caption is centred vertically in the rectangle left inside the border width.
    canvas.TextRect(rect, Caption(), tfSingleLine | tfVCenter | horizontal);
}

const ClassInfo& TPanel::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TPanel>("TPanel", &TCustomPanel::StaticClass()).Build();
    return info;
}

const ClassInfo& TTabSheet::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TTabSheet>("TTabSheet", &TWinControl::StaticClass())
            .Property("Caption", &TTabSheet::Caption, &TTabSheet::SetCaption)
            .Property("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex)
            .Property("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible)
            .With(GeneralProperties<TTabSheet>(gpBorderWidth | gpConstraints | gpDrag |
                                               gpParentShowHint))
            .Build();
    return info;
}

TTabSheet::TTabSheet(forms::TComponent* owner) : TWinControl(owner)
{
    // A new sheet starts hidden; SetActivePage later shows only the active sheet.
    SetVisible(false);
}

TTabSheet::~TTabSheet()
{
    // Leaving the page control's list keeps it from holding a pointer to a destroyed sheet.
    if (m_pageControl)
        m_pageControl->RemovePage(this);
}

void TTabSheet::SetParent(TWinControl* parent)
{
    TWinControl::SetParent(parent);
    auto* control = dynamic_cast<TPageControl*>(parent);
    // Setting the same page control again does nothing, so a sheet is never inserted twice.
    if (control == m_pageControl)
        return;
    if (m_pageControl)
        m_pageControl->RemovePage(this);
    m_pageControl = control;
    if (control) {
        control->InsertPage(this);
        // An index read before the sheet had a page control is applied once, then cleared so a
        // later move to another control does not apply it again.
        if (m_pendingIndex >= 0)
            control->MovePage(this, m_pendingIndex);
        m_pendingIndex = -1;
    }
}

void TTabSheet::SetPageControl(TPageControl* control)
{
    SetParent(control);
}

std::int32_t TTabSheet::PageIndex() const
{
    // Without a page control this is the pending index, -1 unless one was set.
    if (!m_pageControl)
        return m_pendingIndex;
    const auto& pages = m_pageControl->m_pages;
    // The sheet is in the list whenever it has a page control, so the result is below the list's
    // size.
    return static_cast<std::int32_t>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(std::int32_t index)
{
    if (!m_pageControl) {
        m_pendingIndex = index;
        return;
    }
    m_pageControl->MovePage(this, index);
}

void TTabSheet::SetTabVisible(bool visible)
{
    m_tabVisible = visible;
    if (m_pageControl) {
        // Hiding the active sheet's tab leaves the control with no active sheet.
        if (!visible && m_pageControl->ActivePage() == this)
            m_pageControl->SetActivePage(nullptr);
        m_pageControl->Changed(Aspect::Pages);
    }
}

int TTabSheet::TabIndex() const
{
    if (!m_pageControl || !m_tabVisible)
        return -1;
    // Only sheets with visible tabs ahead of this one count: with A shown, B hidden and C shown,
    // C's tab index is 1.
    int index = 0;
    for (TTabSheet* page : m_pageControl->m_pages) {
        if (page == this)
            return index;
        if (page->m_tabVisible)
            ++index;
    }
    return -1;
}

const ClassInfo& TPageControl::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TPageControl>("TPageControl", &TWinControl::StaticClass())
            .Property("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage)
            .Property("MultiLine", &TPageControl::multiLine)
            .Property("TabPosition", &TPageControl::TabPosition, &TPageControl::SetTabPosition)
            .Property("OnChange", &TPageControl::onChange)
            .With(GeneralProperties<TPageControl>(kGeneralOfControls))
            .Build();
    return info;
}

TPageControl::TPageControl(forms::TComponent* owner) : TWinControl(owner)
{
    SetTabStop(true);
    SetBounds(0, 0, 289, 193);
}

void TPageControl::InsertPage(TTabSheet* page)
{
    // A new sheet goes last and is sized to the display rectangle at once.
    m_pages.push_back(page);
    PlaceSheets();
    Changed(Aspect::Pages);
}

void TPageControl::RemovePage(TTabSheet* page)
{
    // Clearing the active sheet when it leaves keeps no pointer to it; the other sheets stay as
    // they were.
    std::erase(m_pages, page);
    if (m_activePage == page)
        m_activePage = nullptr;
    Changed(Aspect::Pages);
}

void TPageControl::MovePage(TTabSheet* page, int index)
{
    std::erase(m_pages, page);
    // A negative index becomes 0 and one past the end becomes the end: with 3 sheets, moving one
    // to 9 first removes it, leaving 2, and inserts it at 2, the last place.
    const auto at = std::clamp<std::size_t>(index < 0 ? 0 : index, 0, m_pages.size());
    m_pages.insert(m_pages.begin() + static_cast<std::ptrdiff_t>(at), page);
    Changed(Aspect::Pages);
}

void TPageControl::SetActivePage(TTabSheet* page)
{
    // A refused sheet leaves the active sheet unchanged.
    if (page && page->PageControl() != this)
        return;
    m_activePage = page;
    // Every sheet but the chosen one is hidden; null hides them all.
    for (TTabSheet* sheet : m_pages)
        sheet->SetVisible(sheet == page);
    Changed(Aspect::ItemIndex);
}

std::int32_t TPageControl::ActivePageIndex() const
{
    return m_activePage ? m_activePage->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(std::int32_t index)
{
    // An index outside the sheets clears the active sheet.
    SetActivePage(index >= 0 && static_cast<std::size_t>(index) < m_pages.size() ? m_pages[index]
                                                                                 : nullptr);
}

void TPageControl::SetTabPosition(TTabPosition position)
{
    m_tabPosition = position;
    PlaceSheets();
    // The window is made again so it takes the new tab position; the sheets are placed first in
    // the new display rectangle.
    RecreateWnd();
}

void TPageControl::TabIndexFromWindow(int tabIndex)
{
    // The first sheet whose tab index matches becomes active and OnChange runs; with no match
    // nothing changes and OnChange does not run.
    for (TTabSheet* page : m_pages) {
        if (page->TabIndex() == tabIndex) {
            SetActivePage(page);
            onChange(this);
            return;
        }
    }
}

TRect TPageControl::DisplayRect() const
{
    // The tab row's height and the frame around the sheets, as the common control lays them out
    // with the usual font.
    constexpr int kTabRow = 22;
    constexpr int kFrame = 4;
    // With the default 289 by 193 client area and tabs on top, the frame gives 4,4 to 285,189 and
    // the tab row moves the top to 26.
    TRect rect = ClientRect().Inflated(-kFrame, -kFrame);
    switch (m_tabPosition) {
        case tpTop:
            rect.top += kTabRow;
            break;
        case tpBottom:
            rect.bottom -= kTabRow;
            break;
        case tpLeft:
            rect.left += kTabRow;
            break;
        case tpRight:
            rect.right -= kTabRow;
            break;
    }
    return rect;
}

void TPageControl::SetBounds(int left, int top, int width, int height)
{
    TWinControl::SetBounds(left, top, width, height);
    // Each resize places the sheets again in the new display rectangle.
    PlaceSheets();
}

void TPageControl::PlaceSheets()
{
    const TRect rect = DisplayRect();
    // Every sheet gets the same bounds; only the active one is visible.
    for (TTabSheet* sheet : m_pages)
        sheet->SetBounds(rect.left, rect.top, rect.Width(), rect.Height());
}

void TPageControl::Loaded()
{
    TWinControl::Loaded();
    // The sheets are placed in the final display rectangle before the active sheet is shown.
    PlaceSheets();
    // The stored active page is the one shown; without one, none is.
    SetActivePage(m_activePage);
}

}  // namespace setup::ui
