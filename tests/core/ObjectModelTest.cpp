// Reference counting, the null-safe helpers, the text helpers and the bounded queue.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "core/QsDeviceInterface.h"
#include "core/QsMultiThreadQueue.h"
#include "core/QsObjectModel.h"
#include "core/QsTextUtils.h"

namespace {

// Counts its own destruction in an int owned by the test, which can still be read once the object
// is gone. That int must outlive the object.
class CQsCounted : public IQsUnknown
{
public:
    explicit CQsCounted(int* pnDeleted) : m_pnDeleted(pnDeleted) {}
    ~CQsCounted() override { ++*m_pnDeleted; }

private:
    int* m_pnDeleted;
};

// The two return values differ in kind. From a count of 1, AddRef returns the old value 1 and
// leaves 2; Release then returns the new value 1. A return of 0 from Release means the object has
// been deleted and p may not be used again.
TEST(ObjectModel, AddRefReturnsOldCountReleaseReturnsNewCount)
{
    int nDeleted = 0;
    auto* p = new CQsCounted(&nDeleted);
    EXPECT_EQ(p->AddRef(), 1u);
    EXPECT_EQ(p->GetRefCount(), 2u);
    EXPECT_EQ(p->Release(), 1u);
    EXPECT_EQ(nDeleted, 0);
    EXPECT_EQ(p->Release(), 0u);
    EXPECT_EQ(nDeleted, 1);
}

// Four threads each do 10000 balanced pairs. The creation reference keeps the count from reaching
// 0 meanwhile, so a final value other than 1 would mean an update was lost.
TEST(ObjectModel, CountIsAtomicAcrossThreads)
{
    int nDeleted = 0;
    auto* p = new CQsCounted(&nDeleted);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([p] {
            for (int i = 0; i < 10000; ++i) {
                p->AddRef();
                p->Release();
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(p->GetRefCount(), 1u);
    p->Release();
    EXPECT_EQ(nDeleted, 1);
}

TEST(ObjectModel, NullSafeHelpers)
{
    // The cast gives the template a type to deduce, which a bare nullptr does not. This is a null
    // address of a pointer; the next call passes a valid address holding null.
    QsSafeRelease(static_cast<CQsCounted**>(nullptr));
    CQsCounted* pNull = nullptr;
    QsSafeRelease(&pNull);
    QsSafeAddRef(pNull);

    int nDeleted = 0;
    CQsCounted* p = new CQsCounted(&nDeleted);
    QsSafeAddRef(p);
    CQsCounted* pCopy = p;
    // Nulls the variable it is given, so pCopy becomes null while p still points to the object
    // with one reference left.
    QsSafeRelease(&pCopy);
    EXPECT_EQ(pCopy, nullptr);
    EXPECT_EQ(nDeleted, 0);
    QsSafeRelease(&p);
    EXPECT_EQ(nDeleted, 1);

    std::list<CQsCounted*> lst{new CQsCounted(&nDeleted), nullptr, new CQsCounted(&nDeleted)};
    // Skips the null entry, releases the other two and empties the list. The deletion counter goes
    // from 1 to 3.
    QsSafeRelease(lst);
    EXPECT_TRUE(lst.empty());
    EXPECT_EQ(nDeleted, 3);

    int* pn = new int(5);
    QsSafeDeleteObject(&pn);
    EXPECT_EQ(pn, nullptr);
    char* psz = new char[4];
    QsSafeDeleteArray(&psz);
    EXPECT_EQ(psz, nullptr);

    {
        // The holder takes over the creation reference without adding one. With an extra AddRef
        // the object would outlive the scope and the counter would stay at 3.
        CQsAutoRelease<CQsCounted> holder(new CQsCounted(&nDeleted));
        EXPECT_TRUE(static_cast<bool>(holder));
    }
    EXPECT_EQ(nDeleted, 4);
}

// The local classes override nothing, so the type numbers 4 and 2 come from the interfaces
// themselves.
TEST(ObjectModel, DeviceChainTypes)
{
    class CQsLaser : public IQsOrdaneDevice
    {
    };
    class CQsEye : public IQsTessilDevice
    {
    };
    CQsAutoRelease<IQsDevice> laser(new CQsLaser());
    CQsAutoRelease<IQsDevice> eye(new CQsEye());
    EXPECT_EQ(laser->GetDeviceType(), 4);
    EXPECT_EQ(eye->GetDeviceType(), 2);
    // The laser reports type 4 but also converts to the interface whose own type is 2. Code that
    // tests by dynamic_cast therefore has to check the more derived interface first.
    EXPECT_NE(dynamic_cast<IQsTessilDevice*>(laser.Get()), nullptr);
}

// A short text is padded with zeros up to the given size: "abc" with size 6 writes six bytes and
// leaves the last two as 'x'. A text of exactly that size gets no terminator, so callers who need
// one pass one less than a zeroed buffer holds.
TEST(TextHelpers, StrcpyHasFixedLengthSemantics)
{
    char buf[8];
    std::memset(buf, 'x', sizeof(buf));
    EXPECT_EQ(_qsstrcpy(buf, 6, "abc"), buf);
    const char expectShort[8] = {'a', 'b', 'c', 0, 0, 0, 'x', 'x'};
    EXPECT_EQ(std::memcmp(buf, expectShort, 8), 0);

    std::memset(buf, 'x', sizeof(buf));
    _qsstrcpy(buf, 4, "abcd"); // exactly size characters: no terminator
    const char expectFull[8] = {'a', 'b', 'c', 'd', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(std::memcmp(buf, expectFull, 8), 0);

    EXPECT_EQ(_qsstrcpy(nullptr, 4, "a"), nullptr);
    EXPECT_EQ(_qsstrcpy(buf, 0, "a"), nullptr);
    EXPECT_EQ(_qsstrcpy(buf, 4, nullptr), nullptr);
    EXPECT_EQ(buf[0], 'a'); // untouched by the refused calls
}

TEST(TextHelpers, SprintfTruncatesAndTerminates)
{
    char buf[8];
    std::memset(buf, 'x', sizeof(buf));
    // "abc-1234" has 8 characters, but size 6 leaves room for 5 and the terminator. The return
    // value is the full length, so a result not smaller than the size means the text was cut.
    EXPECT_EQ(_qssprintf(buf, 6, "%s-%d", "abc", 1234), 8); // characters formatted
    EXPECT_STREQ(buf, "abc-1");
    EXPECT_EQ(buf[6], 'x');
    EXPECT_EQ(_qssprintf(buf, sizeof(buf), "%d", 42), 2);
    EXPECT_STREQ(buf, "42");
}

// The argument 5 must last at least 5000 microseconds, the unit nMs is measured in despite its
// name. There is no upper bound, since the system may wake the thread later.
TEST(Sleep, UsleepTakesMilliseconds)
{
    const auto tp = std::chrono::steady_clock::now();
    QsUSleep(5);
    const auto nMs = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - tp).count();
    EXPECT_GE(nMs, 5000);
}

// A maximum of 0 accepts nothing and 1000 refuses the 1001st push. The 0xFFFFFFFF row does not
// call SetMaxCount, so it checks that the default maximum lets 50 elements in.
TEST(MultiThreadQueue, BoundsAndEmptyPop)
{
    struct SCase
    {
        unsigned int nMax;
        unsigned int nPushes;
        unsigned int nAccepted;
    };
    const SCase cases[] = {{0, 3, 0}, {1, 2, 1}, {1000, 1001, 1000}, {0xFFFFFFFFu, 50, 50}};
    for (const SCase& c : cases) {
        CQsMultiThreadQueue<int> q;
        if (c.nMax != 0xFFFFFFFFu) q.SetMaxCount(c.nMax);
        unsigned int nAccepted = 0;
        for (unsigned int i = 0; i < c.nPushes; ++i) nAccepted += q.Push(static_cast<int>(i)) ? 1 : 0;
        EXPECT_EQ(nAccepted, c.nAccepted) << "max " << c.nMax;
        int nOut = -1;
        for (unsigned int i = 0; i < c.nAccepted; ++i) {
            ASSERT_TRUE(q.Pop(nOut));
            EXPECT_EQ(nOut, static_cast<int>(i)); // FIFO
        }
        // A failed Pop must leave the output alone; 777 is a value no push used.
        nOut = 777;
        EXPECT_FALSE(q.Pop(nOut));
        EXPECT_EQ(nOut, 777);
        EXPECT_TRUE(q.IsEmpty());
    }
}

// Lowering the limit below the current count drops nothing: all 5 elements stay, and a push is
// refused while the count is not below 2.
TEST(MultiThreadQueue, LoweringTheMaximumKeepsQueuedElements)
{
    CQsMultiThreadQueue<int> q;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(q.Push(i));
    q.SetMaxCount(2);
    EXPECT_FALSE(q.Push(9));
    EXPECT_EQ(q.GetCount(), 5u);
}

TEST(MultiThreadQueue, ProducersAndConsumersLoseNothing)
{
    CQsMultiThreadQueue<int> q;
    // A limit far below the 10000 elements makes it likely that producers meet a full queue and
    // must retry, so refused pushes are exercised too.
    q.SetMaxCount(64);
    std::atomic<long> nSum{0};
    std::atomic<int> nPopped{0};
    constexpr int kPerProducer = 5000;
    std::vector<std::thread> threads;
    for (int p = 0; p < 2; ++p) {
        threads.emplace_back([&q] {
            for (int i = 1; i <= kPerProducer; ++i) {
                while (!q.Push(i)) std::this_thread::yield();
            }
        });
    }
    for (int c = 0; c < 2; ++c) {
        threads.emplace_back([&] {
            int v = 0;
            // The consumers share one total, so either may take more than half. An empty queue
            // does not mean the work is over, hence the yield and recheck. The expected sum is 2 x
            // 5000 x 5001 / 2 = 25005000.
            while (nPopped.load() < 2 * kPerProducer) {
                if (q.Pop(v)) {
                    nSum += v;
                    ++nPopped;
                } else {
                    std::this_thread::yield();
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(nSum.load(), 2L * kPerProducer * (kPerProducer + 1) / 2);
}

} // namespace
