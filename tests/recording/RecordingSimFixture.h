// The initialised library with one laser sensor open against the simulated sensor.
#pragma once

#include <gtest/gtest.h>

#include "common/QsSimDeviceRecord.h"
#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimSensor.h"

#include "QsDxSDK.h"

class CQsRecordingSimTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_profile.Install(m_sim, m_param);
        ASSERT_TRUE(m_sim.StartOnLoopback());
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
        SQsDxEyeDeviceInfoEx info = QsSimDeviceRecord(m_sim.GetAddress(), "recording-key");
        int nErr = 1;
        m_hDevice = QsDx_OpenDevice(reinterpret_cast<const SQsDxBivaneInfo*>(&info), nullptr, &nErr);
        ASSERT_NE(m_hDevice, nullptr) << nErr;
    }
    void TearDown() override
    {
        if (m_hDevice != nullptr) QsDx_CloseDevice(m_hDevice);
        QsDx_Destroy();
        m_sim.Stop();
    }

    SQsSimDeviceProfileParam m_param;
    CQsSimSensor m_sim;
    CQsSimDeviceProfile m_profile;
    void* m_hDevice = nullptr;
};
