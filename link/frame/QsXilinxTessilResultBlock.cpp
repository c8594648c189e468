/*
 * Holds one laser frame and turns its payload into 3D and 2D point arrays when a result is asked
 * for. CreateInstance stores the frame's parts and reads a few header words; ProcessData only
 * records parameters and marks the arrays stale. Get3DResult and Get2DResult parse into a buffer
 * owned by the block and reuse it while type and parameters stay the same, whereas GetResult
 * parses into the caller's arrays. The volume and the tear lists are by-products of a parse, so
 * they are read after one. The members are changed without a lock here.
 */
#include "link/frame/QsXilinxTessilResultBlock.h"

#include <cstring>
#include <new>

#include "QsGlobalSetting.h"
#include "link/frame/QsLaserFramePayload.h"
#include "link/frame/QsLaserPointParser.h"
#include "link/frame/QsXilinxDeviceFrameParamData.h"
#include "link/frame/QsXilinxPointConvertor.h"
#include "link/frame/QsXilinxTessilMemBlock.h"

namespace {

constexpr uint32_t s_nTearListBytes = QsLaserFramePayload::s_nTearListMax * sizeof(SQsDxPointXYZ); // 512
constexpr uint32_t s_nAlignSlack = 8;

// Missing settings count as the mode being off.
bool IsAppAlgoMode()
{
    const SQsGlobalSetting* pSetting = QsGlobalSetting::GetSetting();
    return pSetting != nullptr && pSetting->bAppAlgoMode != 0;
}

template <class T> void ReplaceCounted(T*& pMember, T* pNew)
{
    // The new object is referenced before the old one is released; if both are the same object,
    // the count cannot fall to zero in between.
    QsSafeAddRef(pNew);
    QsSafeRelease(&pMember);
    pMember = pNew;
}

} // namespace

CQsXilinxTessilResultBlock::CQsXilinxTessilResultBlock()
{
    std::memset(&m_volume, 0, sizeof(m_volume));
}

CQsXilinxTessilResultBlock::~CQsXilinxTessilResultBlock()
{
    QsSafeRelease(&m_pPointBlock);
    QsSafeRelease(&m_pConvertor);
    QsSafeRelease(&m_pLeft);
    QsSafeRelease(&m_pRight);
    QsSafeRelease(&m_pColor);
    QsSafeRelease(&m_pAdditionData);
    // The buffer is released before the pool it came from, while the block still holds its pool
    // reference.
    QsSafeRelease(&m_pOwnBuffer);
    QsSafeRelease(&m_pPool);
    QsSafeRelease(&m_pColorSample);
}

