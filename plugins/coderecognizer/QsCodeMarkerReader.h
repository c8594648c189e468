// Finds and reads the code markers of a grey image: grids of square modules
// with a dark ring one module wide and a light ring inside it, then 8 x B data
// columns (B bytes a row, most significant bit on the left, dark = 1). The data
// bytes: the kind (1 or 2), the text length (16 bits, low byte first), the
// text, a check byte (the exclusive or of all bytes before it), zeros after.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SQsCodeMarker
{
    uint32_t nKind = 0;
    std::string strText;
    uint32_t nLeft = 0; ///< the marker's box in the image, its dark ring included
    uint32_t nTop = 0;
    uint32_t nWidth = 0;
    uint32_t nHeight = 0;
};

/**
 * The readable markers of a w x h grey image (rows of w bytes), left to right and,
 * at the same left edge, top to bottom. A dark region touching the image's edge is no
 * marker. nUnreadable counts the regions shaped as a marker (both rings whole) whose
 * kind, length or check byte is wrong.
 */
std::vector<SQsCodeMarker> QsReadCodeMarkers(const unsigned char* pPixels, uint32_t nWidth, uint32_t nHeight,
                                             uint32_t& nUnreadable);
