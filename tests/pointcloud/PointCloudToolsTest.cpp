// The point-cloud tools: depth images of hand-made lines (grey values worked
// out by hand), their callback, the generator's image and depth TIFF, the
// colour tool's projection, and the depth-range refresh from the simulated
// sensor's ROI pair and Q matrix.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "common/QsSimDeviceTest.h"
#include "sim/QsSimRegisterMap.h"

#include "QsDxSDK.h"

namespace {

/** One line of type 1 (SQsDx3DPointF records) at scan step dStep; the points stay the caller's. */
SQsLaserLineData MakeLine(std::vector<SQsDx3DPointF>& vecPoints, double dStep = 0.0)
{
    SQsLaserLineData line;
    std::memset(&line, 0, sizeof(line));
    line.p3DPoints = vecPoints.data();
    line.nPointCount = int32_t(vecPoints.size());
    line.dXOffsetStep = dStep;
    return line;
}

/** What the callback saw of one image. */
struct SQsSeenImage
{
    uint32_t nWidth = 0, nHeight = 0;
    uint64_t nFirstLine = 0;
    std::vector<unsigned char> vecGrey;
    std::vector<uint8_t> vecValid;
    std::vector<SQsDx3DPoint> vecPoints;
};

void KeepImage(const SQsDxImageData* pImage, const SQs3DPointMapTable* pTable, void* pUser)
{
    auto* pSeen = static_cast<std::vector<SQsSeenImage>*>(pUser);
    SQsSeenImage seen;
    seen.nWidth = pImage->nWidth;
    seen.nHeight = pImage->nHeight;
    seen.nFirstLine = pTable->nFirstLine;
    seen.vecGrey.assign(pImage->pData, pImage->pData + pImage->nSize);
    const size_t nCells = size_t(pTable->nWidth) * pTable->nHeight;
    seen.vecValid.assign(pTable->pValid, pTable->pValid + nCells);
    seen.vecPoints.assign(pTable->pPoints, pTable->pPoints + nCells);
    pSeen->push_back(seen);
}

TEST(PointCloudToolRecords, LayoutsAsThePublicHeaderStatesThem)
{
    EXPECT_EQ(sizeof(SQsCloudPointAPParam), 32u);
    EXPECT_EQ(offsetof(SQsCloudPointAPParam, fZStep), 4u);
    EXPECT_EQ(offsetof(SQsCloudPointAPParam, fYStep), 8u);
    EXPECT_EQ(offsetof(SQsCloudPointAPParam, fNearest), 12u);
    EXPECT_EQ(offsetof(SQsCloudPointAPParam, fFarthest), 16u);
    EXPECT_EQ(sizeof(SQs3DPointMapTable), 32u);
    EXPECT_EQ(offsetof(SQs3DPointMapTable, nFirstLine), 8u);
    EXPECT_EQ(offsetof(SQs3DPointMapTable, pPoints), 16u);
    EXPECT_EQ(offsetof(SQs3DPointMapTable, pValid), 24u);
}

class PointCloudDepthToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
        m_pTool = QsDx_CreateCloudPointAPTool();
        ASSERT_NE(m_pTool, nullptr);
    }
    void TearDown() override
    {
        if (m_pTool != nullptr) {
            EXPECT_EQ(QsDx_DestroyCloudPointAPTool(m_pTool), 0);
        }
        QsDx_Destroy();
    }
    void* m_pTool = nullptr;
};

