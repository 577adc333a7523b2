#pragma once

#include "engine/core/Component.h"

namespace nv {

class Text;

// A quiet "no data" label for a summary value: the label on this object is drawn only while the
// watched text is empty, so a day without measurements does not look like a broken card.
class EmptyTextHint : public ComponentT<EmptyTextHint> {
public:
    // The watched value, by path in the layout.
    Text* target = nullptr;

    void Awake() override;
    void LateUpdate(float dt) override;
    void RemapReferences(const CloneMap& map) override;

private:
    Text* mLabel = nullptr;
};

} // namespace nv
