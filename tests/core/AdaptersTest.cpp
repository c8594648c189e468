// The status and raw-capture adapters between library objects and the caller's callbacks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/QsCoreStandIns.h"
#include "core/QsDeviceDataCaptureCB.h"
#include "core/QsDeviceNotify.h"
#include "core/QsMulDevNotify.h"

#include "QsGlobalSetting.h"

namespace {

// One status call reduced to plain values. Of the data pointer it keeps just whether there was
// one, so an entry can be compared after the caller's buffer is gone.
struct SQsNotifyCall
{
    int nStatus;
    bool bData;
    unsigned int nSize;
};

// Collects the calls of either callback form. The callbacks are static, so the log itself travels
// as pUser and has to outlive every call the adapter makes.
struct SQsNotifyLog
{
    std::vector<SQsNotifyCall> vecCalls;
    // The plain form has no data arguments, so it records false and 0. That lets one entry type
    // serve both forms.
    static void OnPlain(EQsDeviceWorkStatus eStatus, void* pUser)
    {
        static_cast<SQsNotifyLog*>(pUser)->vecCalls.push_back({eStatus, false, 0});
    }
    static void OnEx(EQsDeviceWorkStatus eStatus, void* pData, unsigned int nSize, void* pUser)
    {
        static_cast<SQsNotifyLog*>(pUser)->vecCalls.push_back({eStatus, pData != nullptr, nSize});
    }
};

// A plain callback cannot carry data, so the adapter has to drop these data notifications instead
// of reporting a bare status for them.
TEST(DeviceNotify, PlainFormGetsStatusesAndNoData)
{
    SQsNotifyLog log;
    auto* pNotify = new CQsDeviceNotify(&SQsNotifyLog::OnPlain, &log);
    unsigned char arrData[4] = {1, 2, 3, 4};
    pNotify->OnChangeStatus(nullptr, QSDX_STATUS_AUTO_STOPPED);
    // All four kinds are sent after one status change. The log must still hold one entry, so a
    // kind that leaked through would show up in the size.
    for (int nKind = 1; nKind <= 4; ++nKind) {
        pNotify->OnNotifyData(static_cast<IQsDeviceNotify::EQsDeviceNotify>(nKind), arrData, 4);
    }
    ASSERT_EQ(log.vecCalls.size(), 1u);
    EXPECT_EQ(log.vecCalls[0].nStatus, 9);
    pNotify->Release();
}

TEST(DeviceNotify, ExtendedFormGetsDataOnlyOfKindsTwoAndThree)
{
    SQsNotifyLog log;
    auto* pNotify = new CQsDeviceNotify(&SQsNotifyLog::OnEx, &log);
    unsigned char arrData[4] = {1, 2, 3, 4};
    pNotify->OnChangeStatus(nullptr, QSDX_STATUS_POST_STOP_DONE);
    for (int nKind = 1; nKind <= 4; ++nKind) {
        // The kind number doubles as the size, so each entry tells which kind it came from: kinds
        // 2 and 3 arrive as statuses 19 and 20 with sizes 2 and 3, while kinds 1 and 4 leave no
        // entry.
        pNotify->OnNotifyData(static_cast<IQsDeviceNotify::EQsDeviceNotify>(nKind), arrData, nKind);
    }
    // One status change plus two of the four data kinds. The assertion stops the test here,
    // because the lines below index up to entry 2.
    ASSERT_EQ(log.vecCalls.size(), 3u);
    EXPECT_EQ(log.vecCalls[0].nStatus, 10);
    EXPECT_FALSE(log.vecCalls[0].bData);
    EXPECT_EQ(log.vecCalls[0].nSize, 0u);
    EXPECT_EQ(log.vecCalls[1].nStatus, 19);
    EXPECT_TRUE(log.vecCalls[1].bData);
    EXPECT_EQ(log.vecCalls[1].nSize, 2u);
    EXPECT_EQ(log.vecCalls[2].nStatus, 20);
    EXPECT_EQ(log.vecCalls[2].nSize, 3u);
    pNotify->Release();
}

// Unlike kinds 1 to 4 above, this kind also reaches the plain callback, which learns of the
// failure but not of its code.
TEST(DeviceNotify, AFailedStreamRestartReachesBothFormsTheExtendedWithTheCode)
{
    int32_t nCode = 259;
    for (bool bExtended : {false, true}) {
        SCOPED_TRACE(bExtended ? "extended" : "plain");
        SQsNotifyLog log;
        auto* pNotify = bExtended ? new CQsDeviceNotify(&SQsNotifyLog::OnEx, &log)
                                  : new CQsDeviceNotify(&SQsNotifyLog::OnPlain, &log);
        pNotify->OnNotifyData(IQsDeviceNotify::QS_NOTIFY_STREAM_RESTART_FAILED, reinterpret_cast<unsigned char*>(&nCode),
                              sizeof(nCode));
        ASSERT_EQ(log.vecCalls.size(), 1u);
        EXPECT_EQ(log.vecCalls[0].nStatus, 27);
        EXPECT_EQ(log.vecCalls[0].bData, bExtended);
        // The extended form gets the four bytes of the int32_t code; the plain form logs 0 because
        // it has no size argument.
        EXPECT_EQ(log.vecCalls[0].nSize, bExtended ? 4u : 0u);
        pNotify->Release();
    }
}

TEST(MulDevNotify, PassesTheStatusWithTheUserPointer)
{
    // The status is stored through pUser alone, so a changed nStatus proves that the user pointer
    // arrived along with the status.
    struct SQsLog
    {
        int nStatus = 0;
        static void On(EQsMulDevWorkStatus eStatus, void* pUser) { static_cast<SQsLog*>(pUser)->nStatus = eStatus; }
    } log;
    auto* pNotify = new CQsMulDevNotify(&SQsLog::On, &log);
    pNotify->OnChangeStatus(QSDX_MULDEV_STATUS_SCAN_END);
    EXPECT_EQ(log.nStatus, 1);
    pNotify->Release();
    auto* pEmpty = new CQsMulDevNotify(nullptr, nullptr);
    pEmpty->OnChangeStatus(QSDX_MULDEV_STATUS_SCAN_END); // no callback: nothing
    pEmpty->Release();
}

/** What one raw-capture callback received. */
struct SQsCaptureCall
{
    // The images are noted as present or absent, and the width of an absent one is 0.
    bool bLeft, bRight, bColor;
    uint32_t nLeftWidth, nColorWidth;
    int64_t nFrameIndex;
};

// Collects raw-capture calls, with the log passed as pUser as in SQsNotifyLog.
struct SQsCaptureLog
{
    std::vector<SQsCaptureCall> vecCalls;
    // Copies what it needs during the call and keeps no image pointer. The images may be null and
    // are tested first; pProps is read directly, so the adapter has to supply it with every call.
    static void On(SQsDxImageData* pLeft, SQsDxImageData* pRight, SQsDxImageData* pColor,
                   const SQsOutputFrameProps* pProps, void* pUser)
    {
        static_cast<SQsCaptureLog*>(pUser)->vecCalls.push_back(
            {pLeft != nullptr, pRight != nullptr, pColor != nullptr, pLeft != nullptr ? pLeft->nWidth : 0,
             pColor != nullptr ? pColor->nWidth : 0, pProps->nFrameIndex});
    }
};

// The caller owns the one reference of the returned surface and must release it, even after
// putting the surface into a collection.
IQsSurface* MakeSurface(int nWidth, int nHeight, int nFormat)
{
    SQsSurfaceDesc desc;
    desc.nWidth = nWidth;
    desc.nHeight = nHeight;
    desc.nFormat = nFormat;
    IQsSurface* pSurface = nullptr;
    QsCreateCustomSurface(desc, nullptr, &pSurface);
    return pSurface;
}

// What one collection holds and the callbacks it should cause. Left, right and colour go to slots
// 0, 1 and 2; an empty vecExpected means that the callback must not run.
struct SQsSurfaceCase
{
    const char* pszName;
    int nCount;        ///< slots in the collection
    bool bLeft, bRight, bColor;
    bool bKeepOwnSize;
    std::vector<SQsCaptureCall> vecExpected;
};

class CQsRawCaptureTest : public ::testing::TestWithParam<SQsSurfaceCase>
{
protected:
    // Both settings are global and would carry over into later tests, so they go back to 0 even
    // when an assertion ended the test early.
    void TearDown() override
    {
        QsGlobalSetting::GetSetting()->bKeepOwnSize = 0;
        QsGlobalSetting::SetOutputImageFormat(0);
    }
};

TEST_P(CQsRawCaptureTest, DeliversWhatTheCollectionHolds)
{
    const SQsSurfaceCase& tc = GetParam();
    QsGlobalSetting::SetOutputImageFormat(QSDX_IMAGE_GRAY8);
    QsGlobalSetting::GetSetting()->bKeepOwnSize = tc.bKeepOwnSize ? 1 : 0;
    IQsSurfaceCollection* pSurfaces = nullptr;
    ASSERT_TRUE(QsCreateSurfaceCollection(&pSurfaces));
    // The surfaces are half the size given to the adapter below: 8x4 against 16x8 for the pair,
    // 6x2 against 12x4 for colour. A delivered width therefore shows whether the image was scaled
    // (16, 12) or kept its own size (8, 6).
    IQsSurface* arrSurfaces[3] = {tc.bLeft ? MakeSurface(8, 4, QS_SURFACE_GRAY8) : nullptr,
                                  tc.bRight ? MakeSurface(8, 4, QS_SURFACE_GRAY8) : nullptr,
                                  tc.bColor ? MakeSurface(6, 2, QS_SURFACE_RGB24) : nullptr};
    for (int i = 0; i < tc.nCount; ++i) pSurfaces->SetSurface(i, arrSurfaces[i]);

    SQsCaptureLog log;
    auto* pCallBack = new CQsDeviceDataCaptureCB({16, 8}, {12, 4}, &SQsCaptureLog::On, &log);
    SQsOutputFrameProps props = {42, 7};
    pCallBack->OnCaptureSurface(nullptr, pSurfaces, props);
    pCallBack->Release();

    // An assertion rather than an expectation: the loop indexes vecExpected by the log's size and
    // would run past its end if the counts differed.
    ASSERT_EQ(log.vecCalls.size(), tc.vecExpected.size()) << tc.pszName;
    for (size_t i = 0; i < log.vecCalls.size(); ++i) {
        const SQsCaptureCall& a = log.vecCalls[i];
        const SQsCaptureCall& e = tc.vecExpected[i];
        EXPECT_EQ(a.bLeft, e.bLeft) << tc.pszName;
        EXPECT_EQ(a.bRight, e.bRight) << tc.pszName;
        EXPECT_EQ(a.bColor, e.bColor) << tc.pszName;
        EXPECT_EQ(a.nLeftWidth, e.nLeftWidth) << tc.pszName;
        EXPECT_EQ(a.nColorWidth, e.nColorWidth) << tc.pszName;
        EXPECT_EQ(a.nFrameIndex, 42) << tc.pszName;
    }
    // The adapter released what it took from the collection.
    pSurfaces->Release();
    // With the adapter and the collection both released, a count of 1 means that only the test's
    // own reference is left. Checking before the collection goes would count its references too.
    for (IQsSurface* pSurface : arrSurfaces) {
        if (pSurface == nullptr) continue;
        EXPECT_EQ(pSurface->GetRefCount(), 1u) << tc.pszName;
        pSurface->Release();
    }
}

// A single surface is never delivered, and a pair needs its left image. Without the left one the
// right is withheld as well, so right plus colour gives colour alone, and right alone gives no
// call.
INSTANTIATE_TEST_SUITE_P(
    Collections, CQsRawCaptureTest,
    ::testing::Values(
        SQsSurfaceCase{"OneSurfaceEvenAColourOne", 1, true, false, false, false, {}},
        SQsSurfaceCase{"PairAtWorkingResolution", 2, true, true, false, false, {{true, true, false, 16, 0, 42}}},
        SQsSurfaceCase{"PairAndColour", 3, true, true, true, false, {{true, true, true, 16, 12, 42}}},
        SQsSurfaceCase{"ColourWithoutLeft", 3, false, true, true, false, {{false, false, true, 0, 12, 42}}},
        SQsSurfaceCase{"NothingUsable", 3, false, true, false, false, {}},
        SQsSurfaceCase{"OwnSizeWithTheRoiSwitch", 3, true, true, true, true, {{true, true, true, 8, 6, 42}}}),
    [](const ::testing::TestParamInfo<SQsSurfaceCase>& info) { return info.param.pszName; });

// Without a callback the adapter must leave surfaces and references alone and must also accept a
// null collection.
TEST(RawCapture, NoCallbackMeansNoWork)
{
    IQsSurfaceCollection* pSurfaces = nullptr;
    ASSERT_TRUE(QsCreateSurfaceCollection(&pSurfaces));
    IQsSurface* pLeft = MakeSurface(8, 4, QS_SURFACE_GRAY8);
    pSurfaces->SetSurface(0, pLeft);
    // The same surface fills both slots, which makes a complete pair that an adapter with a
    // callback would deliver. The final count of 1 shows that both slots gave their reference
    // back.
    pSurfaces->SetSurface(1, pLeft);
    auto* pCallBack = new CQsDeviceDataCaptureCB({16, 8}, {12, 4}, nullptr, nullptr);
    pCallBack->OnCaptureSurface(nullptr, pSurfaces, SQsOutputFrameProps{1, 1});
    pCallBack->OnCaptureSurface(nullptr, nullptr, SQsOutputFrameProps{1, 1});
    EXPECT_FALSE(pCallBack->NeedOriBlockInfo());
    pCallBack->Release();
    pSurfaces->Release();
    EXPECT_EQ(pLeft->GetRefCount(), 1u);
    pLeft->Release();
}

} // namespace
