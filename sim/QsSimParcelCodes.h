// The code markers the simulated logistics sensor paints on its parcels in
// the colour frames, and where a parcel lies in a colour frame.
//
// A marker is a grid of square modules of nModule pixels: a dark ring one
// module wide, a light ring inside it, then the data modules, 8 x B columns
// (B bytes a row, most significant bit on the left; dark = 1). The data bytes
// are: the kind (1 or 2), the text length (16 bits, low byte first), the text,
// a check byte (the exclusive or of all bytes before it), then zeros to the
// end of the last row. B is 1 up to 12 data bytes, else 8. Around the dark
// ring lies a light label two modules wide, so that the marker stands apart
// from whatever is around it. Dark is 0, light 255.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct SQsSimCodeMarker
{
    std::string strText;
    uint32_t nKind = 1;   ///< 1: a code of the first kind, 2: of the second
    bool bDamaged = false; ///< its check byte is wrong (a recognizer cannot read it)
};

namespace QsSimParcelCodes {

constexpr unsigned char s_nDark = 0;
constexpr unsigned char s_nLight = 255;
constexpr unsigned char s_nParcelTop = 0xB0; ///< the parcel's top, around its labels
constexpr uint32_t s_nLabelModules = 2;      ///< light label around the dark ring

/** The marker's modules row by row (true: dark), both rings included, the label not. */
std::vector<std::vector<bool>> Modules(const SQsSimCodeMarker& marker);

/** Columns and rows of modules of a marker with a text of nTextBytes (both rings included). */
void MarkerSize(size_t nTextBytes, uint32_t& nColumns, uint32_t& nRows);

/** The texts of parcel k's two markers: "P<k>-A" and "P<k>-B". */
std::array<std::string, 2> ParcelTexts(uint32_t nParcel);

/**
 * Paints a parcel's top (s_nParcelTop) over the rectangle [nLeft, nRight) x [nTop, nBottom)
 * of an 8-bit frame (pitch = nWidth) and its markers inside it: side by side from the left
 * when they fit, else one under the other; each marker's label starts on an even pixel, so
 * that a colour mosaic keeps its modules whole. False (nothing painted) when they do not fit.
 */
bool PaintParcel(unsigned char* pPixels, uint32_t nWidth, uint32_t nHeight, int nLeft, int nTop, int nRight,
                 int nBottom, const std::vector<SQsSimCodeMarker>& vecMarkers, uint32_t nModule);

/**
 * The colour-frame rectangle {left, top, right, bottom} inside the projections of the points:
 * each point p goes into the sensor frame, q = M^-1 p (M a rigid 4 x 4 calibration matrix,
 * row-major), then u = Tu x qx / qz - Q[3], v = Tv x qy / qz - Q[7]; left = ceil(least u),
 * right = floor(greatest u) and likewise top and bottom. False when a point has qz <= 0.
 */
bool Footprint(const std::vector<std::array<double, 3>>& vecPoints, const double* pM, const double* pQ, double dTu,
               double dTv, std::array<int, 4>& rect);

} // namespace QsSimParcelCodes
