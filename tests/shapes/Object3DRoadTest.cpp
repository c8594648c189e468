// The 3D-object family through the exports against the binocular stand-in:
// model mode, parameters, entities, single detection with deep copies,
// pixels worked out from f, B and Z, lines, automatic detection on the
// capture's worker, and every function's early answers.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <mutex>
#include <thread>

#include "ShapesTestUtil.h"

using namespace QsShapesTest;

namespace {

/** An entity of the tests: a grab point, points, edges between them and one panel over all points. */
struct SEntity
{
    SQsDx3DPoint grab{};
    std::vector<SQsDx3DPoint> vecPoints;
    std::vector<SQsDx3DObjectLine> vecLines;
    std::vector<uint32_t> vecPanel;
    SQsDx3DObjectPanel panel{};
    SQsDx3DObjectDesc Desc()
    {
        SQsDx3DObjectDesc desc{};
        desc.pRefPoint = &grab;
        desc.nValid = 1;
        desc.pPoints = vecPoints.data();
        desc.nPointCount = static_cast<uint32_t>(vecPoints.size());
        desc.pLines = vecLines.data();
        desc.nLineCount = static_cast<uint32_t>(vecLines.size());
        panel.nIndexCount = static_cast<uint32_t>(vecPanel.size());
        panel.pIndices = vecPanel.data();
        desc.pPanels = &panel;
        desc.nPanelCount = 1;
        return desc;
    }
};

class Object3DRoadTest : public CQsShapesBivaneTest
{
protected:
    void SetUp() override
    {
        CQsShapesBivaneTest::SetUp();
        // A: a triangle whose grab point lies 5000 mm away once moved onto the wall; B: one edge only;
        // C: three edges but 7000 mm away once moved.
        m_arrEntities[0] = {{10, 20, 0}, {{100, 50, 0}, {-100, 50, 0}, {0, -50, 0}}, {{0, 1}, {1, 2}, {2, 0}}, {0, 1, 2}, {}};
        m_arrEntities[1] = {{0, 0, 0}, {{1, 1, 0}, {2, 2, 0}}, {{0, 1}}, {0, 1}, {}};
        m_arrEntities[2] = {{0, 0, 2000}, {{1, 1, 2000}, {2, 2, 2000}, {3, 3, 2000}}, {{0, 1}, {1, 2}, {2, 0}}, {0}, {}};
            for (int i = 0; i < 3; ++i) m_arrDesc[i] = m_arrEntities[i].Desc();
    }
    SEntity m_arrEntities[3];
    SQsDx3DObjectDesc m_arrDesc[3];
};

/** What the automatic detection delivers. */
struct SCollected
{
    std::mutex mutex;
    std::vector<int> vecCounts;
    std::vector<SQsDx3DPoint> vecGrabs;
    std::thread::id thread;
};

int OnObjects(SQsDx3DObjectDesc* pObjects, SQsDx3DObject2DResult* pPixels, int nCount, void* pUser)
{
    auto* p = static_cast<SCollected*>(pUser);
    std::lock_guard<std::mutex> lock(p->mutex);
    p->vecCounts.push_back(nCount);
    if (nCount > 0 && pObjects[0].pRefPoint != nullptr && pPixels[0].nPixelCount == 3) p->vecGrabs.push_back(*pObjects[0].pRefPoint);
    p->thread = std::this_thread::get_id();
    return 0;
}

} // namespace

