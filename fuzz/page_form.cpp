// Page files read into live page controls: any stream is either refused as damaged or becomes a
// component tree with every read error skipped, whose pictures decode or are left undrawn, and
// which writes back as a form.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "setup/forms/binary_form.h"
#include "setup/forms/component_reader.h"
#include "setup/forms/component_writer.h"
#include "setup/forms/form_errors.h"
#include "setup/ui/controls/edit_mask.h"
#include "setup/ui/controls/graphic_controls.h"
#include "setup/ui/controls/std_controls.h"
#include "setup/ui/framework/form.h"
#include "setup/ui/pages/page_classes.h"

namespace forms = setup::forms;
namespace ui = setup::ui;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    forms::FormObject tree;
    try {
        // The stream is first read without a form resource header. If that read refuses the
        // format, the whole input is read as a bare binary form, and only when both reads refuse
        // it is the input dropped as damaged.
        tree = forms::ReadBinaryForm(forms::SkipFormResourceHeader({data, size}));
    } catch (const forms::EInvalidStreamFormat&) {
        try {
            tree = forms::ReadBinaryForm({data, size});
        } catch (const forms::EInvalidStreamFormat&) {
            return 0;
        }
    }
    forms::ClassRegistry registry;
    ui::RegisterPageClasses(registry);
    forms::ComponentReader reader(registry);
    // Returning true skips each read error, so reading goes on past damaged properties.
    reader.OnError = [](const std::string&) { return true; };
    // A name the component refuses is swallowed, so the component keeps its earlier name and
    // reading goes on.
    reader.OnSetName = [](forms::TComponent& component, const std::string& name) {
        try {
            component.SetName(name);
        } catch (const forms::EComponentError&) {
        }
    };
    ui::TForm page;
    try {
        // A component error that escapes the root read ends the run before the picture decoding
        // and the write-back.
        reader.ReadRootComponent(tree, page);
    } catch (const forms::EComponentError&) {
        return 0;
    }
    // Decodes the pixels of each image's graphic and tests each mask edit's text against its mask.
    // This runs those decoders on whatever the stream loaded.
    for (std::size_t i = 0; i < page.ComponentCount(); ++i) {
        if (auto* image = dynamic_cast<ui::TImage*>(page.Component(i)))
            if (const ui::TGraphic* graphic = image->Picture()->Graphic())
                (void)graphic->Pixels();
        if (auto* edit = dynamic_cast<ui::TMaskEdit*>(page.Component(i)))
            (void)ui::EditMaskComplete(edit->EditMask(), edit->Text());
    }
    // A page that cannot be written back raises a filer error, which is accepted here and does not
    // count as a fault.
    try {
        (void)forms::WriteRootComponent(page);
    } catch (const forms::EFilerError&) {
    }
    return 0;
}
