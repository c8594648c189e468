// The network settings of an open laser sensor over its command channel, the
// configuration payloads byte for byte, the MAC address over a temporary
// command channel and the checks made before anything is sent; against the
// simulated sensor over loopback.
#include "tests/device/DeviceSimFixture.h"

#include <arpa/inet.h>

#include <cstddef>

#include "link/QsXilinxDeviceEthConfig.h"
#include "link/QsXilinxEyeUdpUtils.h"
#include "sim/QsSimEthConfig.h"

namespace {

using Bytes = std::vector<unsigned char>;

/** A free loopback address in the sensor's range, different from strTaken. */
std::string OtherLoopback(const std::string& strTaken)
{
    in_addr addr{};
    inet_pton(AF_INET, strTaken.c_str(), &addr);
    unsigned char* p = reinterpret_cast<unsigned char*>(&addr.s_addr);
    p[3] = static_cast<unsigned char>(p[3] == 250 ? 3 : p[3] + 1);
    // Sixteen bytes hold the longest IPv4 text, 15 characters, and its terminating zero.
    char sz[16];
    inet_ntop(AF_INET, &addr, sz, sizeof(sz));
    return sz;
}

// Writes the four address bytes in network order, the order in which the message bodies carry
// them; p must have room for four.
void ToBytes(const std::string& str, unsigned char* p)
{
    inet_pton(AF_INET, str.c_str(), p);
}

// Gives each test a running simulated sensor whose network settings start from its real loopback
// address, one open device and an empty request log. The tests change settings through the device
// and then compare the bodies the sensor received, the settings it holds and the host's record.
class CQsDeviceEthConfigTest : public CQsDeviceSimFixture
{
protected:
    void SetUp() override
    {
        CQsDeviceSimFixture::SetUp();
        // A fatal assertion inside StartSensor only leaves that helper; the wrapper makes SetUp
        // stop too, so nothing below runs without a sensor.
        ASSERT_NO_FATAL_FAILURE(StartSensor());
        SQsSimNetSettings settings;
        ToBytes(m_sim.GetAddress(), settings.byIP);
        m_net.Install(&m_sim, nullptr, settings);
        ASSERT_EQ(OpenDevice(), 0);
        // Drops what opening the device sent, so that Bodies() holds just the test's own messages;
        // the exact counts of 1 and 4 below rely on it.
        m_sim.ClearRequests();
    }
    /** The message-12 bodies the sensor received. */
    std::vector<Bytes> Bodies() const
    {
        std::vector<Bytes> vec;
        for (const SQsSimRequest& r : m_sim.GetRequests(12)) {
            // Message-12 requests with another nOperaType are left out, so an index into the
            // result counts bodies, not requests.
            if (r.nOperaType == 1) vec.push_back(r.vecPayload);
        }
        return vec;
    }

    // m_sim belongs to the base class, whose members are destroyed after those of this class, so
    // the pointer given to Install outlives m_net.
    CQsSimEthConfig m_net; // after m_sim: its mover ends first
};

} // namespace

