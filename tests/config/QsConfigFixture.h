// A laser sensor opened on the simulated sensor, with the helpers the
// configuration tests share: records taken apart into their entries.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/QsSimDeviceRecord.h"
#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimLaserScene.h"
#include "sim/QsSimSensor.h"

#include "QsDxSDK.h"

/** One entry of a settings record. */
struct SQsRecordEntry
{
    uint32_t nTag = 0;
    std::vector<unsigned char> vecValue;
};

/** The entries of a record's sections, in record order (the envelope is not checked here). */
inline std::vector<SQsRecordEntry> QsSplitRecord(const std::vector<unsigned char>& vecRecord)
{
    std::vector<SQsRecordEntry> vec;
    if (vecRecord.size() < 46) return vec;
    uint32_t nLength = 0;
    std::memcpy(&nLength, vecRecord.data() + 42, 4);
    size_t nPos = 46;
    const size_t nEnd = std::min<size_t>(vecRecord.size(), 46 + size_t(nLength));
    while (nPos + 8 <= nEnd) {
        SQsRecordEntry entry;
        uint32_t nSize = 0;
        std::memcpy(&entry.nTag, vecRecord.data() + nPos, 4);
        std::memcpy(&nSize, vecRecord.data() + nPos + 4, 4);
        nPos += 8;
        if (nPos + nSize > nEnd) break;
        entry.vecValue.assign(vecRecord.begin() + nPos, vecRecord.begin() + nPos + nSize);
        nPos += nSize;
        vec.push_back(entry);
    }
    return vec;
}

/** Value entries by tag (markers left out). */
inline std::map<uint32_t, std::vector<unsigned char>> QsRecordValues(const std::vector<unsigned char>& vecRecord)
{
    std::map<uint32_t, std::vector<unsigned char>> map;
    for (const SQsRecordEntry& e : QsSplitRecord(vecRecord))
        if (!e.vecValue.empty()) map[e.nTag] = e.vecValue;
    return map;
}

/**
 * A record built the way the library builds one: envelope texts, version,
 * the entries, the section count and offsets (entry positions are not
 * needed by readers), trailing text, padding to whole sectors.
 */
inline std::vector<unsigned char> QsBuildRecord(const std::vector<SQsRecordEntry>& vecEntries, uint32_t nVersion = 1)
{
    static const char s_szGuid[] = "{8864A0D8-E6ED-4110-9BCF-CD3E6EC0C074}";
    std::vector<unsigned char> vec(s_szGuid, s_szGuid + 38);
    auto fnU32 = [&vec](uint32_t n) {
        const size_t nAt = vec.size();
        vec.resize(nAt + 4);
        std::memcpy(vec.data() + nAt, &n, 4);
    };
    fnU32(nVersion);
    fnU32(0);
    for (const SQsRecordEntry& e : vecEntries) {
        fnU32(e.nTag);
        fnU32(static_cast<uint32_t>(e.vecValue.size()));
        vec.insert(vec.end(), e.vecValue.begin(), e.vecValue.end());
    }
    const uint32_t nLength = static_cast<uint32_t>(vec.size() - 46);
    std::memcpy(vec.data() + 42, &nLength, 4);
    fnU32(9);
    for (int i = 0; i < 9; ++i) fnU32(46);
    vec.insert(vec.end(), s_szGuid, s_szGuid + 38);
    vec.resize(vec.size() - vec.size() % 512 + 512, 0);
    return vec;
}

/**
 * The entries with every section's opening and closing marker, in tag order
 * (each entry inside its section), as the library writes a record: a reader
 * ends on the first tag past its section and consumes that entry.
 */
