// Exact codes of the 26 core exported functions in each state: before Init,
// after Destroy, with a null handle, with a handle the library never made,
// and with null outputs.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/QsCoreStandIns.h"

namespace {

/** A bool-returning function's (result, status) pair as one code: the status, or 1000 when it returned true. */
int BoolCode(bool bResult, int nStatus)
{
    // False with -60000 gives -60000, while true gives 1000 whatever the status holds. An
    // unexpected true therefore cannot match a negative code expected by a table row.
    return bResult ? 1000 : nStatus;
}

// One row of a state table. The handle is passed in at call time, so the same rows can run against
// a null, a garbage or a closed handle; rows whose function takes no handle ignore it.
struct SQsCallCase
{
    const char* pszName;
    // Returns a single int even for functions that answer through an out value. Those rows fold
    // result and status into one code and use 1000 for an outcome that must not happen.
    std::function<int(void* hDevice)> fnCall;
    int nExpected;
};

// Uses EXPECT, not ASSERT, so one wrong code does not hide the rows behind it, and the row name in
// the message tells which call failed. The rows run in table order against the same library state.
void RunCases(const std::vector<SQsCallCase>& vecCases, void* hDevice)
{
    for (const SQsCallCase& tc : vecCases) {
        EXPECT_EQ(tc.fnCall(hDevice), tc.nExpected) << tc.pszName;
    }
}

// The three callbacks do nothing. They make the callback argument non-null, so the code a row gets
// comes from the library state or the handle and not from a missing callback.
void NoCallBack(SQsDxImageData*, SQsDxImageData*, SQsDxImageData*, const SQsOutputFrameProps*, void*) {}
void NoStatus(EQsDeviceWorkStatus, void*) {}
void NoStatusEx(EQsDeviceWorkStatus, void*, unsigned int, void*) {}

/** Every function that needs initialisation, called with well-formed arguments. */
std::vector<SQsCallCase> NotInitialisedCases()
{
    // Static storage lets the captureless lambdas below use the record and keeps it alive after
    // this function has returned the table.
    static SQsDxBivaneInfo s_info = {};
    s_info.bValid = 1;
    return {
        {"SetDeviceIpList", [](void*) { return QsDx_SetDeviceIpList(nullptr, 0); }, -60000},
        {"ResearchDevice", [](void*) { return QsDx_ResearchDevice(0x10); }, -60000},
        {"GetVersion", [](void* h) { SQsDxVersionInfo v; return QsDx_GetVersion(h, &v); }, -60000},
        {"GetDeviceInfo", [](void* h) { int r[273] = {1084}; return QsDx_GetDeviceInfo(h, r); }, -60000},
        {"GetBivaneDeviceInfo", [](void*) { int n = 4; SQsDxBivaneInfo a[4]; return QsDx_GetBivaneDeviceInfo(a, &n); },
         -60000},
        {"GetBivaneDeviceInfo without count", [](void*) { return QsDx_GetBivaneDeviceInfo(nullptr, nullptr); }, 0},
        {"GetAllOpenDevice", [](void*) { int n = 0; return QsDx_GetAllOpenDevice(nullptr, &n); }, -60000},
        {"IsDeviceInUse status",
         [](void*) {
             // The failure shows in two places: the return value must be 1 and the status must
             // hold the code. Another return value becomes 1000 and fails the row.
             int nStatus = 0;
             const int nRet = QsDx_IsDeviceInUse(&s_info, &nStatus);
             return nRet == 1 ? nStatus : 1000;
         },
         -60000},
        {"OpenDevice err",
         [](void*) {
             // This row expects -59998, not the -60000 of its neighbours, although the record is
             // not null. NullOutputCases gets the same code for a null record.
             int nErr = 0;
             return QsDx_OpenDevice(&s_info, nullptr, &nErr) == nullptr ? nErr : 1000;
         },
         -59998},
        {"CloseDevice", [](void* h) { return QsDx_CloseDevice(h); }, -60000},
        {"GetErrorInfo text",
         [](void*) {
             // The buffer starts as "x", so a call that returned 0 without writing the text would
             // still fail the comparison. The row expects the lookup to work without Init.
             char szText[256] = "x";
             const int nRet = QsDx_GetErrorInfo(-60000, szText);
             return (nRet == 0 && std::string(szText) == "No Init SDK") ? 0 : 1000;
         },
         0},
        {"SetDeviceStatusNotify", [](void* h) { return QsDx_SetDeviceStatusNotify(h, &NoStatus, nullptr); }, -60000},
        {"SetDeviceStatusNotifyEx", [](void* h) { return QsDx_SetDeviceStatusNotifyEx(h, &NoStatusEx, nullptr); },
         -60000},
        {"ReConnectDevice", [](void* h) { return QsDx_ReConnectDevice(h); }, -60000},
        {"RebootDevice", [](void* h) { return QsDx_RebootDevice(h); }, -60000},
        {"GetImageCalibMatrix", [](void* h) { double q[16]; return QsDx_GetImageCalibMatrix(h, q); }, -79995},
        {"GetFixDisparity", [](void* h) { int n; return QsDx_GetFixDisparity(h, &n); }, -79995},
        {"EnableCalibROI", [](void* h) { return QsDx_EnableCalibROI(h, 1); }, -60000},
        {"IsEnableCalibROI status",
         [](void* h) {
             // Starts at 0 so that a false result without a written status would yield 0 and miss
             // the expected -60000.
             int nStatus = 0;
             const bool bRet = QsDx_IsEnableCalibROI(h, &nStatus);
             return BoolCode(bRet, nStatus);
         },
         -60000},
        {"GetEyeImage", [](void* h) { SQsDxImageData* p = nullptr; return QsDx_GetEyeImage(h, &p, nullptr, 10); },
         -60000},
        {"ReleaseImage", [](void*) { SQsDxImageData* p = nullptr; return QsDx_ReleaseImage(&p); }, -60000},
        {"StartCapture", [](void* h) { return QsDx_StartCapture(h, &NoCallBack, nullptr); }, -60000},
        {"IsCapturing status",
         [](void* h) {
             // As above, the zero start makes an unwritten status visible as a wrong code.
             int nStatus = 0;
             const bool bRet = QsDx_IsCapturing(h, &nStatus);
             return BoolCode(bRet, nStatus);
         },
         -60000},
        {"StopCapture", [](void* h) { return QsDx_StopCapture(h); }, -60000},
        {"SetOutputImageFormat needs no Init", [](void*) { return QsDx_SetOutputImageFormat(QSDX_IMAGE_GRAY8); }, 0},
    };
}

/** Handle-taking functions with a null handle while initialised. */
std::vector<SQsCallCase> NullHandleCases()
{
    // Two codes share this table: GetVersion and GetDeviceInfo answer -59995 for a null handle,
    // the other rows -79995. Keep them apart when changing the common handle check.
    std::vector<SQsCallCase> vec = {
        {"GetVersion", [](void* h) { SQsDxVersionInfo v; return QsDx_GetVersion(h, &v); }, -59995},
        {"GetDeviceInfo", [](void* h) { int r[273] = {1084}; return QsDx_GetDeviceInfo(h, r); }, -59995},
        {"CloseDevice", [](void* h) { return QsDx_CloseDevice(h); }, -79995},
        {"SetDeviceStatusNotify", [](void* h) { return QsDx_SetDeviceStatusNotify(h, &NoStatus, nullptr); }, -79995},
        {"SetDeviceStatusNotifyEx", [](void* h) { return QsDx_SetDeviceStatusNotifyEx(h, &NoStatusEx, nullptr); },
         -79995},
        {"ReConnectDevice", [](void* h) { return QsDx_ReConnectDevice(h); }, -79995},
        {"RebootDevice", [](void* h) { return QsDx_RebootDevice(h); }, -79995},
        {"GetImageCalibMatrix", [](void* h) { double q[16]; return QsDx_GetImageCalibMatrix(h, q); }, -79995},
        {"GetFixDisparity", [](void* h) { int n; return QsDx_GetFixDisparity(h, &n); }, -79995},
        {"EnableCalibROI", [](void* h) { return QsDx_EnableCalibROI(h, 1); }, -79995},
        {"IsEnableCalibROI status",
         [](void* h) {
             int nStatus = 0;
             const bool bRet = QsDx_IsEnableCalibROI(h, &nStatus);
             return BoolCode(bRet, nStatus);
         },
         -79995},
        {"GetEyeImage", [](void* h) { SQsDxImageData* p = nullptr; return QsDx_GetEyeImage(h, &p, nullptr, 10); },
         -79995},
        {"StartCapture", [](void* h) { return QsDx_StartCapture(h, &NoCallBack, nullptr); }, -79995},
        {"IsCapturing status",
         [](void* h) {
             // A null handle gives -79995 here, whereas an unknown one gives -59995 in the next
             // table.
             int nStatus = 0;
             const bool bRet = QsDx_IsCapturing(h, &nStatus);
             return BoolCode(bRet, nStatus);
         },
         -79995},
        {"StopCapture", [](void* h) { return QsDx_StopCapture(h); }, -79995},
    };
    return vec;
}

/** A pointer the library never handed out: refused like a missing device, never read. */
std::vector<SQsCallCase> UnknownHandleCases()
{
    // The code depends on the function, not only on the bad handle: -80000 for the status
    // notifications, reconnect, reboot and the ROI calls, -79993 for starting and stopping
    // capture, and -79995 or -59995 for the remaining refusals. GetVersion alone succeeds.
    return {
        {"GetVersion gives the SDK slot only",
         [](void* h) {
             // An unknown handle does not fail this call. The flags are compared with exactly 1
             // and not masked, so a flag set for a further slot would fail the row too.
             SQsDxVersionInfo v;
             const int nRet = QsDx_GetVersion(h, &v);
             return (nRet == 0 && v.nValidFlags == 1u && std::string(v.szVersion[0]) == "3.6.20.116") ? 0 : 1000;
         },
         0},
        {"GetDeviceInfo", [](void* h) { int r[273] = {1084}; return QsDx_GetDeviceInfo(h, r); }, -59995},
        {"CloseDevice refused", [](void* h) { return QsDx_CloseDevice(h); }, -79995},
        {"SetDeviceStatusNotify", [](void* h) { return QsDx_SetDeviceStatusNotify(h, &NoStatus, nullptr); }, -80000},
        {"SetDeviceStatusNotifyEx", [](void* h) { return QsDx_SetDeviceStatusNotifyEx(h, &NoStatusEx, nullptr); },
         -80000},
        {"ReConnectDevice", [](void* h) { return QsDx_ReConnectDevice(h); }, -80000},
        {"RebootDevice", [](void* h) { return QsDx_RebootDevice(h); }, -80000},
        {"GetImageCalibMatrix", [](void* h) { double q[16]; return QsDx_GetImageCalibMatrix(h, q); }, -79995},
        {"GetFixDisparity", [](void* h) { int n; return QsDx_GetFixDisparity(h, &n); }, -79995},
        {"EnableCalibROI", [](void* h) { return QsDx_EnableCalibROI(h, 1); }, -80000},
        {"IsEnableCalibROI status",
         [](void* h) {
             int nStatus = 0;
             const bool bRet = QsDx_IsEnableCalibROI(h, &nStatus);
             return BoolCode(bRet, nStatus);
         },
         -80000},
        {"GetEyeImage", [](void* h) { SQsDxImageData* p = nullptr; return QsDx_GetEyeImage(h, &p, nullptr, 10); },
         -79995},
        {"StartCapture: no device for the engine", [](void* h) { return QsDx_StartCapture(h, &NoCallBack, nullptr); },
         -79993},
        {"IsCapturing status",
         [](void* h) {
             // The status is -59995, the code GetDeviceInfo gives, and not the -80000 of
             // IsEnableCalibROI above.
             int nStatus = 0;
             const bool bRet = QsDx_IsCapturing(h, &nStatus);
             return BoolCode(bRet, nStatus);
         },
         -59995},
        {"StopCapture: no device for the engine", [](void* h) { return QsDx_StopCapture(h); }, -79993},
    };
}

/** Null outputs and null records on a real handle. */
std::vector<SQsCallCase> NullOutputCases()
{
    // The codes are not uniform. GetFixDisparity answers -79995, as it does in the other tables
    // where its output is valid, while GetImageCalibMatrix beside it answers -59998; ReleaseImage
    // answers -1. The Init row comes first, so the later rows also run after a refused second
    // Init.
    return {
        {"Init", [](void*) { return QsDx_Init(nullptr); }, -59998},
        {"GetVersion", [](void* h) { return QsDx_GetVersion(h, nullptr); }, -59998},
        {"GetDeviceInfo", [](void* h) { return QsDx_GetDeviceInfo(h, nullptr); }, -59998},
        {"GetEyeImage both", [](void* h) { return QsDx_GetEyeImage(h, nullptr, nullptr, 10); }, -59998},
        {"GetFixDisparity", [](void* h) { return QsDx_GetFixDisparity(h, nullptr); }, -79995},
        {"GetImageCalibMatrix", [](void* h) { return QsDx_GetImageCalibMatrix(h, nullptr); }, -59998},
        {"GetErrorInfo", [](void*) { return QsDx_GetErrorInfo(0, nullptr); }, -59998},
        {"ReleaseImage", [](void*) { return QsDx_ReleaseImage(nullptr); }, -1},
        {"GetBivaneDeviceInfo without count", [](void*) { return QsDx_GetBivaneDeviceInfo(nullptr, nullptr); }, 0},
        {"OpenDevice without record",
         [](void*) {
             // With a null record, the null handle and the error code are both required; a handle
             // coming back would turn into 1000.
             int nErr = 0;
             return QsDx_OpenDevice(nullptr, nullptr, &nErr) == nullptr ? nErr : 1000;
         },
         -59998},
        {"IsDeviceInUse without record",
         [](void*) {
             // Same two-part answer as in the table for the uninitialised state: return value 1
             // and the reason in the status.
             int nStatus = 0;
             const int nRet = QsDx_IsDeviceInUse(nullptr, &nStatus);
             return nRet == 1 ? nStatus : 1000;
         },
         -59998},
        {"IsCapturing without status", [](void* h) { return BoolCode(QsDx_IsCapturing(h, nullptr), 0); }, 0},
        {"IsEnableCalibROI without status", [](void* h) { return BoolCode(QsDx_IsEnableCalibROI(h, nullptr), 0); },
         0},
    };
}

// Init refuses a null argument with -59998, so the tests share this one-element array.
const int s_arrInit[1] = {0};

TEST(CoreStateTable, BeforeInit)
{
    // Puts the library into the uninitialised state whichever test ran before in the same process.
    QsDx_Destroy();
    int nDummy = 0;
    // The address of a local int serves as a non-null handle the library never made. Running the
    // same table with null next shows that the codes do not depend on the handle before Init.
    RunCases(NotInitialisedCases(), &nDummy);
    RunCases(NotInitialisedCases(), nullptr);
}

// Reuses the table of the BeforeInit test, so Destroy has to bring back exactly the codes of a
// library that was never initialised.
TEST(CoreStateTable, AfterDestroy)
{
    ASSERT_EQ(QsDx_Init(s_arrInit), 0);
    // The reference from new stays with the test, which keeps the device alive through Destroy and
    // lets its count be read afterwards.
    auto* pDevice = new CQsStandInLaser;
    CQsSDKDeviceCenter* pCenter = QsTestCenter();
    void* hDevice = pCenter->CreateHandle(pDevice);
    // Gives back the reference obtained from QsTestCenter before the library is destroyed.
    pCenter->Release();
    QsDx_Destroy();
    // The handle is gone with the library; it is never dereferenced.
    RunCases(NotInitialisedCases(), hDevice);
    // Only the test's own reference may be left. A count of 2 would mean that Destroy had not let
    // go of the device behind the open handle.
    EXPECT_EQ(pDevice->GetRefCount(), 1u);
    pDevice->Release();
}

TEST(CoreStateTable, NullHandle)
{
    // Init must succeed first; otherwise the rows would report the uninitialised state instead of
    // the null handle.
    ASSERT_EQ(QsDx_Init(s_arrInit), 0);
    RunCases(NullHandleCases(), nullptr);
    QsDx_Destroy();
}

TEST(CoreStateTable, UnknownHandle)
{
    ASSERT_EQ(QsDx_Init(s_arrInit), 0);
    // Neither a stale address nor garbage bytes are read: the registry does not hold them.
    std::vector<unsigned char> vecGarbage(512, 0xCD);
    // If these bytes were taken for an object, its first pointer would be made of 0xCD bytes and
    // following it would most likely crash, so a wrong read tends to show itself.
    RunCases(UnknownHandleCases(), vecGarbage.data());
    auto* pDevice = new CQsStandInLaser;
    CQsSDKDeviceCenter* pCenter = QsTestCenter();
    void* hClosed = pCenter->CreateHandle(pDevice);
    // The handle was valid until this call and the device behind it still lives through the test's
    // reference, so only the handle is stale.
    pCenter->DestroyHandle(hClosed);
    pCenter->Release();
    // The same table must hold as for the garbage pointer. Its CloseDevice row thereby also covers
    // a second close of one handle, which answers -79995.
    RunCases(UnknownHandleCases(), hClosed);
    QsDx_Destroy();
    // One reference left shows that neither the closed handle nor the refused calls kept the
    // device.
    EXPECT_EQ(pDevice->GetRefCount(), 1u);
    pDevice->Release();
}

TEST(CoreStateTable, NullOutputs)
{
    ASSERT_EQ(QsDx_Init(s_arrInit), 0);
    auto* pDevice = new CQsStandInLaser;
    CQsSDKDeviceCenter* pCenter = QsTestCenter();
    void* hDevice = pCenter->CreateHandle(pDevice);
    pCenter->Release();
    // The handle is live during this table, so the refusals come from the null arguments and not
    // from a missing device.
    RunCases(NullOutputCases(), hDevice);
    // The handle was not closed before, so Destroy has to deal with it; the test drops its own
    // reference only afterwards.
    QsDx_Destroy();
    pDevice->Release();
}

} // namespace
