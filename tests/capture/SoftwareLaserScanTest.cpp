// The software laser-scan road: plug-in chain, algorithm result, source.
#include <gtest/gtest.h>

#include "CaptureTestUtil.h"
#include "capture/QsEyeSwScanLaserDataSource.h"
#include "capture/QsTessilDetectLaserAlgoResult.h"
#include "detect/QsEyeAlgoFactory.h"
#include "detect/QsEyeAlgoLibUtils.h"

namespace {

// Owns the storage behind a linked chain of objects and points. The links are raw addresses into
// the two vectors, so the chain has to outlive whoever reads Head(), and neither vector may grow
// after construction.
struct SChain
{
    std::vector<qs3D_Object> vecObjects;
    std::vector<std::vector<qs3D_Point>> vecNodes;
    /** Objects with the given node counts; node k of the chain has X = k, Y = 10 k, Z = 100 k. */
    explicit SChain(const std::vector<int>& vecCounts)
    {
        // Both outer vectors, and each node vector in turn, get their final size before an address
        // inside them is taken. Growing one later could move its elements and leave pNext or
        // pFirstPoint dangling.
        vecObjects.resize(vecCounts.size());
        vecNodes.resize(vecCounts.size());
        // k runs on across objects: with counts {3, 2} the second object starts at X = 3. A
        // flattened result can then be checked by its index alone.
        int k = 0;
        for (size_t o = 0; o < vecCounts.size(); ++o) {
            vecNodes[o].resize(static_cast<size_t>(vecCounts[o]));
            for (size_t n = 0; n < vecNodes[o].size(); ++n, ++k) {
                qs3D_Point& p = vecNodes[o][n];
                p = qs3D_Point{};
                p.dX = k;
                p.dY = 10.0 * k;
                p.dZ = 100.0 * k;
                // The fraction 0.9 tells truncation from rounding and from floor: 1.9 must become
                // 1 and not 2, and -1.9 must become -1 and not -2.
                p.dLeftX = k + 0.9;
                p.dLeftY = -(k + 0.9);
                if (n + 1 < vecNodes[o].size()) p.pNext = &vecNodes[o][n + 1];
            }
            vecObjects[o] = qs3D_Object{};
            // data() of an empty vector need not be null, so an object without points gets an
            // explicit null.
            vecObjects[o].pFirstPoint = vecNodes[o].empty() ? nullptr : vecNodes[o].data();
            if (o > 0) vecObjects[o - 1].pNext = &vecObjects[o];
        }
    }
    const qs3D_Object* Head() const { return vecObjects.data(); }
};

// Holds the one reference a new result starts with and returns it through Release, also when an
// ASSERT leaves the test early. It must not be copied, since each holder releases once.
class CResultHolder
{
public:
    CResultHolder() : m_p(new CQsTessilDetectLaserAlgoResult) {}
    ~CResultHolder() { m_p->Release(); }
    CQsTessilDetectLaserAlgoResult* operator->() { return m_p; }
    CQsTessilDetectLaserAlgoResult* m_p;
};

TEST(LaserAlgoResultTest, ChainInOrderWithTruncatedPixels)
{
    const SChain chain({3, 2});
    CResultHolder result;
    ASSERT_EQ(result->SetResultData(chain.Head(), nullptr, nullptr, 1234, nullptr), 0);
    int nCount = 0;
    // This test asks with QS_RESULT_POINT_XYZ and the next with QS_RESULT_3D_POSITION; both
    // answers are read as SQsDx3DPosition.
    auto* p3 = static_cast<SQsDx3DPosition*>(result->Get3DResult(QS_RESULT_POINT_XYZ, nCount));
    ASSERT_EQ(nCount, 5);
    auto* p2 = static_cast<SQsDx2DPosition*>(result->Get2DResult(QS_RESULT_3D_POSITION, nCount));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(p3[i].nIndex, i);
        EXPECT_DOUBLE_EQ(p3[i].point.y, 10.0 * i);
        EXPECT_EQ(p2[i].nIndex, i);
        EXPECT_EQ(p2[i].left.x, i);  // i + 0.9 truncated
        EXPECT_EQ(p2[i].left.y, -i); // toward zero
    }
    EXPECT_EQ(result->GetTimeStamp(), 1234);
    EXPECT_EQ(result->GetFrameIndex(), 0);
    // Starting from 1.0 shows that the call really writes zeros when no after-processing parameter
    // was given.
    double dOffset = 1.0, dStep = 1.0;
    result->GetOffsetValue(dOffset, dStep);
    EXPECT_EQ(dOffset, 0.0);
    IQsSurface* pLeft = nullptr;
    // SetResultData received no images, so there is nothing to hand out.
    EXPECT_FALSE(result->GetSurface(&pLeft, nullptr));
    result->ClearResource();
    EXPECT_EQ(result->Get3DResult(QS_RESULT_3D_POSITION, nCount), nullptr);
    EXPECT_EQ(nCount, 0);
}

