#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace nv {

class Component;
class GameObject;
class ScreenCtrl;

// The pages of a scene by name: every object directly below the frame's canvas that holds a
// ScreenCtrl, named after its controller ("SportDetailCtrl"), in drawing order. A page opens
// another by name through its ScreenHost and never by type, so page libraries stay apart.
//
// In the main scene the registry is complete (every page of the application is there): a page
// that another one names but the scene lacks fails the load with both names. Development scenes
// hold a few pages, and there a missing page is simply not opened.
class PageRegistry {
public:
    // Takes the pages below `canvas`; throws when two carry the same name.
    void Collect(GameObject& canvas, bool complete);

    // The page of that name; null when the scene has none.
    ScreenCtrl* Find(std::string_view name) const;
    // The page that `user` opens: throws, naming user's layout file and element and the page, when
    // the registry is complete and lacks it; otherwise as Find.
    ScreenCtrl* Link(const Component& user, std::string_view name) const;

    std::span<ScreenCtrl* const> All() const { return mPages; }
    bool IsComplete() const { return mComplete; }

private:
    std::vector<ScreenCtrl*> mPages;
    bool mComplete = false;
};

} // namespace nv
