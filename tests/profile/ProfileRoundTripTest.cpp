// What a profile stores comes back exactly: every setting of the record is
// set to A, saved, set to B, restored, and compared with what it read at A.
// The rows come from the record's own entry list, so an entry added to the
// record without a test value fails here.
#include "profile/QsProfileFixture.h"
#include "profile/QsProfileValues.h"

#include <unistd.h>

#include <cstdio>
#include <functional>

namespace {

using Entry = CQsUserProfile::SQsSettingEntry;
using Snapshot = std::map<uint32_t, QsBytes>;

std::vector<const Entry*> AppliedEntries()
{
    size_t nCount = 0;
    const Entry* pEntries = CQsUserProfile::SettingEntries(nCount);
    std::vector<const Entry*> vec;
    for (size_t i = 0; i < nCount; ++i)
        if (pEntries[i].fnApply != nullptr) vec.push_back(&pEntries[i]);
    return vec;
}

Snapshot Read(void* hDevice)
{
    CQsProfileObjects objects(hDevice);
    Snapshot snap;
    for (const Entry* p : AppliedEntries()) snap[p->nTag] = objects.Read(*p);
    return snap;
}

/** Sets every entry to its A (bFirst) or B value through the entry's own setter; snapBase: what the sensor read first. */
void SetAll(void* hDevice, bool bFirst, const Snapshot& snapBase)
{
    CQsProfileObjects objects(hDevice);
    const auto table = QsProfileValueTable();
    for (const Entry* p : AppliedEntries()) {
        QsBytes vecValue;
        if (p->nTag >= 38 && p->nTag <= 71) {
            const auto values = QsAlgoValues(snapBase.at(p->nTag));
            vecValue = bFirst ? values.first : values.second;
        } else {
            const auto it = table.find(p->nTag);
            ASSERT_NE(it, table.end()) << "no test values for tag " << p->nTag << " (" << p->pszName << ")";
            vecValue = bFirst ? it->second.first : it->second.second;
        }
        ASSERT_EQ(vecValue.size(), p->nSize) << "tag " << p->nTag;
        const int nRet = objects.Apply(*p, vecValue);
        // With its swing motor off (B) the sensor refuses the anti-reflection type.
        if (!(p->nTag == 93 && !bFirst)) {
            EXPECT_EQ(nRet, 0) << "tag " << p->nTag << " (" << p->pszName << ")";
        }
    }
}

} // namespace

class CQsProfileRoundTripTest : public CQsProfileTest
{
protected:
    /**
     * A, fnSave, B (every setting must read differently), fnRestore (0), and
     * every setting must read what it read at A. hRestore is the handle the
     * restore runs on (another sensor for a carried file).
     */
    void RoundTrip(const std::function<void()>& fnSave, const std::function<int()>& fnRestore, void* hRestore)
    {
        const Snapshot snapBase = Read(Handle());
        SetAll(Handle(), true, snapBase);
        const Snapshot snapA = Read(Handle());
        fnSave();
        if (hRestore == Handle()) {
            SetAll(Handle(), false, snapBase);
            const Snapshot snapB = Read(Handle());
            for (const auto& entry : snapA) {
                if (entry.first == 2) continue; // the calibration-ROI switch stays off (see the value table)
                EXPECT_NE(snapB.at(entry.first), entry.second) << "tag " << entry.first << " did not change";
            }
        }
        ASSERT_EQ(fnRestore(), 0);
        const Snapshot snapR = Read(hRestore);
        for (const auto& entry : snapA) {
            EXPECT_EQ(HexOf(snapR.at(entry.first)), HexOf(entry.second)) << "tag " << entry.first;
        }
    }
    std::string TempPath(const char* pszName)
    {
        char szDir[] = "/tmp/qsdx-profile-XXXXXX";
        EXPECT_NE(::mkdtemp(szDir), nullptr);
        m_strDir = szDir;
        return m_strDir + "/" + pszName;
    }
    void TearDown() override
    {
        if (!m_strDir.empty()) {
            const std::string strCmd = "rm -rf '" + m_strDir + "'";
            EXPECT_EQ(std::system(strCmd.c_str()), 0);
        }
        CQsProfileTest::TearDown();
    }
    std::string m_strDir;
};

TEST_F(CQsProfileRoundTripTest, ASlotRestoredByIndexGivesBackEverySetting)
{
    OpenSensor();
    RoundTrip([&] { ASSERT_EQ(QsDx_SaveUserSetting(Handle(), 3, "line 3"), 0); },
              [&] { return QsDx_RestoreUserSettingFromIndex(Handle(), 3); }, Handle());
}

TEST_F(CQsProfileRoundTripTest, ASlotRestoredByNameGivesBackEverySetting)
{
    OpenSensor();
    RoundTrip([&] { ASSERT_EQ(QsDx_SaveUserSetting(Handle(), 9, "night shift"), 0); },
              [&] { return QsDx_RestoreUserSettingFromName(Handle(), "night shift"); }, Handle());
}

