// The square that stands on the form for a component with no window or picture of its own, so
// it can be seen, selected and moved; where it stands is the component's design position.
#pragma once

#include <memory>

#include "setup/ui/framework/control.h"
#include "setup/ui/framework/picture.h"

namespace setup::ui {

class TFormDesigner;
class TLabel;

class TComponentContainer : public TCustomControl
{
public:
    FORMS_CLASS_INFO()
    static constexpr int kSize = 28;

    TComponentContainer(forms::TComponent* owner, TFormDesigner* designer,
                        forms::TComponent* component);

    TFormDesigner* Designer() const { return m_designer; }
    forms::TComponent* Component() const { return m_component; }
    // The picture's resource name: the class name in upper case.
    std::string PictureName() const;
    // Drawn at (2, 2), its bottom-left pixel's colour left out; empty when there is none.
    TBitmap* Bitmap() const { return m_bitmap.get(); }
    TLabel* CaptionLabel() const { return m_captionLabel; }
    void UpdateCaption();

    // Moves store the design position; the size stays 28 by 28.
    void SetBounds(int left, int top, int width, int height) override;
    void Paint(TCanvas& canvas) override;

protected:
    void Notification(forms::TComponent* component, forms::Operation operation) override;

private:
    // The designer's handler draws it, else the program's bitmap of the class, else its
    // "CONTAINER" bitmap.
    void LoadBitmap();
    TFormDesigner* m_designer;
    forms::TComponent* m_component;
    TLabel* m_captionLabel = nullptr;
    std::unique_ptr<TBitmap> m_bitmap = std::make_unique<TBitmap>();
};

}  // namespace setup::ui
