/*
 * Turns a code result block into parcel records on first request and keeps them until the offset
 * changes. A parse first walks the block to find the records that fit, then fills one object per
 * record, reusing the objects and point arrays when the counts have not changed. SetXOffset only
 * marks the data as unparsed; the next GetLogisticsResult does the work. The object owns its
 * parcels' point arrays, code lists and surfaces and frees them in its destructor.
 */
#include "link/frame/QsLogisticsAdditionData.h"

#include <cstring>
#include <new>

#include "QsLogUtils.h"
#include "QsSurface.h"

SQsLogisticsDataCounters& QsLogisticsDataCounters()
{
    // One set of counters for the whole process, created on the first call; the members are
    // atomic, so parsers may count from several threads.
    static SQsLogisticsDataCounters s_counters;
    return s_counters;
}

namespace {

void ReleaseSurface(void*& pSurface)
{
    IQsSurface* p = static_cast<IQsSurface*>(pSurface);
    QsSafeRelease(&p);
    pSurface = nullptr;
}

void FreeCodeList(SQsLogisticsCodeInfo*& pList, int32_t& nCount)
{
    if (pList != nullptr) {
        for (int32_t i = 0; i < nCount; ++i) ReleaseSurface(pList[i].pSurface);
        delete[] pList;
    }
    // Cleared after the free, so a second call on the same record does nothing.
    pList = nullptr;
    nCount = 0;
}

} // namespace

bool CQsLogisticsAdditionData::CreateInstance(unsigned char byFloatResult, IQsMemBlock* pCodeResult,
                                              IQsUnknown** ppOut)
{
    if (ppOut == nullptr) return false;
    *ppOut = new (std::nothrow) CQsLogisticsAdditionData(QS_LOGISTICS_STATUS_END, byFloatResult, pCodeResult);
    return *ppOut != nullptr;
}

bool CQsLogisticsAdditionData::CreateInstance(EQsLogisticsStatus eStatus, IQsUnknown** ppOut)
{
    if (ppOut == nullptr) return false;
    *ppOut = new (std::nothrow) CQsLogisticsAdditionData(eStatus, 0, nullptr);
    return *ppOut != nullptr;
}

SQsLogisticsCodeInfo* CQsLogisticsAdditionData::NewCodeList(unsigned int nCount)
{
    if (nCount == 0) return nullptr;
    // The trailing parentheses zero the records, so the release loop finds null surfaces in
    // entries that nobody filled. FreeCodeList uses delete[], so a list must come from new[].
    return new (std::nothrow) SQsLogisticsCodeInfo[nCount]();
}

CQsLogisticsAdditionData::CQsLogisticsAdditionData(EQsLogisticsStatus eStatus, unsigned char byFloat,
                                                   IQsMemBlock* pBlock)
    : m_eStatus(eStatus), m_pBlock(pBlock), m_bFloat(byFloat)
{
    QsSafeAddRef(m_pBlock);
}

CQsLogisticsAdditionData::~CQsLogisticsAdditionData()
{
    for (SQsLogisticsObjInfo& info : m_vecObjects) _FreeRecord(info);
    QsSafeRelease(&m_pBlock);
}

void CQsLogisticsAdditionData::_FreeRecord(SQsLogisticsObjInfo& info)
{
    delete[] info.pPoints;
    info.pPoints = nullptr;
    info.nPointCount = 0;
    FreeCodeList(info.pFirstCodes, info.nFirstCodeCount);
    FreeCodeList(info.pSecondCodes, info.nSecondCodeCount);
    ReleaseSurface(info.pClipSurface);
}

void CQsLogisticsAdditionData::SetXOffset(double dOffset)
{
    m_dXOffset = dOffset;
    m_bParsed = 0;
}

SQsLogisticsObjInfo* CQsLogisticsAdditionData::GetLogisticsResult(int* pnCount)
{
    // The returned array belongs to this object, and a later parse that finds another number of
    // parcels replaces it.
    _ParseData();
    if (pnCount != nullptr) *pnCount = static_cast<int>(m_vecObjects.size());
    return m_vecObjects.empty() ? nullptr : m_vecObjects.data();
}

