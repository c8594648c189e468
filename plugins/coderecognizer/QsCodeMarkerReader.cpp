/*
 * Turns a grey image into decoded markers in stages: a threshold splits the pixels into dark and
 * light, a flood fill boxes the dark regions, and each box is measured as a module grid and
 * decoded. A box that fails the shape test is dropped silently; one that passes becomes a marker
 * or adds to the unreadable count. Everything is kept in locals, so no state outlives a call.
 */
#include "QsCodeMarkerReader.h"

#include <algorithm>
#include <cmath>

namespace {

struct SQsBox
{
    uint32_t x0, y0, x1, y1; ///< inclusive
};

/** Boxes of the 4-connected dark regions that do not touch the image's edge. */
std::vector<SQsBox> DarkRegions(const std::vector<unsigned char>& vecDark, uint32_t w, uint32_t h)
{
    std::vector<SQsBox> vecBoxes;
    std::vector<unsigned char> vecSeen(vecDark.size(), 0);
    std::vector<uint32_t> vecStack;
    for (uint32_t nStart = 0; nStart < vecDark.size(); ++nStart) {
        if (vecDark[nStart] == 0 || vecSeen[nStart] != 0) continue;
        SQsBox box{nStart % w, nStart / w, nStart % w, nStart / w};
        vecSeen[nStart] = 1;
        vecStack.assign(1, nStart);
        while (!vecStack.empty()) {
            const uint32_t n = vecStack.back();
            vecStack.pop_back();
            const uint32_t x = n % w;
            const uint32_t y = n / w;
            box.x0 = std::min(box.x0, x);
            box.x1 = std::max(box.x1, x);
            box.y0 = std::min(box.y0, y);
            box.y1 = std::max(box.y1, y);
            // At an image edge the neighbour is n itself, which is already seen and so skipped.
            // Without this, n - 1 at x = 0 would wrap to the end of the row above.
            const uint32_t arrNext[4] = {x > 0 ? n - 1 : n, x + 1 < w ? n + 1 : n, y > 0 ? n - w : n,
                                         y + 1 < h ? n + w : n};
            for (uint32_t m : arrNext) {
                if (vecDark[m] != 0 && vecSeen[m] == 0) {
                    // Marked when pushed, not when popped, so that no pixel enters the stack
                    // twice.
                    vecSeen[m] = 1;
                    vecStack.push_back(m);
                }
            }
        }
        if (box.x0 > 0 && box.y0 > 0 && box.x1 + 1 < w && box.y1 + 1 < h) vecBoxes.push_back(box);
    }
    return vecBoxes;
}

enum EQsRead
{
    QS_READ_NONE,       ///< not shaped as a marker
    QS_READ_UNREADABLE, ///< shaped as one, its data wrong
    QS_READ_OK
};

// Fills marker only after the check byte agrees; with the other two results it stays as the caller
// passed it.
EQsRead ReadBox(const std::vector<unsigned char>& vecDark, uint32_t w, const SQsBox& box, SQsCodeMarker& marker)
{
    const uint32_t nW = box.x1 - box.x0 + 1;
    const uint32_t nH = box.y1 - box.y0 + 1;
    const auto fnDark = [&](uint32_t x, uint32_t y) { return vecDark[size_t(y) * w + x] != 0; };
    // The module: the dark ring's width, across the middle of its left and top sides.
    uint32_t nRunX = 0;
    while (nRunX < nW && fnDark(box.x0 + nRunX, box.y0 + nH / 2)) ++nRunX;
    uint32_t nRunY = 0;
    while (nRunY < nH && fnDark(box.x0 + nW / 2, box.y0 + nRunY)) ++nRunY;
    const uint32_t nModule = std::min(nRunX, nRunY);
    // A solid block, such as a lone data module, is dark right across, so its run equals its size
    // and it is no ring.
    if (nModule == 0 || nModule >= nW || nModule >= nH) return QS_READ_NONE;
    const uint32_t nColumns = static_cast<uint32_t>(std::lround(double(nW) / nModule));
    const uint32_t nRows = static_cast<uint32_t>(std::lround(double(nH) / nModule));
    // Four columns belong to the two rings, the rest must be whole bytes: a box 60 wide with
    // module 5 has 12 columns, one byte a row. Five rows leave one data row.
    if (nColumns < 12 || (nColumns - 4) % 8 != 0 || nRows < 5) return QS_READ_NONE;
    // Samples the centre pixel of a cell. Positions scale with the box, not the rounded module, so
    // the error does not grow along the grid: at width 62 and 12 columns, the last centre is at
    // offset 59.
    const auto fnCell = [&](uint32_t r, uint32_t c) {
        const uint32_t x = box.x0 + static_cast<uint32_t>((c + 0.5) * nW / nColumns);
        const uint32_t y = box.y0 + static_cast<uint32_t>((r + 0.5) * nH / nRows);
        return fnDark(std::min(x, box.x1), std::min(y, box.y1));
    };
    for (uint32_t r = 0; r < nRows; ++r) {
        for (uint32_t c = 0; c < nColumns; ++c) {
            const bool bOuter = r == 0 || c == 0 || r + 1 == nRows || c + 1 == nColumns;
            const bool bInner = !bOuter && (r == 1 || c == 1 || r + 2 == nRows || c + 2 == nColumns);
            if ((bOuter && !fnCell(r, c)) || (bInner && fnCell(r, c))) return QS_READ_NONE;
        }
    }
    const uint32_t nB = (nColumns - 4) / 8;
    std::vector<unsigned char> vecBytes(size_t(nB) * (nRows - 4), 0);
    for (size_t i = 0; i < vecBytes.size(); ++i) {
        const uint32_t r = 2 + static_cast<uint32_t>(i / nB);
        const uint32_t c0 = 2 + static_cast<uint32_t>(i % nB) * 8;
        for (uint32_t b = 0; b < 8; ++b) {
            if (fnCell(r, c0 + b)) vecBytes[i] = static_cast<unsigned char>(vecBytes[i] | (0x80u >> b));
        }
    }
    // Kind, two length bytes and the check byte are the least a marker can hold, even with no
    // text.
    if (vecBytes.size() < 4) return QS_READ_UNREADABLE;
    const uint32_t nKind = vecBytes[0];
    const size_t nLength = size_t(vecBytes[1]) | (size_t(vecBytes[2]) << 8);
    // This bound must hold before the loop below, which reads up to index 3 + nLength.
    if ((nKind != 1 && nKind != 2) || 4 + nLength > vecBytes.size()) return QS_READ_UNREADABLE;
    unsigned char nCheck = 0;
    // Covers kind, length and text. Kind 1 with the text "A" is 01 01 00 41 in hex, which gives 41
    // as the check byte.
    for (size_t i = 0; i < 3 + nLength; ++i) nCheck ^= vecBytes[i];
    if (nCheck != vecBytes[3 + nLength]) return QS_READ_UNREADABLE;
    marker.nKind = nKind;
    marker.strText.assign(reinterpret_cast<const char*>(vecBytes.data() + 3), nLength);
    marker.nLeft = box.x0;
    marker.nTop = box.y0;
    marker.nWidth = nW;
    marker.nHeight = nH;
    return QS_READ_OK;
}

} // namespace

