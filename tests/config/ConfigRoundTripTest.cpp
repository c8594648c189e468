// Every setting a configuration record holds goes to a value other than the
// sensor's, is saved, and comes back exactly: named configurations, the
// default configuration and host files, on the sensor that saved them and on
// a spare sensor. The settings compared are the record's own entry list.
#include "config/QsConfigFixture.h"

#include <algorithm>
#include <set>

#include "common/QsFileTraps.h"
#include "services/QsParameterConfig.h"
#include "sim/QsSimLaserAlgo.h"

namespace {

SQsSimDeviceProfileParam FullProfile()
{
    SQsSimDeviceProfileParam param;
    param.bSwingScanMode1 = true;
    param.bColorCamera = true;
    return param;
}

/** A value the sensor takes and that differs from vecOld, by the entry's layout. */
std::vector<unsigned char> OtherValue(const SQsConfigEntryInfo& entry, std::vector<unsigned char> vec)
{
    if (vec.empty()) vec.assign(entry.nSize, 0);
    auto fnAddDouble = [&vec](size_t nAt, double dDelta) {
        double d = 0;
        std::memcpy(&d, vec.data() + nAt, 8);
        d += dDelta;
        std::memcpy(vec.data() + nAt, &d, 8);
    };
    auto fnAddInt = [&vec](size_t nAt, int32_t nDelta) {
        int32_t n = 0;
        std::memcpy(&n, vec.data() + nAt, 4);
        n += nDelta;
        std::memcpy(vec.data() + nAt, &n, 4);
    };
    switch (entry.nTag) {
    case 7: // both ROI pairs 16 rows shorter at the bottom (the calibration pair follows the sensor one)
        for (size_t i = 0; i < 4; ++i) fnAddInt(16 * i + 12, -16);
        return vec;
    case 3022: // molten-pool ROI: one column narrower
        fnAddInt(4, -1);
        return vec;
    case 20:   // work ranges (near, far) one step further
    case 2004:
        fnAddDouble(0, 1.5);
        fnAddDouble(8, 2.5);
        return vec;
    case 21: // filter ranges wider, the range-filter word with another bit
        for (size_t i = 0; i < 6; ++i) fnAddDouble(8 * i, i % 2 == 0 ? -1.0 : 1.0);
        vec[48] ^= 1;
        return vec;
    case 2006: // start and end angle
        fnAddInt(0, -1);
        fnAddInt(4, 1);
        return vec;
    case 3018: // colour-sync parameters a, b, c, d
        for (size_t i = 0; i < 5; ++i) {
            float f = 0;
            std::memcpy(&f, vec.data() + 4 * i, 4);
            f += 0.5f;
            std::memcpy(vec.data() + 4 * i, &f, 4);
        }
        vec[20] ^= 1;
        return vec;
    case 5: // frame rate: the sensor's maximum is its default
        vec[0] = static_cast<unsigned char>(vec[0] - 10);
        return vec;
    case 3004: // colour ROI: 16 rows lower
        fnAddInt(12, -16);
        return vec;
    case 4088: // channel-3 frequency, inside the sensor's 10 to 50000
        fnAddInt(0, 100);
        return vec;
    default: break;
    }
    if (entry.nTag >= 6003 && entry.nTag < 6073) {
        // An algorithm register: one step inside its range on the simulated sensor.
        for (const SQsSimAlgoReg& reg : QsSimLaserAlgo::AutoRegisters()) {
            if (std::strcmp(reg.pszName, entry.pszName) != 0) continue;
            SQsSimAlgoReg other = reg;
            const double dStep = reg.nType == 2 ? 0.25 : 1.0;
            other.dDefault = reg.dDefault + dStep <= reg.dMax ? reg.dDefault + dStep : reg.dMin;
            const uint32_t nWord = QsSimLaserAlgo::DefaultWord(other);
            std::memcpy(vec.data(), &nWord, 4);
            return vec;
        }
    }
    if (entry.eKind == QS_CONFIG_VALUE_F32) {
        float f = 0;
        std::memcpy(&f, vec.data(), 4);
        f += 0.5f;
        std::memcpy(vec.data(), &f, 4);
    } else if (entry.eKind == QS_CONFIG_VALUE_F64) {
        fnAddDouble(0, 1.5);
    } else if (entry.nTag == 8002) {
        vec.assign({'e', 'x', 't'});
    } else if (entry.eKind == QS_CONFIG_VALUE_U32 || entry.eKind == QS_CONFIG_VALUE_U16) {
        ++vec[0]; // counts, times and sizes one more
    } else {
        vec[0] ^= 1; // switches and enumerations: the lowest bit
    }
    return vec;
}

/**
 * Entries the simulated sensor cannot move to another value, or moves to
 * one of its own: they are still saved and compared after every restore.
 */
struct SQsKeptEntry
{
    uint32_t nTag;
    bool bDerived; ///< the sensor takes another value, but one of its own making
    const char* pszWhy;
};
const SQsKeptEntry s_arrKept[] = {
    {6, false, "the calibrated ROI needs a calibration map, which this sensor has not"},
    {2004, false, "the swing work range is unset (0, 0): the motor finds no disparity band for another"},
    {4028, true, "the strobe duty ratio is kept as a time, so the ratio read back is rounded"},
};

const SQsKeptEntry* FindKept(uint32_t nTag)
{
    for (const SQsKeptEntry& kept : s_arrKept)
        if (kept.nTag == nTag) return &kept;
    return nullptr;
}

std::string Describe(const SQsConfigEntryInfo& entry)
{
    return std::to_string(entry.nTag) + " (" + entry.pszName + ")";
}

/** The registers of a sensor with every option that differ from the profile's. */
void DefineFullRegisters(CQsSimSensor& sim)
{
    sim.Registers().DefineU32(0x40030C, 640); // side-capture exposure, which the colour profile leaves out
    sim.Registers().DefineU32(0x100234, 0);   // the emulation switch
}

class CQsConfigRoundTripTest : public CQsConfigTest
{
protected:
    void OpenFull()
    {
        Open(FullProfile(), true, true, [this] { DefineFullRegisters(m_sim); });
        m_sim.Registers().WriteU32(0x521060, 1000); // a channel-3 frequency the sensor takes back
    }
    /**
     * A record with every applied entry of the entry list at another value
     * than the sensor holds now, applied. Returns that record's values.
     */
    std::map<uint32_t, std::vector<unsigned char>> ChangeEverySetting(const std::map<uint32_t, std::vector<unsigned char>>& mapNow)
    {
        std::vector<SQsRecordEntry> vecEntries;
        std::map<uint32_t, std::vector<unsigned char>> mapWanted;
        for (const SQsConfigEntryInfo& entry : CQsParameterConfig::QueryRecordEntries()) {
            if (!entry.bApplied || entry.nTag == 8002) continue;
            auto it = mapNow.find(entry.nTag);
            const std::vector<unsigned char> vecNow = it != mapNow.end() ? it->second : std::vector<unsigned char>();
            const SQsKeptEntry* pKept = FindKept(entry.nTag);
            const std::vector<unsigned char> vecValue =
                pKept != nullptr && !pKept->bDerived ? vecNow : OtherValue(entry, vecNow);
            mapWanted[entry.nTag] = vecValue;
        }
        // Emulation on (7003) holds the sensor in trigger mode 6, the mode a record saved in emulation keeps.
        EXPECT_EQ(mapWanted[7003], std::vector<unsigned char>{1});
        mapWanted[1005] = {6, 0, 0, 0};
        // The supports go first in their group, as the record writes them.
        for (uint32_t nSupport : {4002u, 4004u, 4023u, 4044u, 4065u, 4086u}) vecEntries.push_back({nSupport, {1}});
        for (const auto& item : mapWanted) vecEntries.push_back({item.first, item.second});
        EXPECT_EQ(Apply(QsBuildRecord(QsWithSectionMarkers(vecEntries))), 0);
        return mapWanted;
    }
    /** Every applied entry of the list has the same value in both records; failures name the entry. */
    static void ExpectSameSettings(const std::map<uint32_t, std::vector<unsigned char>>& mapWant,
                                   const std::map<uint32_t, std::vector<unsigned char>>& mapGot, const char* pszWhat)
    {
        for (const SQsConfigEntryInfo& entry : CQsParameterConfig::QueryRecordEntries()) {
            if (!entry.bApplied || entry.nTag == 8002) continue;
            auto itWant = mapWant.find(entry.nTag);
            auto itGot = mapGot.find(entry.nTag);
            ASSERT_NE(itGot, mapGot.end()) << pszWhat << ": entry " << Describe(entry) << " missing";
            if (itWant == mapWant.end()) continue;
            EXPECT_EQ(itGot->second, itWant->second) << pszWhat << ": entry " << Describe(entry);
        }
    }
    std::map<uint32_t, std::vector<unsigned char>> Registers() { return m_sim.Registers().Snapshot(); }
    /** The registers as they were: the addresses that differ are named. */
    void ExpectRegisters(const std::map<uint32_t, std::vector<unsigned char>>& mapWant, const char* pszWhat)
    {
        const auto mapGot = Registers();
        for (const auto& item : mapWant) {
            auto it = mapGot.find(item.first);
            EXPECT_TRUE(it != mapGot.end() && it->second == item.second)
                << pszWhat << ": register 0x" << std::hex << item.first;
        }
        EXPECT_EQ(mapGot.size(), mapWant.size()) << pszWhat;
    }
};

} // namespace