// Surfaces, blocks, pool, convertor and addition data are counted, so the caller keeps its own
// references. The frame header, tear data, Z compensation rows and frame parameters are stored as
// plain pointers: their memory must stay valid for as long as this block may parse.
bool CQsXilinxTessilResultBlock::CreateInstance(
    IQsSurface* pLeft, IQsSurface* pRight, IQsSurface* pColor, IQsMemBlock* pPointBlock, unsigned char bBinMode,
    unsigned char bCMode, unsigned char bNoColorCamera, uint32_t nOriTimeStamp, uint32_t nOriFrameIndex,
    uint32_t nOriEncoder, uint64_t nTimeStamp, uint64_t nFrameIndex, uint64_t nEncodeNo, bool bSwingAngleValid,
    float fSwingAngle, unsigned char bLastLine, unsigned char bSingleEye, uint32_t nPointCount,
    unsigned char* pFrameHeader, unsigned int nFrameHeaderLen, unsigned char* pTearData, IQsUnknown* pAdditionData,
    IQsRandomMemBlockPool* pPool, uint32_t nCapacity, EQsXilinxEyeDataCompressType eCompress, unsigned char bCalcColor,
    CQsXilinxPointConvertor* pConvertor, IQsSurface* pColorSample, SQsTessilZCompensateData* pZComp,
    uint32_t nZCompRows, CQsXilinxDeviceFrameParamData* pFrameParam, IQsDataBlock** ppOut)
{
    if (ppOut == nullptr) return false;
    auto* pBlock = new CQsXilinxTessilResultBlock();
    ReplaceCounted(pBlock->m_pLeft, pLeft);
    ReplaceCounted(pBlock->m_pRight, pRight);
    ReplaceCounted(pBlock->m_pColor, pColor);
    ReplaceCounted(pBlock->m_pPointBlock, pPointBlock);
    ReplaceCounted(pBlock->m_pAdditionData, pAdditionData);
    ReplaceCounted(pBlock->m_pPool, pPool);
    ReplaceCounted(pBlock->m_pColorSample, pColorSample);

    pBlock->m_bBinMode = bBinMode;
    pBlock->m_bCMode = bCMode;
    pBlock->m_bNoColorCamera = bNoColorCamera;
    pBlock->m_nOriTimeStamp = nOriTimeStamp;
    pBlock->m_nOriFrameIndex = nOriFrameIndex;
    pBlock->m_nOriEncoder = nOriEncoder;
    pBlock->m_nTimeStamp = nTimeStamp;
    pBlock->m_nFrameIndex = nFrameIndex;
    pBlock->m_nEncodeNo = nEncodeNo;
    pBlock->m_bSwingAngleValid = bSwingAngleValid ? 1 : 0;
    pBlock->m_fSwingAngle = fSwingAngle;
    pBlock->m_bLastLine = bLastLine;
    pBlock->m_bSingleEye = bSingleEye;
    pBlock->m_nOriPointCount = nPointCount;
    pBlock->m_pFrameHeader = pFrameHeader;
    pBlock->m_nFrameHeaderLen = pFrameHeader != nullptr ? nFrameHeaderLen : 0;
    pBlock->m_nCapacity = nCapacity;
    pBlock->m_eCompress = eCompress;
    pBlock->m_bCalcColor = bCalcColor;
    // The block may outlive its device: it keeps the convertor it projects with.
    pBlock->m_pConvertor = pConvertor;
    QsSafeAddRef(pBlock->m_pConvertor);
    // Pointer and row count are stored as a pair: if either is missing, the block ends up with
    // null and 0.
    pBlock->m_pZComp = nZCompRows != 0 ? pZComp : nullptr;
    pBlock->m_nZCompRows = pZComp != nullptr ? nZCompRows : 0;
    pBlock->m_pFrameParam = pFrameParam;
    std::memset(&pBlock->m_volume, 0, sizeof(pBlock->m_volume));

    // The trailer is read at parse time: it must lie inside the frame's buffer.
    if (pTearData != nullptr && pFrameHeader != nullptr && pTearData >= pFrameHeader &&
        uint64_t(pTearData - pFrameHeader) + QsLaserFramePayload::s_nTearTrailerSize <= pBlock->m_nFrameHeaderLen) {
        pBlock->m_pTearData = pTearData;
    }

    if (pFrameHeader != nullptr) {
        uint32_t nWord = 0;
        // The position is -1 when the short sub-header does not fit in the header bytes, and the
        // fields below then keep their initial values.
        const int64_t nSub = pBlock->_SubHeaderPos(QsLaserFramePayload::s_nShortSubHeaderSize);
        if (nSub >= 0) {
            // The identifier is the upper half of the word: 0x00120034 gives 0x0012, which is 18.
            if (IsAppAlgoMode() && pBlock->_ReadHeaderU32(nSub, nWord)) pBlock->m_nBlockID = uint16_t(nWord >> 16);
            // Only bit 16 of this word is looked at.
            if (pBlock->_ReadHeaderU32(nSub + 8, nWord)) pBlock->m_bEndAngle = (nWord & 0x10000u) != 0 ? 1 : 0;
            uint32_t nLaserOffset = 0;
            // The split is taken for single-eye frames whose header word at byte 8 is not 0; it is
            // the lower 16 bits of the sub-header word at byte 28.
            if (bSingleEye != 0 && pBlock->_ReadHeaderU32(8, nLaserOffset) && nLaserOffset != 0 &&
                pBlock->_ReadHeaderU32(nSub + 28, nWord)) {
                pBlock->m_nFirstEyeSplit = uint16_t(nWord & 0xFFFFu);
            }
        }
    }
    *ppOut = pBlock;
    return true;
}

// Gives the sub-header's offset from the frame header if nBytes fit behind it, else -1. At
// position 100 a 40-byte sub-header needs a header length of at least 140. The sum is made in 64
// bits so that it cannot wrap.
int64_t CQsXilinxTessilResultBlock::_SubHeaderPos(uint32_t nBytes) const
{
    const int nPos = m_pFrameParam != nullptr ? m_pFrameParam->GetLaserSubHeaderPos()
                                              : int(QsLaserFramePayload::s_nDefaultSubHeaderPos);
    if (m_pFrameHeader == nullptr || nPos < 0 || uint64_t(nPos) + nBytes > m_nFrameHeaderLen) return -1;
    return nPos;
}

