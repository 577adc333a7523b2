/*
 * Shows the version on a simple root page and handles the back key each frame. Awake must bind the
 * label before OpenScreen, which writes to it unchecked.
 */
#include "ui/screen/PlaceholderPageCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "platform/services/AppServices.h"
#include "ui/screen/UtilScreen.h"
#include "ui/localization/StringTable.h"

namespace nv {

void PlaceholderPageCtrl::Awake()
{
    VersionText = Bind<Text>("VersionText");
}

void PlaceholderPageCtrl::OpenScreen()
{
    VersionText->SetText(StringTable::GetString("label_version") + " " + AppServices::Version());
}

void PlaceholderPageCtrl::Update(float dt)
{
    (void)dt;
    if (Util::IsPushAndroidBackButton() && !Util::IsDialogOpen())
        Util::AndroidAppExit();
}

void PlaceholderPageCtrl::RemapReferences(const CloneMap& map)
{
    // Points a cloned page at its own label instead of the original's.
    VersionText = map.Map(VersionText);
}

} // namespace nv
