// The swing-panel calibration table in register 0x300400: written packed in
// one register write, read back whole, a short reply refused.
#include "algoreg/QsAlgoRegFixture.h"

#include "core/QsObjectModel.h"
#include "core/QsSDKAppHelper.h"
#include "services/QsHardwareLaserAlgo.h"

namespace {

// One register holds the whole table, so its length varies with the number of entries.
constexpr uint32_t QS_REG_SWING_PANEL = 0x300400;

// Builds the packed form: a four-byte count, then the floats without gaps. The count is a separate
// argument and is not derived from the floats, which lets a test announce more entries than it
// supplies.
std::vector<unsigned char> Bytes(std::initializer_list<float> values, uint32_t nCount)
{
    std::vector<unsigned char> vec(4);
    std::memcpy(vec.data(), &nCount, 4);
    for (float f : values) {
        const size_t nAt = vec.size();
        vec.resize(nAt + 4);
        std::memcpy(vec.data() + nAt, &f, 4);
    }
    return vec;
}

} // namespace

// Adds the laser service to the opened sensor, since the swing-panel calls are made on the service
// and not through exported functions.
class CQsSwingPanelTest : public CQsAlgoRegTest
{
protected:
    void SetUp() override
    {
        CQsAlgoRegTest::SetUp();
        Open();
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        ASSERT_TRUE(QsSDKAppHelper::ConvertDetectDevice<IQsOrdaneDevice>(m_hDevice, spDevice.Receive()));
        ASSERT_TRUE(spDevice->QueryHardwareLaserAlgo(m_spAlgo.Receive()));
    }
    void TearDown() override
    {
        // The service reference must be given up before the base class closes the device and shuts
        // the library down.
        m_spAlgo.Reset(nullptr);
        CQsAlgoRegTest::TearDown();
    }
    std::vector<unsigned char> Stored()
    {
        std::vector<unsigned char> vec;
        m_sim.Registers().Read(QS_REG_SWING_PANEL, vec);
        return vec;
    }
    CQsAutoRelease<IQsHardwareLaserAlgo> m_spAlgo;
};

TEST_F(CQsSwingPanelTest, ATableWrittenComesBackEntryForEntry)
{
    SQsPanelCalibData arrTable[3] = {
        {-12.5f, {0.0f, 0.25f, -1.0f, 350.0f}},
        {0.0f, {0.0f, 0.0f, -1.0f, 400.0f}},
        {12.5f, {0.0f, -0.25f, -1.0f, 350.0f}},
    };
    // The packed size is 4 bytes of count, 4 of value and 3 * 20 for the entries, 68 in all.
    ASSERT_EQ(m_spAlgo->WriteSwingPanelParam(arrTable, 3, 2.5f), 0);
    // count, value, then angle and plane of each entry.
    EXPECT_EQ(Stored(), Bytes({2.5f, -12.5f, 0.0f, 0.25f, -1.0f, 350.0f, 0.0f, 0.0f, 0.0f, -1.0f, 400.0f, 12.5f, 0.0f,
                               -0.25f, -1.0f, 350.0f},
                              3));
    EXPECT_EQ(Writes(), std::vector<uint32_t>{QS_REG_SWING_PANEL}) << "one register write";

    unsigned int nCount = 0;
    int nStatus = 1;
    float fValue = 0.0f;
    const SQsPanelCalibData* pTable = m_spAlgo->ReadSwingPanelParam(nCount, &nStatus, fValue);
    ASSERT_EQ(nStatus, 0);
    ASSERT_NE(pTable, nullptr);
    ASSERT_EQ(nCount, 3u);
    EXPECT_EQ(fValue, 2.5f);
    for (unsigned int i = 0; i < 3; ++i) {
        EXPECT_EQ(pTable[i].fAngle, arrTable[i].fAngle);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(pTable[i].arrPlane[k], arrTable[i].arrPlane[k]);
    }
}

TEST_F(CQsSwingPanelTest, AFreshSensorHoldsAnEmptyTable)
{
    // All three outputs start with values that an empty table does not give, so each has to be
    // written.
    unsigned int nCount = 7;
    int nStatus = 1;
    float fValue = 1.0f;
    m_spAlgo->ReadSwingPanelParam(nCount, &nStatus, fValue);
    EXPECT_EQ(nStatus, 0);
    EXPECT_EQ(nCount, 0u);
    EXPECT_EQ(fValue, 0.0f);
    // A null table is accepted with a count of 0, which writes an empty table. With a count of 2
    // there would be nothing to read the entries from, so it is refused.
    EXPECT_EQ(m_spAlgo->WriteSwingPanelParam(nullptr, 0, 0.0f), 0);
    EXPECT_EQ(m_spAlgo->WriteSwingPanelParam(nullptr, 2, 0.0f), -59998);
}

TEST_F(CQsSwingPanelTest, AReplyShorterThanItsCountIsRefused)
{
    // Five entries announced, one present; then a reply shorter than its header.
    for (const std::vector<unsigned char>& vec : {Bytes({1.0f, 0.0f, 0.0f, 0.0f, -1.0f, 300.0f}, 5),
                                                  std::vector<unsigned char>{1, 0, 0}}) {
        // Redefining the register sets its length as well as its bytes. Five entries would need 8
        // + 5 * 20 = 108 bytes, while the first reply has 28; the second, with 3, does not even
        // hold the count.
        m_sim.Registers().Define(QS_REG_SWING_PANEL, static_cast<uint32_t>(vec.size()), vec.data());
        unsigned int nCount = 9;
        int nStatus = 0;
        float fValue = 3.0f;
        EXPECT_EQ(m_spAlgo->ReadSwingPanelParam(nCount, &nStatus, fValue), nullptr);
        EXPECT_EQ(nStatus, -79929);
        // On failure just the status is written; the count and the value stay as the caller left
        // them, so they must not be used without checking the status.
        EXPECT_EQ(nCount, 9u);
        EXPECT_EQ(fValue, 3.0f);
    }
}
