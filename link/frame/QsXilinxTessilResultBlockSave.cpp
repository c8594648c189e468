// The debug dump of a laser result block: the frame's raw image parts, colour
// ROI values and points, the images as bitmaps, raw pixel and hex text files,
// and the frame's stereo parameters, all in one folder with progress reports.
#include "link/frame/QsXilinxTessilResultBlock.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <thread>

#include "QsDebugUtils.h"
#include "QsImageConvertUtils.h"
#include "QsImageUtils.h"
#include "QsKernel.h"
#include "core/QsDebugSaveProgress.h"
#include "core/QsSafeFile.h"
#include "link/frame/QsLaserFramePayload.h"
#include "link/frame/QsXilinxDeviceFrameParamData.h"

/** The frame header fields the dump reads. */
struct SQsDumpHeader
{
    uint32_t nLeftOffset = 0;  ///< counted from the laser sub-header; 0 none
    uint32_t nRightOffset = 0; ///< counted from the laser sub-header; 0 none
    uint32_t nLaserOffset = 0; ///< not 0 when the frame carries laser data
    int64_t nSub = -1;         ///< laser sub-header position; -1 when its fields lie past the header
    // Each is one 16-bit half of a 32-bit header word, so the point count is at most 65535. They
    // stay 0 when the sub-header fields cannot be read.
    uint16_t nMinU = 0, nColorW = 0, nMinV = 0, nColorH = 0, nFrameId = 0, nPointCount = 0;
    /** Whether the colour ROI values and the points are written. */
    bool HasLaserFields() const { return nLaserOffset != 0 && nSub >= 0; }
};