// Reads a word only if all 4 bytes lie inside the header; on failure nValue is left as it was.
bool CQsXilinxTessilResultBlock::_ReadHeaderU32(int64_t nAt, uint32_t& nValue) const
{
    if (m_pFrameHeader == nullptr || nAt < 0 || uint64_t(nAt) + 4 > m_nFrameHeaderLen) return false;
    nValue = QsLaserFramePayload::ReadU32(m_pFrameHeader + nAt);
    return true;
}

bool CQsXilinxTessilResultBlock::QuerySurface(IQsSurface** ppLeft, IQsSurface** ppRight)
{
    // Both surfaces or none: if one is missing, neither output is written and no reference is
    // taken.
    if (ppLeft == nullptr || ppRight == nullptr || m_pLeft == nullptr || m_pRight == nullptr) return false;
    m_pLeft->AddRef();
    m_pRight->AddRef();
    *ppLeft = m_pLeft;
    *ppRight = m_pRight;
    return true;
}

void CQsXilinxTessilResultBlock::QueryColorSurface(IQsSurface** ppColor)
{
    if (ppColor == nullptr) return;
    // The caller receives its own reference, or null when the frame has no colour surface.
    QsSafeAddRef(m_pColor);
    *ppColor = m_pColor;
}

void CQsXilinxTessilResultBlock::ProcessData(const SQsLaserResultAfterProcParam& param)
{
    // Equal parameters keep the parsed arrays usable. Changed ones only set the flag, and the work
    // waits for the next request for a result.
    if (m_param == param) return;
    m_param = param;
    m_bNeedParse = 1;
}

float CQsXilinxTessilResultBlock::GetSwingAngle(bool& bValid)
{
    bValid = m_bSwingAngleValid != 0;
    return m_fSwingAngle;
}

int CQsXilinxTessilResultBlock::GetXOffset(double& dOffset, double& dStep)
{
    dOffset = m_param.m_dXOffset;
    dStep = m_param.m_dXOffsetStep;
    return 0;
}

uint32_t CQsXilinxTessilResultBlock::QueryResultCapacity()
{
    // GetResult uses this number as the capacity of the caller's arrays, so both must hold that
    // many records. It depends on the parameters: ask again after ProcessData.
    return QsLaserPointParser::GetNeededRecords(m_param, m_nCapacity);
}

// Places the 3D records, the 2D records and the two tear lists one after the other in a single
// pool block. A block that is already large enough is reused, even for another type, so pointers
// handed out earlier then show new contents.
bool CQsXilinxTessilResultBlock::_LayOutOwnBuffer(EQsResultDataType eType, uint32_t nRecords)
{
    const size_t n3D = QsLaserPointParser::Get3DRecordSize(eType);
    const size_t n2D = QsLaserPointParser::Get2DRecordSize(eType);
    // For example, 1000 records of 12 + 8 bytes need 20000 bytes, plus 2 x 512 for the tear lists
    // and 8 for alignment: 21032.
    const uint64_t nNeeded = uint64_t(n3D + n2D) * nRecords + 2 * s_nTearListBytes + s_nAlignSlack;
    // The pool takes a 32-bit size, so a larger sum must be refused before the cast cuts it.
    if (nNeeded > 0xFFFFFFFFull) return false;
    if (m_pOwnBuffer != nullptr && m_nOwnBufferSize < nNeeded) {
        QsSafeRelease(&m_pOwnBuffer);
        m_nOwnBufferSize = 0;
    }
    // Cleared first, so that a failure below leaves null pointers and not addresses in a released
    // buffer.
    m_p3DArray = m_p2DArray = nullptr;
    m_arrTearList[0] = m_arrTearList[1] = nullptr;
    if (m_pOwnBuffer == nullptr) {
        if (m_pPool == nullptr || !m_pPool->QueryBlock(uint32_t(nNeeded), &m_pOwnBuffer) || m_pOwnBuffer == nullptr) {
            m_pOwnBuffer = nullptr;
            return false;
        }
    }
    IQsMemBlock::SQsLockMemory lock;
    if (!m_pOwnBuffer->LockMemory(lock) || lock.pData == nullptr || lock.nSize < nNeeded) {
        if (lock.pData != nullptr) m_pOwnBuffer->UnLockMemory();
        QsSafeRelease(&m_pOwnBuffer);
        m_nOwnBufferSize = 0;
        return false;
    }
    // The real size is kept, which may exceed the request and let a later, larger layout fit
    // without a new block.
    m_nOwnBufferSize = lock.nSize;
    // Pool blocks may start anywhere; the double records want 8-byte alignment.
    unsigned char* pBase = lock.pData;
    // An address ending in 5 moves up by 3; an aligned one gives 8, which the mask turns into 0.
    // At most 7 bytes are skipped, within the slack of 8.
    pBase += (8 - (reinterpret_cast<uintptr_t>(pBase) & 7)) & 7;
    m_p3DArray = pBase;
    m_p2DArray = pBase + n3D * nRecords;
    m_arrTearList[0] = reinterpret_cast<SQsDxPointXYZ*>(pBase + (n3D + n2D) * nRecords);
    m_arrTearList[1] = m_arrTearList[0] + QsLaserFramePayload::s_nTearListMax;
    m_nOwnRecords = nRecords;
    // The array pointers are used after this unlock, so they rely on the buffer staying in place
    // while it is referenced.
    m_pOwnBuffer->UnLockMemory();
    return true;
}

