/*
 * Makes THtmlPane a form control around an htmlview::HtmlViewer core. The control is itself the
 * viewer's window interface: it forwards each drawing, scrolling, timer and clipboard request to
 * the attached IViewerWindow, and drops it while none is attached. Properties and assigned events
 * live on the control and reach the core in ApplySettings, which each load, Clear and Relayout
 * call first, so an event assigned after a load takes effect at the next one. Events the core
 * always raises are wired once in the constructor; mouse, wheel and drag input arrive from the
 * window through the FromWindow methods.
 */
#include "setup/ui/htmlpane/html_pane.h"

#include <algorithm>

#include "setup/forms/class_builder.h"
#include "setup/htmlview/forms/panel.h"
#include "setup/htmlview/layout/font_run.h"
#include "setup/htmlview/util/text.h"

namespace setup::ui {

using forms::ClassBuilder;
using forms::ClassInfo;

namespace {

// A form colour as the viewer takes it: red in the low byte, system colours looked up.
std::uint32_t ViewerColor(TColor color, const htmlview::IFontCatalog& fonts)
{
    // A set high byte marks a system colour whose index sits in the low byte: 0xFF00000F asks the
    // font catalog for system colour 15; any other value keeps its low 24 bits.
    const auto value = static_cast<std::uint32_t>(color);
    if ((value & 0xFF000000u) == 0xFF000000u)
        return fonts.SystemColor(static_cast<int>(value & 0xFF));
    return value & 0xFFFFFF;
}

TMouseButton ButtonOf(htmlview::MouseButton button)
{
    // Any button that is neither Left nor Right is reported as mbMiddle.
    return button == htmlview::MouseButton::Left    ? mbLeft
           : button == htmlview::MouseButton::Right ? mbRight
                                                    : mbMiddle;
}

}  // namespace

const ClassInfo& THtmlPane::StaticClass()
{
    using P = THtmlPane;
    // Properties given a getter and setter run the setter's side effects when set by name; those
    // bound to a bare field are read later, in ApplySettings.
    static const ClassInfo info =
        ClassBuilder<P>("THtmlPane", &TWinControl::StaticClass())
            .Property("ViewImages", &P::ViewImages, &P::SetViewImages)
            .Property("DefBackground", &P::DefBackground, &P::SetDefBackground)
            .Property("BorderStyle", &P::BorderStyle, &P::SetBorderStyle)
            .Property("HistoryMaxCount", &P::HistoryMaxCount, &P::SetHistoryMaxCount)
            .Property("DefFontName", &P::defFontName)
            .Property("DefPreFontName", &P::DefPreFontName, &P::SetDefPreFontName)
            .Property("DefFontSize", &P::defFontSize)
            .Property("DefFontColor", &P::defFontColor)
            .Property("DefHotSpotColor", &P::defHotSpotColor)
            .Property("DefVisitedLinkColor", &P::defVisitedLinkColor)
            .Property("DefOverLinkColor", &P::defOverLinkColor)
            .Property("VisitedMaxCount", &P::VisitedMaxCount, &P::SetVisitedMaxCount)
            .Property("ImageCacheCount", &P::ImageCacheCount, &P::SetImageCacheCount)
            .Property("NoSelect", &P::NoSelect, &P::SetNoSelect)
            .Property("ScrollBars", &P::ScrollBars, &P::SetScrollBars)
            .Property("CharSet", &P::charSet)
            .Property("MarginHeight", &P::marginHeight)
            .Property("MarginWidth", &P::marginWidth)
            .Property("ServerRoot", &P::ServerRoot, &P::SetServerRoot)
            .Property("PrintMarginLeft", &P::printMarginLeft)
            .Property("PrintMarginRight", &P::printMarginRight)
            .Property("PrintMarginTop", &P::printMarginTop)
            .Property("PrintMarginBottom", &P::printMarginBottom)
            .Property("PrintScale", &P::PrintScale, &P::SetPrintScale)
            .Property("htOptions", &P::HtOptions, &P::SetHtOptions)
            .Property("OnHotSpotCovered", &P::onHotSpotCovered)
            .Property("OnHotSpotClick", &P::onHotSpotClick)
            .Property("OnMetaRefresh", &P::onMetaRefresh)
            .Property("OnMeta", &P::onMeta)
            .Property("OnLink", &P::onLink)
            .Property("OnSoundRequest", &P::onSoundRequest)
            .Property("OnHistoryChange", &P::onHistoryChange)
            .Property("OnProcessing", &P::onProcessing)
            .Property("OnParseEnd", &P::onParseEnd)
            .Property("OnParseBegin", &P::onParseBegin)
            .Property("OnProgress", &P::onProgress)
            .Property("OnInclude", &P::onInclude)
            .Property("OnScript", &P::onScript)
            .Property("OnhtStreamRequest", &P::onhtStreamRequest)
            .Property("OnImageRequest", &P::onImageRequest)
            .Property("OnBitmapRequest", &P::onBitmapRequest)
            .Property("OnImageClick", &P::onImageClick)
            .Property("OnImageOver", &P::onImageOver)
            .Property("OnRightClick", &P::onRightClick)
            .Property("OnMouseDouble", &P::onMouseDouble)
            .Property("OnFormSubmit", &P::onFormSubmit)
            .Property("OnObjectClick", &P::onObjectClick)
            .Property("OnObjectFocus", &P::onObjectFocus)
            .Property("OnObjectBlur", &P::onObjectBlur)
            .Property("OnObjectChange", &P::onObjectChange)
            .Property("OnFileBrowse", &P::onFileBrowse)
            .Property("OnPanelCreate", &P::onPanelCreate)
            .Property("OnPanelDestroy", &P::onPanelDestroy)
            .Property("OnPanelPrint", &P::onPanelPrint)
            .Property("OnMouseMove", &P::onMouseMove)
            .Property("OnMouseWheel", &P::onMouseWheel)
            .Property("OnDragOver", &P::OnDragOver, &P::SetOnDragOver)
            .Property("OnDragDrop", &P::OnDragDrop, &P::SetOnDragDrop)
            .Build();
    return info;
}

THtmlPane::THtmlPane(forms::TComponent* owner)
    : TWinControl(owner), m_platform(MakeHtmlPanePlatform())
{
    htmlview::IViewerWindow& window = *this;  // the control stands in until a window exists
    // The viewer is created before anything that may relay out, since SetBounds and the property
    // setters go through m_viewer.
    m_viewer = std::make_unique<htmlview::HtmlViewer>(m_platform->Services(), window);
    // A new pane starts with these two print options on and every other option off.
    m_options.Include(htPrintTableBackground);
    m_options.Include(htPrintMonochromeBlack);
    SetParentColor(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 150, 150);
    // The core's events become the control's.
    htmlview::HtmlViewer& viewer = *m_viewer;
    // Returns the handler's handled flag to the core; it stays false when the handler leaves it
    // alone.
    viewer.onHotSpotClick = [this](const std::string& url) {
        bool handled = false;
        onHotSpotClick(this, url, handled);
        return handled;
    };
    viewer.onHotSpotCovered = [this](const std::string& url) { onHotSpotCovered(this, url); };
    viewer.onMetaRefresh = [this](int delay, const std::string& url) {
        onMetaRefresh(this, delay, url);
    };
    viewer.onMeta = [this](const std::string& httpEquiv, const std::string& name,
                           const std::string& content) { onMeta(this, httpEquiv, name, content); };
    viewer.onLink = [this](const std::string& rel, const std::string& rev,
                           const std::string& href) { onLink(this, rel, rev, href); };
    viewer.onSoundRequest = [this](const std::string& source, int loop, bool terminate) {
        onSoundRequest(this, source, loop, terminate);
    };
    viewer.onHistoryChange = [this] { onHistoryChange(this); };
    viewer.onProcessing = [this](bool busy) { onProcessing(this, busy); };
    viewer.onParseEnd = [this] { onParseEnd(this); };
    // Form controls in the document.
    viewer.onFormSubmit = [this](const htmlview::Form::Submitted& s) {
        onFormSubmit(this, s.action, s.target, s.encType, s.method, s.items);
    };
    viewer.onObjectEvent = [this](htmlview::FormControl& control, htmlview::ObjectEvent event,
                                  const std::string& message) {
        // Each object event goes to its own control event; an event value outside these four
        // raises nothing.
        switch (event) {
            case htmlview::ObjectEvent::Click:
                onObjectClick(this, &control, message);
                break;
            case htmlview::ObjectEvent::Focus:
                onObjectFocus(this, &control, message);
                break;
            case htmlview::ObjectEvent::Blur:
                onObjectBlur(this, &control, message);
                break;
            case htmlview::ObjectEvent::Change:
                onObjectChange(this, &control, message);
                break;
        }
    };
    viewer.onFileBrowse = [this](htmlview::EditControl& edit, std::string& fileName) {
        onFileBrowse(this, &edit, fileName);
    };
    viewer.onPanelCreate = [this](htmlview::Panel& panel) {
        onPanelCreate(this, panel.name, panel.type, panel.source, &panel);
    };
    viewer.onPanelDestroy = [this](htmlview::Panel& panel) { onPanelDestroy(this, &panel); };
}

// The core is given a relay only for an assigned event: unasked, it keeps its own ways (files
// read, scripts and includes skipped, no picture or right-click hit tests).
void THtmlPane::RelayLoadEvents()
{
    htmlview::HtmlViewer& viewer = *m_viewer;
    // Each relay is cleared before it may be set again, so an event unassigned since the last load
    // also stops reaching the core.
    viewer.onParseBegin = nullptr;
    if (onParseBegin)
        viewer.onParseBegin = [this](std::string& source) { onParseBegin(this, source); };
    viewer.onProgress = nullptr;
    if (onProgress)
        viewer.onProgress = [this](htmlview::ProgressStage stage, int percent) {
            // Starting and Running map to their own stages; any other stage is reported as
            // psEnding.
            onProgress(this,
                       stage == htmlview::ProgressStage::Starting  ? psStarting
                       : stage == htmlview::ProgressStage::Running ? psRunning
                                                                   : psEnding,
                       percent);
        };
    viewer.onInclude = nullptr;
    if (onInclude)
        viewer.onInclude = [this](const std::string& command,
                                  const std::vector<std::string>& params) {
            // The include handler fills text; an empty string goes back to the core when it writes
            // nothing.
            std::string text;
            onInclude(this, command, params, text);
            return text;
        };
    viewer.onScript = nullptr;
    if (onScript)
        viewer.onScript = [this](const std::string& name, const std::string& language,
                                 const std::string& script) {
            onScript(this, name, language, script);
        };
    viewer.onStreamRequest = nullptr;
    if (onhtStreamRequest)
        viewer.onStreamRequest = [this](const std::string& source) {
            // An empty optional tells the core the handler supplied no stream.
            std::optional<std::string> stream;
            onhtStreamRequest(this, source, stream);
            return stream;
        };
    viewer.onImageRequest = nullptr;
    if (onImageRequest)
        viewer.onImageRequest = [this](const std::string& source) {
            std::optional<std::string> stream;
            onImageRequest(this, source, stream);
            return stream;
        };
    viewer.onBitmapRequest = nullptr;
    if (onBitmapRequest)
        viewer.onBitmapRequest = [this](const std::string& source,
                                        std::optional<htmlview::Rgb>& color) {
            std::optional<htmlview::PixelImage> bitmap;
            TColor transparent = clNone;
            onBitmapRequest(this, source, bitmap, transparent);
            // The transparent colour is passed on only when a bitmap came back and a colour other
            // than clNone was given.
            if (bitmap && transparent != clNone) {
                const std::uint32_t c =
                    ViewerColor(transparent, m_platform->Services().fonts);  // red in the low byte
                // The viewer colour holds red in the low byte: 0x00332211 becomes Rgb{0x11, 0x22,
                // 0x33}.
                color =
                    htmlview::Rgb{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                                  static_cast<std::uint8_t>(c >> 16)};
            }
            return bitmap;
        };
}

void THtmlPane::RelayPointerEvents()
{
    htmlview::HtmlViewer& viewer = *m_viewer;
    viewer.onImageOver = nullptr;
    if (onImageOver)
        viewer.onImageOver = [this](const htmlview::InlineImage& image, int x, int y) {
            // Pointer relays take the shift state from inputShift, not from the core.
            onImageOver(this, &image, inputShift, x, y);
        };
    viewer.onImageClick = nullptr;
    if (onImageClick)
        viewer.onImageClick = [this](const htmlview::InlineImage& image,
                                     htmlview::MouseButton button, bool, int x, int y) {
            // The core's bool argument is dropped; the button is mapped through ButtonOf.
            onImageClick(this, &image, ButtonOf(button), inputShift, x, y);
        };
    viewer.onRightClick = nullptr;
    if (onRightClick)
        viewer.onRightClick = [this](const htmlview::RightClickInfo& info) {
            onRightClick(this, info);
        };
    viewer.onMouseDouble = nullptr;
    if (onMouseDouble)
        viewer.onMouseDouble = [this](int x, int y) {
            // A double click is always reported with the left button.
            onMouseDouble(this, mbLeft, inputShift, x, y);
        };
}

void THtmlPane::MouseMoveFromWindow(TShiftState shift, int x, int y)
{
    // The control's handler sees the move first; the core is then told whether the left button is
    // held.
    onMouseMove(this, shift, x, y);
    m_viewer->MouseMove(shift.Has(ssLeft), x, y);
}

void THtmlPane::WheelFromWindow(TShiftState shift, int delta, TPoint screen)
{
    bool handled = false;
    // A handler that sets handled keeps the core from scrolling for this wheel turn.
    onMouseWheel(this, shift, delta, screen, handled);
    if (!handled)
        m_viewer->Wheel(delta);
}

void THtmlPane::SetOnDragOver(TDragOverEvent event)
{
    m_onDragOver = event;
    // Whoever listens on dragsChanged is told each time either drag event is replaced.
    if (dragsChanged)
        dragsChanged();
}

void THtmlPane::SetOnDragDrop(TDragDropEvent event)
{
    m_onDragDrop = event;
    if (dragsChanged)
        dragsChanged();
}

bool THtmlPane::DragOverFromWindow(const TDraggedData& data, int x, int y, TDragState state)
{
    // Without OnDragOver nothing is taken, as a control takes no drag it was not asked about.
    bool accept = static_cast<bool>(m_onDragOver);
    m_onDragOver(this, &data, x, y, state, accept);
    // The answer is remembered for the drop; leaving the pane clears it even if the handler
    // accepted.
    m_dragAccepted = accept && state != dsDragLeave;
    return m_dragAccepted;
}

void THtmlPane::DropFromWindow(const TDraggedData& data, int x, int y)
{
    if (!m_dragAccepted)
        return;
    // The flag is cleared before the handler runs, so one accepted drag ends in one drop at most.
    m_dragAccepted = false;
    m_onDragDrop(this, &data, x, y);
}

THtmlPane::~THtmlPane()
{
    // The document's controls go while their host (the window's) still stands; the window
    // after them, while this pane still does.
    m_viewer.reset();
    DestroyHandle();
}

void THtmlPane::ApplySettings()
{
    RelayLoadEvents();
    RelayPointerEvents();
    const htmlview::IFontCatalog& fonts = m_platform->Services().fonts;
    // The sheet settings are rebuilt from the control's fields each time, so a field set directly
    // only counts from the next load or relayout.
    htmlview::DefaultSheetSettings& sheet = m_viewer->sheetSettings;
    sheet.fontName = defFontName;
    // The pre-formatted font name is cut to its first 32 characters before it reaches the core.
    sheet.preFontName = m_defPreFontName.substr(0, 32);
    sheet.fontPoints = defFontSize;
    sheet.textColor = ViewerColor(defFontColor, fonts);
    sheet.linkColor = ViewerColor(defHotSpotColor, fonts);
    sheet.visitedColor = ViewerColor(defVisitedLinkColor, fonts);
    sheet.hoverColor = ViewerColor(defOverLinkColor, fonts);
    sheet.charset = charSet;
    sheet.marginWidth = marginWidth;
    sheet.marginHeight = marginHeight;
    sheet.underlineLinks = !m_options.Has(htNoLinkUnderline);
    sheet.overLinksActive = m_options.Has(htOverLinksActive);
    m_viewer->defaultBackground = ViewerColor(m_defBackground, fonts);
    m_viewer->noWheelMouse = m_options.Has(htNoWheelMouse);
    htmlview::PaneGeometry& pane = m_viewer->pane;
    pane.width = Width();
    pane.height = Height();
    // A border of 2 for any style but htNone.
    pane.border = m_borderStyle == htNone ? 0 : 2;
    pane.keepVerticalBar = m_options.Has(htShowVScroll);
    // ssNone, ssHorizontal and ssVertical map one to one; any other value gives both bars.
    pane.bars = m_scrollBars == ssNone         ? htmlview::ScrollStyle::None
                : m_scrollBars == ssHorizontal ? htmlview::ScrollStyle::Horizontal
                : m_scrollBars == ssVertical   ? htmlview::ScrollStyle::Vertical
                                               : htmlview::ScrollStyle::Both;
}

void THtmlPane::LoadFromFile(const std::string& reference)
{
    ApplySettings();
    m_viewer->LoadFromFile(reference);
}

void THtmlPane::LoadImageFile(const std::string& reference)
{
    ApplySettings();
    m_viewer->LoadImageFile(reference);
}

void THtmlPane::LoadTextFromString(const std::string& text)
{
    // Kind 1 loads the string as plain text with an empty reference.
    LoadDocumentString(text, {}, 1);
}

void THtmlPane::LoadDocumentString(const std::string& source, const std::string& reference,
                                   int kind)
{
    ApplySettings();
    m_viewer->LoadDocumentString(
        source, reference, kind == 0 ? htmlview::DocumentKind::Html : htmlview::DocumentKind::Text);
}

std::string THtmlPane::ExpandReference(const std::string& reference) const
{
    return m_viewer->ExpandReference(reference);
}

void THtmlPane::Clear()
{
    ApplySettings();
    m_viewer->Clear();
}

void THtmlPane::Relayout()
{
    ApplySettings();
    m_viewer->Relayout();
}

void THtmlPane::AttachWindow(htmlview::IViewerWindow* window)
{
    // A null window detaches, so every forward below becomes a no-op until another is attached;
    // attaching lays the document out for the new window.
    m_window = window;
    if (window)
        Relayout();
}

void THtmlPane::AttachControlHost(htmlview::IControlHost* host)
{
    if (m_viewer)
        m_viewer->SetControlHost(host);
}

void THtmlPane::SetBounds(int left, int top, int width, int height)
{
    // Compared before the base call changes the size: a move alone keeps the layout, a new width
    // or height relays out.
    const bool resized = width != Width() || height != Height();
    TWinControl::SetBounds(left, top, width, height);
    if (resized && m_viewer)
        Relayout();
}

void THtmlPane::SetViewImages(bool view)
{
    // Ignored while the core is busy, and also when the value is unchanged, so no relayout is
    // wasted.
    if (view == m_viewImages || m_viewer->Busy())
        return;
    m_viewImages = view;
    m_viewer->GetDocument().imagesShown = view;
    Relayout();
}

void THtmlPane::SetDefBackground(TColor color)
{
    // A colour set while the core is busy is dropped, not kept for later.
    if (m_viewer->Busy())
        return;
    m_defBackground = color;
    SetColor(color);
    // The control's own colour and the core's background follow the same value, the core's after
    // conversion by ViewerColor.
    m_viewer->SetDefaultBackground(ViewerColor(color, m_platform->Services().fonts));
}

void THtmlPane::SetBorderStyle(THTMLBorderStyle style)
{
    m_borderStyle = style;
    // Only the control is told the style changed; the core takes the new border width at the next
    // ApplySettings.
    Changed(Aspect::Style);
}

void THtmlPane::SetVisitedMaxCount(std::int32_t count)
{
    m_viewer->Visited().SetMaxCount(count);
    // Zero or a negative count also clears the visited mark on every link run of the current
    // document and repaints.
    if (count <= 0) {
        for (htmlview::FontRun* run : m_viewer->GetDocument().links)
            run->SetVisited(false);
        Invalidate();
    }
}

void THtmlPane::SetImageCacheCount(std::int32_t count)
{
    // Held between 0 and 20: 35 becomes 20 and -4 becomes 0; the core is told only when the
    // clamped value differs from the last one.
    const std::int32_t limit = std::clamp(count, 0, 20);
    if (limit != m_imageCacheCount)
        m_viewer->SetImageCacheLimit(limit);
    m_imageCacheCount = limit;
}

void THtmlPane::SetNoSelect(bool noSelect)
{
    m_viewer->noSelect = noSelect;
    // Turning selection off also empties the current selection by setting both ends to 0, then
    // repaints.
    if (noSelect) {
        htmlview::Document& document = m_viewer->GetDocument();
        document.selFrom = document.selTo = 0;
        Invalidate();
    }
}

void THtmlPane::SetScrollBars(TScrollStyle bars)
{
    if (bars == m_scrollBars)
        return;
    m_scrollBars = bars;
    // Without a window the new bars are only stored and reach the core at the next ApplySettings.
    if (m_window)
        Relayout();
}

void THtmlPane::SetServerRoot(const std::string& root)
{
    std::string trimmed(htmlview::Trim(root));
    if (!trimmed.empty() && trimmed.back() == '\\')
        trimmed.pop_back();
    m_viewer->serverRoot = trimmed;
}

void THtmlPane::SetPrintScale(double scale)
{
    // Held between 0.25 and 4.0: 5.0 becomes 4.0 and 0.1 becomes 0.25.
    m_printScale = std::clamp(scale, 0.25, 4.0);
}

void THtmlPane::SetHtOptions(ThtmlPaneOptions options)
{
    m_options = options;
    // Only the dummy caret reaches the document at once; the other options are read in
    // ApplySettings.
    m_viewer->GetDocument().showDummyCaret = options.Has(htShowDummyCaret);
}

void THtmlPane::SetDefPreFontName(const std::string& name)
{
    // A name differing only in letter case keeps the old spelling.
    if (!htmlview::EqualsNoCase(name, m_defPreFontName))
        m_defPreFontName = name;
}

void THtmlPane::Invalidate()
{
    // The forwards from here on do nothing while no window is attached, and the requests are not
    // kept for later.
    if (m_window)
        m_window->Invalidate();
}

void THtmlPane::InvalidateArea(const htmlview::Rect& area)
{
    if (m_window)
        m_window->InvalidateArea(area);
}

void THtmlPane::ScrollContents(int dy)
{
    if (m_window)
        m_window->ScrollContents(dy);
}

void THtmlPane::ArrangeBars(const htmlview::BarArrangement& bars, int vertical, int horizontal)
{
    if (m_window)
        m_window->ArrangeBars(bars, vertical, horizontal);
}

void THtmlPane::SetScrollPositions(int vertical, int horizontal)
{
    if (m_window)
        m_window->SetScrollPositions(vertical, horizontal);
}

void THtmlPane::SetCursor(htmlview::ViewerCursor cursor)
{
    if (m_window)
        m_window->SetCursor(cursor);
}

void THtmlPane::SetHoverTimer(bool on)
{
    if (m_window)
        m_window->SetHoverTimer(on);
}

void THtmlPane::SetDragScrollTimer(bool on)
{
    if (m_window)
        m_window->SetDragScrollTimer(on);
}

void THtmlPane::SetAnimationTimer(bool on)
{
    if (m_window)
        m_window->SetAnimationTimer(on);
}

void THtmlPane::PostLinkActivation()
{
    if (m_window)
        m_window->PostLinkActivation();
}

void THtmlPane::PostFormSubmit()
{
    if (m_window)
        m_window->PostFormSubmit();
}

void THtmlPane::CopyText(const std::u16string& text)
{
    if (m_window)
        m_window->CopyText(text);
}

void THtmlPane::TakeFocus()
{
    if (m_window)
        m_window->TakeFocus();
}

int THtmlPane::WheelLines() const
{
    // Without a window the pane reports 3 wheel lines.
    return m_window ? m_window->WheelLines() : 3;
}

}  // namespace setup::ui
