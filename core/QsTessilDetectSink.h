// The result sink of the exported families: tool results into the caller's callback records.
#pragma once

#include "core/QsEyeDeviceSink.h"

#include <cstddef>
#include <cstdint>

#include "QsDxSDK.h"
#include "core/QsDeviceInterface.h"

class IQsDetectLaserResult;
class IQsLogisticsAdditionData;
class IQsDetectColorMarkResult;
class IQsDetectGrainsResult;
class IQsDetectAggregateResult;
class IQsDetectInfraredMarkResult;
class IQsDetectCircleResult;
class IQsDetect3DObjectResult;
class IQsDetectDivRebarResult;

/**
 * Holds exactly one callback of the exported interface (chosen by the
 * constructor) and turns every result a tool hands over into that callback's
 * records. It takes no lock: one tool drives one sink from one thread, and the
 * callback runs on that thread before the Output call returns. Everything the
 * callback receives is lent for the call only.
 */
class CQsTessilDeviceSink : public IQsEyeDeviceSink
{
public:
    CQsTessilDeviceSink(QsDx3DObjectResultCallBack pfnCallBack, void* pUser, const SQsVideoResolution& resWork,
                        const SQsVideoResolution& resSensor, IQsSurfacePool* pSurfacePool);
    CQsTessilDeviceSink(QsDxCircleMarkResultCallBack pfnCallBack, void* pUser, const SQsVideoResolution& resWork,
                        const SQsVideoResolution& resSensor, IQsSurfacePool* pSurfacePool);
    CQsTessilDeviceSink(QsDxColorMarkResultCallBack pfnCallBack, void* pUser, const SQsVideoResolution& resWork,
                        const SQsVideoResolution& resSensor, IQsSurfacePool* pSurfacePool);
    CQsTessilDeviceSink(QsDxLaserResultCallBack pfnCallBack, void* pUser, const SQsVideoResolution& resWork,
                        const SQsVideoResolution& resSensor, IQsSurfacePool* pSurfacePool);
    CQsTessilDeviceSink(QsDxLaserLineCallBack pfnCallBack, void* pUser, const SQsVideoResolution& resWork,
                        const SQsVideoResolution& resSensor, IQsSurfacePool* pSurfacePool);
    CQsTessilDeviceSink(QsDxGrainResultCallBack pfnCallBack, void* pUser, const SQsVideoResolution& resWork,
                        const SQsVideoResolution& resSensor, IQsSurfacePool* pSurfacePool);
    CQsTessilDeviceSink(QsDxAggregateResultCallBack pfnCallBack, void* pUser, const SQsVideoResolution& resWork,
                        const SQsVideoResolution& resSensor, IQsSurfacePool* pSurfacePool);
    CQsTessilDeviceSink(QsDxCircleResultCallBack pfnCallBack, void* pUser, const SQsVideoResolution& resWork,
                        const SQsVideoResolution& resSensor, IQsSurfacePool* pSurfacePool);
    CQsTessilDeviceSink(QsDxLogisticsResultCallBack pfnCallBack, void* pUser, const SQsVideoResolution& resWork,
                        const SQsVideoResolution& resSensor, IQsSurfacePool* pSurfacePool);
    CQsTessilDeviceSink(QsDxDivRebarResultCallBack pfnCallBack, void* pUser, const SQsVideoResolution& resWork,
                        const SQsVideoResolution& resSensor, IQsSurfacePool* pSurfacePool);
    ~CQsTessilDeviceSink() override;

    void OutputSurface(IQsSurface* pLeft, IQsSurface* pRight) override;
    void OutputResult(IQsDetectResult* pResult) override;
    void OutputResultEx(IQsDetectResult* pResult, bool bDeliver) override;

    /** Whether lines without points still reach the callback (on after construction). */
    virtual void EnableOutputZeroData(bool bEnable);
    /** Single-eye tear data instead of images in the single-line record. */
    virtual void EnableLaserTearData(unsigned char byEnable);
    /**
     * Sizes the batch buffer for nLineCount lines of up to three points per
     * image row and sets the point format asked of laser results. A line
     * count of 1 or less leaves no buffer. 0, or -79992 when memory runs out.
     */
    virtual int InitLaserLineBuffer(unsigned int nLineCount, unsigned int nHeight, EQsResultDataType eType);
    /** Point format asked of laser results; the batch buffer stays as it is. */
    virtual void SetResultType(EQsResultDataType eType);

    /** Bytes per point of a data type's 3D and 2D records; false for a type without records. */
    static bool GetPointStrides(EQsResultDataType eType, uint32_t& n3DStride, uint32_t& n2DStride);