TEST_F(CQsConfigRoundTripTest, EverySettingComesBackFromNamedDefaultAndFile)
{
    OpenFull();
    const auto mapDefault = QsRecordValues(Snapshot());
    // Every entry the record can hold is there on a sensor with every option.
    for (const SQsConfigEntryInfo& entry : CQsParameterConfig::QueryRecordEntries()) {
        if (entry.nTag == 8002 || entry.nTag == 2013) continue; // the extra data; a swing-back speed never set
        EXPECT_EQ(mapDefault.count(entry.nTag), 1u) << "entry " << Describe(entry);
    }
    const char szDefaultExt[] = "defaults of line 3";
    ASSERT_EQ(QsDx_SaveDefaultConfig(m_hDevice, szDefaultExt, sizeof(szDefaultExt)), 0);
    const auto mapRegsDefault = Registers();

    const auto mapWanted = ChangeEverySetting(mapDefault);
    const auto mapChanged = QsRecordValues(Snapshot());
    for (const auto& item : mapWanted) {
        const SQsKeptEntry* pKept = FindKept(item.first);
        auto itNow = mapChanged.find(item.first);
        ASSERT_NE(itNow, mapChanged.end()) << "entry " << item.first;
        auto itOld = mapDefault.find(item.first);
        if (pKept == nullptr) {
            EXPECT_EQ(itNow->second, item.second) << "entry " << item.first << " not applied";
        }
        if ((pKept == nullptr || pKept->bDerived) && itOld != mapDefault.end()) {
            EXPECT_NE(itNow->second, itOld->second) << "entry " << item.first << " unchanged";
        }
    }
    const auto mapRegsChanged = Registers();

    std::vector<unsigned char> vecExt(5000);
    for (size_t i = 0; i < vecExt.size(); ++i) vecExt[i] = static_cast<unsigned char>(i * 7 + 3);
    const SQsUserConfigInfo info = QsConfigInfo("line A", "tuned for the night shift");
    ASSERT_EQ(QsDx_SaveUserConfig(m_hDevice, &info, vecExt.data(), static_cast<int>(vecExt.size())), 0);
    const std::string strFile = File("line-a.cfg");
    ASSERT_EQ(QsDx_SaveUserConfigToFile(m_hDevice, strFile.c_str(), vecExt.data(), static_cast<int>(vecExt.size())), 0);

    // Back to the defaults: every setting and register as before the change.
    void* pExt = nullptr;
    unsigned int nExt = 0;
    ASSERT_EQ(QsDx_RestoreDefaultConfig(m_hDevice, &pExt, &nExt), 0);
    ASSERT_EQ(nExt, sizeof(szDefaultExt));
    EXPECT_EQ(std::memcmp(pExt, szDefaultExt, nExt), 0);
    EXPECT_EQ(QsDx_ReleaseUserConfigExtData(&pExt), 0);
    EXPECT_EQ(pExt, nullptr);
    ExpectSameSettings(mapDefault, QsRecordValues(Snapshot()), "default configuration");
    ExpectRegisters(mapRegsDefault, "default configuration");

    // The named configuration brings every changed setting back, register by register.
    ASSERT_EQ(QsDx_RestoreUserConfigFromName(m_hDevice, "line A", &pExt, &nExt), 0);
    ASSERT_EQ(nExt, vecExt.size());
    EXPECT_EQ(std::memcmp(pExt, vecExt.data(), nExt), 0);
    QsDx_ReleaseUserConfigExtData(&pExt);
    ExpectSameSettings(mapChanged, QsRecordValues(Snapshot()), "named configuration");
    ExpectRegisters(mapRegsChanged, "named configuration");

    // The host file does the same, and writing it again gives the same bytes.
    ASSERT_EQ(QsDx_RestoreDefaultConfig(m_hDevice, nullptr, nullptr), 0);
    ASSERT_EQ(QsDx_RestoreUserConfigFromFile(m_hDevice, strFile.c_str(), &pExt, &nExt), 0);
    ASSERT_EQ(nExt, vecExt.size());
    QsDx_ReleaseUserConfigExtData(&pExt);
    ExpectRegisters(mapRegsChanged, "host file");
    const std::string strAgain = File("again.cfg");
    ASSERT_EQ(QsDx_SaveUserConfigToFile(m_hDevice, strAgain.c_str(), vecExt.data(), static_cast<int>(vecExt.size())), 0);
    EXPECT_EQ(QsReadFileBytes(strAgain), QsReadFileBytes(strFile));
}

