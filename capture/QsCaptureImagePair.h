// One image pair of an eye device as a surface collection, for the captures' single requests.
#pragma once

#include "core/QsInternal.h"

#include "core/QsDeviceInterface.h"

/**
 * Asks the device for one pair (GetImage, the image wait) and hands it out as
 * a collection of left and right. 0 with *ppSurfaces set; -79993 for a null
 * device or out pointer; -79959 when no pair could be made.
 */
int QsRequestImagePair(IQsEyeDevice* pDevice, IQsSurfaceCollection** ppSurfaces);
