#include "ui/localization/scene/LocalizationComponentTypes.h"

#include "engine/layout/ColorNames.h"
#include "engine/layout/ComponentTypes.h"
#include "ui/localization/ColorSet.h"
#include "ui/localization/scene/StringManager.h"
#include "ui/localization/scene/UIStaticTextLocalizer.h"

namespace nv {

void RegisterLocalizationComponentTypes()
{
    ComponentTypes::Register<StringManager>("StringManager")
        .Property("string_asset", [](StringManager& m, const LayoutValue& v) {
            v.AsAssetPath(); // refuses absolute paths and paths that climb out of the asset folder
            m.string_asset = v.AsString();
        });
    ComponentTypes::Register<UIStaticTextLocalizer>("UIStaticTextLocalizer")
        .Field("string_key", &UIStaticTextLocalizer::string_key);
    // Layouts name the colour set's labels ("color": "TOP_BG2"); the application shows the
    // NORMAL edition, in the light or the dark set.
    for (const ColorSet::ColorDef& def : ColorSet::Definitions())
        ColorNames::Register(std::string(def.Label), def.NormalColor, def.DarkColor);
}

} // namespace nv
