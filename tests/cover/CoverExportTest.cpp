// The exported swing-motor, cover, servo and actuator functions: the check
// order before the library runs and for bad handles, then against the
// simulated sensor with a servo and a motor board with a linear actuator.
#include <gtest/gtest.h>

#include <string>

#include "QsDxSDK.h"
#include "common/QsSimDeviceRecord.h"
#include "core/QsSDKAppHelper.h"
#include "core/QsTimeouts.h"
#include "device/QsXilinxTessilDevice.h"
#include "services/QsDeviceAppDataStore.h"
#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimSensor.h"
#include "sim/QsSimServo.h"
#include "sim/QsSimSwingMotor.h"

namespace {

// SetUp starts the simulated sensor but neither initialises the library nor opens a device. Tests
// that need a handle call InitAndOpen themselves, which leaves the others free to check what the
// exports answer before QsDx_Init.
class CQsCoverExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The timeouts are global to the process, so the old poll interval is kept here and put
        // back in TearDown. Otherwise the 1 ms used to keep motor waits short would carry over
        // into later tests.
        m_nSavedPollMs = QsGetTimeouts().nSwingPollMs.load();
        QsGetTimeouts().nSwingPollMs = 1;
        SQsSimDeviceProfileParam param;
        param.bSwingScanMode1 = true;
        m_profile.Install(m_sim, param);
        CQsSimServo::Install(m_sim);
        // The board is scripted before the sensor starts, so a device that opens finds these
        // values. Version 212 comes back from QsDx_GetSwingVersionCode, and the cover flag lets
        // the linear actuator calls succeed.
        m_profile.SwingMotor().Modify([](SQsSimSwingState& s) {
            s.nVersion = 212;
            s.bCoverSupport = true;
            s.nCoverSteps = 1;
        });
        ASSERT_TRUE(m_sim.StartOnLoopback());
    }
    void TearDown() override
    {
        // The handle is null in tests that never opened a device or have closed it themselves. The
        // device goes first, then the library, and the simulator last, so closing still has a
        // sensor to talk to.
        if (m_hDevice != nullptr) QsDx_CloseDevice(m_hDevice);
        QsDx_Destroy();
        m_sim.Stop();
        QsGetTimeouts().nSwingPollMs = m_nSavedPollMs;
    }
    // Returns void because the ASSERT macros leave the function with a plain return.
    void InitAndOpen()
    {
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
        SQsDxEyeDeviceInfoEx info = QsSimDeviceRecord(m_sim.GetAddress(), "cover-key");
        int nErr = 1;
        m_hDevice = QsDx_OpenDevice(reinterpret_cast<const SQsDxBivaneInfo*>(&info), nullptr, &nErr);
        ASSERT_NE(m_hDevice, nullptr) << nErr;
        // Opening a device causes traffic of its own. Both logs are emptied so that tests see just
        // the messages and requests they cause.
        Board().ClearMessages();
        m_sim.ClearRequests();
    }
    CQsSimSwingMotor& Board() { return m_profile.SwingMotor(); }

    CQsSimSensor m_sim;
    CQsSimDeviceProfile m_profile;
    void* m_hDevice = nullptr;
    unsigned int m_nSavedPollMs = 0;
};

} // namespace

