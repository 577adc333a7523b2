/*
 * Collects the canvas's direct children that hold a ScreenCtrl and finds them by their objects'
 * current names. The registry keeps plain pointers and owns no page.
 */
#include "ui/screen/PageRegistry.h"

#include "engine/core/GameObject.h"
#include "ui/screen/ScreenCtrl.h"

#include <stdexcept>
#include <string>

namespace nv {

void PageRegistry::Collect(GameObject& canvas, bool complete)
{
    mPages.clear();
    mComplete = complete;
    for (const auto& child : canvas.Children()) {
        auto* page = child->GetComponent<ScreenCtrl>();
        if (!page)
            continue;
        // Must run before the page is added, or Find would return the page itself and every page
        // would count as a duplicate.
        if (Find(child->Name()))
            throw std::runtime_error(child->LayoutSource() + ": " + child->Path() + ": a second page named \""
                + child->Name() + "\"");
        mPages.push_back(page);
    }
}

ScreenCtrl* PageRegistry::Find(std::string_view name) const
{
    for (ScreenCtrl* page : mPages)
        if (page->Owner().Name() == name)
            return page;
    return nullptr;
}

ScreenCtrl* PageRegistry::Link(const Component& user, std::string_view name) const
{
    ScreenCtrl* page = Find(name);
    // Before the first Collect the registry counts as incomplete, so a missing page gives null.
    if (!page && mComplete)
        throw std::runtime_error(user.Owner().LayoutSource() + ": " + user.Owner().Path() + ": opens the page \""
            + std::string(name) + "\", which the scene does not have");
    return page;
}

} // namespace nv