namespace {

// This and the colour and parameter byte counts are progress weights: QuerySaveDataTotleSize adds
// them to the total and the writers add the same amounts to nDone. They are not the lengths of the
// text written, so a change must reach both sides.
constexpr uint32_t s_nRoiBytes = 24;
constexpr uint32_t s_nColourBytes = 16;
// Size and stride of one point record: three floats at bytes 0, 4 and 8, then a packed 32-bit word
// at byte 12. It is also the progress weight of one point.
constexpr uint32_t s_nPointRecord = 16;
constexpr uint32_t s_nParamBytes = 116;
constexpr int s_nTypeRGB24 = 1;
constexpr int s_nTypeBGR24 = 2;

// An empty folder stands for the root here: "" and "scan" with "_L.bmp" give "/scan_L.bmp", which
// agrees with SaveData testing "/" when the folder is empty.
std::string Join(const std::string& strFolder, const std::string& strName, const char* pszSuffix)
{
    return strFolder + "/" + strName + pszSuffix;
}

// Locks the surface just to learn its byte size. A null surface or a failed lock gives 0, in line
// with the pixel writers, which add nothing to the progress for an image they cannot lock.
uint32_t SurfaceBytes(IQsSurface* pSurface)
{
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    if (pSurface == nullptr || !pSurface->LockSurface(&pData, &nSize)) return 0;
    pSurface->UnLockSurface();
    return nSize;
}

uint32_t FloatBits(float f)
{
    uint32_t n = 0;
    std::memcpy(&n, &f, 4);
    return n;
}

/** The image in BGR as a 24-bit bitmap (the surface itself when it needs no conversion). */
void SaveBitmap(IQsSurface* pSurface, const std::string& strPath)
{
    IQsSurface* pConverted = nullptr;
    const bool bConverted = QsImageConvertUtils::ConvertImage(s_nTypeBGR24, nullptr, pSurface, 0, 0, &pConverted);
    QsImageUtils::SaveImage(strPath.c_str(), bConverted ? pConverted : pSurface);
    // When the conversion gave no surface the pointer is still null and the caller's own surface
    // is not released here.
    QsSafeRelease(&pConverted);
}

/** The surface's bytes into a raw pixel file (or none); the byte size counts before or after the write. */
void SaveRawPixels(IQsSurface* pSurface, const char* pszPath, bool bCountFirst, SQsDebugSaveProgressState& state)
{
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    if (!pSurface->LockSurface(&pData, &nSize)) return;
    if (bCountFirst) state.nDone += nSize;
    if (pszPath != nullptr) {
        std::FILE* pFile = QsDebugUtils::OpenNoFollow(pszPath);
        if (pFile != nullptr) {
            if (nSize != 0) std::fwrite(pData, 1, nSize, pFile);
            std::fclose(pFile);
        }
    }
    // The size is added whether or not a file was opened, so an image without a raw file, or one
    // whose file cannot be created, still moves the progress on.
    if (!bCountFirst) state.nDone += nSize;
    QsUpdateDebugProgress(state, false);
    pSurface->UnLockSurface();
}

/** One eye image, one byte a line as "%02x"; rows that lie past the locked bytes are not read. */
void SaveGreyHex(IQsSurface* pSurface, const std::string& strPath, SQsDebugSaveProgressState& state)
{
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    if (!pSurface->LockSurface(&pData, &nSize)) return;
    const SQsSurfaceDesc& desc = pSurface->GetDesc();
    const uint32_t nWidth = desc.nWidth > 0 ? uint32_t(desc.nWidth) : 0;
    uint32_t nRows = desc.nHeight > 0 ? uint32_t(desc.nHeight) : 0;
    // Limits the rows to those the locked bytes hold, taking rows as packed without padding. With
    // width 640, height 480 and 300000 bytes, 307200 are wanted, so 300000 / 640 = 468 rows are
    // written. Zero width gives zero rows and avoids the division.
    if (nWidth == 0 || uint64_t(nWidth) * nRows > nSize) nRows = nWidth == 0 ? 0 : nSize / nWidth;
    std::FILE* pFile = QsDebugUtils::OpenNoFollow(strPath.c_str());
    if (pFile != nullptr) {
        const uint64_t nLast = uint64_t(nWidth) * nRows;
        for (uint32_t y = 0; y < nRows && !state.bCancelled; ++y) {
            for (uint32_t x = 0; x < nWidth; ++x) {
                const uint64_t i = uint64_t(y) * nWidth + x;
                // The last value gets no line break, so the file ends right after its final two
                // digits; the colour file, in contrast, ends every pixel with one.
                std::fprintf(pFile, i + 1 < nLast ? "%02x\n" : "%02x", pData[i]);
            }
            // Progress moves once per row, so a stop request takes effect at the next row and the
            // row in hand is completed.
            state.nDone += nWidth;
            QsUpdateDebugProgress(state, false);
        }
        std::fclose(pFile);
    }
    pSurface->UnLockSurface();
}

/** The colour image in RGB, one pixel a line as "%02x_%02x_%02x". */
void SaveColourHex(IQsSurface* pColour, const std::string& strPath, SQsDebugSaveProgressState& state)
{
    IQsSurface* pConverted = nullptr;
    if (!QsImageConvertUtils::ConvertImage(s_nTypeRGB24, nullptr, pColour, 0, 0, &pConverted)) {
        // A failed conversion is acceptable when the image is already RGB24 and can be read as it
        // is. Other formats leave no file, since the loop below reads three bytes a pixel in R, G,
        // B order.
        if (pColour->GetDesc().nFormat != QS_SURFACE_RGB24) return;
        pConverted = pColour;
        // The extra reference balances the release at the end, which would otherwise drop the
        // caller's reference when pConverted is the input surface itself.
        pConverted->AddRef();
    }
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    if (pConverted->LockSurface(&pData, &nSize)) {
        const SQsSurfaceDesc& desc = pConverted->GetDesc();
        const uint32_t nWidth = desc.nWidth > 0 ? uint32_t(desc.nWidth) : 0;
        const uint64_t nRowBytes = uint64_t(nWidth) * 3;
        uint32_t nRows = desc.nHeight > 0 ? uint32_t(desc.nHeight) : 0;
        // Same row limit as for the eye images, with three bytes a pixel: width 100 makes 300
        // bytes a row, so 1000 locked bytes with height 4 give 3 rows.
        if (nRowBytes == 0 || nRowBytes * nRows > nSize) nRows = nRowBytes == 0 ? 0 : uint32_t(nSize / nRowBytes);
        std::FILE* pFile = QsDebugUtils::OpenNoFollow(strPath.c_str());
        if (pFile != nullptr) {
            for (uint32_t y = 0; y < nRows && !state.bCancelled; ++y) {
                const unsigned char* pRow = pData + y * nRowBytes;
                for (uint32_t x = 0; x < nWidth; ++x) {
                    std::fprintf(pFile, "%02x_%02x_%02x\n", pRow[3 * x], pRow[3 * x + 1], pRow[3 * x + 2]);
                }
                state.nDone += uint32_t(nRowBytes);
                QsUpdateDebugProgress(state, false);
            }
            std::fclose(pFile);
        }
        pConverted->UnLockSurface();
    }
    QsSafeRelease(&pConverted);
}

} // namespace