inline std::vector<SQsRecordEntry> QsWithSectionMarkers(std::vector<SQsRecordEntry> vecEntries)
{
    for (uint32_t nMarker : {1u, 1000u, 1001u, 2000u, 2001u, 3000u, 3001u, 4000u, 4001u, 5000u, 5001u, 6000u, 6001u,
                             7000u, 7001u, 8000u, 8001u, 9000u}) {
        bool bThere = false;
        for (const SQsRecordEntry& e : vecEntries) bThere = bThere || (e.nTag == nMarker && e.vecValue.empty());
        if (!bThere) vecEntries.push_back({nMarker, {}});
    }
    std::stable_sort(vecEntries.begin(), vecEntries.end(),
                     [](const SQsRecordEntry& a, const SQsRecordEntry& b) { return a.nTag < b.nTag; });
    return vecEntries;
}

inline std::vector<unsigned char> QsReadFileBytes(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void QsWriteFileBytes(const std::string& strPath, const std::vector<unsigned char>& vec)
{
    std::ofstream file(strPath, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(vec.data()), static_cast<std::streamsize>(vec.size()));
}

inline SQsUserConfigInfo QsConfigInfo(const char* pszName, const char* pszDescription = "")
{
    SQsUserConfigInfo info{};
    std::strncpy(info.szName, pszName, sizeof(info.szName) - 1);
    std::strncpy(info.szDescription, pszDescription, sizeof(info.szDescription) - 1);
    return info;
}

class CQsConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strDir = ::testing::TempDir() + "qsdx-config-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ::mkdir(m_strDir.c_str(), 0700);
    }
    void TearDown() override
    {
        if (m_hDevice != nullptr) QsDx_CloseDevice(m_hDevice);
        QsDx_Destroy();
        m_sim.Stop();
        std::string strCmd = "rm -rf '" + m_strDir + "'";
        (void)std::system(strCmd.c_str());
    }
    /** bScene: the fuller setting registers of the laser scene (strobe outputs fitted, the frame-rate record). */
    void Open(const SQsSimDeviceProfileParam& param = SQsSimDeviceProfileParam(), bool bLaserTool = true,
              bool bScene = false, const std::function<void()>& fnBeforeStart = nullptr)
    {
        m_profile.Install(m_sim, param);
        if (bScene) m_scene.Install(m_sim);
        if (fnBeforeStart) fnBeforeStart();
        ASSERT_TRUE(m_sim.StartOnLoopback());
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
        m_hDevice = OpenHandle(m_sim, "sim-config-key");
        ASSERT_NE(m_hDevice, nullptr);
        if (bLaserTool) {
            ASSERT_EQ(QsDx_BeginDetectLaser(m_hDevice), 0);
        }
    }
    static void* OpenHandle(CQsSimSensor& sim, const char* pszKey)
    {
        int nErr = 1;
        void* hDevice = QsSimOpenDevice(sim.GetAddress(), pszKey, &nErr);
        EXPECT_NE(hDevice, nullptr) << nErr;
        return hDevice;
    }
    std::string File(const char* pszName) const { return m_strDir + "/" + pszName; }
    /** The record of the sensor's current settings (through the file export). */
    std::vector<unsigned char> Snapshot(const void* pExt = nullptr, int nExt = 0, void* hDevice = nullptr)
    {
        const std::string strPath = File("snapshot.cfg");
        EXPECT_EQ(QsDx_SaveUserConfigToFile(hDevice != nullptr ? hDevice : m_hDevice, strPath.c_str(), pExt, nExt), 0);
        return QsReadFileBytes(strPath);
    }
    /** Applies a record through the file import. */
    int Apply(const std::vector<unsigned char>& vecRecord, void** ppExt = nullptr, unsigned int* pnExt = nullptr)
    {
        const std::string strPath = File("apply.cfg");
        QsWriteFileBytes(strPath, vecRecord);
        return QsDx_RestoreUserConfigFromFile(m_hDevice, strPath.c_str(), ppExt, pnExt);
    }

    CQsSimSensor m_sim;
    CQsSimDeviceProfile m_profile;
    CQsSimLaserScene m_scene;
    void* m_hDevice = nullptr;
    std::string m_strDir;
};
