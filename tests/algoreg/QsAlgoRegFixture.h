// A laser sensor opened on the simulated sensor over loopback, for the
// algorithm-register tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "common/QsSimDeviceRecord.h"
#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimLaserAlgo.h"
#include "sim/QsSimRegisterMap.h"
#include "sim/QsSimSensor.h"

#include "QsDxSDK.h"

// Starts the simulated sensor and the library but leaves the device closed, so a test can first
// change registers or set hooks that are read at open. Each test then calls Open() itself.
class CQsAlgoRegTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_profile.Install(m_sim);
        ASSERT_TRUE(m_sim.StartOnLoopback());
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
    }
    void TearDown() override
    {
        // The handle is null when a test did not get as far as opening. The sensor is stopped
        // last, so it can still answer while the device closes.
        if (m_hDevice != nullptr) QsDx_CloseDevice(m_hDevice);
        QsDx_Destroy();
        m_sim.Stop();
    }
    void Open()
    {
        int nErr = 1;
        m_hDevice = QsSimOpenDevice(m_sim.GetAddress(), "sim-algo-key", &nErr);
        ASSERT_NE(m_hDevice, nullptr) << nErr;
        // Opening causes requests of its own; dropping them lets the tests count just what their
        // own calls send.
        m_sim.ClearRequests();
    }
    uint32_t Reg(uint32_t nAddress) { return m_sim.Registers().ReadU32(nAddress); }
    /** Addresses of the register writes since the last ClearRequests, in order. */
    std::vector<uint32_t> Writes() const
    {
        std::vector<uint32_t> vec;
        for (const SQsSimRequest& r : m_sim.GetRequests(2)) vec.push_back(r.Word(0));
        return vec;
    }
    static const SQsSimAlgoReg& Named(const char* pszName)
    {
        for (const SQsSimAlgoReg& reg : QsSimLaserAlgo::AutoRegisters())
            if (std::strcmp(reg.pszName, pszName) == 0) return reg;
        // A misspelt name ends the test with that name as the message instead of returning some
        // other register.
        throw std::runtime_error(pszName);
    }

    CQsSimSensor m_sim;
    CQsSimDeviceProfile m_profile;
    void* m_hDevice = nullptr;
};

/** A value inside the register's range that differs from its default. */
inline double NonDefault(const SQsSimAlgoReg& reg)
{
    const double dStep = reg.nType == 2 ? 0.25 : 1.0;
    // With a default of 1, a step of 1 and a maximum of 1, the sum 2 is too high and the minimum
    // is taken instead.
    return reg.dDefault + dStep <= reg.dMax ? reg.dDefault + dStep : reg.dMin;
}

inline uint32_t WordOf(const SQsSimAlgoReg& reg, double dValue)
{
    // Putting the value in place of the default lets DefaultWord() do the encoding, so both kinds
    // of words follow one rule.
    SQsSimAlgoReg copy = reg;
    copy.dDefault = dValue;
    return QsSimLaserAlgo::DefaultWord(copy);
}