TEST_F(CQsProfileRoundTripTest, TheDefaultSettingGivesBackEverySetting)
{
    OpenSensor();
    RoundTrip([&] { ASSERT_EQ(QsDx_SaveDefaultSetting(Handle()), 0); },
              [&] { return QsDx_RestoreDefaultSetting(Handle()); }, Handle());
}

TEST_F(CQsProfileRoundTripTest, AHostFileGivesBackEverySettingOnItsOwnSensor)
{
    OpenSensor();
    const std::string strPath = TempPath("line.profile");
    RoundTrip([&] { ASSERT_EQ(QsDx_SaveUserSettingToFile(Handle(), strPath.c_str()), 0); },
              [&] { return QsDx_RestoreUserSettingFromFile(Handle(), strPath.c_str()); }, Handle());
}

TEST_F(CQsProfileRoundTripTest, AHostFileCarriesEverySettingToASpareSensor)
{
    OpenSensor();
    m_pSpare.reset(new SQsProfileSensor);
    m_pSpare->Start();
    m_pSpare->Open();
    const std::string strPath = TempPath("carried.profile");
    RoundTrip([&] { ASSERT_EQ(QsDx_SaveUserSettingToFile(Handle(), strPath.c_str()), 0); },
              [&] { return QsDx_RestoreUserSettingFromFile(m_pSpare->hDevice, strPath.c_str()); },
              m_pSpare->hDevice);
}

TEST_F(CQsProfileRoundTripTest, TheFileIsTheRecordByteForByteAndMatchesTheFlashCopy)
{
    OpenSensor();
    const std::string strPath = TempPath("a.profile");
    ASSERT_EQ(QsDx_SaveUserSettingToFile(Handle(), strPath.c_str()), 0);
    ASSERT_EQ(QsDx_SaveUserSetting(Handle(), 0, "zero"), 0);
    FILE* pFile = std::fopen(strPath.c_str(), "rb");
    ASSERT_NE(pFile, nullptr);
    QsBytes vecFile(CQsUserProfile::s_nAreaSize + 1);
    vecFile.resize(std::fread(vecFile.data(), 1, vecFile.size(), pFile));
    std::fclose(pFile);
    // The stored length: past the next 512-byte boundary.
    ASSERT_EQ(vecFile.size() % 512, 0u);
    ASSERT_GE(vecFile.size(), 512u);
    EXPECT_EQ(std::string(vecFile.begin(), vecFile.begin() + 38), "{C2DC2A2B-4D41-43B8-9F47-3C1E09B3C423}");
    uint32_t nLength = 0;
    std::memcpy(&nLength, vecFile.data() + 42, 4);
    ASSERT_LE(46u + nLength + 38u, vecFile.size());
    EXPECT_EQ(std::string(vecFile.begin() + 46 + nLength, vecFile.begin() + 46 + nLength + 38),
              "{C2DC2A2B-4D41-43B8-9F47-3C1E09B3C423}");
    EXPECT_GE(vecFile.size() - (46u + nLength + 38u), 1u);
    // The slot holds the same bytes.
    const QsBytes vecFlash = m_pSensor->sim.Store().PeekAppData(CQsUserProfile::s_nRecordBase,
                                                                static_cast<uint32_t>(vecFile.size()));
    EXPECT_EQ(vecFlash, vecFile);

    // Read back and saved again: the same bytes (nothing lost or reordered).
    ASSERT_EQ(QsDx_RestoreUserSettingFromFile(Handle(), strPath.c_str()), 0);
    const std::string strAgain = m_strDir + "/again.profile";
    ASSERT_EQ(QsDx_SaveUserSettingToFile(Handle(), strAgain.c_str()), 0);
    pFile = std::fopen(strAgain.c_str(), "rb");
    ASSERT_NE(pFile, nullptr);
    QsBytes vecAgain(vecFile.size() + 1);
    vecAgain.resize(std::fread(vecAgain.data(), 1, vecAgain.size(), pFile));
    std::fclose(pFile);
    EXPECT_EQ(vecAgain, vecFile);
}

TEST_F(CQsProfileRoundTripTest, ARecordWithoutALaserToolLeavesTheToolAsItIs)
{
    OpenSensor(true, true, false);
    ASSERT_EQ(QsDx_SaveUserSetting(Handle(), 1, "no tool"), 0);
    ASSERT_EQ(QsDx_BeginDetectLaser(Handle()), 0);
    SetAll(Handle(), true, Read(Handle()));
    const Snapshot snapA = Read(Handle());
    ASSERT_EQ(QsDx_RestoreUserSettingFromIndex(Handle(), 1), 0);
    const Snapshot snapR = Read(Handle());
    for (uint32_t nTag = 72; nTag <= 79; ++nTag) EXPECT_EQ(snapR.at(nTag), snapA.at(nTag)) << "tag " << nTag;
    EXPECT_NE(snapR.at(4), snapA.at(4)) << "the sensor's own settings were restored";
}
