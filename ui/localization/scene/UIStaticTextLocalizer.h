#pragma once

#include "engine/core/Component.h"

#include <string>

namespace nv {

class Text;

// Puts the text of a fixed key into the label on the same object, on its first frame and each
// time the object is enabled, so a label shows the language chosen at start whenever it is shown.
class UIStaticTextLocalizer : public ComponentT<UIStaticTextLocalizer> {
public:
    std::string string_key;

    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    void Apply();

    Text* mLabel = nullptr;
};

} // namespace nv
