// A laser sensor with a swing motor and a colour camera on the simulated
// sensor over loopback, opened through the exported API with a laser-line
// tool begun, for the user-profile tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/QsSimDeviceRecord.h"
#include "core/QsObjectModel.h"
#include "core/QsSDKAppHelper.h"
#include "detect/QsDetectLaser.h"
#include "services/QsUserProfile.h"
#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimSensor.h"

#include "QsDxSDK.h"

using QsBytes = std::vector<unsigned char>;

/** One simulated sensor and the handle of a device opened on it. */
struct SQsProfileSensor
{
    CQsSimSensor sim;
    CQsSimDeviceProfile profile;
    void* hDevice = nullptr;

    void Start(bool bSwing = true, bool bCamera = true)
    {
        SQsSimDeviceProfileParam param;
        param.bSwingScanMode1 = bSwing;
        param.bColorCamera = bCamera;
        profile.Install(sim, param);
        // A reprojection matrix with depth terms, so that the swing motor's
        // work distance range has a disparity band (f / q = 100000).
        double arrQ[16] = {};
        arrQ[11] = 1000.0;
        arrQ[14] = 0.01;
        sim.Registers().Write(0x300000, reinterpret_cast<const unsigned char*>(arrQ), sizeof(arrQ));
        ASSERT_TRUE(sim.StartOnLoopback());
    }
    void Open(bool bTool = true)
    {
        int nErr = 1;
        hDevice = QsSimOpenDevice(sim.GetAddress(), "sim-profile-key", &nErr);
        ASSERT_NE(hDevice, nullptr) << nErr;
        if (bTool) {
            ASSERT_EQ(QsDx_BeginDetectLaser(hDevice), 0);
        }
    }
    void Close()
    {
        if (hDevice != nullptr) {
            QsDx_EndDetectLaser(hDevice);
            QsDx_CloseDevice(hDevice);
        }
        hDevice = nullptr;
    }
    ~SQsProfileSensor()
    {
        Close();
        sim.Stop();
    }
};

/** The settings objects behind a handle, as the profile store takes them (released when destroyed). */
class CQsProfileObjects
{
public:
    explicit CQsProfileObjects(void* hDevice)
    {
        QsSDKAppHelper::ConvertDetectDevice<IQsOrdaneDevice>(hDevice, m_spDevice.Receive());
        QsSDKAppHelper::QueryDetectTool<IQsDetectLaser>(hDevice, 0, m_spTool.Receive());
        CQsUserProfile::QueryObjects(m_spDevice.Get(), m_spTool.Get(), m_objects);
    }
    ~CQsProfileObjects() { CQsUserProfile::ReleaseObjects(m_objects); }
    const SQsConfigSources& Get() const { return m_objects; }

    /** The entry's current value; empty when it is not written. */
    QsBytes Read(const CQsUserProfile::SQsSettingEntry& entry) const
    {
        QsBytes vec(1024, 0);
        if (!entry.fnRead(m_objects, vec.data())) return QsBytes();
        vec.resize(entry.nSize);
        return vec;
    }
    int Apply(const CQsUserProfile::SQsSettingEntry& entry, const QsBytes& vecValue) const
    {
        QsBytes vec(1024, 0);
        std::memcpy(vec.data(), vecValue.data(), vecValue.size());
        return entry.fnApply(m_objects, vec.data(), static_cast<uint32_t>(vecValue.size()));
    }

private:
    CQsAutoRelease<IQsOrdaneDevice> m_spDevice;
    CQsAutoRelease<IQsDetectLaser> m_spTool;
    SQsConfigSources m_objects;
};

class CQsProfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
    }
    void TearDown() override
    {
        m_pSpare.reset();
        m_pSensor.reset();
        QsDx_Destroy();
    }
    void OpenSensor(bool bSwing = true, bool bCamera = true, bool bTool = true)
    {
        m_pSensor.reset(new SQsProfileSensor);
        m_pSensor->Start(bSwing, bCamera);
        m_pSensor->Open(bTool);
    }
    void* Handle() const { return m_pSensor->hDevice; }

    std::unique_ptr<SQsProfileSensor> m_pSensor;
    std::unique_ptr<SQsProfileSensor> m_pSpare;
};

inline std::string HexOf(const QsBytes& vec)
{
    static const char s_szHex[] = "0123456789abcdef";
    std::string str;
    for (unsigned char by : vec) {
        str += s_szHex[by >> 4];
        str += s_szHex[by & 15];
    }
    return str.empty() ? "(none)" : str;
}