/** The value offset of the entry nTag in a record's sections, or 0. */
size_t EntryValueAt(const std::vector<unsigned char>& vecRecord, uint32_t nTag)
{
    uint32_t nLength = 0;
    std::memcpy(&nLength, vecRecord.data() + CQsParameterConfig::s_nHeadSize - 4, 4);
    size_t nAt = CQsParameterConfig::s_nHeadSize;
    while (nAt + 8 <= CQsParameterConfig::s_nHeadSize + size_t(nLength)) {
        uint32_t arrEntry[2];
        std::memcpy(arrEntry, vecRecord.data() + nAt, 8);
        if (arrEntry[0] == nTag) return nAt + 8;
        nAt += 8 + arrEntry[1];
    }
    return 0;
}

TEST_F(CQsConfigRoundTripTest, AnEnumerationOutsideItsRangeRefusesTheWholeFile)
{
    OpenFull();
    // A file of the sensor's first settings; then every setting changed, so a file applied would show.
    const std::vector<unsigned char> vecGood = Snapshot();
    ChangeEverySetting(QsRecordValues(vecGood));
    const auto mapRegsChanged = Registers();
    // Four bytes changed in a file the SDK wrote: each value just outside its enumeration's range.
    const struct
    {
        uint32_t nTag;
        uint32_t nValue;
        const char* pszCase;
    } arrCases[] = {
        {8, 1000, "capture mode 1000"},
        {8, 3, "capture mode 3, one past the last"},
        {8, 0xFFFFFFFFu, "capture mode -1"},
        {1014, 0xFF000000u, "strobe mode 0xFF000000"},
        {1014, 0x80000000u, "strobe mode below 0"},
        {22, 4, "preset profile 4"},
        {22, 0xFFFFFFFEu, "preset profile -2"},
    };
    for (const auto& c : arrCases) {
        std::vector<unsigned char> vecBad = vecGood;
        const size_t nAt = EntryValueAt(vecBad, c.nTag);
        ASSERT_NE(nAt, 0u) << c.pszCase;
        std::memcpy(vecBad.data() + nAt, &c.nValue, 4);
        EXPECT_EQ(Apply(vecBad), -89997) << c.pszCase;
        ExpectRegisters(mapRegsChanged, c.pszCase); // no setting changed
    }
    // The values at the ends of each range are taken.
    std::vector<unsigned char> vecEdge = vecGood;
    const uint32_t nLastMode = 2;
    std::memcpy(vecEdge.data() + EntryValueAt(vecEdge, 8), &nLastMode, 4);
    EXPECT_EQ(Apply(vecEdge), 0);
    EXPECT_EQ(Apply(vecGood), 0);
}