TEST_F(PointCloudDepthToolTest, LinesBecomeRowsOfDepthImagesOnePerFullImageAndTheRestAtTheEnd)
{
    // Z step 2, nearest 300: grey = whole part of (z - 300) / 2, limited to 0..255.
    SQsCloudPointAPParam param = {QSDX_CLOUD_POINT_AP_MODE_MANUAL, 2.0f, 1.0f, 300.0f, 800.0f, {0, 0, 0}};
    ASSERT_EQ(QsDx_SetCloudPointAPParam(m_pTool, &param), 0);
    ASSERT_EQ(QsDx_SetCloudPointAPImageWidth(m_pTool, 3), 0);
    std::vector<SQsSeenImage> vecSeen;
    ASSERT_EQ(QsDx_BeginCloudPointAfterProc(m_pTool, 2, QS_RESULT_3D_POINTF, 0, KeepImage, &vecSeen), 0);
    int nHeight = 0;
    EXPECT_EQ(QsDx_GetCloudPointAPImageHeight(m_pTool, &nHeight), 0);
    EXPECT_EQ(nHeight, 2);

    const float fNaN = std::nanf("");
    // Line 0: 300 -> 0, 310 -> 5, 1000 -> 350 limited to 255; its fourth point lies past the width.
    std::vector<SQsDx3DPointF> vec0 = {{0, -1, 300}, {0, 0, 310}, {0, 1, 1000}, {0, 2, 302}};
    // Line 1: 299 -> -0.5 limited to 0, 301 -> 0.5 -> 0, a depth that is not a number: no point.
    std::vector<SQsDx3DPointF> vec1 = {{1, -1, 299}, {1, 0, 301}, {1, 1, fNaN}};
    // Line 2: 320 -> 10, then no points: the last, one-row image.
    std::vector<SQsDx3DPointF> vec2 = {{2, -1, 320}};
    SQsLaserLineData arrLines[3] = {MakeLine(vec0), MakeLine(vec1), MakeLine(vec2)};
    for (const SQsLaserLineData& line : arrLines) ASSERT_EQ(QsDx_CloudPointAfterProc(m_pTool, &line), 0);
    ASSERT_EQ(vecSeen.size(), 1u) << "one full image of two rows";
    EXPECT_EQ(QsDx_EndCloudPointAfterProc(m_pTool), 0);
    ASSERT_EQ(vecSeen.size(), 2u) << "the row left goes out at the end";
    EXPECT_EQ(QsDx_EndCloudPointAfterProc(m_pTool), 0) << "a second end";
    EXPECT_EQ(QsDx_CloudPointAfterProc(m_pTool, &arrLines[0]), 0) << "outside a run: ignored";
    EXPECT_EQ(vecSeen.size(), 2u) << "nothing more after the end";

    const SQsSeenImage& first = vecSeen[0];
    EXPECT_EQ(first.nWidth, 3u);
    EXPECT_EQ(first.nHeight, 2u);
    EXPECT_EQ(first.nFirstLine, 0u);
    EXPECT_EQ(first.vecGrey, (std::vector<unsigned char>{0, 5, 255, 0, 0, 0}));
    EXPECT_EQ(first.vecValid, (std::vector<uint8_t>{1, 1, 1, 1, 1, 0}));
    EXPECT_DOUBLE_EQ(first.vecPoints[1].z, 310.0);
    EXPECT_DOUBLE_EQ(first.vecPoints[3].x, 1.0);
    EXPECT_DOUBLE_EQ(first.vecPoints[3].y, -1.0);
    const SQsSeenImage& last = vecSeen[1];
    EXPECT_EQ(last.nWidth, 3u);
    EXPECT_EQ(last.nHeight, 1u);
    EXPECT_EQ(last.nFirstLine, 2u);
    EXPECT_EQ(last.vecGrey, (std::vector<unsigned char>{10, 0, 0}));
    EXPECT_EQ(last.vecValid, (std::vector<uint8_t>{1, 0, 0}));

    // Base-line mode: each column's reference is the base line's depth (the nearest past its end):
    // (300 - 290) / 2 = 5, (310 - 300) / 2 = 5, (320 - 300) / 2 = 10.
    const float arrBase[2] = {290.0f, 300.0f};
    ASSERT_EQ(QsDx_SetCloudPointAPBaseLine(m_pTool, arrBase, 2), 0);
    ASSERT_EQ(QsDx_EnableCloudPointAPBaseLineMode(m_pTool, 1), 0);
    EXPECT_EQ(QsDx_IsEnableCloudPointAPBaseLineMode(m_pTool), 1);
    vecSeen.clear();
    ASSERT_EQ(QsDx_BeginCloudPointAfterProc(m_pTool, 5, QS_RESULT_3D_POINTF, 0, KeepImage, &vecSeen), 0);
    std::vector<SQsDx3DPointF> vecBase = {{0, 0, 300}, {0, 1, 310}, {0, 2, 320}};
    const SQsLaserLineData baseLine = MakeLine(vecBase);
    ASSERT_EQ(QsDx_CloudPointAfterProc(m_pTool, &baseLine), 0);
    ASSERT_EQ(QsDx_EndCloudPointAfterProc(m_pTool), 0);
    ASSERT_EQ(vecSeen.size(), 1u);
    EXPECT_EQ(vecSeen[0].vecGrey, (std::vector<unsigned char>{5, 5, 10}));
}

