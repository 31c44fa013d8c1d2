// The system's copy of a control's image list, which a tree or list view window draws from; the
// window's owner destroys the copy when the window lets it go.
#pragma once

#include <windows.h>

#include <commctrl.h>

namespace setup::ui {

class TImageList;

// The pictures with their transparent colour masked out.
HIMAGELIST CopyImageList(const TImageList& images);

}  // namespace setup::ui
