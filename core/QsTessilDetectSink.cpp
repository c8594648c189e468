/*
 * Turns detection results into calls of the user's callback, with one callback pointer set by each
 * constructor. OutputResult routes a result by its type to a method that gathers points, images
 * and stamps and calls back at once. OutputResultEx instead collects laser lines in the buffers
 * made by InitLaserLineBuffer and delivers them as one batch when told to. Surfaces are converted
 * to the output format first, and the image records passed on point into them, so they are
 * released only after the callback returns. The batch state is members without a lock here, so
 * calls on one sink must not overlap.
 */
#include "core/QsTessilDetectSink.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "QsImageConvertUtils.h"
#include "core/QsObjectModel.h"
#include "detect/QsDetect3DObjectResult.h"
#include "detect/QsDetectAggregateResult.h"
#include "detect/QsDetectCircleResult.h"
#include "detect/QsShapeResultCopy.h"
#include "detect/QsDetectColorMarkResult.h"
#include "detect/QsDetectDivRebarResult.h"
#include "detect/QsDetectGrainsResult.h"
#include "detect/QsDetectInfraredMarkResult.h"
#include "detect/QsDetectLaserResult.h"
#include "link/frame/QsLogisticsAdditionData.h"
#include "link/frame/QsTessilResultBlock.h"

namespace {

constexpr int s_nErrNoMemory = -79992;

// Result types the sink routes.
constexpr int s_nTypeLaser = 0;
constexpr int s_nType3DObject = 11;
constexpr int s_nTypeCircle = 12;
constexpr int s_nTypeColorMark = 13;
constexpr int s_nTypeGrain = 14;
constexpr int s_nTypeAggregate = 16;
constexpr int s_nTypeCircleMark = 18;
// Handled together with type 18: both go to the same method and callback.
constexpr int s_nTypeInfraredMark = 19;
constexpr int s_nTypeDivRebar = 23;

// Work statuses of logistics lines.
constexpr uint32_t s_nLogisticsBegin = 1;
// Work statuses other than 1 and 3 are passed on without touching the object count or state.
constexpr uint32_t s_nLogisticsEnd = 3;

} // namespace

// ---- construction -------------------------------------------------------------

#define QS_SINK_CONSTRUCTOR(TCallBack, member)                                                                  \
    CQsTessilDeviceSink::CQsTessilDeviceSink(TCallBack pfnCallBack, void* pUser,                                \
                                             const SQsVideoResolution& resWork,                                 \
                                             const SQsVideoResolution& resSensor, IQsSurfacePool* pSurfacePool) \
    {                                                                                                           \
        _InitBatch();                                                                                           \
        _InitVar(pUser, resWork, resSensor, pSurfacePool);                                                      \
        member = pfnCallBack;                                                                                   \
    }

// Each constructor sets the batch state, then the common members, then its own callback. That
// order matters, because _InitVar nulls the callback pointers and would wipe one assigned earlier.
QS_SINK_CONSTRUCTOR(QsDx3DObjectResultCallBack, m_pfn3DObject)
QS_SINK_CONSTRUCTOR(QsDxCircleMarkResultCallBack, m_pfnCircleMark)
QS_SINK_CONSTRUCTOR(QsDxColorMarkResultCallBack, m_pfnColorMark)
QS_SINK_CONSTRUCTOR(QsDxLaserResultCallBack, m_pfnLaserResult)
QS_SINK_CONSTRUCTOR(QsDxLaserLineCallBack, m_pfnLaserLine)
QS_SINK_CONSTRUCTOR(QsDxGrainResultCallBack, m_pfnGrain)
QS_SINK_CONSTRUCTOR(QsDxAggregateResultCallBack, m_pfnAggregate)
QS_SINK_CONSTRUCTOR(QsDxCircleResultCallBack, m_pfnCircle)
QS_SINK_CONSTRUCTOR(QsDxLogisticsResultCallBack, m_pfnLogistics)
QS_SINK_CONSTRUCTOR(QsDxDivRebarResultCallBack, m_pfnDivRebar)

#undef QS_SINK_CONSTRUCTOR

CQsTessilDeviceSink::~CQsTessilDeviceSink()
{
    // A batch still pending is dropped, not delivered.
    _ReleaseKeptSurfaces();
    // Balances the reference taken in _InitVar.
    QsSafeRelease(&m_pSurfacePool);
    QsSafeDeleteArray(&m_p3DBuffer);
    QsSafeDeleteArray(&m_p2DBuffer);
}

// Overwrites buffer and surface pointers without releasing them, so it fits only a newly built
// object; the reset between batches is done in _OutputLaserResultEx.
void CQsTessilDeviceSink::_InitBatch()
{
    // The record sizes of result type 0, the type that _InitVar selects.
    m_n3DStride = 32;
    m_n2DStride = 20;
    // True means that the next gathered line supplies the images, offsets and stamps of the batch.
    m_bFirstLine = true;
    m_p3DBuffer = m_p2DBuffer = nullptr;
    m_p3DCursor = m_p2DCursor = nullptr;
    m_n3DBufferSize = m_n2DBufferSize = 0;
    m_nBatchDropped = 0;
    m_dXOffset = m_dXOffsetStep = 0.0;
    m_nFrameIndex = m_nTimeStamp = 0;
    m_nEncoderNo = 0;
    m_fSwingAngle = 0.0f;
    m_byEndOfScan = 0;
    m_nBatchPointCount = 0;
    m_pKeptLeft = m_pKeptRight = m_pKeptColor = nullptr;
    std::memset(&m_imgLeft, 0, sizeof(m_imgLeft));
    std::memset(&m_imgRight, 0, sizeof(m_imgRight));
    std::memset(&m_imgColor, 0, sizeof(m_imgColor));
}