TEST(EthConfigPayload, AddressAndTypePayloadsAndTheWholeDatagram)
{
    const unsigned char byIP[4] = {192, 168, 1, 20}, byMask[4] = {255, 255, 255, 0}, byGateway[4] = {192, 168, 1, 1};
    unsigned char arrAddress[18];
    CQsXilinxDeviceEthConfig::BuildAddressPayload(byIP, byMask, byGateway, arrAddress);
    // Six leading bytes, then address, netmask and gateway at 6, 10 and 14, four bytes each: 6 + 3
    // x 4 = 18. C0 A8 01 14 is 192.168.1.20.
    EXPECT_EQ(Bytes(arrAddress, arrAddress + 18), (Bytes{0x07, 0x00, 0x01, 0x00, 0x00, 0x00, 0xC0, 0xA8, 0x01, 0x14,
                                                         0xFF, 0xFF, 0xFF, 0x00, 0xC0, 0xA8, 0x01, 0x01}));
    unsigned char arrType[6];
    CQsXilinxDeviceEthConfig::BuildIPTypePayload(static_cast<EQsDxEthernetEyeIPType>(2), arrType);
    // The type value 2 sits in the third byte; this body is also the payload of the datagram built
    // next.
    EXPECT_EQ(Bytes(arrType, arrType + 6), (Bytes{0x05, 0x00, 0x02, 0x00, 0x00, 0x00}));

    // The set-IP-type request to device id "SIM00002" with tick 0x1234, as it goes on the wire.
    SQsXilinxUDPCommandData request;
    // The id field takes eight raw characters; no terminating zero is copied.
    std::memcpy(request.byAddress, "SIM00002", 8);
    request.nRequestType = QsXilinxEyeInnerUtils::s_nUDPConfigRequest;
    request.nHeaderWord = QsXilinxEyeInnerUtils::s_nUDPConfigHeaderWord;
    request.nTickStamp = 0x1234;
    request.pPayload = arrType;
    request.nPayloadLen = sizeof(arrType);
    // Goes in as the room in the buffer. The whole vector is compared below, so it has to be
    // exactly the datagram's length: 32 bytes before the payload, 6 of payload and 2 after it.
    unsigned int nLength = 40;
    Bytes vec(nLength);
    ASSERT_TRUE(QsXilinxEyeInnerUtils::PackageCommand(request, vec.data(), &nLength));
    // The device id stands at 4 to 11, the tick 0x1234 low byte first (34 12) at 30, and the
    // payload at 32 to 37.
    EXPECT_EQ(vec, (Bytes{0xE1, 0xE2, 0xE3, 0xE4, 'S',  'I',  'M',  '0',  '0',  '0',  '0',  '2',  0x53, 0x42,
                          0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1C, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x00,
                          0x0C, 0x00, 0x34, 0x12, 0x05, 0x00, 0x02, 0x00, 0x00, 0x00, 0x45, 0x42}));

    // The sensor's answer as the host reads it: code 4 with its 16 bytes, the tick echoed at 34.
    const unsigned char byBody[16] = {1, 0, 0, 0, 10, 0, 0, 7, 255, 0, 0, 0, 10, 0, 0, 1};
    const Bytes answer = CQsSimEthConfig::BuildAnswer(reinterpret_cast<const unsigned char*>("SIM00002"), 4, 0x1234,
                                                      byBody, sizeof(byBody));
    SQsXilinxUDPCommandData parsed;
    ASSERT_TRUE(QsXilinxEyeInnerUtils::ParseCommand(answer.data(), static_cast<unsigned int>(answer.size()), parsed));
    EXPECT_EQ(parsed.nReplyCode, 4);
    EXPECT_EQ(parsed.nTickStamp, 0x1234);
    // Fatal on purpose: with a shorter payload the memcmp below would read past its end.
    ASSERT_EQ(parsed.nPayloadLen, 16);
    EXPECT_EQ(std::memcmp(parsed.pPayload, byBody, 16), 0);
}

// Needs no sensor, since the bad values are refused first: the record is all zeros and the pool is
// null. The code tells which argument was at fault: -69992 the netmask, -69991 the address, -69990
// the gateway.
TEST(EthConfigChecks, InvalidAddressesAreRefusedBeforeAnythingIsSent)
{
    IQsEthernetEyeConfig* pRaw = nullptr;
    ASSERT_TRUE(QsCreateXilinxDeviceEthConfig(nullptr, &pRaw));
    CQsAutoRelease<IQsEthernetEyeConfig> spConfig(pRaw);
    SQsDxEyeDeviceInfoEx info{};
    struct SQsCase
    {
        unsigned char byIP[4], byMask[4], byGateway[4];
        int nCode;
    };
    const SQsCase arrCases[] = {
        {{192, 168, 1, 20}, {0, 255, 255, 0}, {192, 168, 1, 1}, -69992},    // netmask starting with 0
        {{192, 168, 1, 0}, {255, 255, 255, 0}, {192, 168, 1, 1}, -69991},   // the network address
        {{192, 168, 1, 255}, {255, 255, 255, 0}, {192, 168, 1, 1}, -69991}, // the broadcast address
        {{127, 0, 0, 1}, {255, 0, 0, 0}, {127, 0, 0, 2}, -69991},
        {{192, 168, 1, 20}, {255, 255, 255, 0}, {192, 168, 1, 255}, -69990}, // gateway is the broadcast address
        {{192, 168, 1, 20}, {255, 255, 255, 0}, {255, 255, 255, 255}, -69990},
    };
    for (const SQsCase& c : arrCases) {
        // Adds the expected code to a failure message, because the loop reports the same source
        // line for each row.
        SCOPED_TRACE(c.nCode);
        EXPECT_EQ(spConfig->ConfigEthernetEye(info, c.byIP, c.byMask, c.byGateway), c.nCode);
    }
    EXPECT_EQ(spConfig->ConfigEthernetEye(info, nullptr, arrCases[0].byMask, arrCases[0].byGateway), -59998);
    // Not a laser sensor (no device at all): not supported.
    EXPECT_EQ(spConfig->ConfigEthernetEye(static_cast<IQsDevice*>(nullptr), arrCases[0].byIP, arrCases[0].byMask,
                                          arrCases[0].byGateway),
              -80000);
    // Binding and unbinding give the same -80000 for a record and for a null device; the casts
    // below select the overload that takes a device.
    EXPECT_EQ(spConfig->BindEthernetEye(info), -80000);
    EXPECT_EQ(spConfig->UnBindEhternetEye(info), -80000);
    EXPECT_EQ(spConfig->BindEthernetEye(static_cast<IQsDevice*>(nullptr)), -80000);
    EXPECT_EQ(spConfig->UnBindEhternetEye(static_cast<IQsDevice*>(nullptr)), -80000);
}

