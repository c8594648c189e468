// The app-parameter store over the simulated sensor's app-data flash: slots of every item size,
// the backup copy and its mending, the one-block cache seen in the sensor's request log, device
// failures, and the default configuration record that shares the backup area.
#include "tests/device/DeviceSimFixture.h"

#include <sstream>

#include "QsUtils.h"
#include "services/QsDeviceAppDataStore.h"
#include "services/QsXilinxDeviceDataStore.h"

using CQsStore = CQsXilinxDeviceDataStore;

struct SQsAppDataStoreTestAccess
{
    static int ReadBlock(IQsDeviceAppDataStore* p, unsigned int nAddress, unsigned char* pData, unsigned int n)
    {
        return static_cast<CQsStore*>(p)->_ReadAppData(nAddress, pData, n);
    }
    static int WriteBlock(IQsDeviceAppDataStore* p, unsigned int nAddress, const unsigned char* pData, unsigned int n)
    {
        return static_cast<CQsStore*>(p)->_WriteAppData(nAddress, pData, n);
    }
};

namespace {

unsigned int Primary(unsigned int nItem)
{
    return CQsStore::s_nPrimaryBase + 64u * nItem;
}
unsigned int Backup(unsigned int nItem)
{
    return CQsStore::s_nBackupBase + 64u * nItem;
}
EQsDeviceAppDataParam Item(unsigned int n)
{
    return static_cast<EQsDeviceAppDataParam>(n);
}

std::string Hex(unsigned int n)
{
    std::ostringstream os;
    os << "0x" << std::hex << n;
    return os.str();
}

/** An app-data transfer as the sensor saw it: "R 0x1000c00 4096" (read) or "W ..." (write). */
std::string Transfer(char cOp, unsigned int nAddress, unsigned int nLength)
{
    return std::string(1, cOp) + " " + Hex(nAddress) + " " + std::to_string(nLength);
}

std::vector<unsigned char> Pattern(unsigned int nLength, unsigned int nSeed)
{
    std::vector<unsigned char> vec(nLength);
    for (unsigned int i = 0; i < nLength; ++i)
        vec[i] = static_cast<unsigned char>(nSeed * 31u + i * 7u + 1u);
    return vec;
}

/** A default configuration record head at 0x2000000: leading text, version 1, section length. */
std::vector<unsigned char> ConfigHead(uint32_t nSectionLength)
{
    std::vector<unsigned char> vec(46);
    std::memcpy(vec.data(), CQsStore::s_pszConfigGuid, 38);
    const uint32_t arrWords[2] = {1u, nSectionLength};
    std::memcpy(vec.data() + 38, arrWords, sizeof(arrWords));
    return vec;
}

class CQsAppDataStoreTest : public CQsDeviceSimFixture
{
protected:
    void SetUp() override
    {
        CQsDeviceSimFixture::SetUp();
        StartSensor();
        ASSERT_EQ(OpenDevice(), 0);
        NewStore();
    }
    void TearDown() override
    {
        QsSafeRelease(&m_pStore);
        CQsDeviceSimFixture::TearDown();
    }

    /** A store with an empty cache, as a device makes at open; the request log starts afresh. */
    void NewStore()
    {
        QsSafeRelease(&m_pStore);
        ASSERT_TRUE(CQsStore::CreateInstance(m_pDevice, &m_pStore));
        m_sim.ClearRequests();
    }

    /** The app-data transfers since the last call (begin messages of commands 13 and 14). */
    std::vector<std::string> TakeTransfers()
    {
        std::vector<std::string> vec;
        for (const SQsSimRequest& r : m_sim.GetRequests()) {
            if (r.nOperaType != 1 || (r.nCommand != 13 && r.nCommand != 14) || r.Word(4) != 1) continue;
            if (!CQsSimDataStore::IsAppDataArea(r.Word(0))) continue;
            vec.push_back(
                Transfer(r.nCommand == 13 ? 'W' : 'R', r.Word(0) - CQsSimDataStore::s_nAppDataArea, r.Word(8)));
        }
        m_sim.ClearRequests();
        return vec;
    }

