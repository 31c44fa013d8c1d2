/*
 * Drives one document pane: it loads a page from a file, a string or a single picture, parses it
 * with DocumentBuilder and lays it out, then paints it, scrolls it and follows its links and
 * anchors. Each load replaces the Document through Prepare and NewDocument, which copy the pane
 * settings onto the new document and hook it to the ImageStore for sizes, pending states and
 * animation plays. A busy flag, set around loads and relayouts, makes a nested load, relayout,
 * clear or delivery return early. Window controls live in DocumentControls, which each parse
 * rebuilds and which is torn down before the document or host it refers to.
 */
#include "setup/htmlview/viewer/html_viewer.h"

#include <algorithm>
#include <cstdlib>

#include "setup/htmlview/builder/document_builder.h"
#include "setup/htmlview/layout/background_tiles.h"
#include "setup/htmlview/layout/block.h"
#include "setup/htmlview/layout/font_run.h"
#include "setup/htmlview/layout/inline_control.h"
#include "setup/htmlview/layout/inline_image.h"
#include "setup/htmlview/layout/text_section.h"
#include "setup/htmlview/style/colors.h"
#include "setup/htmlview/style/keywords.h"
#include "setup/htmlview/util/text.h"
#include "setup/htmlview/viewer/document_controls.h"
#include "setup/htmlview/viewer/image_store.h"

