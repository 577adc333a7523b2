#pragma once

#include <memory>

namespace nv {

class LayoutValue;
class Texture;

// Registers the input widgets (ValueFlickInput, RepeatButtonOption, ScrollbarReset,
// ScrollAndClick), the shared display widgets (BandButtonPanel, BatteryIcon, EmptyTextHint,
// TopIconImage) with the layout loader. Calling it again is harmless.
void RegisterWidgetComponentTypes();

// A picture property of a layout: "@name" is a picture drawn in code (TopIcons; an unknown one
// fails the load), anything else an image file of the assets.
std::shared_ptr<Texture> LayoutPicture(const LayoutValue& v);

} // namespace nv
