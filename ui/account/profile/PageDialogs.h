#pragma once

#include "engine/core/GameObject.h"
#include "ui/dialogs/DayDialogCtrl.h"
#include "ui/dialogs/MessageDialogCtrl.h"
#include "ui/dialogs/TextEditDialogCtrl.h"
#include "ui/dialogs/ToastCtrl.h"
#include "ui/dialogs/ValueDialogCtrl.h"
#include "ui/frame/Main.h"

namespace nv::PageDialogs {

// The shared dialog of Main; when Main does not hold one (a development scene), the one in the
// scene named after its controller. Null when there is none.
template <class T>
T* Find(const nv::Main* main, T* (nv::Main::*accessor)() const, const GameObject& page, const char* name)
{
    if (main) {
        if (T* dialog = (main->*accessor)())
            return dialog;
    }
    GameObject* object = detail::FindInSceneOf(page, name);
    return object ? object->template GetComponent<T>() : nullptr;
}

inline MessageDialogCtrl* Message(const nv::Main* main, const GameObject& page)
{
    return Find(main, &nv::Main::GetMessageDialogCtrl, page, "MessageDialogCtrl");
}
inline DayDialogCtrl* Day(const nv::Main* main, const GameObject& page)
{
    return Find(main, &nv::Main::GetDayDialogCtrl, page, "DayDialogCtrl");
}
inline ValueDialogCtrl* Value(const nv::Main* main, const GameObject& page)
{
    return Find(main, &nv::Main::GetValueDialogCtrl, page, "ValueDialogCtrl");
}
inline TextEditDialogCtrl* TextEdit(const nv::Main* main, const GameObject& page)
{
    return Find(main, &nv::Main::GetTextEditDialogCtrl, page, "TextEditDialogCtrl");
}
inline ToastCtrl* Toast(const nv::Main* main, const GameObject& page)
{
    return Find(main, &nv::Main::GetToastCtrl, page, "ToastCtrl");
}

} // namespace nv::PageDialogs
