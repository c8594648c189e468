// What the simulated binocular device keeps for its circle mode (12).
#pragma once

#include <cstdint>
#include <vector>

struct SQsSimCircleMode
{
    /** One circle parameter set: its type and per circle a value (the diameter, mm) and a deviation. */
    struct SSet
    {
        int32_t nType = 0;
        std::vector<int32_t> vecFirst;
        std::vector<int32_t> vecSecond;
    };
    /** The two sets the device holds when it starts: a single circle of 100 mm, concentric ones of 60 and 120 mm. */
    std::vector<SSet> vecSets{{3, {100}, {5}}, {4, {60, 120}, {5, 5}}};
    unsigned char arrOutput[16] = {};      ///< as the last command 132 gave it, read by query 133
    unsigned char arrThird[12] = {};       ///< as the last command 134 gave it, answered to 135
    /** Points of each list per circle. */
    static constexpr uint32_t c_nPoints = 8;
};
