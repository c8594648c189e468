// The detect tool and result interfaces: pooled results go back to their
// pool with the last outside holder, the defaults of a tool without an
// operation, and the detect-type and result-type tables.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "api/QsFamilyStandIns.h"
#include "detect/QsBivaneDetectDevice.h"
#include "detect/QsDetectFactory.h"
#include "detect/QsDetectTypes.h"
#include "detect/QsPoolElement.h"

namespace {

/** A pool that takes its elements back and counts the recoveries. */
class CQsCountingPool : public IQsPool<IQsDetectResult>
{
public:
    // Atomic because recovery runs on whichever thread drops the last outside reference.
    std::atomic<int> m_nRecovered{0};
    std::atomic<int> m_nCleared{0};
    // Clears the element before counting it. This call is what raises the cleared counter of a
    // CQsTrackedResult, so that counter tells a return to the pool from a deletion.
    bool RecoveryResource(IQsPoolElement* pElement) override
    {
        pElement->ClearResource();
        ++m_nRecovered;
        return true;
    }
    // Offers no elements. The tests hand an element out by calling AddRef on it themselves.
    bool QueryPoolElement(unsigned int, void*, IQsDetectResult**) override { return false; }
};

/** A result whose clearing and deletion the test sees. */
class CQsTrackedResult : public CQsStandInLaserResult
{
public:
    // The counters are borrowed from the test and must outlive the result, since the destructor
    // still writes through one of them.
    CQsTrackedResult(std::atomic<int>* pnCleared, std::atomic<int>* pnDeleted)
        : CQsStandInLaserResult(2), m_pnCleared(pnCleared), m_pnDeleted(pnDeleted)
    {
    }
    // Counts through the outside pointer because the object cannot be asked about its own
    // deletion.
    ~CQsTrackedResult() override { ++*m_pnDeleted; }
    void ClearResource() override
    {
        m_vec3D.clear();
        ++*m_pnCleared;
    }

private:
    std::atomic<int>* m_pnCleared;
    std::atomic<int>* m_pnDeleted;
};

// The count runs 1 for the pool, 3 after two AddRef calls, then 2 and 1. With a parent set, the
// drop to 1 is what triggers recovery, not the drop to 0.
TEST(CQsPoolElementTest, TheLastOutsideHolderReturnsTheElementToItsPool)
{
    auto* pPool = new CQsCountingPool;
    std::atomic<int> nCleared{0};
    std::atomic<int> nDeleted{0};
    auto* pResult = new CQsTrackedResult(&nCleared, &nDeleted); // the pool's reference
    // From here on a count of 1 means the element is idle in its pool.
    pResult->SetParent(pPool);
    EXPECT_EQ(pResult->GetParent(), pPool);

    pResult->AddRef(); // handed out
    pResult->AddRef(); // shared by a second holder
    EXPECT_EQ(pResult->Release(), 2u);
    EXPECT_EQ(pPool->m_nRecovered, 0);
    // 2 to 1 leaves just the pool's reference, so the element is cleared and recovered but not
    // deleted.
    EXPECT_EQ(pResult->Release(), 1u); // the last outside holder
    EXPECT_EQ(pPool->m_nRecovered, 1);
    EXPECT_EQ(nCleared, 1);
    EXPECT_EQ(nDeleted, 0);

    // Handed out again and back again.
    pResult->AddRef();
    // 1 to 2 and back to 1 is a second full round and must count as a second recovery.
    pResult->Release();
    EXPECT_EQ(pPool->m_nRecovered, 2);

    // The pool drops its own reference at its end.
    pResult->SetParent(nullptr);
    // The parent was detached first, so this drop to 0 takes the plain deletion path.
    EXPECT_EQ(pResult->Release(), 0u);
    EXPECT_EQ(nDeleted, 1);
    // Released last, once the element no longer points to it.
    pPool->Release();
}

TEST(CQsPoolElementTest, WithoutParentAnElementIsDeletedAtZero)
{
    std::atomic<int> nCleared{0};
    std::atomic<int> nDeleted{0};
    auto* pResult = new CQsTrackedResult(&nCleared, &nDeleted);
    pResult->AddRef();
    // The same drop to 1 that returns a pooled element has no effect without a parent, which is
    // why the cleared counter is still 0 at the end.
    EXPECT_EQ(pResult->Release(), 1u);
    EXPECT_EQ(pResult->Release(), 0u);
    EXPECT_EQ(nDeleted, 1);
    EXPECT_EQ(nCleared, 0);
}

// Races the final releases: in each round just one of the four threads may see the count fall from
// 2 to 1 and return the element.
TEST(CQsPoolElementTest, HoldersOnSeveralThreadsReturnTheElementExactlyOnce)
{
    auto* pPool = new CQsCountingPool;
    std::atomic<int> nCleared{0};
    std::atomic<int> nDeleted{0};
    auto* pResult = new CQsTrackedResult(&nCleared, &nDeleted);
    pResult->SetParent(pPool);
    for (int nRound = 0; nRound < 50; ++nRound) {
        constexpr int nHolders = 4;
        // All four references are taken before a thread starts, raising the count from 1 to 5. If
        // each thread took its own, the count could fall to 1 in mid-round and recover the element
        // more than once.
        for (int i = 0; i < nHolders; ++i)
            pResult->AddRef();
        std::vector<std::thread> vecThreads;
        for (int i = 0; i < nHolders; ++i)
            vecThreads.emplace_back([pResult] { pResult->Release(); });
        // Joining makes the round's count final before it is compared.
        for (std::thread& t : vecThreads)
            t.join();
        // The first round expects 1 and the last 50. ASSERT ends the test at the first round with
        // a lost or doubled recovery.
        ASSERT_EQ(pPool->m_nRecovered, nRound + 1);
    }
    pResult->SetParent(nullptr);
    pResult->Release();
    EXPECT_EQ(nDeleted, 1);
    pPool->Release();
}

/** A tool that has only the four operations every tool must have. */
class CQsBareTool : public IQsDetect
{
public:
    int EnableAutoDetect(bool) override { return 0; }
    int RegisterResultSink(IQsEyeDeviceSink*) override { return 0; }
    int UnRegisterResultSink() override { return 0; }
    // Reports that there is no result and leaves the output untouched.
    bool GetDetectResult(IQsDetectResult**) override { return false; }
};

TEST(CQsDetectToolTest, AnOperationNotOfferedAnswersNotSupported)
{
    auto* pTool = new CQsBareTool;
    // 7 and 9 are marker values: a refused GetResolution must not overwrite the caller's width.
    SQsVideoResolution res{7, 9};
    EXPECT_EQ(pTool->GetResolution(res), -80000);
    EXPECT_EQ(res.nWidth, 7);
    EXPECT_EQ(pTool->Detect(), -80000);
    EXPECT_FALSE(pTool->IsAutoDetecting());
    IQsEyeAlgo* pAlgo = nullptr;
    // Three refusals are kept distinct: -80000 for an operation not offered, -59998 for a null
    // output and -59994 for a valid output with no algorithm to give.
    EXPECT_EQ(pTool->QueryAlgo(nullptr), -59998);
    EXPECT_EQ(pTool->QueryAlgo(&pAlgo), -59994);
    EXPECT_EQ(pAlgo, nullptr);
    pTool->Release();
}

TEST(CQsDetectTypeTableTest, SlotsCreatorsAndReportedTypes)
{
    struct SQsCase
    {
        unsigned int nType;
        EQsDetectCreator eCreator;
        unsigned int nSlot;
        unsigned int nReported;
    };
    // Types and slots are not one to one: 19 shares slot 18 and 20 maps to slot 17. In every row
    // the reported type equals the slot, so 19 is reported as 18.
    const SQsCase arrCases[] = {
        {0, QS_DETECT_CREATOR_APP, 0, 0},        {1, QS_DETECT_CREATOR_NONE, 1, 1},
        {3, QS_DETECT_CREATOR_NONE, 3, 3},       {4, QS_DETECT_CREATOR_FACTORY, 4, 4},
        {10, QS_DETECT_CREATOR_FACTORY, 10, 10}, {11, QS_DETECT_CREATOR_APP, 11, 11},
        {15, QS_DETECT_CREATOR_APP, 15, 15},     {18, QS_DETECT_CREATOR_APP, 18, 18},
        {19, QS_DETECT_CREATOR_APP, 18, 18},     {20, QS_DETECT_CREATOR_APP, 17, 17},
        {23, QS_DETECT_CREATOR_APP, 23, 23},
    };
    for (const SQsCase& tc : arrCases) {
        const SQsDetectTypeInfo* pInfo = QsGetDetectTypeInfo(tc.nType);
        // ASSERT, because the checks below dereference the entry.
        ASSERT_NE(pInfo, nullptr) << tc.nType;
        EXPECT_EQ(pInfo->nType, tc.nType);
        EXPECT_EQ(pInfo->eCreator, tc.eCreator) << tc.nType;
        EXPECT_EQ(pInfo->nSlot, tc.nSlot) << tc.nType;
        EXPECT_EQ(QsDetectSlotOfType(tc.nType), tc.nSlot) << tc.nType;
        EXPECT_EQ(pInfo->nReportedType, tc.nReported) << tc.nType;
        // Compares two truth values: the tool name is null exactly when the type has no creator.
        EXPECT_EQ(pInfo->pszTool == nullptr, tc.eCreator == QS_DETECT_CREATOR_NONE) << tc.nType;
    }
    EXPECT_EQ(QsGetDetectTypeInfo(24), nullptr);
    // For a type past the table the slot is the table's count, which is no valid index; callers
    // must check it before indexing.
    EXPECT_EQ(QsDetectSlotOfType(24), QS_DETECT_TYPE_COUNT);
    EXPECT_FALSE(QsGetDetectTypeInfo(15)->bBoundToHandle);

    // The laser-line tool is made for binocular devices, laser eyes and laser sensors only.
    const uint32_t nLaserKinds = QsGetDetectTypeInfo(0)->nDeviceKinds;
    // nDeviceKinds is a bit mask with one bit per device kind, so membership is tested with AND.
    EXPECT_NE(nLaserKinds & QsDeviceKindBit(QS_DEVICE_BIVANE), 0u);
    EXPECT_NE(nLaserKinds & QsDeviceKindBit(QS_DEVICE_TESSIL), 0u);
    EXPECT_NE(nLaserKinds & QsDeviceKindBit(QS_DEVICE_ORDANE), 0u);
    EXPECT_EQ(nLaserKinds & QsDeviceKindBit(QS_DEVICE_CAMERA), 0u);
    // Equality instead of AND: this type allows the binocular kind and no other.
    EXPECT_EQ(QsGetDetectTypeInfo(17)->nDeviceKinds, QsDeviceKindBit(QS_DEVICE_BIVANE));
    // The masks here are held in 32 bits, so kind 40 has no bit; 0 makes every membership test for
    // it fail.
    EXPECT_EQ(QsDeviceKindBit(40), 0u);
}

TEST(CQsDetectTypeTableTest, ResultTypesAndWhatTheSinkDelivers)
{
    const int arrDelivered[] = {0, 11, 12, 13, 14, 16, 18, 23};
    for (int nType : arrDelivered) {
        ASSERT_NE(QsGetResultTypeInfo(nType), nullptr) << nType;
        EXPECT_TRUE(QsGetResultTypeInfo(nType)->bSinkDelivers) << nType;
    }
    // These types have a table entry, but the sink does not deliver them.
    const int arrKept[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 17};
    for (int nType : arrKept) {
        ASSERT_NE(QsGetResultTypeInfo(nType), nullptr) << nType;
        EXPECT_FALSE(QsGetResultTypeInfo(nType)->bSinkDelivers) << nType;
    }
    // With the two lists above, each number from -1 to 24 is covered once, including the gaps
    // inside the range and both ends just outside it.
    const int arrNone[] = {-1, 1, 15, 19, 20, 21, 22, 24};
    for (int nType : arrNone)
        EXPECT_EQ(QsGetResultTypeInfo(nType), nullptr) << nType;
    EXPECT_EQ(QsGetResultTypeInfo(QS_RESULT_LASER_PEAK_VALLEY)->nType, 3);
    EXPECT_EQ(QsGetResultTypeInfo(QS_RESULT_REBAR)->nType, 17);
}

TEST(CQsDetectTypeTableTest, BinocularResultRecordStartsEmpty)
{
    SQsCreateDetectResultParam param;
    // The last element is 0, so the default matrix is not an identity matrix.
    EXPECT_EQ(param.dQMatrix[15], 0.0);
    EXPECT_EQ(param.nFrameIndex, 0u);
    EXPECT_EQ(param.roiRight.nBottom, 0);
    EXPECT_EQ(param.nDisparityOffset, 0);
}

/** A binocular device without detection commands of its own. */
class CQsStandInBivaneDetect : public IQsBivaneDetectDevice
{
};

TEST(CQsDetectToolTest, BinocularDetectDeviceIsKindOneAndOffersNoCommandByDefault)
{
    auto* pDevice = new CQsStandInBivaneDetect;
    IQsDevice* pAsDevice = pDevice;
    EXPECT_EQ(pAsDevice->GetDeviceType(), QS_DEVICE_BIVANE);
    // The cast starts from the IQsDevice pointer, so it checks the object's real type at run time
    // and not the declared one.
    EXPECT_NE(dynamic_cast<IQsEyeDevice*>(pAsDevice), nullptr);
    unsigned char byReply = 0;
    EXPECT_EQ(pDevice->SendCommand(131, nullptr, 0, true, -1), -80000);
    EXPECT_EQ(pDevice->QueryCommand(5, nullptr, 0, &byReply), -80000);
    EXPECT_EQ(byReply, 0);
    pDevice->Release();
}

TEST(CQsDetectToolTest, FactoryMakesNoResultWithoutABufferAndClearsTheOut)
{
    IQsDetectFactory* pFactory = nullptr;
    ASSERT_TRUE(QsCreateDetectFactory(&pFactory));
    const SQsCreateDetectResultParam param;
    int nDummy = 0;
    // The output starts at a non-null address that is never dereferenced, so the null afterwards
    // proves that the failed call cleared it.
    auto* pResult = reinterpret_cast<IQsDetectResult*>(&nDummy);
    EXPECT_FALSE(pFactory->CreateDetectResult(QS_RESULT_LINE, nullptr, nullptr, param, &pResult));
    EXPECT_EQ(pResult, nullptr);
    // The same marker trick is used for the block output.
    auto* pBlock = reinterpret_cast<IQsTessilResultBlock*>(&nDummy);
    EXPECT_FALSE(pFactory->CreateDetectLaserBlock(nullptr, nullptr, nullptr, param, &pBlock));
    EXPECT_EQ(pBlock, nullptr);
    IQsDetect* pTool = nullptr;
    EXPECT_FALSE(pFactory->CreateDetectObj(3, nullptr, &pTool)); // only the device-side detectors 4 to 10
    EXPECT_EQ(pTool, nullptr);
    pFactory->Release();
}

} // namespace
