// The generic result pool: capacity, reuse order, recovery on the last
// outside release, shared holders, teardown while elements are held.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "detect/QsPool.h"

namespace {

// Counts destroyed CTestItem objects across all pools of a test; it shows whether an element was
// kept for reuse or deleted.
std::atomic<int> g_nDestroyed{0};

/** A result kind of the tests: some content that ClearResource drops. */
class ITestItem : public IQsPoolElement
{
public:
    int nContent = 0;
    // Tells a cleared element from one whose content just happens to be 0.
    int nClears = 0;
};

class CTestItem : public ITestItem
{
public:
    void ClearResource() override
    {
        nContent = 0;
        ++nClears;
    }
    ~CTestItem() override { ++g_nDestroyed; }
};

/** An element of another kind, for a pool of ITestItem. */
class CStranger : public IQsPoolElement
{
};

// The allocator reference held here ends with the function, while the pool makes its elements
// later, on demand; the pool has to keep the allocator alive itself. EXPECT is used because the
// ASSERT macros need a function returning void.
template <class TElement> CQsAutoRelease<IQsPool<ITestItem>> MakePool(unsigned int nCapacity)
{
    CQsAutoRelease<IQsElementAlloc> spAlloc;
    EXPECT_TRUE(CQsElementAllocOf<TElement>::CreateInstance(spAlloc.Receive()));
    CQsAutoRelease<IQsPool<ITestItem>> spPool;
    EXPECT_TRUE(CQsPool<ITestItem>::CreateInstance(spAlloc.Get(), nCapacity, spPool.Receive()));
    // Detach() hands the reference over to the returned holder, so the pool is not released when
    // spPool goes out of scope.
    return CQsAutoRelease<IQsPool<ITestItem>>(spPool.Detach());
}

class ResultPoolTest : public ::testing::Test
{
protected:
    // The counter is global and would otherwise carry over the elements destroyed by earlier
    // tests.
    void SetUp() override { g_nDestroyed = 0; }
};

} // namespace

TEST_F(ResultPoolTest, CreationNeedsAnAllocatorAndACapacity)
{
    CQsAutoRelease<IQsElementAlloc> spAlloc;
    ASSERT_TRUE(CQsElementAllocOf<CTestItem>::CreateInstance(spAlloc.Receive()));
    IQsPool<ITestItem>* pPool = nullptr;
    // A null allocator, a capacity of 0 and a null receiver are each refused, and a refused
    // creation leaves the receiver null.
    EXPECT_FALSE(CQsPool<ITestItem>::CreateInstance(nullptr, 4, &pPool));
    EXPECT_EQ(pPool, nullptr);
    EXPECT_FALSE(CQsPool<ITestItem>::CreateInstance(spAlloc.Get(), 0, &pPool));
    EXPECT_EQ(pPool, nullptr);
    EXPECT_FALSE(CQsPool<ITestItem>::CreateInstance(spAlloc.Get(), 4, nullptr));
    ASSERT_TRUE(CQsPool<ITestItem>::CreateInstance(spAlloc.Get(), 4, &pPool));
    EXPECT_FALSE(pPool->QueryPoolElement(0, nullptr, nullptr));
    // A raw pointer without a holder, so the test releases the pool itself.
    pPool->Release();
}

