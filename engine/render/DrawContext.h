#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/TextRasterizer.h"

namespace nv {

// Handed to every visible element while a frame is drawn.
struct DrawContext {
    DrawList& list;
    TextRasterizer* text = nullptr; // absent when the frame is laid out but not rendered
    float pixelsPerUnit = 0.5f;      // output pixels per canvas unit (540 px wide window: 0.5)
    std::string language = "japanese";
};

} // namespace nv