// With both pointers null the result goes to the block's own arrays and is remembered by type;
// otherwise it goes to the caller's arrays, which hold nCallerCapacity records. The count is left
// in m_nParsedCount, and 0 also stands for failure.
void CQsXilinxTessilResultBlock::_Parse(EQsResultDataType eType, void* p3D, void* p2D, uint32_t nCallerCapacity)
{
    const bool bOwn = p3D == nullptr && p2D == nullptr;
    // 1. The own arrays already hold this type under these parameters.
    if (bOwn && int(eType) == m_nLastParsedType && m_bNeedParse == 0) return;
    // 2.-4. Nothing to parse: no points in the result (never the arrays of another type or parse).
    if (m_pPointBlock == nullptr || (m_nOriPointCount == 0 && m_param.m_bFill == 0 && m_pTearData == nullptr) ||
        m_nCapacity < m_nOriPointCount) {
        m_nParsedCount = 0;
        if (bOwn) {
            // -1 matches none of the types 0 to 7, so the next request does not take the old
            // arrays for current ones.
            m_nLastParsedType = -1;
            m_bNeedParse = 0;
        }
        return;
    }
    ++m_nParseRuns;
    m_nParsedCount = 0;
    IQsMemBlock::SQsLockMemory payload;
    const bool bLocked = m_pPointBlock->LockMemory(payload);
    const unsigned char* pPayload = bLocked ? payload.pData : nullptr;
    const size_t nPayloadSize = (bLocked && payload.pData != nullptr) ? payload.nSize : 0;

    uint32_t nRecords = nCallerCapacity;
    bool bArrays = true;
    if (bOwn) {
        // The layout and the parse overwrite the old contents, so the remembered type is dropped
        // first and set again only at the end. If the layout fails it stays -1, and the next
        // request tries again.
        m_nLastParsedType = -1;
        nRecords = QsLaserPointParser::GetNeededRecords(m_param, m_nCapacity);
        bArrays = int(eType) >= 0 && int(eType) <= 7 && nRecords != 0 && _LayOutOwnBuffer(eType, nRecords);
        p3D = m_p3DArray;
        p2D = m_p2DArray;
    }
    if (bArrays && p3D != nullptr && p2D != nullptr) {
        SQsLaserParseInput in;
        in.pParam = &m_param;
        in.pPayload = pPayload;
        in.nPayloadSize = nPayloadSize;
        in.nPointCount = m_nOriPointCount;
        in.nCompressType = int(m_eCompress);
        in.pZComp = m_pZComp;
        in.nZCompRows = m_nZCompRows;
        in.bSingleEye = m_bSingleEye != 0;
        in.bBinMode = m_bBinMode != 0;
        in.bCMode = m_bCMode != 0;
        in.bNoColorCamera = m_bNoColorCamera != 0;
        in.bCalcColor = m_bCalcColor != 0;
        in.pConvertor = m_pConvertor;
        in.pColorImage = m_pColorSample;
        in.pFrameParam = m_pFrameParam;
        in.nFirstEyeSplit = m_nFirstEyeSplit;
        in.nOutCapacity = nRecords;
        SQsLaserParseCounts counts;
        m_nParsedCount = QsLaserPointParser::Parse(int(eType), in, p3D, p2D, counts);
        // The eye counts are 16 bits wide: 70000 is stored as 65535 instead of wrapping to 4464.
        m_nFirstEyeCount = uint16_t(counts.nFirstEye > 0xFFFF ? 0xFFFF : counts.nFirstEye);
        m_nSecondEyeCount = uint16_t(counts.nSecondEye > 0xFFFF ? 0xFFFF : counts.nSecondEye);
    }
    // Unlocked only now, because the parser reads straight from the payload.
    if (bLocked) m_pPointBlock->UnLockMemory();

    // 9. Volume of the frame (application-algorithm mode, sub-headers with the volume words).
    const bool bVolumeWords = m_pFrameParam != nullptr ? m_pFrameParam->HasVolumeWords() : true;
    const int64_t nSub = _SubHeaderPos(QsLaserFramePayload::s_nSubHeaderSize);
    uint32_t nCount = 0, nNumerator = 0, nDivisor = 0;
    // If a condition fails or the count is 0, the volume keeps its previous value.
    if (IsAppAlgoMode() && bVolumeWords && nSub >= 0 && _ReadHeaderU32(nSub + 24, nCount) && nCount != 0 &&
        _ReadHeaderU32(nSub + 32, nNumerator) && _ReadHeaderU32(nSub + 36, nDivisor)) {
        float fNumerator = 0.0f;
        // The numerator word holds the bits of a float, while the divisor is an integer: 12.0 and
        // 4 give a volume of 3.0.
        std::memcpy(&fNumerator, &nNumerator, 4);
        m_volume.nVolumeCount = nCount;
        // A divisor of 0 has no volume to give: 0, not inf or NaN.
        m_volume.fVolume = nDivisor != 0 ? fNumerator / float(nDivisor) : 0.0f;
    }

    // 10. Tear lists, once the own buffer has room for them.
    if (m_pTearData != nullptr && m_arrTearList[0] != nullptr) {
        QsLaserFramePayload::ReadTearTrailer(m_pTearData, float(m_param.m_dXOffset), m_arrTearList[0],
                                             m_arrTearCount[0], m_arrTearList[1], m_arrTearCount[1]);
    }
    if (bOwn) {
        if (bArrays) m_nLastParsedType = int(eType);
        // A parse into the caller's arrays leaves the own arrays as stale as they were.
        m_bNeedParse = 0;
    }
}

