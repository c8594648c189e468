// The circle family through the exports against the binocular stand-in: the
// device's list read back at begin, editing and writing the list (command
// 130 and its payload), the output and third parameters, detection with deep
// copies and images, automatic detection, and every function's early answers.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "ShapesTestUtil.h"

using namespace QsShapesTest;

namespace {

class CircleRoadTest : public CQsShapesBivaneTest
{
protected:
    void SetUp() override
    {
        CQsShapesBivaneTest::SetUp();
        ASSERT_EQ(QsDx_BeginDetectCircle(m_hDevice), 0);
    }
    /** Set index of the tool's list as (type, first list, second list). */
    void Set(int nIndex, int& nType, std::vector<int>& vecFirst, std::vector<int>& vecSecond)
    {
        int nStatus = 1;
        const int nCount = QsDx_GetCircleDetectParamCircleCount(m_hDevice, nIndex, &nStatus);
        ASSERT_EQ(nStatus, 0);
        vecFirst.assign(static_cast<size_t>(nCount), -1);
        vecSecond.assign(static_cast<size_t>(nCount), -1);
        ASSERT_EQ(QsDx_GetCircleDetectParam(m_hDevice, nIndex, &nType, vecFirst.data(), vecSecond.data(), nCount), 0);
    }
    /** The payloads of command 130 since the last clear. */
    std::vector<std::vector<unsigned char>> Written()
    {
        std::vector<std::vector<unsigned char>> vec;
        for (const SQsSimLogEntry& e : ReadLog(m_pDevice, QsSimBivaneCommandLog::QS_SIM_CALL_SEND)) {
            if (e.nCode == 130) vec.push_back(e.vecPayload);
        }
        return vec;
    }
};

struct SCollected
{
    std::mutex mutex;
    std::vector<unsigned int> vecCounts;
    int nImages = 0;
    std::thread::id thread;
};

int OnCircles(SQsDx3DCircleObjectResult* p3D, SQsDx2DCircleObjectResult* p2D, unsigned int nCount,
              SQsDxImageData* pLeft, SQsDxImageData* pRight, void* pUser)
{
    (void)p3D;
    (void)p2D;
    auto* p = static_cast<SCollected*>(pUser);
    std::lock_guard<std::mutex> lock(p->mutex);
    p->vecCounts.push_back(nCount);
    if (pLeft != nullptr && pRight != nullptr) ++p->nImages;
    p->thread = std::this_thread::get_id();
    return 0;
}

} // namespace

