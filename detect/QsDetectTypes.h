// The detect-type and result-type tables every tool and family goes by, and
// the record that travels with a binocular result buffer.
//
// The detect type is a tool's identity everywhere: the number passed to tool
// creation (EQsToolType), the handle slot that holds the tool, the number the
// families query by and what GetDetectType answers. Types 19 and 20 are the
// two exceptions: their tools answer, and are bound as, 18 and 17.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>

#include "QsDxSDK.h"

/** Who makes tools of a detect type. */
enum EQsDetectCreator
{
    QS_DETECT_CREATOR_NONE = 0,    ///< nobody: creation fails with -89996
    QS_DETECT_CREATOR_APP = 1,     ///< the application's tool creation
    QS_DETECT_CREATOR_FACTORY = 2, ///< only the detect factory (device-side shape tools, never called)
};

/** Device kinds (EQsDeviceType values) as bits of SQsDetectTypeInfo::nDeviceKinds. */
constexpr uint32_t QsDeviceKindBit(int nKind)
{
    return nKind >= 0 && nKind < 32 ? (1u << static_cast<unsigned int>(nKind)) : 0u;
}

/** One row of the detect-type table. */
struct SQsDetectTypeInfo
{
    unsigned int nType;  ///< the detect type (table index)
    const char* pszTool; ///< the tool interface
    EQsDetectCreator eCreator;
    uint32_t nDeviceKinds;      ///< device kinds the tool is made for (QsDeviceKindBit)
    unsigned int nSlot;         ///< handle slot the tool is bound in
    unsigned int nReportedType; ///< what the tool's GetDetectType answers
    bool bBoundToHandle;        ///< false for the multi-device laser tool (its pointer is the family's handle)
};

/** Number of handle slots and of detect types (0 to 23). */
constexpr unsigned int QS_DETECT_TYPE_COUNT = 24;

/** The row of a detect type; null for a type outside 0 to 23. Types 1 to 3 have a row without tool. */
const SQsDetectTypeInfo* QsGetDetectTypeInfo(unsigned int nType);
/** The handle slot of a detect type (19 → 18, 20 → 17, the others their own); QS_DETECT_TYPE_COUNT outside 0 to 23. */
unsigned int QsDetectSlotOfType(unsigned int nType);

/** Result types (IQsDetectResult::GetType) and the result interface of each. */
struct SQsResultTypeInfo
{
    int nType;
    const char* pszResult; ///< the result interface
    bool bSinkDelivers;    ///< the exported families' result sink turns it into a callback
};

/** The row of a result type; null for a number no result answers (1, 15, 19 to 22, 24 and above). */
const SQsResultTypeInfo* QsGetResultTypeInfo(int nType);

/**
 * The record that goes with a binocular result buffer when a result is made
 * from it: the stereo pair's projection and where the buffer came from.
 */
struct SQsCreateDetectResultParam
{
    double dQMatrix[16] = {}; ///< 4 x 4 reprojection matrix, row by row (3D points to left/right pixels)
    uint64_t nTimeStamp = 0;
    uint64_t nFrameIndex = 0;
    SQsDxROIRect roiLeft{};       ///< left detect ROI
    SQsDxROIRect roiRight{};      ///< right detect ROI
    int32_t nDisparityOffset = 0; ///< added to the right pixel's column in the projection
};
