// A running SDK whose handle registry holds stand-in devices of the test:
// Add gives a device a handle; at the end the handles are closed, the SDK is
// destroyed and every device must be back at the one reference the fixture
// holds (no export kept one).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/QsCoreStandIns.h"

class CQsDeviceHandleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
        m_pCenter = QsTestCenter();
        ASSERT_NE(m_pCenter, nullptr);
    }
    void TearDown() override
    {
        CloseAll();
        for (IQsDevice* p : m_vecDevices) {
            EXPECT_EQ(p->GetRefCount(), 1u);
            p->Release();
        }
    }
    /** A handle of pDevice; the fixture takes over the creation reference. */
    void* Add(IQsDevice* pDevice)
    {
        m_vecDevices.push_back(pDevice);
        void* h = m_pCenter->CreateHandle(pDevice);
        m_vecHandles.push_back(h);
        return h;
    }
    /** Closes every handle and destroys the SDK (the handles then stand for nothing). */
    void CloseAll()
    {
        if (m_pCenter != nullptr) {
            for (void* h : m_vecHandles)
                m_pCenter->DestroyHandle(h);
        }
        m_vecHandles.clear();
        QsSafeRelease(&m_pCenter);
        QsDx_Destroy();
    }

    CQsSDKDeviceCenter* m_pCenter = nullptr;
    std::vector<IQsDevice*> m_vecDevices;
    std::vector<void*> m_vecHandles;
};