TEST_F(PointCloudDepthToolTest, ParametersAndArgumentsAreCheckedAndTheToolsPointerIsValidated)
{
    // A record in a mode other than 2 is read back as it was set (no device to refresh from anyway).
    SQsCloudPointAPParam param = {1, 0.5f, 0.25f, 12.0f, 34.0f, {0, 0, 0}};
    ASSERT_EQ(QsDx_SetCloudPointAPParam(m_pTool, &param), 0);
    SQsCloudPointAPParam back;
    std::memset(&back, 0xEE, sizeof(back));
    ASSERT_EQ(QsDx_GetCloudPointAPParam(m_pTool, &back), 0);
    EXPECT_EQ(std::memcmp(&back, &param, sizeof(param)), 0);
    // Mode 2 without a device: the record stays as it is.
    param.nMode = QSDX_CLOUD_POINT_AP_MODE_DEVICE;
    ASSERT_EQ(QsDx_SetCloudPointAPParam(m_pTool, &param), 0);
    ASSERT_EQ(QsDx_GetCloudPointAPParam(m_pTool, &back), 0);
    EXPECT_EQ(std::memcmp(&back, &param, sizeof(param)), 0);

    // A Z step of 0 is refused and the record is not overwritten.
    SQsCloudPointAPParam bad = {0, 0.0f, 1.0f, 0.0f, 1.0f, {0, 0, 0}};
    EXPECT_EQ(QsDx_SetCloudPointAPParam(m_pTool, &bad), QSDX_E_INVALID_PARAM);
    EXPECT_EQ(bad.fZStep, 0.0f);
    ASSERT_EQ(QsDx_GetCloudPointAPParam(m_pTool, &back), 0);
    EXPECT_EQ(back.fZStep, 0.5f);

    EXPECT_EQ(QsDx_SetCloudPointAPParam(m_pTool, nullptr), QSDX_E_INVALID_PARAM);
    EXPECT_EQ(QsDx_GetCloudPointAPParam(m_pTool, nullptr), QSDX_E_INVALID_PARAM);
    EXPECT_EQ(QsDx_GetCloudPointAPImageHeight(m_pTool, nullptr), QSDX_E_INVALID_PARAM);
    EXPECT_EQ(QsDx_BeginCloudPointAfterProc(m_pTool, 0, 1, 0, KeepImage, nullptr), QSDX_E_INVALID_PARAM);
    EXPECT_EQ(QsDx_BeginCloudPointAfterProc(m_pTool, 4, 7, 0, KeepImage, nullptr), QSDX_E_INVALID_PARAM);
    EXPECT_EQ(QsDx_BeginCloudPointAfterProc(m_pTool, 65536, 1, 0, KeepImage, nullptr), QSDX_E_INVALID_PARAM);
    ASSERT_EQ(QsDx_SetCloudPointAPImageWidth(m_pTool, 65536), 0);
    EXPECT_EQ(QsDx_BeginCloudPointAfterProc(m_pTool, 4, 1, 0, KeepImage, nullptr), QSDX_E_INVALID_PARAM);
    ASSERT_EQ(QsDx_SetCloudPointAPImageWidth(m_pTool, 0), 0);
    EXPECT_EQ(QsDx_AttachHandleForCloudPointAP(m_pTool, nullptr), QSDX_E_INVALID_HANDLE);
    int nNotAHandle = 0;
    EXPECT_EQ(QsDx_AttachHandleForCloudPointAP(m_pTool, &nNotAHandle), QSDX_E_INVALID_HANDLE);
    EXPECT_EQ(QsDx_AttachDetectToolForCloudPointAP(m_pTool, nullptr), -79980);
    EXPECT_EQ(QsDx_AttachDetectToolForCloudPointAP(m_pTool, &nNotAHandle), -79980);

    // Every function refuses a null tool and one that was never handed out (-59993), the query answers 0.
    int nHeight = 0;
    for (void* pTool : {static_cast<void*>(nullptr), static_cast<void*>(&nNotAHandle)}) {
        EXPECT_EQ(QsDx_AttachHandleForCloudPointAP(pTool, nullptr), -59993);
        EXPECT_EQ(QsDx_AttachDetectToolForCloudPointAP(pTool, nullptr), -59993);
        EXPECT_EQ(QsDx_DetachHandleForCloudPointAP(pTool), -59993);
        EXPECT_EQ(QsDx_SetCloudPointAPBaseLine(pTool, nullptr, 0), -59993);
        EXPECT_EQ(QsDx_SetCloudPointAPParam(pTool, &param), -59993);
        EXPECT_EQ(QsDx_GetCloudPointAPParam(pTool, &param), -59993);
        EXPECT_EQ(QsDx_GetCloudPointAPImageHeight(pTool, &nHeight), -59993);
        EXPECT_EQ(QsDx_EnableCloudPointAPBaseLineMode(pTool, 1), -59993);
        EXPECT_EQ(QsDx_IsEnableCloudPointAPBaseLineMode(pTool), 0);
        EXPECT_EQ(QsDx_SetCloudPointAPImageWidth(pTool, 4), -59993);
        EXPECT_EQ(QsDx_BeginCloudPointAfterProc(pTool, 1, 1, 0, nullptr, nullptr), -59993);
        EXPECT_EQ(QsDx_CloudPointAfterProc(pTool, nullptr), -59993);
        EXPECT_EQ(QsDx_EndCloudPointAfterProc(pTool), -59993);
        EXPECT_EQ(QsDx_DestroyCloudPointAPTool(pTool), -59993);
    }
    // A run begun and never ended is dropped with its callback when the tool goes; the pointer is then refused.
    ASSERT_EQ(QsDx_BeginCloudPointAfterProc(m_pTool, 3, 1, 0, KeepImage, nullptr), 0);
    ASSERT_EQ(QsDx_BeginCloudPointAfterProc(m_pTool, 3, 1, 0, KeepImage, nullptr), 0) << "replaces the first";
    EXPECT_EQ(QsDx_DestroyCloudPointAPTool(m_pTool), 0);
    EXPECT_EQ(QsDx_EndCloudPointAfterProc(m_pTool), -59993);
    m_pTool = nullptr;
    QsDx_Destroy();
    EXPECT_EQ(QsDx_CreateCloudPointAPTool(), nullptr) << "not initialised";
}