TEST(LaserAlgoResultTest, AfterProcessingFilterOffsetAndMirror)
{
    const SChain chain({3});
    SQsLaserResultAfterProcParam param;
    // The chain has y = 0, 10 and 20, and the range 5 to 15 removes only the 10. Had the filter
    // seen mirrored values, -10 would lie outside the range and all three points would stay.
    param.m_nRangeFlags = QS_RANGE_Y_DROP_INSIDE;
    param.m_dYRange[0] = 5.0; // drops the middle point (y 10)
    param.m_dYRange[1] = 15.0;
    param.m_dXOffset = 0.5;
    // The offset is added to x, while the step is only reported: the last point ends at 2 + 0.5 =
    // 2.5, without the 0.25.
    param.m_dXOffsetStep = 0.25;
    param.m_nYMirror = 1;
    CResultHolder result;
    ASSERT_EQ(result->SetResultData(chain.Head(), nullptr, nullptr, 0, &param), 0);
    int nCount = 0;
    auto* p3 = static_cast<SQsDx3DPosition*>(result->Get3DResult(QS_RESULT_3D_POSITION, nCount));
    ASSERT_EQ(nCount, 2);
    // Indexes are given after the filter, so the point from chain position 2 gets index 1 and no
    // gap remains.
    EXPECT_EQ(p3[1].nIndex, 1);
    EXPECT_DOUBLE_EQ(p3[0].point.x, 0.5);
    EXPECT_DOUBLE_EQ(p3[1].point.x, 2.5);   // the third point moved up, offset added
    EXPECT_DOUBLE_EQ(p3[1].point.y, -20.0); // mirrored after the unmirrored filter test
    double dOffset = 0.0, dStep = 0.0;
    result->GetOffsetValue(dOffset, dStep);
    EXPECT_DOUBLE_EQ(dOffset, 0.5);
    EXPECT_DOUBLE_EQ(dStep, 0.25);
}

/** A grey image pair with one bright laser column per image. */
void MakeLaserPair(int nLeftColumn, int nRightColumn, IQsSurface** ppLeft, IQsSurface** ppRight)
{
    SQsSurfaceDesc desc;
    desc.nWidth = 640;
    desc.nHeight = 480;
    desc.nFormat = QS_SURFACE_GRAY8;
    // A failing ASSERT in this helper ends the helper only; the calling test goes on.
    ASSERT_TRUE(QsCreateCustomSurface(desc, nullptr, ppLeft));
    ASSERT_TRUE(QsCreateCustomSurface(desc, nullptr, ppRight));
    // Borrowed pointers: the references stay with the caller through ppLeft and ppRight.
    IQsSurface* arr[2] = {*ppLeft, *ppRight};
    const int arrColumn[2] = {nLeftColumn, nRightColumn};
    for (int i = 0; i < 2; ++i) {
        unsigned char* pData = nullptr;
        uint32_t nSize = 0;
        ASSERT_TRUE(arr[i]->LockSurface(&pData, &nSize));
        for (int y = 0; y < 480; ++y) {
            // The profile 100, 200, 100 is symmetric, so the line centre falls exactly on the
            // chosen column. The column must lie within 1 to 638 to keep both neighbours in the
            // same row.
            pData[y * 640 + arrColumn[i] - 1] = 100;
            pData[y * 640 + arrColumn[i]] = 200;
            pData[y * 640 + arrColumn[i] + 1] = 100;
        }
        arr[i]->UnLockSurface();
    }
}

