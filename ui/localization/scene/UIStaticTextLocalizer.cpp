#include "ui/localization/scene/UIStaticTextLocalizer.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/localization/scene/StringManager.h"

#include <stdexcept>

namespace nv {

void UIStaticTextLocalizer::Awake()
{
    // A localizer without a label is a layout mistake; name the element at load time.
    mLabel = GetComponent<Text>();
    if (!mLabel) {
        const std::string& file = Owner().LayoutSource();
        throw std::runtime_error((file.empty() ? std::string() : file + ": ") + Owner().Path()
            + ": UIStaticTextLocalizer needs a Text on the same object");
    }
}

void UIStaticTextLocalizer::OnEnable() { Apply(); }

// A label enabled before any StringManager had loaded the table shows the fallback text until its
// first frame puts the right one in.
void UIStaticTextLocalizer::Start() { Apply(); }

void UIStaticTextLocalizer::Apply()
{
    if (mLabel)
        mLabel->SetText(StringManager::GetString(string_key));
}

} // namespace nv
