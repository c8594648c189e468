// The image-sensor service of a laser sensor over its command channel.
#pragma once

#include "services/QsDeviceSensorInterface.h"

class CQsXilinxEyeCmdExecuter;

/** Keeps the executer without a reference (the device owns both); no threads, no locks. */
class CQsXilinxDeviceSensorInterface final : public IQsDeviceSensorInterface
{
public:
    /** Always succeeds for a non-null out pointer. */
    static bool CreateInstance(CQsXilinxEyeCmdExecuter* pExecuter, IQsDeviceSensorInterface** ppSensor);

    int ReopenSensor() override;
    int GetSensorPhaseValue(bool bLeft, unsigned int* pValues) override;
    int GetSensorErrorStatus(int* pnStatus) override;
    int SetOutOfPhaseArea(const SQsDxRangeU& range) override;
    int GetOutOfPhaseArea(SQsDxRangeU& range) override;
    int EnableFixedPhase(unsigned char byOn) override;
    int IsEnableFixedPhase(unsigned char& byOn) override;
    int SetSensorLenType(EQsSensorLenType eType) override;
    int GetSensorLenType(EQsSensorLenType& eType) override;
    int SetFixedPhase(const unsigned int* pValues) override;
    int GetFixedPhase(unsigned int* pValues) override;
    int GetAutoDetectPhaseData(unsigned char* pBuffer, unsigned int& nLength) override;
    int EnableAutoResetPhase(unsigned char byOn) override;
    int IsEnableAutoResetPhase(int* pnStatus) override;
    int ResetPhase() override;
    int SetAutoResetPhaseThreshold(int nThreshold) override;
    int GetAutoResetPhaseThreshold(int* pnStatus) override;
    int GetAutoPhaseDeltaVal(int* pValues, int* pnStatus) override;
    int GetErrorPhaseValue(int* pValues, int* pnStatus) override;

private:
    explicit CQsXilinxDeviceSensorInterface(CQsXilinxEyeCmdExecuter* pExecuter) : m_pExecuter(pExecuter) {}
    int _Write(unsigned int nAddress, const void* pData, unsigned int nLength);
    int _Read(unsigned int nAddress, void* pData, unsigned int nLength);
    /** Low byte of a 4-byte register (0 on failure), the status to pnStatus. */
    int _ReadLowByte(unsigned int nAddress, int* pnStatus);
    int _ReadBlock(unsigned int nAddress, int* pValues, int* pnStatus);

    CQsXilinxEyeCmdExecuter* m_pExecuter;
};
