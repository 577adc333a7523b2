#pragma once

#include "engine/core/GameObject.h"

#include <vector>

namespace nv {

// Hands an event to the nearest ancestor that handles it, the way the dispatcher would have if
// the element had no handler of that kind.
template <class Handler, class Call> void PassToEnclosing(const GameObject& self, Call&& call)
{
    for (GameObject* p = self.Parent(); p; p = p->Parent()) {
        std::vector<Handler*> handlers;
        for (const auto& c : p->Components()) {
            if (c->IsPendingDestroy() || !c->IsActiveAndEnabled())
                continue;
            if (auto* h = dynamic_cast<Handler*>(c.get()))
                handlers.push_back(h);
        }
        if (!handlers.empty()) {
            for (Handler* h : handlers)
                call(*h);
            return;
        }
    }
}

} // namespace nv
