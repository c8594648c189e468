// The laser-line algorithm service of a laser sensor.
// Minimal: the calibration switches the device object uses, until the device services are built.
#pragma once

#include "device/QsXilinxDeviceRecords.h"
#include "services/QsHardwareLaserAlgo.h"

class CQsXilinxEyeCmdExecuter;

class CQsXilinxHardwareLaserAlgo : public IQsHardwareLaserAlgo
{
public:
    static bool CreateInstance(CQsXilinxEyeCmdExecuter* pExecuter, IQsOrdaneDevice* pDevice,
                               const SQsXilCapability& cap, IQsHardwareLaserAlgo** ppAlgo);
    ~CQsXilinxHardwareLaserAlgo() override;

    int UseStaticCalibParam(unsigned char byOn) override;
    int UseDynamicCalibParam(unsigned char byOn) override;
    int SetRefPlaneCalibParam(double* pPlane) override;

    bool IsUseStaticCalibParam() const { return m_bStatic != 0; }

    // ---- automatic registers (QsXilinxHardwareLaserAlgoAutoRegs.cpp) ----
    /** -59998 for a negative index, a null value or a size other than 4. */
    int SetAutoRegVal(int nIndex, const unsigned char* pData, unsigned int nSize) override;
    int GetAutoRegVal(int nIndex, unsigned char* pWord) override;
    /** The register of an automatic register index (0 for a negative one). */
    static unsigned int AutoRegAddress(int nIndex);

private:
    CQsXilinxHardwareLaserAlgo() = default;

    CQsXilinxEyeCmdExecuter* m_pExecuter = nullptr;
    unsigned char m_bStatic = 0;
};