/**
 * The simulated sensor with a colour camera (unless a test says otherwise),
 * a Q matrix, a fixed disparity and a ROI pair chosen by hand.
 */
class PointCloudToolsRoadTest : public CQsSimDeviceTest
{
protected:
    /** The profile and the records of the fixture on sim. */
    static void InstallSensor(CQsSimSensor& sim, CQsSimDeviceProfile& profile, bool bColourCamera)
    {
        SQsSimDeviceProfileParam param;
        param.bColorCamera = bColourCamera;
        param.nROIWidth = 17;
        profile.Install(sim, param);
        CQsSimRegisterMap& regs = sim.Registers();
        // Q: Q[3] = -640, Q[7] = -512 (principal point of the 1280 x 1024 sensor),
        // Q[11] / Q[14] = 11100 / 0.5 = 22200.
        double arrQ[16] = {};
        arrQ[0] = arrQ[5] = 1.0;
        arrQ[3] = -640.0;
        arrQ[7] = -512.0;
        arrQ[11] = 11100.0;
        arrQ[14] = 0.5;
        regs.Define(0x300000, sizeof(arrQ), arrQ);
        regs.DefineU32(0x300080, 20); // the fixed disparity (byte 504 of the device record)
        // ROI record {width 17, height 512, left top 0, left left 137, right left 100, right top 0} and
        // its read-back (left, right, then the calibrated copies; right and bottom one past the last):
        // left columns 137..154, right columns 100..117.
        const uint32_t arrROI[6] = {17, 512, 0, 137, 100, 0};
        regs.Define(0x400214, sizeof(arrROI), arrROI);
        const int32_t arrReadBack[16] = {137, 154, 0, 512, 100, 117, 0, 512, 137, 154, 0, 512, 100, 117, 0, 512};
        regs.Define(0x40006C, sizeof(arrReadBack), arrReadBack);
    }

    void SetUp() override
    {
        InstallSensor(m_sim, m_profile, m_bColourCamera);
        _StartAndOpen("sim-cloud-tools-key");
    }
    bool m_bColourCamera = true;
};

/** The same sensor without its colour camera (a multi-device set leaves colour sensors out). */
class PointCloudToolsPlainRoadTest : public PointCloudToolsRoadTest
{
protected:
    PointCloudToolsPlainRoadTest() { m_bColourCamera = false; }
};

/** A new after-processing tool in mode 2 with the record {2, 3, 0.75, 1, 2}. */
void* MakeDeviceModeTool()
{
    void* pTool = QsDx_CreateCloudPointAPTool();
    SQsCloudPointAPParam param = {QSDX_CLOUD_POINT_AP_MODE_DEVICE, 3.0f, 0.75f, 1.0f, 2.0f, {0, 0, 0}};
    EXPECT_EQ(QsDx_SetCloudPointAPParam(pTool, &param), 0);
    return pTool;
}

/**
 * The fixture's depth range, read back with the Y step expected. Widest disparity: left right edge
 * 154 - right left edge 100 + 20 = 74 -> nearest 22200 / 74 = 300; narrowest: 137 - 117 + 20 = 40 ->
 * farthest 22200 / 40 = 555; Z step (555 - 300) / 255 = 1.
 */
void ExpectFixtureRange(void* pTool, float fYStep)
{
    SQsCloudPointAPParam back = {};
    ASSERT_EQ(QsDx_GetCloudPointAPParam(pTool, &back), 0);
    EXPECT_EQ(back.nMode, 2);
    EXPECT_FLOAT_EQ(back.fNearest, 300.0f);
    EXPECT_FLOAT_EQ(back.fFarthest, 555.0f);
    EXPECT_FLOAT_EQ(back.fZStep, 1.0f);
    EXPECT_FLOAT_EQ(back.fYStep, fYStep);
}