TEST(CircleFamilyStateTest, EveryFunctionBeforeInitWithANullHandleAndWithoutTheTool)
{
    int nType = 0;
    int arrList[4] = {};
    double dValue = 0;
    unsigned char byFlag = 0;
    float arrThird[3] = {};
    SQsDx2DCircleObjectResult* p2D = nullptr;
    SQsDx3DCircleObjectResult* p3D = nullptr;
    SQsDxImageData* pLeft = nullptr;
    const int arrValues[2] = {1, 2};
    EXPECT_EQ(QsDx_BeginDetectCircle(nullptr), -60000);
    EXPECT_EQ(QsDx_EndDetectCircle(nullptr), -60000);
    EXPECT_EQ(QsDx_GetCircleImageResult(nullptr, &pLeft, nullptr), -79989); // no initialisation test of its own
    ExpectEarlyAnswers({
        {"ClearCircleDetectParam", [](void* h) { return QsDx_ClearCircleDetectParam(h); }, -79980},
        {"AddCircleDetectParam", [](void* h) { return QsDx_AddCircleDetectParam(h, 10); }, -79980},
        {"AddConcentricCircleDetectParam", [&](void* h) { return QsDx_AddConcentricCircleDetectParam(h, arrValues, 2); }, -79980},
        {"SetSteelTubeDetectParam", [](void* h) { return QsDx_SetSteelTubeDetectParam(h, 10); }, -79980},
        {"RemoveCircleDetectParam", [](void* h) { return QsDx_RemoveCircleDetectParam(h, 0); }, -79980},
        {"UpdateCircleDetectParam", [](void* h) { return QsDx_UpdateCircleDetectParam(h); }, -79980},
        {"GetCircleDetectParam", [&](void* h) { return QsDx_GetCircleDetectParam(h, 0, &nType, arrList, arrList, 4); }, -79980},
        {"SetCircleDetectOutputParam", [](void* h) { return QsDx_SetCircleDetectOutputParam(h, 1.0, 1); }, -79980},
        {"GetCircleDetectOutputParam", [&](void* h) { return QsDx_GetCircleDetectOutputParam(h, &dValue, &byFlag); }, -79980},
        {"SetCircleThirdDetectParam", [&](void* h) { return QsDx_SetCircleThirdDetectParam(h, arrThird); }, -79980},
        {"GetCircleThirdDetectParam", [&](void* h) { return QsDx_GetCircleThirdDetectParam(h, arrThird); }, -79980},
        {"DetectCircle", [](void* h) { return QsDx_DetectCircle(h); }, -79980},
        {"SetCircleMaxRDeviation", [](void* h) { return QsDx_SetCircleMaxRDeviation(h, 8); }, -79980},
        {"GetCircleResultCount", [](void* h) { return QsDx_GetCircleResultCount(h); }, 0},
        {"GetCircle2DResult", [&](void* h) { int n = 0; return QsDx_GetCircle2DResult(h, &p2D, &n); }, -79989},
        {"GetCircle3DResult", [&](void* h) { int n = 0; return QsDx_GetCircle3DResult(h, &p3D, &n); }, -79989},
        {"StartAutoDetectCircle", [](void* h) { return QsDx_StartAutoDetectCircle(h, OnCircles, nullptr); }, -89995},
        {"StopAutoDetectCircle", [](void* h) { return QsDx_StopAutoDetectCircle(h); }, -89995},
        {"GetCircleDetectParamCount",
         [](void* h) { int s = 1; const int n = QsDx_GetCircleDetectParamCount(h, &s); return n != 0 ? n : s; }, -79980},
        {"GetCircleDetectParamCircleCount",
         [](void* h) { int s = 1; const int n = QsDx_GetCircleDetectParamCircleCount(h, 0, &s); return n != 0 ? n : s; }, -79980},
    }, [&](void* hDevice) {
        EXPECT_EQ(QsDx_GetCircleImageResult(hDevice, &pLeft, nullptr), -79989);
        EXPECT_EQ(p2D, nullptr);
        QsDx_ReleaseCircle2DResult(nullptr, 3); // nothing to free
        QsDx_ReleaseCircle3DResult(nullptr, 0);
        EXPECT_EQ(QsDx_EndDetectCircle(hDevice), 0);
        EXPECT_EQ(QsDx_BeginDetectCircle(nullptr), -79995);
    });
}

TEST_F(CircleRoadTest, BeginReadsTheDevicesListBackAndADetectionThenWritesNothing)
{
    const std::vector<SQsSimLogEntry> vecLog = ReadLog(m_pDevice);
    ASSERT_GE(vecLog.size(), 2u);
    EXPECT_EQ(vecLog[0].nKind, QsSimBivaneCommandLog::QS_SIM_CALL_SWITCH);
    EXPECT_EQ(vecLog[0].nCode, 12);
    EXPECT_EQ(vecLog[1].nCode, 131);
    EXPECT_TRUE(vecLog[1].vecPayload.empty());
    // The device's two sets: a single circle of 100 and concentric ones of 60 and 120.
    int nStatus = 1;
    ASSERT_EQ(QsDx_GetCircleDetectParamCount(m_hDevice, &nStatus), 2);
    EXPECT_EQ(nStatus, 0);
    int nType = 0;
    std::vector<int> vecFirst, vecSecond;
    Set(1, nType, vecFirst, vecSecond);
    EXPECT_EQ(nType, 4);
    EXPECT_EQ(vecFirst, (std::vector<int>{60, 120}));
    EXPECT_EQ(vecSecond, (std::vector<int>{5, 5}));
    ClearLog(m_pDevice);
    ASSERT_EQ(QsDx_DetectCircle(m_hDevice), 0);
    EXPECT_TRUE(Written().empty()); // the list is the device's: not dirty
    EXPECT_EQ(QsDx_GetCircleResultCount(m_hDevice), 2);
}