TEST_F(CQsConfigRoundTripTest, AFifoOrALinkInTheFilesPlaceIsRefusedAtOnce)
{
    OpenFull();
    CQsFileTraps traps;
    ASSERT_TRUE(traps.Ok());
    const std::string strFifo = traps.PlantFifo("fifo.cfg");
    const std::string strVictim = traps.PlantFileLink("link.cfg");
    EXPECT_EQ(QsDx_RestoreUserConfigFromFile(m_hDevice, strFifo.c_str(), nullptr, nullptr), -89981);
    EXPECT_EQ(QsDx_SaveUserConfigToFile(m_hDevice, strFifo.c_str(), nullptr, 0), -1);
    EXPECT_EQ(QsDx_SaveUserConfigToFile(m_hDevice, traps.File("link.cfg").c_str(), nullptr, 0), -1);
    EXPECT_EQ(CQsFileTraps::Read(strVictim), "precious");
}

TEST_F(CQsConfigRoundTripTest, ARecordOfOneSensorLoadsIntoASpareAndIntoOneWithFewerOptions)
{
    OpenFull();
    ChangeEverySetting(QsRecordValues(Snapshot()));
    const auto mapChanged = QsRecordValues(Snapshot());
    const std::string strFile = File("carried.cfg");
    ASSERT_EQ(QsDx_SaveUserConfigToFile(m_hDevice, strFile.c_str(), nullptr, 0), 0);
    const auto mapRegsChanged = Registers();

    // A spare of the same kind, fresh from the factory, with a laser-line tool begun.
    CQsSimSensor spare;
    CQsSimDeviceProfile spareProfile;
    CQsSimLaserScene spareScene;
    spareProfile.Install(spare, FullProfile());
    spareScene.Install(spare);
    DefineFullRegisters(spare);
    ASSERT_TRUE(spare.StartOnLoopback());
    spare.Registers().WriteU32(0x521060, 1000);
    void* hSpare = OpenHandle(spare, "sim-config-spare");
    ASSERT_NE(hSpare, nullptr);
    ASSERT_EQ(QsDx_BeginDetectLaser(hSpare), 0);
    EXPECT_EQ(QsDx_RestoreUserConfigFromFile(hSpare, strFile.c_str(), nullptr, nullptr), 0);
    ExpectSameSettings(mapChanged, QsRecordValues(Snapshot(nullptr, 0, hSpare)), "spare sensor");
    EXPECT_EQ(spare.Registers().Snapshot(), mapRegsChanged);
    QsDx_CloseDevice(hSpare);

    // A sensor without swing motor, colour camera or laser-line tool: what it has is still applied,
    // after the swing and camera sections that it passes over.
    CQsSimSensor plain;
    CQsSimDeviceProfile plainProfile;
    plainProfile.Install(plain);
    ASSERT_TRUE(plain.StartOnLoopback());
    void* hPlain = OpenHandle(plain, "sim-config-plain");
    ASSERT_NE(hPlain, nullptr);
    EXPECT_EQ(QsDx_RestoreUserConfigFromFile(hPlain, strFile.c_str(), nullptr, nullptr), 0);
    const auto mapPlain = QsRecordValues(Snapshot(nullptr, 0, hPlain));
    EXPECT_EQ(mapPlain.count(18), 0u); // no laser-line tool: its entries are neither written nor applied
    EXPECT_EQ(mapPlain.at(2002), std::vector<unsigned char>{0});
    for (uint32_t nTag : {2u, 13u, 1005u, 1015u, 6004u, 6040u, 7006u, 7007u}) {
        ASSERT_EQ(mapPlain.count(nTag), 1u) << nTag;
        EXPECT_EQ(mapPlain.at(nTag), mapChanged.at(nTag)) << "entry " << nTag;
    }
    QsDx_CloseDevice(hPlain);
}

