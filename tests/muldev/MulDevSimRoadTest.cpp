// Two and four simulated sensors side by side (127.0.0.2 ...), each its own
// qsdx-sim with its own part of the scene, scanned as one fused detection
// through the multi-device tool handle, with a sensor dropping out mid-scan.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "QsDxSDK.h"
#include "capture/QsMultiEyeSourceData.h"
#include "capture/QsTessilMultiDeviceDetectLaser.h"
#include "core/QsSDKAppHelper.h"
#include "detect/QsEyeAlgoFactory.h"
#include "services/QsEyeProductDataWriter.h"
#include "common/QsSimDeviceRecord.h"
#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimLaserScene.h"
#include "sim/QsSimSensor.h"

namespace {

template <class F> bool WaitUntil(F fn, unsigned int nMs = 5000)
{
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    while (std::chrono::steady_clock::now() < tEnd) {
        if (fn()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return fn();
}

/** Each sensor sees 64 points, 1 mm apart; neighbours are 48 mm apart, so 16 points overlap. */
constexpr float s_fPitch = 48.0f;
constexpr uint16_t s_nPoints = 64;

SQsSimLaserSceneParam SceneOf(int k)
{
    SQsSimLaserSceneParam p;
    p.nFrameRate = 200;
    p.nPoints = s_nPoints;
    p.nSweepFrames = 1; // the box stands still at y = 0 of the set
    p.fSceneOffset = s_fPitch * float(k);
    return p;
}

struct SLines
{
    std::mutex mutex;
    std::vector<std::vector<SQsDx3DPosition>> vecLines;
    void* hStopFromCallBack = nullptr; ///< a tool to stop from inside the first callback
    int nStopStatus = 0;
    static void On(EQsResultDataType eType, SQsLaserLineData* pLine, void* pUser)
    {
        auto* p = static_cast<SLines*>(pUser);
        if (eType != QS_RESULT_3D_POSITION || pLine == nullptr) return;
        if (p->hStopFromCallBack != nullptr) {
            p->nStopStatus = QsDx_StopMulDeviceAutoDetect(p->hStopFromCallBack);
            p->hStopFromCallBack = nullptr;
        }
        const auto* pPoints = static_cast<const SQsDx3DPosition*>(pLine->p3DPoints);
        std::lock_guard<std::mutex> lock(p->mutex);
        p->vecLines.emplace_back(pPoints, pPoints + pLine->nPointCount);
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return vecLines.size();
    }
};

struct SStatus
{
    std::mutex mutex;
    std::vector<int> vec;
    static void On(EQsDeviceWorkStatus e, void*, unsigned int, void* pUser)
    {
        auto* p = static_cast<SStatus*>(pUser);
        std::lock_guard<std::mutex> lock(p->mutex);
        p->vec.push_back(e);
    }
    bool Has(int n)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (int s : vec)
            if (s == n) return true;
        return false;
    }
};

class MulDevSimRoadTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (void* h : m_vecHandles)
            QsDx_CloseDevice(h);
        QsDx_Destroy();
        for (auto& s : m_vecScenes)
            s->StopStream();
        for (auto& s : m_vecSims)
            s->Stop();
    }

    /** n sensors on 127.0.0.2 ..., opened, with sensor k calibrated as index k, moved by k x 48 mm along y. */
    void StartSet(int n)
    {
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
        for (int k = 0; k < n; ++k) {
            m_vecSims.push_back(std::make_unique<CQsSimSensor>());
            m_vecProfiles.push_back(std::make_unique<CQsSimDeviceProfile>());
            m_vecScenes.push_back(std::make_unique<CQsSimLaserScene>());
            m_vecProfiles[k]->Install(*m_vecSims[k]);
            m_vecScenes[k]->Install(*m_vecSims[k], SceneOf(k));
            // 127.0.0.2, .3, ...; another test program of a parallel run may hold one: then a free address.
            const std::string strAddress = "127.0.0." + std::to_string(2 + k);
            ASSERT_TRUE(m_vecSims[k]->Start(strAddress.c_str()) || m_vecSims[k]->StartOnLoopback());
            const std::string strKey = "sim-set-" + std::to_string(k);
            SQsDxEyeDeviceInfoEx info = QsSimDeviceRecord(m_vecSims[k]->GetAddress(), strKey.c_str());
            int nErr = 1;
            void* h = QsDx_OpenDevice(reinterpret_cast<const SQsDxBivaneInfo*>(&info), nullptr, &nErr);
            ASSERT_NE(h, nullptr) << nErr;
            m_vecHandles.push_back(h);
            double m[16] = {1, 0, 0, 0, 0, 1, 0, double(s_fPitch) * k, 0, 0, 1, 0, 0, 0, 0, 1};
            const double r[2] = {-1e12, 1e12};
            ASSERT_EQ(QsDx_WriteMultiDevData(h, unsigned(k), m, r), 0);
            ASSERT_EQ(QsDx_WriteMultiDevOrder(h, k), 0);
            int nIndex = -2;
            double mRead[16] = {};
            double rRead[2] = {};
            ASSERT_EQ(QsDx_ReadMultiDevData(h, &nIndex, mRead, rRead), 0);
            EXPECT_EQ(nIndex, k);
            EXPECT_EQ(mRead[7], double(s_fPitch) * k);
        }
    }

