// The result block of one laser frame of a Xilinx laser sensor.
#pragma once

#include "core/QsObjectModel.h"

#include <cstdint>
#include <string>

#include "QsMemBlock.h"
#include "QsSurface.h"
#include "link/frame/QsLaserResultAfterProcParam.h"
#include "link/frame/QsTessilResultBlock.h"

class CQsXilinxPointConvertor;
class CQsXilinxDeviceFrameParamData;
struct SQsDebugSaveProgressState;
struct SQsDumpHeader;

/**
 * Holds one frame cheaply (images, a view over the point payload, the frame's
 * numbers) and parses its points on request into arrays from the random pool.
 * The frame header is read through the laser sub-header position of the frame
 * parameters, and every read of it is bounded by the header length given.
 */
class CQsXilinxTessilResultBlock final : public IQsTessilResultBlock, public IQsSEResultIntreface
{
public:
    enum EQsXilinxEyeDataCompressType
    {
        QS_COMPRESS_NONE = 0,  ///< full (or single-eye) point records
        QS_COMPRESS_DELTA = 1, ///< delta-coded point stream
    };

    /**
     * Builds a block with one reference for the caller in *ppOut; false (nothing
     * built) when ppOut is null. Counted arguments get a reference of their own;
     * the convertor, frame parameters, Z table, frame header and tear data are
     * borrowed and must outlive the block (the point view keeps the frame's
     * buffer alive).
     * @param pFrameHeader    the result buffer's first offset word, or null
     * @param nFrameHeaderLen bytes from pFrameHeader to the end of the result buffer
     * @param pTearData       the single-eye tear trailer (520 bytes inside the buffer), or null
     * @param nCapacity       the largest point count the block parses
     */
    static bool CreateInstance(IQsSurface* pLeft, IQsSurface* pRight, IQsSurface* pColor, IQsMemBlock* pPointBlock,
                               unsigned char bBinMode, unsigned char bCMode, unsigned char bNoColorCamera,
                               uint32_t nOriTimeStamp, uint32_t nOriFrameIndex, uint32_t nOriEncoder,
                               uint64_t nTimeStamp, uint64_t nFrameIndex, uint64_t nEncodeNo, bool bSwingAngleValid,
                               float fSwingAngle, unsigned char bLastLine, unsigned char bSingleEye,
                               uint32_t nPointCount, unsigned char* pFrameHeader, unsigned int nFrameHeaderLen,
                               unsigned char* pTearData, IQsUnknown* pAdditionData, IQsRandomMemBlockPool* pPool,
                               uint32_t nCapacity, EQsXilinxEyeDataCompressType eCompress, unsigned char bCalcColor,
                               CQsXilinxPointConvertor* pConvertor, IQsSurface* pColorSample,
                               SQsTessilZCompensateData* pZComp, uint32_t nZCompRows,
                               CQsXilinxDeviceFrameParamData* pFrameParam, IQsDataBlock** ppOut);

    // IQsBaseDataBlock
    bool QuerySurface(IQsSurface** ppLeft, IQsSurface** ppRight) override;
    void QueryColorSurface(IQsSurface** ppColor) override;
    uint64_t GetFrameIndex() override { return m_nFrameIndex; }
    uint64_t GetTimeStamp() override { return m_nTimeStamp; }

    // IQsTessilResultBlock
    void ProcessData(const SQsLaserResultAfterProcParam& param) override;
    uint32_t GetOriTimeStamp() override { return m_nOriTimeStamp; }
    uint32_t GetOriFrameIndex() override { return m_nOriFrameIndex; }
    uint64_t GetEncodeNo() override { return m_nEncodeNo; }
    float GetSwingAngle(bool& bValid) override;
    void SetEndOnceScan(unsigned char bEnd) override { m_bEndOnceScan = bEnd; }
    unsigned char IsEndOnceScan() override { return m_bEndOnceScan; }
    bool IsEndAngle() override { return m_bEndAngle != 0; }
    int GetXOffset(double& dOffset, double& dStep) override;
    void* Get3DResult(EQsResultDataType eType, int& nCount) override;
    void* Get2DResult(EQsResultDataType eType, int& nCount) override;
    int GetResult(EQsResultDataType eType, void* p3D, void* p2D, int& nCount) override;
    bool IsValidFrameIndex() override { return true; }
    unsigned int QuerySaveDataTotleSize() override;
    int SaveData(const char* pszPath, double dIntervalMs, IQsDebugSaveProgress* pProgress) override;
    uint32_t GetOriPointCount() override { return m_nOriPointCount; }
    void GetVolume(SQsCoalBlockData* pVolume, float* pExtra) override;
    uint16_t GetBlockID() override { return m_nBlockID; }
    unsigned char IsLastLine() override { return m_bLastLine; }
    void SetAdditionData(IQsUnknown* pData) override;
    bool QueryAdditionData(IQsUnknown** ppData) override;
    void Dump(const char* pszPath) override;
    uint32_t QueryResultCapacity() override;

