// The circle tool's list against a device that answers on its own threads,
// the detect factory's result keys, and deep copies that run out of memory.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <new>
#include <thread>

#include "ShapesTestUtil.h"
#include "detect/QsBivaneResultDataMemBlock.h"
#include "detect/QsDetectCircle.h"
#include "detect/QsDetectFactory.h"
#include "detect/QsDetectToolCreators.h"
#include "detect/QsShapeResultCopy.h"

namespace {

// ---- allocation failures ---------------------------------------------------------
// The copies allocate with the non-throwing forms; these replacements fail the
// n-th such allocation when armed (the throwing forms stay as they are).
std::atomic<int> g_nFailAt{0};

void* CountedNew(size_t nSize, bool bArray)
{
    if (g_nFailAt.load() > 0 && g_nFailAt.fetch_sub(1) == 1) return nullptr;
    try {
        return bArray ? ::operator new[](nSize) : ::operator new(nSize);
    } catch (...) {
        return nullptr;
    }
}

} // namespace

void* operator new(size_t nSize, const std::nothrow_t&) noexcept { return CountedNew(nSize, false); }
void* operator new[](size_t nSize, const std::nothrow_t&) noexcept { return CountedNew(nSize, true); }

namespace {

SQs3DObject3DInfo Object3D()
{
    SQs3DObject3DInfo info;
    info.grabPoint = {1, 2, 3};
    info.vecPoints = {{1, 1, 1}, {2, 2, 2}};
    info.vecLines = {{0, 1}};
    info.vecPanels.resize(3);
    info.vecPanels[0].vecIndices = {0, 1};
    info.vecPanels[2].vecIndices = {1};
    return info;
}

SQs3DObject2DInfo Object2D()
{
    SQs3DObject2DInfo info;
    info.vecLeftPoints = {{1, 2}, {3, 4}};
    info.vecRightPoints = {{5, 6}, {7, 8}};
    info.vecLines = {{0, 1}};
    info.vecPanels.resize(2);
    info.vecPanels[1].vecIndices = {0, 1};
    return info;
}

} // namespace

/**
 * Fails every allocation of fnCopy(&out) in turn: each failure must answer
 * -79950 and hand nothing out; the first run that allocates all it needs
 * goes to fnCheck(out) (which frees it). The number of allocations it took.
 */
template <class T, class TCopy, class TCheck> int FailEachAllocation(TCopy&& fnCopy, TCheck&& fnCheck)
{
    for (int nFail = 1; nFail < 64; ++nFail) {
        T* pOut = nullptr;
        g_nFailAt = nFail;
        const int nStatus = fnCopy(&pOut);
        const bool bFailed = g_nFailAt.load() <= 0;
        g_nFailAt = 0;
        if (!bFailed) {
            EXPECT_EQ(nStatus, 0);
            if (pOut != nullptr) fnCheck(pOut);
            return nFail - 1;
        }
        EXPECT_EQ(nStatus, -79950) << nFail;
        EXPECT_EQ(pOut, nullptr);
    }
    ADD_FAILURE() << "the copy never completed";
    return 0;
}

