// Writes a laser sensor's product data: inner libraries into free blocks of
// the custom-data area with the library head, and the multi-device
// calibration and label values of block 1023 (read, change, write back).
#pragma once

#include "core/QsInternal.h"

#include "core/QsDeviceInterface.h"
#include "services/QsEyeAlgoRecordUtils.h"

/** Observer of a library write: (data kind, blocks written so far, blocks in all). */
class IQsEyeProductDataWriteProgressNotify
{
public:
    virtual ~IQsEyeProductDataWriteProgressNotify() = default;
    virtual void OnWriteProgress(int nKind, unsigned int nDone, unsigned int nTotal) = 0;
};

/**
 * Attached to one device (held with a reference); keeps the directory it
 * read once. One writer at a time per device; no lock and no thread.
 */
class IQsEyeProductDataWriter : public IQsUnknown
{
public:
    /** 0, or -1 for a null device. */
    virtual int AttachDevice(IQsDevice* pDevice) = 0;
    virtual void DetachDevice() = 0;
    /**
     * The device id, 16 bytes (a shorter text ends at its zero), for the
     * laser-eye device types (others -80000); -79993 for a device without
     * camera operations; else the device's write status.
     */
    virtual int WriteProductID(unsigned char* pID) = 0;
    virtual int WriteInnerLib(const SQsEyeInnerAlgoLibInfo& info, const unsigned char* pData, unsigned int nSize,
                              unsigned int nExtra1, unsigned int nExtra2, IQsEyeProductDataWriteProgressNotify* pNotify) = 0;
    virtual int ClearInnerLib() = 0;
    /** -79935 when the name is not listed. */
    virtual int RemoveInnerLib(const char* pszName) = 0;
    /** Index, matrix and (laser sensors) Y band in mm; the offsets and labels are kept. */
    virtual int WriteMulDevData(unsigned int nIndex, const double matrix[3][4], const double yRange[2]) = 0;
    virtual int WriteMulDevOrder(int nOrder) = 0;
    virtual int WriteOriOffsetVal(const double offsets[3]) = 0;
    virtual int QueryInnerLibInfo(SQsEyeInnerAlgoLibInfo* pInfos, unsigned int& nCount) = 0;
    virtual int QueryFreeSpaceBlockCount(unsigned int& nFreeBlocks, unsigned int& nEndBlock) = 0;
    /** 3 writes later heads in version 3, anything else in version 4. */
    virtual void WriteInnerLibVersion(int nVersion) = 0;
};

class CQsEyeProductDataWriter : public IQsEyeProductDataWriter
{
public:
    static bool CreateInstance(IQsEyeProductDataWriter** ppOut);

    int AttachDevice(IQsDevice* pDevice) override;
    void DetachDevice() override;
    int WriteProductID(unsigned char* pID) override;
    /**
     * The 8-byte serial number of a laser-eye device that reports the
     * Ethernet flag: -80000 without camera operations or the flag (both
     * logged) and for a binocular device; 0 and nothing written for other
     * device types; else the device's write status.
     */
    int WriteSerialNumber(unsigned char* pSerial);
    int WriteInnerLib(const SQsEyeInnerAlgoLibInfo& info, const unsigned char* pData, unsigned int nSize,
                      unsigned int nExtra1, unsigned int nExtra2, IQsEyeProductDataWriteProgressNotify* pNotify) override;
    int ClearInnerLib() override;
    int RemoveInnerLib(const char* pszName) override;
    int WriteMulDevData(unsigned int nIndex, const double matrix[3][4], const double yRange[2]) override;
    int WriteMulDevOrder(int nOrder) override;
    int WriteOriOffsetVal(const double offsets[3]) override;
    int QueryInnerLibInfo(SQsEyeInnerAlgoLibInfo* pInfos, unsigned int& nCount) override;
    int QueryFreeSpaceBlockCount(unsigned int& nFreeBlocks, unsigned int& nEndBlock) override;
    void WriteInnerLibVersion(int nVersion) override { m_nVersion = nVersion; }

private:
    CQsEyeProductDataWriter() = default;
    ~CQsEyeProductDataWriter() override;
    int _ReadLibHead();
    int _WriteLibHead();
    int _QueryCurFreeBlock(std::vector<SQsBlockRange>& vecFree, unsigned int& nFreeBlocks);
    int _WriteBlockData(int nKind, const unsigned char* pData, unsigned int nSize, const std::vector<SQsBlockRange>& vecRuns,
                        IQsEyeProductDataWriteProgressNotify* pNotify);
    /** The multi-device block: fnChange(image, bHasImage) edits it, then it is written back. */
    template <class F> int _ChangeMulDevBlock(bool bTypeCheck, bool bStopOnBivaneReadFailure, F&& fnChange);

    IQsDevice* m_pDevice = nullptr;
    bool m_bHeadRead = false;
    int m_nVersion = -1;
    unsigned int m_nFirstBlock = 56;
    unsigned int m_nEndBlock = 1024;
    std::vector<SQsEyeInnerAlgoLibInfoEx> m_vecLibs;
};