// Follows one address change from end to end: the body sent, the host's record, the sensor's real
// move, and then opening at the new and at the old address.
TEST_F(CQsDeviceEthConfigTest, AddressChangeSendsTheBodyAndTheSensorMovesToItsNewAddress)
{
    const std::string strOld = m_sim.GetAddress();
    const std::string strNew = OtherLoopback(strOld);
    unsigned char byIP[4], byMask[4] = {255, 0, 0, 0}, byGateway[4] = {127, 0, 0, 1};
    ToBytes(strNew, byIP);
    IQsDeviceEthConfig& eth = *m_pDevice;
    ASSERT_EQ(eth.ConfigIP(byIP, byMask, byGateway), 0);

    const auto vecBodies = Bodies();
    ASSERT_EQ(vecBodies.size(), 1u);
    // The same 18-byte layout as in the payload test, here with the addresses of this run.
    Bytes expected = {0x07, 0x00, 0x01, 0x00, 0x00, 0x00};
    expected.insert(expected.end(), byIP, byIP + 4);
    expected.insert(expected.end(), byMask, byMask + 4);
    expected.insert(expected.end(), byGateway, byGateway + 4);
    EXPECT_EQ(vecBodies[0], expected);

    // The device's own record carries the new address in both IP texts.
    const auto* pInfo = static_cast<const SQsDxEyeDeviceInfoEx*>(m_pDevice->GetDeviceInfo());
    EXPECT_EQ(std::string(pInfo->szDeviceIP), strNew);
    EXPECT_EQ(std::string(pInfo->szEthDeviceIP), strNew);

    // The sensor really moved: a new device object opens at the new address only.
    ASSERT_TRUE(m_net.WaitForMoves(1, 3000));
    // ConfigIP returning 0 does not mean that the sensor has moved yet, so its address is read
    // only after the wait above.
    EXPECT_EQ(m_sim.GetAddress(), strNew);
    SQsDxEyeDeviceInfoEx info = QsSimDeviceRecord(strNew, "moved");
    IQsEyeDevice* pEye = nullptr;
    ASSERT_TRUE(QsCreateXilinxTessilDevice(info, m_pSurfacePool, m_pBlockPool, &pEye));
    CQsAutoRelease<IQsEyeDevice> spEye(pEye);
    SQsDeviceInstallParam param;
    EXPECT_EQ(spEye->Open(&param), 0);
    unsigned char byGot[4] = {}, byGotMask[4] = {}, byGotGateway[4] = {};
    // The new device is held through its IQsEyeDevice interface; the cast gives null if the object
    // does not also implement the network settings, and the assertion stops before that is used.
    auto* pMoved = dynamic_cast<IQsDeviceEthConfig*>(pEye);
    ASSERT_NE(pMoved, nullptr);
    EXPECT_EQ(pMoved->QueryIPConfig(byGot, byGotMask, byGotGateway), 0);
    EXPECT_EQ(std::memcmp(byGot, byIP, 4), 0);
    EXPECT_EQ(std::memcmp(byGotMask, byMask, 4), 0);
    // No type was ever set in this test: ConfigIP sent a single body, the address one, and the
    // sensor reports a static address.
    EXPECT_EQ(pMoved->GetIPType(), QSDX_IP_TYPE_STATIC);
    spEye->Uninstall();
    spEye->Close();

    SQsDxEyeDeviceInfoEx old = QsSimDeviceRecord(strOld, "old");
    IQsEyeDevice* pOld = nullptr;
    ASSERT_TRUE(QsCreateXilinxTessilDevice(old, m_pSurfacePool, m_pBlockPool, &pOld));
    CQsAutoRelease<IQsEyeDevice> spOld(pOld);
    // Any failure code will do here. This shows that the sensor left the old address instead of
    // answering at both.
    EXPECT_NE(spOld->Open(&param), 0);
}