void CQsTessilDeviceSink::_InitVar(void* pUser, const SQsVideoResolution& resWork,
                                   const SQsVideoResolution& resSensor, IQsSurfacePool* pSurfacePool)
{
    // The sink uses the pool for image conversion throughout its life and so holds its own
    // reference.
    QsSafeAddRef(pSurfacePool);
    m_pSurfacePool = pSurfacePool;
    m_resWork = resWork;
    m_resSensor = resSensor;
    m_pUser = pUser;
    m_pfn3DObject = nullptr;
    m_pfnCircleMark = nullptr;
    m_pfnColorMark = nullptr;
    m_pfnLaserResult = nullptr;
    m_pfnLaserLine = nullptr;
    m_pfnGrain = nullptr;
    m_pfnAggregate = nullptr;
    m_pfnCircle = nullptr;
    m_pfnLogistics = nullptr;
    m_pfnDivRebar = nullptr;
    // By default, laser results without points are delivered too.
    m_bOutputZeroData = true;
    m_byTearData = 0;
    m_nLogisticsObjCount = 0;
    // -1 means that no logistics object is open; a begin status sets it to 1.
    m_nLogisticsObjState = -1;
    m_eResultType = static_cast<EQsResultDataType>(0);
}

// ---- settings -------------------------------------------------------------------

void CQsTessilDeviceSink::EnableOutputZeroData(bool bEnable) { m_bOutputZeroData = bEnable; }

// A nonzero value makes single laser lines carry tear points in their extension in place of the
// images. Batches are not affected.
void CQsTessilDeviceSink::EnableLaserTearData(unsigned char byEnable) { m_byTearData = byEnable; }

// Change it between batches only, since a batch is reported with one type for all its records. The
// buffers are not resized: 1200 bytes made for 100 records of 12 bytes hold 37 records of 32
// bytes.
void CQsTessilDeviceSink::SetResultType(EQsResultDataType eType) { m_eResultType = eType; }

// Gives the byte sizes of one 3D and one 2D record: 100 points of type 1 take 1200 and 1600 bytes.
// Both the allocation and the copying use this table, so a new type must be added here before it
// can be batched.
bool CQsTessilDeviceSink::GetPointStrides(EQsResultDataType eType, uint32_t& n3DStride, uint32_t& n2DStride)
{
    switch (static_cast<int>(eType)) {
    case 0:
        n3DStride = 32;
        n2DStride = 20;
        return true;
    case 1:
        n3DStride = 12;
        n2DStride = 16;
        return true;
    case 2:
    case 3:
    case 4:
        n3DStride = 16;
        n2DStride = 16;
        return true;
    case 5:
    case 6:
        n3DStride = 32;
        n2DStride = 16;
        return true;
    case 7: // 3D positions with sub-pixel 2D positions
        n3DStride = 32;
        n2DStride = 20;
        return true;
    default:
        // The outputs stay unwritten, so callers must test the result before dividing or
        // multiplying by them.
        return false;
    }
}

// Call this before gathering starts: the old buffers, with whatever they hold, are freed first,
// even if the new allocation then fails.
int CQsTessilDeviceSink::InitLaserLineBuffer(unsigned int nLineCount, unsigned int nHeight, EQsResultDataType eType)
{
    QsSafeDeleteArray(&m_p3DBuffer);
    QsSafeDeleteArray(&m_p2DBuffer);
    m_p3DCursor = m_p2DCursor = nullptr;
    m_n3DBufferSize = m_n2DBufferSize = 0;
    // Set before the early returns, because single lines delivered through OutputResult use the
    // type as well.
    m_eResultType = eType;
    // A single line needs no gathering buffer, so having none counts as success here.
    if (nLineCount <= 1) return 0;

    uint32_t n3DStride = 0;
    uint32_t n2DStride = 0;
    // An unknown type also returns 0 without buffers; lines gathered later then find no room and
    // count as dropped.
    if (!GetPointStrides(eType, n3DStride, n2DStride)) return 0;

    // Up to three points per image row and line.
    const float fRowPoints = static_cast<float>(nHeight * 3.0);
    // A height of 1024 gives 3072 points per line; ten lines make 30720 points, which for type 0
    // means 983040 bytes of 3D and 614400 bytes of 2D records.
    const uint64_t nRowPoints = static_cast<uint64_t>(std::lround(fRowPoints));
    // Dividing by 64 leaves room for the largest record size, 32 bytes, so the byte counts
    // computed below cannot overflow.
    const uint64_t nLimit = std::numeric_limits<size_t>::max() / 64;
    // The limit is divided instead of multiplying the counts, which could wrap. The zero test
    // protects the division when the height is 0.
    if (nRowPoints != 0 && nLineCount > nLimit / nRowPoints) return s_nErrNoMemory;
    const size_t nPoints = static_cast<size_t>(nRowPoints * nLineCount);

    m_p3DBuffer = new (std::nothrow) unsigned char[nPoints * n3DStride];
    m_p2DBuffer = new (std::nothrow) unsigned char[nPoints * n2DStride];
    // Both buffers or neither: the two arrays are filled in step, so one alone is of no use.
    if (m_p3DBuffer == nullptr || m_p2DBuffer == nullptr) {
        QsSafeDeleteArray(&m_p3DBuffer);
        QsSafeDeleteArray(&m_p2DBuffer);
        return s_nErrNoMemory;
    }
    m_n3DStride = n3DStride;
    m_n2DStride = n2DStride;
    // Sizes are kept in bytes, not points, so that the room left can be worked out for any record
    // size.
    m_n3DBufferSize = nPoints * n3DStride;
    m_n2DBufferSize = nPoints * n2DStride;
    m_p3DCursor = m_p3DBuffer;
    m_p2DCursor = m_p2DBuffer;
    return 0;
}

