// The image-processing and power exports, every one against a device of
// every kind: each device answers its own operations with a status of its
// own (kind * 100 + operation), so what an export returns tells which
// operation of which device interface it reached, or -80000 when the kind
// has no such setting.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "QsDeviceHandleFixture.h"
#include "QsStandInColourCamera.h"

namespace {

// Five device classes, each from a different base, get one handle apiece in SetUp, and a handle's
// place in m_vecHandles is also its column in arrExpected. The test runs a table of export calls,
// each row against the five handles and then against a null handle, and compares the plain int
// that comes back. A cell other than NS is backed by an override here or, for kind 3, by the
// status that its base class returns. Image quality is the exception: its row expects 0 in each
// column, so arrival is checked through a recorded value instead.
class CKind1 : public CQsStandInBivane
{
public:
    CKind1() : CQsStandInBivane("kinds-bivane") {}
    // Keeps the value that arrived, because the export's result of 0 cannot show whether this
    // device was reached.
    int m_nQuality = 0;
    int SwitchAccelerator(unsigned char) override { return 101; }
    int EnableDenoise(unsigned char) override { return 102; }
    int SwitchDynamicROI(unsigned char) override { return 103; }
    int SetImageQuality(int nQuality) override
    {
        m_nQuality = nQuality;
        return 104; // not passed on
    }
};

class CKind2 : public IQsTessilDevice
{
public:
    int EnableAccelerator(unsigned char) override { return 201; }
    int EnableDenoise(unsigned char) override { return 202; }
    int EnableDynamicROI(unsigned char) override { return 203; }
    // Status 0 with flag 1 lets fnStatusOf return the flag, which is the 1 in this kind's column.
    unsigned char IsEnableDynamicROI(int* pnStatus) override
    {
        if (pnStatus != nullptr) *pnStatus = 0;
        return 1;
    }
};

class CKind3 : public CStandInCamera
{
public:
    // The base class returns m_nSettingStatus from its five image settings, so those rows all
    // expect 300 and do not tell the settings apart. Only denoise has a number of its own, 302.
    CKind3() { m_nSettingStatus = 300; }
    int EnableDenoise(unsigned char) override { return 302; }
};

/** A laser sensor that answers every operation that the other kinds have too, so that a wrong dispatch shows. */
class CKind4 : public CQsStandInLaser
{
public:
    CKind4() : CQsStandInLaser("kinds-laser") {}
    // The table expects NS from this kind for the accelerator and for dynamic ROI, so a 401 or 403
    // means that the export went to the wrong interface.
    int EnableAccelerator(unsigned char) override { return 401; }
    int EnableDenoise(unsigned char) override { return 402; }
    int EnableDynamicROI(unsigned char) override { return 403; }
    unsigned char IsEnableDynamicROI(int* pnStatus) override
    {
        if (pnStatus != nullptr) *pnStatus = 0;
        return 1;
    }
    bool IsEnableDenoise() override { return true; }
    int QueryParamRange(EQsDeviceParamType, unsigned int& nLow, unsigned int& nHigh) override
    {
        nLow = 10;
        nHigh = 20;
        return 404;
    }
    int EnableLowPowerMode(unsigned char) override { return 405; }
    int EnterLowPowerDuration(double) override { return 406; }
    int EnableGaussModeEx(unsigned char, unsigned char) override { return 407; }
    int IsEnableGaussModeEx(unsigned char*, unsigned char*) override { return 408; }
};

// Denoise is the only setting answered here, so 502 appears once in the last column and the other
// status cells are NS.
class CKind5 : public IQsEyeDevice
{
public:
    int GetDeviceType() override { return QS_DEVICE_ORDANE_EX; }
    int EnableDenoise(unsigned char) override { return 502; }
};

// Differs from -79995, the result for a null handle, so the two refusals cannot be confused.
constexpr int NS = -80000;

class ImageProcessingKindsTest : public CQsDeviceHandleTest
{
protected:
    void SetUp() override
    {
        // Must run first: it fetches m_pCenter, which Add uses to create the handles.
        CQsDeviceHandleTest::SetUp();
        // This order defines the kind numbers, so a change here means reordering the columns of
        // arrExpected. Add takes over each creation reference and TearDown releases it, so nothing
        // is deleted here.
        for (IQsDevice* p : std::array<IQsDevice*, 5>{m_pBivane, new CKind2, new CKind3, new CKind4, new CKind5}) {
            Add(p);
        }
    }
    // The typed pointer is kept so that the test can read m_nQuality; the fixture owns the device
    // once SetUp has added it.
    CKind1* m_pBivane = new CKind1;
};

TEST_F(ImageProcessingKindsTest, EveryFunctionOnEveryKind)
{
    // Static, so the lambdas can use them without a capture. The camera copies a whole record from
    // the pointer it gets, so these must be full objects of the types it expects.
    static SQsStandInAWBInfo s_awb = {{1.0, 1.0, 1.0}};
    static SQsStandInColorMatrix s_matrix = {{1, 0, 0, 0, 1, 0, 0, 0, 1}};
    struct SQsRow
    {
        const char* pszName;
        std::function<int(void*)> fnCall;
        std::array<int, 5> arrExpected; // kinds 1 to 5
    };
    // Folds a flag and its status into one int for the table. Status -80000 with flag 0 gives
    // -80000, the same status with flag 1 gives -1, and status 0 with flag 1 gives 1.
    auto fnStatusOf = [](unsigned char (*pfn)(void*, int*)) {
        return [pfn](void* h) {
            int nStatus = 1;
            const unsigned char byValue = pfn(h, &nStatus);
            return nStatus != 0 ? (byValue == 0 ? nStatus : -1) : byValue; // a failure must return false
        };
    };
    const std::vector<SQsRow> vecRows = {
        {"EnableLaserAccelerator", [](void* h) { return QsDx_EnableLaserAccelerator(h, 1); }, {101, 201, NS, NS, NS}},
        {"EnableDenoiseMode", [](void* h) { return QsDx_EnableDenoiseMode(h, 1); }, {102, 202, 302, 402, 502}},
        {"IsEnableDenoiseMode (status)", fnStatusOf(QsDx_IsEnableDenoiseMode), {NS, NS, NS, NS, NS}},
        {"ConfigImageQuality", [](void* h) { return QsDx_ConfigImageQuality(h, 9); }, {0, 0, 0, 0, 0}},
        {"ConfigDynamicROI", [](void* h) { return QsDx_ConfigDynamicROI(h, 1); }, {103, 203, NS, NS, NS}},
        {"IsConfigDynamicROI (the flag, or the status)", fnStatusOf(QsDx_IsConfigDynamicROI), {NS, 1, NS, NS, NS}},
        {"ConfigExposureValue", [](void* h) { return QsDx_ConfigExposureValue(h, 7); }, {NS, NS, 300, NS, NS}},
        {"DisableAWBInfo", [](void* h) { return QsDx_DisableAWBInfo(h, 1.0); }, {NS, NS, 300, NS, NS}},
        {"EnableAWBInfo", [](void* h) { return QsDx_EnableAWBInfo(h, &s_awb); }, {NS, NS, 300, NS, NS}},
        {"EnableColorCortectMatrix",
         [](void* h) { return QsDx_EnableColorCortectMatrix(h, 1); },
         {NS, NS, 300, NS, NS}},
        {"ConfigColorCortectMatrix",
         [](void* h) { return QsDx_ConfigColorCortectMatrix(h, &s_matrix); },
         {NS, NS, 300, NS, NS}},
        {"QueryParamRange",
         [](void* h) {
             unsigned int nMin = 0, nMax = 0;
             return QsDx_QueryParamRange(h, keDeviceParam_Gain, &nMin, &nMax);
         },
         {NS, NS, NS, 404, NS}},
        {"EnableLowPowerMode", [](void* h) { return QsDx_EnableLowPowerMode(h, 1); }, {NS, NS, NS, 405, NS}},
        {"EnterLowPowerDuration", [](void* h) { return QsDx_EnterLowPowerDuration(h, 2.0); }, {NS, NS, NS, 406, NS}},
        {"EnableGauss", [](void* h) { return QsDx_EnableGauss(h, 1, 0); }, {NS, NS, NS, 407, NS}},
        {"IsEnableGauss",
         [](void* h) {
             unsigned char byA = 0, byB = 0;
             return QsDx_IsEnableGauss(h, &byA, &byB);
         },
         {NS, NS, NS, 408, NS}},
    };
    for (const SQsRow& row : vecRows) {
        // The index is unchecked on both sides, so a sixth device in SetUp also needs a sixth
        // entry in each row.
        for (size_t i = 0; i < m_vecHandles.size(); ++i) {
            EXPECT_EQ(row.fnCall(m_vecHandles[i]), row.arrExpected[i]) << row.pszName << " on kind " << i + 1;
        }
        // Every row: a null handle -79995 (the accelerator too, through its failed conversion).
        EXPECT_EQ(row.fnCall(nullptr), -79995) << row.pszName;
    }
    EXPECT_EQ(m_pBivane->m_nQuality, 9); // the binocular device got the image quality
}

} // namespace