TEST_F(CQsCoverExportTest, BeforeTheLibraryRunsAndForANullHandle)
{
    // No call here is expected to report 1, so the first status check proves that the call wrote
    // it.
    int nStatus = 1;
    // Getters of the cover family test the null handle first.
    EXPECT_EQ(QsDx_IsCoverCamera(nullptr, &nStatus), 0);
    EXPECT_EQ(nStatus, -79995);
    // The value returned on failure depends on the function: -1 for the round, 0 for the encode.
    // The status carries the reason.
    EXPECT_EQ(QsDx_GetOpenCoverRound(nullptr, &nStatus), -1);
    EXPECT_EQ(nStatus, -79995);
    EXPECT_EQ(QsDx_GetSwingEncode(nullptr, &nStatus), 0u);
    EXPECT_EQ(nStatus, -79995);
    // These test the initialisation first.
    EXPECT_EQ(QsDx_IsSupportCoverCamera(nullptr, &nStatus), 0);
    EXPECT_EQ(nStatus, -60000);
    EXPECT_EQ(QsDx_IsSupportSwingMotor(nullptr, &nStatus), 0);
    EXPECT_EQ(nStatus, -60000);
    // Functions without a status argument return the error code directly.
    EXPECT_EQ(QsDx_CoverCamera(nullptr, 1), -60000);
    EXPECT_EQ(QsDx_SetSpeedPI(nullptr, 1, 2), -60000);
    // A null out of the rotate direction is refused before anything else.
    EXPECT_EQ(QsDx_GetSwingRotateDirect(nullptr, nullptr), -79993);

    // Once the library is initialised, the same null handle gets -79995 instead of -60000.
    const int arrInit[1] = {0};
    ASSERT_EQ(QsDx_Init(arrInit), 0);
    EXPECT_EQ(QsDx_QuerySwingStatus(nullptr, &nStatus), 0);
    EXPECT_EQ(nStatus, -79995);
    // With a status pointer the error goes there and the result is 0; without one the error
    // becomes the result.
    EXPECT_EQ(QsDx_QuerySwingStatus(nullptr, nullptr), -79995);
    // On failure this getter returns 1000, a plausible threshold, so the status must be checked.
    EXPECT_EQ(QsDx_GetIOControlDbcTh(nullptr, &nStatus), 1000u);
    EXPECT_EQ(nStatus, -79995);
    EXPECT_EQ(QSDX_UpdateSwing(nullptr, "x"), -79995);
    int nUnknown = 0;
    // The address of a local int is not null but was never handed out by the library. An angle of
    // 50 lies below the 60 accepted for an open device further down, so the refusal is due to the
    // handle.
    EXPECT_EQ(QsDx_SetDustOpenAngle(&nUnknown, 50), -79995); // never a handle
}