TEST(Object3DFamilyStateTest, EveryFunctionBeforeInitWithANullHandleAndWithoutTheTool)
{
    SQsDx3DObjectDesc desc{};
    SQsDx3DObjectDesc* pDesc = nullptr;
    SQsDx3DObject2DResult* p2D = nullptr;
    SQsDx3DPoint point{};
    ExpectEarlyAnswers({
        {"ConfigDetect3DObjectDistance", [](void* h) { return QsDx_ConfigDetect3DObjectDistance(h, 1, 2); }, -79980},
        {"ConfigDetect3DObjectThres", [](void* h) { return QsDx_ConfigDetect3DObjectThres(h, 1, 2, 3); }, -79980},
        {"ConfigDetect3DObjectMinEdges", [](void* h) { return QsDx_ConfigDetect3DObjectMinEdges(h, 3); }, -79980},
        {"SetDetectObject", [&](void* h) { return QSDX_SetDetectObject(h, &desc, 1); }, -79980},
        {"Detect3DObject", [](void* h) { return QsDx_Detect3DObject(h); }, -79980},
        {"Get3DObjectResultCount", [](void* h) { return QsDx_Get3DObjectResultCount(h); }, -79989},
        {"Get3DObject3DResult", [&](void* h) { return QsDx_Get3DObject3DResult(h, 0, &pDesc); }, -79989},
        {"Get3DObject2DResult", [&](void* h) { return QsDx_Get3DObject2DResult(h, 0, &p2D); }, -79989},
        {"Get3DObjectResultGrabPoint", [&](void* h) { return QsDx_Get3DObjectResultGrabPoint(h, 0, &point); }, -79989},
        {"Get3DObjectLine2DResult", [](void* h) { int n = 0; return QsDx_Get3DObjectLine2DResult(h, nullptr, &n); }, -79989},
        {"Get3DObjectLine3DResult", [](void* h) { int n = 0; return QsDx_Get3DObjectLine3DResult(h, nullptr, &n); }, -79989},
        {"StartAutoDetect3DObject", [](void* h) { return QsDx_StartAutoDetect3DObject(h, OnObjects, nullptr); }, -89995},
        {"StopAutoDetect3DObject", [](void* h) { return QsDx_StopAutoDetect3DObject(h); }, -89995},
    }, [&](void* hDevice) {
        EXPECT_EQ(pDesc, nullptr);
        EXPECT_EQ(QSDX_SetDetectObject(hDevice, nullptr, 1), -59998);
        EXPECT_EQ(QsDx_Release3DObject3DResult(nullptr), 0);
        EXPECT_EQ(QsDx_Release3DObject3DResult(&pDesc), 0); // a pointer to null: nothing
        EXPECT_EQ(QsDx_Release3DObject2DResult(&p2D), 0);
        EXPECT_EQ(QsDx_EndDetect3DObject(hDevice), 0); // never begun
        EXPECT_EQ(QsDx_BeginDetect3DObject(nullptr), -79995);
    });
    EXPECT_EQ(QsDx_BeginDetect3DObject(nullptr), -60000);
    EXPECT_EQ(QsDx_EndDetect3DObject(nullptr), -60000);
}

