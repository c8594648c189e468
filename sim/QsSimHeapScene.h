// Heaps and grains passing under the simulated sensor's laser line: a heap
// of nHeapFrames frames over nWidthPoints points of the line stands
// fHeight above the floor, then nGapFrames frames of bare floor follow, and
// so on. With nGrains set, the material of a heap is that many grains side
// by side across the line (each 5 points wide, 5 points apart) instead of
// one plateau. The profile runs along y; the host adds the scan position to x
// (step = conveyor speed / frame rate).
#pragma once

#include "core/QsInternal.h"

#include <cstdint>

struct SQsSimHeapParam
{
    uint32_t nHeapFrames = 0;   ///< K: frames of one heap; 0: no heaps
    uint32_t nGapFrames = 1000; ///< G: frames of floor between heaps
    uint16_t nWidthPoints = 0;  ///< W: points of the line a heap covers; 0: a quarter of the line
    float fHeight = 50.0f;      ///< H: how far the material stands above the floor
    uint16_t nGrains = 0;       ///< not 0: grains side by side instead of one plateau

    bool IsOn() const { return nHeapFrames != 0; }
};

namespace QsSimHeapScene {

/** True when frame nFrame shows material (frames 0 to K - 1 of each period of K + G). */
bool IsHeapFrame(const SQsSimHeapParam& param, uint32_t nFrame);
/** The depth of point nIndex of nPoints in a frame with or without material, over a floor at fFloor. */
float DepthAt(const SQsSimHeapParam& param, bool bHeapFrame, uint32_t nIndex, uint32_t nPoints, float fFloor);
/**
 * Parses "K,W,H,G" or "grains:N,K,H,G" of the command line into param; false
 * for a malformed text.
 */
bool Parse(const char* pszText, SQsSimHeapParam& param);

} // namespace QsSimHeapScene
