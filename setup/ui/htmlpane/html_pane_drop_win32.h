// The drop target of an HTML pane's window: a drag from another program over the document is
// handed to the pane's OnDragOver and OnDragDrop with the files and the text it carries.
#pragma once

#include <windows.h>

namespace setup::ui {

class THtmlPane;
class PaneDropTarget;

// Registers the window as a drop target while the pane takes drags, and revokes it when the
// pane stops taking them or the window goes (call with `takes` false before it is destroyed).
class PaneDropRegistration
{
public:
    PaneDropRegistration(HWND window, THtmlPane& pane) : m_window(window), m_pane(pane) {}
    ~PaneDropRegistration() { Update(false); }
    PaneDropRegistration(const PaneDropRegistration&) = delete;
    PaneDropRegistration& operator=(const PaneDropRegistration&) = delete;

    void Update(bool takes);

private:
    HWND m_window;
    THtmlPane& m_pane;
    PaneDropTarget* m_target = nullptr;  // one reference while registered
    bool m_registered = false;
    bool m_oleJoined = false;
};

}  // namespace setup::ui
