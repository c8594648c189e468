// The calibration-data service of a laser sensor.
#pragma once

#include "device/QsXilinxDeviceRecords.h"
#include "services/QsDeviceCalibDataOpera.h"

#include <cstdint>

class CQsXilinxEyeCmdExecuter;

/**
 * Reads and writes the calibration data of one open sensor over its command
 * executer (held with a reference). Data areas are addressed by storage
 * address (commands 13 and 14) or, with capability bit 27, by a small index
 * (command 208 with the prefix 1 for writes, 2 for reads); the calibration
 * block, the map description and the flag block always use addresses.
 *
 * The flag block (512 bytes at 0x1FEFFFFF) records which data were written:
 * "QSDB", u32 8, u32 version 1, u32 index bits, "QSDE", zeros. It is read at
 * creation and rewritten after each successful stereo-map, calibration-block
 * or description write. No lock: callers use it from one thread at a time.
 */
class CQsXilinxCalibDataOpera : public IQsDeviceCalibDataOpera
{
public:
    /**
     * @param nProjectType    type 3 selects the second pair of stereo-map areas and lifts their size check
     * @param nDeviceVersion  compared with register 0x710018 before a one-piece colour-map read
     */
    static bool CreateInstance(unsigned int nProjectType, unsigned int nDeviceVersion,
                               CQsXilinxEyeCmdExecuter* pExecuter, IQsDeviceAppDataStore* pStore,
                               const SQsVideoResolution& res, const SQsXilCapability& cap,
                               IQsDeviceCalibDataOpera** ppOpera);
    ~CQsXilinxCalibDataOpera() override;

    int WriteRef3D(const SQsDx3DPoint& point) override;
    int ReadRef3D(SQsDx3DPoint& point) override;
    int WriteMap(unsigned char bLeft, const unsigned char* pData, unsigned int nLength) override;
    int ReadMap(unsigned char bLeft, unsigned char* pBuffer, unsigned int nLength) override;
    bool IsSupportSparseMapData() const override { return m_sCapability.Has(23); }
    int WriteSparseMapData(unsigned char bCMode, unsigned char bLeft, const unsigned char* pData,
                           unsigned int nLength) override;
    int ReadSparseMapData(unsigned char bCMode, unsigned char bLeft, unsigned char* pBuffer,
                          unsigned int nLength) override;
    int GetSparseMapReg(unsigned char bLeft, unsigned char* pBuffer, unsigned int nLength) override;
    int FastGetMapData(unsigned char bLeft, unsigned char* pBuffer, unsigned int nLength) override;
    int WriteCMap(unsigned char bLeft, const unsigned char* pData, unsigned int nLength) override;
    int ReadCMap(unsigned char bLeft, unsigned char* pBuffer, unsigned int nLength) override;
    int WriteRGBTuTvTk(float fTu, float fTv, float fTk) override;
    int ReadRGBTuTvTk(float& fTu, float& fTv, float& fTk) override;
    int WriteRGBParallaxOffset(int nOffset) override;
    int ReadRGBParallaxOffset(int* pnStatus) override;
    int WriteRGBMap(unsigned char* pData, unsigned int nLength) override;
    int ReadRGBMap(unsigned char* pBuffer, unsigned int nLength) override;
    int SetRGBCalibCamInfo(float* pValues) override;
    int GetRGBCalibCamInfo(float* pValues) override;
    int SetRGBCalibRTMatrixData(float* pValues) override;
    int GetRGBCalibRTMatrixData(float* pValues) override;
    int WriteCalibData(unsigned char* pData, unsigned int nLength) override;
    int ReadCalibData(unsigned char* pBuffer, unsigned int nLength) override;
    int WriteMapDesc(char* pszDesc) override;
    int ReadMapDesc(char* pszDesc) override;
    bool IsDownloadMap() const override { return (m_nCalibIndex & 1u) != 0; }
    void WriteProtectTimeStamp(unsigned long long nTime) override { m_nProtectTime = nTime; }
    int SetLaserFilterYData(double* pData) override;
    int GetLaserFilterYData(double* pData) override;
    int SetLaserFilterZData(double* pData) override;
    int GetLaserFilterZData(double* pData) override;

    uint32_t GetCalibIndex() const { return m_nCalibIndex; }

    static constexpr unsigned int s_nRegRef3D = 0x300084;
    static constexpr unsigned int s_nFlagArea = 0x1FEFFFFF;
    static constexpr unsigned int s_nCalibDataArea = 0x05000000;
    static constexpr unsigned int s_nMapDescArea = 0x05000400;
    static constexpr unsigned int s_nCalibBlockSize = 1024;
    static constexpr unsigned int s_nFlagBlockSize = 512;
    static constexpr unsigned int s_nMapDescSize = 256;

private:
    /** A data area in both schemes. */
    struct SQsArea
    {
        unsigned int nAddress;
        unsigned int nIndex;
    };

    CQsXilinxCalibDataOpera() = default;

    int _Write(const SQsArea& area, const unsigned char* pData, unsigned int nLength, bool bMap);
    int _Read(const SQsArea& area, unsigned char* pBuffer, unsigned int nLength);
    int _WriteCalibDataFlag();
    int _ReadCalibDataFlag();
    /** A register of several values; -79993 for a null buffer. */
    int _SetBlock(unsigned int nAddress, const void* pData, unsigned int nLength);
    int _GetBlock(unsigned int nAddress, void* pBuffer, unsigned int nLength);
    int _Message204(uint32_t nKind, unsigned char* pBuffer, unsigned int nLength);
    uint64_t _FullMapSize() const;
    SQsArea _StereoArea(unsigned char bLeft) const;

    uint32_t m_nProjectType = 0;
    CQsXilinxEyeCmdExecuter* m_pExecuter = nullptr;
    SQsVideoResolution m_sResolution{};
    SQsXilCapability m_sCapability{};
    uint32_t m_nDeviceVersion = 1000;
    uint32_t m_nCalibIndex = 0;
    unsigned long long m_nProtectTime = 0;
};
