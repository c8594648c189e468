// The count record that the binocular device plug-in fills for the rebar and
// label tool (IQsBivaneDevice::QueryRebarResult). Field order and types are
// shared with the plug-in.
#pragma once

#include <cstdint>
#include <vector>

#include "QsDxSDK.h"

class IQsSurface;

/** A counted item's place as the device reports it (not read by the library). */
struct SQsDxPosition
{
    double x;
    double y;
    double z;
};

struct SQsRebarResult
{
    uint32_t nTimeStamp = 0;
    std::vector<SQsDxCounterItem> vecItems;
    std::vector<SQsDxPosition> vecPositions;
    double dMarkPoint[7] = {};
    /** The result image with one reference for the receiver, or null. */
    IQsSurface* pImage = nullptr;
};
static_assert(sizeof(SQsDxCounterItem) == 56, "a counted item is seven 8-byte values");
