/*
 * Lights a row of star images up to a given count. The list has to be filled by the layout or by
 * Awake first, as both display calls just walk it and do nothing when it is empty.
 */
#include "ui/detail/SleepStars.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

#include <string>

namespace nv {

void SleepStars::Awake()
{
    if (Stars.empty())
        for (int i = 0; i < STAR_NUM; ++i)
            Stars.push_back(Bind<Image>("Star" + std::to_string(i)));
}

void SleepStars::RemapReferences(const CloneMap& map)
{
    (void)map;
    Stars.clear(); // bound again by Awake
}

void SleepStars::SetStartNum(int num)
{
    for (size_t i = 0; i < Stars.size(); ++i) {
        Stars[i]->Owner().SetActive(true);
        // For five stars and num 3, stars 0 to 2 are lit and 3 and 4 dark; 0 or less leaves the
        // whole row dark.
        Stars[i]->SetPicture(static_cast<int>(i) < num ? BlinkStar : DarkStar);
    }
}

void SleepStars::Hide()
{
    for (Image* star : Stars)
        star->Owner().SetActive(false);
}

} // namespace nv