// ---- dispatch -------------------------------------------------------------------

void CQsTessilDeviceSink::OutputSurface(IQsSurface* /*pLeft*/, IQsSurface* /*pRight*/) {}

// Routes by the type number and then confirms the interface with dynamic_cast; a result whose
// class does not match its number is ignored. The result stays the caller's: no reference to it is
// released here.
void CQsTessilDeviceSink::OutputResult(IQsDetectResult* pResult)
{
    if (pResult == nullptr) return;
    switch (static_cast<int>(pResult->GetType())) {
    case s_nTypeLaser: {
        IQsUnknown* pAddition = nullptr;
        // The addition data decides the route of a laser result: with logistics data it goes to
        // the logistics callback, otherwise to the laser callbacks.
        pResult->QueryAdditionData(&pAddition);
        // pLogistics is the same object seen through another interface, without a reference of its
        // own, so pAddition is released only after the output call.
        IQsLogisticsAdditionData* pLogistics = dynamic_cast<IQsLogisticsAdditionData*>(pAddition);
        IQsDetectLaserResult* pLaser = dynamic_cast<IQsDetectLaserResult*>(pResult);
        if (pLaser != nullptr) {
            if (pLogistics != nullptr)
                _OutputLogisticsResult(pLaser, pLogistics);
            else
                _OutputLaserResult(pLaser);
        }
        QsSafeRelease(&pAddition);
        break;
    }
    case s_nTypeDivRebar:
        if (auto* p = dynamic_cast<IQsDetectDivRebarResult*>(pResult)) _OutputDivRebarResult(p);
        break;
    case s_nTypeColorMark:
        if (auto* p = dynamic_cast<IQsDetectColorMarkResult*>(pResult)) _OutputColorMarkResult(p);
        break;
    case s_nTypeGrain:
        if (auto* p = dynamic_cast<IQsDetectGrainsResult*>(pResult)) _OutputGrainResult(p);
        break;
    case s_nTypeAggregate:
        if (auto* p = dynamic_cast<IQsDetectAggregateResult*>(pResult)) _OutputAggregateResult(p);
        break;
    case s_nTypeCircleMark:
    case s_nTypeInfraredMark:
        if (auto* p = dynamic_cast<IQsDetectInfraredMarkResult*>(pResult)) _OutputInfraredMarkResult(p);
        break;
    case s_nTypeCircle:
        if (auto* p = dynamic_cast<IQsDetectCircleResult*>(pResult)) _OutputCircleResult(p);
        break;
    case s_nType3DObject:
        if (auto* p = dynamic_cast<IQsDetect3DObjectResult*>(pResult)) _OutputObjectResult(p);
        break;
    default:
        break;
    }
}

// A null result is allowed: together with bDeliver it delivers what has been gathered without
// adding a line.
void CQsTessilDeviceSink::OutputResultEx(IQsDetectResult* pResult, bool bDeliver)
{
    _OutputLaserResultEx(dynamic_cast<IQsDetectLaserResult*>(pResult), bDeliver);
}

// ---- images ---------------------------------------------------------------------

void CQsTessilDeviceSink::_ConvertSurface(IQsSurface** ppSurface, const SQsVideoResolution& resTarget)
{
    // Accepting null lets callers pass surfaces that the result did not supply without testing
    // each one.
    if (ppSurface == nullptr || *ppSurface == nullptr) return;
    const SQsGlobalSetting* pSetting = QsGlobalSetting::GetSetting();
    IQsSurface* pConverted = nullptr;
    // On success the converted surface takes the place of the original, whose reference is
    // released. On failure the original stays. Either way the caller still owns one reference in
    // *ppSurface.
    if (QsImageConvertUtils::ConvertImage(pSetting->nOutputImageFormat, m_pSurfacePool, *ppSurface,
                                          resTarget.nWidth, resTarget.nHeight, &pConverted) &&
        pConverted != nullptr) {
        (*ppSurface)->Release();
        *ppSurface = pConverted;
    }
}

