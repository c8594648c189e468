// A laser sensor device object over loopback against the simulated sensor
// with its maintenance side (programs, file system, debug answers, eMMC logs).
#pragma once

#include "tests/device/DeviceSimFixture.h"

#include <cstdio>
#include <string>
#include <unistd.h>

#include "sim/QsSimMaintenance.h"

/** A temporary host folder removed with everything in it. */
class CQsTempFolder
{
public:
    CQsTempFolder()
    {
        char szTemplate[] = "/tmp/qsdx-maint-XXXXXX";
        const char* psz = ::mkdtemp(szTemplate);
        m_strPath = psz != nullptr ? psz : "/tmp";
    }
    ~CQsTempFolder()
    {
        const std::string strCommand = "rm -rf '" + m_strPath + "'";
        if (std::system(strCommand.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", m_strPath.c_str());
    }
    const std::string& Path() const { return m_strPath; }
    std::string File(const std::string& strName) const { return m_strPath + "/" + strName; }
    std::string Write(const std::string& strName, const std::vector<unsigned char>& vecData) const
    {
        const std::string strPath = File(strName);
        std::FILE* pFile = std::fopen(strPath.c_str(), "wb");
        if (pFile != nullptr) {
            if (!vecData.empty()) std::fwrite(vecData.data(), 1, vecData.size(), pFile);
            std::fclose(pFile);
        }
        return strPath;
    }
    std::string WriteText(const std::string& strName, const std::string& strText) const
    {
        return Write(strName, std::vector<unsigned char>(strText.begin(), strText.end()));
    }

private:
    std::string m_strPath;
};

/** Bytes 0, 1, 2, ... of a given length (each i mod 251). */
inline std::vector<unsigned char> QsPattern(size_t nSize, unsigned int nSeed = 0)
{
    std::vector<unsigned char> vec(nSize);
    for (size_t i = 0; i < nSize; ++i) vec[i] = static_cast<unsigned char>((i + nSeed) % 251);
    return vec;
}

inline std::vector<unsigned char> QsReadHostFile(const std::string& strPath)
{
    std::vector<unsigned char> vec;
    std::FILE* pFile = std::fopen(strPath.c_str(), "rb");
    if (pFile == nullptr) return vec;
    unsigned char by[4096];
    size_t n = 0;
    while ((n = std::fread(by, 1, sizeof(by), pFile)) > 0) vec.insert(vec.end(), by, by + n);
    std::fclose(pFile);
    return vec;
}

class CQsMaintenanceSimFixture : public CQsDeviceSimFixture
{
protected:
    void SetUp() override
    {
        CQsDeviceSimFixture::SetUp();
        StartSensor();
        m_maint.Install(m_sim);
        ASSERT_EQ(OpenDevice(), 0);
        m_sim.ClearRequests();
    }

    /** The payloads of every message nCommand the sensor received, in order. */
    std::vector<std::vector<unsigned char>> Payloads(uint32_t nCommand) const
    {
        std::vector<std::vector<unsigned char>> vec;
        for (const SQsSimRequest& r : m_sim.GetRequests(nCommand)) vec.push_back(r.vecPayload);
        return vec;
    }

    CQsSimMaintenance m_maint;
    CQsTempFolder m_folder;
};
