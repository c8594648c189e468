// The device object's servo, cover, configuration and linear-actuator
// operations against the simulated sensor, its servo registers and its motor board.
#include <cstring>

#include "services/QsDeviceAppDataStore.h"
#include "tests/cover/CoverSimFixture.h"

namespace {

// Drives the device object's cover operations and checks each result from the other side: in the
// simulated sensor's registers, in the motor board's recorded state or in the stored application
// data. The fixture helpers read those places directly, so a setter is not judged by its own
// getter alone. Tests open the device either plain, where a servo width stands for the cover, or
// with the actuator, where the motor board moves it. Values meant to outlive the session are
// checked after a Reopen, and registers are removed or replies scripted to produce failures.
class CQsCoverDeviceTest : public CQsCoverSimFixture
{
protected:
    uint32_t Reg(uint32_t nAddress)
    {
        EXPECT_TRUE(m_sim.Registers().Has(nAddress)) << std::hex << nAddress;
        return m_sim.Registers().ReadU32(nAddress);
    }
    // The record is one 24-byte block of six words. A block of another size leaves six zeros,
    // which then fails the caller's comparison instead of being copied out of bounds.
    std::vector<uint32_t> ServoRecord()
    {
        std::vector<unsigned char> vec;
        EXPECT_TRUE(m_sim.Registers().Read(0x530008, vec));
        std::vector<uint32_t> vecFields(6);
        if (vec.size() == 24) std::memcpy(vecFields.data(), vec.data(), 24);
        return vecFields;
    }
    // T may be an array, since it is taken by reference: a uint32_t[6] asks for all 24 bytes. A
    // device without a store gives -1.
    template <class T> int ReadParam(EQsDeviceAppDataParam eItem, T& value)
    {
        CQsAutoRelease<IQsDeviceAppDataStore> spStore;
        m_pDevice->QueryAppDataStore(spStore.Receive());
        if (!spStore) return -1;
        return spStore->ReadAppParam(eItem, reinterpret_cast<unsigned char*>(&value), sizeof(T));
    }
};

} // namespace

TEST_F(CQsCoverDeviceTest, ServoRegistersAndTheHostRecord)
{
    OpenDevice();
    // One-register settings: written, read back from the sensor.
    const struct
    {
        int (CQsXilinxTessilDevice::*pfnSet)(unsigned int);
        int (CQsXilinxTessilDevice::*pfnGet)(unsigned int&);
        uint32_t nAddress;
    } arrRegs[] = {
        {&CQsXilinxTessilDevice::SetCameraServoPola, &CQsXilinxTessilDevice::GetCameraServoPola, 0x53000C},
        {&CQsXilinxTessilDevice::SetServoDefaultPlusWidth, &CQsXilinxTessilDevice::GetServoDefaultPlusWidth, 0x530010},
        {&CQsXilinxTessilDevice::SetIODbdTh, &CQsXilinxTessilDevice::GetIODbdTh, 0x53001C},
    };
    for (const auto& r : arrRegs) {
        EXPECT_EQ((m_pDevice->*r.pfnSet)(777), 0);
        EXPECT_EQ(Reg(r.nAddress), 777u);
        // Changing the register behind the device's back shows that the getter asks the sensor; a
        // remembered value would still be 777.
        m_sim.Registers().WriteU32(r.nAddress, 4242);
        unsigned int n = 0;
        EXPECT_EQ((m_pDevice->*r.pfnGet)(n), 0);
        EXPECT_EQ(n, 4242u);
    }
    EXPECT_EQ(m_pDevice->SetServoPlusWidth(123456), 0);
    EXPECT_EQ(Reg(0x530004), 123456u);

    // Record fields: the host copy changes, then the whole record is written.
    EXPECT_EQ(m_pDevice->SetCameraServoStatusPlusWidth(0, 190000), 0);
    EXPECT_EQ(m_pDevice->SetCameraServoStatusPlusWidth(1, 60000), 0);
    EXPECT_EQ(m_pDevice->SetCameraServoWaitTime(5), 0);
    EXPECT_EQ(m_pDevice->SetCameraServoMoveCount(50), 0);
    EXPECT_EQ(m_pDevice->SetCameraServoSpeedCycle(1500000), 0);
    // The speed cycle goes to two places, its own register here and word 3 of the record below.
    EXPECT_EQ(Reg(0x530000), 1500000u);
    EXPECT_EQ(ServoRecord(), (std::vector<uint32_t>{2, 190000, 60000, 1500000, 50, 5}));
    unsigned int n = 0;
    EXPECT_EQ(m_pDevice->GetCameraServoStatusPlusWidth(1, n), 0);
    EXPECT_EQ(n, 60000u);
    EXPECT_EQ(m_pDevice->GetCameraServoMoveCount(n), 0);
    EXPECT_EQ(n, 50u);
    // Only statuses 0 and 1 exist, so the neighbours on both sides, 2 and -1, are refused.
    EXPECT_EQ(m_pDevice->SetCameraServoStatusPlusWidth(2, 1), -59998);
    EXPECT_EQ(m_pDevice->GetCameraServoStatusPlusWidth(-1, n), -59998);

    // A refused cycle write leaves the record as it was.
    m_sim.Registers().Remove(0x530000);
    EXPECT_NE(m_pDevice->SetCameraServoSpeedCycle(42), 0);
    EXPECT_EQ(m_pDevice->GetCameraServoSpeedCycle(n), 0);
    EXPECT_EQ(n, 1500000u);

    unsigned int nEncode = 0;
    EXPECT_EQ(m_pDevice->GetSwingEncode(nEncode), 0);
    EXPECT_EQ(nEncode, CQsSimServo::s_nSwingEncode);
}

