// A simulated laser sensor on loopback and the device the library opened on
// it through the exported functions, closed again after each test.
#pragma once

#include <gtest/gtest.h>

#include "common/QsSimDeviceRecord.h"
#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimSensor.h"

#include "QsDxSDK.h"

/**
 * The test installs what the sensor serves into m_sim (m_profile and the
 * like), then calls _StartAndOpen. TearDown closes the device, destroys the
 * library, calls _StopScene and stops the sensor.
 */
class CQsSimDeviceTest : public ::testing::Test
{
protected:
    /** Starts the sensor on loopback, initialises the library and opens the sensor as pszKey into m_hDevice. */
    void _StartAndOpen(const char* pszKey)
    {
        ASSERT_TRUE(m_sim.StartOnLoopback());
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
        int nErr = 1;
        m_hDevice = QsSimOpenDevice(m_sim.GetAddress(), pszKey, &nErr);
        ASSERT_NE(m_hDevice, nullptr) << nErr;
    }
    /** Stops what streams from the sensor: after the library is gone, before the sensor stops. */
    virtual void _StopScene() {}
    void TearDown() override
    {
        if (m_hDevice != nullptr) QsDx_CloseDevice(m_hDevice);
        QsDx_Destroy();
        _StopScene();
        m_sim.Stop();
    }

    CQsSimSensor m_sim;
    CQsSimDeviceProfile m_profile;
    void* m_hDevice = nullptr;
};
