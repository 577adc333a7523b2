/*
 * Polls the watched text in LateUpdate and switches the label to match.
 */
#include "ui/widgets/EmptyTextHint.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace nv {

void EmptyTextHint::Awake()
{
    mLabel = GetComponent<Text>();
    // Run once here so the label's state is right before the first regular update.
    LateUpdate(0);
}

void EmptyTextHint::RemapReferences(const CloneMap& map) { map.Remap(target); }

void EmptyTextHint::LateUpdate(float dt)
{
    (void)dt;
    if (mLabel && target)
        mLabel->SetEnabled(target->GetText().empty());
}

} // namespace nv