TEST_F(CQsCoverDeviceTest, IOControlAndTheServoCoverState)
{
    OpenDevice();
    EXPECT_TRUE(m_pDevice->IsSupportIOControl());
    // Any nonzero switch value is stored as 1: 5 goes in and the register holds 1.
    EXPECT_EQ(m_pDevice->EnableIOControl(5), 0);
    EXPECT_EQ(Reg(0x530018), 1u);
    unsigned char byOn = 0;
    EXPECT_EQ(m_pDevice->IsEnableIOControl(byOn), 0);
    EXPECT_EQ(byOn, 1);
    EXPECT_EQ(m_pDevice->EnableIOControl(0), 0);
    EXPECT_EQ(m_pDevice->IsEnableIOControl(byOn), 0);
    EXPECT_EQ(byOn, 0);
    // A sensor without the cover input: not supported, and the switch reads 1 with the error.
    m_sim.Registers().Remove(0x530018);
    EXPECT_FALSE(m_pDevice->IsSupportIOControl());
    // byOn was 0 from the read before, so the 1 below is set by the failing call itself.
    EXPECT_NE(m_pDevice->IsEnableIOControl(byOn), 0);
    EXPECT_EQ(byOn, 1);

    // No actuator on this board: the servo's width tells the state.
    bool bCovered = false;
    // bCovered starts false and no cover call has been made, so the true comes from the width the
    // simulated servo starts with.
    EXPECT_EQ(m_pDevice->IsCameraCovered(bCovered), 0);
    EXPECT_TRUE(bCovered);
    m_sim.Registers().WriteU32(0x530004, CQsSimServo::s_nOpenWidth);
    EXPECT_EQ(m_pDevice->IsCameraCovered(bCovered), 0);
    EXPECT_FALSE(bCovered);
    EXPECT_FALSE(m_pDevice->IsSupportLinearActuator());
    EXPECT_EQ(m_pDevice->SetOpenCoverRound(1), -80000);
    int nValue = 0;
    EXPECT_EQ(m_pDevice->GetDustOpenAngle(nValue), -80000);
}

TEST_F(CQsCoverDeviceTest, TheServoInstalledSwitchDecidesWhetherACoverIsThere)
{
    OpenDevice();
    // Never stored: a sensor with a swing motor counts as having a cover.
    EXPECT_TRUE(m_pDevice->IsSupportCameraServo());
    EXPECT_FALSE(m_pDevice->IsInstallServoMotor());
    EXPECT_EQ(m_pDevice->InstallServoMotor(0), 0);
    // The 9 is a marker: reading 0 afterwards proves that the switch was really stored, not just
    // absent.
    unsigned char byStored = 9;
    EXPECT_EQ(ReadParam(keDeviceAppData_ServoInstalled, byStored), 0);
    EXPECT_EQ(byStored, 0);
    Reopen();
    EXPECT_FALSE(m_pDevice->IsSupportCameraServo());
    EXPECT_EQ(m_pDevice->InstallServoMotor(1), 0);
    EXPECT_TRUE(m_pDevice->IsInstallServoMotor());
    EXPECT_TRUE(m_pDevice->IsSupportCameraServo());
}

