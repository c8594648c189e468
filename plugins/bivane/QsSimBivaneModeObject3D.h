// What the simulated binocular device keeps for its 3D model-object mode (11).
#pragma once

#include <cstdint>
#include <vector>

#include "QsDxSDK.h"

struct SQsSimObject3DMode
{
    /** One model entity as the device copied it. */
    struct SEntity
    {
        bool bHasGrab = false;
        SQsDx3DPoint grab{};
        std::vector<SQsDx3DPoint> vecPoints;
        std::vector<SQsDx3DObjectLine> vecLines;
        std::vector<std::vector<uint32_t>> vecPanels;
    };
    int nMin = 0; ///< distance window, mm (0, 0: not set, every object is inside)
    int nMax = 0;
    double arrThres[3] = {};
    int nMinSide = 0;
    std::vector<SEntity> vecEntities;
};