namespace htmlview {

HtmlViewer::HtmlViewer(const ViewerServices& services, IViewerWindow& window)
    : m_services(services),
      m_window(window),
      m_document(std::make_unique<Document>(services.measurer, services.fonts)),
      m_images(std::make_unique<ImageStore>(
          services.files, [this](const std::string& source) { return ExpandReference(source); },
          services.screen, services.clock))
{
    // The cache limit starts at five; SetImageCacheLimit changes it.
    m_images->SetLimit(5);
    // The store's requests go through these lambdas, so onBitmapRequest and onImageRequest can be
    // set after construction. An unset handler answers nullopt.
    m_images->bitmapRequest = [this](const std::string& source,
                                     std::optional<Rgb>& color) -> std::optional<PixelImage> {
        return onBitmapRequest ? onBitmapRequest(source, color) : std::nullopt;
    };
    m_images->streamRequest = [this](const std::string& source) -> std::optional<std::string> {
        return onImageRequest ? onImageRequest(source) : std::nullopt;
    };
    m_document->background = defaultBackground;
}

HtmlViewer::~HtmlViewer()
{
    // The document's controls and link stops go now, while their host still stands.
    if (m_host)
        m_host->onEvent = nullptr;
    // Controls are built over the document, so they go before it.
    m_controls.reset();
    m_document.reset();
}

void HtmlViewer::SetBusy(bool busy)
{
    // Only a change of state is reported, so the guard's second SetBusy(false) after an explicit
    // one raises no second onProcessing.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (onProcessing)
        onProcessing(busy);
}

std::string HtmlViewer::ExpandReference(const std::string& reference) const
{
    // A fresh context on each call expands the reference against the base and the file current at
    // that moment.
    ReferenceContext context;
    context.base = m_base;
    context.currentFile = m_currentFile;
    context.serverRoot = serverRoot;
    context.fullPath = [this](const std::string& path) { return m_services.files.FullPath(path); };
    return htmlview::ExpandReference(reference, context);
}

PageHistory::Entry HtmlViewer::Here() const
{
    PageHistory::Entry here;
    here.file = m_currentFile;
    here.title = m_title;
    here.kind = static_cast<int>(m_kind);
    here.position = AnchorOf(*m_document, m_vertical);
    return here;
}

void HtmlViewer::PushHistory(const PageHistory::Entry& left)
{
    // onHistoryChange fires only when Push reports a change.
    if (m_history.Push(left, Here()) && onHistoryChange)
        onHistoryChange();
}

void HtmlViewer::LoadFromFile(const std::string& reference)
{
    LoadFileRecorded(reference, DocumentKind::Html);
}

void HtmlViewer::LoadImageFile(const std::string& reference)
{
    LoadFileRecorded(reference, DocumentKind::Image);
}

void HtmlViewer::LoadFileRecorded(const std::string& reference, DocumentKind kind)
{
    // When busy, or with an empty reference, nothing loads and no history entry is made.
    if (m_busy || reference.empty())
        return;
    // The entry for the page being left, with its form values, is taken before the load replaces
    // the document.
    PageHistory::Entry left = Here();
    left.formValues = SaveFormValues(*m_document);
    LoadFile(reference, kind);
    // Reloading the same file as the same kind adds no entry. A missing file throws out of
    // LoadFile, so no entry is made then either.
    if (m_currentFile != left.file || static_cast<int>(m_kind) != left.kind)
        PushHistory(left);
}

void HtmlViewer::NewDocument()
{
    // The pane's display settings outlive the document they were given to.
    const bool imagesShown = !m_document || m_document->imagesShown;
    // With no old document, images default to shown and the dummy caret to hidden.
    const bool dummyCaret = m_document && m_document->showDummyCaret;
    // Controls refer to the old document, so they go before it is replaced.
    m_controls.reset();
    m_document = std::make_unique<Document>(m_services.measurer, m_services.fonts);
    // The pictures the old document took go back to the cache, to age there.
    m_images->ReleaseDocument();
    m_document->imagesShown = imagesShown;
    m_document->showDummyCaret = dummyCaret;
    m_document->controlHost = m_host;
    m_document->onPanelCreate = [this](Panel& panel) {
        if (onPanelCreate)
            onPanelCreate(panel);
    };
    m_document->onPanelDestroy = [this](Panel& panel) {
        if (onPanelDestroy)
            onPanelDestroy(panel);
    };
    m_document->background = defaultBackground;
    m_document->hoverFrame = [this](const InlineImage& image) { return HoverFrameOf(image); };
    // Loads and relayouts (busy) report how far the layout went; a quiet rebuild does not.
    m_document->onLayoutProgress = [this](int percent) {
        if (m_busy)
            Progress(ProgressStage::Running, percent);
    };
    // A size comes only from a picture the store already holds; otherwise nullopt.
    m_document->imageSize = [this](const std::string& source) -> std::optional<ImageSize> {
        if (const PixelImage* image = m_images->Find(source))
            return ImageSize{image->width, image->height};
        return std::nullopt;
    };
    m_document->imagePending = [this](const std::string& source) {
        return m_images->IsPending(source);
    };
    m_document->newPlay = [this](const std::string& source) { return m_images->NewPlay(source); };
}

void HtmlViewer::Prepare()
{
    NewDocument();
    // Ageing runs after the old document has handed its pictures back, so those age too.
    m_images->Age();
    m_caret = 0;
    m_selectionAnchor = -1;
    m_linkUrl.clear();
    m_linkTarget.clear();
}

void HtmlViewer::LoadFile(const std::string& reference, DocumentKind kind)
{
    // The anchor is split off before the existence check, so "page.htm#top" looks for page.htm.
    const NameAndAnchor split = SplitAnchor(reference);
    m_refresh.reset();
    SetBusy(true);
    // The guard clears busy on every way out, including the throw for a missing file below.
    struct NotBusy
    {
        HtmlViewer& viewer;
        ~NotBusy() { viewer.SetBusy(false); }
    } notBusy{*this};
    const ProgressEnd progressEnd{*this};
    // The throw comes before Prepare, so a missing file leaves the shown document as it was.
    if (!m_services.files.FileExists(split.name))
        throw ViewerError("Can't locate file: " + split.name);
    // The builder's progress is scaled to 0..75. For example, half the source parsed reports 75 *
    // 1 / 2 = 37.
    m_progressStart = 75;
    Progress(ProgressStage::Starting, 0);
    Prepare();
    const std::string oldFile = m_currentFile;
    m_currentFile = m_services.files.FullPath(split.name);
    m_kind = kind;
    std::string source;
    // A picture load reads no source; Parse builds a one-image page from the name instead. An
    // unreadable file gives an empty page.
    if (kind != DocumentKind::Image)
        source = m_services.files.ReadFile(split.name).value_or(std::string());
    if (onParseBegin)
        onParseBegin(source);
    // Only an HTML page stops the sound; a picture load leaves any sound playing.
    if (kind == DocumentKind::Html)
        StopSound();
    Parse(source, kind, split.name);
    FinishParse();
    MarkVisitedLinks();
    // With no anchor, or one not found, a different file starts at the top. Reloading the same
    // file keeps the scroll position that FormatDocument clamped.
    if ((split.anchor.empty() || !ScrollToAnchor(split.anchor)) && m_currentFile != oldFile) {
        m_horizontal = 0;
        ScrollToY(0);
    }
    m_window.Invalidate();
    // Busy clears before onMetaRefresh, so a load started from that callback is not refused.
    SetBusy(false);
    if (m_refresh && onMetaRefresh)
        onMetaRefresh(m_refresh->delay, m_refresh->url);
}

void HtmlViewer::LoadDocumentString(const std::string& source, const std::string& reference,
                                    DocumentKind kind)
{
    if (m_busy)
        return;
    SetBusy(true);
    m_refresh.reset();
    struct NotBusy
    {
        HtmlViewer& viewer;
        ~NotBusy() { viewer.SetBusy(false); }
    } notBusy{*this};
    const ProgressEnd progressEnd{*this};
    const NameAndAnchor split = SplitAnchor(reference);
    const std::string oldFile = m_currentFile;
    // An empty reference leaves no current file, and the page then always starts at the top.
    m_currentFile = split.name.empty() ? std::string() : m_services.files.FullPath(split.name);
    // A string load is HTML or text: any other kind, Image included, is read as text.
    m_kind = kind == DocumentKind::Html ? DocumentKind::Html : DocumentKind::Text;
    m_progressStart = 75;
    Progress(ProgressStage::Starting, 0);
    Prepare();
    StopSound();  // plain text too: the page that played it has gone
    std::string text = source;
    if (onParseBegin)
        onParseBegin(text);
    Parse(text, m_kind, {});
    FinishParse();
    MarkVisitedLinks();
    if ((split.anchor.empty() || !ScrollToAnchor(split.anchor)) &&
        (m_currentFile.empty() || m_currentFile != oldFile)) {
        m_horizontal = 0;
        ScrollToY(0);
    }
    m_window.Invalidate();
}

void HtmlViewer::Parse(const std::string& source, DocumentKind kind, const std::string& imageName,
                       bool quiet)
{
    m_source = source;
    DocumentBuilder builder(*m_document, m_services.codePages, sheetSettings);
    if (kind == DocumentKind::Text) {
        builder.BuildText(source);
    } else if (kind == DocumentKind::Image) {
        // A picture is shown as a page holding one IMG of that name.
        builder.Build("<img src=\"" + imageName + "\">");
    } else {
        // For a linked style sheet, the owner's stream is tried first with the raw href, then the
        // file at the expanded path. The folder of that path goes with the text.
        builder.hooks.loadStyleSheet =
            [this](const std::string& href) -> std::optional<LinkedSheet> {
            const std::string path = ExpandReference(href);
            std::optional<std::string> text;
            if (onStreamRequest)
                text = onStreamRequest(href);
            if (!text)
                text = m_services.files.ReadFile(path);
            if (!text)
                return std::nullopt;
            return LinkedSheet{std::move(*text), FolderOf(path)};
        };
        builder.hooks.include = onInclude;
        // A quiet parse, as the rebuild for a new control host uses, leaves out links, sounds,
        // scripts and progress.
        if (!quiet) {
            builder.hooks.onLink = onLink;
            builder.hooks.onSound = onSoundRequest;
            builder.hooks.script = onScript;
            builder.hooks.progress = [this](std::size_t done, std::size_t total) {
                // A total of 0 reports nothing.
                if (total > 0)
                    Progress(ProgressStage::Running,
                             static_cast<int>(static_cast<std::uint64_t>(m_progressStart) * done /
                                              total));
            };
        }
        // Meta tags are still read when quiet, but they are not reported and set no refresh.
        builder.hooks.onMeta = [this, quiet](const std::string& httpEquiv, const std::string& name,
                                      const std::string& content) {
            if (quiet)
                return;
            if (onMeta)
                onMeta(httpEquiv, name, content);
            // A refresh is kept only when someone handles it; LoadFile raises it once the load is
            // done.
            if (onMetaRefresh)
                if (auto refresh = ParseMetaRefresh(httpEquiv, content))
                    m_refresh = std::move(refresh);
        };
        builder.Build(source);
    }
    // Controls are attached after every parse, before the title and base are taken.
    AttachControls();
    // The builder's wide title is converted through the ANSI code page.
    m_title = m_services.codePages.FromWide(m_services.codePages.AnsiCodePage(), builder.title);
    m_base = builder.base;
    m_baseTarget = builder.baseTarget;
}

void HtmlViewer::FinishParse(bool quiet)
{
    // A BODY colour is the page's background.
    for (const auto& section : m_document->cell.sections)
        if (const auto* body = dynamic_cast<const BodyBlock*>(section.get())) {
            const std::uint32_t color = BackgroundColorOf(body->style);
            if (color != kNoColor && color != kNoneColor)
                m_document->background = ResolveColor(color, m_services.fonts);
        }
    if (onParseEnd && !quiet)
        onParseEnd();
    FormatDocument();
    // The timer follows the animated images of the new layout.
    UpdateAnimationTimer();
}

void HtmlViewer::StopSound()
{
    if (onSoundRequest)
        onSoundRequest({}, 0, true);
}

void HtmlViewer::UpdateAnimationTimer()
{
    // The timer runs while the document has any animated image or a hover picture plays.
    m_window.SetAnimationTimer(!m_document->animatedImages.empty() || m_images->HoverPlaying());
}

int HtmlViewer::CurrentFrameOf(const std::string& source) const
{
    // The first animated image with that source decides; 0 when none plays it.
    for (const InlineImage* image : m_document->animatedImages)
        if (image->source == source)
            return image->play->CurrentFrame();
    return 0;
}

void HtmlViewer::AnimationTick()
{
    // This is the visible area in document coordinates, handed to the document's tick.
    const Rect visible{m_horizontal, m_vertical, m_horizontal + m_bars.paintWidth,
                       m_vertical + m_bars.paintHeight};
    // The changed boxes are in document coordinates and are shifted by the scroll below. For
    // example, a box top of 500 with the view at 480 repaints from paint Y 20.
    std::vector<Rect> changed = m_document->AnimationTick(visible);
    if (m_images->HoverTick()) {
        // A hover picture that moved on with no hover image known repaints the whole pane.
        if (!m_document->hoverImage) {
            m_window.Invalidate();
            return;
        }
        changed.push_back(m_document->hoverImage->Box());
    }
    // Only the pictures that moved on are painted again, in paint-area coordinates.
    for (const Rect& box : changed)
        m_window.InvalidateArea({box.left - m_horizontal, box.top - m_vertical,
                                 box.right - m_horizontal, box.bottom - m_vertical});
}

std::size_t HtmlViewer::CachedImageCount() const
{
    return m_images->CachedCount();
}

bool HtmlViewer::HasFixedBackground() const
{
    // Only the first BODY counts, since the function returns on it.
    for (const auto& section : m_document->cell.sections)
        if (const auto* body = dynamic_cast<const BodyBlock*>(section.get()))
            return m_document->imagesShown && !body->backgroundSource.empty() &&
                   body->backgroundPlacement.fixed;
    return false;
}

bool HtmlViewer::HasWindowControls() const
{
    // Any form or panel counts, and that turns off the shifted scrolling in ScrollVertically.
    return !m_document->forms.empty() || !m_document->panels.empty();
}

void HtmlViewer::AttachControls()
{
    // The old controls go first; with no host, the document gets none.
    m_controls.reset();
    if (!m_host)
        return;
    DocumentControls::Hooks hooks;
    hooks.submit = [this](const Form::Submitted& submitted) {
        // Raised from the posted message, once the control's own handling has unwound.
        if (!onFormSubmit)
            return;
        // The submission waits here until DeliverFormSubmit. A second submit before then replaces
        // it.
        m_pendingSubmit = submitted;
        m_window.PostFormSubmit();
    };
    hooks.objectEvent = [this](FormControl& control, ObjectEvent event,
                               const std::string& message) {
        if (onObjectEvent)
            onObjectEvent(control, event, message);
    };
    hooks.fileBrowse = [this](EditControl& edit, std::string& fileName) {
        if (onFileBrowse)
            onFileBrowse(edit, fileName);
    };
    hooks.bringIntoView = [this](int y, bool link) { BringIntoView(y, link); };
    // The link is stored now and is followed once the window delivers the posted activation.
    hooks.followLink = [this](const UrlTarget& link) {
        SetLink(link.url, link.target);
        m_window.PostLinkActivation();
    };
    hooks.invalidate = [this] { m_window.Invalidate(); };
    m_controls = std::make_unique<DocumentControls>(*m_document, *m_host, std::move(hooks));
}

void HtmlViewer::SetControlHost(IControlHost* host)
{
    // The same host again rebuilds nothing.
    if (host == m_host)
        return;
    // The old host stops routing events here before anything else changes.
    if (m_host)
        m_host->onEvent = nullptr;
    // Only a shown HTML page, outside a load, is rebuilt. Otherwise the new host is only stored on
    // the document.
    const bool rebuild = m_kind == DocumentKind::Html && !m_source.empty() && !m_busy;
    FormValues values;
    if (rebuild)
        values = SaveFormValues(*m_document);
    // The document's controls belong to the old host: they go before it does.
    m_controls.reset();
    m_host = host;
    if (m_host)
        m_host->onEvent = [this](int id, ControlEvent event) {
            // Events are dropped while there are no controls.
            if (m_controls)
                m_controls->Dispatch(id, event);
        };
    if (!rebuild) {
        m_document->controlHost = m_host;
        return;
    }
    // The scroll position and form values survive the quiet rebuild. ScrollToY clamps the old Y
    // against the new height.
    const int vertical = m_vertical, horizontal = m_horizontal;
    const std::string source = m_source;
    NewDocument();
    Parse(source, DocumentKind::Html, {}, true);
    FinishParse(true);
    MarkVisitedLinks();
    RestoreFormValues(*m_document, values);
    m_horizontal = horizontal;
    ScrollToY(vertical);
}

void HtmlViewer::DeliverFormSubmit()
{
    // Nothing happens unless a submit waits. The submit is taken and cleared before the callback,
    // so the callback may submit again.
    if (!m_pendingSubmit)
        return;
    const Form::Submitted submitted = std::move(*m_pendingSubmit);
    m_pendingSubmit.reset();
    if (onFormSubmit)
        onFormSubmit(submitted);
}

void HtmlViewer::BringIntoView(int y, bool link)
{
    const int client = PanelHeight();
    if (!link) {
        // A Y above the view, or within 20 pixels of its bottom, is centred. For example, with a
        // client height of 200 at the top, y 190 scrolls to 90.
        if (y < m_vertical || y > m_vertical + client - 20)
            ScrollToY(y - client / 2);
    } else if (!m_focusingLink) {
        if (y < m_vertical)
            ScrollToY(y);
        else if (y > m_vertical + client - 30)
            ScrollToY(y - client / 2);
    }
    m_window.Invalidate();
}

void HtmlViewer::FormatDocument()
{
    m_document->progressStart = m_progressStart;
    int docWidth = 0;
    m_docHeight = FormatPasses(
        pane, m_source.size(),
        [this](int width, int& widest) {
            const int height = m_document->Layout(width, pane.height - pane.border);
            widest = m_document->maxWidth;
            return height;
        },
        docWidth);
    m_docWidth = docWidth;
    m_bars = ArrangeScrollBars(pane, m_docHeight, m_docWidth);
    // The scroll positions are clamped to the new size after every layout.
    m_vertical = ClampScroll(m_vertical, m_docHeight, PanelHeight());
    m_horizontal =
        std::clamp(m_horizontal, 0, std::max(0, m_bars.horizontalMax - m_bars.paintWidth));
    m_document->SetScrollY(m_vertical);
    m_window.ArrangeBars(m_bars, m_vertical, m_horizontal);
    // After each layout the waiting pictures are listed, so MissingImages includes a background
    // still to come.
    NoteWaitingBackgrounds();
}

void HtmlViewer::NoteWaitingBackgrounds()
{
    // The page's own picture is asked for now rather than at the first paint, so that one still
    // to come is listed with the others.
    for (const auto& section : m_document->cell.sections)
        if (const auto* body = dynamic_cast<const BodyBlock*>(section.get()))
            if (m_document->imagesShown && !body->backgroundSource.empty())
                m_images->Find(body->backgroundSource);
    // Pending keys that are not yet noted enter the missing list with no image attached.
    for (const std::string& key : m_images->PendingKeys())
        if (!m_document->IsMissing(key))
            m_document->NoteMissing(key, nullptr);
}

bool HtmlViewer::DeliverImage(const std::string& source, const std::string& stream)
{
    // Keys are trimmed and upper-cased, so "slow.bmp" and "SLOW.bmp" are one source. Only a source
    // the document lists as missing is taken.
    const std::string key = UpperAscii(Trim(source));
    if (m_busy || !m_document->IsMissing(key))
        return false;
    m_images->Deliver(key, stream);
    auto& missing = m_document->missingImages;
    // Every image waiting on the source stops pending, then all entries for it leave the list, so
    // a second delivery returns false.
    for (const Document::MissingImage& waiting : missing)
        if (waiting.source == key && waiting.image)
            waiting.image->pending = false;
    std::erase_if(missing, [&key](const Document::MissingImage& m) { return m.source == key; });
    Relayout();
    UpdateAnimationTimer();
    return true;
}

void HtmlViewer::Relayout()
{
    if (m_busy)
        return;
    SetBusy(true);
    m_progressStart = 0;
    Progress(ProgressStage::Starting, 0);
    // The scroll position is kept as an anchor in the content and found again after layout, so the
    // same content stays in view when widths change.
    const ScrollAnchor anchor = AnchorOf(*m_document, m_vertical);
    FormatDocument();
    int position = 0;
    if (PositionOf(*m_document, anchor, position))
        ScrollToY(position);
    // A document shorter than the pane goes back to the top.
    if (m_docHeight < PanelHeight())
        ScrollToY(0);
    Progress(ProgressStage::Ending, 100);
    SetBusy(false);
    m_window.Invalidate();
}

void HtmlViewer::SetHistoryMaxCount(int count)
{
    if (m_history.SetMaxCount(count) && onHistoryChange)
        onHistoryChange();
}

void HtmlViewer::SetDefaultBackground(std::uint32_t color)
{
    if (m_busy)
        return;
    defaultBackground = color;
    // The current document changes too; later documents take defaultBackground in NewDocument.
    m_document->background = color;
    m_window.Invalidate();
}

void HtmlViewer::SetImageCacheLimit(int limit)
{
    m_images->SetLimit(limit);
}

void HtmlViewer::Progress(ProgressStage stage, int percent)
{
    if (onProgress)
        onProgress(stage, percent);
}

void HtmlViewer::Clear()
{
    if (m_busy)
        return;
    m_window.SetHoverTimer(false);
    // Prepare replaces the document, and the store is then emptied entirely rather than aged.
    Prepare();
    m_images->Clear();
    UpdateAnimationTimer();
    m_base.clear();
    m_baseTarget.clear();
    m_title.clear();
    m_source.clear();
    m_vertical = m_horizontal = 0;
    // Laying out the empty document resets the height, the bars and the scroll.
    FormatDocument();
    StopSound();
    m_window.Invalidate();
}

void HtmlViewer::ScrollToY(int y)
{
    // ClampScroll keeps Y within the document and pane heights, and every call repaints the whole
    // pane.
    m_vertical = ClampScroll(y, m_docHeight, PanelHeight());
    m_document->SetScrollY(m_vertical);
    m_window.SetScrollPositions(m_vertical, m_horizontal);
    m_window.Invalidate();
}

void HtmlViewer::SetVerticalPosition(int y)
{
    // Only a change after clamping scrolls, so setting the current position again repaints
    // nothing.
    if (ClampScroll(y, m_docHeight, PanelHeight()) != m_vertical)
        ScrollToY(y);
}

void HtmlViewer::SetHorizontalPosition(int x)
{
    m_horizontal = std::clamp(x, 0, std::max(0, m_bars.horizontalMax - m_bars.paintWidth));
    m_window.SetScrollPositions(m_vertical, m_horizontal);
    m_window.Invalidate();
}

void HtmlViewer::ScrollVertically(int target, bool allowShift)
{
    // A move of exactly kVerticalSmallChange shifts the window's pixels. Any other move, or one in
    // a pane with controls or a fixed background, repaints everything, and no move does nothing.
    const int old = m_vertical;
    m_vertical = ClampScroll(target, m_docHeight, PanelHeight());
    m_document->SetScrollY(m_vertical);
    m_window.SetScrollPositions(m_vertical, m_horizontal);
    // Window controls in the document are placed by a whole paint, never shifted with it; nor is
    // a background that stays fixed in the window.
    if (allowShift && old - m_vertical != 0 && std::abs(old - m_vertical) == kVerticalSmallChange &&
        !HasWindowControls() && !HasFixedBackground())
        m_window.ScrollContents(old - m_vertical);
    else if (old != m_vertical)
        m_window.Invalidate();
}

bool HtmlViewer::ScrollToAnchor(const std::string& name)
{
    std::string key = name;
    // A leading '#' is dropped and the name is looked up upper-cased, so "#chart", "CHART" and
    // "chart" find the same anchor.
    if (!key.empty() && key[0] == '#')
        key.erase(0, 1);
    if (key.empty())
        return false;
    const IAnchorTarget* target = m_document->anchors.Find(UpperAscii(key));
    if (!target)
        return false;
    m_horizontal = 0;
    ScrollToY(target->AnchorY());
    // The horizontal scroll has been reset, and the anchor now counts as visited.
    RememberVisited(m_currentFile + "#" + key);
    return true;
}

void HtmlViewer::SetLink(const std::string& url, const std::string& target)
{
    m_linkUrl = url;
    m_linkTarget = target;
}

void HtmlViewer::ActivateLink()
{
    const std::string url = m_linkUrl;
    // The owner may take the link first; a true answer ends the activation here.
    if (onHotSpotClick && onHotSpotClick(url))
        return;
    const PageHistory::Entry left = Here();
    // An in-page anchor scrolls and pushes the page left onto the history. An unknown anchor does
    // nothing.
    if (!url.empty() && url[0] == '#') {
        if (ScrollToAnchor(url)) {
            PushHistory(left);
            RememberVisited(m_currentFile + url);
        }
        return;
    }
    const auto hash = url.find('#');
    const std::string anchorPart = hash == std::string::npos ? std::string() : url.substr(hash);
    const std::string name = ExpandReference(url.substr(0, hash));
    // A page link loads another file, or scrolls within the current one. An image opens as a
    // picture page, and other links are ignored.
    switch (KindOfLinkPath(name)) {
        case LinkKind::Page:
            if (name != m_currentFile) {
                // LoadFromFile records its own history entry.
                LoadFromFile(name + anchorPart);
                RememberVisited(name + anchorPart);
            } else if (ScrollToAnchor(anchorPart)) {
                PushHistory(left);
                RememberVisited(name + anchorPart);
            }
            break;
        case LinkKind::Image:
            LoadImageFile(name);
            break;
        case LinkKind::Other:
            break;
    }
}

std::string HtmlViewer::FullUrlOf(const std::string& linkUrl) const
{
    // An in-page link is joined to the current file and keeps its '#'.
    if (!linkUrl.empty() && linkUrl[0] == '#')
        return m_currentFile + linkUrl;
    return ExpandReference(linkUrl);
}

void HtmlViewer::RememberVisited(const std::string& url)
{
    // With no room in the visited list, nothing is recorded or marked.
    if (m_visited.MaxCount() <= 0)
        return;
    // Only a newly remembered URL marks links and repaints. URLs are compared without regard to
    // case.
    if (m_visited.Remember(url)) {
        for (FontRun* run : m_document->links)
            if (run->IsLink() && EqualsNoCase(FullUrlOf(run->link.url), url))
                run->SetVisited(true);
        m_window.Invalidate();
    }
}

void HtmlViewer::MarkVisitedLinks()
{
    if (m_visited.MaxCount() <= 0)
        return;
    for (FontRun* run : m_document->links)
        if (run->IsLink() && m_visited.Contains(FullUrlOf(run->link.url)))
            run->SetVisited(true);
}

PaintPlan HtmlViewer::Paint(const Rect& clip)
{
    // The document is painted in its own X coordinates; the window shifts the origin.
    const Rect documentClip{clip.left + m_horizontal, clip.top, clip.right + m_horizontal,
                            clip.bottom};
    // The document's own commands come from here. The background fill and tiles are inserted in
    // front of them, so they paint underneath.
    PaintPlan plan = m_document->Paint(documentClip);
    std::vector<PaintCommand> background{FillCommand{documentClip, m_document->background}};
    // The BODY's picture: over the whole document, or over the window when it is fixed.
    const BodyBlock* body = nullptr;
    // Only the first BODY is used.
    for (const auto& section : m_document->cell.sections)
        if (!body)
            body = dynamic_cast<const BodyBlock*>(section.get());
    if (body && m_document->imagesShown && !body->backgroundSource.empty())
        if (const PixelImage* image = m_images->Find(body->backgroundSource)) {
            const BackgroundPlacement& placement = body->backgroundPlacement;
            // A fixed picture tiles the visible window. Otherwise the tiles cover the whole
            // document, at least as large as the paint area, shifted up by the scroll so they move
            // with the content.
            const Rect box =
                placement.fixed
                    ? Rect{m_horizontal, 0, m_horizontal + m_bars.paintWidth, m_bars.paintHeight}
                    : Rect{0, -m_vertical, std::max(m_bars.horizontalMax, m_bars.paintWidth),
                           std::max(m_docHeight, m_bars.paintHeight) - m_vertical};
            for (const Rect& tile :
                 BackgroundTiles(box, image->width, image->height, placement, documentClip))
                background.push_back(ImageCommand{tile, body->backgroundSource, false, Rect{}});
        }
    plan.commands.insert(plan.commands.begin(), background.begin(), background.end());
    return plan;
}

const PixelImage* HtmlViewer::ImageFor(const std::string& source)
{
    return m_images->Find(source);
}

MaskedImage HtmlViewer::PictureFor(const std::string& source, int frame)
{
    // A frame of 0 gives the masked still picture.
    return frame > 0 ? m_images->FindFrame(source, frame) : m_images->FindMasked(source);
}

MaskedImage HtmlViewer::PictureFor(const ImageCommand& command)
{
    // The corner-keyed form is used only for a still picture.
    if (command.cornerKey && command.frame == 0)
        return m_images->FindCornerKeyed(command.source);
    return PictureFor(command.source, command.frame);
}

}  // namespace htmlview
