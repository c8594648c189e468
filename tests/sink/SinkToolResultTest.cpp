// The result sink's tool results: logistics, 3D objects, divided rebar, colour
// marks, circles, grains, aggregates and infrared marks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/QsLogCapture.h"
#include "sink/QsSinkFakes.h"
#include "core/QsTessilDetectSink.h"

namespace {

const SQsVideoResolution s_resWork{16, 8};
const SQsVideoResolution s_resSensor{32, 24};

class SinkToolResultTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(QsCreateSurfacePool(nullptr, m_pool.Receive())); }

    template <class TCallBack>
    CQsTessilDeviceSink* MakeSink(TCallBack pfnCallBack, void* pUser)
    {
        return new CQsTessilDeviceSink(pfnCallBack, pUser, s_resWork, s_resSensor, m_pool.Get());
    }

    CQsAutoRelease<IQsSurfacePool> m_pool;
};

// ---- logistics ------------------------------------------------------------------

struct SQsLogisticsCall
{
    int nStatus = 0;
    SQsLogisticsResultData record{};
    SQsDxImageData imgColor{};
};

int OnLogistics(EQsLogisticsResultStatus eStatus, SQsLogisticsResultData* pData, void* pUser)
{
    auto* pCalls = static_cast<std::vector<SQsLogisticsCall>*>(pUser);
    SQsLogisticsCall call;
    call.nStatus = static_cast<int>(eStatus);
    call.record = *pData;
    if (pData->pColorImage != nullptr) call.imgColor = *pData->pColorImage;
    pCalls->push_back(call);
    return 0;
}

/** A logistics line: a laser result carrying logistics addition data. */
struct SQsLogisticsLine
{
    CQsFakeLaserResult line;
    CQsFakeLogisticsAddition* pAddition = new CQsFakeLogisticsAddition();

    SQsLogisticsLine(IQsLogisticsAdditionData::EQsLogisticsStatus eStatus, int nPoints, int nObjects, bool bColour)
    {
        pAddition->m_eStatus = eStatus;
        pAddition->m_nObjects = nObjects;
        pAddition->m_vecObjects.assign(304 * static_cast<size_t>(nObjects > 0 ? nObjects : 1), 0);
        line.SetAddition(pAddition);
        line.SetPoints(nPoints, 32, 20, 3);
        line.m_nTimeStamp = 4242;
        line.m_nEncoder = 0xFFFFFFF0u;
        line.m_dOffset = 12.5;
        line.m_dStep = 0.75;
        if (bColour) {
            line.m_color.Reset(QsMakeTestSurface(32, 24, 9));
            line.m_color.Get()->SetTimeAttr(31337);
        }
    }
    ~SQsLogisticsLine() { pAddition->Release(); }
};