TEST_F(CQsConfigRoundTripTest, TheEmulationSwitchIsRestoredWithoutMovingTheTriggerMode)
{
    OpenFull();
    ASSERT_EQ(QsDx_SetTriggerMode(m_hDevice, 2), 0);
    const std::vector<unsigned char> vecOff = Snapshot();
    ASSERT_EQ(QsRecordValues(vecOff).at(7003), std::vector<unsigned char>{0});

    // Already off: the record's trigger mode stays (switching off again would set the mode kept at start-up).
    ASSERT_EQ(Apply(vecOff), 0);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x10001C), 2u);

    // On, restored onto a sensor already on: switching off afterwards still returns to mode 2.
    ASSERT_EQ(QsDx_EnableEmulationMode(m_hDevice, 1), 0);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x10001C), 6u);
    ASSERT_EQ(Apply(Snapshot()), 0);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x10001C), 6u);
    ASSERT_EQ(QsDx_EnableEmulationMode(m_hDevice, 0), 0);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x10001C), 2u);

    // Off, restored onto a sensor switched on from mode 3: the switch goes off and the record's mode comes back.
    ASSERT_EQ(QsDx_SetTriggerMode(m_hDevice, 3), 0);
    ASSERT_EQ(QsDx_EnableEmulationMode(m_hDevice, 1), 0);
    ASSERT_EQ(Apply(vecOff), 0);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x100234), 0u);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x10001C), 2u);
}