bool CQsXilinxTessilResultBlock::_UpdateDebugProgress(SQsDebugSaveProgressState& state, bool bForce)
{
    return QsUpdateDebugProgress(state, bForce);
}

// Fails only when one of the three leading offset words cannot be read. A sub-header that does not
// fit still returns true with its fields at 0, so a caller has to ask HasLaserFields before it
// writes laser data.
bool CQsXilinxTessilResultBlock::_ReadDumpHeader(SQsDumpHeader& header) const
{
    if (!_ReadHeaderU32(0, header.nLeftOffset) || !_ReadHeaderU32(4, header.nRightOffset) ||
        !_ReadHeaderU32(8, header.nLaserOffset)) {
        return false;
    }
    // The fields used end at byte 32 of the sub-header (the last word starts at 28), so that many
    // bytes must lie inside the frame header.
    const int64_t nSub = _SubHeaderPos(32);
    uint32_t nRoiU = 0, nRoiV = 0, nFrameId = 0, nCount = 0;
    if (nSub >= 0 && _ReadHeaderU32(nSub + 16, nRoiU) && _ReadHeaderU32(nSub + 20, nRoiV) &&
        _ReadHeaderU32(nSub + 24, nFrameId) && _ReadHeaderU32(nSub + 28, nCount)) {
        header.nSub = nSub;
        // Each ROI word packs the start in its low half and the extent in its high half:
        // 0x02800010 gives nMinU 16 and nColorW 640.
        header.nMinU = uint16_t(nRoiU);
        header.nColorW = uint16_t(nRoiU >> 16);
        header.nMinV = uint16_t(nRoiV);
        header.nColorH = uint16_t(nRoiV >> 16);
        header.nFrameId = uint16_t(nFrameId);
        header.nPointCount = uint16_t(nCount);
    } else {
        // Asks for the position alone, because the raw image parts are located from it and need
        // none of the fields above.
        header.nSub = _SubHeaderPos(0);
    }
    return true;
}

// Trusting the header's count alone could read past the block. A block of 100 bytes holds 100 / 16
// = 6 whole records, so a header count of 10 becomes 6. Without a block, or when it cannot be
// locked, the count is 0.
uint32_t CQsXilinxTessilResultBlock::_DumpPointCount(uint32_t nHeaderCount) const
{
    if (m_pPointBlock == nullptr) return 0;
    IQsMemBlock::SQsLockMemory lock;
    if (!m_pPointBlock->LockMemory(lock)) return 0;
    const uint32_t nFit = lock.nSize / s_nPointRecord;
    m_pPointBlock->UnLockMemory();
    return nHeaderCount < nFit ? nHeaderCount : nFit;
}

// The total is a measure of work in source bytes, not of disk space. SaveData takes it as the end
// value of its progress, so each amount added here should match what the writers add to nDone.
unsigned int CQsXilinxTessilResultBlock::QuerySaveDataTotleSize()
{
    uint32_t nTotal = 0;
    SQsDumpHeader header;
    if (_ReadDumpHeader(header) && header.HasLaserFields()) {
        nTotal += s_nRoiBytes;
        if (m_pColor != nullptr) nTotal += s_nColourBytes;
        nTotal += s_nPointRecord * _DumpPointCount(header.nPointCount);
    }
    // Images count twice because they are handled in two passes, raw pixels and then hex text. Two
    // eye images of 1000 bytes without colour or laser fields give 2 * 2000 + 116 = 4116.
    for (IQsSurface* pSurface : {m_pLeft, m_pRight, m_pColor}) nTotal += 2 * SurfaceBytes(pSurface);
    return nTotal + s_nParamBytes;
}