TEST(ShapeCopyTest, ACopyThatRunsOutOfMemoryAnswers79950AndLeavesNothing)
{
    // Each time nothing is handed out; the leak check of the sanitizer build sees whatever a failed copy left.
    const SQs3DObject3DInfo info3D = Object3D();
    const int n3D = FailEachAllocation<SQsDx3DObjectDesc>(
        [&](SQsDx3DObjectDesc** pp) { return QsCopy3DObject(info3D, pp); },
        [](SQsDx3DObjectDesc* p) {
            EXPECT_EQ(p->nPanelCount, 3u);
            EXPECT_EQ(p->pPanels[1].pIndices, nullptr); // an empty panel has no array
            QsFree3DObjectArrays(*p);
            delete p;
        });
    EXPECT_EQ(n3D, 1 + 1 + 1 + 1 + 1 + 2); // record, grab point, points, edges, panels, two index arrays
    const SQs3DObject2DInfo info2D = Object2D();
    const int n2D = FailEachAllocation<SQsDx3DObject2DResult>(
        [&](SQsDx3DObject2DResult** pp) { return QsCopy3DObject2D(info2D, pp); },
        [](SQsDx3DObject2DResult* p) {
            EXPECT_EQ(p->pRightPixels[1].y, 8);
            QsFree3DObject2DArrays(*p);
            delete p;
        });
    EXPECT_EQ(n2D, 1 + 2 + 2 + 1 + 1 + 1); // record, two positions, two pixel lists, edges, panels, one index array

    // Circle objects: the second has more circles than the first, each circle two lists.
    SQsDx3DPointF arrPoints[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    SQsDx3DCircleResult arrCircles[3] = {};
    for (SQsDx3DCircleResult& c : arrCircles) {
        c.pFirstPoints = arrPoints;
        c.pSecondPoints = arrPoints;
        c.nPointCount = 3;
    }
    SQsDx3DCircleObjectResult arrObjects[3] = {};
    arrObjects[0].pCircles = arrCircles;
    arrObjects[0].nCircleCount = 1;
    arrObjects[1].pCircles = arrCircles;
    arrObjects[1].nCircleCount = 3;
    arrObjects[2].eType = 5; // without circles
    const int nCircles = FailEachAllocation<SQsDx3DCircleObjectResult>(
        [&](SQsDx3DCircleObjectResult** pp) { return QsCopyCircleObjects(arrObjects, 3, pp); },
        [&](SQsDx3DCircleObjectResult* p) {
            EXPECT_EQ(p[1].pCircles[2].pSecondPoints[2].z, 9.0f);
            EXPECT_NE(p[1].pCircles[2].pSecondPoints, arrPoints);
            EXPECT_EQ(p[2].pCircles, nullptr);
            EXPECT_EQ(p[2].eType, 5);
            QsFreeCircleObjects(p, 3);
        });
    EXPECT_EQ(nCircles, 1 + 2 + (1 + 3) * 2); // the array, two circle arrays, two lists for each of 4 circles
}

// ---- the circle tool's list against a device of the test ------------------------------

namespace {

/** A binocular device whose command 130 runs a hook while "on the wire". */
class CHookDevice : public IQsBivaneDevice
{
public:
    int GetResolution(SQsVideoResolution& res) override
    {
        res = {640, 480};
        return 0;
    }
    int SwitchDetectMode(int, const void*, unsigned int) override { return 0; }
    void RegisterCommandCallBack(IQsBivaneDeviceCallBack* pCallBack) override { m_pCallBack = pCallBack; }
    int SendCommand(int nCode, const void* pPayload, unsigned int nSize, bool, int) override
    {
        if (nCode == 130) {
            ++m_n130;
            const auto* p = static_cast<const unsigned char*>(pPayload);
            m_vecLast.assign(p, p + nSize);
            if (m_fnOn130) m_fnOn130();
        }
        if (nCode == 135 && m_pCallBack != nullptr) m_pCallBack->OnCommandProc(135, m_vecThird.data(), unsigned(m_vecThird.size()));
        return 0;
    }
    IQsBivaneDeviceCallBack* m_pCallBack = nullptr;
    std::function<void()> m_fnOn130;
    std::atomic<int> m_n130{0};
    std::vector<unsigned char> m_vecLast;
    std::vector<unsigned char> m_vecThird;
};

CQsAutoRelease<IQsDetect> MakeCircleTool(IQsDevice* pDevice)
{
    SQsCreateDetectParam param;
    IQsDetect* pTool = nullptr;
    EXPECT_TRUE(QsCreateDetectCircle(param, pDevice, &pTool));
    return CQsAutoRelease<IQsDetect>(pTool);
}

SQs3DCircleParam Single(int32_t nValue)
{
    SQs3DCircleParam set;
    set.nType = 3;
    set.nCount = 1;
    set.vecFirst = {nValue};
    set.vecSecond = {0};
    return set;
}

} // namespace


TEST(CircleToolListTest, TheDevicesReplyDuringAWriteFindsTheListFree)
{
    CQsAutoRelease<CHookDevice> spDevice(new CHookDevice);
    auto spTool = MakeCircleTool(spDevice.Get());
    ASSERT_TRUE(spTool);
    auto* pCircle = dynamic_cast<IQsDetectCircle*>(spTool.Get());
    ASSERT_EQ(pCircle->AddDetectParam(Single(100)), 0);
    // While 130 is out, the device answers 131 on its own thread and waits for the answer to be taken.
    const std::vector<unsigned char> vecReply = QsShapesTest::Words({1, 1, 4, 1, 77, 6});
    spDevice->m_fnOn130 = [&] {
        std::thread th([&] { spDevice->m_pCallBack->OnCommandProc(131, vecReply.data(), unsigned(vecReply.size())); });
        th.join();
    };
    auto future = std::async(std::launch::async, [&] { return pCircle->UpdateDetectParam(); });
    ASSERT_EQ(future.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "the list lock was held while 130 was out";
    EXPECT_EQ(future.get(), 0);
    SQs3DCircleParam set;
    ASSERT_EQ(pCircle->GetDetectParam(0, set), 0);
    EXPECT_EQ(set.vecFirst, std::vector<int32_t>({77})); // the device's list, taken
    EXPECT_EQ(spDevice->m_vecLast, QsShapesTest::Words({1, 1, 3, 1, 100, 5}));
}

TEST(CircleToolListTest, AChangeWhileTheListIsOutKeepsItDirty)
{
    CQsAutoRelease<CHookDevice> spDevice(new CHookDevice);
    auto spTool = MakeCircleTool(spDevice.Get());
    auto* pCircle = dynamic_cast<IQsDetectCircle*>(spTool.Get());
    ASSERT_EQ(pCircle->AddDetectParam(Single(100)), 0);
    bool bFirst = true;
    spDevice->m_fnOn130 = [&] {
        if (!bFirst) return;
        bFirst = false;
        std::thread th([&] { pCircle->AddDetectParam(Single(200)); }); // another caller thread edits meanwhile
        th.join();
    };
    ASSERT_EQ(pCircle->UpdateDetectParam(), 0);
    EXPECT_EQ(spDevice->m_n130.load(), 1);
    ASSERT_EQ(pCircle->UpdateDetectParam(), 0); // the edit made during the write still goes out
    EXPECT_EQ(spDevice->m_n130.load(), 2);
    EXPECT_EQ(spDevice->m_vecLast, QsShapesTest::Words({1, 2, 3, 1, 100, 5, 3, 1, 200, 5}));
    ASSERT_EQ(pCircle->UpdateDetectParam(), 0);
    EXPECT_EQ(spDevice->m_n130.load(), 2); // now written
}

TEST(CircleToolListTest, RepliesThatDoNotHoldTheirCountsOrTwelveBytesAreNotTaken)
{
    CQsAutoRelease<CHookDevice> spDevice(new CHookDevice);
    auto spTool = MakeCircleTool(spDevice.Get());
    auto* pCircle = dynamic_cast<IQsDetectCircle*>(spTool.Get());
    ASSERT_EQ(pCircle->AddDetectParam(Single(100)), 0);
    auto* pReceiver = spDevice->m_pCallBack;
    ASSERT_NE(pReceiver, nullptr);
    for (const std::vector<unsigned char>& vec : {QsShapesTest::Words({1, 2, 3, 1, 5, 5}), QsShapesTest::Words({1, -1}),
                                                  QsShapesTest::Words({1, 1, 3, -2}), QsShapesTest::Words({1}),
                                                  QsShapesTest::Words({1, 1, 3, 0x40000000, 1, 2})}) {
        pReceiver->OnCommandProc(131, vec.data(), unsigned(vec.size()));
        EXPECT_EQ(pCircle->GetDetectParamCount(), 1);
    }
    pReceiver->OnCommandProc(131, nullptr, 0);
    EXPECT_EQ(pCircle->GetDetectParamCount(), 1);
    // 135: three floats from 12 bytes on; a shorter reply leaves the store as it was.
    float arrOut[3] = {9, 9, 9};
    spDevice->m_vecThird = {1, 2, 3, 4};
    ASSERT_EQ(pCircle->GetThirdDetectParam(arrOut), 0);
    EXPECT_EQ(arrOut[0], 0.0f);
    const float arrThird[3] = {1.5f, 2.5f, 3.5f};
    spDevice->m_vecThird.assign(reinterpret_cast<const unsigned char*>(arrThird),
                                reinterpret_cast<const unsigned char*>(arrThird) + 12);
    spDevice->m_vecThird.push_back(0xFF);
    ASSERT_EQ(pCircle->GetThirdDetectParam(arrOut), 0);
    EXPECT_EQ(arrOut[2], 3.5f);
}

// ---- the detect factory's result keys ----------------------------------------------------

TEST(DetectFactoryResultTest, KeysElevenAndTwelveParseTheBufferAndABadOneGivesNoResult)
{
    CQsAutoRelease<IQsDetectFactory> spFactory;
    ASSERT_TRUE(QsCreateDetectFactory(spFactory.Receive()));
    CQsAutoRelease<IQsRandomMemBlockPool> spMem;
    ASSERT_TRUE(QsCreateRandomMemPool(1.0, spMem.Receive()));
    auto View = [&](const std::vector<unsigned char>& vec) {
        IQsMemBlock* pBlock = nullptr;
        EXPECT_TRUE(QsCreateCustomMemBlock(static_cast<unsigned int>(vec.size() + 1), &pBlock));
        IQsMemBlock::SQsLockMemory lock;
        pBlock->LockMemory(lock);
        std::memcpy(lock.pData, vec.data(), vec.size());
        pBlock->UnLockMemory();
        IQsBivaneResultDataMemBlock* pView = nullptr;
        EXPECT_TRUE(CQsBivaneResultDataMemBlock::CreateInstance(pBlock, 0, static_cast<unsigned int>(vec.size()), &pView));
        pBlock->Release();
        return CQsAutoRelease<IQsBivaneResultDataMemBlock>(pView);
    };
    SQsCreateDetectResultParam param;
    param.nFrameIndex = 41;
    IQsDetectResult* pResult = nullptr;
    for (unsigned int nType : {11u, 12u}) {
        EXPECT_FALSE(spFactory->CreateDetectResult(nType, nullptr, nullptr, param, &pResult));
        EXPECT_EQ(pResult, nullptr);
    }
    auto spEmpty = View(QsShapesTest::Words({0, 0, 0, 24, 0, 0, 0}));
    for (unsigned int nType : {2u, 4u, 13u}) EXPECT_FALSE(spFactory->CreateDetectResult(nType, spEmpty.Get(), nullptr, param, &pResult));

    // A good buffer of each kind, then a bad one: the bad one gives no half-parsed result.
    auto spObjects = View(QsShapesTest::Words({0, 0, 0, 24, 0, 0, 0}));
    ASSERT_TRUE(spFactory->CreateDetectResult(11, spObjects.Get(), nullptr, param, &pResult));
    EXPECT_EQ(pResult->GetType(), 11);
    IQsDetectResult* pFirst = pResult;
    pFirst->Release(); // back to its pool
    auto spBadObjects = View(QsShapesTest::Words({0, 0, 0, 24, 1}));
    EXPECT_FALSE(spFactory->CreateDetectResult(11, spBadObjects.Get(), nullptr, param, &pResult));
    EXPECT_EQ(pResult, nullptr);
    ASSERT_TRUE(spFactory->CreateDetectResult(11, spObjects.Get(), nullptr, param, &pResult));
    EXPECT_EQ(pResult, pFirst); // the element of the refused buffer came back too: still the one element
    pResult->Release();

    auto spCircles = View(QsShapesTest::Words({0}));
    ASSERT_TRUE(spFactory->CreateDetectResult(12, spCircles.Get(), nullptr, param, &pResult));
    EXPECT_EQ(pResult->GetType(), 12);
    EXPECT_EQ(pResult->GetFrameIndex(), 41);
    pResult->Release();
    auto spBadCircles = View(QsShapesTest::Words({5}));
    EXPECT_FALSE(spFactory->CreateDetectResult(12, spBadCircles.Get(), nullptr, param, &pResult));
    EXPECT_EQ(pResult, nullptr);
}