// Prepares what a software source is built from and leaves the building to Make(), so that a test
// can first change the device or the library name.
class SoftwareSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QsCreateEyeAlgoFactory(m_factory.Receive()));
        ASSERT_TRUE(QsCreateRandomMemPool(4.0, m_memPool.Receive()));
        ASSERT_TRUE(QsCreateSurfacePool(m_memPool.Get(), m_surfacePool.Receive()));
        m_pDevice = new CFakeLaserDevice;
    }
    void TearDown() override
    {
        // The library name is set through a static call and outlives the fixture. Resetting it
        // here keeps a test that stopped early from passing a missing library on to the next one.
        QsEyeAlgoLibUtils::SetLibName(7, nullptr);
        // The source goes before the device reference, because it was created on that device.
        m_source.Reset();
        QsSafeRelease(&m_pDevice);
    }
    bool Make()
    {
        return QsCreateSoftwareLaserDataSource(m_factory.Get(), m_surfacePool.Get(), m_pDevice, m_source.Receive());
    }
    // Borrowed pointer, usable only after Make() has succeeded; with no source the cast gives
    // null.
    IQsSoftwareLaserScanDataSource* Source() { return dynamic_cast<IQsSoftwareLaserScanDataSource*>(m_source.Get()); }

    // Members are destroyed from last to first, so the surface pool lets go before the memory pool
    // it was created on.
    CQsAutoRelease<IQsEyeAlgoFactory> m_factory;
    CQsAutoRelease<IQsRandomMemBlockPool> m_memPool;
    CQsAutoRelease<IQsSurfacePool> m_surfacePool;
    CFakeLaserDevice* m_pDevice = nullptr;
    CQsAutoRelease<IQsDataSource> m_source;
};

TEST_F(SoftwareSourceTest, CreationFailures)
{
    struct SCase
    {
        const char* pszName;
        int nType;
        int nQStatus;
        bool bPlugin;
        bool bFactory;
    };
    // Each row spoils one condition and keeps the others good, so the refusal can be traced to
    // that condition.
    const SCase arrCases[] = {
        {"binocular device", QS_DEVICE_BIVANE, 0, true, true},
        {"colour camera", QS_DEVICE_CAMERA, 0, true, true},
        {"Q matrix unreadable", QS_DEVICE_ORDANE, -69993, true, true},
        {"slot 7 missing", QS_DEVICE_ORDANE, 0, false, true},
        {"no factory", QS_DEVICE_ORDANE, 0, true, false},
    };
    for (const SCase& c : arrCases) {
        m_pDevice->m_nType = c.nType;
        m_pDevice->m_nQStatus = c.nQStatus;
        QsEyeAlgoLibUtils::SetLibName(7, c.bPlugin ? nullptr : "libQsNoSuchLaserScan.so");
        // A non-null start value proves that a failed creation clears the output pointer.
        IQsDataSource* pSource = reinterpret_cast<IQsDataSource*>(0x1);
        EXPECT_FALSE(QsCreateSoftwareLaserDataSource(c.bFactory ? m_factory.Get() : nullptr, m_surfacePool.Get(),
                                                     m_pDevice, &pSource))
            << c.pszName;
        EXPECT_EQ(pSource, nullptr) << c.pszName;
    }
    // Back at the fixture's own reference: no failed attempt kept the device.
    EXPECT_EQ(m_pDevice->GetRefCount(), 1u);
    // The counter-check: with a suitable type, a readable matrix and the normal library, the same
    // device is accepted.
    m_pDevice->m_nType = QS_DEVICE_TESSIL;
    m_pDevice->m_nQStatus = 0;
    QsEyeAlgoLibUtils::SetLibName(7, nullptr);
    EXPECT_TRUE(Make());
}

