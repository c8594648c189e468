// The laser-line result over one result block of a laser sensor.
#pragma once

#include "core/QsInternal.h"

#include "capture/QsCoalResultData.h"
#include "capture/QsDetectResultDebug.h"
#include "detect/QsDetectLaserResult.h"
#include "link/frame/QsTessilResultBlock.h"

/**
 * Holds nothing but the block and passes every question to it, so that the
 * block parses its points lazily, once per set of after-processing
 * parameters. Not pooled: the last Release deletes it and releases the block.
 */
class CQsDetectLaserLineResult : public IQsDetectLaserResult,
                                 public IQsDetectResultDebug,
                                 public IQsCoalResultData,
                                 public IQsSEResultIntreface
{
public:
    /** False when pBlock or ppResult is null (ppResult untouched); bFlag has no effect. */
    static bool CreateInstance(bool bFlag, IQsTessilResultBlock* pBlock, IQsDetectLaserResult** ppResult);

    /** Releases the block; the result is then empty. */
    void ClearResource();
    IQsTessilResultBlock* GetBlock() const { return m_pIBlock; }

    // IQsDetectResult
    int GetType() override { return 0; }
    bool GetSurface(IQsSurface** ppLeft, IQsSurface** ppRight) override;
    int64_t GetTimeStamp() override;
    int64_t GetFrameIndex() override;
    void GetDesc(char* pszDesc) override { (void)pszDesc; }
    bool IsFinish() override { return true; }
    bool QueryAdditionData(IQsUnknown** ppData) override;

    // IQsDetectLaserResult
    int ProcessResult(const SQsLaserResultAfterProcParam& param) override;
    bool QueryColorSurface(IQsSurface** ppSurface) override;
    void* Get3DResult(EQsResultDataType eType, int& nCount) override;
    void* Get2DResult(EQsResultDataType eType, int& nCount) override;
    void GetOffsetValue(double& dOffset, double& dStep) override;
    uint32_t GetEncodeNo() override;
    float GetSwingAngle(bool& bValid) override;
    bool IsEndOnceScan() override;
    void ClearSourceData() override {}
    /** The count the sensor reported for the line (the parse may drop points, never add them). */
    int GetOriPointCount() override { return m_pIBlock != nullptr ? static_cast<int>(m_pIBlock->GetOriPointCount()) : 0; }
    void Dump(const char* pszPath) override;
    void SetTimeStamp(unsigned int nTime) { (void)nTime; }

    // IQsDetectResultDebug
    unsigned int QuerySaveDataTotleSize() override;
    int SaveData(const char* pszPath, double dIntervalMs, IQsDebugSaveProgress* pProgress) override;

    // IQsCoalResultData
    void GetVolume(SQsCoalBlockData* pVolume, float* pExtra) override;
    uint16_t GetBlockID() override;

    // IQsSEResultIntreface
    bool IsSingleEye() override;
    SQsDxPointXYZ* GetSingleEyeTearPoint(unsigned char byEye, unsigned int& nCount) override;
    uint16_t GetSingleEyePoint(unsigned char byEye) override;

private:
    explicit CQsDetectLaserLineResult(IQsTessilResultBlock* pBlock);
    ~CQsDetectLaserLineResult() override;
    IQsSEResultIntreface* _SingleEye() const;

    IQsTessilResultBlock* m_pIBlock = nullptr;
};