    /** Every line: the set's whole profile, ascending in y, with the scene's depth at every point. */
    static void CheckLine(const std::vector<SQsDx3DPosition>& vecLine, int n)
    {
        // Cut in sequence: every profile but the last keeps its points up to the next one's start.
        ASSERT_EQ(vecLine.size(), size_t(49 * (n - 1) + s_nPoints));
        EXPECT_EQ(vecLine.front().point.y, -32.0);
        EXPECT_EQ(vecLine.back().point.y, -32.0 + 63.0 + double(s_fPitch) * (n - 1));
        const SQsSimLaserSceneParam scene = SceneOf(0);
        for (size_t i = 0; i < vecLine.size(); ++i) {
            if (i > 0) {
                EXPECT_GE(vecLine[i].point.y, vecLine[i - 1].point.y) << i;
            }
            const float fDepth = CQsSimLaserScene::DepthAt(scene, 0, float(vecLine[i].point.y));
            EXPECT_NEAR(vecLine[i].point.z, fDepth, 1e-3) << i << " y " << vecLine[i].point.y;
        }
    }

    void RunFused(int n)
    {
        ASSERT_NO_FATAL_FAILURE(StartSet(n));
        int nStatus = 1;
        void* hTool = QsDx_BeginMultiDeviceDetectLaser(m_vecHandles.data(), n, &nStatus);
        ASSERT_NE(hTool, nullptr) << nStatus;
        EXPECT_EQ(nStatus, 0);
        EXPECT_EQ(QsDx_IsMasterDev(hTool, m_vecHandles[0]), 1);
        EXPECT_EQ(QsDx_IsMasterDev(hTool, m_vecHandles[1]), 0);
        ASSERT_EQ(QsDx_EnableMulDevPointCloudCache(hTool, 1), 0);
        // The deviation's name and the name of earlier releases set one value.
        EXPECT_EQ(QsDx_ConfigMulDevLaserLineMaxDeviation(hTool, 2.5), 0);
        EXPECT_EQ(QsDx_ConfigMulDevLaserMaxDeviation(hTool, 2.5), 0);
        SLines lines;
        lines.hStopFromCallBack = hTool; // refused with the busy code: it would wait for its own worker
        ASSERT_EQ(QsDx_StartMulDeviceAutoDetectEx(hTool, QS_RESULT_3D_POSITION, &SLines::On, &lines), 0);
        EXPECT_EQ(QsDx_StartMulDeviceAutoDetectEx(hTool, QS_RESULT_3D_POSITION, &SLines::On, &lines), QSDX_E_BUSY);
        ASSERT_TRUE(WaitUntil([&] { return lines.Count() >= 10; }));
        ASSERT_EQ(QsDx_StopMulDeviceAutoDetect(hTool), 0);
        EXPECT_EQ(lines.nStopStatus, QSDX_E_BUSY);
        {
            std::lock_guard<std::mutex> lock(lines.mutex);
            for (const auto& vecLine : lines.vecLines)
                ASSERT_NO_FATAL_FAILURE(CheckLine(vecLine, n));
        }
        // Re-fusion with the last slave moved 5 mm further: its points move, the rest stay.
        std::vector<SQsDxDeviceFusionData> vecFusion(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) {
            SQsDxDeviceFusionData& f = vecFusion[size_t(k)];
            std::memset(&f, 0, sizeof(f));
            f.dMatrix[0][0] = f.dMatrix[1][1] = f.dMatrix[2][2] = 1.0;
            f.dMatrix[1][3] = double(s_fPitch) * k + (k == n - 1 ? 5.0 : 0.0);
            f.dYMin = -1e12;
            f.dYMax = 1e12;
        }
        SQsLaserLineCacheData cache{};
        ASSERT_EQ(QsDx_RedoMulDevPointCloudFusion(hTool, unsigned(n), m_vecHandles.data(), vecFusion.data(), &cache), 0);
        ASSERT_GE(cache.nLineCount, 10);
        const auto* pPoints = static_cast<const SQsDx3DPosition*>(cache.pLines[0].p3DPoints);
        EXPECT_EQ(pPoints[cache.pLines[0].nPointCount - 1].point.y, -32.0 + 63.0 + double(s_fPitch) * (n - 1) + 5.0);
        EXPECT_EQ(QsDx_ReleaseMulDevReFusionPointCloud(hTool, &cache), 0);
        EXPECT_EQ(cache.pLines, nullptr);
        // The last slave recalibrated 5 mm further: a single shot of the set follows the new matrix
        // (the sensor's single-shot frame has its points at its own y = 0).
        double m[16] = {1, 0, 0, 0, 0, 1, 0, double(s_fPitch) * (n - 1) + 5.0, 0, 0, 1, 0, 0, 0, 0, 1};
        const double r[2] = {-1e12, 1e12};
        ASSERT_EQ(QsDx_WriteMultiDevData(m_vecHandles[size_t(n - 1)], unsigned(n - 1), m, r), 0);
        EXPECT_EQ(QsDx_UpdateMulDevCalibration(hTool), 0);
        ASSERT_EQ(QsDx_MulDevDetectLaser(hTool), 0);
        std::vector<SQsDx3DPosition> vecShot(1024);
        int nShot = int(vecShot.size());
        ASSERT_EQ(QsDx_GetMulDevLaser3DResult(hTool, vecShot.data(), &nShot), 0);
        ASSERT_GT(nShot, 0);
        EXPECT_EQ(vecShot[size_t(nShot - 1)].point.y, double(s_fPitch) * (n - 1) + 5.0);
        EXPECT_EQ(QsDx_EndMultiDeviceDetectLaser(&hTool), 0);
        EXPECT_EQ(hTool, nullptr);
    }