// Runs in stages: raw parts, ROI values and points first, then the images on three threads, then
// the hex and parameter files, with a stop request tested between stages. Error codes come only
// from the path checks before anything is written. A cancelled dump or a single file that cannot
// be opened still returns 0, and files already written stay.
int CQsXilinxTessilResultBlock::SaveData(const char* pszPath, double dIntervalMs, IQsDebugSaveProgress* pProgress)
{
    if (pszPath == nullptr || pszPath[0] == '\0') return -59998;
    // A bare name is a file of the working folder, not of the root.
    const std::string strFolder = std::strchr(pszPath, '/') == nullptr ? "." : QsFilesUtils::GetPurePath(pszPath);
    const std::string strName = QsFilesUtils::GetPureName(pszPath);
    // A link in the folder's place could lead the dump anywhere on the host.
    if (!strFolder.empty() && CQsSafeFile::IsLink(strFolder)) return -59998;
    // A folder that is missing or closed to us would leave every file of the dump unwritten.
    if (!QsIsWritableFolder(strFolder.empty() ? std::string("/") : strFolder)) return -89981;

    SQsDebugSaveProgressState state;
    state.pProgress = pProgress;
    state.dIntervalMs = dIntervalMs;
    state.nTotal = QuerySaveDataTotleSize();
    state.tLastReport = std::chrono::system_clock::now();

    SQsDumpHeader header;
    std::FILE* pRoi = nullptr;
    // The raw parts and the points are written inside the branch of this file, so if it cannot be
    // opened they are left out too, while the images are still dumped.
    if (_ReadDumpHeader(header)) pRoi = QsDebugUtils::OpenNoFollow(Join(strFolder, strName, "_compute3D_colorROI.txt").c_str());
    if (pRoi != nullptr) {
        // Both raw parts are (right - left) bytes long; bytes past the frame header are not read.
        const uint32_t nPartLen = header.nRightOffset > header.nLeftOffset ? header.nRightOffset - header.nLeftOffset : 0;
        const struct { uint32_t nOffset; const char* pszSuffix; } arrParts[2] = {
            {header.nLeftOffset, "_LeftOrg.dat"}, {header.nRightOffset, "_RightOrg.dat"}};
        for (const auto& part : arrParts) {
            if (part.nOffset == 0 || header.nSub < 0) continue;
            std::FILE* pFile = QsDebugUtils::OpenNoFollow(Join(strFolder, strName, part.pszSuffix).c_str());
            if (pFile == nullptr) continue;
            const uint64_t nStart = uint64_t(header.nSub) + part.nOffset;
            // This test also keeps the subtraction below from wrapping. With the sub-header at 64,
            // a right offset of 5000 and a header length of 8064, the part starts at 5064 and its
            // 4000 bytes are cut to 3000.
            if (nStart < m_nFrameHeaderLen) {
                const uint64_t nLen = std::min<uint64_t>(nPartLen, m_nFrameHeaderLen - nStart);
                if (nLen != 0) std::fwrite(m_pFrameHeader + nStart, 1, size_t(nLen), pFile);
            }
            std::fclose(pFile);
        }
        if (header.HasLaserFields()) {
            std::fprintf(pRoi, "minU=%u\ncolorW=%u\nminV=%u\ncolorH=%u\nFrm_ID=%u\nPointCount=%u\n", header.nMinU,
                         header.nColorW, header.nMinV, header.nColorH, header.nFrameId, header.nPointCount);
            state.nDone += s_nRoiBytes;
            _UpdateDebugProgress(state, false);
            if (m_pColor != nullptr) {
                const SQsSurfaceDesc& desc = m_pColor->GetDesc();
                std::fprintf(pRoi, "ClrX=%d\nClrY=%d\nClrW=%d\nClrH=%d\n", desc.nX, desc.nY, desc.nWidth, desc.nHeight);
                state.nDone += s_nColourBytes;
                _UpdateDebugProgress(state, false);
            }
            const uint32_t nCount = _DumpPointCount(header.nPointCount);
            IQsMemBlock::SQsLockMemory lock;
            std::FILE* pPoints = m_pPointBlock != nullptr && !state.bCancelled
                                     ? QsDebugUtils::OpenNoFollow(Join(strFolder, strName, "_compute3D_pt3d_user_rgb.txt").c_str())
                                     : nullptr;
            if (pPoints != nullptr && m_pPointBlock->LockMemory(lock)) {
                // The block was unlocked after _DumpPointCount measured it, so the bound is tested
                // again against the size this lock reports.
                for (uint32_t i = 0; i < nCount && uint64_t(i + 1) * s_nPointRecord <= lock.nSize && !state.bCancelled; ++i) {
                    const unsigned char* p = lock.pData + uint64_t(i) * s_nPointRecord;
                    float x = 0, y = 0, z = 0;
                    std::memcpy(&x, p, 4);
                    std::memcpy(&y, p + 4, 4);
                    std::memcpy(&z, p + 8, 4);
                    // The word carries two 15-bit values, bits 0 to 14 and bits 15 to 29; the top
                    // two bits are not printed. 0x00018005 is written as 0005_0003.
                    const uint32_t nWord = QsLaserFramePayload::ReadU32(p + 12);
                    std::fprintf(pPoints, "%f_%f_%f_%04x_%04x_(%08x_%08x_%08x)\n", double(x), double(y), double(z),
                                 nWord & 0x7FFFu, (nWord >> 15) & 0x7FFFu, FloatBits(x), FloatBits(y), FloatBits(z));
                    state.nDone += s_nPointRecord;
                    _UpdateDebugProgress(state, false);
                }
                m_pPointBlock->UnLockMemory();
            }
            // Kept outside the lock branch because the file may be open although the lock failed.
            if (pPoints != nullptr) {
                std::fflush(pPoints);
                std::fclose(pPoints);
            }
        }
        std::fclose(pRoi);
    }
    if (state.bCancelled) return 0;

    const std::string strLeftData = Join(strFolder, strName, "_LeftImageData.dat");
    const std::string strRightData = Join(strFolder, strName, "_RightImageData.dat");
    // The three threads work on different surfaces and files but capture the local names and state
    // by reference. They must all be joined before the function returns, and destroying a thread
    // that was not joined would end the process.
    std::thread left([&]() {
        if (m_pLeft == nullptr) return;
        SaveBitmap(m_pLeft, Join(strFolder, strName, "_L.bmp"));
        SaveRawPixels(m_pLeft, strLeftData.c_str(), false, state);
    });
    std::thread right([&]() {
        if (m_pRight == nullptr) return;
        SaveBitmap(m_pRight, Join(strFolder, strName, "_R.bmp"));
        SaveRawPixels(m_pRight, strRightData.c_str(), true, state);
    });
    std::thread colour([&]() {
        if (m_pColor == nullptr) return;
        SaveBitmap(m_pColor, Join(strFolder, strName, "_C.bmp"));
        // No raw file is made for the colour image, yet the call is needed: it counts the first of
        // the two passes that the total includes for it.
        SaveRawPixels(m_pColor, nullptr, true, state);
    });
    left.join();
    right.join();
    colour.join();
    if (state.bCancelled) return 0;

    _SaveParamFile(strFolder, strName, m_pLeft, m_pRight, m_pColor, m_nOriEncoder, m_nOriFrameIndex, state);
    if (state.bCancelled) return 0;
    // Skipped work adds nothing to nDone, for example the hex pass when an eye image is missing.
    // Setting it to the total makes the forced last report show a complete dump.
    state.nDone = state.nTotal;
    _UpdateDebugProgress(state, true);
    return 0;
}

