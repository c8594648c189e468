// Exact codes of every exported function that takes a device handle (the
// core functions and the laser-line family) in four states: library not
// initialised, null handle, a handle that was closed, and a valid handle
// without a tool. A failing call leaves the caller's outputs untouched.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <vector>

#include "api/QsFamilyStandIns.h"

namespace {

enum EQsHandleState
{
    QS_STATE_NOT_INIT = 0,
    QS_STATE_NULL_HANDLE,
    QS_STATE_CLOSED_HANDLE,
    QS_STATE_NO_TOOL,
    QS_STATE_COUNT
};

/** Not called in that state (covered elsewhere, or it would change the state). */
constexpr int QS_SKIP = INT_MIN;
/** A bool function's (result, status) as one code: the status, or 1000 when it returned true. */
int BoolCode(bool bResult, int nStatus)
{
    return bResult ? 1000 : nStatus;
}

struct SQsFamilyCase
{
    const char* pszName;
    /** Calls the function; sets bUntouched to whether every output kept its sentinel. */
    std::function<int(void* hDevice, bool& bUntouched)> fnCall;
    int arrExpected[QS_STATE_COUNT];
};

void NoCapture(SQsDxImageData*, SQsDxImageData*, SQsDxImageData*, const SQsOutputFrameProps*, void*) {}
void NoStatus(EQsDeviceWorkStatus, void*) {}
void NoStatusEx(EQsDeviceWorkStatus, void*, unsigned int, void*) {}

SQsDxImageData s_imgSentinel = {};

/** n records of sentinel bytes with a count sentinel, and their check. */
template <class T> struct SQsOutBuffer
{
    T arr[8];
    int nCount = 5;
    SQsOutBuffer() { std::memset(arr, 0xAB, sizeof(arr)); }
    bool Untouched() const
    {
        const auto* p = reinterpret_cast<const unsigned char*>(arr);
        for (size_t i = 0; i < sizeof(arr); ++i) {
            if (p[i] != 0xAB) return false;
        }
        return nCount == 5;
    }
};

std::vector<SQsFamilyCase> AllCases()
{
    constexpr int S = QS_SKIP;
    return {
        // Core functions.
        {"GetVersion",
         [](void* h, bool& b) {
             SQsDxVersionInfo v;
             b = true; // a handle without device still gets the SDK slot
             return QsDx_GetVersion(h, &v);
         },
         {-60000, -59995, 0, S}},
        {"GetDeviceInfo",
         [](void* h, bool& b) {
             int r[273] = {1084};
             const int n = QsDx_GetDeviceInfo(h, r);
             b = r[0] == 1084 && r[1] == 0;
             return n;
         },
         {-60000, -59995, -59995, S}},
        {"CloseDevice",
         [](void* h, bool& b) {
             b = true;
             return QsDx_CloseDevice(h);
         },
         {-60000, -79995, -79995, S}},
        {"SetDeviceStatusNotify",
         [](void* h, bool& b) {
             b = true;
             return QsDx_SetDeviceStatusNotify(h, &NoStatus, nullptr);
         },
         {-60000, -79995, -80000, S}},
        {"SetDeviceStatusNotifyEx",
         [](void* h, bool& b) {
             b = true;
             return QsDx_SetDeviceStatusNotifyEx(h, &NoStatusEx, nullptr);
         },
         {-60000, -79995, -80000, S}},
        {"ReConnectDevice",
         [](void* h, bool& b) {
             b = true;
             return QsDx_ReConnectDevice(h);
         },
         {-60000, -79995, -80000, S}},
        {"RebootDevice",
         [](void* h, bool& b) {
             b = true;
             return QsDx_RebootDevice(h);
         },
         {-60000, -79995, -80000, S}},
        {"GetImageCalibMatrix",
         [](void* h, bool& b) {
             double q[16] = {42.0};
             const int n = QsDx_GetImageCalibMatrix(h, q);
             b = q[0] == 42.0;
             return n;
         },
         {-79995, -79995, -79995, S}},
        {"GetFixDisparity",
         [](void* h, bool& b) {
             int n = 13;
             const int nRet = QsDx_GetFixDisparity(h, &n);
             b = n == 13;
             return nRet;
         },
         {-79995, -79995, -79995, S}},
        {"EnableCalibROI",
         [](void* h, bool& b) {
             b = true;
             return QsDx_EnableCalibROI(h, 1);
         },
         {-60000, -79995, -80000, S}},
        {"IsEnableCalibROI",
         [](void* h, bool& b) {
             int nStatus = 1;
             const bool bRet = QsDx_IsEnableCalibROI(h, &nStatus);
             b = true;
             return BoolCode(bRet, nStatus);
         },
         {-60000, -79995, -80000, S}},
        {"GetEyeImage",
         [](void* h, bool& b) {
             SQsDxImageData* p = &s_imgSentinel;
             const int n = QsDx_GetEyeImage(h, &p, nullptr, 10);
             b = p == &s_imgSentinel;
             return n;
         },
         {-60000, -79995, -79995, S}},
        {"StartCapture",
         [](void* h, bool& b) {
             b = true;
             return QsDx_StartCapture(h, &NoCapture, nullptr);
         },
         {-60000, -79995, -79993, S}},
        {"IsCapturing",
         [](void* h, bool& b) {
             int nStatus = 1;
             const bool bRet = QsDx_IsCapturing(h, &nStatus);
             b = true;
             return BoolCode(bRet, nStatus);
         },
         {-60000, -79995, -59995, S}},
        {"StopCapture",
         [](void* h, bool& b) {
             b = true;
             return QsDx_StopCapture(h);
         },
         {-60000, -79995, -79993, S}},

        // Laser-line family.
        {"BeginDetectLaser",
         [](void* h, bool& b) {
             b = true;
             return QsDx_BeginDetectLaser(h);
         },
         {-60000, -79995, -79995, S}},
        {"EndDetectLaser",
         [](void* h, bool& b) {
             b = true;
             QsDx_EndDetectLaser(h);
             return 0;
         },
         {0, 0, 0, 0}},
        {"DetectLaser",
         [](void* h, bool& b) {
             b = true;
             return QsDx_DetectLaser(h, 1);
         },
         {-60000, -79995, -79995, -89995}},
        {"GetLaserResultPointCount",
         [](void* h, bool& b) {
             b = true;
             return QsDx_GetLaserResultPointCount(h);
         },
         {0, 0, 0, 0}},
        {"GetLaser2DResult",
         [](void* h, bool& b) {
             SQsOutBuffer<SQsDx2DPosition> out;
             const int n = QsDx_GetLaser2DResult(h, out.arr, &out.nCount);
             b = out.Untouched();
             return n;
         },
         {-79989, -79989, -79989, -79989}},
        {"GetLaser3DResult",
         [](void* h, bool& b) {
             SQsOutBuffer<SQsDx3DPosition> out;
             const int n = QsDx_GetLaser3DResult(h, out.arr, &out.nCount);
             b = out.Untouched();
             return n;
         },
         {-79989, -79989, -79989, -79989}},
        {"GetLaserImageResult",
         [](void* h, bool& b) {
             SQsDxImageData* pLeft = &s_imgSentinel;
             SQsDxImageData* pRight = &s_imgSentinel;
             const int n = QsDx_GetLaserImageResult(h, &pLeft, &pRight);
             b = pLeft == &s_imgSentinel && pRight == &s_imgSentinel;
             return n;
         },
         {-79989, -79989, -79989, -79989}},
        {"SetLaserMinSlotDeep",
         [](void* h, bool& b) {
             b = true;
             return QsDx_SetLaserMinSlotDeep(h, 2.0);
         },
         {-60000, -79995, -79995, -89995}},
        {"GetLaserSlotResultPeakPonitCount",
         [](void* h, bool& b) {
             b = true;
             return QsDx_GetLaserSlotResultPeakPonitCount(h);
         },
         {0, 0, 0, 0}},
        {"GetLaserSlotResultValleyPonitCount",
         [](void* h, bool& b) {
             b = true;
             return QsDx_GetLaserSlotResultValleyPonitCount(h);
         },
         {0, 0, 0, 0}},
        {"GetLaserSlot2DResult",
         [](void* h, bool& b) {
             SQsOutBuffer<SQsDx2DPosition> peaks, valleys;
             const int n = QsDx_GetLaserSlot2DResult(h, peaks.arr, &peaks.nCount, valleys.arr, &valleys.nCount);
             b = peaks.Untouched() && valleys.Untouched();
             return n;
         },
         {-79989, -79989, -79989, -79989}},
        {"GetLaserSlot3DResult",
         [](void* h, bool& b) {
             SQsOutBuffer<SQsDx3DPosition> peaks, valleys;
             const int n = QsDx_GetLaserSlot3DResult(h, peaks.arr, &peaks.nCount, valleys.arr, &valleys.nCount);
             b = peaks.Untouched() && valleys.Untouched();
             return n;
         },
         {-79989, -79989, -79989, -79989}},
        {"IsAutoDetecting",
         [](void* h, bool& b) {
             int nStatus = 1;
             const bool bRet = QsDx_IsAutoDetecting(h, &nStatus);
             b = true;
             return BoolCode(bRet, nStatus);
         },
         {-60000, -79995, -79995, 0}},
        {"IsAutoDetecting without status",
         [](void* h, bool& b) {
             b = true;
             return QsDx_IsAutoDetecting(h, nullptr) ? 1000 : 0;
         },
         {0, 0, 0, 0}},
        {"GetAutoDetectResultSurface",
         [](void* h, bool& b) {
             SQsDxImageData* p = &s_imgSentinel;
             const int n = QsDx_GetAutoDetectResultSurface(h, &p);
             b = p == &s_imgSentinel;
             return n;
         },
         {-60000, -79995, -79995, -79989}},
        {"GetAutoDetectResultSurface null out",
         [](void* h, bool& b) {
             b = true;
             return QsDx_GetAutoDetectResultSurface(h, nullptr);
         },
         {-60000, -79995, -79995, -59985}},
    };
}

void RunState(EQsHandleState eState, void* hDevice)
{
    for (const SQsFamilyCase& tc : AllCases()) {
        const int nExpected = tc.arrExpected[eState];
        if (nExpected == QS_SKIP) continue;
        bool bUntouched = false;
        EXPECT_EQ(tc.fnCall(hDevice, bUntouched), nExpected) << tc.pszName << " in state " << eState;
        EXPECT_TRUE(bUntouched) << tc.pszName << " in state " << eState << " wrote an output";
    }
}

TEST(CQsFamilyStateTableTest, NotInitialisedBeforeInitAndAfterDestroy)
{
    int nNotAHandle = 0; // never read: every function tests the library first
    RunState(QS_STATE_NOT_INIT, &nNotAHandle);
    const int arrInit[1] = {0};
    ASSERT_EQ(QsDx_Init(arrInit), 0);
    QsDx_Destroy();
    RunState(QS_STATE_NOT_INIT, &nNotAHandle);
}

class CQsFamilyHandleStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
        m_pCenter = QsTestCenter();
        m_pLaser = new CQsStandInLaser("family-laser");
        m_hLaser = m_pCenter->CreateHandle(m_pLaser);
        ASSERT_NE(m_hLaser, nullptr);
    }
    void TearDown() override
    {
        QsSafeRelease(&m_pCenter);
        QsDx_Destroy();
        EXPECT_EQ(m_pLaser->GetRefCount(), 1u);
        m_pLaser->Release();
    }

    CQsSDKDeviceCenter* m_pCenter = nullptr;
    CQsStandInLaser* m_pLaser = nullptr;
    void* m_hLaser = nullptr;
};

TEST_F(CQsFamilyHandleStateTest, NullHandle)
{
    RunState(QS_STATE_NULL_HANDLE, nullptr);
}

TEST_F(CQsFamilyHandleStateTest, ClosedHandleIsRefusedAndNeverRead)
{
    auto* pOther = new CQsStandInLaser("closed-laser");
    void* hClosed = m_pCenter->CreateHandle(pOther);
    ASSERT_NE(hClosed, nullptr);
    m_pCenter->DestroyHandle(hClosed);
    EXPECT_EQ(pOther->GetRefCount(), 1u);
    RunState(QS_STATE_CLOSED_HANDLE, hClosed);
    EXPECT_EQ(pOther->GetRefCount(), 1u);
    pOther->Release();
}

TEST_F(CQsFamilyHandleStateTest, ValidHandleWithoutTool)
{
    RunState(QS_STATE_NO_TOOL, m_hLaser);
    // Nothing was bound by any of the calls.
    IQsDetect* pTool = nullptr;
    EXPECT_EQ(m_pCenter->QueryLinkDetect(m_hLaser, 0, &pTool), 0);
    EXPECT_EQ(pTool, nullptr);
}

} // namespace