std::vector<SQsCodeMarker> QsReadCodeMarkers(const unsigned char* pPixels, uint32_t nWidth, uint32_t nHeight,
                                             uint32_t& nUnreadable)
{
    nUnreadable = 0;
    std::vector<SQsCodeMarker> vecMarkers;
    // A region clear of all four edges needs at least 3 pixels each way.
    if (pPixels == nullptr || nWidth < 3 || nHeight < 3) return vecMarkers;
    const size_t nPixels = size_t(nWidth) * nHeight;
    const auto [itMin, itMax] = std::minmax_element(pPixels, pPixels + nPixels);
    if (*itMax - *itMin < 64) return vecMarkers; // no contrast: nothing printed
    // Halfway between the extremes: 20 and 220 give 120, and a pixel of exactly 120 counts as
    // light.
    const unsigned nThreshold = (unsigned(*itMin) + unsigned(*itMax)) / 2;
    std::vector<unsigned char> vecDark(nPixels);
    for (size_t i = 0; i < nPixels; ++i) vecDark[i] = pPixels[i] < nThreshold ? 1 : 0;
    for (const SQsBox& box : DarkRegions(vecDark, nWidth, nHeight)) {
        SQsCodeMarker marker;
        const EQsRead eRead = ReadBox(vecDark, nWidth, box, marker);
        if (eRead == QS_READ_OK) vecMarkers.push_back(marker);
        if (eRead == QS_READ_UNREADABLE) ++nUnreadable;
    }
    // Regions arrive in scan order, by their first pixel from the top, so they need sorting by
    // left edge.
    std::sort(vecMarkers.begin(), vecMarkers.end(), [](const SQsCodeMarker& a, const SQsCodeMarker& b) {
        return a.nLeft != b.nLeft ? a.nLeft < b.nLeft : a.nTop < b.nTop;
    });
    return vecMarkers;
}
