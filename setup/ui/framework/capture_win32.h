// Pictures of forms as the screen shows them, child windows and windowless controls included:
// for tests that look at pixels and for people who look at pages.
#pragma once

#include <cstdint>
#include <string>

#include "setup/htmlview/images/pixel_image.h"
#include "setup/ui/framework/form.h"

namespace setup::ui {

// Raises and repaints the form and copies its window's area of the screen through a 32-bit
// bitmap; the result is the whole window (frame and caption too), 24 bits per pixel. Another
// program's window lying over it is waited out for up to three seconds. Raises rtl::Exception
// when the form has no window on the screen. Without the repaint the picture is what the screen
// shows now, marks drawn straight on a window during a drag included.
htmlview::PixelImage CaptureForm(TCustomForm& form, bool repaint = true);
// The same for a window of the screen that is no form's (the window stays where it is in the
// stack of windows).
htmlview::PixelImage CaptureWindow(std::uintptr_t window, bool repaint = true);
// Where the form's client area starts within the captured picture.
TPoint ClientOffsetInCapture(TCustomForm& form);
// Writes the picture as a PNG file.
void SavePngFile(const htmlview::PixelImage& image, const std::string& path);

}  // namespace setup::ui
