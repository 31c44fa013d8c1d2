/*
 * By default a modal run cancels at once, and one static instance serves programs without a
 * system.
 */
#include "setup/ui/inspector/inspector_system.h"

#include "setup/ui/framework/form.h"

namespace setup::ui {

int IInspectorSystem::RunModal(TCustomForm&)
{
    return mrCancel;
}

IInspectorSystem& NoInspectorSystem()
{
    static IInspectorSystem none;
    return none;
}

}  // namespace setup::ui