TEST_F(CircleRoadTest, EditedListsGoOutAs130BeforeTheNextDetection)
{
    ASSERT_EQ(QsDx_ClearCircleDetectParam(m_hDevice), 0);
    ASSERT_EQ(QsDx_AddCircleDetectParam(m_hDevice, 150), 0);
    ASSERT_EQ(QsDx_SetCircleMaxRDeviation(m_hDevice, 8), 0);
    const int arrValues[3] = {10, 20, 30};
    ASSERT_EQ(QsDx_AddConcentricCircleDetectParam(m_hDevice, arrValues, 3), 0);
    EXPECT_EQ(QsDx_AddConcentricCircleDetectParam(m_hDevice, nullptr, 2), -59998);
    int nType = 0;
    std::vector<int> vecFirst, vecSecond;
    Set(0, nType, vecFirst, vecSecond);
    EXPECT_EQ(vecSecond, (std::vector<int>{8}));       // every set took the new deviation
    Set(1, nType, vecFirst, vecSecond);
    EXPECT_EQ(vecSecond, (std::vector<int>{8, 8, 8})); // the added set too, whatever it came with
    // A capacity below the set's circles: -79944, the type and the first two of each list written.
    int arrFirst[3] = {-1, -1, -1};
    int arrSecond[3] = {-1, -1, -1};
    EXPECT_EQ(QsDx_GetCircleDetectParam(m_hDevice, 1, &nType, arrFirst, arrSecond, 2), -79944);
    EXPECT_EQ(nType, 4);
    EXPECT_EQ(arrFirst[1], 20);
    EXPECT_EQ(arrFirst[2], -1);
    EXPECT_EQ(arrSecond[1], 8);
    EXPECT_EQ(QsDx_GetCircleDetectParam(m_hDevice, 1, nullptr, nullptr, arrSecond, 3), 0);
    EXPECT_EQ(QsDx_GetCircleDetectParam(m_hDevice, 2, &nType, arrFirst, arrSecond, 3), -79945);
    int nStatus = 0;
    EXPECT_EQ(QsDx_GetCircleDetectParamCircleCount(m_hDevice, 5, &nStatus), 0);
    EXPECT_EQ(nStatus, -79945);
    EXPECT_EQ(QsDx_RemoveCircleDetectParam(m_hDevice, 2), -79945); // the count: list unchanged
    EXPECT_EQ(QsDx_RemoveCircleDetectParam(m_hDevice, -1), -79945);
    EXPECT_EQ(QsDx_GetCircleDetectParamCount(m_hDevice, nullptr), 2);

    ClearLog(m_pDevice);
    ASSERT_EQ(QsDx_DetectCircle(m_hDevice), 0);
    const std::vector<SQsSimLogEntry> vecLog = ReadLog(m_pDevice);
    ASSERT_FALSE(vecLog.empty());
    EXPECT_EQ(vecLog[0].nCode, 130); // first, before the detection
    EXPECT_EQ(vecLog[0].vecPayload, Words({1, 2, 3, 1, 150, 8, 4, 3, 10, 20, 30, 8, 8, 8}));
    EXPECT_EQ(QsDx_GetCircleResultCount(m_hDevice), 2); // the device detects with the list it was sent
    ClearLog(m_pDevice);
    ASSERT_EQ(QsDx_UpdateCircleDetectParam(m_hDevice), 0);
    EXPECT_TRUE(Written().empty()); // written: not dirty any more

    // A failing 130 keeps the list dirty: the next detection sends it again.
    ASSERT_EQ(QsDx_RemoveCircleDetectParam(m_hDevice, 0), 0);
    FailNext(m_pDevice, -79967);
    EXPECT_EQ(QsDx_DetectCircle(m_hDevice), -79967);
    ClearLog(m_pDevice);
    ASSERT_EQ(QsDx_DetectCircle(m_hDevice), 0);
    ASSERT_EQ(Written().size(), 1u);
    EXPECT_EQ(Written()[0], Words({1, 1, 4, 3, 10, 20, 30, 8, 8, 8}));

    // A steel tube replaces the list and is written at once.
    ClearLog(m_pDevice);
    ASSERT_EQ(QsDx_SetSteelTubeDetectParam(m_hDevice, 80), 0);
    ASSERT_EQ(Written().size(), 1u);
    EXPECT_EQ(Written()[0], Words({1, 1, 5, 2, 80, 80, 8, 8}));
}