void* CQsXilinxTessilResultBlock::Get3DResult(EQsResultDataType eType, int& nCount)
{
    // A following Get2DResult of the same type finds the arrays current and does not parse again.
    // The returned pointer belongs to this block and is good until the next parse into the own
    // arrays.
    _Parse(eType, nullptr, nullptr, 0);
    nCount = m_nParsedCount;
    return nCount > 0 ? m_p3DArray : nullptr;
}

void* CQsXilinxTessilResultBlock::Get2DResult(EQsResultDataType eType, int& nCount)
{
    _Parse(eType, nullptr, nullptr, 0);
    nCount = m_nParsedCount;
    return nCount > 0 ? m_p2DArray : nullptr;
}

int CQsXilinxTessilResultBlock::GetResult(EQsResultDataType eType, void* p3D, void* p2D, int& nCount)
{
    nCount = 0;
    if (p3D == nullptr || p2D == nullptr) return 0;
    const int nOwnCount = m_nParsedCount;
    // The return value is 0 in every case, so the caller has to look at nCount.
    _Parse(eType, p3D, p2D, QueryResultCapacity());
    nCount = m_nParsedCount;
    // The own arrays keep the count of their own last parse.
    m_nParsedCount = nOwnCount;
    return 0;
}

void CQsXilinxTessilResultBlock::GetVolume(SQsCoalBlockData* pVolume, float* /*pExtra*/)
{
    // Filled during a parse; before the first one this copies zeros.
    if (pVolume != nullptr) std::memcpy(pVolume, &m_volume, sizeof(m_volume));
}

void CQsXilinxTessilResultBlock::SetAdditionData(IQsUnknown* pData)
{
    ReplaceCounted(m_pAdditionData, pData);
}

bool CQsXilinxTessilResultBlock::QueryAdditionData(IQsUnknown** ppData)
{
    if (ppData == nullptr) return false;
    QsSafeAddRef(m_pAdditionData);
    *ppData = m_pAdditionData;
    // False means there is no data; the output has then been set to null.
    return m_pAdditionData != nullptr;
}

void CQsXilinxTessilResultBlock::Dump(const char* pszPath)
{
    // The cast gives null for a missing block or one of another kind, and the call then does
    // nothing.
    auto* pView = dynamic_cast<CQsXilinxTessilMemBlock*>(m_pPointBlock);
    if (pView != nullptr) pView->Dump(pszPath);
}

// Has something to return only after a parse into the own arrays, since that lays out the lists. A
// bFirst other than 0 selects the first list. The points stay owned by the block.
SQsDxPointXYZ* CQsXilinxTessilResultBlock::GetSingleEyeTearPoint(unsigned char bFirst, unsigned int& nCount)
{
    const int n = bFirst ? 0 : 1;
    nCount = m_arrTearList[n] != nullptr ? m_arrTearCount[n] : 0;
    return nCount != 0 ? m_arrTearList[n] : nullptr;
}