// m_imgLeft, m_imgRight and m_imgColor point into these surfaces, so they are unusable afterwards
// until cleared or filled again.
void CQsTessilDeviceSink::_ReleaseKeptSurfaces()
{
    QsSafeRelease(&m_pKeptLeft);
    QsSafeRelease(&m_pKeptRight);
    QsSafeRelease(&m_pKeptColor);
}

// ---- laser lines ----------------------------------------------------------------

bool CQsTessilDeviceSink::_HasLaserCallBack() const
{
    // The delivering methods try m_pfnLaserResult first and otherwise call m_pfnLaserLine
    // untested; this check is what makes that else branch valid.
    return m_pfnLaserResult != nullptr || m_pfnLaserLine != nullptr;
}

void CQsTessilDeviceSink::_OutputLaserResult(IQsDetectLaserResult* pResult)
{
    if (!_HasLaserCallBack()) return;
    int nCount = 0;
    // The points are not copied: the callback receives the result's own arrays in the format of
    // m_eResultType.
    void* p3D = pResult->Get3DResult(m_eResultType, nCount);
    // Writes the same nCount as the 3D call, so the value left by this call is the one reported.
    void* p2D = pResult->Get2DResult(m_eResultType, nCount);
    if (!m_bOutputZeroData && nCount == 0) return;

    IQsSurface* pLeft = nullptr;
    IQsSurface* pRight = nullptr;
    IQsSurface* pColor = nullptr;
    const SQsGlobalSetting* pSetting = QsGlobalSetting::GetSetting();
    if (pResult->GetSurface(&pLeft, &pRight)) {
        SQsVideoResolution resTarget = m_resWork;
        if (pSetting->bKeepOwnSize != 0 && pLeft != nullptr) {
            // With this setting the left image's own size becomes the target for both images, so
            // the right one is fitted to the left.
            resTarget.nWidth = pLeft->GetDesc().nWidth;
            resTarget.nHeight = pLeft->GetDesc().nHeight;
        }
        _ConvertSurface(&pLeft, resTarget);
        _ConvertSurface(&pRight, resTarget);
    }
    pResult->QueryColorSurface(&pColor);
    if (pColor != nullptr) {
        // The colour image aims at the sensor resolution, while the left and right images aim at
        // the working one.
        SQsVideoResolution resTarget = m_resSensor;
        if (pSetting->bKeepOwnSize != 0) {
            resTarget.nWidth = pColor->GetDesc().nWidth;
            resTarget.nHeight = pColor->GetDesc().nHeight;
        }
        _ConvertSurface(&pColor, resTarget);
    }
    // These records live on the stack and point into the surfaces, so the callback must copy
    // whatever it wants to keep.
    SQsDxImageData imgLeft{};
    SQsDxImageData imgRight{};
    SQsDxImageData imgColor{};
    if (pLeft != nullptr) QsImageConvertUtils::Surface2DxImage(pLeft, imgLeft);
    if (pRight != nullptr) QsImageConvertUtils::Surface2DxImage(pRight, imgRight);
    if (pColor != nullptr) QsImageConvertUtils::Surface2DxImage(pColor, imgColor);
    // A missing image is reported as a null pointer, not as an empty record.
    SQsDxImageData* pImgLeft = pLeft != nullptr ? &imgLeft : nullptr;
    SQsDxImageData* pImgRight = pRight != nullptr ? &imgRight : nullptr;
    SQsDxImageData* pImgColor = pColor != nullptr ? &imgColor : nullptr;

    double dXOffset = 0.0;
    double dXOffsetStep = 0.0;
    pResult->GetOffsetValue(dXOffset, dXOffsetStep);
    if (m_pfnLaserResult != nullptr) {
        m_pfnLaserResult(static_cast<SQsDx3DPosition*>(p3D), static_cast<SQsDx2DPosition*>(p2D), nCount,
                         pResult->GetTimeStamp(), dXOffset, dXOffsetStep, pImgLeft, pImgRight, m_pUser);
    } else {
        SQsLaserLineDataEx record;
        // Zeroed as a whole, so parts that are not filled, such as the tear data of a result
        // without that interface, read as null and 0.
        std::memset(&record, 0, sizeof(record));
        record.line.p3DPoints = p3D;
        record.line.p2DPoints = p2D;
        record.line.nPointCount = nCount;
        record.line.dXOffset = dXOffset;
        record.line.dXOffsetStep = dXOffsetStep;
        record.line.nFrameIndex = pResult->GetFrameIndex();
        record.line.nTimeStamp = pResult->GetTimeStamp();
        record.line.nEncoderNumber = pResult->GetEncodeNo();
        bool bAngleValid = false;
        record.line.fSwingAngle = pResult->GetSwingAngle(bAngleValid);
        record.line.bEndOfScan = pResult->IsEndOnceScan() ? 1 : 0;
        // Tear points or images, not both: with tear data enabled, the images converted above are
        // not put in the record.
        if (m_byTearData != 0) {
            if (auto* pSingleEye = dynamic_cast<IQsSEResultIntreface*>(pResult)) {
                SQsLaserLineTearExt& tear = record.ext.tear;
                // Index 1 is the left eye and index 0 the right, here and in the tear point calls.
                tear.nLeftPointCount = pSingleEye->GetSingleEyePoint(1);
                tear.nRightPointCount = pSingleEye->GetSingleEyePoint(0);
                tear.pLeftTearPoints = reinterpret_cast<float*>(pSingleEye->GetSingleEyeTearPoint(1, tear.nLeftTearCount));
                tear.pRightTearPoints =
                    reinterpret_cast<float*>(pSingleEye->GetSingleEyeTearPoint(0, tear.nRightTearCount));
            }
        } else {
            record.ext.image.pLeftImage = pImgLeft;
            record.ext.image.pRightImage = pImgRight;
            record.ext.image.pColorImage = pImgColor;
            // Passed without an added reference; a callback that wants the result beyond the call
            // must add its own.
            record.ext.image.pLaserResult = pResult;
        }
        m_pfnLaserLine(m_eResultType, &record.line, m_pUser);
    }
    // Not before this point, since the image records given to the callback point into these
    // surfaces.
    QsSafeRelease(&pLeft);
    QsSafeRelease(&pRight);
    QsSafeRelease(&pColor);
}

