/*
 * Shows a still picture or an animated GIF in a subclassed window. Load decodes the bytes: through
 * OLE for still pictures and single-frame GIFs, frame by frame for GIFs with more frames. It then
 * resizes the control and builds two memory DCs: the offscreen one that WM_PAINT copies to the
 * window, and a saved one that holds the pixels under frames with disposal 3. Draw either renders
 * the still picture once or starts a thread that animates the frames. Drawing into the DCs and
 * painting both hold m_drawing, and Stop ends that thread before the frames or DCs are released.
 */
#include "suite/update/picture_control_win32.h"

#include "core/common_controls_win32.h"
#include "suite/update/gif_frames.h"

#include <commctrl.h>
#include <objidl.h>

#include <cstring>

namespace update {
namespace {

constexpr UINT_PTR kSubclassId = 0x7108;

// The screen's dots per inch along LOGPIXELSX or LOGPIXELSY, used to turn OLE's HIMETRIC sizes
// into pixels.
int PixelsPerInch(int axis)
{
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, axis);
    ::ReleaseDC(nullptr, screen);
    return dpi;
}

}  // namespace

UniquePicture LoadSystemPicture(std::span<const std::uint8_t> data)
{
    // The bytes are copied into movable global memory because CreateStreamOnHGlobal needs an
    // HGLOBAL. With TRUE, the stream owns that memory and frees it when released, so it is freed
    // here only when the stream could not be made.
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, data.size());
    if (!memory)
        return nullptr;
    if (void* bytes = ::GlobalLock(memory)) {
        std::memcpy(bytes, data.data(), data.size());
        ::GlobalUnlock(memory);
    }
    IStream* stream = nullptr;
    if (FAILED(::CreateStreamOnHGlobal(memory, TRUE, &stream))) {
        ::GlobalFree(memory);
        return nullptr;
    }
    IPicture* picture = nullptr;
    const HRESULT result = ::OleLoadPicture(stream, static_cast<LONG>(data.size()), FALSE,
                                            IID_IPicture, reinterpret_cast<void**>(&picture));
    stream->Release();
    // Only a successful load yields a picture; any failure returns null and the stream's reference
    // is dropped either way.
    return SUCCEEDED(result) ? UniquePicture(picture) : nullptr;
}

// A manual-reset event that starts unsignalled; Stop sets it to wake Animate from its wait between
// frames.
CPictureEx::CPictureEx() : m_stopEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CPictureEx::~CPictureEx()
{
    // The animation thread is stopped before the subclass is removed and the DCs are freed, so it
    // never draws into released objects.
    Stop();
    if (m_window)
        core::RemoveWindowSubclass(m_window, &CPictureEx::SubclassProcedure, kSubclassId);
    Unload();
}

bool CPictureEx::Attach(HWND control)
{
    m_window = control;
    // This object is the subclass's reference data that SubclassProcedure casts back, so it must
    // stay alive while the subclass is installed; the destructor and WM_DESTROY remove it.
    return core::SetWindowSubclass(control, &CPictureEx::SubclassProcedure, kSubclassId,
                                   reinterpret_cast<DWORD_PTR>(this));
}

void CPictureEx::Unload()
{
    Stop();
    std::lock_guard guard(m_drawing);
    m_picture.reset();
    m_frames.clear();
    m_isGif = false;
    m_size = {0, 0};
    // The original bitmaps are selected back into the DCs before anything is reset, so the bitmaps
    // are no longer selected when they are deleted.
    if (m_offscreen && m_previousBitmap)
        ::SelectObject(m_offscreen.Get(), m_previousBitmap);
    if (m_saved && m_previousSaved)
        ::SelectObject(m_saved.Get(), m_previousSaved);
    m_offscreen.Reset();
    m_offscreenBitmap.Reset();
    m_saved.Reset();
    m_savedBitmap.Reset();
    m_previousBitmap = m_previousSaved = nullptr;
}

