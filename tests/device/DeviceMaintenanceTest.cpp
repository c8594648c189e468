// Replies and values from the sensor that the device checks before use: program list, stereo maps,
// servo move count, the Q matrix of the laser-plane step.
#include "tests/device/DeviceSimFixture.h"

namespace {

class CQsDeviceMaintenanceTest : public CQsDeviceSimFixture
{
protected:
    // Opening the device sends requests of its own; they are cleared last, so a request list read
    // in a test holds only what that test caused.
    void SetUp() override
    {
        CQsDeviceSimFixture::SetUp();
        StartSensor();
        ASSERT_EQ(OpenDevice(), 0);
        m_sim.ClearRequests();
    }

    // Picks the writes to the servo position register out of the command 2 requests: the payload
    // has the address at byte 0 and the value at byte 4.
    std::vector<uint32_t> ServoWrites()
    {
        std::vector<uint32_t> vec;
        for (const SQsSimRequest& r : m_sim.GetRequests(2)) {
            if (r.Word(0) == 0x530004) vec.push_back(r.Word(4));
        }
        return vec;
    }
};

TEST_F(CQsDeviceMaintenanceTest, ProgramListCountMustFitTheReply)
{
    struct SQsCase
    {
        uint32_t nCount;
        uint32_t nRecordsSent;
        int nExpected;
    };
    // A count above the records sent gives an empty list, not a shortened one. 0x4000000 records
    // of 64 bytes are 2^32 bytes, which is 0 in 32-bit arithmetic, so a size check done in 32 bits
    // would let that count pass.
    for (const SQsCase& c : {SQsCase{2, 2, 2}, SQsCase{3, 2, 0}, SQsCase{0, 0, 0}, SQsCase{0x4000000, 1, 0}}) {
        m_sim.SetCommandHandler(202, [c](CQsSimSensor&, const SQsSimRequest& r, std::vector<unsigned char>& vec) {
            if (r.Word(0) != 7) return CQsSimSensor::s_nErrBadRequest;
            vec.assign(4 + 64 * c.nRecordsSent, 0x11);
            std::memcpy(vec.data(), &c.nCount, 4);
            return 0;
        });
        int nCount = -1;
        const CQsXilinxTessilDevice::SQsSystemProjectInfo* pList = m_pDevice->QueryPgmList(nCount);
        EXPECT_EQ(nCount, c.nExpected) << c.nCount << " of " << c.nRecordsSent;
        EXPECT_EQ(pList != nullptr, c.nExpected != 0);
        if (pList != nullptr) {
            // The last byte of the last record: with two records it is byte 4 + 64 + 63 = 131 of a
            // 132-byte reply, so the list has to reach the end of what was sent.
            EXPECT_EQ(pList[nCount - 1].byData[63], 0x11);
        }
    }
}

TEST_F(CQsDeviceMaintenanceTest, StereoMapsMustHaveTheMapSize)
{
    m_sim.Registers().DefineU32(0x710018, 1000);
    // Found through a 1000 Mbit/s card.
    SQsDxEyeDeviceInfoEx* pInfo =
        const_cast<SQsDxEyeDeviceInfoEx*>(static_cast<const SQsDxEyeDeviceInfoEx*>(m_pDevice->GetDeviceInfo()));
    const uint32_t nSpeed = 1000;
    std::memcpy(pInfo->byNetCardInfo + 280, &nSpeed, 4);
    // A small sensor keeps the transfer short under the sanitizers.
    pInfo->nImageWidth = 64;
    pInfo->nImageHeight = 32;
    const uint32_t nSize = m_pDevice->GetStereoMapSize();
    ASSERT_EQ(nSize, 64u * 32u * 8u);
    // The expected size is 64 * 32 * 8 = 16384 bytes. Replies of 16376 and 16392 bytes, 8 short
    // and 8 over, must both fail and leave both output pointers null.
    for (int nDelta : {0, -8, 8}) {
        m_sim.SetCommandHandler(204, [nSize, nDelta](CQsSimSensor&, const SQsSimRequest&, std::vector<unsigned char>& vec) {
            vec.assign(static_cast<size_t>(static_cast<int64_t>(nSize) + nDelta), 0);
            return 0;
        });
        IQsMemBlock* pLeft = nullptr;
        IQsMemBlock* pRight = nullptr;
        EXPECT_EQ(m_pDevice->LoadStereoMapFromDevice(&pLeft, &pRight), nDelta == 0) << nDelta;
        EXPECT_EQ(pLeft != nullptr, nDelta == 0);
        EXPECT_EQ(pRight != nullptr, nDelta == 0);
        QsSafeRelease(&pLeft);
        QsSafeRelease(&pRight);
    }
}

TEST_F(CQsDeviceMaintenanceTest, ServoMovesInStepsAndAMoveCountOfZeroMovesAtOnce)
{
    m_sim.Registers().DefineU32(0x530004, 50000);
    CQsXilinxTessilDevice::SQsDxServoData servo;
    servo.nMoveCount = 4;
    servo.nWaitTimeMs = 2;
    m_pDevice->SetServoData(servo);
    EXPECT_EQ(m_pDevice->CoverCamera(1), 0);
    // The way from 50000 to 200000 in 4 moves gives steps of 37500. The first write repeats the
    // start position and the target comes last, hence five writes for four moves.
    EXPECT_EQ(ServoWrites(), (std::vector<uint32_t>{50000, 87500, 125000, 162500, 200000}));

    m_sim.ClearRequests();
    // No step size can be derived from a count of zero, so the target is the single write
    // expected.
    servo.nMoveCount = 0;
    m_pDevice->SetServoData(servo);
    EXPECT_EQ(m_pDevice->CoverCamera(0), 0);
    EXPECT_EQ(ServoWrites(), (std::vector<uint32_t>{50000}));

    // Already open: once in the loop, once after it.
    m_sim.ClearRequests();
    // Set in the register directly, which adds no request to the list that is checked below.
    m_sim.Registers().WriteU32(0x530004, 50000);
    servo.nMoveCount = 4;
    m_pDevice->SetServoData(servo);
    EXPECT_EQ(m_pDevice->CoverCamera(0), 0);
    EXPECT_EQ(ServoWrites(), (std::vector<uint32_t>{50000, 50000}));
}

// The calculation is a static function on a plain array, so neither fixture nor sensor is needed.
TEST(CQsDeviceLaserPlane, QMatrixWithoutADepthTermIsRefused)
{
    double arrQ[16] = {};
    arrQ[3] = -640;
    arrQ[7] = -512;
    arrQ[11] = 1200;
    double dF = 0, dB = 0, dCx = 0, dCy = 0;
    // Element 14 is still 0 here. The baseline is its reciprocal, so the call has to return an
    // error instead of dividing by zero.
    EXPECT_EQ(CQsXilinxTessilDevice::CalcLaserPlaneParam(arrQ, dF, dB, dCx, dCy), -59998);
    arrQ[14] = 0.01;
    ASSERT_EQ(CQsXilinxTessilDevice::CalcLaserPlaneParam(arrQ, dF, dB, dCx, dCy), 0);
    // 1 / 0.01 = 100. The centre values below come back with the sign they have in the matrix, not
    // negated.
    EXPECT_DOUBLE_EQ(dB, 100.0);
    EXPECT_DOUBLE_EQ(dF, 1200.0);
    EXPECT_DOUBLE_EQ(dCx, -640.0);
    EXPECT_DOUBLE_EQ(dCy, -512.0);
}

} // namespace
