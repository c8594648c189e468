// The colour-camera service of a laser sensor.
// Minimal: what the device object uses (state read at creation, switches, resolution and
// pixel format), until the device services are built.
#pragma once

#include "services/QsRGBCamera.h"

class CQsXilinxEyeCmdExecuter;
class IQsDeviceAppDataStore;

class CQsXilinxRGBCamera : public IQsRGBCamera
{
public:
    static bool CreateInstance(CQsXilinxEyeCmdExecuter* pExecuter, IQsDeviceAppDataStore* pStore,
                               IQsOrdaneDevice* pDevice, CQsXilinxRGBCamera** ppCamera);
    ~CQsXilinxRGBCamera() override;

    bool IsEnable(int* pStatus) override;
    int GetResolution(SQsVideoResolution& res) override;
    int EnableAutoExpose(unsigned char byOn) override;
    int EnableAWB(unsigned char byOn) override;
    int RefreshRGBExpose() override;
    unsigned int GetRGBExpose() override;
    int Enable(unsigned char byOn) override;
    unsigned int GetColorFormat() override { return static_cast<unsigned int>(m_nColorFormat); }
    int SetIsSupportRGBHDR(unsigned char byOn) override;
    bool IsEnableColorSync(int* pStatus) override;
    int IsEnableHDR(unsigned char& byOn) override
    {
        byOn = m_bEnableHDR;
        return 0;
    }
    int GetRGBHDRImageMode(int* pStatus) override;

private:
    CQsXilinxRGBCamera() = default;
    bool _Init(IQsOrdaneDevice* pDevice, CQsXilinxEyeCmdExecuter* pExecuter, IQsDeviceAppDataStore* pStore);
    void _UpdateColorPixelFormat();
    uint32_t _ReadWord(unsigned int nAddress);
    int _WriteFlag(unsigned int nAddress, unsigned char byOn);

    CQsXilinxEyeCmdExecuter* m_pExecuter = nullptr; ///< one reference
    IQsOrdaneDevice* m_pDevice = nullptr;             ///< the owner, not referenced
    IQsDeviceAppDataStore* m_pStore = nullptr;        ///< the owner's, not referenced
    int32_t m_arrROI[4] = {0, 0, 0, 0};
    SQsVideoResolution m_resolution;
    unsigned char m_bColorSync = 0;
    unsigned char m_bEnable = 0;
    int m_nColorFormat = 3;
    unsigned char m_bSupportHDR = 0;
    unsigned char m_bEnableHDR = 0;
    int m_nHDRImageMode = 0;
    uint32_t m_nExpose = 0;
};
