// A laser sensor opened through the exported functions against the simulated
// sensor with the moving scene, and what the sensor saw of the settings.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "core/QsCoreStandIns.h"
#include "common/QsSimDeviceRecord.h"
#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimLaserScene.h"
#include "sim/QsSimSensor.h"

#include "QsDxSDK.h"
#include "QsGlobalSetting.h"

class CQsRoadFixture : public ::testing::Test
{
public:
    /** A result callback that only counts the lines (user: a std::atomic<int>). */
    static int CountLine(SQsDx3DPosition*, SQsDx2DPosition*, int, unsigned long long, double, double, SQsDxImageData*,
                         SQsDxImageData*, void* pUser)
    {
        ++*static_cast<std::atomic<int>*>(pUser);
        return 0;
    }

protected:
    /** Profile settings a test can change before SetUp opens the device. */
    virtual SQsSimDeviceProfileParam ProfileParam() { return SQsSimDeviceProfileParam(); }
    virtual SQsSimLaserSceneParam SceneParam() { return SQsSimLaserSceneParam(); }
    /** Further sensor set-up before the device opens. */
    virtual void BeforeOpen() {}

    void SetUp() override
    {
        m_profile.Install(m_sim, ProfileParam());
        m_scene.Install(m_sim, SceneParam());
        BeforeOpen();
        ASSERT_TRUE(m_sim.StartOnLoopback());
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
        SQsDxEyeDeviceInfoEx info = QsSimDeviceRecord(m_sim.GetAddress(), "road-key");
        int nErr = 1;
        m_hDevice = QsDx_OpenDevice(reinterpret_cast<const SQsDxBivaneInfo*>(&info), nullptr, &nErr);
        ASSERT_NE(m_hDevice, nullptr) << nErr;
        m_sim.ClearRequests();
    }
    void TearDown() override
    {
        if (m_hDevice != nullptr) QsDx_CloseDevice(m_hDevice);
        QsDx_Destroy();
        m_scene.StopStream();
        m_sim.Stop();
    }

    /** The value bytes of every register write (command 2) to nAddress, in order. */
    std::vector<std::vector<unsigned char>> Writes(uint32_t nAddress) const
    {
        std::vector<std::vector<unsigned char>> vec;
        for (const SQsSimRequest& request : m_sim.GetRequests(2)) {
            if (request.vecPayload.size() >= 4 && request.Word(0) == nAddress) {
                vec.emplace_back(request.vecPayload.begin() + 4, request.vecPayload.end());
            }
        }
        return vec;
    }
    static std::vector<unsigned char> U32(uint32_t n)
    {
        std::vector<unsigned char> vec(4);
        std::memcpy(vec.data(), &n, 4);
        return vec;
    }
    static std::vector<unsigned char> U32s(std::initializer_list<uint32_t> lst)
    {
        std::vector<unsigned char> vec;
        for (uint32_t n : lst) {
            const std::vector<unsigned char> one = U32(n);
            vec.insert(vec.end(), one.begin(), one.end());
        }
        return vec;
    }

    // The scene pushes into the sensor from a thread of its own: declared after it, it ends first.
    CQsSimSensor m_sim;
    CQsSimDeviceProfile m_profile;
    CQsSimLaserScene m_scene;
    void* m_hDevice = nullptr;
};