TEST_F(CQsCoverExportTest, SwingFunctionsReachTheMotorBoard)
{
    InitAndOpen();
    int nStatus = 1;
    EXPECT_EQ(QsDx_IsSupportSwingMotor(m_hDevice, &nStatus), 1);
    EXPECT_EQ(nStatus, 0);
    EXPECT_EQ(QsDx_SetSpeedPI(m_hDevice, 0x112, 0x234), 0); // low 8 bits of each
    EXPECT_EQ(Board().State().nSpeedPI, 0x1234u);
    unsigned char byP = 0;
    unsigned char byI = 0;
    EXPECT_EQ(QsDx_GetSpeedPI(m_hDevice, &byP, &byI), 0);
    EXPECT_EQ(byP, 0x12);
    EXPECT_EQ(byI, 0x34);
    EXPECT_EQ(QsDx_SetCurrentPI(m_hDevice, 7, 8), 0);
    EXPECT_EQ(QsDx_GetCurrentPI(m_hDevice, &byP, &byI), 0);
    EXPECT_EQ(byI, 8);
    EXPECT_EQ(QsDx_EnableSwingAdjustPI(m_hDevice, 1), 0);
    EXPECT_TRUE(Board().State().bAdjustPID);
    EXPECT_EQ(QsDx_CheckSwingSPIComm(m_hDevice), 0);
    EXPECT_EQ(QsDx_SetSwingSpeedFactor(m_hDevice, 2.0f), 0);
    // The factor reaches the board as an integer: 2.0 * 1024 = 2048.
    EXPECT_EQ(Board().State().nSpeedFactor, 2048);
    EXPECT_EQ(QSDX_ResetSwing(m_hDevice), 0);
    EXPECT_EQ(QSDX_FindMotorZero(m_hDevice), 0);
    EXPECT_EQ(QSDX_MotorSelfCheck(m_hDevice), 0);
    EXPECT_EQ(QSDX_UpdateSwing(m_hDevice, nullptr), -79931);
    EXPECT_EQ(QsDx_GetSwingVersionCode(m_hDevice), 212);

    // Reboot: read the angles, turn to the end angle and wait, then reboot.
    Board().ClearMessages();
    EXPECT_EQ(QsDx_RebootSwing(m_hDevice), 0);
    std::vector<int> vecCommands;
    // Angle reads and other messages are left out, so the comparison covers just the order of the
    // turn and the reboot.
    for (const auto& m : Board().Messages())
        if (m.byCode == 0x09 || m.byCode == 0x2D) vecCommands.push_back(m.byCode);
    EXPECT_EQ(vecCommands, (std::vector<int>{0x09, 0x2D}));
    EXPECT_EQ(Board().Messages(0x09).back().nValue, Board().State().nEndAngle);

    EXPECT_EQ(QsDx_SetSwingScanMode(m_hDevice, 7), -59998);
    // The refused mode 7 leaves the earlier mode 1 in place.
    EXPECT_EQ(QsDx_GetSwingScanMode(m_hDevice), 1);
    int nStart = 0;
    EXPECT_EQ(QsDx_GetSwingMotorAngle(m_hDevice, &nStart, nullptr), -79993);
    SQsSwingMotorDevInfo info{};
    EXPECT_EQ(QsDx_GetSwingMotorInfo(m_hDevice, &info), 0);
    EXPECT_EQ(info.nMaxAngle, 80);
    unsigned char byCheck = 0;
    EXPECT_EQ(QsDx_IsEnableCheckSwingAngleSpeed(m_hDevice, &byCheck), 0);
    EXPECT_EQ(byCheck, 1);
    EXPECT_EQ(QsDx_IsEnableCheckSwingAngleSpeed(m_hDevice, nullptr), -79993);
    EXPECT_EQ(QsDx_SetRoateAngleThres(m_hDevice, 3.5f), 0);
    EXPECT_FLOAT_EQ(QsDx_GetRoateAngleThres(m_hDevice, &nStatus), 3.5f);
    EXPECT_EQ(QsDx_GetSwingEncode(m_hDevice, &nStatus), CQsSimServo::s_nSwingEncode);
    EXPECT_EQ(nStatus, 0);
}

TEST_F(CQsCoverExportTest, TheBoardLogAndTheSwingDebugSwitch)
{
    unsigned char arrLog[4] = {};
    unsigned int nLength = sizeof(arrLog);
    // The library is not initialised and the handle is still null; -60000 shows that
    // initialisation is tested first. After InitAndOpen a null handle gives -79995.
    EXPECT_EQ(QsDx_GetSwingDevLog(m_hDevice, arrLog, &nLength), -60000);
    EXPECT_EQ(QsDx_EnableSwingDebugMode(nullptr, 1), -80000);
    InitAndOpen();
    EXPECT_EQ(QsDx_GetSwingDevLog(nullptr, arrLog, &nLength), -79995);
    EXPECT_EQ(QsDx_EnableSwingDebugMode(nullptr, 1), -80000);

    Board().Modify([](SQsSimSwingState& s) { s.vecDevLog = {'o', 'v', 'e', 'r', 'h', 'e', 'a', 't'}; });
    // nLength goes in as the capacity, still 4 after the refused calls, and comes out as the full
    // log length of 8.
    ASSERT_EQ(QsDx_GetSwingDevLog(m_hDevice, arrLog, &nLength), 0);
    EXPECT_EQ(nLength, 8u); // cut to the 4 bytes given
    EXPECT_EQ(std::string(reinterpret_cast<char*>(arrLog), 4), "over");
    EXPECT_EQ(QsDx_GetSwingDevLog(m_hDevice, arrLog, nullptr), -79931);

    // The switch is checked on the device object itself, reached through the handle. pDevice is
    // borrowed and is used while spDevice holds the device.
    CQsAutoRelease<IQsDevice> spDevice;
    ASSERT_TRUE(QsSDKAppHelper::QueryDevice(m_hDevice, spDevice.Receive()));
    auto* pDevice = dynamic_cast<CQsXilinxTessilDevice*>(spDevice.Get());
    ASSERT_NE(pDevice, nullptr);
    EXPECT_EQ(QsDx_EnableSwingDebugMode(m_hDevice, 0x100), 0); // the low byte: off
    EXPECT_EQ(pDevice->IsEnableSwingDebugMode(), 0);
    EXPECT_EQ(QsDx_EnableSwingDebugMode(m_hDevice, 1), 0);
    EXPECT_EQ(pDevice->IsEnableSwingDebugMode(), 1);
}

