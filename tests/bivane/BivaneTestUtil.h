// Opening the stand-in plug-in's simulated binocular device through the exports.
#pragma once

#include <gtest/gtest.h>

#include "QsDxSDK.h"

/** After QsDx_Init: searches binocular devices only and opens the one found with resolution index 1. */
inline void OpenSimulatedBivane(void** phDevice, SQsDxBivaneInfo* pInfo = nullptr)
{
    ASSERT_EQ(QsDx_ResearchDevice(0x1), 0);
    SQsDxBivaneInfo info = {};
    int nCount = 1;
    ASSERT_EQ(QsDx_GetBivaneDeviceInfo(&info, &nCount), 0);
    ASSERT_EQ(nCount, 1);
    if (pInfo != nullptr) *pInfo = info;
    SQsDxOpenDeviceParam param;
    param.nResolution = 1;
    int nErr = 1;
    *phDevice = QsDx_OpenDevice(&info, &param, &nErr);
    ASSERT_EQ(nErr, 0);
    ASSERT_NE(*phDevice, nullptr);
}

/** The library initialised and the simulated binocular device open in m_hDevice. */
class CQsOpenBivaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
        OpenSimulatedBivane(&m_hDevice);
    }
    void TearDown() override
    {
        QsDx_CloseDevice(m_hDevice);
        QsDx_Destroy();
    }
    void* m_hDevice = nullptr;
};
