// What the counting modes (17 rebar, 20 label) and the gangue mode (21) of the
// simulated binocular device keep, and the scene they count in.
#pragma once

#include <cstdint>
#include <cstring>

namespace QsSimBivaneModes {

/** Bars across the line in the rebar mode: y = -300, -200, ..., 300 mm. */
constexpr int c_nRebarCount = 7;
constexpr double c_dRebarFirstY = -300.0;
constexpr double c_dRebarPitch = 100.0;
constexpr double c_dRebarSize = 20.0; ///< diameter, mm
/** Labels in the label mode: y = -200, 0, 200 mm. */
constexpr int c_nLabelCount = 3;
constexpr double c_dLabelFirstY = -200.0;
constexpr double c_dLabelPitch = 200.0;
constexpr double c_dLabelSize = 60.0;

/** A gangue run repeats this many lines: the object stream begins before line 2 and ends before line 7. */
constexpr int c_nGangueCycle = 10;
constexpr int c_nGangueStreamBegin = 2;
constexpr int c_nGangueStreamEnd = 7;
constexpr int c_nGangueObjects = 2;
constexpr unsigned int c_nGangueObjectSize = 200;

/** A payload of exactly nWanted bytes into pOut; false (pOut untouched) for any other size. */
inline bool ReadExact(const unsigned char* pBytes, unsigned int nSize, void* pOut, unsigned int nWanted)
{
    if (pBytes == nullptr || nSize != nWanted) return false;
    std::memcpy(pOut, pBytes, nWanted);
    return true;
}

inline bool ReadInt32(const unsigned char* pBytes, unsigned int nSize, int32_t& nOut)
{
    return ReadExact(pBytes, nSize, &nOut, 4);
}

} // namespace QsSimBivaneModes

/** Counting settings, as commands 96 to 109 left them. */
struct SQsSimBivaneCounterState
{
    int32_t nFront = -1; ///< -1: no window set (every bar counts)
    int32_t nBack = -1;
    uint32_t nCountTimeOutMs = 0;
    double dRunSpeed = 0.0; ///< command 98 (also the gangue belt speed, 99)
    int32_t nMarkWidth = 0;
    int32_t nMarkHeight = 0;
    int32_t nDirection = 0;
    int32_t nResultImage = 0;
};

/** Gangue settings, as commands 123 to 148 left them. */
struct SQsSimBivaneGangueState
{
    uint8_t byParam[24] = {};
    uint8_t byCalibrated = 0;
    uint8_t byPLC[4] = {};
    int32_t nPointInterval = 1;
    uint8_t byFilterBaseHeight = 0;
    int32_t nThreshold = 0; ///< commands 87 and 88
};
