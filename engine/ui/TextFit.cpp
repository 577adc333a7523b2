#include "engine/ui/TextFit.h"

#include <algorithm>
#include <cmath>

namespace nv {

bool FitsBox(TextRasterizer& rasterizer, const TextRequest& request, const TextFitBox& box)
{
    const auto [w, h] = rasterizer.Measure(request);
    if (w > box.maxWidth)
        return false;
    if (box.wholeWords && rasterizer.SplitsWord(request))
        return false;
    if (h <= box.maxHeight && box.maxLines <= 0)
        return true;
    TextRequest line = request;
    line.text = "Ag";
    line.wrapWidth = 0;
    const int lineHeight = rasterizer.Measure(line).second;
    if (box.maxLines > 0 && h > box.maxLines * (lineHeight + 1))
        return false;
    return h <= box.maxHeight || h <= lineHeight + 1;
}

std::vector<int> FitSizes(int full, int smallest)
{
    std::vector<int> sizes { full };
    const int step = std::max(1, full / 25);
    for (int size = full - step; size >= smallest; size -= step)
        sizes.push_back(size);
    if (sizes.size() == 1 || sizes.back() != smallest)
        sizes.push_back(smallest);
    return sizes;
}

int FitPixelSize(TextRasterizer& rasterizer, TextRequest request, const TextFitBox& box, int smallest)
{
    const std::vector<int> sizes = FitSizes(request.pixelSize, smallest);
    const auto fitsAt = [&](size_t i) {
        request.pixelSize = sizes[i];
        return FitsBox(rasterizer, request, box);
    };
    const auto [width, height] = rasterizer.Measure(request);
    if (fitsAt(0))
        return sizes[0];
    // Each size tried lays the text out anew, so rather than step down from the top the search
    // starts where the overflow at full size points (width scales with the size, a wrapped
    // block's height about with its square) and walks to the first size that fits with the one
    // before it not fitting. Smaller sizes never fit worse, so that is the size a step-by-step
    // search finds.
    double scale = 1;
    if (width > box.maxWidth)
        scale = static_cast<double>(box.maxWidth) / width;
    else if (height > box.maxHeight && height > 0)
        scale = std::sqrt(static_cast<double>(box.maxHeight) / height);
    const double guess = sizes[0] * scale;
    size_t at = 1;
    while (at + 1 < sizes.size() && sizes[at] > guess)
        ++at;
    if (fitsAt(at)) {
        while (at > 1 && fitsAt(at - 1))
            --at;
        return sizes[at];
    }
    for (++at; at < sizes.size(); ++at)
        if (fitsAt(at))
            return sizes[at];
    return 0;
}

} // namespace nv
