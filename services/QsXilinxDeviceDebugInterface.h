// The debug service of a laser sensor: message 200 sub-commands and the raw-picture switch.
// Minimal: what the device object calls, until the device services are built.
#pragma once

#include "services/QsDeviceDebugInterface.h"

class CQsXilinxEyeCmdExecuter;

class CQsXilinxDeviceDebugInterface : public IQsDeviceDebugInterface
{
public:
    static bool CreateInstance(IQsOrdaneDevice* pDevice, CQsXilinxEyeCmdExecuter* pExecuter,
                               IQsDeviceDebugInterface** ppDebug);
    ~CQsXilinxDeviceDebugInterface() override;

    int WriteDebugData(unsigned int nCmd, const unsigned char* pData, unsigned int nSize) override;
    bool IsEnableOriPicMode() override { return m_bOriPicMode != 0; }
    int GetRefXYZ(int* pX, int* pY, int* pZ) override;
    int GetSwingAngleResolution(int* pStatus) override;
    int GetSwingCalibROI(SQsXilROIRect* pLeft, SQsXilROIRect* pRight) override;
    bool IsEnterDebugMode() override { return m_bDebugMode != 0; }
    int SetOutputLaserDataType(int nType) override;

    static constexpr unsigned int s_nMsgDebug = 200;
    static constexpr unsigned int s_nSubRefXYZ = 31;
    static constexpr unsigned int s_nSubSwingCalibROI = 30;
    static constexpr unsigned int s_nSubOutputLaserType = 7;

private:
    CQsXilinxDeviceDebugInterface() = default;

    CQsXilinxEyeCmdExecuter* m_pExecuter = nullptr;
    unsigned char m_bOriPicMode = 0;
    unsigned char m_bDebugMode = 0;
};
