/*
 * Makes the dialog controllers known to the layout loader under the names that layouts use,
 * together with the UI elements and widgets they are built from. It has to run before a layout
 * naming one of these types is loaded.
 */
#include "ui/dialogs/DialogComponentTypes.h"

#include "engine/layout/ComponentTypes.h"
#include "engine/ui/UiComponentTypes.h"
#include "ui/dialogs/DayDialogCtrl.h"
#include "ui/dialogs/DialogAnim.h"
#include "ui/dialogs/MessageDialogCtrl.h"
#include "ui/dialogs/TextEditDialogCtrl.h"
#include "ui/dialogs/TimeDialogCtrl.h"
#include "ui/dialogs/ToastCtrl.h"
#include "ui/dialogs/ValueDialogCtrl.h"
#include "ui/dialogs/WeightDialogCtrl.h"
#include "ui/widgets/WidgetComponentTypes.h"

namespace nv {

void RegisterDialogComponentTypes()
{
    RegisterUiComponentTypes();
    RegisterWidgetComponentTypes();
    ComponentTypes::Register<DialogAnim>("DialogAnim");
    ComponentTypes::Register<MessageDialogCtrl>("MessageDialogCtrl");
    ComponentTypes::Register<DayDialogCtrl>("DayDialogCtrl");
    ComponentTypes::Register<TimeDialogCtrl>("TimeDialogCtrl");
    // Besides its type name, this one exposes a field, so a layout can set IsLoop on the dialog.
    ComponentTypes::Register<ValueDialogCtrl>("ValueDialogCtrl").Field("IsLoop", &ValueDialogCtrl::IsLoop);
    ComponentTypes::Register<TextEditDialogCtrl>("TextEditDialogCtrl");
    ComponentTypes::Register<WeightDialogCtrl>("WeightDialogCtrl");
    ComponentTypes::Register<ToastCtrl>("ToastCtrl");
}

} // namespace nv
