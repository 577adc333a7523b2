#pragma once

namespace nv {

// Registers StringManager ("string_asset") and UIStaticTextLocalizer ("string_key") with the
// layout loader, and the colour set's labels as colour names layouts may use. Called by the
// executables at start-up; calling it again is harmless.
void RegisterLocalizationComponentTypes();

} // namespace nv
