// The divided-rebar block result: room in points and lines, rewinding, and a
// pool that gives no block.
#include <gtest/gtest.h>

#include "detect/QsDetectDivRebarResultBlock.h"

#include "QsMemBlock.h"

namespace {

/** A pool that never gives a block. */
class CQsEmptyPool : public IQsRandomMemBlockPool
{
public:
    bool QueryBlock(unsigned int, IQsMemBlock** ppBlock) override
    {
        *ppBlock = nullptr;
        return false;
    }
    bool RecoveryResource(IQsMemBlock*) override { return false; }
    void FreeUnuseMemory() override {}
    uint64_t GetMemorySize() override { return 0; }
};

class CQsDivRebarResultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QsCreateRandomMemPool(10.0, m_spPool.Receive()));
        ASSERT_TRUE(CQsDetectDivRebarResult::CreateInstance(m_spPool.Get(), m_spResult.Receive()));
    }
    /** Asks room for a line of nPoints and commits it; false when there was none. */
    bool AddLine(unsigned int nPoints)
    {
        if (m_spResult->QueryCurSpace(nPoints) == nullptr) return false;
        m_spResult->UseSpace(nPoints);
        return true;
    }

    CQsAutoRelease<IQsRandomMemBlockPool> m_spPool;
    CQsAutoRelease<CQsDetectDivRebarResult> m_spResult;
};

TEST_F(CQsDivRebarResultTest, LinesFitWhileUsedPlusAskedStaysBelowTheCapacity)
{
    ASSERT_EQ(m_spResult->ReAllocMem(1000), 0);
    // 0 + 400 < 1000 and 400 + 400 < 1000 fit; 800 + 400 does not, nor does exactly the rest (200).
    SQsLaserLineData* pFirst = m_spResult->QueryCurSpace(400);
    ASSERT_NE(pFirst, nullptr);
    m_spResult->UseSpace(400);
    SQsLaserLineData* pSecond = m_spResult->QueryCurSpace(400);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(pSecond->p3DPoints) - static_cast<unsigned char*>(pFirst->p3DPoints),
              400 * 32);
    EXPECT_EQ(static_cast<unsigned char*>(pSecond->p2DPoints) - static_cast<unsigned char*>(pFirst->p2DPoints),
              400 * 20);
    EXPECT_EQ(m_spResult->UseSpace(400), 800u);
    EXPECT_FALSE(AddLine(400));
    EXPECT_FALSE(AddLine(200));
    EXPECT_TRUE(AddLine(199));
    unsigned int nLines = 0;
    EXPECT_EQ(m_spResult->QueryLaserLine(nLines), pFirst);
    EXPECT_EQ(nLines, 3u);

    // Fewer points than held: the same blocks, rewound.
    void* pBase = pFirst->p3DPoints;
    ASSERT_EQ(m_spResult->ReAllocMem(500), 0);
    EXPECT_EQ(m_spResult->GetCapacity(), 1000u);
    EXPECT_EQ(m_spResult->QueryCurSpace(10)->p3DPoints, pBase);
    m_spResult->QueryLaserLine(nLines);
    EXPECT_EQ(nLines, 0u);
}

TEST_F(CQsDivRebarResultTest, AtMost5000LinesUntilTheResultIsEmptied)
{
    ASSERT_EQ(m_spResult->ReAllocMem(20000), 0);
    for (unsigned int i = 0; i < CQsDetectDivRebarResult::s_nMaxLines; ++i) ASSERT_TRUE(AddLine(1)) << i;
    EXPECT_FALSE(AddLine(1));
    m_spResult->ResetMem();
    EXPECT_TRUE(AddLine(1));
    EXPECT_EQ(m_spResult->GetUsedPoints(), 1u);
}

TEST_F(CQsDivRebarResultTest, NoRoomWithoutCapacityAndAPoolWithoutBlocksFails)
{
    EXPECT_FALSE(AddLine(1)) << "an unsized result has no room";
    EXPECT_EQ(m_spResult->ReAllocMem(0), 0);
    EXPECT_FALSE(AddLine(0)) << "0 + 0 is not below a capacity of 0";

    // Beyond what the pool's 32-bit request can carry.
    EXPECT_EQ(m_spResult->ReAllocMem(uint64_t(1) << 28), -79950);
    EXPECT_EQ(m_spResult->GetCapacity(), 0u);

    CQsEmptyPool pool;
    pool.AddRef();
    CQsAutoRelease<CQsDetectDivRebarResult> spResult;
    ASSERT_TRUE(CQsDetectDivRebarResult::CreateInstance(&pool, spResult.Receive()));
    EXPECT_EQ(spResult->ReAllocMem(100), -79950);
    EXPECT_EQ(spResult->GetCapacity(), 0u);
    EXPECT_EQ(spResult->QueryCurSpace(1), nullptr);
    spResult.Reset();

    CQsDetectDivRebarResult* pNone = nullptr;
    EXPECT_FALSE(CQsDetectDivRebarResult::CreateInstance(nullptr, &pNone));
}

} // namespace
