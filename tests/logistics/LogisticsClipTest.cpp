// The parcel clip: the rectangle alignment of the colour clip over its edge
// cases (worked by hand in each row), and the cut of a surface's rectangle.
#include <gtest/gtest.h>

#include "QsImageUtils.h"
#include "QsMemBlock.h"
#include "QsSurface.h"
#include "detect/QsDetectLogistics.h"

namespace {

TEST(LogisticsClipRect, AlignmentEdgeCases)
{
    struct SQsCase
    {
        const char* pszName;
        int arrRect[4]; // left, right, top, bottom
        int nWidth, nHeight;
        bool bMade;
        SQsDxROIRect expect;
    };
    const SQsCase arrCases[] = {
        // left -6 - (-2) = -4, top 5 - 1 = 4; width 14 + 4 - 2 = 16, height 10 + 2 - 0 = 12;
        // right 12, bottom 16; shifted right by 4.
        {"left of the frame", {-6, 10, 5, 14}, 640, 480, true, {0, 16, 4, 16}},
        // width 12 (a multiple of 4) grows to 16, height 9 to 10.
        {"multiples grow", {0, 12, 0, 9}, 640, 480, true, {0, 16, 0, 10}},
        // width 104 and height 52 cut to the 64 x 48 frame.
        {"larger than the frame", {0, 100, 0, 50}, 64, 48, true, {0, 64, 0, 48}},
        // left 60, width 10 -> 12, right 72 > 64: shifted by -8; top 10, height 10 -> 12.
        {"right of the frame", {60, 70, 10, 20}, 64, 48, true, {52, 64, 10, 22}},
        // top 41 -> 40, height 50 - 40 = 10 -> 12, bottom 52 > 48: shifted by -4.
        {"below the frame", {0, 4, 41, 50}, 64, 48, true, {0, 8, 36, 48}},
        {"empty width", {5, 5, 0, 10}, 64, 48, false, {}},
        {"empty height", {0, 10, 7, 3}, 64, 48, false, {}},
    };
    for (const SQsCase& c : arrCases) {
        SQsDxROIRect rect{-1, -1, -1, -1};
        ASSERT_EQ(CQsDetectLogistics::AlignClipRect(c.arrRect, c.nWidth, c.nHeight, rect), c.bMade) << c.pszName;
        if (!c.bMade) continue;
        EXPECT_EQ(rect.nLeft, c.expect.nLeft) << c.pszName;
        EXPECT_EQ(rect.nRight, c.expect.nRight) << c.pszName;
        EXPECT_EQ(rect.nTop, c.expect.nTop) << c.pszName;
        EXPECT_EQ(rect.nBottom, c.expect.nBottom) << c.pszName;
    }
}

TEST(LogisticsClipRect, ClipImageCutsTheRectangleAndRefusesOneOutside)
{
    IQsRandomMemBlockPool* pMem = nullptr;
    IQsSurfacePool* pPool = nullptr;
    ASSERT_TRUE(QsCreateRandomMemPool(1.0, &pMem));
    ASSERT_TRUE(QsCreateSurfacePool(pMem, &pPool));
    SQsSurfaceDesc desc;
    desc.nWidth = 8;
    desc.nHeight = 4;
    desc.nFormat = QS_SURFACE_GRAY8;
    IQsSurface* pSource = nullptr;
    ASSERT_TRUE(pPool->QuerySurface(desc, &pSource));
    unsigned char* p = nullptr;
    uint32_t nSize = 0;
    ASSERT_TRUE(pSource->LockSurface(&p, &nSize));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) p[y * 8 + x] = static_cast<unsigned char>(x + 10 * y);
    }
    pSource->UnLockSurface();
    pSource->SetTimeStamp(1234);

    IQsSurface* pClip = nullptr;
    ASSERT_TRUE(QsImageUtils::ClipImage(pSource, pPool, 2, 1, 6, 3, &pClip));
    EXPECT_EQ(pClip->GetDesc().nWidth, 4);
    EXPECT_EQ(pClip->GetDesc().nHeight, 2);
    EXPECT_EQ(pClip->GetDesc().nX, 2);
    EXPECT_EQ(pClip->GetDesc().nY, 1);
    EXPECT_EQ(pClip->GetTimeStamp(), 1234);
    ASSERT_TRUE(pClip->LockSurface(&p, &nSize));
    const int nPitch = pClip->GetDesc().nPitch != 0 ? pClip->GetDesc().nPitch : 4;
    EXPECT_EQ(p[0], 12);             // (2, 1)
    EXPECT_EQ(p[3], 15);             // (5, 1)
    EXPECT_EQ(p[nPitch + 0], 22);    // (2, 2)
    EXPECT_EQ(p[nPitch + 3], 25);    // (5, 2)
    pClip->UnLockSurface();
    QsSafeRelease(&pClip);

    const int arrBad[][4] = {{-1, 0, 4, 2}, {0, 0, 9, 2}, {0, 3, 4, 5}, {4, 0, 4, 2}};
    for (const auto& r : arrBad) {
        IQsSurface* pNone = reinterpret_cast<IQsSurface*>(1);
        EXPECT_FALSE(QsImageUtils::ClipImage(pSource, pPool, r[0], r[1], r[2], r[3], &pNone));
        EXPECT_EQ(pNone, nullptr);
    }
    QsSafeRelease(&pSource);
    QsSafeRelease(&pPool);
    QsSafeRelease(&pMem);
}

} // namespace