    // IQsSEResultIntreface
    bool IsSingleEye() override { return m_bSingleEye != 0; }
    SQsDxPointXYZ* GetSingleEyeTearPoint(unsigned char bFirst, unsigned int& nCount) override;
    uint16_t GetSingleEyePoint(unsigned char bFirst) override { return bFirst ? m_nFirstEyeCount : m_nSecondEyeCount; }

    // For the debug dump and diagnostics.
    const unsigned char* GetFrameHeader() const { return m_pFrameHeader; }
    unsigned int GetFrameHeaderLen() const { return m_nFrameHeaderLen; }
    uint32_t GetOriEncoder() const { return m_nOriEncoder; }
    CQsXilinxDeviceFrameParamData* GetFrameParam() const { return m_pFrameParam; }
    IQsMemBlock* GetPointBlock() const { return m_pPointBlock; }
    /** Parses done so far (own arrays and caller arrays); for tests of the parse cache. */
    uint32_t GetParseRunCount() const { return m_nParseRuns; }

private:
    CQsXilinxTessilResultBlock();
    ~CQsXilinxTessilResultBlock() override;

    /** Where the laser sub-header lies in the frame header; -1 when the header cannot hold nBytes of it. */
    int64_t _SubHeaderPos(uint32_t nBytes) const;
    bool _ReadHeaderU32(int64_t nAt, uint32_t& nValue) const;
    /** The common parse step; pOwn3D/pOwn2D null: into the own arrays. */
    void _Parse(EQsResultDataType eType, void* p3D, void* p2D, uint32_t nCallerCapacity);
    bool _LayOutOwnBuffer(EQsResultDataType eType, uint32_t nRecords);

    // Debug dump (QsXilinxTessilResultBlockSave.cpp).
    /** The frame's laser fields as the dump reads them; false without a header that holds them. */
    bool _ReadDumpHeader(SQsDumpHeader& header) const;
    /** Point records of the point block that lie wholly inside it, at most the header's point count. */
    uint32_t _DumpPointCount(uint32_t nHeaderCount) const;
    /** Hex text files of the images and the parameter file; nothing unless both eye images are present. */
    void _SaveParamFile(const std::string& strFolder, const std::string& strName, IQsSurface* pLeft,
                        IQsSurface* pRight, IQsSurface* pColor, uint32_t nOriEncoder, uint32_t nOriFrameIndex,
                        SQsDebugSaveProgressState& state);
    /** One progress step of a dump; false once the caller asked to stop. */
    static bool _UpdateDebugProgress(SQsDebugSaveProgressState& state, bool bForce);

    IQsMemBlock* m_pPointBlock = nullptr;
    uint8_t m_bNeedParse = 1;
    IQsMemBlock* m_pOwnBuffer = nullptr;
    uint32_t m_nOwnBufferSize = 0;
    uint32_t m_nOwnRecords = 0;
    void* m_p3DArray = nullptr;
    void* m_p2DArray = nullptr;
    int m_nParsedCount = 0;
    IQsSurface* m_pLeft = nullptr;
    IQsSurface* m_pRight = nullptr;
    IQsSurface* m_pColor = nullptr;
    IQsSurface* m_pColorSample = nullptr;
    SQsLaserResultAfterProcParam m_param;
    uint64_t m_nTimeStamp = 0;
    uint64_t m_nFrameIndex = 0;
    uint64_t m_nEncodeNo = 0;
    float m_fSwingAngle = 0.0f;
    uint8_t m_bEndOnceScan = 1;
    uint32_t m_nOriTimeStamp = 0;
    uint32_t m_nOriFrameIndex = 0;
    uint32_t m_nOriEncoder = 0;
    uint32_t m_nOriPointCount = 0;
    unsigned char* m_pFrameHeader = nullptr;
    unsigned int m_nFrameHeaderLen = 0;
    SQsCoalBlockData m_volume;
    IQsUnknown* m_pAdditionData = nullptr;
    IQsRandomMemBlockPool* m_pPool = nullptr;
    uint8_t m_bEndAngle = 0;
    uint8_t m_bLastLine = 0;
    int m_nLastParsedType = -1;
    uint8_t m_bBinMode = 0;
    uint8_t m_bCMode = 0;
    uint8_t m_bNoColorCamera = 0;
    uint32_t m_nCapacity = 0;
    uint16_t m_nBlockID = 0;
    uint8_t m_bSingleEye = 0;
    unsigned char* m_pTearData = nullptr;
    uint16_t m_nFirstEyeSplit = 0;
    uint16_t m_nFirstEyeCount = 0;
    uint16_t m_nSecondEyeCount = 0;
    uint32_t m_arrTearCount[2] = {0, 0};
    SQsDxPointXYZ* m_arrTearList[2] = {nullptr, nullptr};
    SQsTessilZCompensateData* m_pZComp = nullptr;
    uint32_t m_nZCompRows = 0;
    EQsXilinxEyeDataCompressType m_eCompress = QS_COMPRESS_NONE;
    uint8_t m_bCalcColor = 0;
    CQsXilinxPointConvertor* m_pConvertor = nullptr;
    CQsXilinxDeviceFrameParamData* m_pFrameParam = nullptr;
    uint8_t m_bSwingAngleValid = 0;
    uint32_t m_nParseRuns = 0;
};