TEST_F(Object3DRoadTest, BeginSwitchesModelModeAndParametersReachTheDevice)
{
    ASSERT_EQ(QsDx_BeginDetect3DObject(m_hDevice), 0);
    const std::vector<SQsSimLogEntry> vecSwitch = ReadLog(m_pDevice, QsSimBivaneCommandLog::QS_SIM_CALL_SWITCH);
    ASSERT_EQ(vecSwitch.size(), 1u);
    EXPECT_EQ(vecSwitch[0].nCode, 11);
    EXPECT_EQ(QsDx_ConfigDetect3DObjectDistance(m_hDevice, 4000, 6000), 0);
    EXPECT_EQ(QsDx_ConfigDetect3DObjectDistance(m_hDevice, 6000, 6000), -59998); // refused by the device
    EXPECT_EQ(QsDx_ConfigDetect3DObjectThres(m_hDevice, 0.5, 1.5, 2.5), 0);
    EXPECT_EQ(QsDx_ConfigDetect3DObjectMinEdges(m_hDevice, 2), 0);
    EXPECT_EQ(QsDx_ConfigDetect3DObjectMinEdges(m_hDevice, -1), -59998);
    EXPECT_EQ(QSDX_SetDetectObject(m_hDevice, m_arrDesc, -1), -59998);
    ASSERT_EQ(QSDX_SetDetectObject(m_hDevice, m_arrDesc, 3), 0);
    for (SEntity& e : m_arrEntities) e.vecPoints.assign(e.vecPoints.size(), SQsDx3DPoint{-1, -1, -1}); // the device copied

    ASSERT_EQ(QsDx_Detect3DObject(m_hDevice), 0);
    // Only A: B has one edge (fewer than 2), C lies at 7000 mm (outside 4000 to 6000, the window kept).
    ASSERT_EQ(QsDx_Get3DObjectResultCount(m_hDevice), 1);
    SQsDx3DPoint grab{};
    ASSERT_EQ(QsDx_Get3DObjectResultGrabPoint(m_hDevice, 0, &grab), 0);
    EXPECT_EQ(grab.x, 10.0);
    EXPECT_EQ(grab.y, 20.0);
    EXPECT_EQ(grab.z, 5000.0);
    EXPECT_EQ(QsDx_Get3DObjectResultGrabPoint(m_hDevice, 0, nullptr), -79995);
    EXPECT_EQ(QsDx_Get3DObjectResultGrabPoint(m_hDevice, 1, &grab), -79989);

    SQsDx3DObjectDesc* pDesc = nullptr;
    EXPECT_EQ(QsDx_Get3DObject3DResult(m_hDevice, 1, &pDesc), -79989); // index equal to the count
    EXPECT_EQ(pDesc, nullptr);
    EXPECT_EQ(QsDx_Get3DObject3DResult(m_hDevice, 0, nullptr), -79995);
    ASSERT_EQ(QsDx_Get3DObject3DResult(m_hDevice, 0, &pDesc), 0);
    ASSERT_NE(pDesc, nullptr);
    EXPECT_EQ(pDesc->nValid, 1u); // one grab point
    EXPECT_EQ(pDesc->pRefPoint->z, 5000.0);
    ASSERT_EQ(pDesc->nPointCount, 3u);
    EXPECT_EQ(pDesc->pPoints[1].x, -100.0);
    EXPECT_EQ(pDesc->pPoints[1].z, 5000.0);
    ASSERT_EQ(pDesc->nLineCount, 3u);
    EXPECT_EQ(pDesc->pLines[2].nStart, 2u);
    ASSERT_EQ(pDesc->nPanelCount, 1u);
    ASSERT_EQ(pDesc->pPanels[0].nIndexCount, 3u);
    EXPECT_EQ(pDesc->pPanels[0].pIndices[2], 2u);

    SQsDx3DObject2DResult* p2D = nullptr;
    ASSERT_EQ(QsDx_Get3DObject2DResult(m_hDevice, 0, &p2D), 0);
    // Pixels by Q with f = 1000, B = 100 at Z = 5000: x = f X / Z + w/2, y = f Y / Z + h/2, right x = x - f B / Z = x - 20.
    const int nCx = m_res.nWidth / 2;
    const int nCy = m_res.nHeight / 2;
    EXPECT_EQ(p2D->pLeftRefPixel->x, nCx + 2);   // 1000 x 10 / 5000
    EXPECT_EQ(p2D->pLeftRefPixel->y, nCy + 4);   // 1000 x 20 / 5000
    EXPECT_EQ(p2D->pRightRefPixel->x, nCx - 18);
    ASSERT_EQ(p2D->nPixelCount, 3u);
    EXPECT_EQ(p2D->pLeftPixels[0].x, nCx + 20); // 1000 x 100 / 5000
    EXPECT_EQ(p2D->pLeftPixels[0].y, nCy + 10);
    EXPECT_EQ(p2D->pRightPixels[1].x, nCx - 20 - 20);
    EXPECT_EQ(p2D->pLeftPixels[2].y, nCy - 10);
    EXPECT_EQ(p2D->nLineCount, 3u);
    EXPECT_EQ(p2D->nPanelCount, 1u);
    EXPECT_EQ(QsDx_Release3DObject3DResult(&pDesc), 0);
    EXPECT_EQ(pDesc, nullptr);
    EXPECT_EQ(QsDx_Release3DObject2DResult(&p2D), 0);
    EXPECT_EQ(p2D, nullptr);

    // The wall's laser line, from the first to the last row: x = 0, y = (row - h/2) x Z / f = (row - h/2) x 5 mm.
    int nLines = 0;
    ASSERT_EQ(QsDx_Get3DObjectLine3DResult(m_hDevice, nullptr, &nLines), 0);
    ASSERT_EQ(nLines, 1);
    SQsDx3DLineResult line3D{};
    SQsDx2DLineResult line2D{};
    ASSERT_EQ(QsDx_Get3DObjectLine3DResult(m_hDevice, &line3D, &nLines), 0);
    ASSERT_EQ(QsDx_Get3DObjectLine2DResult(m_hDevice, &line2D, &nLines), 0);
    EXPECT_EQ(line3D.start.y, -nCy * 5.0);
    EXPECT_EQ(line3D.end.y, (m_res.nHeight - 1 - nCy) * 5.0);
    EXPECT_EQ(line3D.end.z, 5000.0);
    EXPECT_EQ(line3D.dValue, (m_res.nHeight - 1) * 5.0);
    EXPECT_EQ(line2D.leftStart.x, nCx);
    EXPECT_EQ(line2D.leftStart.y, 0);
    EXPECT_EQ(line2D.rightEnd.x, nCx - 20);
    EXPECT_EQ(line2D.rightEnd.y, m_res.nHeight - 1);
    EXPECT_EQ(QsDx_Get3DObjectLine2DResult(m_hDevice, &line2D, nullptr), -1);
}

