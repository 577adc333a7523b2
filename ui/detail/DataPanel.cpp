/*
 * Gives list rows their time text and background colour, both bound once in Awake.
 */
#include "ui/detail/DataPanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/Format.h"
#include "platform/display/DisplayFormat.h"

#include <stdexcept>

namespace nv {

void DataPanel::Awake()
{
    TimeText = Bind<Text>("TimeText");
    mBackground = GetComponent<Image>();
    // SetColor uses this pointer unchecked, so a row without an image stops here, with its layout
    // and path in the message.
    if (!mBackground)
        throw std::runtime_error(Owner().LayoutSource() + ": " + Owner().Path() + ": a list row needs its background Image");
}

void DataPanel::SetColor(Color color) { mBackground->SetColor(color); }

void DataPanel::SetTime(DateTime dateTime) { TimeText->SetText(DisplayFormat::Current().Time(dateTime)); }

} // namespace nv