TEST_F(SinkToolResultTest, LogisticsFlagTable)
{
    struct SQsFlagCase
    {
        IQsLogisticsAdditionData::EQsLogisticsStatus eStatus;
        int nPoints;
        int nObjects;
        bool bColour;
        uint32_t nFlags;
    };
    using A = IQsLogisticsAdditionData;
    static const SQsFlagCase s_arrCases[] = {
        {A::QS_LOGISTICS_STATUS_LINE, 4, 0, false, 1},
        {A::QS_LOGISTICS_STATUS_LINE, 0, 0, false, 0},
        {A::QS_LOGISTICS_STATUS_BEGIN, 4, 0, false, 1},
        {A::QS_LOGISTICS_STATUS_END, 4, 2, false, 3},
        {A::QS_LOGISTICS_STATUS_END, 4, 2, true, 7},
        {A::QS_LOGISTICS_STATUS_END, 0, 0, true, 6}, // an end without objects still says so
        {A::QS_LOGISTICS_STATUS_LINE, 0, 0, true, 4},
    };
    for (const SQsFlagCase& c : s_arrCases) {
        SCOPED_TRACE(::testing::Message() << "status " << c.eStatus << " points " << c.nPoints << " objects "
                                          << c.nObjects << " colour " << c.bColour);
        std::vector<SQsLogisticsCall> vecCalls;
        CQsAutoRelease<CQsTessilDeviceSink> sink(MakeSink(static_cast<QsDxLogisticsResultCallBack>(OnLogistics), &vecCalls));
        SQsLogisticsLine lg(c.eStatus, c.nPoints, c.nObjects, c.bColour);
        sink->OutputResult(&lg.line);
        ASSERT_EQ(vecCalls.size(), 1u);
        const SQsLogisticsResultData& rec = vecCalls[0].record;
        EXPECT_EQ(vecCalls[0].nStatus, static_cast<int>(c.eStatus));
        EXPECT_EQ(rec.nFlags, c.nFlags);
        EXPECT_EQ(lg.line.m_nAskedType, 0); // always asked as type 0
        EXPECT_EQ(rec.nPointCount, c.nPoints);
        EXPECT_DOUBLE_EQ(rec.dXOffset, 12.5);
        if (c.nPoints > 0) {
            EXPECT_EQ(rec.pPoints, reinterpret_cast<SQsDx3DPosition*>(lg.line.m_vec3D.data()));
            EXPECT_EQ(rec.nTimeStamp, 4242u);
            EXPECT_EQ(rec.nEncoderNumber, 0xFFFFFFF0ull);
        } else {
            EXPECT_EQ(rec.nTimeStamp, 0u);
            EXPECT_EQ(rec.nEncoderNumber, 0u);
        }
        if (c.eStatus == A::QS_LOGISTICS_STATUS_END) {
            EXPECT_EQ(rec.nObjectCount, c.nObjects);
            EXPECT_EQ(rec.pObjects, c.nObjects > 0 ? reinterpret_cast<SQsLogisticsObjInfo*>(lg.pAddition->m_vecObjects.data())
                                                   : nullptr);
        } else {
            EXPECT_EQ(lg.pAddition->m_nResultCalls, 0);
            EXPECT_EQ(rec.nObjectCount, 0);
            EXPECT_EQ(rec.pObjects, nullptr);
        }
        if (c.bColour) {
            EXPECT_NE(rec.pColorImage, nullptr);
            EXPECT_EQ(rec.nColorTimeStamp, 31337u);
            EXPECT_EQ(lg.line.m_color.Get()->GetRefCount(), 1u);
        } else {
            EXPECT_EQ(rec.pColorImage, nullptr);
            EXPECT_EQ(rec.nColorTimeStamp, 0u);
        }
        // Reserved bytes are zero.
        EXPECT_EQ(rec.nReserved4 | rec.nReserved36 | rec.nReserved52 | rec.nReserved84, 0u);
        EXPECT_EQ(lg.pAddition->GetRefCount(), 2u); // the line's and ours: the sink gave its own back
    }
}

TEST_F(SinkToolResultTest, LogisticsResetOffsetFlag)
{
    std::vector<SQsLogisticsCall> vecCalls;
    CQsAutoRelease<CQsTessilDeviceSink> sink(MakeSink(static_cast<QsDxLogisticsResultCallBack>(OnLogistics), &vecCalls));
    SQsLogisticsLine lg(IQsLogisticsAdditionData::QS_LOGISTICS_STATUS_LINE, 1, 0, false);
    lg.pAddition->ResetOffset();
    sink->OutputResult(&lg.line);
    ASSERT_EQ(vecCalls.size(), 1u);
    EXPECT_EQ(vecCalls[0].record.bResetOffset, 1);
}