TEST_F(CircleRoadTest, OutputAndThirdParametersTravelAs132To135)
{
    ClearLog(m_pDevice);
    ASSERT_EQ(QsDx_SetCircleDetectOutputParam(m_hDevice, 2.5, 7), 0); // any flag but 1 is off
    ASSERT_EQ(QsDx_SetCircleDetectOutputParam(m_hDevice, 2.5, 0x101), 0); // only its low byte counts: 1
    float arrThird[3] = {1.5f, 2.5f, 3.5f};
    ASSERT_EQ(QsDx_SetCircleThirdDetectParam(m_hDevice, arrThird), 0);
    const std::vector<SQsSimLogEntry> vecSent = ReadLog(m_pDevice, QsSimBivaneCommandLog::QS_SIM_CALL_SEND);
    ASSERT_EQ(vecSent.size(), 3u);
    std::vector<unsigned char> vecOff;
    Append(vecOff, 2.5);
    Append(vecOff, int32_t(0));
    Append(vecOff, int32_t(0));
    std::vector<unsigned char> vecOn = vecOff;
    vecOn[8] = 1;
    EXPECT_EQ(vecSent[0].nCode, 132);
    EXPECT_EQ(vecSent[0].vecPayload, vecOff);
    EXPECT_EQ(vecSent[1].vecPayload, vecOn);
    EXPECT_EQ(vecSent[2].nCode, 134);
    EXPECT_EQ(vecSent[2].vecPayload.size(), 12u);

    double dValue = 0;
    unsigned char byFlag = 0;
    ASSERT_EQ(QsDx_GetCircleDetectOutputParam(m_hDevice, &dValue, &byFlag), 0);
    EXPECT_EQ(dValue, 2.5);
    EXPECT_EQ(byFlag, 1);
    float arrBack[3] = {};
    ASSERT_EQ(QsDx_GetCircleThirdDetectParam(m_hDevice, arrBack), 0);
    EXPECT_EQ(arrBack[0], 1.5f);
    EXPECT_EQ(arrBack[2], 3.5f);
    EXPECT_EQ(QsDx_GetCircleThirdDetectParam(m_hDevice, nullptr), -59998);
    FailNext(m_pDevice, -79967);
    EXPECT_EQ(QsDx_GetCircleDetectOutputParam(m_hDevice, &dValue, &byFlag), -79967);
}