void CQsTessilDeviceSink::_GatherLaserLine(IQsDetectLaserResult* pResult, const void* p3D, const void* p2D,
                                           int nCount)
{
    if (nCount > 0) {
        // The records come in the format asked of the result, so that format's
        // sizes are what is copied; the buffer's byte sizes bound the copy.
        uint32_t n3DStride = 0;
        uint32_t n2DStride = 0;
        size_t nFit = 0;
        // If a source array or a buffer is missing, or the type is unknown, nFit stays 0 and the
        // whole line counts as dropped.
        if (p3D != nullptr && p2D != nullptr && m_p3DBuffer != nullptr && m_p2DBuffer != nullptr &&
            GetPointStrides(m_eResultType, n3DStride, n2DStride)) {
            // Room is what is left after the cursor. With buffers for 100 points of type 0 and 90
            // stored, (3200 - 2880) / 32 gives 10 and (2000 - 1800) / 20 gives 10, so a line of 25
            // points stores 10 and drops 15.
            const size_t n3DRoom = (m_n3DBufferSize - static_cast<size_t>(m_p3DCursor - m_p3DBuffer)) / n3DStride;
            const size_t n2DRoom = (m_n2DBufferSize - static_cast<size_t>(m_p2DCursor - m_p2DBuffer)) / n2DStride;
            nFit = std::min({static_cast<size_t>(nCount), n3DRoom, n2DRoom});
        }
        if (nFit > 0) {
            // Both copies take the same number of records, which keeps entry i of the 3D buffer
            // and entry i of the 2D buffer the same point.
            std::memcpy(m_p3DCursor, p3D, nFit * n3DStride);
            std::memcpy(m_p2DCursor, p2D, nFit * n2DStride);
            m_p3DCursor += nFit * n3DStride;
            m_p2DCursor += nFit * n2DStride;
            m_nBatchPointCount += static_cast<uint32_t>(nFit);
        }
        m_nBatchDropped += static_cast<uint32_t>(static_cast<size_t>(nCount) - nFit);
    }
    // Later lines of the batch add points only; images, offsets and stamps remain those of the
    // first line, even if that line had no points.
    if (!m_bFirstLine) return;

    m_bFirstLine = false;
    IQsSurface* pLeft = nullptr;
    IQsSurface* pRight = nullptr;
    IQsSurface* pColor = nullptr;
    if (pResult->GetSurface(&pLeft, &pRight)) {
        // The batch uses the working resolution for all three images and does not consult
        // bKeepOwnSize, unlike single lines.
        _ConvertSurface(&pLeft, m_resWork);
        _ConvertSurface(&pRight, m_resWork);
    }
    pResult->QueryColorSurface(&pColor);
    if (pColor != nullptr) _ConvertSurface(&pColor, m_resWork);
    if (pLeft != nullptr) {
        QsImageConvertUtils::Surface2DxImage(pLeft, m_imgLeft);
        // A second reference for the member, as the local one is released at the end. The member
        // is overwritten without a release, which relies on the reset after the previous batch
        // having emptied it.
        QsSafeAddRef(pLeft);
        m_pKeptLeft = pLeft;
    }
    if (pRight != nullptr) {
        QsImageConvertUtils::Surface2DxImage(pRight, m_imgRight);
        QsSafeAddRef(pRight);
        m_pKeptRight = pRight;
    }
    if (pColor != nullptr) {
        QsImageConvertUtils::Surface2DxImage(pColor, m_imgColor);
        QsSafeAddRef(pColor);
        m_pKeptColor = pColor;
    }
    pResult->GetOffsetValue(m_dXOffset, m_dXOffsetStep);
    // These stamps are copied because the result itself is not kept, and it may be gone when the
    // batch is delivered.
    m_nFrameIndex = pResult->GetFrameIndex();
    m_nTimeStamp = pResult->GetTimeStamp();
    m_nEncoderNo = pResult->GetEncodeNo();
    m_byEndOfScan = pResult->IsEndOnceScan() ? 1 : 0;
    bool bAngleValid = false;
    m_fSwingAngle = pResult->GetSwingAngle(bAngleValid);
    QsSafeRelease(&pLeft);
    QsSafeRelease(&pRight);
    QsSafeRelease(&pColor);
}