    std::vector<std::unique_ptr<CQsSimSensor>> m_vecSims;
    std::vector<std::unique_ptr<CQsSimDeviceProfile>> m_vecProfiles;
    std::vector<std::unique_ptr<CQsSimLaserScene>> m_vecScenes;
    std::vector<void*> m_vecHandles;
};

TEST_F(MulDevSimRoadTest, TwoSensorsFuseIntoOneProfile)
{
    RunFused(2);
}

TEST_F(MulDevSimRoadTest, FourSensorsFuseIntoOneProfile)
{
    RunFused(4);
}

TEST_F(MulDevSimRoadTest, ASensorDroppingOutPausesTheScanAndStopAndCloseReturn)
{
    ASSERT_NO_FATAL_FAILURE(StartSet(2));
    SStatus status;
    ASSERT_EQ(QsDx_SetDeviceStatusNotifyEx(m_vecHandles[1], &SStatus::On, &status), 0);
    int nStatus = 1;
    void* hTool = QsDx_BeginMultiDeviceDetectLaser(m_vecHandles.data(), 2, &nStatus);
    ASSERT_NE(hTool, nullptr) << nStatus;
    SLines lines;
    ASSERT_EQ(QsDx_StartMulDeviceAutoDetectEx(hTool, QS_RESULT_3D_POSITION, &SLines::On, &lines), 0);
    ASSERT_TRUE(WaitUntil([&] { return lines.Count() >= 5; }));
    // The slave goes away mid-scan: it reports offline like any device, and no partial line is fused.
    m_vecScenes[1]->StopStream();
    m_vecSims[1]->Stop();
    EXPECT_TRUE(WaitUntil([&] { return status.Has(QSDX_STATUS_OFFLINE); }, 8000));
    // Groups paired before the drop may still come out of the fusion; then the scan pauses.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const size_t nBefore = lines.Count();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(lines.Count(), nBefore);
    {
        std::lock_guard<std::mutex> lock(lines.mutex);
        for (const auto& vecLine : lines.vecLines)
            ASSERT_NO_FATAL_FAILURE(CheckLine(vecLine, 2));
    }
    // The stop of the offline sensor fails and is reported; stop, end and close all return.
    const auto tStart = std::chrono::steady_clock::now();
    QsDx_StopMulDeviceAutoDetect(hTool);
    EXPECT_EQ(QsDx_EndMultiDeviceDetectLaser(&hTool), 0);
    EXPECT_EQ(QsDx_CloseDevice(m_vecHandles[1]), 0);
    m_vecHandles.pop_back();
    EXPECT_LT(std::chrono::steady_clock::now() - tStart, std::chrono::seconds(10));
}

