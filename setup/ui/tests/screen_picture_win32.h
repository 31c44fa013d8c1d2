// Pictures of a form for tests that judge pixels. The picture is copied from the screen, which the
// test programs running beside this one share: one of their windows may lie over the form for a
// moment. A few pictures are taken, 200 ms apart, until one shows what the test looks for; the
// last is returned either way, for the test's own checks to judge.
#pragma once

#include <windows.h>

#include <functional>

#include "setup/ui/framework/capture_win32.h"

namespace setup::ui::testing {

inline htmlview::PixelImage CaptureFormUntil(
    TCustomForm& form, const std::function<bool(const htmlview::PixelImage&)>& shows)
{
    htmlview::PixelImage picture = CaptureForm(form);
    for (int attempt = 1; attempt < 5 && !shows(picture); ++attempt) {
        ::Sleep(200);
        picture = CaptureForm(form);  // repaints, and handles the messages waiting
    }
    return picture;
}

}  // namespace setup::ui::testing