TEST_F(CQsCoverExportTest, TheWorkingRangeMustLieInTheSensorsMaximumRange)
{
    InitAndOpen();
    {
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        ASSERT_TRUE(QsSDKAppHelper::ConvertDetectDevice<IQsOrdaneDevice>(m_hDevice, spDevice.Receive()));
        ASSERT_EQ(spDevice->SetMaxWorkRange(100.0, 500.0), 0); // stored, and kept as the host copy
    }
    // Storing the maximum range may itself send requests, which must not count against the refused
    // calls below.
    m_sim.ClearRequests();
    // With a maximum of 100 to 500, the near end 50 is too low here and the far end 600 too high
    // in the next call.
    EXPECT_EQ(QsDx_SetSwingMotorWorkRange(m_hDevice, 50.0, 400.0), -79993);
    EXPECT_EQ(QsDx_SetSwingMotorWorkRange(m_hDevice, 150.0, 600.0), -79993);
    for (const auto& r : m_sim.GetRequests())
        EXPECT_NE(r.nCommand, 2u); // nothing written to the motor
    // Inside it the range goes on to the motor service, whose own checks answer.
    EXPECT_NE(QsDx_SetSwingMotorWorkRange(m_hDevice, 150.0, 400.0), -79993);
    double dNear = -1.0;
    EXPECT_EQ(QsDx_GetSwingMotorWorkRange(m_hDevice, &dNear, nullptr), -79993);
    // A null far pointer fails the whole call, so the near value is not written either.
    EXPECT_EQ(dNear, -1.0);
}