TEST_F(MulDevSimRoadTest, ASetWithoutASecondCalibratedSensorIsNotMade)
{
    ASSERT_NO_FATAL_FAILURE(StartSet(2));
    // Sensor 1 loses its multi-device data (index -1 is not written: a blank record is).
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const double r[2] = {-1e12, 1e12};
    ASSERT_EQ(QsDx_WriteMultiDevData(m_vecHandles[1], 0, m, r), 0); // a second master
    int nStatus = 0;
    EXPECT_EQ(QsDx_BeginMultiDeviceDetectLaser(m_vecHandles.data(), 2, &nStatus), nullptr);
    EXPECT_EQ(nStatus, QSDX_E_TOOL_NOT_CREATED);
    EXPECT_EQ(QsDx_SetMulDevLaserThres(nullptr, 10), QSDX_E_NULL_TOOL);
    int nDummy = 0;
    EXPECT_EQ(QsDx_SetMulDevLaserThres(&nDummy, 10), QSDX_E_NULL_TOOL); // never handed out
    EXPECT_EQ(QsDx_SetMulDevStatusNotify(nullptr, nullptr, nullptr), QSDX_E_INVALID_HANDLE);
    EXPECT_EQ(QsDx_EndMultiDeviceDetectLaser(nullptr), -1);
}

} // namespace

namespace {

TEST_F(MulDevSimRoadTest, ShortcutsToTheCircleAndLogisticsToolsAnswerThatThereIsNone)
{
    double arrMatrix[16];
    for (double& d : arrMatrix)
        d = 7.0;
    EXPECT_EQ(QsDx_SetCircleMaxRDeviation(nullptr, 8), QSDX_E_NOT_INIT);
    EXPECT_EQ(QsDx_QueryLogisticsInverseRT(nullptr, arrMatrix), QSDX_E_NOT_INIT);
    ASSERT_NO_FATAL_FAILURE(StartSet(2));
    EXPECT_EQ(QsDx_SetCircleMaxRDeviation(nullptr, 8), QSDX_E_INVALID_HANDLE);
    EXPECT_EQ(QsDx_QueryLogisticsInverseRT(nullptr, arrMatrix), QSDX_E_INVALID_HANDLE);
    EXPECT_EQ(QsDx_SetCircleMaxRDeviation(m_vecHandles[0], 8), QSDX_E_NULL_TOOL);
    EXPECT_EQ(QsDx_QueryLogisticsInverseRT(m_vecHandles[0], arrMatrix), QSDX_E_TOOL_NOT_BEGUN);
    for (double d : arrMatrix)
        EXPECT_EQ(d, 7.0);
}

} // namespace

namespace {

TEST_F(MulDevSimRoadTest, ProductDataWriterWritesTheProductIdAndTheSerialNumber)
{
    ASSERT_NO_FATAL_FAILURE(StartSet(2));
    CQsAutoRelease<IQsDevice> spDevice;
    ASSERT_TRUE(QsSDKAppHelper::ConvertDetectDevice<IQsDevice>(m_vecHandles[0], spDevice.Receive()));
    CQsAutoRelease<IQsEyeAlgoFactory> spFactory;
    ASSERT_TRUE(QsCreateEyeAlgoFactory(spFactory.Receive()));
    CQsAutoRelease<IQsEyeProductDataWriter> spWriter;
    ASSERT_TRUE(spFactory->CreateProductDataWriter(spWriter.Receive()));
    auto* pWriter = static_cast<CQsEyeProductDataWriter*>(spWriter.Get());
    unsigned char arrID[] = "QS-LINE-0042";
    unsigned char arrSerial[8] = {9, 8, 7, 6, 5, 4, 3, 2};
    // Nothing attached: nothing to write to.
    EXPECT_EQ(pWriter->WriteProductID(arrID), -80000);
    EXPECT_EQ(pWriter->WriteSerialNumber(arrSerial), -80000);
    ASSERT_EQ(pWriter->AttachDevice(spDevice.Get()), 0);
    EXPECT_EQ(pWriter->WriteProductID(arrID), 0);
    EXPECT_EQ(pWriter->WriteSerialNumber(arrSerial), 0);
    pWriter->DetachDevice();
    // The id goes to its 16-byte register, padded with zeros; the serial number to its 8 bytes.
    std::vector<unsigned char> vecID, vecSerial;
    ASSERT_TRUE(m_vecSims[0]->Registers().Read(0x100030, vecID));
    ASSERT_TRUE(m_vecSims[0]->Registers().Read(0x100004, vecSerial));
    EXPECT_EQ(vecID, std::vector<unsigned char>({'Q', 'S', '-', 'L', 'I', 'N', 'E', '-', '0', '0', '4', '2', 0, 0, 0, 0}));
    EXPECT_EQ(vecSerial, std::vector<unsigned char>(arrSerial, arrSerial + 8));
}

} // namespace