bool CPictureEx::Load(std::span<const std::uint8_t> data)
{
    Unload();
    // Each load starts from white; only a GIF with a global colour table replaces this with its
    // background field.
    m_background = RGB(255, 255, 255);
    if (!update::IsGif(data)) {
        m_picture = LoadSystemPicture(data);
        if (!m_picture)
            return false;
        OLE_XSIZE_HIMETRIC width = 0;
        OLE_YSIZE_HIMETRIC height = 0;
        m_picture->get_Width(&width);
        m_picture->get_Height(&height);
        // The HIMETRIC width (hundredths of a millimetre) is converted at the screen's DPI, then
        // multiplied by the scale set before loading.
        m_size.cx =
            static_cast<LONG>(HimetricToPixels(width, PixelsPerInch(LOGPIXELSX)) * m_scale.x);
        m_size.cy =
            static_cast<LONG>(HimetricToPixels(height, PixelsPerInch(LOGPIXELSY)) * m_scale.y);
    } else {
        const auto screen = ReadGifScreen(data);
        std::vector<GifFrame> frames = ReadGifFrames(data);
        if (!screen || frames.empty())
            return false;
        m_isGif = true;
        if (screen->globalTableBytes)
            m_background = static_cast<COLORREF>(screen->background);
        m_size.cx = static_cast<LONG>(screen->width * m_scale.x);
        m_size.cy = static_cast<LONG>(screen->height * m_scale.y);
        // A GIF with one frame is loaded whole as a still picture, and m_frames stays empty.
        if (frames.size() == 1) {
            m_picture = LoadSystemPicture(data);
            if (!m_picture)
                return false;
        } else {
            // Frames that fail to decode are dropped without notice; the load fails only when none
            // of them decode.
            for (const GifFrame& frame : frames) {
                UniquePicture picture = LoadSystemPicture(frame.gif);
                if (picture)
                    m_frames.push_back({std::move(picture), frame.left, frame.top, frame.width,
                                        frame.height, frame.delay, frame.disposal});
            }
            if (m_frames.empty())
                return false;
        }
    }
    // The control is resized to the scaled picture and keeps its position.
    if (m_window)
        ::SetWindowPos(m_window, nullptr, 0, 0, m_size.cx, m_size.cy,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The buffers can only be made once m_size is known; they start filled with the background.
    CreateOffscreen();
    return true;
}

bool CPictureEx::LoadFromResource(HMODULE module, int resourceId, const wchar_t* type)
{
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(resourceId), type);
    HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    const auto* bytes = loaded ? static_cast<const std::uint8_t*>(::LockResource(loaded)) : nullptr;
    if (!bytes)
        return false;
    const std::span<const std::uint8_t> data(bytes, ::SizeofResource(module, found));
    // Other resource types, such as a GIF, are passed to Load unchanged.
    if (type != RT_BITMAP)
        return Load(data);
    // A bitmap resource is a bitmap file without its file header, which the loader needs.
    if (data.size() < sizeof(BITMAPINFOHEADER))
        return false;
    BITMAPINFOHEADER info;
    std::memcpy(&info, data.data(), sizeof(info));
    // Palette entries: biClrUsed when set, otherwise 2 to the power of biBitCount for 8 bits or
    // fewer. Example: an 8-bit bitmap with biClrUsed 0 has 256 entries, so the pixels start at 14
    // + 40 + 1024 = 1078 bytes. BI_BITFIELDS adds 12 bytes of colour masks.
    const DWORD colours =
        info.biClrUsed ? info.biClrUsed : (info.biBitCount <= 8 ? 1u << info.biBitCount : 0);
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfSize = static_cast<DWORD>(sizeof(file) + data.size());
    file.bfOffBits = static_cast<DWORD>(sizeof(file) + info.biSize + colours * sizeof(RGBQUAD) +
                                        (info.biCompression == BI_BITFIELDS ? 12 : 0));
    std::vector<std::uint8_t> whole(sizeof(file) + data.size());
    std::memcpy(whole.data(), &file, sizeof(file));
    std::memcpy(whole.data() + sizeof(file), data.data(), data.size());
    return Load(whole);
}