TEST_F(SoftwareSourceTest, SingleShotFindsTheLaserLine)
{
    ASSERT_TRUE(Make());
    CFakeLaserBlock* pBlock = new CFakeLaserBlock(3, 777);
    // Columns 330 and 310 give the disparity of 20 on which the 3D values below rest.
    MakeLaserPair(330, 310, &pBlock->m_pLeft, &pBlock->m_pRight);
    m_pDevice->m_pNextBlock = pBlock;
    EXPECT_EQ(Source()->SetPointInterval(0), -1);
    ASSERT_EQ(Source()->SetPointInterval(4), 0);
    // The order is x range, then y range: columns 0 to 640 and rows 100 to 200, the end excluded.
    // An interval of 4 then gives 100 / 4 = 25 rows.
    const SQsDxROIRect roi = {0, 640, 100, 200};
    ASSERT_EQ(Source()->SetDetectROI(roi, roi), 0);
    IQsDetectResult* pResult = nullptr;
    // Mode 1 is refused first; the single shot after it still gets the prepared block.
    EXPECT_EQ(m_source->QueryDetectData(1, &pResult, nullptr), -80000);
    ASSERT_EQ(m_source->QueryDetectData(0, &pResult, nullptr), 0);
    ASSERT_NE(pResult, nullptr);
    auto* pLaser = dynamic_cast<IQsDetectLaserResult*>(pResult);
    ASSERT_NE(pLaser, nullptr);
    int nCount = 0;
    auto* p3 = static_cast<SQsDx3DPosition*>(pLaser->Get3DResult(QS_RESULT_3D_POSITION, nCount));
    auto* p2 = static_cast<SQsDx2DPosition*>(pLaser->Get2DResult(QS_RESULT_3D_POSITION, nCount));
    ASSERT_EQ(nCount, 25); // rows 100, 104, ..., 196
    EXPECT_EQ(p2[0].left.x, 330);
    EXPECT_EQ(p2[0].left.y, 100);
    EXPECT_EQ(p2[24].left.y, 196);
    EXPECT_EQ(p2[0].right.x, 310);
    // Disparity 20 through Q: W = 0.2, Z = 1000 / W, X = (330 - 320) / W.
    EXPECT_NEAR(p3[0].point.z, 5000.0, 1e-6);
    EXPECT_NEAR(p3[0].point.x, 50.0, 1e-6);
    EXPECT_EQ(pResult->GetTimeStamp(), 777);
    IQsSurface* pLeft = nullptr;
    IQsSurface* pRight = nullptr;
    EXPECT_TRUE(pResult->GetSurface(&pLeft, &pRight));
    // The same pointer shows that the block's image is passed on and not copied. GetSurface adds a
    // reference for each image, hence the two releases.
    EXPECT_EQ(pLeft, pBlock->m_pLeft);
    QsSafeRelease(&pLeft);
    QsSafeRelease(&pRight);
    QsSafeRelease(&pResult);
}

TEST_F(SoftwareSourceTest, DetectRunsKeepThePictureTransferSetting)
{
    ASSERT_TRUE(Make());
    // Not running: the end changes nothing.
    EXPECT_EQ(m_source->EndDetect(), 0);
    EXPECT_EQ(m_pDevice->m_nTransPicSets, 0);

    // Starting from 0 makes both changes visible: to 1 for the run and back to 0 at its end.
    m_pDevice->m_byTransPic = 0;
    ASSERT_EQ(m_source->BeginDetect(0), 0);
    EXPECT_EQ(m_pDevice->m_byTransPic, 1);
    EXPECT_EQ(m_pDevice->m_pCallBack.load(), nullptr); // blocks are left to be pulled
    // Already running: 0 and nothing touched.
    const int nSets = m_pDevice->m_nTransPicSets;
    EXPECT_EQ(m_source->BeginDetect(0), 0);
    EXPECT_EQ(m_pDevice->m_nTransPicSets, nSets);
    // The laser sensor's pull gives nothing.
    IQsDetectResult* pResult = nullptr;
    EXPECT_EQ(m_source->GetDetectResult(&pResult, nullptr), -1);
    EXPECT_EQ(pResult, nullptr);
    EXPECT_EQ(m_source->EndDetect(), 0);
    EXPECT_EQ(m_pDevice->m_byTransPic, 0);
    EXPECT_FALSE(m_pDevice->IsAutoDetecting());
    // Asked after the run has ended, because during a run BeginDetect answers 0 before anything
    // else could be seen.
    EXPECT_EQ(m_source->BeginDetect(18), -80000);
    EXPECT_EQ(m_source->BeginCapture(), -80000);
}

TEST_F(SoftwareSourceTest, QuerySurfaceNeedsBothImages)
{
    ASSERT_TRUE(Make());
    IQsSurface* pRight = nullptr;
    // The right image is held back in a local variable, so the device has only the left one at
    // first.
    MakeLaserPair(10, 10, &m_pDevice->m_pLeft, &pRight);
    IQsSurfaceCollection* pSurfaces = nullptr;
    EXPECT_EQ(m_source->QuerySurface(&pSurfaces, nullptr), 0);
    // Status 0 does not promise a collection; a caller has to check the pointer as well.
    EXPECT_EQ(pSurfaces, nullptr);
    m_pDevice->m_pRight = pRight;
    EXPECT_EQ(m_source->QuerySurface(&pSurfaces, nullptr), 0);
    ASSERT_NE(pSurfaces, nullptr);
    EXPECT_EQ(pSurfaces->GetCount(), 2);
    QsSafeRelease(&pSurfaces);
}

} // namespace