TEST_F(CQsCoverExportTest, CoverServoAndActuatorFunctions)
{
    InitAndOpen();
    int nStatus = 1;
    EXPECT_EQ(QsDx_IsSupportCoverCamera(m_hDevice, &nStatus), 1);
    EXPECT_EQ(nStatus, 0);
    EXPECT_EQ(QsDx_IsSupportLinearActuatorCover(m_hDevice, &nStatus), 1);
    // 0 opens the cover and 1 closes it; QsDx_IsCoverCamera returns 1 for closed.
    EXPECT_EQ(QsDx_CoverCamera(m_hDevice, 0), 0);
    EXPECT_EQ(QsDx_IsCoverCamera(m_hDevice, &nStatus), 0);
    EXPECT_EQ(nStatus, 0);
    EXPECT_EQ(QsDx_CoverCamera(m_hDevice, 0x100), 0); // low byte 0: opens again
    EXPECT_EQ(QsDx_CoverCamera(m_hDevice, 1), 0);
    EXPECT_EQ(QsDx_IsCoverCamera(m_hDevice, &nStatus), 1);

    EXPECT_EQ(QsDx_SetDustOpenAngle(m_hDevice, 60), 0);
    EXPECT_EQ(QsDx_GetDustOpenAngle(m_hDevice, &nStatus), 60);
    EXPECT_EQ(QsDx_SetDustOpenAngle(m_hDevice, 101), -79931);
    EXPECT_EQ(QsDx_SetOpenCoverRound(m_hDevice, 2), -79931);
    EXPECT_EQ(QsDx_GetOpenCoverRound(m_hDevice, &nStatus), 3);
    EXPECT_EQ(QsDx_SetCloseCoverOffset(m_hDevice, -5), 0);
    EXPECT_EQ(QsDx_GetCloseCoverOffset(m_hDevice, &nStatus), -5);
    // The forced reply 0x100 does not fit in a signed byte and is rejected. Since offsets may be
    // negative, as -5 above, the result -1 alone does not prove an error; the status does.
    Board().SetReply(0x46, 0x100);
    EXPECT_EQ(QsDx_GetCloseCoverOffset(m_hDevice, &nStatus), -1);
    EXPECT_EQ(nStatus, -79907);
    EXPECT_EQ(QsDx_LinearActuatorFindZero(m_hDevice), 0);
    EXPECT_EQ(QsDx_LinearActuatorSaveClosePos(m_hDevice), 0);
    EXPECT_EQ(QsDx_EnableLinearActuatorCover(m_hDevice, 0), 0);
    EXPECT_FALSE(Board().State().bCoverEnabled);

    EXPECT_EQ(QsDx_SetCameraServoStatusPlusWidth(m_hDevice, 1, 55000), 0);
    unsigned int nWidth = 0;
    EXPECT_EQ(QsDx_GetCameraServoStatusPlusWidth(m_hDevice, 1, &nWidth), 0);
    EXPECT_EQ(nWidth, 55000u);
    m_sim.ClearRequests();
    EXPECT_EQ(QsDx_SetCameraServoStatusPlusWidth(m_hDevice, 2, 1), -79993);
    EXPECT_EQ(QsDx_GetCameraServoStatusPlusWidth(m_hDevice, 0, nullptr), -59998);
    // Both calls above are refused on the host, before a request goes out.
    EXPECT_TRUE(m_sim.GetRequests().empty());
    EXPECT_EQ(QsDx_GetAutoCoverControlParam(m_hDevice, nullptr), -59998);
    EXPECT_EQ(QsDx_SetAutoCoverControlParam(m_hDevice, SQsAutoCoverControlParam{200, 900, 4}), 0);
    SQsAutoCoverControlParam param{};
    EXPECT_EQ(QsDx_GetAutoCoverControlParam(m_hDevice, &param), 0);
    // 900 is the second member of the structure written above.
    EXPECT_EQ(param.nTimeLimitMs, 900u);

    EXPECT_EQ(QsDx_SetIOControlDbcTh(m_hDevice, 250), 0);
    EXPECT_EQ(QsDx_GetIOControlDbcTh(m_hDevice, &nStatus), 250u);
    EXPECT_EQ(QsDx_SaveDustCoverConfigType(m_hDevice, 1), 0);
    EXPECT_EQ(QsDx_QueryDustCoverConfigType(m_hDevice, &nStatus), 1);
    EXPECT_EQ(QsDx_IsSupportApplyDustCoverConfig(m_hDevice, &nStatus), 1);
    EXPECT_EQ(nStatus, 0);
    EXPECT_EQ(QsDx_ApplyDustCoverConfigType(m_hDevice, 5), -59998);
    EXPECT_EQ(QsDx_InstallServoMotor(m_hDevice, 1), 0);
    EXPECT_TRUE(QsDx_IsInstallServoMotor(m_hDevice, &nStatus));

    // A closed handle answers like an unknown one.
    QsDx_CloseDevice(m_hDevice);
    void* hClosed = m_hDevice;
    // The member is cleared so that TearDown does not close the handle a second time. The old
    // value stays in hClosed, to show that a closed handle is refused with -79995.
    m_hDevice = nullptr;
    EXPECT_EQ(QsDx_CoverCamera(hClosed, 1), -79995);
    EXPECT_EQ(QsDx_GetOpenCoverRound(hClosed, &nStatus), -1);
    EXPECT_EQ(nStatus, -79995);
    EXPECT_EQ(QSDX_UpdateSwing(hClosed, "x"), -79995);
}