void CQsXilinxTessilResultBlock::_SaveParamFile(const std::string& strFolder, const std::string& strName,
                                                IQsSurface* pLeft, IQsSurface* pRight, IQsSurface* pColor,
                                                uint32_t nOriEncoder, uint32_t nOriFrameIndex,
                                                SQsDebugSaveProgressState& state)
{
    if (pLeft == nullptr || pRight == nullptr) return;
    std::thread left([&]() { SaveGreyHex(pLeft, Join(strFolder, strName, "_L_verilog.txt"), state); });
    std::thread right([&]() { SaveGreyHex(pRight, Join(strFolder, strName, "_R_verilog.txt"), state); });
    std::thread colour([&]() {
        if (pColor != nullptr) SaveColourHex(pColor, Join(strFolder, strName, "_C_verilog.txt"), state);
    });
    // The parameter file is written after the joins, so a stop request during the hex files is
    // seen first and leaves it out.
    left.join();
    right.join();
    colour.join();
    if (state.bCancelled) return;

    std::FILE* pFile = QsDebugUtils::OpenNoFollow(Join(strFolder, strName, "_para_verilog.txt").c_str());
    if (pFile == nullptr) return;
    const SQsSurfaceDesc& l = pLeft->GetDesc();
    const SQsSurfaceDesc& r = pRight->GetDesc();
    // The file has no keys; a value is known by its line alone, so the order and number of the
    // lines are the format. The left size appears again as the fifth and sixth values.
    std::fprintf(pFile, "%d\n%d\n%d\n%d\n%d\n%d\n", l.nWidth, r.nWidth, l.nHeight, r.nHeight, l.nWidth, l.nHeight);
    int arrRef[3] = {0, 0, 0};
    CQsXilinxDeviceFrameParamData::SQsROIRect arrRoi[2];
    int nDisparity = 0;
    if (m_pFrameParam != nullptr) {
        const double* pQ = m_pFrameParam->QueryQMatrix();
        // These lines exist only with frame parameters; without them the values below follow
        // directly. The reciprocal is taken in double and narrowed to float afterwards, and the
        // four values are stored as float bit patterns.
        std::fprintf(pFile, "%08x\n%08x\n%08x\n%08x\n", FloatBits(float(pQ[3])), FloatBits(float(pQ[7])),
                     FloatBits(float(pQ[11])), FloatBits(float(1.0 / pQ[14])));
        m_pFrameParam->GetRefPoint(arrRef[0], arrRef[1], arrRef[2]);
        m_pFrameParam->GetUsingCalibROI(arrRoi[0], arrRoi[1]);
        nDisparity = m_pFrameParam->GetFixedDisparity();
    }
    std::fprintf(pFile, "%d\n%d\n%d\n", arrRef[0], arrRef[1], arrRef[2]);
    for (const auto& roi : arrRoi) {
        // Stored as left, top, width and height: edges of 100 and 740 give a width of 640.
        std::fprintf(pFile, "%d\n%d\n%d\n%d\n", roi.nLeft, roi.nTop, roi.nRight - roi.nLeft, roi.nBottom - roi.nTop);
    }
    std::fprintf(pFile, "%d\n%d\n%u\n", nDisparity, r.nHeight, m_nOriTimeStamp);
    if (pColor != nullptr) {
        const SQsSurfaceDesc& c = pColor->GetDesc();
        std::fprintf(pFile, "%" PRIu64 "\n%u\n%u\n%d\n%d\n%d\n%d\n", uint64_t(pColor->GetTimeAttr()), nOriEncoder,
                     pColor->GetUserAttr(), c.nX, c.nY, c.nWidth, c.nHeight);
    } else {
        // Seven lines, as many as the colour branch writes, so the frame index that follows keeps
        // its place. The encoder value is kept because it comes from the frame, not from the
        // colour image.
        std::fprintf(pFile, "0\n%u\n0\n0\n0\n0\n0\n", nOriEncoder);
    }
    std::fprintf(pFile, "%u\n", nOriFrameIndex);
    std::fclose(pFile);
    state.nDone += s_nParamBytes;
    _UpdateDebugProgress(state, false);
}