TEST_F(PointCloudToolsRoadTest, TheDepthRangeComesFromTheDevicesROIPairAndQMatrix)
{
    void* pTool = MakeDeviceModeTool();
    ASSERT_NE(pTool, nullptr);
    ASSERT_EQ(QsDx_AttachHandleForCloudPointAP(pTool, m_hDevice), 0);
    // No laser tool is bound yet: the Y step stays 0.75.
    ExpectFixtureRange(pTool, 0.75f);
    SQsCloudPointAPParam back = {};

    // With the handle's laser tool at a fixed step of 0.5 mm the Y step is its distance per frame ...
    ASSERT_EQ(QsDx_BeginDetectLaser(m_hDevice), 0);
    ASSERT_EQ(QsDx_SetPointCloudProcMode(m_hDevice, 3), 0);
    ASSERT_EQ(QsDx_SetLaserLineFixedStep(m_hDevice, 0.5), 0);
    ASSERT_EQ(QsDx_GetCloudPointAPParam(pTool, &back), 0);
    EXPECT_FLOAT_EQ(back.fYStep, 0.5f);
    // ... unless the lines the tool was given stepped further (2 mm), also at a begin.
    std::vector<SQsSeenImage> vecSeen;
    ASSERT_EQ(QsDx_BeginCloudPointAfterProc(pTool, 1, QS_RESULT_3D_POINTF, 0, KeepImage, &vecSeen), 0);
    std::vector<SQsDx3DPointF> vecPoints = {{0, 0, 300}, {0, 1, 400}, {0, 2, 555}, {0, 3, 600}};
    const SQsLaserLineData line = MakeLine(vecPoints, 2.0);
    ASSERT_EQ(QsDx_CloudPointAfterProc(pTool, &line), 0);
    ASSERT_EQ(vecSeen.size(), 1u);
    // With nearest 300 and a Z step of 1 the grey is the depth over 300.
    EXPECT_EQ(vecSeen[0].vecGrey, (std::vector<unsigned char>{0, 100, 255, 255}));
    ASSERT_EQ(QsDx_EndCloudPointAfterProc(pTool), 0);
    ASSERT_EQ(QsDx_GetCloudPointAPParam(pTool, &back), 0);
    EXPECT_FLOAT_EQ(back.fYStep, 2.0f);

    // Detached, the record is read back as it stands.
    ASSERT_EQ(QsDx_DetachHandleForCloudPointAP(pTool), 0);
    SQsCloudPointAPParam kept = {QSDX_CLOUD_POINT_AP_MODE_DEVICE, 3.0f, 0.75f, 1.0f, 2.0f, {0, 0, 0}};
    ASSERT_EQ(QsDx_SetCloudPointAPParam(pTool, &kept), 0);
    ASSERT_EQ(QsDx_GetCloudPointAPParam(pTool, &back), 0);
    EXPECT_FLOAT_EQ(back.fNearest, 1.0f);
    EXPECT_FLOAT_EQ(back.fZStep, 3.0f);
    EXPECT_EQ(QsDx_DestroyCloudPointAPTool(pTool), 0);
    QsDx_EndDetectLaser(m_hDevice);
}

TEST_F(PointCloudToolsPlainRoadTest, WithoutAColourCameraThereIsNoColourTool)
{
    EXPECT_EQ(QsDx_CreateRGBCloudPointTool(m_hDevice), nullptr);
    EXPECT_EQ(QsDx_CreateRGBCloudPointTool(nullptr), nullptr);
}

