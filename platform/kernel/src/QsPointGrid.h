// A grid of points, one row per laser line and one column per point index,
// with a flag for each cell that holds a point; the depth images of the
// point-cloud tools are drawn from it.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "QsPointRecords.h"

struct SQsPointGrid
{
    unsigned int nWidth = 0;
    unsigned int nRows = 0;
    std::vector<SQsDx3DPoint> vecPoints; ///< nWidth x nRows, row after row
    std::vector<uint8_t> vecValid;       ///< 1 where a cell holds a point

    void Clear(unsigned int nNewWidth)
    {
        nWidth = nNewWidth;
        nRows = 0;
        vecPoints.clear();
        vecValid.clear();
    }

    /** Appends the line as a row: its first nWidth points (a depth that is not a number leaves its cell empty). */
    void AddRow(const SQsLaserLineData* pLine, int nType)
    {
        vecPoints.resize(vecPoints.size() + nWidth, SQsDx3DPoint{0.0, 0.0, 0.0});
        vecValid.resize(vecValid.size() + nWidth, 0);
        const size_t nAt = size_t(nRows) * nWidth;
        const size_t nCount = QsPointRecords::LineCount(pLine);
        for (size_t i = 0; i < nCount && i < nWidth; ++i) {
            const SQsDx3DPoint p = QsPointRecords::PointOf(nType, pLine->p3DPoints, i);
            if (std::isnan(p.z)) continue;
            vecPoints[nAt + i] = p;
            vecValid[nAt + i] = 1;
        }
        ++nRows;
    }
};

/** The whole part of dValue limited to 0..255 (0 for a value that is not a number). */
inline uint8_t QsGreyOf(double dValue)
{
    if (!(dValue > 0.0)) return 0;
    if (dValue >= 255.0) return 255;
    return uint8_t(dValue);
}
