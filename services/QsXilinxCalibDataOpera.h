// The calibration-data service of a laser sensor (minimal until the device services are built).
#pragma once

#include "device/QsXilinxDeviceRecords.h"
#include "services/QsDeviceCalibDataOpera.h"

class CQsXilinxEyeCmdExecuter;

class CQsXilinxCalibDataOpera : public IQsDeviceCalibDataOpera
{
public:
    static bool CreateInstance(unsigned int nProjectType, unsigned int nLinkSpeed, CQsXilinxEyeCmdExecuter* pExecuter,
                               IQsDeviceAppDataStore* pStore, const SQsVideoResolution& res,
                               const SQsXilCapability& cap, IQsDeviceCalibDataOpera** ppOpera);
    ~CQsXilinxCalibDataOpera() override;

    int ReadRef3D(SQsDx3DPoint& point) override;
    int WriteRef3D(const SQsDx3DPoint& point) override;

    static constexpr unsigned int s_nRegRef3D = 0x300084;

private:
    CQsXilinxCalibDataOpera() = default;

    CQsXilinxEyeCmdExecuter* m_pExecuter = nullptr;
};
