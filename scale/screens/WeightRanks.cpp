/*
 * Grades body values by looking each one up in a table of bands. Evaluate calls Rank once per
 * axis; Rank picks the table by axis and, except for bone mass, by sex, and Find returns the rank
 * of the band that holds the value. Nothing is stored between calls, so the result depends on the
 * arguments alone.
 */
#include "scale/screens/WeightRanks.h"

#include <limits>
#include <span>

namespace nv::WeightRanks {

namespace {

    // Upper bound of the open-ended bands: a man's muscle value of 75 still lies in 60 to TOP and
    // ranks 1.0.
    constexpr double TOP = std::numeric_limits<double>::infinity();

    // Bounds are kept as double so that the moisture limits, such as 52.3, keep their full
    // precision until Find converts them to the type it compares in.
    struct Band {
        double lo;
        double hi;
        float rank;
    };

    // Per axis, men then women.
    constexpr Band FAT_MAN[] = { { 13, 18, 1.0f }, { 9, 13, 0.75f }, { 18, 23, 0.75f }, { 6, 9, 0.5f }, { 23, 30, 0.5f },
        { 5, 6, 0.25f }, { 30, 36, 0.25f } };
    constexpr Band FAT_WOMAN[] = { { 22, 30, 1.0f }, { 17, 22, 0.75f }, { 30, 35, 0.75f }, { 11, 17, 0.5f },
        { 35, 40, 0.5f }, { 5, 11, 0.25f }, { 40, 45, 0.25f } };
    constexpr Band MUSCLE_MAN[] = { { 60, TOP, 1.0f }, { 55, 60, 0.75f }, { 48, 55, 0.5f }, { 41, 48, 0.25f } };
    constexpr Band MUSCLE_WOMAN[] = { { 40, TOP, 1.0f }, { 36, 40, 0.75f }, { 32, 36, 0.5f }, { 30, 32, 0.25f } };
    constexpr Band BONE[] = { { 4, 6, 1.0f }, { 3, 4, 0.75f }, { 6, 7, 0.75f }, { 2, 3, 0.5f }, { 7, 8, 0.5f },
        { 1, 2, 0.25f }, { 8, 9, 0.25f } };
    constexpr Band MOISTURE_MAN[] = { { 52.3, 55.7, 1.0f }, { 50, 52.3, 0.75f }, { 55.7, 58, 0.75f }, { 47.8, 50, 0.5f },
        { 58, 61, 0.5f }, { 44.1, 47.8, 0.25f }, { 61, 64, 0.25f } };
    constexpr Band MOISTURE_WOMAN[] = { { 48.1, 51.6, 1.0f }, { 46, 48.1, 0.75f }, { 51.6, 54, 0.75f },
        { 43, 46, 0.5f }, { 54, 58, 0.5f }, { 38, 43, 0.25f }, { 58, 66, 0.25f } };
    constexpr Band BMR_MAN[] = { { 1500, TOP, 1.0f }, { 1421, 1500, 0.75f }, { 1361, 1421, 0.5f }, { 1301, 1361, 0.25f } };
    constexpr Band BMR_WOMAN[] = { { 1300, TOP, 1.0f }, { 1221, 1300, 0.75f }, { 1161, 1221, 0.5f },
        { 1101, 1161, 0.25f } };

    // Bands of one table share edges but don't overlap, so at most one matches and their order is
    // free. A man's fat rate of 18 fails 13 to 18 and falls in 18 to 23, giving 0.75, while 36 is
    // past the last band and gives 0. NaN fails every comparison and also gives 0.
    template <class T> float Find(std::span<const Band> bands, T value)
    {
        for (const Band& b : bands) {
            const T lo = static_cast<T>(b.lo);
            const T hi = static_cast<T>(b.hi);
            if (value >= lo && value < hi)
                return b.rank;
        }
        return 0.0f;
    }

} // namespace

float Rank(AXIS axis, float value, bool isMan)
{
    switch (axis) {
    case AXIS::FAT_RATE:
        // One branch is made a span explicitly because two arrays of different types have no
        // common type for the conditional operator.
        return Find<float>(isMan ? std::span<const Band>(FAT_MAN) : FAT_WOMAN, value);
    case AXIS::MUSCLE:
        return Find<float>(isMan ? std::span<const Band>(MUSCLE_MAN) : MUSCLE_WOMAN, value);
    case AXIS::BONE_MASS:
        return Find<float>(BONE, value);
    case AXIS::MOISTURE:
        return Find<double>(isMan ? std::span<const Band>(MOISTURE_MAN) : MOISTURE_WOMAN, static_cast<double>(value));
    case AXIS::BMR:
        return Find<float>(isMan ? std::span<const Band>(BMR_MAN) : BMR_WOMAN, value);
    }
    return 0.0f;
}

std::array<float, AXIS_NUM> Evaluate(const BodyFatScaleDB::WeightDataSetResult& w, bool isMan)
{
    // The order must follow the AXIS values, so that an axis number is also the index of its rank.
    return { Rank(AXIS::FAT_RATE, w.fatRate, isMan), Rank(AXIS::MUSCLE, w.muscle, isMan),
        Rank(AXIS::BONE_MASS, w.boneMass, isMan), Rank(AXIS::MOISTURE, w.moisture, isMan), Rank(AXIS::BMR, w.BMR, isMan) };
}

} // namespace nv::WeightRanks