TEST_F(CQsCoverDeviceTest, CoverConfigurationsAreSavedLoadedAndQueried)
{
    OpenDevice();
    m_sim.Registers().WriteU32(0x530010, 111111);
    ASSERT_EQ(m_pDevice->SetCameraServoStatusPlusWidth(0, 180000), 0);
    ASSERT_EQ(m_pDevice->SetCameraServoStatusPlusWidth(1, 40000), 0);
    EXPECT_EQ(m_pDevice->SaveDustCoverConfigType(2), 0);
    uint32_t arrStored[6] = {};
    // A slot holds the covered width, the open width, cycle, move count, wait time and the default
    // width from 0x530010. The three middle values were not set here and are the device's starting
    // ones.
    EXPECT_EQ(ReadParam(keDeviceAppData_CoverConfig2, arrStored), 0);
    EXPECT_EQ(std::vector<uint32_t>(arrStored, arrStored + 6),
              (std::vector<uint32_t>{180000, 40000, 2000000, 100, 10, 111111}));
    int nType = -1;
    EXPECT_EQ(m_pDevice->QueryDustCoverConfigType(nType), 0);
    EXPECT_EQ(nType, 2);

    // Another setting, then type 2 again: registers follow; the cover keeps its state (open here).
    ASSERT_EQ(m_pDevice->SetCameraServoStatusPlusWidth(1, 70000), 0);
    ASSERT_EQ(m_pDevice->SaveDustCoverConfigType(0), 0);
    m_sim.Registers().WriteU32(0x530004, 70000);
    m_sim.Registers().WriteU32(0x530010, 0);
    EXPECT_EQ(m_pDevice->LoadDustCoverConfigType(2), 0);
    EXPECT_EQ(ServoRecord(), (std::vector<uint32_t>{2, 180000, 40000, 2000000, 100, 10}));
    // 0x530010 lies within the 24 bytes counted from 0x530008, yet it keeps 111111 while the
    // record's third word is 40000. The simulated registers are separate entries per address, not
    // one flat memory.
    EXPECT_EQ(Reg(0x530010), 111111u);
    // The cover was open, so loading moves the servo from the old open width 70000 to the loaded
    // one, 40000, not to 180000.
    EXPECT_EQ(Reg(0x530004), 40000u);
    EXPECT_EQ(m_pDevice->QueryDustCoverConfigType(nType), 0);
    EXPECT_EQ(nType, 2);

    // Types outside the three slots would land in other settings' slots.
    m_sim.ClearRequests();
    for (int nBad : {-1, 3, 100}) {
        EXPECT_EQ(m_pDevice->SaveDustCoverConfigType(nBad), -59998);
        EXPECT_EQ(m_pDevice->LoadDustCoverConfigType(nBad), -59998);
    }
    EXPECT_TRUE(m_sim.GetRequests().empty());
}

TEST_F(CQsCoverDeviceTest, AutomaticCoverControlIsStoredAndReadAtTheNextOpen)
{
    OpenDevice();
    SQsAutoCoverControlParam param{};
    EXPECT_EQ(m_pDevice->GetAutoCoverControlParam(param), 0);
    EXPECT_EQ(param.nStepTimeMs, 500u);
    EXPECT_EQ(param.nTimeLimitMs, 2000u);
    EXPECT_EQ(param.nStablePercent, 10u);
    EXPECT_EQ(m_pDevice->EnableAutoCoverControl(1), 0);
    EXPECT_EQ(m_pDevice->SetAutoCoverControlParam({100, 700, 5}), 0);
    // param still holds the defaults 2000 and 10, so the 700 and 5 read after reopening can only
    // come from the store.
    Reopen();
    EXPECT_TRUE(m_pDevice->IsEnableAutoCoverControl());
    EXPECT_EQ(m_pDevice->GetAutoCoverControlParam(param), 0);
    EXPECT_EQ(param.nTimeLimitMs, 700u);
    EXPECT_EQ(param.nStablePercent, 5u);
}