    std::vector<unsigned char> Flash(unsigned int nAddress, unsigned int nLength = 64)
    {
        return m_sim.Store().PeekAppData(nAddress, nLength);
    }
    void Damage(unsigned int nAddress, unsigned int nOffset, unsigned char byXor)
    {
        std::vector<unsigned char> vec = Flash(nAddress + nOffset, 1);
        vec[0] ^= byXor;
        ASSERT_TRUE(m_sim.Store().PokeAppData(nAddress + nOffset, vec));
    }
    void Write(unsigned int nItem, const std::vector<unsigned char>& vec)
    {
        ASSERT_EQ(m_pStore->WriteAppParam(Item(nItem), vec.data(), static_cast<unsigned int>(vec.size())), 0);
    }
    int Read(unsigned int nItem, std::vector<unsigned char>& vec)
    {
        return m_pStore->ReadAppParam(Item(nItem), vec.data(), static_cast<unsigned int>(vec.size()));
    }
    /** A device error on the next transfer begin of a command at an app-data address. */
    void FailNextTransfer(uint32_t nCommand, unsigned int nAddress, int nCode)
    {
        SQsSimFault fault;
        fault.eKind = QS_SIM_FAULT_ERROR_CODE;
        fault.nCommand = nCommand;
        fault.nParam = nCode;
        const uint32_t nArea = nAddress + CQsSimDataStore::s_nAppDataArea;
        fault.fnMatch = [nArea](const SQsSimRequest& r) { return r.Word(0) == nArea && r.Word(4) == 1; };
        m_sim.AddFault(fault);
    }