// Adds a line, delivers the batch, or does both, depending on pResult and bDeliver. Without a
// laser callback nothing is gathered at all.
void CQsTessilDeviceSink::_OutputLaserResultEx(IQsDetectLaserResult* pResult, bool bDeliver)
{
    if (!_HasLaserCallBack()) return;
    if (pResult != nullptr) {
        int nCount = 0;
        void* p3D = pResult->Get3DResult(m_eResultType, nCount);
        void* p2D = pResult->Get2DResult(m_eResultType, nCount);
        // With zero data switched off, an empty line is skipped entirely, so it cannot become the
        // first line that supplies the batch's images.
        if (!m_bOutputZeroData && nCount == 0) return;
        _GatherLaserLine(pResult, p3D, p2D, nCount);
    }
    if (!bDeliver) return;
    // An empty batch is delivered only when zero data is wanted; the reset below runs in both
    // cases.
    if (m_bOutputZeroData || m_nBatchPointCount > 0) _DeliverBatch();

    // Logged once per batch with the total, instead of once for each line that did not fit.
    if (m_nBatchDropped > 0) {
        QsLogUtils::PrintLog(2, "CQsTessilDeviceSink::OutputResultEx: batch full, %u points dropped",
                             m_nBatchDropped);
    }
    // Prepares the next batch. The buffers stay allocated and only the cursors return to the
    // start, so the next lines overwrite the old records.
    m_bFirstLine = true;
    m_nBatchPointCount = 0;
    m_nBatchDropped = 0;
    m_p3DCursor = m_p3DBuffer;
    m_p2DCursor = m_p2DBuffer;
    _ReleaseKeptSurfaces();
    // The records pointed into the surfaces just released, so their stale addresses are erased.
    std::memset(&m_imgLeft, 0, sizeof(m_imgLeft));
    std::memset(&m_imgRight, 0, sizeof(m_imgRight));
    std::memset(&m_imgColor, 0, sizeof(m_imgColor));
}

void CQsTessilDeviceSink::_DeliverBatch()
{
    // The kept surface tells whether the first line had that image; the record alone stays zeroed
    // without one.
    SQsDxImageData* pImgLeft = m_pKeptLeft != nullptr ? &m_imgLeft : nullptr;
    SQsDxImageData* pImgRight = m_pKeptRight != nullptr ? &m_imgRight : nullptr;
    SQsDxImageData* pImgColor = m_pKeptColor != nullptr ? &m_imgColor : nullptr;
    if (m_pfnLaserResult != nullptr) {
        // The callback gets the sink's own buffers, which the next batch overwrites, so it must
        // copy the points it wants to keep. If no buffers were made, both pointers are null and
        // the count is 0.
        m_pfnLaserResult(reinterpret_cast<SQsDx3DPosition*>(m_p3DBuffer), reinterpret_cast<SQsDx2DPosition*>(m_p2DBuffer),
                         static_cast<int>(m_nBatchPointCount), m_nTimeStamp, m_dXOffset, m_dXOffsetStep, pImgLeft,
                         pImgRight, m_pUser);
        return;
    }
    SQsLaserLineDataEx record;
    std::memset(&record, 0, sizeof(record));
    record.line.p3DPoints = m_p3DBuffer;
    record.line.p2DPoints = m_p2DBuffer;
    record.line.nPointCount = static_cast<int32_t>(m_nBatchPointCount);
    record.line.dXOffset = m_dXOffset;
    record.line.dXOffsetStep = m_dXOffsetStep;
    record.line.nFrameIndex = m_nFrameIndex;
    record.line.nTimeStamp = m_nTimeStamp;
    record.line.nEncoderNumber = m_nEncoderNo;
    record.line.fSwingAngle = m_fSwingAngle;
    record.line.bEndOfScan = m_byEndOfScan;
    // A batch always fills the image part, whatever EnableLaserTearData has set, since tear points
    // are not gathered.
    record.ext.image.pLeftImage = pImgLeft;
    record.ext.image.pRightImage = pImgRight;
    record.ext.image.pColorImage = pImgColor;
    // The batch comes from several results, so there is no single one to name here; a callback
    // must expect null.
    record.ext.image.pLaserResult = nullptr;
    m_pfnLaserLine(m_eResultType, &record.line, m_pUser);
}

// ---- tool results ---------------------------------------------------------------

