/*
 * Fills one heart-rate row with its time, activity picture and rate.
 */
#include "ui/detail/RateDataPanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/Format.h"
#include "platform/display/DisplayFormat.h"

namespace nv {

void RateDataPanel::Awake()
{
    DataPanel::Awake();
    Icon = Bind<Image>("Icon");
    RateText = Bind<Text>("RateText");
}

void RateDataPanel::SetTimeAndRate(DateTime dateTime, int sportType, int rate)
{
    SetTime(dateTime);
    // The sign is tested before the cast, since -1 would become a huge index.
    const bool known = sportType >= 0 && static_cast<size_t>(sportType) < IconSprite.size();
    // Without pictures the icon keeps what the layout gave it; class 0 can only stand in when
    // there is at least one.
    if (!IconSprite.empty()) {
        Icon->SetPicture(IconSprite[known ? static_cast<size_t>(sportType) : 0]);
        Icon->SetNativeSize();
    }
    RateText->SetText(rate <= 0 ? std::string("-") : DisplayFormat::Current().Integer(rate));
}

} // namespace nv
