#pragma once

#include "engine/render/TextRasterizer.h"

#include <vector>

namespace nv {

// The box a label's text must fit, in output pixels.
struct TextFitBox {
    int maxWidth = 0;
    int maxHeight = 0;
    int maxLines = 0; // 0: as many as the height holds
    bool wholeWords = false; // a word cut between characters does not fit
};

// Whether a request fits its box. One line always fits the box's height: a box as tall as the font
// size is common, and the line's spacing does not make it overflow. More lines than the box holds
// do not fit.
bool FitsBox(TextRasterizer& rasterizer, const TextRequest& request, const TextFitBox& box);

// The pixel sizes a label tries, largest first: `full`, then down by a 25th of it while at least
// `smallest`, then `smallest`.
std::vector<int> FitSizes(int full, int smallest);

// The first of FitSizes(request.pixelSize, smallest) at which the request fits, or 0 when none does.
int FitPixelSize(TextRasterizer& rasterizer, TextRequest request, const TextFitBox& box, int smallest);

} // namespace nv
