// The circle tool's list of circle parameter sets as it travels to the
// device (command 130) and back (the reply of command 131).
#pragma once

#include "core/QsInternal.h"

#include <cstdint>
#include <vector>

/** One circle parameter set: its type and, per circle, a value and its largest deviation. */
struct SQs3DCircleParam
{
    int32_t nType = 0;        ///< EQsDx3DCircleType
    int32_t nCount = 0;       ///< circles of the set
    std::vector<int32_t> vecFirst;  ///< one value per circle
    std::vector<int32_t> vecSecond; ///< one deviation per circle
};

/**
 * The payload (host byte order): a word 1, the number of sets, per set its
 * type, its circle count n and both lists of n values. Sized from the sets.
 */
std::vector<unsigned char> QsBuildCircleParamList(const std::vector<SQs3DCircleParam>& vecSets);

/**
 * Reads a list in that layout (the first word is not looked at). False,
 * vecSets untouched, for a list whose counts are negative or ask for more
 * bytes than there are.
 */
bool QsParseCircleParamList(const unsigned char* pBytes, unsigned int nLength, std::vector<SQs3DCircleParam>& vecSets);