void CQsLogisticsAdditionData::_ParseData()
{
    // Status-only data has no block and stops here. A failed lock below leaves the parsed flag at
    // 0, so the next call tries again.
    if (m_pBlock == nullptr || m_bParsed != 0) return;
    IQsMemBlock::SQsLockMemory mem;
    if (!m_pBlock->LockMemory(mem)) return;
    const unsigned char* p = mem.pData;
    const size_t nSize = p != nullptr ? mem.nSize : 0;

    // The records that lie wholly inside the block; the sensor's count is not trusted.
    uint32_t nAnnounced = 0;
    if (nSize >= s_nResultHead) std::memcpy(&nAnnounced, p + 8, 4);
    std::vector<size_t> vecStarts;
    size_t nPos = s_nResultHead;
    // The size is compared with the position before subtracting, because the unsigned difference
    // would wrap for a block shorter than the 12-byte head.
    for (uint32_t i = 0; i < nAnnounced && nSize >= nPos && nSize - nPos >= s_nRecordHead; ++i) {
        uint32_t n = 0;
        std::memcpy(&n, p + nPos + 208, 4);
        // Dividing the remaining bytes avoids a product that could overflow for a huge n. With n =
        // 3 a record takes 212 + 48 = 260 bytes, so the one after the first starts at 272.
        if ((nSize - nPos - s_nRecordHead) / s_nPointSize < n) break;
        vecStarts.push_back(nPos);
        nPos += s_nRecordHead + static_cast<size_t>(n) * s_nPointSize;
    }
    // The second test catches a block too short for its head, where both counts are 0 and would
    // otherwise match.
    if (vecStarts.size() != nAnnounced || nSize < s_nResultHead) {
        const uint64_t nCut = ++QsLogisticsDataCounters().nCutResults;
        QsLogUtils::PrintLog(QS_LOG_WARNING,
                             "CQsLogisticsAdditionData: code result of %zu bytes holds %zu of %u parcels (%llu cut)",
                             nSize, vecStarts.size(), nAnnounced, static_cast<unsigned long long>(nCut));
    }

    // With an unchanged parcel count the objects stay in place, so code lists and clip surfaces
    // already attached to them survive a new parse.
    if (m_vecObjects.size() != vecStarts.size()) {
        for (SQsLogisticsObjInfo& info : m_vecObjects) _FreeRecord(info);
        m_vecObjects.assign(vecStarts.size(), SQsLogisticsObjInfo());
        for (SQsLogisticsObjInfo& info : m_vecObjects) std::memset(&info, 0, sizeof(info));
    }
    for (size_t k = 0; k < vecStarts.size(); ++k) {
        const unsigned char* r = p + vecStarts[k];
        SQsLogisticsObjInfo& info = m_vecObjects[k];
        float arrF[4];
        std::memcpy(arrF, r, 16);
        info.fLength = arrF[0];
        info.fWidth = arrF[1];
        info.fHeight = arrF[2];
        info.fVolume = arrF[3];
        std::memcpy(info.corners, r + 16, sizeof(info.corners));
        // The corners were just copied afresh, so a new offset replaces the old one instead of
        // adding to it: raw x 100 gives 105 with offset 5, then 108 with offset 8.
        for (SQsDx3DPoint& c : info.corners) c.x += m_dXOffset;
        uint32_t n = 0;
        std::memcpy(&n, r + 208, 4);
        if (n != info.nPointCount || (n != 0 && info.pPoints == nullptr)) {
            delete[] info.pPoints;
            info.pPoints = n != 0 ? new (std::nothrow) SQsDx3DPoint[n] : nullptr;
            // A failed allocation leaves a count of 0, so the loop below writes nothing.
            info.nPointCount = info.pPoints != nullptr ? n : 0;
        }
        const unsigned char* q = r + s_nRecordHead;
        for (uint32_t j = 0; j < info.nPointCount; ++j, q += s_nPointSize) {
            SQsDx3DPoint& pt = info.pPoints[j];
            if (m_bFloat != 0) {
                float f[3];
                std::memcpy(f, q, 12);
                pt.x = static_cast<double>(f[0]) + m_dXOffset;
                pt.y = f[1];
                pt.z = f[2];
            } else {
                int32_t v[3];
                std::memcpy(v, q, 12);
                pt.x = static_cast<double>(v[0]) + m_dXOffset;
                pt.y = v[1];
                pt.z = v[2];
            }
        }
    }
    m_pBlock->UnLockMemory();
    m_bParsed = 1;
}