TEST_F(PointCloudToolsPlainRoadTest, AnAttachedMultiDeviceToolMeasuresWithItsMaster)
{
    // A set of two sensors: the fixture's, calibrated as index 0 (the master), and a second one as index 1.
    CQsSimSensor sim2;
    CQsSimDeviceProfile profile2;
    InstallSensor(sim2, profile2, false);
    // The second sensor's right ROI lies 10 columns further right: it would see 22200 / 64 = 346.875 as nearest.
    const int32_t arrReadBack[16] = {137, 154, 0, 512, 110, 127, 0, 512, 137, 154, 0, 512, 110, 127, 0, 512};
    sim2.Registers().Define(0x40006C, sizeof(arrReadBack), arrReadBack);
    ASSERT_TRUE(sim2.StartOnLoopback());
    int nErr = 1;
    void* arrHandles[2] = {m_hDevice, QsSimOpenDevice(sim2.GetAddress(), "sim-cloud-tools-second", &nErr)};
    ASSERT_NE(arrHandles[1], nullptr) << nErr;
    const double arrMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const double arrRange[2] = {-1e12, 1e12};
    for (unsigned k = 0; k < 2; ++k) {
        ASSERT_EQ(QsDx_WriteMultiDevData(arrHandles[k], k, arrMatrix, arrRange), 0);
        ASSERT_EQ(QsDx_WriteMultiDevOrder(arrHandles[k], int(k)), 0);
    }
    int nStatus = 1;
    void* hMulti = QsDx_BeginMultiDeviceDetectLaser(arrHandles, 2, &nStatus);
    ASSERT_NE(hMulti, nullptr) << nStatus;
    ASSERT_EQ(QsDx_SetMulDevPointCloudProcMode(hMulti, 3), 0);
    ASSERT_EQ(QsDx_SetMulDevFixedStep(hMulti, 1.5), 0);

    void* pTool = MakeDeviceModeTool();
    ASSERT_NE(pTool, nullptr);
    ASSERT_EQ(QsDx_AttachDetectToolForCloudPointAP(pTool, hMulti), 0);
    // No device attached: the master's ROI pair gives 300 and 555, the set's fixed step the Y step.
    ExpectFixtureRange(pTool, 1.5f);
    // The tool keeps its own reference: ending the set first leaves it usable until it is destroyed.
    EXPECT_EQ(QsDx_EndMultiDeviceDetectLaser(&hMulti), 0);
    ExpectFixtureRange(pTool, 1.5f);
    EXPECT_EQ(QsDx_DestroyCloudPointAPTool(pTool), 0);
    QsDx_CloseDevice(arrHandles[1]);
    sim2.Stop();
}