    IQsDeviceAppDataStore* m_pStore = nullptr;
};

TEST_F(CQsAppDataStoreTest, TheDeviceHandsOutItsStore)
{
    IQsDeviceAppDataStore* pStore = nullptr;
    ASSERT_EQ(m_pDevice->QueryAppDataStore(&pStore), 0);
    EXPECT_NE(dynamic_cast<CQsStore*>(pStore), nullptr);
    QsSafeRelease(&pStore);
}

TEST_F(CQsAppDataStoreTest, EveryItemOfTheTableRoundTripsInWholeSlots)
{
    unsigned int nSeed = 0;
    for (const SQsAppDataParamInfo& info : g_arrAppDataParams) {
        SCOPED_TRACE("item " + std::to_string(info.eItem));
        const std::vector<unsigned char> vecData = Pattern(info.nSize, ++nSeed);
        Write(info.eItem, vecData);
        // Each copy holds {length, data, CRC-16 of both}; the sensor gets whole sectors.
        const std::vector<unsigned char> vecSlot = Flash(Primary(info.eItem));
        EXPECT_EQ(vecSlot[0] | (vecSlot[1] << 8), static_cast<int>(info.nSize));
        EXPECT_TRUE(std::equal(vecData.begin(), vecData.end(), vecSlot.begin() + 2));
        const uint16_t nCrc = QsVerifyUtils::CalcCRC16(vecSlot.data(), info.nSize + 2, 0xFFFF);
        EXPECT_EQ(vecSlot[2 + info.nSize] | (vecSlot[3 + info.nSize] << 8), nCrc);
        EXPECT_EQ(Flash(Backup(info.eItem)), vecSlot);
        for (const std::string& strTransfer : TakeTransfers()) {
            if (strTransfer[0] == 'W') {
                EXPECT_NE(strTransfer.find(" 512"), std::string::npos) << strTransfer;
            }
        }
        // Another length than the stored one is refused.
        std::vector<unsigned char> vecOther(info.nSize == 60 ? 59 : info.nSize + 1);
        EXPECT_EQ(Read(info.eItem, vecOther), -59986);
    }
    // Neighbouring slots share sectors: every item still holds its own bytes, from a fresh store too.
    for (int nPass = 0; nPass < 2; ++nPass) {
        nSeed = 0;
        for (const SQsAppDataParamInfo& info : g_arrAppDataParams) {
            SCOPED_TRACE("item " + std::to_string(info.eItem) + " pass " + std::to_string(nPass));
            std::vector<unsigned char> vecBack(info.nSize, 0xEE);
            ASSERT_EQ(Read(info.eItem, vecBack), 0);
            EXPECT_EQ(vecBack, Pattern(info.nSize, ++nSeed));
        }
        NewStore();
    }
}

TEST_F(CQsAppDataStoreTest, LengthLimits)
{
    const std::vector<unsigned char> vec60 = Pattern(60, 9);
    Write(keDeviceAppData_TrackingScan, vec60);
    std::vector<unsigned char> vecBack(60);
    ASSERT_EQ(Read(keDeviceAppData_TrackingScan, vecBack), 0);
    EXPECT_EQ(vecBack, vec60);
    // The laser tool's 56-byte filter form beside the 40-byte one.
    const std::vector<unsigned char> vec56 = Pattern(56, 3);
    Write(keDeviceAppData_FilterInfo, vec56);
    std::vector<unsigned char> vec40(40);
    EXPECT_EQ(Read(keDeviceAppData_FilterInfo, vec40), -59986);
    std::vector<unsigned char> vecBack56(56);
    ASSERT_EQ(Read(keDeviceAppData_FilterInfo, vecBack56), 0);
    EXPECT_EQ(vecBack56, vec56);
    // Length 0: the length word and its CRC; a read of 0 bytes succeeds.
    ASSERT_EQ(m_pStore->WriteAppParam(keDeviceAppData_FillPoint, nullptr, 0), 0);
    const std::vector<unsigned char> vecSlot = Flash(Primary(keDeviceAppData_FillPoint), 4);
    const uint16_t nCrc = QsVerifyUtils::CalcCRC16(vecSlot.data(), 2, 0xFFFF);
    EXPECT_EQ(vecSlot, (std::vector<unsigned char>{0, 0, static_cast<unsigned char>(nCrc),
                                                   static_cast<unsigned char>(nCrc >> 8)}));
    EXPECT_EQ(m_pStore->ReadAppParam(keDeviceAppData_FillPoint, nullptr, 0), 0);
    TakeTransfers();
    // Above 60: refused before anything goes to the sensor.
    std::vector<unsigned char> vec61(61, 1);
    EXPECT_EQ(m_pStore->WriteAppParam(keDeviceAppData_TrackingScan, vec61.data(), 61), -59998);
    EXPECT_EQ(Read(keDeviceAppData_TrackingScan, vec61), -59998);
    EXPECT_EQ(vec61[0], 1);
    EXPECT_EQ(m_pStore->WriteAppParam(keDeviceAppData_TrackingScan, nullptr, 4), -79993);
    EXPECT_TRUE(TakeTransfers().empty());
}

TEST_F(CQsAppDataStoreTest, NeverWrittenSlotsReadAsWrongLength)
{
    for (unsigned int nLength : {0u, 1u, 4u, 60u}) {
        std::vector<unsigned char> vec(nLength, 0x11);
        EXPECT_EQ(Read(keDeviceAppData_SwingAngleSpeed, vec), -59986) << nLength;
        EXPECT_EQ(vec, std::vector<unsigned char>(nLength, 0x11));
    }
}

TEST_F(CQsAppDataStoreTest, TheCacheServesABlockUntilAnotherIsNeeded)
{
    // Items 44 and 45 share the sector at 0x1000c00; each write loads the block of each copy
    // (the backup's 16 MiB further on) and sends one 512-byte sector per copy. The backup area
    // is asked for a default configuration record first.
    const std::vector<std::string> vecWrite = {Transfer('R', 0x1000C00, 4096), Transfer('W', 0x1000C00, 512),
                                               Transfer('R', 0x2000000, 46), Transfer('R', 0x2000C00, 4096),
                                               Transfer('W', 0x2000C00, 512)};
    Write(44, Pattern(4, 44));
    EXPECT_EQ(TakeTransfers(), vecWrite);
    Write(45, Pattern(4, 45));
    EXPECT_EQ(TakeTransfers(), vecWrite);

    // A read loads the primary block once; the block serves every slot in it.
    std::vector<unsigned char> vec(4);
    ASSERT_EQ(Read(45, vec), 0);
    EXPECT_EQ(TakeTransfers(), std::vector<std::string>{Transfer('R', 0x1000C00, 4096)});
    ASSERT_EQ(Read(45, vec), 0);
    ASSERT_EQ(Read(44, vec), 0);
    EXPECT_EQ(vec, Pattern(4, 44));
    EXPECT_TRUE(TakeTransfers().empty());
    // A slot in front of the block needs the block of its own sector.
    std::vector<unsigned char> vecOne(1);
    EXPECT_EQ(Read(0, vecOne), -59986);
    EXPECT_EQ(TakeTransfers(),
              (std::vector<std::string>{Transfer('R', 0x1000200, 4096), Transfer('R', 0x2000200, 4096)}));
}

TEST_F(CQsAppDataStoreTest, BoundarySlotsStayInTheirSectorAndBlock)
{
    struct SQsCase
    {
        unsigned int nItem;
        unsigned int nSector; // of the primary copy
    };
    const SQsCase arrCases[] = {
        {0, 0x1000200},  // first slot
        {7, 0x1000200},  // last slot of the first sector
        {8, 0x1000400},  // first slot of the next sector
        {63, 0x1001000}, // last slot of the block that starts at the first slot
    };
    for (const SQsCase& c : arrCases) {
        SCOPED_TRACE("item " + std::to_string(c.nItem));
        Write(c.nItem, Pattern(60, c.nItem));
        const std::vector<std::string> vec = TakeTransfers();
        ASSERT_EQ(vec.size(), 5u);
        EXPECT_EQ(vec[1], Transfer('W', c.nSector, 512));
        EXPECT_EQ(vec[4], Transfer('W', c.nSector + 0x1000000, 512));
    }
    // A fresh store reads the four slots from one block of each area once loaded at the first slot.
    NewStore();
    std::vector<unsigned char> vec(60);
    for (const SQsCase& c : arrCases) {
        ASSERT_EQ(Read(c.nItem, vec), 0) << c.nItem;
        EXPECT_EQ(vec, Pattern(60, c.nItem)) << c.nItem;
    }
    EXPECT_EQ(TakeTransfers(), std::vector<std::string>{Transfer('R', 0x1000200, 4096)});
}

TEST_F(CQsAppDataStoreTest, ADamagedPrimaryIsReadFromTheBackupAndMended)
{
    const std::vector<unsigned char> vecData = Pattern(8, 19);
    Write(keDeviceAppData_ROIOffsetAngle, vecData);
    Damage(Primary(19), 5, 0x40);
    NewStore();
    std::vector<unsigned char> vec(8);
    ASSERT_EQ(Read(keDeviceAppData_ROIOffsetAngle, vec), 0);
    EXPECT_EQ(vec, vecData);
    // Primary block, backup block, the primary block again and its mended sector.
    EXPECT_EQ(TakeTransfers(),
              (std::vector<std::string>{Transfer('R', 0x1000600, 4096), Transfer('R', 0x2000600, 4096),
                                        Transfer('R', 0x1000600, 4096), Transfer('W', 0x1000600, 512)}));
    EXPECT_EQ(Flash(Primary(19)), Flash(Backup(19)));
    // The mend went into the cache too: the next read needs nothing from the sensor...
    ASSERT_EQ(Read(keDeviceAppData_ROIOffsetAngle, vec), 0);
    EXPECT_TRUE(TakeTransfers().empty());
    // ...and a fresh store reads the primary alone.
    NewStore();
    ASSERT_EQ(Read(keDeviceAppData_ROIOffsetAngle, vec), 0);
    EXPECT_EQ(vec, vecData);
    EXPECT_EQ(TakeTransfers(), std::vector<std::string>{Transfer('R', 0x1000600, 4096)});
}

TEST_F(CQsAppDataStoreTest, BothCopiesDamagedGiveTheBackupsCode)
{
    enum EQsDamage
    {
        keCrc,    // a data byte flipped
        keLength, // another length word
        keErased, // all 0xFF
    };
    struct SQsCase
    {
        const char* pszName;
        EQsDamage ePrimary;
        EQsDamage eBackup;
        int nExpected;
    };
    const SQsCase arrCases[] = {
        {"crc, crc", keCrc, keCrc, -59987},       {"crc, length", keCrc, keLength, -59986},
        {"length, crc", keLength, keCrc, -59987}, {"erased, crc", keErased, keCrc, -59987},
        {"crc, erased", keCrc, keErased, -59986},
    };
    const std::vector<unsigned char> vecData = Pattern(4, 28);
    for (const SQsCase& c : arrCases) {
        SCOPED_TRACE(c.pszName);
        Write(keDeviceAppData_LeftEyeOrigin, vecData);
        for (const auto& copy : {std::make_pair(Primary(28), c.ePrimary), std::make_pair(Backup(28), c.eBackup)}) {
            if (copy.second == keCrc) Damage(copy.first, 3, 0x01);
            if (copy.second == keLength) Damage(copy.first, 0, 0x02);
            if (copy.second == keErased) m_sim.Store().PokeAppData(copy.first, std::vector<unsigned char>(64, 0xFF));
        }
        NewStore();
        std::vector<unsigned char> vec(4, 0x5A);
        EXPECT_EQ(Read(keDeviceAppData_LeftEyeOrigin, vec), c.nExpected);
        EXPECT_EQ(vec, std::vector<unsigned char>(4, 0x5A)); // never partial data
        EXPECT_EQ(TakeTransfers().size(), 2u);               // no mend from a bad backup
    }
}

TEST_F(CQsAppDataStoreTest, DeviceFailuresAreReturnedAndNothingFalseIsCached)
{
    const std::vector<unsigned char> vecOld = Pattern(4, 1);
    const std::vector<unsigned char> vecNew = Pattern(4, 2);
    Write(44, vecOld);

    // The primary write fails: its code, and the backup keeps the old value.
    NewStore();
    FailNextTransfer(13, 0x1000C00, 0x3A);
    EXPECT_EQ(m_pStore->WriteAppParam(Item(44), vecNew.data(), 4), 0x3A);
    std::vector<unsigned char> vec(4);
    EXPECT_TRUE(std::equal(vecOld.begin(), vecOld.end(), Flash(Backup(44)).begin() + 2));
    // The block whose write failed is not kept: a read sees what the sensor holds.
    ASSERT_EQ(Read(44, vec), 0);
    EXPECT_EQ(vec, vecOld);
    // Nor does a later write of a neighbour carry the failed bytes to the sensor.
    Write(45, Pattern(4, 45));
    NewStore();
    ASSERT_EQ(Read(44, vec), 0);
    EXPECT_EQ(vec, vecOld);

    // The backup write fails: its code, although the primary holds the new value.
    FailNextTransfer(13, 0x2000C00, 0x3B);
    EXPECT_EQ(m_pStore->WriteAppParam(Item(44), vecNew.data(), 4), 0x3B);
    EXPECT_TRUE(std::equal(vecNew.begin(), vecNew.end(), Flash(Primary(44)).begin() + 2));
    EXPECT_TRUE(std::equal(vecOld.begin(), vecOld.end(), Flash(Backup(44)).begin() + 2));

    // Failed block loads leave the cache empty: the next access loads the block again.
    NewStore();
    FailNextTransfer(14, 0x1000C00, 0x3C);
    FailNextTransfer(14, 0x2000C00, 0x3D);
    EXPECT_EQ(Read(44, vec), 0x3D); // the backup's code
    EXPECT_EQ(TakeTransfers(),
              (std::vector<std::string>{Transfer('R', 0x1000C00, 4096), Transfer('R', 0x2000C00, 4096)}));
    ASSERT_EQ(Read(44, vec), 0);
    EXPECT_EQ(vec, vecNew);
    EXPECT_EQ(TakeTransfers(), std::vector<std::string>{Transfer('R', 0x1000C00, 4096)});
}

TEST_F(CQsAppDataStoreTest, BlockTransfersStayInsideTheCache)
{
    std::vector<unsigned char> vec(4097, 0x77);
    // Above the 4096-byte cache, or past the end of the block that starts at the address's sector.
    EXPECT_EQ(SQsAppDataStoreTestAccess::ReadBlock(m_pStore, 0x1000200, vec.data(), 4097), -59998);
    EXPECT_EQ(SQsAppDataStoreTestAccess::WriteBlock(m_pStore, 0x1000200, vec.data(), 4097), -59998);
    EXPECT_EQ(SQsAppDataStoreTestAccess::ReadBlock(m_pStore, 0x1000300, vec.data(), 4096), -59998);
    EXPECT_EQ(SQsAppDataStoreTestAccess::WriteBlock(m_pStore, 0x1000240, vec.data(), 4096 - 63), -59998);
    EXPECT_TRUE(TakeTransfers().empty());
    EXPECT_EQ(SQsAppDataStoreTestAccess::ReadBlock(m_pStore, 0x1000300, vec.data(), 4096 - 256), 0);
    EXPECT_EQ(TakeTransfers(), std::vector<std::string>{Transfer('R', 0x1000200, 4096)});
    // A range over two sectors sends both.
    const std::vector<unsigned char> vec32(32, 0x77);
    EXPECT_EQ(SQsAppDataStoreTestAccess::WriteBlock(m_pStore, 0x10003F0, vec32.data(), 32), 0);
    EXPECT_EQ(TakeTransfers(), std::vector<std::string>{Transfer('W', 0x1000200, 1024)});
    EXPECT_EQ(Flash(0x10003F0, 32), vec32);
}

TEST_F(CQsAppDataStoreTest, ADefaultConfigurationRecordKeepsItsBytes)
{
    struct SQsCase
    {
        const char* pszName;
        bool bRecord; // the leading text is there
        uint32_t nSectionLength;
        uint32_t nSectionCount; // at 0x2000000 + 46 + section length
        unsigned int nItem;
        bool bBackupWritten;
    };
    const SQsCase arrCases[] = {
        {"no record", false, 0x2000, 9, 44, true},
        {"slot inside the sections", true, 0x2000, 9, 44, false},
        {"record ends before the slot", true, 100, 9, 0, true},
        {"slot under the offsets and trailing text", true, 400, 9, 0, false},
        {"record ends right at the slot", true, 0x200 - 46 - 4 - 36 - 38, 9, 0, true},
        {"damaged section length", true, 0xFFFFFFF0u, 9, 58, false},
        {"damaged section count", true, 400, 0x7FFFFFFF, 58, false},
        {"slot behind the record area", true, 0x20000, 9, 0x20000 / 64, true},
    };
    for (const SQsCase& c : arrCases) {
        SCOPED_TRACE(c.pszName);
        m_sim.Store().PokeAppData(0x2000000, std::vector<unsigned char>(0x3000, 0xA5));
        if (c.bRecord) {
            m_sim.Store().PokeAppData(0x2000000, ConfigHead(c.nSectionLength));
            const uint64_t nCountAt = 0x2000000ull + 46 + c.nSectionLength;
            if (nCountAt + 4 <= 0x2000000ull + 0x3000) {
                const unsigned char* p = reinterpret_cast<const unsigned char*>(&c.nSectionCount);
                m_sim.Store().PokeAppData(static_cast<uint32_t>(nCountAt), std::vector<unsigned char>(p, p + 4));
            }
        }
        const std::vector<unsigned char> vecBefore = Flash(Backup(c.nItem));
        const std::vector<unsigned char> vecData = Pattern(8, c.nItem);
        Write(c.nItem, vecData);
        EXPECT_EQ(Flash(Backup(c.nItem)) != vecBefore, c.bBackupWritten);
        bool bBackupSent = false;
        for (const std::string& str : TakeTransfers())
            bBackupSent |= str.rfind("W 0x2", 0) == 0;
        EXPECT_EQ(bBackupSent, c.bBackupWritten);
        // The primary serves the item either way.
        NewStore();
        std::vector<unsigned char> vec(8);
        ASSERT_EQ(Read(c.nItem, vec), 0);
        EXPECT_EQ(vec, vecData);
    }
}

TEST_F(CQsAppDataStoreTest, CallsFromSeveralThreadsKeepEveryItemWhole)
{
    // The store's cache and slot image are shared by all its calls.
    constexpr unsigned int s_nThreads = 4;
    constexpr unsigned int s_nRounds = 12;
    std::atomic<int> nFailures{0};
    std::vector<std::thread> vecThreads;
    for (unsigned int t = 0; t < s_nThreads; ++t) {
        vecThreads.emplace_back([this, t, &nFailures] {
            const unsigned int nItem = 44 + t; // neighbours in one sector
            for (unsigned int r = 0; r < s_nRounds; ++r) {
                const std::vector<unsigned char> vecData = Pattern(4, t * 100 + r);
                if (m_pStore->WriteAppParam(Item(nItem), vecData.data(), 4) != 0) ++nFailures;
                std::vector<unsigned char> vec(4);
                if (Read(nItem, vec) != 0 || vec != vecData) ++nFailures;
            }
        });
    }
    for (std::thread& th : vecThreads)
        th.join();
    EXPECT_EQ(nFailures.load(), 0);
    NewStore();
    for (unsigned int t = 0; t < s_nThreads; ++t) {
        std::vector<unsigned char> vec(4);
        ASSERT_EQ(Read(44 + t, vec), 0);
        EXPECT_EQ(vec, Pattern(4, t * 100 + s_nRounds - 1));
    }
}

} // namespace