TEST_F(ResultPoolTest, CapacityOneHandsTheSameElementOutAgainOnlyAfterItCameBack)
{
    auto spPool = MakePool<CTestItem>(1);
    ITestItem* pFirst = nullptr;
    ASSERT_TRUE(spPool->QueryPoolElement(0, nullptr, &pFirst));
    EXPECT_EQ(pFirst->GetParent(), spPool.Get());
    pFirst->nContent = 42;

    ITestItem* pSecond = nullptr;
    EXPECT_FALSE(spPool->QueryPoolElement(0, nullptr, &pSecond)); // at the capacity, the one element is held
    EXPECT_EQ(pSecond, nullptr);

    // The pool holds one reference and the user another. The return value 1 is the pool's own,
    // which is why pFirst may still be read in the lines below.
    EXPECT_EQ(pFirst->Release(), 1u); // back in the pool: cleared and detached
    EXPECT_EQ(pFirst->nContent, 0);
    EXPECT_EQ(pFirst->nClears, 1);
    EXPECT_EQ(pFirst->GetParent(), nullptr);
    EXPECT_EQ(g_nDestroyed, 0);

    ASSERT_TRUE(spPool->QueryPoolElement(0, nullptr, &pSecond));
    EXPECT_EQ(pSecond, pFirst);                   // reused, not made again
    EXPECT_EQ(pSecond->GetParent(), spPool.Get()); // re-attached
    pSecond->Release();
}

TEST_F(ResultPoolTest, FreeElementsComeBackOldestFirst)
{
    auto spPool = MakePool<CTestItem>(8);
    ITestItem* arr[3] = {};
    for (ITestItem*& p : arr) ASSERT_TRUE(spPool->QueryPoolElement(0, nullptr, &p));
    // Released in the order 1, 0, 2, which is neither the order of creation nor its reverse, so
    // the order checked below can only follow the releases.
    arr[1]->Release();
    arr[0]->Release();
    arr[2]->Release();
    ITestItem* arrAgain[3] = {};
    for (ITestItem*& p : arrAgain) ASSERT_TRUE(spPool->QueryPoolElement(0, nullptr, &p));
    EXPECT_EQ(arrAgain[0], arr[1]);
    EXPECT_EQ(arrAgain[1], arr[0]);
    EXPECT_EQ(arrAgain[2], arr[2]);
    // Three elements for a capacity of 8: elements are made when asked for, and the second round
    // made no new ones.
    EXPECT_EQ(static_cast<CQsPool<ITestItem>*>(spPool.Get())->GetElementCount(), 3u);
    for (ITestItem* p : arrAgain) p->Release();
}

TEST_F(ResultPoolTest, WithThreeHoldersOnlyTheLastOutsideReleaseReturnsTheElement)
{
    auto spPool = MakePool<CTestItem>(1);
    ITestItem* pItem = nullptr;
    ASSERT_TRUE(spPool->QueryPoolElement(0, nullptr, &pItem));
    pItem->nContent = 7;
    pItem->AddRef(); // shared: pool, holder, second holder

    // From 3 references to 2. One outside holder is left, so the item must not go back yet;
    // recovery starts when the count falls to 1.
    EXPECT_EQ(pItem->Release(), 2u);
    EXPECT_EQ(pItem->nContent, 7); // still held: not cleared, not free
    ITestItem* pOther = nullptr;
    // Capacity 1 and still held: a free element here would mean that the first of the two releases
    // had returned it.
    EXPECT_FALSE(spPool->QueryPoolElement(0, nullptr, &pOther));

    EXPECT_EQ(pItem->Release(), 1u);
    EXPECT_EQ(pItem->nContent, 0);
    ASSERT_TRUE(spPool->QueryPoolElement(0, nullptr, &pOther));
    EXPECT_EQ(pOther, pItem);
    pOther->Release();
}

TEST_F(ResultPoolTest, TeardownWhileHeldLeavesTheHoldersElementWholeUntilItsLastRelease)
{
    auto spPool = MakePool<CTestItem>(4);
    ITestItem* pHeld = nullptr;
    ITestItem* pIdle = nullptr;
    ASSERT_TRUE(spPool->QueryPoolElement(0, nullptr, &pHeld));
    ASSERT_TRUE(spPool->QueryPoolElement(0, nullptr, &pIdle));
    pIdle->Release(); // idle in the pool
    pHeld->nContent = 99;

    // The pool deletes what is idle, but it only detaches what is held and gives up its own
    // reference, so the holder's is the last one.
    spPool.Reset(); // the pool goes while pHeld is held
    EXPECT_EQ(g_nDestroyed, 1);         // the idle one
    EXPECT_EQ(pHeld->nContent, 99);     // not cleared under its holder
    EXPECT_EQ(pHeld->nClears, 0);
    EXPECT_EQ(pHeld->GetParent(), nullptr);

    // With the parent gone this release does not try to return the element to the destroyed pool.
    // pHeld must not be used after it.
    EXPECT_EQ(pHeld->Release(), 0u); // no parent: deleted like any object
    EXPECT_EQ(g_nDestroyed, 2);
}