TEST_F(PointCloudToolsRoadTest, TheGeneratorsImageSpansThePointsDepthsAndItsTiffReadsBack)
{
    EXPECT_EQ(QsDx_CreateImageGenerator(nullptr), nullptr);
    void* pGenerator = QsDx_CreateImageGenerator(m_hDevice);
    ASSERT_NE(pGenerator, nullptr);
    SQsDxImageData* pImage = nullptr;
    EXPECT_EQ(QsDx_GetImageFromImageGenerator(pGenerator, &pImage), -1) << "no push yet";
    EXPECT_EQ(QsDx_BeginPushPointToImageGenerator(pGenerator, 9), QSDX_E_INVALID_PARAM);
    ASSERT_EQ(QsDx_BeginPushPointToImageGenerator(pGenerator, QS_RESULT_3D_POINTF), 0);
    // Depths 100..300: grey = whole part of (z - 100) / 200 x 255: 0, 127 (127.5), 255; 150 -> 63 (63.75).
    std::vector<SQsDx3DPointF> vec0 = {{0, 1, 100}, {0, 2, 200}, {0, 3, 300}};
    std::vector<SQsDx3DPointF> vec1 = {{1, 1, 150}};
    const SQsLaserLineData arrLines[2] = {MakeLine(vec0), MakeLine(vec1)};
    for (const SQsLaserLineData& line : arrLines) ASSERT_EQ(QsDx_PushPointToImageGenerator(pGenerator, &line), 0);
    ASSERT_EQ(QsDx_EndPushPointToImageGenerator(pGenerator), 0);

    EXPECT_EQ(QsDx_GetImageFromImageGenerator(pGenerator, nullptr), QSDX_E_NULL_POINTER);
    ASSERT_EQ(QsDx_GetImageFromImageGenerator(pGenerator, &pImage), 0);
    ASSERT_NE(pImage, nullptr);
    EXPECT_EQ(pImage->nWidth, 3u);
    EXPECT_EQ(pImage->nHeight, 2u);
    ASSERT_EQ(pImage->nSize, 6u);
    EXPECT_EQ(std::vector<unsigned char>(pImage->pData, pImage->pData + 6),
              (std::vector<unsigned char>{0, 127, 255, 63, 0, 0}));
    QsDx_ReleaseImage(&pImage);

    SQsDx3DPoint point = {};
    ASSERT_EQ(QsDx_Find3DPointFrom2DPosForImageGenerator(pGenerator, 1, 0, &point), 0);
    EXPECT_DOUBLE_EQ(point.y, 2.0);
    EXPECT_DOUBLE_EQ(point.z, 200.0);
    EXPECT_EQ(QsDx_Find3DPointFrom2DPosForImageGenerator(pGenerator, 1, 1, &point), QSDX_E_INVALID_PARAM) << "empty";
    EXPECT_EQ(QsDx_Find3DPointFrom2DPosForImageGenerator(pGenerator, 3, 0, &point), QSDX_E_INVALID_PARAM);
    EXPECT_EQ(QsDx_Find3DPointFrom2DPosForImageGenerator(pGenerator, 0, 0, nullptr), QSDX_E_NULL_VALUE);

    // The depth TIFF through the library's own loader: X, Y, Z a pixel, 0, 0, 0 where no point lies.
    char szDir[] = "/tmp/qsdx-cloud-tools-XXXXXX";
    ASSERT_NE(mkdtemp(szDir), nullptr);
    const std::string strPath = std::string(szDir) + "/depth.tiff";
    EXPECT_EQ(QsDx_SaveDepthMapImageFromImageGenerator(pGenerator, nullptr), QSDX_E_NULL_VALUE);
    ASSERT_EQ(QsDx_SaveDepthMapImageFromImageGenerator(pGenerator, strPath.c_str()), 0);
    unsigned int nWidth = 0, nHeight = 0, nCount = 6;
    SQsDx3DPointF arrBack[6] = {};
    ASSERT_EQ(QsDx_LoadDepthMapTiffImage(strPath.c_str(), &nWidth, &nHeight, arrBack, &nCount), 0);
    EXPECT_EQ(nWidth, 3u);
    EXPECT_EQ(nHeight, 2u);
    EXPECT_EQ(nCount, 6u);
    const SQsDx3DPointF arrExpected[6] = {{0, 1, 100}, {0, 2, 200}, {0, 3, 300}, {1, 1, 150}, {0, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(arrBack[i].x, arrExpected[i].x) << i;
        EXPECT_EQ(arrBack[i].y, arrExpected[i].y) << i;
        EXPECT_EQ(arrBack[i].z, arrExpected[i].z) << i;
    }
    unlink(strPath.c_str());
    rmdir(szDir);

    // A push without points has no image; a null or destroyed generator is refused.
    ASSERT_EQ(QsDx_BeginPushPointToImageGenerator(pGenerator, QS_RESULT_3D_POINTF), 0);
    ASSERT_EQ(QsDx_EndPushPointToImageGenerator(pGenerator), 0);
    EXPECT_EQ(QsDx_GetImageFromImageGenerator(pGenerator, &pImage), -1);
    EXPECT_EQ(QsDx_SaveDepthMapImageFromImageGenerator(pGenerator, "/tmp/never-written.tiff"), -1);
    EXPECT_EQ(QsDx_DestroyImageGenerator(pGenerator), 0);
    for (void* pNone : {static_cast<void*>(nullptr), pGenerator}) {
        EXPECT_EQ(QsDx_BeginPushPointToImageGenerator(pNone, 1), QSDX_E_NULL_VALUE);
        EXPECT_EQ(QsDx_PushPointToImageGenerator(pNone, nullptr), QSDX_E_NULL_VALUE);
        EXPECT_EQ(QsDx_EndPushPointToImageGenerator(pNone), QSDX_E_NULL_VALUE);
        EXPECT_EQ(QsDx_GetImageFromImageGenerator(pNone, &pImage), QSDX_E_NULL_VALUE);
        EXPECT_EQ(QsDx_SaveDepthMapImageFromImageGenerator(pNone, "x.tiff"), QSDX_E_NULL_VALUE);
        EXPECT_EQ(QsDx_Find3DPointFrom2DPosForImageGenerator(pNone, 0, 0, &point), QSDX_E_NULL_VALUE);
        EXPECT_EQ(QsDx_DestroyImageGenerator(pNone), QSDX_E_NULL_VALUE);
    }
}

TEST_F(PointCloudToolsRoadTest, TheColourToolProjectsPointsToTheColourCameraAndFindsThemAgain)
{
    void* pTool = QsDx_CreateRGBCloudPointTool(m_hDevice);
    ASSERT_NE(pTool, nullptr);
    // Q of the fixture: u = x 11100 / z + 640, v = y 11100 / z + 512 on the 1280 x 1024 sensor,
    // scaled to the 64 x 48 colour camera by 64 / 1280 = 0.05 and 48 / 1024 = 0.046875.
    // (111, 37, 555): w = 20, u = 2220 + 640 = 2860 -> 143, v = 740 + 512 = 1252 -> 58.6875 -> 59.
    // (-111, 74, 1110): w = 10, u = -1110 + 640 = -470 -> -23.5 -> -23 (halves up), v = 1252 -> 59.
    // (0, 0, 555): u = 640 -> 32, v = 512 -> 24.
    struct SQsProjection
    {
        SQsDx3DPoint point;
        SQsDx2DPoint pixel;
    };
    const SQsProjection arrCases[] = {
        {{111, 37, 555}, {143, 59}},
        {{-111, 74, 1110}, {-23, 59}},
        {{0, 0, 555}, {32, 24}},
    };
    for (const SQsProjection& tc : arrCases) {
        SQsDx2DPoint pixel = {-7, -7};
        ASSERT_EQ(QsDx_Find2DPosFrom3DPointForRGBCloudPointTool(pTool, &pixel, tc.point), 0);
        EXPECT_EQ(pixel.x, tc.pixel.x) << tc.point.x;
        EXPECT_EQ(pixel.y, tc.pixel.y) << tc.point.x;
    }
    SQsDx2DPoint pixel = {};
    EXPECT_EQ(QsDx_Find2DPosFrom3DPointForRGBCloudPointTool(pTool, &pixel, SQsDx3DPoint{1, 1, 0}),
              QSDX_E_INVALID_PARAM);
    EXPECT_EQ(QsDx_Find2DPosFrom3DPointForRGBCloudPointTool(pTool, nullptr, SQsDx3DPoint{1, 1, 1}), QSDX_E_NULL_VALUE);

    // Back: the pushed point nearest the colour pixel within 1 pixel.
    // (0, 0, 555) is seen at (32, 24) exactly; (11.1, 0, 555) at (43.1, 24): u = 222 + 640 = 862 -> 43.1;
    // (0, 22.2, 555) at (32, 44.8125): v = 444 + 512 = 956 -> 44.8125.
    ASSERT_EQ(QsDx_BeginPushPointToRGBCloudPointTool(pTool, QS_RESULT_3D_POINTF), 0);
    std::vector<SQsDx3DPointF> vecPoints = {{0, 0, 555}, {11.1f, 0, 555}, {0, 22.2f, 555}};
    const SQsLaserLineData line = MakeLine(vecPoints);
    ASSERT_EQ(QsDx_PushPointToRGBCloudPointTool(pTool, &line), 0);
    ASSERT_EQ(QsDx_EndPushPointToRGBCloudPointTool(pTool), 0);
    // Round trip of (0, 0, 555): 3D -> (32, 24) -> 3D.
    ASSERT_EQ(QsDx_Find2DPosFrom3DPointForRGBCloudPointTool(pTool, &pixel, SQsDx3DPoint{0, 0, 555}), 0);
    SQsDx3DPoint point = {};
    ASSERT_EQ(QsDx_Find3DPointFrom2DPosForRGBCloudPointTool(pTool, &pixel, &point), 0);
    EXPECT_DOUBLE_EQ(point.x, 0.0);
    EXPECT_DOUBLE_EQ(point.z, 555.0);
    struct SQsLookup
    {
        SQsDx2DPoint pixel;
        int nStatus;
        float fY; ///< y of the point found
    };
    const SQsLookup arrLookups[] = {
        {{43, 24}, 0, 0.0f},      // 0.1 from (43.1, 24)
        {{32, 45}, 0, 22.2f},     // 0.1875 from (32, 44.8125)
        {{32, 46}, -1, 0.0f},     // 1.1875 away: nothing
        {{38, 24}, -1, 0.0f},     // halfway between the first two, 5 and more away from both
    };
    for (const SQsLookup& tc : arrLookups) {
        SQsDx3DPoint found = {};
        EXPECT_EQ(QsDx_Find3DPointFrom2DPosForRGBCloudPointTool(pTool, &tc.pixel, &found), tc.nStatus)
            << tc.pixel.x << "," << tc.pixel.y;
        if (tc.nStatus == 0) {
            EXPECT_FLOAT_EQ(float(found.y), tc.fY);
        }
    }
    EXPECT_EQ(QsDx_Find3DPointFrom2DPosForRGBCloudPointTool(pTool, nullptr, &point), QSDX_E_NULL_VALUE);
    EXPECT_EQ(QsDx_BeginPushPointToRGBCloudPointTool(pTool, 8), QSDX_E_INVALID_PARAM);
    EXPECT_EQ(QsDx_DestroyRGBCloudPointTool(pTool), 0);
    for (void* pNone : {static_cast<void*>(nullptr), pTool}) {
        EXPECT_EQ(QsDx_BeginPushPointToRGBCloudPointTool(pNone, 1), QSDX_E_NULL_VALUE);
        EXPECT_EQ(QsDx_PushPointToRGBCloudPointTool(pNone, &line), QSDX_E_NULL_VALUE);
        EXPECT_EQ(QsDx_Find3DPointFrom2DPosForRGBCloudPointTool(pNone, &pixel, &point), QSDX_E_NULL_VALUE);
        EXPECT_EQ(QsDx_Find2DPosFrom3DPointForRGBCloudPointTool(pNone, &pixel, point), QSDX_E_NULL_VALUE);
        EXPECT_EQ(QsDx_EndPushPointToRGBCloudPointTool(pNone), QSDX_E_NULL_VALUE);
        EXPECT_EQ(QsDx_DestroyRGBCloudPointTool(pNone), QSDX_E_NULL_VALUE);
    }
}

} // namespace