void CPictureEx::CreateOffscreen()
{
    std::lock_guard guard(m_drawing);
    HDC screen = ::GetDC(nullptr);
    m_offscreen.Reset(::CreateCompatibleDC(screen));
    m_offscreenBitmap.Reset(::CreateCompatibleBitmap(screen, m_size.cx, m_size.cy));
    m_saved.Reset(::CreateCompatibleDC(screen));
    m_savedBitmap.Reset(::CreateCompatibleBitmap(screen, m_size.cx, m_size.cy));
    ::ReleaseDC(nullptr, screen);
    // The bitmaps that were selected before are kept so that Unload can put them back.
    m_previousBitmap = ::SelectObject(m_offscreen.Get(), m_offscreenBitmap.Get());
    m_previousSaved = ::SelectObject(m_saved.Get(), m_savedBitmap.Get());
    const RECT all{0, 0, m_size.cx, m_size.cy};
    HBRUSH brush = ::CreateSolidBrush(m_background);
    ::FillRect(m_offscreen.Get(), &all, brush);
    ::DeleteObject(brush);
}

// Draws into m_offscreen without locking; each caller in this code holds m_drawing.
void CPictureEx::Fill(const RECT& area, COLORREF colour)
{
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(m_offscreen.Get(), &area, brush);
    ::DeleteObject(brush);
}

void CPictureEx::SetBackground(COLORREF colour)
{
    m_background = colour;
    std::lock_guard guard(m_drawing);
    // Repainting the whole buffer wipes a picture already drawn there until it is drawn again.
    if (m_offscreen)
        Fill({0, 0, m_size.cx, m_size.cy}, colour);
}

void CPictureEx::Render(IPicture* picture, int left, int top, int width, int height)
{
    OLE_XSIZE_HIMETRIC himetricWidth = 0;
    OLE_YSIZE_HIMETRIC himetricHeight = 0;
    picture->get_Width(&himetricWidth);
    picture->get_Height(&himetricHeight);
    // The source rectangle starts at the HIMETRIC height and has a negative height, because
    // IPicture::Render's source coordinates run upward; this draws the picture the right way up.
    picture->Render(m_offscreen.Get(), left, top, width, height, 0, himetricHeight, himetricWidth,
                    -himetricHeight, nullptr);
}

void CPictureEx::Draw()
{
    if (IsAnimatedGif()) {
        // A thread is started only when none is running, so repeated Draw calls never start a
        // second one; Draw returns at once either way.
        if (!m_thread.joinable()) {
            m_stopRequested = false;
            ::ResetEvent(m_stopEvent.Get());
            m_thread = std::thread([this] { Animate(); });
        }
        return;
    }
    if (!m_picture)
        return;
    {
        std::lock_guard guard(m_drawing);
        Render(m_picture.get(), 0, 0, m_size.cx, m_size.cy);
    }
    // The window is invalidated without erasing, and WM_ERASEBKGND is swallowed too, so the buffer
    // is copied straight over the old pixels.
    if (m_window)
        ::InvalidateRect(m_window, nullptr, FALSE);
}