TEST_F(Object3DRoadTest, AutomaticDetectionDeliversOnTheCapturesWorkerUntilStopped)
{
    ASSERT_EQ(QsDx_BeginDetect3DObject(m_hDevice), 0);
    ASSERT_EQ(QSDX_SetDetectObject(m_hDevice, m_arrDesc, 1), 0);
    ASSERT_EQ(m_pDevice->SetFrameRate(100), 0);
    SCollected collected;
    EXPECT_EQ(QsDx_StartAutoDetect3DObject(m_hDevice, nullptr, &collected), -79978);
    ASSERT_EQ(QsDx_StartAutoDetect3DObject(m_hDevice, OnObjects, &collected), 0);
    EXPECT_TRUE(m_pDevice->IsDeviceDetecting());
    EXPECT_EQ(QsDx_StartAutoDetect3DObject(m_hDevice, OnObjects, &collected), -79971);
    EXPECT_TRUE(WaitFor([&] {
        std::lock_guard<std::mutex> lock(collected.mutex);
        return collected.vecCounts.size() >= 3;
    }));
    ASSERT_EQ(QsDx_StopAutoDetect3DObject(m_hDevice), 0);
    EXPECT_FALSE(m_pDevice->IsDeviceDetecting());
    {
        std::lock_guard<std::mutex> lock(collected.mutex);
        ASSERT_GE(collected.vecCounts.size(), 3u);
        for (int n : collected.vecCounts) EXPECT_EQ(n, 1);
        ASSERT_FALSE(collected.vecGrabs.empty());
        EXPECT_EQ(collected.vecGrabs[0].z, 5000.0);
        EXPECT_NE(collected.thread, std::this_thread::get_id());
    } // the results are read: the tool may go (its ending waits for a delivery in progress)
    EXPECT_EQ(QsDx_StopAutoDetect3DObject(m_hDevice), 0); // already off
    EXPECT_EQ(QsDx_EndDetect3DObject(m_hDevice), 0);
    EXPECT_EQ(QsDx_Detect3DObject(m_hDevice), -79980);
}

TEST_F(Object3DRoadTest, ModelDetectionsAreRefusedOutsideModelModeAndAFailedSwitchMakesNoTool)
{
    ASSERT_EQ(QsDx_BeginDetect3DObject(m_hDevice), 0);
    ASSERT_EQ(m_pDevice->SwitchDetectMode(12, nullptr, 0), 0); // another tool took the device
    SCollected collected;
    EXPECT_EQ(QsDx_StartAutoDetect3DObject(m_hDevice, OnObjects, &collected), -80000);
    EXPECT_FALSE(m_pDevice->IsDeviceDetecting());
    QsDx_EndDetect3DObject(m_hDevice);
    FailNext(m_pDevice, -79967);
    EXPECT_EQ(QsDx_BeginDetect3DObject(m_hDevice), -89996);
    EXPECT_EQ(QsDx_Detect3DObject(m_hDevice), -79980);
}
