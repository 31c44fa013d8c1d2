// The inspector's system under Windows: the message beep, the common font and colour dialogs,
// the open and save dialogs for pictures, editor forms run in their own modal loop, the drags in
// the menu and collection editors, and the program's own pictures (the grid's bitmaps, the
// drop marks and the up-down drag cursor).
#pragma once

#include "setup/ui/inspector/inspector_system.h"

namespace setup::ui {

class Win32InspectorSystem final : public IInspectorSystem
{
public:
    void Beep() override;
    bool PickFont(TFont& font) override;
    bool PickColor(TColor& color) override;
    bool OpenPictureFile(const std::string& filter, std::string& path) override;
    bool SavePictureFile(const std::string& filter, std::string& path) override;
    int RunModal(TCustomForm& form) override;
    bool DragTreeNode(TTreeView& tree, TTreeNode* dragged, TTreeNode*& target,
                      DropPosition& position) override;
    ListDrag DragListRows(TListBox& list, TPoint pressed, int& fromRow, int& toRow) override;
    std::string BitmapResource(const std::string& name) const override;
    void ShowUpDownCursor(bool show) override;
    int ScrollBarWidth() const override;
    int WheelScrollLines() const override;
    std::vector<std::string> ScreenFonts() const override;
    void SendToControl(TWinControl& control, unsigned message) override;
    void RaiseWindow(TWinControl& control) override;
};

}  // namespace setup::ui