void CPictureEx::Animate()
{
    // Before each frame, the previous frame's disposal is applied to its own area: 2 fills that
    // area with the background and 3 copies back the pixels saved from under it. A frame with
    // disposal 3 first saves what it is about to cover.
    const Frame* previous = nullptr;
    RECT previousArea{};
    while (!m_stopRequested) {
        for (const Frame& frame : m_frames) {
            if (m_stopRequested)
                break;
            // Frame coordinates are in GIF pixels and are scaled like the control; left 10 and
            // width 20 at scale 1.5 give 15 to 45.
            const RECT area{static_cast<LONG>(frame.left * m_scale.x),
                            static_cast<LONG>(frame.top * m_scale.y),
                            static_cast<LONG>((frame.left + frame.width) * m_scale.x),
                            static_cast<LONG>((frame.top + frame.height) * m_scale.y)};
            {
                std::lock_guard guard(m_drawing);
                if (previous && previous->disposal == 2)
                    Fill(previousArea, m_background);
                else if (previous && previous->disposal == 3)
                    ::BitBlt(m_offscreen.Get(), previousArea.left, previousArea.top,
                             previousArea.right - previousArea.left,
                             previousArea.bottom - previousArea.top, m_saved.Get(),
                             previousArea.left, previousArea.top, SRCCOPY);
                if (frame.disposal == 3)
                    ::BitBlt(m_saved.Get(), area.left, area.top, area.right - area.left,
                             area.bottom - area.top, m_offscreen.Get(), area.left, area.top,
                             SRCCOPY);
                Render(frame.picture.get(), area.left, area.top, area.right - area.left,
                       area.bottom - area.top);
            }
            if (m_window)
                ::InvalidateRect(m_window, nullptr, FALSE);
            previous = &frame;
            previousArea = area;
            // The wait on the stop event serves as the frame delay and returns early, ending the
            // thread, as soon as Stop sets the event.
            if (::WaitForSingleObject(m_stopEvent.Get(), static_cast<DWORD>(FrameDelayMs(
                                                             frame.delay))) == WAIT_OBJECT_0)
                return;
        }
        // After the last frame the whole buffer is cleared and previous is forgotten, so the next
        // round starts on a blank canvas and skips the last frame's disposal.
        std::lock_guard guard(m_drawing);
        Fill({0, 0, m_size.cx, m_size.cy}, m_background);
        previous = nullptr;
    }
}

void CPictureEx::Stop()
{
    if (!m_thread.joinable())
        return;
    m_stopRequested = true;
    ::SetEvent(m_stopEvent.Get());
    // The thread is told twice (flag and event) and ends within one frame's drawing.
    m_thread.join();
    ::ResetEvent(m_stopEvent.Get());
    // The event and the flag are reset after the join, so a later Draw can start a new thread.
    m_stopRequested = false;
}

void CPictureEx::Paint(HDC dc)
{
    std::lock_guard guard(m_drawing);
    if (!m_offscreen)
        return;
    // With m_paintRect set, only that rectangle is copied, at the same coordinates in the buffer
    // and in the window.
    if (m_paintRect) {
        const RECT& r = *m_paintRect;
        ::BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, m_offscreen.Get(), r.left,
                 r.top, SRCCOPY);
    } else {
        ::BitBlt(dc, 0, 0, m_size.cx, m_size.cy, m_offscreen.Get(), 0, 0, SRCCOPY);
    }
}

LRESULT CALLBACK CPictureEx::SubclassProcedure(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam, UINT_PTR, DWORD_PTR self) noexcept
{
    auto* picture = reinterpret_cast<CPictureEx*>(self);
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = ::BeginPaint(window, &paint);
            picture->Paint(dc);
            ::EndPaint(window, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            // Returning 1 reports the background as erased, so the window is never cleared before
            // WM_PAINT copies the buffer, which avoids flicker.
            return 1;
        case WM_DESTROY:
            // On destruction the thread is stopped and m_window is cleared, so neither Animate nor
            // the destructor touches the dead window; the message still goes on to
            // DefSubclassProc.
            picture->Stop();
            core::RemoveWindowSubclass(window, &CPictureEx::SubclassProcedure, kSubclassId);
            picture->m_window = nullptr;
            break;
        default:
            break;
    }
    return core::DefSubclassProc(window, message, wParam, lParam);
}

bool LoadPicture(suite::CVNTLanguageClient& languages, CPictureEx& picture, std::wstring_view name,
                 const wchar_t* type, ScaleFactors scale, int languageIndex)
{
    const auto image = languages.FindImage(name, languageIndex);
    if (!image)
        return false;
    // The scale must be set before loading, because Load sizes the picture and the control with
    // m_scale.
    picture.SetScale(scale);
    if (!picture.LoadFromResource(image->module, image->resourceId, type))
        return false;
    picture.Draw();
    return true;
}

}  // namespace update