TEST_F(CQsCoverDeviceTest, TheLinearActuatorMovesTheCoverAndIsRefusedWhileScanning)
{
    OpenWithActuator();
    EXPECT_TRUE(m_pDevice->IsSupportLinearActuator());
    EXPECT_TRUE(m_pDevice->IsSupportCameraServo());
    bool bCovered = false;
    EXPECT_EQ(m_pDevice->IsCameraCovered(bCovered), 0);
    EXPECT_TRUE(bCovered); // the construction state
    EXPECT_EQ(m_pDevice->CoverCamera(0), 0);
    EXPECT_EQ(CoverCommands(), (std::vector<int>{0x3C}));
    EXPECT_TRUE(m_sim.GetRequests().size() > 0);
    EXPECT_EQ(m_pDevice->IsCameraCovered(bCovered), 0);
    EXPECT_FALSE(bCovered);
    EXPECT_FALSE(Board().State().bCoverClosed);

    // A failed move keeps the state.
    Script([](SQsSimSwingState& s) { s.nCoverReply = 0x80; });
    EXPECT_EQ(m_pDevice->CoverCamera(1), -79904);
    EXPECT_EQ(m_pDevice->IsCameraCovered(bCovered), 0);
    EXPECT_FALSE(bCovered);
    Script([](SQsSimSwingState& s) { s.nCoverReply = 0; });

    ASSERT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callBack, nullptr), 0);
    // Dropping the earlier messages lets the check for 0x3D prove that the close was refused on
    // the host and never reached the board. Once detection ends, the same call works.
    Board().ClearMessages();
    EXPECT_EQ(m_pDevice->CoverCamera(1), -79906);
    EXPECT_TRUE(Board().Messages(0x3D).empty());
    ASSERT_EQ(m_pDevice->EndGetAutoDetect(), 0);
    EXPECT_EQ(m_pDevice->CoverCamera(1), 0);
    EXPECT_TRUE(Board().State().bCoverClosed);
}

TEST_F(CQsCoverDeviceTest, ActuatorSettingsPassTheirLowBitsToTheBoard)
{
    OpenWithActuator();
    // 0x150 is 336, but only its low byte is passed on: 0x50, or 80. The range check sees that
    // byte too, so 0x100 is refused as angle 0.
    EXPECT_EQ(m_pDevice->SetDustOpenAngle(0x150), 0); // low byte 0x50
    EXPECT_EQ(Board().State().nDustOpenAngle, 80u);
    int nValue = -1;
    EXPECT_EQ(m_pDevice->GetDustOpenAngle(nValue), 0);
    EXPECT_EQ(nValue, 80);
    EXPECT_EQ(m_pDevice->SetDustOpenAngle(0x100), -79931); // low byte 0
    // The low 16 bits are 0xFFFE, which as a signed short is -2; the getter widens it back to an
    // int with its sign.
    EXPECT_EQ(m_pDevice->SetCloseCoverOffset(0x1FFFE), 0); // low 16 bits: -2
    EXPECT_EQ(Board().State().nCloseOffset, -2);
    EXPECT_EQ(m_pDevice->GetCloseCoverOffset(nValue), 0);
    EXPECT_EQ(nValue, -2);
    EXPECT_EQ(m_pDevice->GetOpenCoverRound(nValue), 0);
    EXPECT_EQ(nValue, 3);
    // The board reports 3 rounds, but the setter does not accept 3 as an input.
    EXPECT_EQ(m_pDevice->SetOpenCoverRound(3), -79931);

    EXPECT_EQ(m_pDevice->LinearActuatorFindZero(), 0);
    EXPECT_TRUE(Board().State().bCoverZeroFound);
    EXPECT_EQ(m_pDevice->LinearActuatorMFindZero(), 0);
    EXPECT_EQ(m_pDevice->EnableLinearActuatorCover(0), 0);
    EXPECT_FALSE(Board().State().bCoverEnabled);
    unsigned char byOn = 1;
    EXPECT_EQ(m_pDevice->IsEnableLinearActuatorCover(byOn), 0);
    EXPECT_EQ(m_pDevice->LinearActuatorSaveClosePos(), 0);

    // Without the board's support the actuator is gone; the switch itself still reaches the board.
    EXPECT_EQ(m_pDevice->SetSupportLinearActuatorDevice(0), 0);
    EXPECT_FALSE(m_pDevice->IsSupportLinearActuator());
    // 50 is a valid angle, so -80000 here means that the actuator is missing, not that the value
    // is out of range.
    EXPECT_EQ(m_pDevice->SetDustOpenAngle(50), -80000);
    EXPECT_EQ(m_pDevice->SetSupportLinearActuatorDevice(1), 0);
    EXPECT_TRUE(m_pDevice->IsSupportLinearActuator());

    m_pDevice->EnableSwingDebugMode(1);
    EXPECT_EQ(m_pDevice->IsEnableSwingDebugMode(), 1);
}