    // Read-only views for diagnostics and tests.
    size_t Get3DBufferSize() const { return m_n3DBufferSize; }
    size_t Get2DBufferSize() const { return m_n2DBufferSize; }
    uint32_t Get3DStride() const { return m_n3DStride; }
    uint32_t Get2DStride() const { return m_n2DStride; }
    uint32_t GetBatchPointCount() const { return m_nBatchPointCount; }
    EQsResultDataType GetResultType() const { return m_eResultType; }
    bool IsOutputZeroData() const { return m_bOutputZeroData; }
    int32_t GetLogisticsObjState() const { return m_nLogisticsObjState; }
    uint32_t GetLogisticsObjCount() const { return m_nLogisticsObjCount; }

    static void _Release3DObject3DResult(SQsDx3DObjectDesc* pDesc);
    static void _Release3DObject2DResult(SQsDx3DObject2DResult* pResult);

private:
    void _InitVar(void* pUser, const SQsVideoResolution& resWork, const SQsVideoResolution& resSensor,
                  IQsSurfacePool* pSurfacePool);
    void _InitBatch();
    bool _HasLaserCallBack() const;

    /** Converts *ppSurface to the output image format at the target size; keeps it when that fails. */
    void _ConvertSurface(IQsSurface** ppSurface, const SQsVideoResolution& resTarget);
    void _ReleaseKeptSurfaces();

    void _OutputLaserResult(IQsDetectLaserResult* pResult);
    void _OutputLaserResultEx(IQsDetectLaserResult* pResult, bool bDeliver);
    void _GatherLaserLine(IQsDetectLaserResult* pResult, const void* p3D, const void* p2D, int nCount);
    void _DeliverBatch();

    void _OutputLogisticsResult(IQsDetectLaserResult* pResult, IQsLogisticsAdditionData* pAddition);
    void _OutputColorMarkResult(IQsDetectColorMarkResult* pResult);
    void _OutputGrainResult(IQsDetectGrainsResult* pResult);
    void _OutputAggregateResult(IQsDetectAggregateResult* pResult);
    void _OutputInfraredMarkResult(IQsDetectInfraredMarkResult* pResult);
    void _OutputCircleResult(IQsDetectCircleResult* pResult);
    void _OutputObjectResult(IQsDetect3DObjectResult* pResult);
    void _OutputDivRebarResult(IQsDetectDivRebarResult* pResult);

    IQsSurfacePool* m_pSurfacePool = nullptr;
    SQsVideoResolution m_resWork{};
    SQsVideoResolution m_resSensor{};

    QsDx3DObjectResultCallBack m_pfn3DObject = nullptr;
    QsDxCircleMarkResultCallBack m_pfnCircleMark = nullptr;
    QsDxColorMarkResultCallBack m_pfnColorMark = nullptr;
    QsDxLaserResultCallBack m_pfnLaserResult = nullptr;
    QsDxLaserLineCallBack m_pfnLaserLine = nullptr;
    QsDxGrainResultCallBack m_pfnGrain = nullptr;
    QsDxAggregateResultCallBack m_pfnAggregate = nullptr;
    QsDxCircleResultCallBack m_pfnCircle = nullptr;
    QsDxLogisticsResultCallBack m_pfnLogistics = nullptr;
    QsDxDivRebarResultCallBack m_pfnDivRebar = nullptr;
    void* m_pUser = nullptr;

    bool m_bOutputZeroData = true;
    int32_t m_nLogisticsObjState = -1;
    uint32_t m_nLogisticsObjCount = 0;
    uint8_t m_byTearData = 0;
    EQsResultDataType m_eResultType{};

    uint32_t m_n3DStride = 32;
    uint32_t m_n2DStride = 20;
    bool m_bFirstLine = true;
    unsigned char* m_p3DBuffer = nullptr;
    unsigned char* m_p2DBuffer = nullptr;
    unsigned char* m_p3DCursor = nullptr;
    unsigned char* m_p2DCursor = nullptr;
    // Byte sizes of the two buffers: every gathered line is checked against them.
    size_t m_n3DBufferSize = 0;
    size_t m_n2DBufferSize = 0;
    // Points a batch could not keep; reported once when the batch goes out.
    uint32_t m_nBatchDropped = 0;
    double m_dXOffset = 0.0;
    double m_dXOffsetStep = 0.0;
    uint64_t m_nFrameIndex = 0;
    uint64_t m_nTimeStamp = 0;
    uint32_t m_nEncoderNo = 0;
    float m_fSwingAngle = 0.0f;
    uint8_t m_byEndOfScan = 0;
    uint32_t m_nBatchPointCount = 0;
    IQsSurface* m_pKeptLeft = nullptr;
    IQsSurface* m_pKeptRight = nullptr;
    IQsSurface* m_pKeptColor = nullptr;
    SQsDxImageData m_imgLeft{};
    SQsDxImageData m_imgRight{};
    SQsDxImageData m_imgColor{};
};
