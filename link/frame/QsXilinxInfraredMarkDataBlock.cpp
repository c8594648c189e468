/*
 * Turns 16-byte sensor mark records into SQsCircleMarkPosInfo entries and keeps them with up to
 * two camera images. One factory takes records with images and sorts them; the other checks a
 * trace buffer, reads another field order and leaves the marks as they came. The block holds its
 * own reference on the images and the pool until it is destroyed, which SaveFile relies on. Saving
 * runs in two rounds of at most two threads, first bitmaps, then hex text, and one written file is
 * enough for success.
 */
#include "link/frame/QsXilinxInfraredMarkDataBlock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <thread>

#include "QsDebugUtils.h"
#include "QsImageConvertUtils.h"
#include "QsImageUtils.h"
#include "QsLogUtils.h"
#include "QsUtils.h"
#include "core/QsDebugSaveProgress.h"
#include "core/QsSafeFile.h"
#include "link/frame/QsLaserFramePayload.h"

static_assert(sizeof(SQsCircleMarkPosInfo) == 176, "mark record layout");

namespace {

constexpr int s_nImageTypeBGR24 = 2;
constexpr int s_nNothingWritten = -89997;

// Copies the bytes because a record may start at an address that is not aligned for a float. The
// value is taken in the byte order of the host.
float ReadF32(const unsigned char* p)
{
    float f = 0.0f;
    std::memcpy(&f, p, 4);
    return f;
}

/** -1, 0, 1 for a below, equal to, above b; NaN above every number and equal to NaN. */
int CompareCoordinate(double a, double b)
{
    const bool bNanA = std::isnan(a);
    const bool bNanB = std::isnan(b);
    // With a plain < a NaN would rank equal to both 1 and 2 although 1 is below 2, which breaks
    // the strict weak order std::stable_sort requires.
    if (bNanA || bNanB) return bNanA == bNanB ? 0 : (bNanA ? 1 : -1);
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The next coordinate decides only on a tie: y 1, x 9 comes before y 2, x 0. Two equal marks give
// false both ways, so the stable sort keeps them in record order.
bool MarkBefore(const SQsCircleMarkPosInfo& a, const SQsCircleMarkPosInfo& b)
{
    int n = CompareCoordinate(a.dY, b.dY);
    if (n == 0) n = CompareCoordinate(a.dX, b.dX);
    if (n == 0) n = CompareCoordinate(a.dZ, b.dZ);
    return n < 0;
}

/** The image as a 24-bit bitmap; true when the file was written. */
bool SaveBitmap(IQsSurface* pSurface, IQsSurfacePool* pPool, const std::string& strPath)
{
    IQsSurface* pConverted = nullptr;
    const bool bConverted = QsImageConvertUtils::ConvertImage(s_nImageTypeBGR24, pPool, pSurface, 0, 0, &pConverted);
    // A failed conversion does not end the save: the surface is then written in the format it has.
    const int nRet = QsImageUtils::SaveImage(strPath.c_str(), bConverted && pConverted != nullptr ? pConverted : pSurface);
    QsSafeRelease(&pConverted);
    return nRet == 0;
}

/** Every pixel byte as two hex digits, one a line (rows of nWidth bytes one after the other). */
bool SaveVerilog(const unsigned char* pPixels, uint32_t nWidth, uint32_t nHeight, const std::string& strPath)
{
    std::FILE* pFile = QsDebugUtils::OpenNoFollow(strPath.c_str());
    if (pFile == nullptr) return false;
    static const char s_szHex[] = "0123456789abcdef";
    const uint64_t nTotal = uint64_t(nWidth) * nHeight;
    std::vector<char> vecLine;
    vecLine.reserve(size_t(nWidth) * 3u);
    bool bOk = true;
    uint64_t n = 0;
    for (uint32_t nRow = 0; nRow < nHeight && bOk; ++nRow) {
        vecLine.clear();
        for (uint32_t nCol = 0; nCol < nWidth; ++nCol, ++n) {
            const unsigned char by = pPixels[size_t(nRow) * nWidth + nCol];
            vecLine.push_back(s_szHex[by >> 4]);
            vecLine.push_back(s_szHex[by & 0xF]);
            // The newline separates bytes and does not follow the last one: a 2 x 2 image gives 8
            // digits and 3 newlines, 11 characters.
            if (n + 1 < nTotal) vecLine.push_back('\n');
        }
        bOk = std::fwrite(vecLine.data(), 1, vecLine.size(), pFile) == vecLine.size();
    }
    // fclose stands first so that the file is closed even after a failed write. Its result counts
    // as well, because buffered bytes may reach the disk only here.
    return std::fclose(pFile) == 0 && bOk;
}

/** The pixels and size of a grey surface, while the block holds it. */
bool LockPixels(IQsSurface* pSurface, const unsigned char*& pPixels, uint32_t& nWidth, uint32_t& nHeight)
{
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    if (pSurface == nullptr || !pSurface->LockSurface(&pData, &nSize)) return false;
    pSurface->UnLockSurface();
    const SQsSurfaceDesc& desc = pSurface->GetDesc();
    nWidth = desc.nWidth > 0 ? static_cast<uint32_t>(desc.nWidth) : 0u;
    nHeight = desc.nHeight > 0 ? static_cast<uint32_t>(desc.nHeight) : 0u;
    pPixels = pData;
    // SaveVerilog reads width times height bytes with no check of its own, so the surface must
    // hold that many. The product is formed in 64 bits and cannot wrap.
    return pData != nullptr && uint64_t(nWidth) * nHeight <= nSize && nWidth != 0 && nHeight != 0;
}

} // namespace

void CQsXilinxInfraredMarkDataBlock::SortMarks(std::vector<SQsCircleMarkPosInfo>& vecMarks)
{
    std::stable_sort(vecMarks.begin(), vecMarks.end(), MarkBefore);
}

bool CQsXilinxInfraredMarkDataBlock::CreateInstance(const unsigned char* pMarks, unsigned int nCount, const double* pQ,
                                                    unsigned int nDisparity, IQsSurface* pLeft, IQsSurface* pRight,
                                                    IQsSurfacePool* pPool, IQsDataBlock** ppOut)
{
    (void)pQ;
    (void)nDisparity;
    if (ppOut == nullptr) return false;
    *ppOut = nullptr;
    // Null records are accepted with a count of 0, so a frame without marks still gives a block
    // with its images.
    if (pMarks == nullptr && nCount != 0) return false;
    auto* pBlock = new (std::nothrow) CQsXilinxInfraredMarkDataBlock;
    if (pBlock == nullptr) return false;
    pBlock->m_pLeft = pLeft;
    pBlock->m_pRight = pRight;
    pBlock->m_pPool = pPool;
    QsSafeAddRef(pLeft);
    QsSafeAddRef(pRight);
    QsSafeAddRef(pPool);
    pBlock->m_vecMarks.assign(nCount, SQsCircleMarkPosInfo{});
    for (unsigned int i = 0; i < nCount; ++i) {
        const unsigned char* p = pMarks + size_t(i) * s_nSensorRecordSize;
        SQsCircleMarkPosInfo& mark = pBlock->m_vecMarks[i];
        // These records carry no id, unlike those of a trace result.
        mark.nId = -1;
        mark.dX = ReadF32(p + 0);
        mark.dY = ReadF32(p + 4);
        mark.dZ = ReadF32(p + 8);
        mark.nMarkWord = QsLaserFramePayload::ReadU32(p + 12);
        // The tag is the low byte of the word: 0x0305 gives tag 5, while nMarkWord keeps all of
        // it.
        mark.nMarkTag = mark.nMarkWord & 0xFFu;
    }
    SortMarks(pBlock->m_vecMarks);
    *ppOut = pBlock;
    return true;
}

bool CQsXilinxInfraredMarkDataBlock::CreateInstance(const unsigned char* pData, unsigned int nLength,
                                                    IQsDataBlock** ppOut)
{
    if (ppOut == nullptr) return false;
    *ppOut = nullptr;
    if (pData == nullptr || nLength < s_nTraceHeaderSize) {
        QsLogUtils::PrintLog(QS_LOG_WARNING, "Trace Mark Block: %u bytes, no count", nLength);
        return false;
    }
    const uint32_t nCount = QsLaserFramePayload::ReadU32(pData + 8);
    // The length test above keeps the subtraction from wrapping. A buffer of 44 bytes leaves 32,
    // room for 2 marks. The product needs 64 bits: 0x10000001 records would come to only 16 bytes
    // in 32 bits and pass.
    if (uint64_t(nCount) * s_nSensorRecordSize > nLength - s_nTraceHeaderSize) {
        QsLogUtils::PrintLog(QS_LOG_WARNING, "Trace Mark Block: %u marks beyond its %u bytes", nCount, nLength);
        return false;
    }
    auto* pBlock = new (std::nothrow) CQsXilinxInfraredMarkDataBlock;
    if (pBlock == nullptr) return false;
    pBlock->m_vecMarks.assign(nCount, SQsCircleMarkPosInfo{});
    for (uint32_t i = 0; i < nCount; ++i) {
        const unsigned char* p = pData + s_nTraceHeaderSize + size_t(i) * s_nSensorRecordSize;
        SQsCircleMarkPosInfo& mark = pBlock->m_vecMarks[i];
        // Here the id comes first and moves the coordinates 4 bytes on, compared with the records
        // of the other factory.
        const uint32_t nId = QsLaserFramePayload::ReadU32(p);
        mark.nId = static_cast<int32_t>(nId);
        mark.nMarkTag = nId;
        mark.dX = ReadF32(p + 4);
        mark.dY = ReadF32(p + 8);
        mark.dZ = ReadF32(p + 12);
    }
    *ppOut = pBlock;
    return true;
}

CQsXilinxInfraredMarkDataBlock::~CQsXilinxInfraredMarkDataBlock()
{
    QsSafeRelease(&m_pLeft);
    QsSafeRelease(&m_pRight);
    QsSafeRelease(&m_pPool);
}

// Each surface handed out carries a reference the caller must release, also when the answer is
// false because the other side is missing. A side not asked for does not affect the answer.
bool CQsXilinxInfraredMarkDataBlock::QuerySurface(IQsSurface** ppLeft, IQsSurface** ppRight)
{
    bool bAll = true;
    if (ppLeft != nullptr) {
        *ppLeft = m_pLeft;
        QsSafeAddRef(m_pLeft);
        bAll = bAll && m_pLeft != nullptr;
    }
    if (ppRight != nullptr) {
        *ppRight = m_pRight;
        QsSafeAddRef(m_pRight);
        bAll = bAll && m_pRight != nullptr;
    }
    return bAll;
}

SQsCircleMarkPosInfo* CQsXilinxInfraredMarkDataBlock::QueryInfraredMarkCount(int& nCount)
{
    nCount = static_cast<int>(m_vecMarks.size());
    return m_vecMarks.empty() ? nullptr : m_vecMarks.data();
}

int CQsXilinxInfraredMarkDataBlock::SaveFile(const char* pszPath)
{
    if (pszPath == nullptr || pszPath[0] == '\0') return s_nNothingWritten;
    if (m_pLeft == nullptr && m_pRight == nullptr) return s_nNothingWritten;
    // A bare name is a file of the working folder, not of the root.
    const std::string strFolder = std::strchr(pszPath, '/') == nullptr ? "." : QsFilesUtils::GetPurePath(pszPath);
    const std::string strName = QsFilesUtils::GetPureName(pszPath);
    if (strName.empty() || (!strFolder.empty() && CQsSafeFile::IsLink(strFolder))) return s_nNothingWritten;
    const std::string strBase = (strFolder.empty() ? std::string() : strFolder) + "/" + strName;

    // Slots 0 and 1 are the bitmaps, 2 and 3 the text files. Each thread writes only its own slot
    // and the slots are read after the joins, so no lock is needed.
    bool arrWritten[4] = {false, false, false, false};
    IQsSurface* arrImage[2] = {m_pLeft, m_pRight};
    const char* arrSide[2] = {"_L", "_R"};
    {
        std::thread arrThread[2];
        for (int i = 0; i < 2; ++i) {
            if (arrImage[i] == nullptr) continue;
            // The index is captured by value because the loop goes on while the thread runs. The
            // other captures refer to locals, so the threads must be joined before this scope
            // ends.
            arrThread[i] = std::thread([&, i]() {
                arrWritten[i] = SaveBitmap(arrImage[i], m_pPool, strBase + arrSide[i] + ".bmp");
            });
        }
        for (std::thread& t : arrThread)
            if (t.joinable()) t.join();
    }
    if (m_pLeft != nullptr && m_pRight != nullptr) {
        const unsigned char* arrPixels[2] = {nullptr, nullptr};
        uint32_t arrWidth[2] = {0, 0};
        uint32_t arrHeight[2] = {0, 0};
        std::thread arrThread[2];
        for (int i = 0; i < 2; ++i) {
            // A side whose pixels are not usable starts no thread; its slot stays false and the
            // other side is still written.
            if (!LockPixels(arrImage[i], arrPixels[i], arrWidth[i], arrHeight[i])) continue;
            arrThread[i] = std::thread([&, i]() {
                arrWritten[2 + i] =
                    SaveVerilog(arrPixels[i], arrWidth[i], arrHeight[i], strBase + arrSide[i] + "_verilog.txt");
            });
        }
        for (std::thread& t : arrThread)
            if (t.joinable()) t.join();
    }
    for (bool b : arrWritten)
        if (b) return 0;
    return s_nNothingWritten;
}
