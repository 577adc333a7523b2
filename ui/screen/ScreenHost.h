#pragma once

#include "ui/screen/PageRegistry.h"

#include <string_view>

namespace nv {

class DayDialogCtrl;
class MessageDialogCtrl;
class ScreenCtrl;
class TextEditDialogCtrl;
class TimeDialogCtrl;
class ToastCtrl;
class ValueDialogCtrl;
class WeightDialogCtrl;

// What a page may ask of the application frame: navigation on the screen stack, the scene's pages
// by name, and the shared dialogs and toast. The frame's root (`Main`) implements it and hands it
// to every page when the scene is built, so pages never depend on the root itself. The dialogs are
// always there: a scene without one of them fails to load.
class ScreenHost {
public:
    // Navigation; requests during a slide are dropped.
    virtual void Open(ScreenCtrl* sc) = 0;
    virtual void OpenNoAnim(ScreenCtrl* sc) = 0;
    virtual void OpenNext(ScreenCtrl* sc) = 0;
    virtual void CloseCurrentScreen() = 0;
    virtual void AddScreen(ScreenCtrl* sc) = 0;
    // Builds the scene again at the end of the frame (after a change of colour set) and opens
    // the page of that name over the first one. Scenes of single pages ignore it.
    virtual void Rebuild(std::string_view reopenPage) { (void)reopenPage; }

    // The scene's pages by name. A page opens another by name, never by its type.
    virtual const PageRegistry& Pages() const = 0;
    // Opens the page of that name; false, and nothing happens, when the scene has none.
    bool OpenPage(std::string_view name)
    {
        ScreenCtrl* page = Pages().Find(name);
        if (page)
            Open(page);
        return page != nullptr;
    }

    virtual MessageDialogCtrl& MessageDialog() const = 0;
    virtual TimeDialogCtrl& TimeDialog() const = 0;
    virtual DayDialogCtrl& DayDialog() const = 0;
    virtual ValueDialogCtrl& ValueDialog() const = 0;
    virtual TextEditDialogCtrl& TextEditDialog() const = 0;
    virtual WeightDialogCtrl& WeightDialog() const = 0;
    virtual ToastCtrl& Toast() const = 0;

protected:
    ScreenHost() = default;
    ScreenHost(const ScreenHost&) = default;
    ScreenHost& operator=(const ScreenHost&) = default;
    ~ScreenHost() = default;
};

} // namespace nv
