// The point parsers of a laser frame: one pipeline from the payload (full,
// single-eye or delta-coded) to the 3D and 2D arrays of each result type.
// Pure functions over a byte range and caller arrays: no allocation, no lock,
// no global state; every read is bounded by the payload size and every write
// by the destination capacity.
#pragma once

#include "core/QsInternal.h"

#include <cstddef>
#include <cstdint>

#include "QsDxSDK.h"
#include "link/frame/QsLaserResultAfterProcParam.h"

class IQsSurface;
class CQsXilinxPointConvertor;
class CQsXilinxDeviceFrameParamData;

/** Everything one parse reads. */
struct SQsLaserParseInput
{
    const SQsLaserResultAfterProcParam* pParam = nullptr; ///< null: the reset parameters
    const unsigned char* pPayload = nullptr;
    size_t nPayloadSize = 0;  ///< bytes at pPayload; no read goes past them
    uint32_t nPointCount = 0; ///< the count the frame claims
    int nCompressType = 0;    ///< 0 full records, 1 delta stream; others parse nothing
    const SQsTessilZCompensateData* pZComp = nullptr;
    uint32_t nZCompRows = 0;
    bool bSingleEye = false; ///< 8-byte (y, z) records, whatever the compress type
    bool bBinMode = false;
    bool bCMode = false;
    bool bNoColorCamera = false;
    bool bCalcColor = false;
    const CQsXilinxPointConvertor* pConvertor = nullptr;
    IQsSurface* pColorImage = nullptr;                          ///< colour-sampling image, may be null
    const CQsXilinxDeviceFrameParamData* pFrameParam = nullptr; ///< null: all-zero parameters
    uint32_t nFirstEyeSplit = 0; ///< single-eye: input points below it belong to the first eye
    uint32_t nOutCapacity = 0;   ///< records each destination array holds
};

/** What a parse reports besides its record count. */
struct SQsLaserParseCounts
{
    uint32_t nFirstEye = 0;
    uint32_t nSecondEye = 0;
};

namespace QsLaserPointParser {

/** Sizes of the records of a result type (0 for a type above 7). */
size_t Get3DRecordSize(int nType);
size_t Get2DRecordSize(int nType);
inline size_t GetBytesPerPoint(int nType)
{
    return Get3DRecordSize(nType) + Get2DRecordSize(nType);
}

/**
 * Records each destination array must hold for a frame of nPointCount points:
 * the count, or the window length when the fill switch is on and it is larger.
 * 0 when the window is larger than any image (more than 65536 rows).
 */
uint32_t GetNeededRecords(const SQsLaserResultAfterProcParam& param, uint32_t nPointCount);

/**
 * Parses into p3D and p2D (records of the type's table). Returns the record
 * count; 0 for a type above 7, a compress type other than 0 and 1, null
 * arrays or a zero capacity. A payload shorter than the count it claims gives
 * the points it holds. Never writes more than in.nOutCapacity records.
 */
int Parse(int nType, const SQsLaserParseInput& in, void* p3D, void* p2D, SQsLaserParseCounts& counts);

} // namespace QsLaserPointParser
