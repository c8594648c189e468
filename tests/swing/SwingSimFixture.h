// A laser sensor with a swing motor over loopback: the simulated sensor's
// swing profile, its motor board scripted before the device object opens, and
// the swing-motor service that the device object creates.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "device/QsXilinxTessilDevice.h"
#include "services/QsXilinxDevSwingMotorDevice.h"
#include "common/QsSimDeviceRecord.h"
#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimSensor.h"
#include "sim/QsSimSwingMotor.h"

/** A capture side that drops every block (the swing tests only need a running stream). */
class CQsSwingNullDataCallBack : public IQsEyeDeviceDataCallBack
{
public:
    void OnOutputResultBlock(IQsDataBlock* pBlock) override { (void)pBlock; }
};

class CQsSwingSimFixture : public ::testing::Test
{
protected:
    using Swing = CQsXilinxDevSwingMotorDevice;

    void SetUp() override
    {
        ASSERT_TRUE(QsCreateRandomMemPool(1.0, &m_pBlockPool));
        ASSERT_TRUE(QsCreateSurfacePool(m_pBlockPool, &m_pSurfacePool));
        SQsSimDeviceProfileParam param;
        param.bSwingScanMode1 = true;
        m_profile.Install(m_sim, param);
        ASSERT_TRUE(m_sim.StartOnLoopback());
    }

    void TearDown() override
    {
        CloseDevice();
        m_sim.Stop();
        QsSafeRelease(&m_pSurfacePool);
        QsSafeRelease(&m_pBlockPool);
    }

    CQsSimSwingMotor& Board() { return m_profile.SwingMotor(); }

    /** Scripts the motor board (before the open, or between two opens). */
    void Script(const std::function<void(SQsSimSwingState&)>& fn) { Board().Modify(fn); }

    /** Opens a device object on the sensor; m_pSwing is its swing service (null when it has none). */
    void OpenDevice()
    {
        SQsDxEyeDeviceInfoEx info = QsSimDeviceRecord(m_sim.GetAddress(), "swing-device-key");
        IQsEyeDevice* pEye = nullptr;
        ASSERT_TRUE(QsCreateXilinxTessilDevice(info, m_pSurfacePool, m_pBlockPool, &pEye));
        m_pDevice = dynamic_cast<CQsXilinxTessilDevice*>(pEye);
        ASSERT_NE(m_pDevice, nullptr);
        SQsDeviceInstallParam install;
        ASSERT_EQ(m_pDevice->Open(&install), 0);
        IQsSwingMotorDevice* pSwing = nullptr;
        if (m_pDevice->QuerySwingDevice(&pSwing)) m_pSwing = dynamic_cast<Swing*>(pSwing);
        if (m_pSwing == nullptr) QsSafeRelease(&pSwing);
    }

    void CloseDevice()
    {
        QsSafeRelease(&m_pSwing);
        if (m_pDevice != nullptr) {
            if (m_pDevice->IsAutoDetecting()) m_pDevice->EndGetAutoDetect();
            m_pDevice->Uninstall();
            m_pDevice->Close();
        }
        QsSafeRelease(&m_pDevice);
    }

    /** A second device object on the same sensor: what the service reads at its start. */
    void Reopen()
    {
        CloseDevice();
        OpenDevice();
    }

    /** The codes of the messages the board received since the last clear. */
    std::vector<int> Codes()
    {
        std::vector<int> vec;
        for (const auto& m : Board().Messages()) vec.push_back(m.byCode);
        return vec;
    }
    /** The codes other than status queries (what was commanded). */
    std::vector<int> Commands()
    {
        std::vector<int> vec;
        for (const auto& m : Board().Messages())
            if (m.byCode != 0x0F && m.byCode != 0x12) vec.push_back(m.byCode);
        return vec;
    }

    /** The values written to a register, oldest first. */
    std::vector<std::vector<unsigned char>> RegisterWrites(uint32_t nAddress)
    {
        std::vector<std::vector<unsigned char>> vec;
        for (const auto& r : m_sim.GetRequests()) {
            if (r.nCommand == 2 && r.vecPayload.size() >= 4 && r.Word(0) == nAddress) {
                vec.emplace_back(r.vecPayload.begin() + 4, r.vecPayload.end());
            }
        }
        return vec;
    }

    CQsSimSensor m_sim;
    CQsSimDeviceProfile m_profile;
    IQsRandomMemBlockPool* m_pBlockPool = nullptr;
    IQsSurfacePool* m_pSurfacePool = nullptr;
    CQsXilinxTessilDevice* m_pDevice = nullptr;
    Swing* m_pSwing = nullptr;
    CQsSwingNullDataCallBack m_callBack;
};
