// The work status and object results that a logistics line carries.
//
// The device object attaches one addition data to every line of the
// logistics stream: status 1 (a parcel's first line) or 2 (inside) alone, or
// status 3 over the sensor's code result of the parcel (push type 2), whose
// parcel records are parsed on first use. Layout of a code result, little-
// endian: 8 bytes not read, u32 parcel count N at 8, then N records from 12:
// four f32 (length, width, height, volume), eight corners of three f64,
// u32 point count n, n points of 16 bytes (x, y, z as f32 when the sensor
// sends float results, else i32; 4 bytes not read).
#pragma once

#include "core/QsObjectModel.h"

#include <atomic>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "QsDxSDK.h"
#include "QsMemBlock.h"

class IQsLogisticsAdditionData : public IQsUnknown
{
public:
    /** The values of EQsLogisticsResultStatus. */
    enum EQsLogisticsStatus
    {
        QS_LOGISTICS_STATUS_BEGIN = 1, ///< an object begins
        QS_LOGISTICS_STATUS_LINE = 2,  ///< a line inside an object
        QS_LOGISTICS_STATUS_END = 3,   ///< an object ends; its results come with it
    };

    virtual EQsLogisticsStatus GetWorkStatus() = 0;
    virtual bool IsResetOffset() = 0;
    virtual void ResetOffset() = 0;
    /** The offset added to every corner and point x at the next parse (a new parse from the block's values). */
    virtual void SetXOffset(double dOffset) = 0;
    /** The object results (owned by the addition data) and their number in *pnCount; null when none. */
    virtual SQsLogisticsObjInfo* GetLogisticsResult(int* pnCount) = 0;
};

/** What the logistics data parsers refused or cut, since the process began (logged as it happens). */
struct SQsLogisticsDataCounters
{
    std::atomic<uint64_t> nCutResults{0};  ///< code results that held fewer parcels than they announced
    std::atomic<uint64_t> nCutLines{0};    ///< laser lines that held fewer points than they announced
    std::atomic<uint64_t> nLargeLines{0};  ///< laser lines above 3,072 points (given a larger block)
    std::atomic<uint64_t> nShortMaps{0};   ///< object-info blocks shorter than their 1,028 bytes (dropped)
};
SQsLogisticsDataCounters& QsLogisticsDataCounters();

class CQsLogisticsAdditionData final : public IQsLogisticsAdditionData
{
public:
    /** Fixed part of a code result and of one parcel record in it. */
    static constexpr uint32_t s_nResultHead = 12;
    static constexpr uint32_t s_nRecordHead = 212;
    static constexpr uint32_t s_nPointSize = 16;

    /** Status 3 over the code result (one reference added); false for a null out pointer. */
    static bool CreateInstance(unsigned char byFloatResult, IQsMemBlock* pCodeResult, IQsUnknown** ppOut);
    /** Status only, no parcels. */
    static bool CreateInstance(EQsLogisticsStatus eStatus, IQsUnknown** ppOut);

    /** A zeroed code list of n records that the addition data frees with its parcels. */
    static SQsLogisticsCodeInfo* NewCodeList(unsigned int nCount);

    EQsLogisticsStatus GetWorkStatus() override { return m_eStatus; }
    bool IsResetOffset() override { return m_bResetOffset != 0; }
    void ResetOffset() override { m_bResetOffset = 1; }
    void SetXOffset(double dOffset) override;
    SQsLogisticsObjInfo* GetLogisticsResult(int* pnCount) override;

private:
    CQsLogisticsAdditionData(EQsLogisticsStatus eStatus, unsigned char byFloat, IQsMemBlock* pBlock);
    ~CQsLogisticsAdditionData() override;

    void _ParseData();
    static void _FreeRecord(SQsLogisticsObjInfo& info);

    EQsLogisticsStatus m_eStatus;
    std::vector<SQsLogisticsObjInfo> m_vecObjects;
    std::vector<SQsDxImageData> m_vecImages; ///< never filled here
    IQsMemBlock* m_pBlock;
    unsigned char m_bParsed = 0;
    unsigned char m_bResetOffset = 0;
    double m_dXOffset = 0.0;
    unsigned char m_bFloat;
};

/**
 * The logistics addition data of a line, null for none or for data of another
 * kind. The device's own kind (the class is final) is recognised by its type
 * alone, without the search of a cast through the hierarchy, once per line.
 */
inline IQsLogisticsAdditionData* QsAsLogisticsAdditionData(IQsUnknown* pData)
{
    if (pData == nullptr) return nullptr;
    if (typeid(*pData) == typeid(CQsLogisticsAdditionData)) return static_cast<CQsLogisticsAdditionData*>(pData);
    return dynamic_cast<IQsLogisticsAdditionData*>(pData);
}