TEST_F(ResultPoolTest, AnElementOfAnotherKindIsNotHandedOutAndStaysIdle)
{
    // The allocator makes CStranger objects, which are no ITestItem. The pool finds that out only
    // after making one, so the element already counts toward the capacity.
    auto spPool = MakePool<CStranger>(1);
    ITestItem* pItem = nullptr;
    EXPECT_FALSE(spPool->QueryPoolElement(0, nullptr, &pItem));
    EXPECT_EQ(pItem, nullptr);
    auto* pImpl = static_cast<CQsPool<ITestItem>*>(spPool.Get());
    EXPECT_EQ(pImpl->GetElementCount(), 1u);
    // It goes back to the idle ones; otherwise a failed query would leave it neither held nor
    // free.
    EXPECT_EQ(pImpl->GetFreeCount(), 1u);
    EXPECT_FALSE(spPool->QueryPoolElement(0, nullptr, &pItem)); // the same stranger again, nothing new made
    EXPECT_EQ(pImpl->GetElementCount(), 1u);
}

TEST_F(ResultPoolTest, AnElementOfAnotherPoolIsNotTakenIn)
{
    auto spPool = MakePool<CTestItem>(2);
    CTestItem* pLoose = new CTestItem;
    // The element was never attached to this pool. Taking it in would add an object the pool did
    // not count and clear it under its owner.
    EXPECT_FALSE(spPool->RecoveryResource(pLoose));
    EXPECT_FALSE(spPool->RecoveryResource(nullptr));
    EXPECT_EQ(pLoose->nClears, 0);
    // The refusal left the reference count alone, so this release is the last one and deletes the
    // object.
    pLoose->Release();
    EXPECT_EQ(g_nDestroyed, 1);
}

TEST_F(ResultPoolTest, HoldersOnManyThreadsNeverShareAnElement)
{
    constexpr unsigned int nCapacity = 4;
    auto spPool = MakePool<CTestItem>(nCapacity);
    std::atomic<int> nShared{0};
    std::atomic<int> nGot{0};
    std::vector<std::thread> vecThreads;
    // Six threads compete for four elements, so queries do fail at the capacity; such a round is
    // skipped and is no error.
    for (int t = 0; t < 6; ++t) {
        vecThreads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                ITestItem* p = nullptr;
                if (!spPool->QueryPoolElement(0, nullptr, &p)) continue;
                ++nGot;
                // The mark t + 1 is 1 to 6 and never 0, so any other value than 0 here means that
                // a second thread is between its mark and its reset.
                if (p->nContent != 0) ++nShared; // a cleared element has 0; a shared one another's mark
                p->nContent = t + 1;
                p->nContent = 0; // leave it as it came
                p->Release();
            }
        });
    }
    for (std::thread& th : vecThreads) th.join();
    EXPECT_EQ(nShared, 0);
    // Without this the test would also pass if no query had ever succeeded.
    EXPECT_GT(nGot, 0);
    auto* pImpl = static_cast<CQsPool<ITestItem>*>(spPool.Get());
    EXPECT_LE(pImpl->GetElementCount(), nCapacity);
    // After the joins no thread holds anything, so every element made must be idle again; a lost
    // one would show as a difference.
    EXPECT_EQ(pImpl->GetFreeCount(), pImpl->GetElementCount());
}