TEST_F(SinkToolResultTest, LogisticsObjectBookkeepingAndItsLog)
{
    using A = IQsLogisticsAdditionData;
    CQsLogCapture log;
    std::vector<SQsLogisticsCall> vecCalls;
    CQsAutoRelease<CQsTessilDeviceSink> sink(MakeSink(static_cast<QsDxLogisticsResultCallBack>(OnLogistics), &vecCalls));
    SQsLogisticsLine begin(A::QS_LOGISTICS_STATUS_BEGIN, 2, 0, false);
    SQsLogisticsLine inside(A::QS_LOGISTICS_STATUS_LINE, 2, 0, false);
    SQsLogisticsLine end(A::QS_LOGISTICS_STATUS_END, 2, 1, false);

    sink->OutputResult(&begin.line);
    EXPECT_EQ(sink->GetLogisticsObjState(), 1);
    EXPECT_EQ(sink->GetLogisticsObjCount(), 1u);
    sink->OutputResult(&inside.line);
    EXPECT_EQ(sink->GetLogisticsObjState(), 1);
    EXPECT_EQ(sink->GetLogisticsObjCount(), 1u);
    EXPECT_EQ(log.Count("Error Logistics Obj"), 0);

    // A second begin while an object is open: logged once with the count so far; delivery goes on.
    sink->OutputResult(&begin.line);
    EXPECT_EQ(log.Count("Error Logistics Obj 1", 3), 1);
    EXPECT_EQ(log.Count("Error Logistics Obj"), 1);
    EXPECT_EQ(sink->GetLogisticsObjCount(), 2u);

    // The end re-arms the state; the next begin is no error.
    sink->OutputResult(&end.line);
    EXPECT_EQ(sink->GetLogisticsObjState(), -1);
    sink->OutputResult(&begin.line);
    EXPECT_EQ(sink->GetLogisticsObjState(), 1);
    EXPECT_EQ(sink->GetLogisticsObjCount(), 3u);
    EXPECT_EQ(log.Count("Error Logistics Obj"), 1);
    EXPECT_EQ(vecCalls.size(), 5u);
}

// ---- 3D objects -----------------------------------------------------------------

struct SQs3DObjectCall
{
    int nCount = -1;
    bool bArrays = false;
    std::vector<SQsDx3DObjectDesc> vecDescs;
    std::vector<SQsDx3DObject2DResult> vec2Ds;
    // Deep copies of what the records point to, taken during the call.
    std::vector<SQsDx3DPoint> vecRef;
    std::vector<std::vector<SQsDx3DPoint>> vecPoints;
    std::vector<std::vector<uint32_t>> vecPanelIndices;
    std::vector<std::vector<SQsDx2DPoint>> vecRightPixels;
};

int On3DObject(SQsDx3DObjectDesc* pDescs, SQsDx3DObject2DResult* p2Ds, int nCount, void* pUser)
{
    auto* pCall = static_cast<SQs3DObjectCall*>(pUser);
    pCall->nCount = nCount;
    pCall->bArrays = pDescs != nullptr && p2Ds != nullptr;
    for (int i = 0; i < nCount; ++i) {
        pCall->vecDescs.push_back(pDescs[i]);
        pCall->vec2Ds.push_back(p2Ds[i]);
        if (pDescs[i].pRefPoint != nullptr) pCall->vecRef.push_back(*pDescs[i].pRefPoint);
        pCall->vecPoints.emplace_back(pDescs[i].pPoints, pDescs[i].pPoints + pDescs[i].nPointCount);
        for (uint32_t p = 0; p < pDescs[i].nPanelCount; ++p) {
            const SQsDx3DObjectPanel& panel = pDescs[i].pPanels[p];
            pCall->vecPanelIndices.emplace_back(panel.pIndices, panel.pIndices + panel.nIndexCount);
        }
        // A caller reads nPixelCount right pixels as it reads that many left ones.
        const size_t nRight = p2Ds[i].nValid != 0 ? p2Ds[i].nPixelCount : 0;
        pCall->vecRightPixels.emplace_back(p2Ds[i].pRightPixels, p2Ds[i].pRightPixels + nRight);
    }
    return 0;
}

SQs3DObject3DInfo Make3DInfo(double dBase)
{
    SQs3DObject3DInfo info;
    info.grabPoint = {dBase, dBase + 1, dBase + 2};
    info.vecPoints = {{dBase, 0, 0}, {0, dBase, 0}, {0, 0, dBase}};
    info.vecLines = {{0, 1}, {1, 2}};
    info.vecPanels.resize(2);
    info.vecPanels[0].vecIndices = {0, 1, 2};
    info.vecPanels[1].vecIndices = {2, 1};
    return info;
}

