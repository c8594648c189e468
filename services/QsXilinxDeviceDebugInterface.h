// The debug service of a laser sensor over its command channel: message 200
// sub-commands, a few registers and the raw-picture and debug-mode switches.
#pragma once

#include "services/QsDeviceDebugInterface.h"

#include <vector>

class CQsXilinxEyeCmdExecuter;

/**
 * Holds a reference on the executer, the device without one (asked whether
 * automatic detection runs). No threads and no lock of its own: the two
 * switches are plain fields.
 */
class CQsXilinxDeviceDebugInterface : public IQsDeviceDebugInterface
{
public:
    static bool CreateInstance(IQsOrdaneDevice* pDevice, CQsXilinxEyeCmdExecuter* pExecuter,
                               IQsDeviceDebugInterface** ppDebug);
    ~CQsXilinxDeviceDebugInterface() override;

    int WriteDebugData(unsigned int nCmd, const unsigned char* pData, unsigned int nSize) override;
    int ReadDebugData(unsigned int nKind, unsigned char* pBuffer, unsigned int nLength, unsigned char* pParam,
                      unsigned int nExpected) override;
    int EnableOriPicMode(unsigned char byOn) override;
    bool IsEnableOriPicMode() override { return m_bOriPicMode != 0; }
    int SetAlgoMask(unsigned int nMask) override;
    int SetDebugCap(const SQsDebugCap& cap) override;
    int ToggleLight() override { return _SendWords({s_nSubToggleLight}); }
    int SetTestPatten(unsigned int nPattern) override { return _SendWords({s_nSubTestPattern, nPattern}); }
    int EnablePrintLog(unsigned char byOn) override { return _SendWords({s_nSubPrintLog, byOn}); }
    int GetSwingLogCount() override;
    int GetSwingLog(int nIndex, char* pszText) override;
    int ReadSwingRegVal(unsigned int nFirst, unsigned int nSecond, IQsMemBlock** ppBlock) override;
    int SetOutputLaserDataType(int nType) override
    {
        return _SendWords({s_nSubOutputLaserType, static_cast<uint32_t>(nType)});
    }
    int EnableShowCModeImage(unsigned char byOn) override { return _SendWords({s_nSubShowCModeImage, byOn}); }
    int EnableSwingLog(unsigned char byOn) override { return _WriteU32(s_nRegSwingLogOn, byOn); }
    void PrintSwingLog() override;
    int EnableOutputTestData(unsigned char byOn) override { return _SendWords({s_nSubOutputTestData, byOn}); }
    int GetSwingCalibROI(SQsXilROIRect* pLeft, SQsXilROIRect* pRight) override;
    int GetDebugAddr(int nIndex, unsigned int* pnAddress) override;
    int SetEthSendDataLength(unsigned int nLength) override { return _WriteU32(s_nRegEthSendLength, nLength); }
    int GetInterruptTimes(unsigned int* pnTimes) override;
    int ClearInterruptTime() override;
    int QueryRTCStatus(int* pnStatus) override;
    int SetSwingAngleResolution(unsigned int nIndex) override { return _WriteU32(s_nRegSwingAngleRes, nIndex); }
    int GetSwingAngleResolution(int* pStatus) override;
    int ClearProgramInfo() override { return _SendWords({s_nSubClearProgramInfo}); }
    void EnterDebugMode(unsigned char byOn) override { m_bDebugMode = byOn; }
    bool IsEnterDebugMode() override { return m_bDebugMode != 0; }
    int GetRefXYZ(int* pX, int* pY, int* pZ) override;
    int GetLogFromEMMC(unsigned char bySelector, unsigned char* pBuffer, unsigned int* pnCapacity) override;
    int GetCurrentCalibParam(int* pnStatus) override;
    int GetTestSwingTime(double* pTimes) override;

    static constexpr unsigned int s_nMsgDebug = 200;
    static constexpr uint32_t s_nSubOutputLaserType = 7;
    static constexpr uint32_t s_nSubClearProgramInfo = 8;
    static constexpr uint32_t s_nSubAlgoMask = 9;
    static constexpr uint32_t s_nSubDebugCap = 10;
    static constexpr uint32_t s_nSubToggleLight = 14;
    static constexpr uint32_t s_nSubTestPattern = 18;
    static constexpr uint32_t s_nSubPrintLog = 25;
    static constexpr uint32_t s_nSubShowCModeImage = 26;
    static constexpr uint32_t s_nSubSwingRegVal = 27;
    static constexpr uint32_t s_nSubOutputTestData = 29;
    static constexpr uint32_t s_nSubSwingCalibROI = 30;
    static constexpr uint32_t s_nSubRefXYZ = 31;
    static constexpr uint32_t s_nSubDebugAddr = 32;
    static constexpr uint32_t s_nSubSwingLogCount = 34;
    static constexpr uint32_t s_nSubEMMCLogSize = 36;
    static constexpr uint32_t s_nSubEMMCLogRead = 37;
    static constexpr uint32_t s_nSubCalibParam = 38;
    static constexpr uint32_t s_nSubTestSwingTime = 39;
    static constexpr uint32_t s_nReadBeginMark = 0x83000000u;
    static constexpr uint32_t s_nReadChunk = 1024;
    static constexpr uint32_t s_nWriteChunk = 32768;
    static constexpr uint32_t s_nEMMCPiece = 1024;
    static constexpr uint32_t s_nMaxSingleRequest = 32784;
    static constexpr unsigned int s_nRegInterruptTimes = 0x50002C;
    static constexpr unsigned int s_nRegInterruptClear = 0x500030;
    static constexpr unsigned int s_nRegSwingLogLine = 0x50003C;
    static constexpr unsigned int s_nRegSwingAngleRes = 0x500040;
    static constexpr unsigned int s_nRegEthSendLength = 0x700048;
    static constexpr unsigned int s_nRegRTCStatus = 0x700068;
    static constexpr unsigned int s_nRegSwingLogOn = 0x720000;
    static constexpr unsigned int s_nSwingLogText = 256;

private:
    CQsXilinxDeviceDebugInterface() = default;
    /** A status request of 32-bit words. */
    int _SendWords(std::initializer_list<uint32_t> words);
    int _SendBytes(const std::vector<unsigned char>& vecPayload);
    /** A reply request of 32-bit words; the reply bytes go to vecReply. */
    int _QueryWords(std::initializer_list<uint32_t> words, std::vector<unsigned char>& vecReply);
    /** A reply request whose reply must hold at least nSize bytes (-79929 otherwise), copied to pOut. */
    int _QueryFixed(std::initializer_list<uint32_t> words, void* pOut, size_t nSize);
    int _WriteU32(unsigned int nAddress, uint32_t nValue);
    int _ReadU32(unsigned int nAddress, uint32_t& nValue);
    /** -79971 with the log line while the device runs automatic detection. */
    bool _IsCapturing();

    CQsXilinxEyeCmdExecuter* m_pExecuter = nullptr;
    IQsOrdaneDevice* m_pDevice = nullptr;
    unsigned char m_bOriPicMode = 1;
    unsigned char m_bDebugMode = 0;
};