void CQsTessilDeviceSink::_OutputLogisticsResult(IQsDetectLaserResult* pResult, IQsLogisticsAdditionData* pAddition)
{
    // Leaves before the state is touched, so objects are counted only by a sink that has a
    // logistics callback.
    if (m_pfnLogistics == nullptr) return;
    const uint32_t nStatus = static_cast<uint32_t>(pAddition->GetWorkStatus());
    SQsLogisticsResultData record;
    std::memset(&record, 0, sizeof(record));
    record.bResetOffset = pAddition->IsResetOffset() ? 1 : 0;

    if (nStatus == s_nLogisticsBegin) {
        // A begin while an object is still open is logged but counted all the same: begin, begin,
        // end logs once with count 1 and ends with count 2 and state -1.
        if (m_nLogisticsObjState == -1)
            m_nLogisticsObjState = 1;
        else
            QsLogUtils::PrintLog(3, "Error Logistics Obj %d", static_cast<int>(m_nLogisticsObjCount));
        ++m_nLogisticsObjCount;
    } else if (nStatus == s_nLogisticsEnd) {
        m_nLogisticsObjState = -1;
    }

    IQsSurface* pColor = nullptr;
    SQsDxImageData imgColor{};
    pResult->QueryColorSurface(&pColor);
    if (pColor != nullptr) {
        // The time attribute belongs to the captured frame, so it is read before conversion.
        record.nColorTimeStamp = pColor->GetTimeAttr();
        _ConvertSurface(&pColor, m_resSensor);
        QsImageConvertUtils::Surface2DxImage(pColor, imgColor);
        // Points to a local record, valid during the callback; the flag set next tells the
        // receiver that it is there.
        record.pColorImage = &imgColor;
        record.nFlags |= QSDX_LOGISTICS_HAS_COLOR;
    }

    int nCount = 0;
    // Type 0 is asked for regardless of SetResultType, because pPoints is declared with the fixed
    // type SQsDx3DPosition.
    record.pPoints = static_cast<SQsDx3DPosition*>(pResult->Get3DResult(static_cast<EQsResultDataType>(0), nCount));
    record.nPointCount = nCount;
    if (nCount > 0) {
        record.nFlags |= QSDX_LOGISTICS_HAS_POINTS;
        // The time stamp and encoder number of the line are set only when there are points;
        // otherwise they stay 0, which the missing flag explains.
        record.nTimeStamp = pResult->GetTimeStamp();
        record.nEncoderNumber = pResult->GetEncodeNo();
    }
    double dXOffset = 0.0;
    double dXOffsetStep = 0.0;
    pResult->GetOffsetValue(dXOffset, dXOffsetStep);
    record.dXOffset = dXOffset;

    // The object list is asked for only at the end status, so pObjects is null and the count 0 in
    // other records.
    if (nStatus == s_nLogisticsEnd) {
        record.nFlags |= QSDX_LOGISTICS_HAS_OBJECTS;
        int nObjects = 0;
        record.pObjects = pAddition->GetLogisticsResult(&nObjects);
        record.nObjectCount = nObjects;
    }
    // Called for each status, even with neither image nor points; nFlags tells the receiver which
    // parts are filled.
    m_pfnLogistics(static_cast<EQsLogisticsResultStatus>(nStatus), &record, m_pUser);
    QsSafeRelease(&pColor);
}

void CQsTessilDeviceSink::_OutputColorMarkResult(IQsDetectColorMarkResult* pResult)
{
    if (m_pfnColorMark == nullptr) return;
    int nCount = 0;
    SQsDxColorMarkResult* pMarks = pResult->GetResult(nCount);
    IQsSurface* pLeft = nullptr;
    IQsSurface* pRight = nullptr;
    // The return value is not needed: surfaces that are not supplied stay null, and the steps
    // below accept that.
    pResult->GetSurface(&pLeft, &pRight);
    _ConvertSurface(&pLeft, m_resWork);
    _ConvertSurface(&pRight, m_resWork);
    SQsDxImageData imgLeft{};
    SQsDxImageData imgRight{};
    if (pLeft != nullptr) QsImageConvertUtils::Surface2DxImage(pLeft, imgLeft);
    if (pRight != nullptr) QsImageConvertUtils::Surface2DxImage(pRight, imgRight);
    m_pfnColorMark(pMarks, nCount, pLeft != nullptr ? &imgLeft : nullptr, pRight != nullptr ? &imgRight : nullptr,
                   m_pUser);
    // The two image records point into these surfaces, so the release waits for the callback to
    // return.
    QsSafeRelease(&pLeft);
    QsSafeRelease(&pRight);
}

void CQsTessilDeviceSink::_OutputGrainResult(IQsDetectGrainsResult* pResult)
{
    if (m_pfnGrain == nullptr) return;
    // Three small local records wrap arrays that belong to the result: the laser points, the
    // processed points and the grains. Nothing is copied, so they serve only during the callback.
    SQsDetectGrainsLaserResult laser{};
    SQsDetectGrainsLaserResult processed{};
    SQsDetectGrainResult grains{};
    laser.nCount = 0;
    laser.pPoints = pResult->GetLaser3DResult(laser.nCount);
    processed.nCount = 0;
    processed.pPoints = pResult->GetProcess3DResult(processed.nCount);
    grains.nCount = 0;
    grains.pGrains = pResult->GetGrainsResult(grains.nCount);
    m_pfnGrain(&laser, &processed, pResult->GetStatus(), &grains, m_pUser);
}

void CQsTessilDeviceSink::_OutputAggregateResult(IQsDetectAggregateResult* pResult)
{
    if (m_pfnAggregate == nullptr) return;
    int nCount = 0;
    // The points remain the result's own and are passed on with the status, without images or
    // stamps.
    SQsDx3DPosition* pPoints = pResult->GetLaser3DResult(nCount);
    const EQsAggerateLaserStatus eStatus = pResult->GetStatus();
    m_pfnAggregate(eStatus, pPoints, static_cast<unsigned int>(nCount), m_pUser);
}