TEST_F(CircleRoadTest, ADetectionGivesDeepCopiesAndImages)
{
    ASSERT_EQ(QsDx_SetSteelTubeDetectParam(m_hDevice, 80), 0);
    const int arrValues[2] = {60, 200};
    ASSERT_EQ(QsDx_AddConcentricCircleDetectParam(m_hDevice, arrValues, 2), 0);
    ASSERT_EQ(QsDx_DetectCircle(m_hDevice), 0);
    int nCount = -1;
    ASSERT_EQ(QsDx_GetCircle2DResult(m_hDevice, nullptr, &nCount), 0); // only the count
    ASSERT_EQ(nCount, 2);
    SQsDx2DCircleObjectResult* p2D = nullptr;
    SQsDx3DCircleObjectResult* p3D = nullptr;
    ASSERT_EQ(QsDx_GetCircle2DResult(m_hDevice, &p2D, &nCount), 0);
    ASSERT_EQ(QsDx_GetCircle3DResult(m_hDevice, &p3D, nullptr), 0);
    ASSERT_NE(p2D, nullptr);
    ASSERT_NE(p3D, nullptr);
    EXPECT_EQ(p3D[0].eType, 5);
    EXPECT_EQ(p3D[1].eType, 4);
    ASSERT_EQ(p3D[1].nCircleCount, 2);
    const SQsDx3DCircleResult& c3D = p3D[1].pCircles[1];
    EXPECT_EQ(c3D.fValue, 200.0f);
    // A ring of diameter 200 around (0, 0, 5000): first, second, third points at 0, 90 and 180 degrees.
    EXPECT_FLOAT_EQ(c3D.first.x, 100.0f);
    EXPECT_NEAR(c3D.second.y, 100.0f, 1e-4);
    EXPECT_FLOAT_EQ(c3D.third.x, -100.0f);
    EXPECT_EQ(c3D.first.z, 5000.0f);
    ASSERT_EQ(c3D.nPointCount, 8);
    // Its pixels: x = f X / Z + w/2 = 1000 x 100 / 5000 + w/2 = 20 + w/2; right x = x - f B / Z = x - 20.
    const SQsDx2DCircleResult& c2D = p2D[1].pCircles[1];
    EXPECT_EQ(c2D.dValue, 200.0);
    EXPECT_EQ(c2D.left.x, m_res.nWidth / 2 + 20);
    EXPECT_EQ(c2D.left.y, m_res.nHeight / 2);
    EXPECT_EQ(c2D.right.x, m_res.nWidth / 2);
    EXPECT_EQ(c2D.pLeftPixels[0].x, m_res.nWidth / 2 + 20);
    EXPECT_EQ(c2D.pLeftPixels[4].x, m_res.nWidth / 2 - 20); // 180 degrees
    EXPECT_EQ(p2D[0].pCircles[0].left.x, m_res.nWidth / 2 + 8); // the tube's 80: 1000 x 40 / 5000
    // The copies are the caller's: the next detection does not touch them.
    ASSERT_EQ(QsDx_DetectCircle(m_hDevice), 0);
    EXPECT_EQ(p2D[1].pCircles[1].pRightPixels[0].x, m_res.nWidth / 2);
    QsDx_ReleaseCircle2DResult(p2D, nCount);
    QsDx_ReleaseCircle3DResult(p3D, nCount);

    SQsDxImageData* pLeft = nullptr;
    SQsDxImageData* pRight = nullptr;
    ASSERT_EQ(QsDx_GetCircleImageResult(m_hDevice, &pLeft, &pRight), 0);
    ASSERT_NE(pLeft, nullptr);
    ASSERT_NE(pRight, nullptr);
    EXPECT_EQ(static_cast<int>(pLeft->nWidth), m_res.nWidth);
    EXPECT_GT(pLeft->nSize, 0u);
    QsDx_ReleaseImage(&pLeft);
    QsDx_ReleaseImage(&pRight);
}

TEST_F(CircleRoadTest, AutomaticDetectionDeliversUntilStopped)
{
    ASSERT_EQ(m_pDevice->SetFrameRate(100), 0);
    SCollected collected;
    EXPECT_EQ(QsDx_StartAutoDetectCircle(m_hDevice, nullptr, &collected), -79978);
    ASSERT_EQ(QsDx_StartAutoDetectCircle(m_hDevice, OnCircles, &collected), 0);
    EXPECT_EQ(QsDx_StartAutoDetectCircle(m_hDevice, OnCircles, &collected), -79971);
    EXPECT_TRUE(WaitFor([&] {
        std::lock_guard<std::mutex> lock(collected.mutex);
        return collected.vecCounts.size() >= 3;
    }));
    ASSERT_EQ(QsDx_StopAutoDetectCircle(m_hDevice), 0);
    EXPECT_FALSE(m_pDevice->IsDeviceDetecting());
    {
        std::lock_guard<std::mutex> lock(collected.mutex);
        ASSERT_GE(collected.vecCounts.size(), 3u);
        for (unsigned int n : collected.vecCounts) EXPECT_EQ(n, 2u); // the device's two sets
        EXPECT_EQ(collected.nImages, static_cast<int>(collected.vecCounts.size()));
        EXPECT_NE(collected.thread, std::this_thread::get_id());
    } // the results are read: the tool may go (its ending waits for a delivery in progress)
    EXPECT_EQ(QsDx_EndDetectCircle(m_hDevice), 0);
    EXPECT_EQ(QsDx_SetCircleMaxRDeviation(m_hDevice, 8), -79980);
}
