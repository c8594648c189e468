// The debug service of a laser sensor: bulk debug data, test output and
// pattern switches, logs, interrupt counters, the real-time clock and the
// log kept in the sensor's eMMC.
#pragma once

#include "core/QsDeviceInterface.h"
#include "device/QsXilinxDeviceRecords.h"

/** Debug data kinds: 1, 2, 3, 4, 12 and 13 travel in chunks, every other kind in one request. */
constexpr unsigned int QS_DEBUG_CMD_REBOOT = 22;

/**
 * Reference counted. Every request blocks on the caller's thread (the
 * command channel serialises them) and returns 0, a library code or the
 * sensor's own code unless stated. The defaults answer "not offered" (-80000)
 * so that a stand-in implements only what it needs.
 */
class IQsDeviceDebugInterface : public IQsUnknown
{
public:
    /** The debug capability record: 32 flag bits that the sensor defines. */
    struct SQsDebugCap
    {
        uint32_t nFlags = 0;
    };

    /** True for the kinds that travel in chunks. */
    static bool IsChunkedKind(unsigned int nKind)
    {
        return (nKind >= 1 && nKind <= 4) || nKind == 12 || nKind == 13;
    }

    /**
     * Writes nSize bytes of pData (may be null with 0) as debug data of kind
     * nCmd: one request, or for a chunked kind begin, chunks of 32768 bytes
     * and end. 0, or the first failing request's status (nothing more is sent then).
     */
    virtual int WriteDebugData(unsigned int nCmd, const unsigned char* pData, unsigned int nSize) = 0;
    /**
     * Chunked kinds: nLength bytes into pBuffer in 1024-byte chunks, each
     * carrying the first u32 of pParam; a failed chunk leaves its part of the
     * buffer as it was and the others are still read; the first failing
     * chunk's status is returned. Other kinds: pBuffer/nLength are the request
     * data (at most 32780 bytes), and a reply of exactly nExpected bytes goes
     * to pParam (-1 for another size).
     */
    virtual int ReadDebugData(unsigned int nKind, unsigned char* pBuffer, unsigned int nLength, unsigned char* pParam,
                              unsigned int nExpected)
    {
        (void)nKind; (void)pBuffer; (void)nLength; (void)pParam; (void)nExpected;
        return -80000;
    }

    /** The raw-picture switch (a host value, 1 at creation); refused with -79971 during automatic detection. */
    virtual int EnableOriPicMode(unsigned char byOn) { (void)byOn; return -80000; }
    virtual bool IsEnableOriPicMode() { return false; }
    /** Sub-commands 9 and 10; refused with -79971 during automatic detection. */
    virtual int SetAlgoMask(unsigned int nMask) { (void)nMask; return -80000; }
    virtual int SetDebugCap(const SQsDebugCap& cap) { (void)cap; return -80000; }
    /** Sub-commands 14, 18 and 25. */
    virtual int ToggleLight() { return -80000; }
    virtual int SetTestPatten(unsigned int nPattern) { (void)nPattern; return -80000; }
    virtual int EnablePrintLog(unsigned char byOn) { (void)byOn; return -80000; }
    /** Sub-command 34: the number of swing log lines, 32 when the request fails. */
    virtual int GetSwingLogCount() { return 32; }
    /** Swing log line nIndex into a 256-byte text buffer (cut to 255 characters and a terminator). */
    virtual int GetSwingLog(int nIndex, char* pszText) { (void)nIndex; (void)pszText; return -80000; }
    /** Sub-command 27: the reply block with a reference for the caller (arguments are the sensor's). */
    virtual int ReadSwingRegVal(unsigned int nFirst, unsigned int nSecond, IQsMemBlock** ppBlock)
    {
        (void)nFirst; (void)nSecond; (void)ppBlock;
        return -80000;
    }
    /** Message 200 {7, type}. */
    virtual int SetOutputLaserDataType(int nType) { (void)nType; return -80000; }
    /** Sub-command 26. */
    virtual int EnableShowCModeImage(unsigned char byOn) { (void)byOn; return -80000; }
    /** Register 0x720000. */
    virtual int EnableSwingLog(unsigned char byOn) { (void)byOn; return -80000; }
    /** Logs every swing log line, the newest first. */
    virtual void PrintSwingLog() {}
    /** Sub-command 29. */
    virtual int EnableOutputTestData(unsigned char byOn) { (void)byOn; return -80000; }
    /** Message 200 {30}: the swing calibration ROIs (left, right); -79929 for a reply shorter than 32 bytes. */
    virtual int GetSwingCalibROI(SQsXilROIRect* pLeft, SQsXilROIRect* pRight)
    {
        (void)pLeft; (void)pRight;
        return -80000;
    }
    /** Sub-command 32: a debug address of the sensor. */
    virtual int GetDebugAddr(int nIndex, unsigned int* pnAddress) { (void)nIndex; (void)pnAddress; return -80000; }
    /** Register 0x700048: the Ethernet send data length in bytes. */
    virtual int SetEthSendDataLength(unsigned int nLength) { (void)nLength; return -80000; }
    /** Register 0x50002C: three interrupt counters. */
    virtual int GetInterruptTimes(unsigned int* pnTimes) { (void)pnTimes; return -80000; }
    /** Register 0x500030, written without data. */
    virtual int ClearInterruptTime() { return -80000; }
    /** Register 0x700068 (0 when the read fails), the status to pnStatus. */
    virtual int QueryRTCStatus(int* pnStatus) { if (pnStatus != nullptr) *pnStatus = -80000; return 0; }
    /** Register 0x500040. */
    virtual int SetSwingAngleResolution(unsigned int nIndex) { (void)nIndex; return -80000; }
    /** Register 0x500040: index 0 to 3 of the swing angle resolution; the read status to *pStatus. */
    virtual int GetSwingAngleResolution(int* pStatus)
    {
        if (pStatus != nullptr) *pStatus = -80000;
        return 0;
    }
    /** Sub-command 8. */
    virtual int ClearProgramInfo() { return -80000; }
    /** A host flag of the debug service (no device access). */
    virtual void EnterDebugMode(unsigned char byOn) { (void)byOn; }
    virtual bool IsEnterDebugMode() { return false; }
    /** Message 200 {31}: the sensor's reference x, y, z. */
    virtual int GetRefXYZ(int* pX, int* pY, int* pZ) { (void)pX; (void)pY; (void)pZ; return -80000; }
    /**
     * Log nSelector of the sensor's eMMC: min(log size, *pnCapacity) bytes
     * into pBuffer in pieces of 1024 bytes; -59998 without a capacity
     * pointer; the capacity is not changed.
     */
    virtual int GetLogFromEMMC(unsigned char bySelector, unsigned char* pBuffer, unsigned int* pnCapacity)
    {
        (void)bySelector; (void)pBuffer; (void)pnCapacity;
        return -80000;
    }
    /** Sub-command 38 (0 when it fails), the status to pnStatus. */
    virtual int GetCurrentCalibParam(int* pnStatus) { if (pnStatus != nullptr) *pnStatus = -80000; return 0; }
    /** Sub-command 39: ten doubles. */
    virtual int GetTestSwingTime(double* pTimes) { (void)pTimes; return -80000; }
};
