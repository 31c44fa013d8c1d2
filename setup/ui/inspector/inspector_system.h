// What the inspector and its property editors ask of the system: a beep for a refused key, the
// font and colour dialogs, file names for pictures, running an editor's form modally, and the
// program's own pictures. The Win32 version is inspector_system_win32; without one nothing is
// shown, every dialog is cancelled and the program has no pictures, so tests put their own
// answers in.
#pragma once

#include <string>
#include <vector>

#include "setup/ui/framework/geometry.h"
#include "setup/ui/framework/graphics.h"

namespace setup::ui {

class TCustomForm;
class TWinControl;
class TTreeNode;
class TTreeView;
class TListBox;
enum class DropPosition;

enum class ListDrag
{
    NotDragged,  // a plain press: the list's own handling takes it
    Dropped,
    Cancelled,
};

class IInspectorSystem
{
public:
    virtual ~IInspectorSystem() = default;
    virtual void Beep() {}
    // The dialog starts with the value; true when the user confirmed it.
    virtual bool PickFont(TFont& font) { return false; }
    virtual bool PickColor(TColor& color) { return false; }
    // A file to read or write a picture; false when the user cancelled.
    virtual bool OpenPictureFile(const std::string& filter, std::string& path) { return false; }
    virtual bool SavePictureFile(const std::string& filter, std::string& path) { return false; }
    // Shows the form until it has a modal result; returns it.
    virtual int RunModal(TCustomForm& form);
    // Follows a node dragged in a tree view until the button is released; true with the node
    // it was dropped on and where, false when the drag was cancelled or ended on no node.
    virtual bool DragTreeNode(TTreeView& tree, TTreeNode* dragged, TTreeNode*& target,
                              DropPosition& position)
    {
        return false;
    }
    // Follows a press on a list box's selected row: when the mouse moves far enough with the
    // button down, a drag of the selected rows that ends with the row they were dropped on (not
    // a selected one). A press on an unselected row, or a release before any move, is NotDragged
    // and left to the list.
    virtual ListDrag DragListRows(TListBox& list, TPoint pressed, int& fromRow, int& toRow)
    {
        return ListDrag::NotDragged;
    }
    // The program's bitmap of that name as the bytes of a BMP file; empty when it has none.
    virtual std::string BitmapResource(const std::string& name) const { return {}; }
    // While the inspector's up-down button is dragged, the screen shows its up-down cursor.
    virtual void ShowUpDownCursor(bool show) {}
    // The vertical scroll bar's width, for the grid and its drop-down list.
    virtual int ScrollBarWidth() const { return 16; }
    // Rows the wheel scrolls a notch.
    virtual int WheelScrollLines() const { return 3; }
    // The names of the fonts the screen offers, sorted.
    virtual std::vector<std::string> ScreenFonts() const { return {}; }
    // Sends a control's window a message of the inspector's own.
    virtual void SendToControl(TWinControl& control, unsigned message) {}
    // Puts a control's window above its siblings (the drop-down list over the grid).
    virtual void RaiseWindow(TWinControl& control) {}
};

// The system of a program without one: nothing shown.
IInspectorSystem& NoInspectorSystem();

}  // namespace setup::ui