// Makes four calls that must leave exactly four bodies, in call order: type, MAC, MAC again
// through WriteMACAddress, and the type query.
TEST_F(CQsDeviceEthConfigTest, TypeMacAndQueryBodies)
{
    IQsDeviceEthConfig& eth = *m_pDevice;
    EXPECT_EQ(eth.ConfigIPType(static_cast<EQsDxEthernetEyeIPType>(2)), 0);
    // The 0x02 bit in the first byte marks a locally administered address, so it cannot match one
    // assigned by a manufacturer.
    unsigned char byMAC[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    EXPECT_EQ(eth.ConfigMAC(byMAC), 0);
    EXPECT_EQ(m_pDevice->WriteMACAddress(byMAC), 0);
    // Has to run before Bodies() is read, because it asks the sensor and so adds the fourth body.
    EXPECT_EQ(eth.GetIPType(), static_cast<EQsDxEthernetEyeIPType>(2));
    const auto vecBodies = Bodies();
    ASSERT_EQ(vecBodies.size(), 4u);
    EXPECT_EQ(vecBodies[0], (Bytes{0x05, 0x00, 0x02, 0x00, 0x00, 0x00}));
    // Two leading bytes and the six of the MAC; the 0x02 in third place is already the MAC's first
    // byte.
    EXPECT_EQ(vecBodies[1], (Bytes{0x02, 0x00, 0x02, 0x11, 0x22, 0x33, 0x44, 0x55}));
    EXPECT_EQ(vecBodies[2], vecBodies[1]);
    EXPECT_EQ(vecBodies[3], (Bytes{0x08, 0x00, 0x00, 0x00}));
    EXPECT_EQ(std::memcmp(m_net.GetSettings().byMAC, byMAC, 6), 0);
    // The host's copy of the MAC text is not changed.
    const auto* pInfo = static_cast<const SQsDxEyeDeviceInfoEx*>(m_pDevice->GetDeviceInfo());
    EXPECT_EQ(pInfo->szEthDeviceMAC[0], '\0');
}

// Each fault is added just before the call it is meant for and is used up by it: the short reply,
// the refusal and the silence hit three different calls. Moving a call would make it meet
// another's fault.
TEST_F(CQsDeviceEthConfigTest, FailuresLeaveTheOutputsAndTheRecord)
{
    IQsDeviceEthConfig& eth = *m_pDevice;
    // A query whose reply is short: a size error, outputs untouched.
    SQsSimFault shortReply;
    shortReply.eKind = QS_SIM_FAULT_WRONG_SIZE;
    shortReply.nCommand = 12;
    // Makes the reply four bytes shorter than it should be.
    shortReply.nParam = -4;
    m_sim.AddFault(shortReply);
    // The nines are marks: had the failed query written its result, byIP[0] would no longer be 9.
    unsigned char byIP[4] = {9, 9, 9, 9}, byMask[4] = {9, 9, 9, 9}, byGateway[4] = {9, 9, 9, 9};
    EXPECT_EQ(eth.QueryIPConfig(byIP, byMask, byGateway), -79929);
    EXPECT_EQ(byIP[0], 9);

    // A refused address change: its code, the record keeps the old address.
    const std::string strOld = m_sim.GetAddress();
    SQsSimFault refuse;
    refuse.eKind = QS_SIM_FAULT_ERROR_CODE;
    refuse.nCommand = 12;
    refuse.nParam = 0x121;
    m_sim.AddFault(refuse);
    unsigned char byNew[4];
    ToBytes(OtherLoopback(strOld), byNew);
    const unsigned char byM[4] = {255, 0, 0, 0};
    const unsigned char byG[4] = {127, 0, 0, 1};
    // The sensor's own code comes back unchanged. The casts are there because ConfigIP takes
    // pointers to non-const bytes.
    EXPECT_EQ(eth.ConfigIP(byNew, const_cast<unsigned char*>(byM), const_cast<unsigned char*>(byG)), 0x121);
    const auto* pInfo = static_cast<const SQsDxEyeDeviceInfoEx*>(m_pDevice->GetDeviceInfo());
    // The record may change only once the sensor has accepted the address; otherwise the host
    // would look for it where it is not.
    EXPECT_EQ(std::string(pInfo->szEthDeviceIP), strOld);
    EXPECT_EQ(m_net.GetMoveCount(), 0);

    // The type query on a channel failure gives 0.
    SQsSimFault silent;
    silent.eKind = QS_SIM_FAULT_NO_REPLY;
    silent.nCommand = 12;
    m_sim.AddFault(silent);
    // GetIPType returns the type itself and has no room for an error code, so a lost reply shows
    // as type 0.
    EXPECT_EQ(eth.GetIPType(), static_cast<EQsDxEthernetEyeIPType>(0));
    EXPECT_EQ(eth.ConfigMAC(nullptr), -59998);
}

TEST_F(CQsDeviceEthConfigTest, TheConfigurationObjectSetsTheMacOverATemporaryChannel)
{
    IQsEthernetEyeConfig* pRaw = nullptr;
    ASSERT_TRUE(QsCreateXilinxDeviceEthConfig(m_pBlockPool, &pRaw));
    CQsAutoRelease<IQsEthernetEyeConfig> spConfig(pRaw);
    const unsigned char byMAC[6] = {0x02, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE};
    // Taken while the fixture's device is connected, so the count to return to includes that
    // channel and is not 0.
    const size_t nBefore = m_sim.GetConnectionCount();
    EXPECT_EQ(spConfig->ConfigEthernetEyeMAC(m_pDevice, byMAC), 0);
    EXPECT_EQ(std::memcmp(m_net.GetSettings().byMAC, byMAC, 6), 0);
    const auto vecBodies = Bodies();
    ASSERT_EQ(vecBodies.size(), 1u);
    EXPECT_EQ(vecBodies[0], (Bytes{0x02, 0x00, 0x02, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE}));
    // Connection 1 is the channel of the fixture's device; the MAC request must have come over
    // another one.
    EXPECT_NE(vecBodies.empty() ? 0u : m_sim.GetRequests(12)[0].nConnection, 1u) << "not the device's own channel";
    // The sensor may notice the closing a little after the call returns, hence the wait instead of
    // a single look.
    EXPECT_TRUE(QsWaitFor([&] { return m_sim.GetConnectionCount() == nBefore; })) << "the channel is closed again";

    // No sensor at the address: not supported.
    SQsDxEyeDeviceInfoEx nobody = QsSimDeviceRecord(OtherLoopback(m_sim.GetAddress()), "nobody");
    // This overload takes a record instead of an open device; an address where nothing answers
    // gives the same -80000 as an unsupported device.
    EXPECT_EQ(spConfig->ConfigEthernetEyeMAC(nobody, byMAC), -80000);
}

// Callers share these records in binary form, so a moved field would be read from the wrong place.
// The offsets also show that the byte arrays follow each other without gaps: the device MAC at 8
// takes 6 bytes and the host IP starts at 14.
TEST(EthConfigRecords, LayoutsAreFrozen)
{
    EXPECT_EQ(sizeof(SQsDxEthernetEyeConfigInfo), 336u);
    EXPECT_EQ(offsetof(SQsDxEthernetEyeConfigInfo, byDeviceIP), 4u);
    EXPECT_EQ(offsetof(SQsDxEthernetEyeConfigInfo, byDeviceMAC), 8u);
    EXPECT_EQ(offsetof(SQsDxEthernetEyeConfigInfo, byHostIP), 14u);
    EXPECT_EQ(offsetof(SQsDxEthernetEyeConfigInfo, byHostMAC), 18u);
    EXPECT_EQ(offsetof(SQsDxEthernetEyeConfigInfo, byReserved24), 24u);
    EXPECT_EQ(offsetof(SQsDxEthernetEyeConfigInfo, szMaker), 32u);
    EXPECT_EQ(offsetof(SQsDxEthernetEyeConfigInfo, byDeviceID), 40u);
    EXPECT_EQ(offsetof(SQsDxEthernetEyeConfigInfo, byFlag), 48u);
    EXPECT_EQ(offsetof(SQsDxEthernetEyeConfigInfo, byNetCardInfo), 52u);
    EXPECT_EQ(sizeof(SQsEncoderData), 20u);
    EXPECT_EQ(offsetof(SQsEncoderData, nSignalHigh), 16u);
    EXPECT_EQ(sizeof(EQsDxEthernetEyeIPType), 4u);
    EXPECT_EQ(sizeof(EQsStrobeTriggerOutMode), 4u);
}

// The exported functions' checks, before any datagram, ping or search (nothing leaves the process).
TEST(EthConfigExport, ChecksAndASensorTheLastSearchDidNotFind)
{
    SQsDxBivaneInfo info{};
    info.nSize = QSDX_BIVANE_INFO_SIZE;
    std::strcpy(info.szDeviceKey, "never-found");
    std::strcpy(info.szDeviceIP, "10.1.2.3");
    const unsigned char bySame[4] = {10, 1, 2, 3}; // the current address: no conflict check
    const unsigned char byMask[4] = {255, 255, 255, 0}, byGateway[4] = {10, 1, 2, 1};
    SQsDxEthernetEyeConfigInfo config{};
    // A mark that the failed call must leave in place; it is compared further down.
    config.nType = 77;
    EQsDxEthernetEyeIPType eType = QSDX_IP_TYPE_NONE;
    unsigned char byIP[4], byM[4], byG[4];

    // Before QsDx_Init the functions answer -60000 even though the arguments are well formed.
    EXPECT_EQ(QsDx_GetEthernetEyeConfigInfo(&info, &config), -60000);
    EXPECT_EQ(QsDx_ConfigEthernetInfo(&info, bySame, byMask, byGateway), -60000);
    EXPECT_EQ(QsDx_ChangeEthernetIPType(&info, QSDX_IP_TYPE_STATIC), -60000);
    EXPECT_EQ(QsDx_ConfigEthernetInfoEx(&info, QSDX_IP_TYPE_STATIC, bySame, byMask, byGateway), -60000);

    const int nWord = 0;
    ASSERT_EQ(QsDx_Init(&nWord), 0);
    EXPECT_EQ(QsDx_GetEthernetEyeConfigInfo(nullptr, &config), -79993);
    EXPECT_EQ(QsDx_GetEthernetEyeConfigInfo(&info, nullptr), -79993);
    // Both arguments are good now, so the key is looked up, and -79964 says that the last search
    // did not find it.
    EXPECT_EQ(QsDx_GetEthernetEyeConfigInfo(&info, &config), -79964);
    EXPECT_EQ(config.nType, 77u) << "untouched on failure";
    EXPECT_EQ(QsDx_QueryEthernetInfo(nullptr, &eType, byIP, byM, byG), -79995);
    // The null output is reported although the sensor is unknown as well, so the arguments are
    // checked before the lookup.
    EXPECT_EQ(QsDx_QueryEthernetInfo(&info, &eType, nullptr, byM, byG), -79993);
    EXPECT_EQ(QsDx_QueryEthernetInfo(&info, &eType, byIP, byM, byG), -79964);
    EXPECT_EQ(QsDx_ConfigEthernetInfo(nullptr, bySame, byMask, byGateway), -79995);
    EXPECT_EQ(QsDx_ConfigEthernetInfo(&info, bySame, byMask, byGateway), -79964);
    EXPECT_EQ(QsDx_ConfigEthernetEyeConfigInfo(&info, bySame), -79964);
    EXPECT_EQ(QsDx_ChangeEthernetIPType(&info, QSDX_IP_TYPE_STATIC), -79964);
    EXPECT_EQ(QsDx_BindEthernetEye(&info), -79964);
    EXPECT_EQ(QsDx_UnBindEthernetEye(nullptr), -79995);
    // Ends the initialized state, which would otherwise last into later tests in the same process;
    // the -60000 checks above need it absent.
    QsDx_Destroy();
}
