#pragma once

#include "engine/core/Component.h"
#include "engine/math/Geometry.h"
#include "platform/DateTime.h"

namespace nv {

class Image;
class Text;

// Base of a list row: the half hour's time in `TimeText` and the row's background, the image on
// the row's own object.
class DataPanel : public Component {
public:
    Text* TimeText = nullptr;

    void SetColor(Color color);

    void Awake() override;

protected:
    DataPanel() = default;
    DataPanel(const DataPanel&) = default;

    // "{0:00}:{1:00}" with the hour and minute of the half hour's start.
    void SetTime(DateTime dateTime);

private:
    Image* mBackground = nullptr;
};

} // namespace nv
