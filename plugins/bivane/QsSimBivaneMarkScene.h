// The infrared-mark scene of the simulated binocular device (mode 18): bright
// discs on the wall of QsSimBivaneScene.h, seen by both cameras.
#pragma once

#include "QsSimBivaneScene.h"

namespace QsSimBivaneMarkScene {

/** One disc: its centre in the left image (the right one lies c_nDisparityPx columns to the left) and radius. */
struct SQsDisc
{
    int nColumn;
    int nRow;
    int nRadius;
};

constexpr int c_nDiscCount = 4;
constexpr unsigned char c_byDisc = 220;

/** The discs of an image of nWidth x nHeight: three of diameter 16, one of 40. */
inline SQsDisc Disc(int nIndex, int nWidth, int nHeight)
{
    switch (nIndex) {
    case 0: return {nWidth / 4, nHeight / 4, 8};
    case 1: return {nWidth / 2, nHeight / 2, 8};
    case 2: return {3 * nWidth / 4, nHeight / 3, 8};
    default: return {nWidth / 4 + 40, 3 * nHeight / 4, 20};
    }
}

} // namespace QsSimBivaneMarkScene
