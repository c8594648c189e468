// A simulated laser sensor on loopback with its special commands and the
// scene of one detection function, opened through the exported functions;
// and a sensor without any such function.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "common/QsSimDeviceTest.h"
#include "sim/QsSimSpecialCommands.h"

#include "QsDxSDK.h"

/**
 * TScene has Install(sensor, special commands, param) and StopStream().
 * The test calls _OpenScene from its own Open; TearDown closes the device,
 * destroys the library, stops the scene's stream and the sensor.
 */
template <class TScene, class TParam> class CQsSimSpecialFixture : public CQsSimDeviceTest
{
protected:
    /**
     * Installs the profile, a detect ROI of columns 0..nRoiWidth and rows
     * 0..1024 in all four pairs, the special commands and the scene with
     * m_param; a project type other than 0 is written to its register.
     * Then starts the sensor, initialises the library and opens the sensor
     * as pszKey into m_hDevice.
     */
    void _OpenScene(int32_t nRoiWidth, const char* pszKey, uint32_t nProjectType = 0)
    {
        m_profile.Install(m_sim);
        const int32_t arrROI[16] = {0, nRoiWidth, 0, 1024, 0, nRoiWidth, 0, 1024,
                                    0, nRoiWidth, 0, 1024, 0, nRoiWidth, 0, 1024};
        m_sim.Registers().Define(0x40006C, sizeof(arrROI), arrROI);
        m_special.Install(m_sim);
        m_scene.Install(m_sim, m_special, m_param);
        if (nProjectType != 0) m_sim.Registers().WriteU32(0x700000, nProjectType);
        _StartAndOpen(pszKey);
    }
    void _StopScene() override { m_scene.StopStream(); }

    CQsSimSpecialCommands m_special;
    TScene m_scene;
    TParam m_param;
};

/** A sensor of the profile's project type 1, which has none of the detection functions, opened in Open. */
class CQsSimPlainSensorTest : public CQsSimDeviceTest
{
protected:
    void Open(const char* pszKey)
    {
        m_profile.Install(m_sim);
        _StartAndOpen(pszKey);
    }
};