// Serves result types 18 and 19, which the callback cannot tell apart from its arguments.
void CQsTessilDeviceSink::_OutputInfraredMarkResult(IQsDetectInfraredMarkResult* pResult)
{
    if (m_pfnCircleMark == nullptr) return;
    int nCount = 0;
    SQsCircleMarkPosInfo* pMarks = pResult->GetMarkPos(nCount);
    m_pfnCircleMark(pMarks, nCount, m_pUser);
}

void CQsTessilDeviceSink::_OutputCircleResult(IQsDetectCircleResult* pResult)
{
    if (m_pfnCircle == nullptr) return;
    int nCount = 0;
    SQsDx3DCircleObjectResult* p3D = pResult->GetCircle3DResult(nCount);
    // Shares nCount with the 3D call, so one count describes both arrays and the value left here
    // is what the callback sees.
    SQsDx2DCircleObjectResult* p2D = pResult->GetCircle2DResult(nCount);
    IQsSurface* pLeft = nullptr;
    IQsSurface* pRight = nullptr;
    pResult->GetSurface(&pLeft, &pRight);
    _ConvertSurface(&pLeft, m_resWork);
    _ConvertSurface(&pRight, m_resWork);
    SQsDxImageData imgLeft{};
    SQsDxImageData imgRight{};
    if (pLeft != nullptr) QsImageConvertUtils::Surface2DxImage(pLeft, imgLeft);
    if (pRight != nullptr) QsImageConvertUtils::Surface2DxImage(pRight, imgRight);
    m_pfnCircle(p3D, p2D, static_cast<unsigned int>(nCount), pLeft != nullptr ? &imgLeft : nullptr,
                pRight != nullptr ? &imgRight : nullptr, m_pUser);
    QsSafeRelease(&pLeft);
    QsSafeRelease(&pRight);
}

void CQsTessilDeviceSink::_Release3DObject3DResult(SQsDx3DObjectDesc* pDesc)
{
    // Frees the arrays inside the record; the record itself is an element of an array that
    // _OutputObjectResult deletes.
    if (pDesc != nullptr) QsFree3DObjectArrays(*pDesc);
}

void CQsTessilDeviceSink::_Release3DObject2DResult(SQsDx3DObject2DResult* pResult)
{
    if (pResult != nullptr) QsFree3DObject2DArrays(*pResult);
}

// Builds deep copies of the objects, calls back and frees them again, so the callback must copy
// whatever it keeps. An allocation failure leads to a log entry instead of a call.
void CQsTessilDeviceSink::_OutputObjectResult(IQsDetect3DObjectResult* pResult)
{
    if (m_pfn3DObject == nullptr) return;
    // A negative count becomes 0 before it is used as an array size; the callback is then called
    // with 0 objects.
    const int nObjects = std::max(0, pResult->Get3DObjectResultCnt());
    const size_t nArray = static_cast<size_t>(nObjects);
    // The trailing parentheses zero the records, so the cleanup can run over entries that were
    // never filled.
    SQsDx3DObjectDesc* pDescs = new (std::nothrow) SQsDx3DObjectDesc[nArray]();
    SQsDx3DObject2DResult* p2Ds = new (std::nothrow) SQsDx3DObject2DResult[nArray]();
    // A record stays all zero when the result has no part for it.
    bool bMade = pDescs != nullptr && p2Ds != nullptr;
    // Stops at the first copy that fails, since the whole result is dropped then.
    for (int i = 0; bMade && i < nObjects; ++i) {
        if (const SQs3DObject3DInfo* p3D = pResult->Get3DObjectResult(i)) bMade = QsFill3DObject(*p3D, pDescs[i]);
        // bMade is tested first, so a successful 2D copy cannot hide a 3D copy of the same object
        // that failed.
        if (const SQs3DObject2DInfo* p2D = pResult->Get2DObjectResult(i)) bMade = bMade && QsFill3DObject2D(*p2D, p2Ds[i]);
    }
    if (bMade) {
        m_pfn3DObject(pDescs, p2Ds, nObjects, m_pUser);
    } else {
        // The caller never sees a half-built array: drop the whole result.
        QsLogUtils::PrintLog(1, "CQsTessilDeviceSink::_OutputObjectResult: out of memory, %d objects dropped",
                             nObjects);
    }
    // Runs over all records, filled or not, on success and on failure alike; the null tests cover
    // an array that could not be allocated.
    for (int i = 0; pDescs != nullptr && i < nObjects; ++i) _Release3DObject3DResult(&pDescs[i]);
    for (int i = 0; p2Ds != nullptr && i < nObjects; ++i) _Release3DObject2DResult(&p2Ds[i]);
    delete[] pDescs;
    delete[] p2Ds;
}

void CQsTessilDeviceSink::_OutputDivRebarResult(IQsDetectDivRebarResult* pResult)
{
    if (m_pfnDivRebar == nullptr) return;
    SQsDxDivRebarBlockData block;
    // Zeroed first, so any field of the block that is not set below reads as 0.
    std::memset(&block, 0, sizeof(block));
    unsigned int nCount = 0;
    // The lines stay the property of the result; the block on the stack only carries their address
    // and count through the callback.
    block.pLines = pResult->QueryLaserLine(nCount);
    block.nLineCount = nCount;
    m_pfnDivRebar(&block, m_pUser);
}