SQs3DObject2DInfo Make2DInfo(int nBase)
{
    SQs3DObject2DInfo info;
    info.leftPos = {nBase, nBase + 1};
    info.rightPos = {nBase + 2, nBase + 3};
    info.vecLeftPoints = {{1, 2}, {3, 4}, {5, 6}};
    info.vecRightPoints = {{7, 8}, {9, 10}};
    info.vecLines = {{0, 2}};
    info.vecPanels.resize(1);
    info.vecPanels[0].vecIndices = {0, 1, 2, 0};
    return info;
}

bool IsAllZero(const void* p, size_t nSize)
{
    const auto* pb = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < nSize; ++i) {
        if (pb[i] != 0) return false;
    }
    return true;
}

TEST_F(SinkToolResultTest, ThreeDObjectsValidAndMissingRecords)
{
    SQs3DObjectCall call;
    CQsAutoRelease<CQsTessilDeviceSink> sink(MakeSink(static_cast<QsDx3DObjectResultCallBack>(On3DObject), &call));
    CQsFake3DObjectResult result;
    result.m_vec3D = {Make3DInfo(10.0), Make3DInfo(20.0), Make3DInfo(30.0)};
    result.m_vec2D = {Make2DInfo(100), Make2DInfo(200), Make2DInfo(300)};
    result.m_vecHas3D = {true, false, true};
    result.m_vecHas2D = {true, true, false};
    sink->OutputResult(&result);

    ASSERT_EQ(call.nCount, 3);
    ASSERT_EQ(call.vecDescs.size(), 3u);
    const SQsDx3DObjectDesc& d0 = call.vecDescs[0];
    EXPECT_EQ(d0.nReserved0, 0u);
    EXPECT_EQ(d0.nValid, 1u);
    EXPECT_EQ(d0.nPointCount, 3u);
    EXPECT_EQ(d0.nLineCount, 2u);
    EXPECT_EQ(d0.nPanelCount, 2u);
    EXPECT_NE(d0.pPoints, result.m_vec3D[0].vecPoints.data()); // copies, not the tool's arrays
    ASSERT_EQ(call.vecRef.size(), 2u);
    EXPECT_DOUBLE_EQ(call.vecRef[0].x, 10.0);
    EXPECT_DOUBLE_EQ(call.vecRef[0].z, 12.0);
    EXPECT_DOUBLE_EQ(call.vecPoints[0][1].y, 10.0);
    ASSERT_GE(call.vecPanelIndices.size(), 2u);
    EXPECT_EQ(call.vecPanelIndices[0], (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(call.vecPanelIndices[1], (std::vector<uint32_t>{2, 1}));
    // No 3D record for object 1: an all-zero description.
    EXPECT_TRUE(IsAllZero(&call.vecDescs[1], sizeof(SQsDx3DObjectDesc)));
    EXPECT_EQ(call.vecDescs[2].nValid, 1u);

    const SQsDx3DObject2DResult& r0 = call.vec2Ds[0];
    EXPECT_EQ(r0.nValid, 1u);
    EXPECT_EQ(r0.nPixelCount, 3u); // the left list's count
    EXPECT_EQ(r0.nLineCount, 1u);
    EXPECT_EQ(r0.nPanelCount, 1u);
    EXPECT_EQ(call.vecRightPixels[0][1].x, 9);
    // The tool found two right pixels for three left ones: the third is there, and zero.
    ASSERT_EQ(call.vecRightPixels[0].size(), 3u);
    EXPECT_EQ(call.vecRightPixels[0][2].x, 0);
    EXPECT_EQ(call.vecRightPixels[0][2].y, 0);
    EXPECT_EQ(call.vec2Ds[1].nValid, 1u);
    // No 2D record for object 2: all zero.
    EXPECT_TRUE(IsAllZero(&call.vec2Ds[2], sizeof(SQsDx3DObject2DResult)));
}

TEST_F(SinkToolResultTest, ThreeDObjectsNoneGiveEmptyArrays)
{
    SQs3DObjectCall call;
    CQsAutoRelease<CQsTessilDeviceSink> sink(MakeSink(static_cast<QsDx3DObjectResultCallBack>(On3DObject), &call));
    CQsFake3DObjectResult result;
    sink->OutputResult(&result);
    EXPECT_EQ(call.nCount, 0);
    EXPECT_TRUE(call.bArrays);
}

TEST_F(SinkToolResultTest, ThreeDObjectRecordReleaseClearsEverything)
{
    SQsDx3DObjectDesc desc{};
    desc.pRefPoint = new SQsDx3DPoint{1, 2, 3};
    desc.pPoints = new SQsDx3DPoint[2]();
    desc.pLines = new SQsDx3DObjectLine[1]();
    desc.nPanelCount = 2;
    desc.pPanels = new SQsDx3DObjectPanel[2]();
    desc.pPanels[0].pIndices = new uint32_t[3]();
    CQsTessilDeviceSink::_Release3DObject3DResult(&desc);
    EXPECT_EQ(desc.pRefPoint, nullptr);
    EXPECT_EQ(desc.pPoints, nullptr);
    EXPECT_EQ(desc.pLines, nullptr);
    EXPECT_EQ(desc.pPanels, nullptr);

    SQsDx3DObject2DResult res{};
    res.pLeftRefPixel = new SQsDx2DPoint{1, 2};
    res.pRightPixels = new SQsDx2DPoint[4]();
    CQsTessilDeviceSink::_Release3DObject2DResult(&res);
    EXPECT_EQ(res.pLeftRefPixel, nullptr);
    EXPECT_EQ(res.pRightPixels, nullptr);
    CQsTessilDeviceSink::_Release3DObject3DResult(nullptr);
    CQsTessilDeviceSink::_Release3DObject2DResult(nullptr);
}

// ---- the other tools --------------------------------------------------------------

struct SQsImageCall
{
    int nCalls = 0;
    const void* pItems = nullptr;
    const void* pItems2 = nullptr;
    unsigned int nCount = 0;
    bool bLeft = false;
    bool bRight = false;
    SQsDxImageData imgLeft{};
};

int OnColorMark(SQsDxColorMarkResult* pMarks, int nCount, SQsDxImageData* pLeft, SQsDxImageData* pRight, void* pUser)
{
    auto* p = static_cast<SQsImageCall*>(pUser);
    ++p->nCalls;
    p->pItems = pMarks;
    p->nCount = static_cast<unsigned int>(nCount);
    p->bLeft = pLeft != nullptr;
    p->bRight = pRight != nullptr;
    if (pLeft != nullptr) p->imgLeft = *pLeft;
    return 0;
}

int OnCircle(SQsDx3DCircleObjectResult* p3D, SQsDx2DCircleObjectResult* p2D, unsigned int nCount,
             SQsDxImageData* pLeft, SQsDxImageData* pRight, void* pUser)
{
    auto* p = static_cast<SQsImageCall*>(pUser);
    ++p->nCalls;
    p->pItems = p3D;
    p->pItems2 = p2D;
    p->nCount = nCount;
    p->bLeft = pLeft != nullptr;
    p->bRight = pRight != nullptr;
    if (pLeft != nullptr) p->imgLeft = *pLeft;
    return 0;
}

TEST_F(SinkToolResultTest, ColourMarkWithoutRightImageStillDeliversTheLeft)
{
    SQsGlobalSetting* pSetting = QsGlobalSetting::GetSetting();
    const uint32_t nFormat = pSetting->nOutputImageFormat;
    pSetting->nOutputImageFormat = QSDX_IMAGE_BGR24;
    SQsImageCall call;
    CQsAutoRelease<CQsTessilDeviceSink> sink(MakeSink(static_cast<QsDxColorMarkResultCallBack>(OnColorMark), &call));
    CQsFakeColorMarkResult result;
    result.m_left.Reset(QsMakeTestSurface(40, 30, 0x10));
    sink->OutputResult(&result);
    pSetting->nOutputImageFormat = nFormat;
    ASSERT_EQ(call.nCalls, 1);
    EXPECT_EQ(call.pItems, result.m_vecMarks.data());
    EXPECT_EQ(call.nCount, 2u);
    EXPECT_TRUE(call.bLeft);
    EXPECT_FALSE(call.bRight);
    EXPECT_EQ(call.imgLeft.nWidth, 16u); // converted to the working resolution
    EXPECT_EQ(call.imgLeft.nHeight, 8u);
    EXPECT_EQ(call.imgLeft.nImageType, QSDX_IMAGE_BGR24);
    EXPECT_EQ(result.m_left.Get()->GetRefCount(), 1u);
}

TEST_F(SinkToolResultTest, CircleCountComesFromThe2DCall)
{
    SQsImageCall call;
    CQsAutoRelease<CQsTessilDeviceSink> sink(MakeSink(static_cast<QsDxCircleResultCallBack>(OnCircle), &call));
    CQsFakeCircleResult result;
    result.m_left.Reset(QsMakeTestSurface(16, 8, 1));
    result.m_right.Reset(QsMakeTestSurface(16, 8, 2));
    sink->OutputResult(&result);
    ASSERT_EQ(call.nCalls, 1);
    EXPECT_EQ(call.nCount, 4u);
    EXPECT_EQ(call.pItems, result.m_vec3D.data());
    EXPECT_EQ(call.pItems2, result.m_vec2D.data());
    EXPECT_TRUE(call.bLeft);
    EXPECT_TRUE(call.bRight);
}

struct SQsGrainCall
{
    int nCalls = 0;
    SQsDetectGrainsLaserResult laser{};
    SQsDetectGrainsLaserResult processed{};
    SQsDetectGrainResult grains{};
    int nStatus = -1;
};

int OnGrain(SQsDetectGrainsLaserResult* pLaser, SQsDetectGrainsLaserResult* pProcessed, EQsGrainLaserStatus eStatus,
            SQsDetectGrainResult* pGrains, void* pUser)
{
    auto* p = static_cast<SQsGrainCall*>(pUser);
    ++p->nCalls;
    p->laser = *pLaser;
    p->processed = *pProcessed;
    p->grains = *pGrains;
    p->nStatus = static_cast<int>(eStatus);
    return 0;
}

TEST_F(SinkToolResultTest, GrainRecords)
{
    SQsGrainCall call;
    CQsAutoRelease<CQsTessilDeviceSink> sink(MakeSink(static_cast<QsDxGrainResultCallBack>(OnGrain), &call));
    CQsFakeGrainsResult result;
    result.m_eStatus = QS_GRAIN_LASER_END;
    sink->OutputResult(&result);
    ASSERT_EQ(call.nCalls, 1);
    EXPECT_EQ(call.laser.pPoints, result.m_vecLaser.data());
    EXPECT_EQ(call.laser.nCount, 3);
    EXPECT_EQ(call.processed.pPoints, result.m_vecProcess.data());
    EXPECT_EQ(call.processed.nCount, 2);
    EXPECT_EQ(call.grains.pGrains, reinterpret_cast<SQsLaserGrainsData*>(result.m_vecGrains.data()));
    EXPECT_EQ(call.grains.nCount, 1);
    EXPECT_EQ(call.laser.nReserved12 | call.processed.nReserved12 | call.grains.nReserved12, 0u);
    EXPECT_EQ(call.nStatus, QS_GRAIN_LASER_END);
}

struct SQsSimpleCall
{
    int nCalls = 0;
    int nStatus = -1;
    const void* pItems = nullptr;
    unsigned int nCount = 0;
    SQsDxDivRebarBlockData block{};
};

void OnAggregate(EQsAggerateLaserStatus eStatus, SQsDx3DPosition* pPoints, unsigned int nCount, void* pUser)
{
    auto* p = static_cast<SQsSimpleCall*>(pUser);
    ++p->nCalls;
    p->nStatus = static_cast<int>(eStatus);
    p->pItems = pPoints;
    p->nCount = nCount;
}

void OnCircleMark(SQsCircleMarkPosInfo* pMarks, int nCount, void* pUser)
{
    auto* p = static_cast<SQsSimpleCall*>(pUser);
    ++p->nCalls;
    p->pItems = pMarks;
    p->nCount = static_cast<unsigned int>(nCount);
}

void OnDivRebar(SQsDxDivRebarBlockData* pBlock, void* pUser)
{
    auto* p = static_cast<SQsSimpleCall*>(pUser);
    ++p->nCalls;
    p->block = *pBlock;
}

TEST_F(SinkToolResultTest, AggregateAsksForPointsBeforeStatus)
{
    SQsSimpleCall call;
    CQsAutoRelease<CQsTessilDeviceSink> sink(MakeSink(static_cast<QsDxAggregateResultCallBack>(OnAggregate), &call));
    CQsFakeAggregateResult result;
    sink->OutputResult(&result);
    ASSERT_EQ(call.nCalls, 1);
    EXPECT_EQ(call.nStatus, QS_AGGREGATE_LASER_END);
    EXPECT_EQ(call.pItems, result.m_vecPoints.data());
    EXPECT_EQ(call.nCount, 4u);
    EXPECT_EQ(result.m_vecCalls, (std::vector<std::string>{"GetLaser3DResult", "GetStatus"}));
}

TEST_F(SinkToolResultTest, InfraredMarksOfBothTypes)
{
    SQsSimpleCall call;
    CQsAutoRelease<CQsTessilDeviceSink> sink(MakeSink(static_cast<QsDxCircleMarkResultCallBack>(OnCircleMark), &call));
    CQsFakeInfraredMarkResult result;
    for (int nType : {18, 19}) {
        result.m_nType = nType;
        sink->OutputResult(&result);
    }
    EXPECT_EQ(call.nCalls, 2);
    EXPECT_EQ(call.pItems, result.m_vecMarks.data());
    EXPECT_EQ(call.nCount, 3u);
}

TEST_F(SinkToolResultTest, DividedRebarBlock)
{
    SQsSimpleCall call;
    call.block.nReserved0 = 0xDEADBEEF;
    CQsAutoRelease<CQsTessilDeviceSink> sink(MakeSink(static_cast<QsDxDivRebarResultCallBack>(OnDivRebar), &call));
    CQsFakeDivRebarResult result;
    sink->OutputResult(&result);
    ASSERT_EQ(call.nCalls, 1);
    EXPECT_EQ(call.block.nReserved0, 0u);
    EXPECT_EQ(call.block.pLines, result.m_vecLines.data());
    EXPECT_EQ(call.block.nLineCount, 7u);
}

TEST_F(SinkToolResultTest, ResultWithoutItsCallbackIsNotTouched)
{
    // A sink for divided rebars leaves every other tool's result alone.
    SQsSimpleCall call;
    CQsAutoRelease<CQsTessilDeviceSink> sink(MakeSink(static_cast<QsDxDivRebarResultCallBack>(OnDivRebar), &call));
    CQsFakeColorMarkResult colour;
    CQsFakeAggregateResult aggregate;
    CQsFakeCircleResult circle;
    CQsFake3DObjectResult objects;
    objects.m_vec3D = {Make3DInfo(1.0)};
    objects.m_vecHas3D = {true};
    objects.m_vec2D = {Make2DInfo(1)};
    objects.m_vecHas2D = {true};
    sink->OutputResult(&colour);
    sink->OutputResult(&aggregate);
    sink->OutputResult(&circle);
    sink->OutputResult(&objects);
    SQsLogisticsLine lg(IQsLogisticsAdditionData::QS_LOGISTICS_STATUS_END, 1, 1, false);
    sink->OutputResult(&lg.line);
    EXPECT_EQ(call.nCalls, 0);
    EXPECT_TRUE(colour.m_vecCalls.empty());
    EXPECT_TRUE(aggregate.m_vecCalls.empty());
    EXPECT_TRUE(circle.m_vecCalls.empty());
    EXPECT_EQ(lg.pAddition->m_nResultCalls, 0);
    EXPECT_EQ(sink->GetLogisticsObjState(), -1);

    // A result whose type says divided rebar but that is no such result is ignored.
    CQsFakeColorMarkResult wrong;
    wrong.m_nType = 23;
    sink->OutputResult(&wrong);
    EXPECT_EQ(call.nCalls, 0);
}

} // namespace
