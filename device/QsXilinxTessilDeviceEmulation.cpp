// Emulation mode: the sensor runs its laser-line algorithm on an image pair
// pushed by the host instead of on its own images. The host switches the
// mode, sets the emulated resolution, loads a recorded configuration from a
// folder of text files (ROIs, reference point, Q matrix, forward and sparse
// maps, algorithm parameters, colour calibration) and pushes one recorded
// image pair with its per-image parameters.
//
// Every file read here is outside input: a short, long or malformed file is
// refused with a code (or skipped where the file is optional), never read
// past its end.
#include "device/QsXilinxTessilDevice.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "link/QsXilinxEyeCmdExecuter.h"
#include "link/frame/QsXilinxDeviceFrameParamData.h"
#include "services/QsDeviceCalibDataOpera.h"
#include "services/QsHardwareLaserAlgo.h"
#include "services/QsRGBCamera.h"

#include "QsDebugUtils.h"
#include "QsImageConvertUtils.h"
#include "QsImageUtils.h"
#include "QsLogUtils.h"
#include "core/QsSafeFile.h"
#include "QsMatrixUtils.h"
#include "QsUtils.h"

namespace {

constexpr unsigned int s_nRegEmulationSupport = 0x100230;
constexpr unsigned int s_nRegEmulationSwitch = 0x100234;
constexpr unsigned int s_nRegEmulationPush = 0x100238;
constexpr unsigned int s_nRegEmulationResolution = 0x10023C;
constexpr unsigned int s_nRegDetectFullROI = 0x40006C;
// EnableEmulationMode sets this trigger mode when emulation goes on and puts the saved one back
// when it goes off.
constexpr unsigned int s_nEmulationTriggerMode = 6;
// This is both the size announced in the push block's first word and the offset at which the
// pixels of the first image start.
constexpr uint32_t s_nPushHeadSize = 64;
// Returned after a new resolution was written: the rest of the configuration has not been sent,
// and the call has to be repeated after the restart.
constexpr int s_nRestartNeeded = -79914;
constexpr int s_nDamaged = -89997;
constexpr int s_nImageTooLarge = -79926;
constexpr size_t s_nMaxLine = 255;

/** "<folder>/<name>" */
std::string DirFile(const char* pszDir, const char* pszName)
{
    return std::string(pszDir) + "/" + pszName;
}

/**
 * The lines of a text file, each at most 255 characters (without its line
 * end); a longer line ends the reading, as does the end of the file.
 */
bool ReadShortLines(const std::string& strPath, std::vector<std::string>& vecLines)
{
    // The lines read before an overlong one are kept and the result is still true, so a caller has
    // to check that the line it wants exists.
    std::FILE* pFile = CQsSafeFile::OpenReadStream(strPath.c_str(), "r");
    if (pFile == nullptr) return false;
    // The buffer has room for 255 characters, the line feed and the terminating zero. A piece of
    // 256 characters without a line feed is therefore known to be too long.
    char szLine[s_nMaxLine + 2];
    while (std::fgets(szLine, sizeof(szLine), pFile) != nullptr) {
        size_t n = std::strlen(szLine);
        const bool bEnded = n > 0 && szLine[n - 1] == '\n';
        if (!bEnded && n > s_nMaxLine) break; // longer than 255 characters
        while (n > 0 && (szLine[n - 1] == '\n' || szLine[n - 1] == '\r')) szLine[--n] = '\0';
        vecLines.emplace_back(szLine, n);
    }
    std::fclose(pFile);
    return true;
}

/** One number of a parameter line as "%u" reads it (a minus sign wraps); false when the line holds none. */
bool ParseU32Line(const std::string& strLine, uint32_t& nValue)
{
    // The whole line must be one number: blanks around it are accepted, but "12abc" is refused.
    const char* p = strLine.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0') return false;
    char* pEnd = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    const long long n = std::strtoll(p, &pEnd, 10);
    // The range joins the signed and unsigned 32-bit ranges, which is why a 64-bit parse is
    // needed. "-1" passes and becomes 4294967295; 4294967296 is refused.
    if (pEnd == p || errno == ERANGE || n < -2147483648LL || n > 4294967295LL) return false;
    while (*pEnd == ' ' || *pEnd == '\t') ++pEnd;
    if (*pEnd != '\0') return false;
    nValue = static_cast<uint32_t>(n);
    return true;
}

/** The bytes of the numbers of each line (nPerLine floats a line), each turned by fnEncode; -1 on a bad line. */
template <class TEncode>
int LoadNumberLines(const char* pszPath, size_t nPerLine, std::vector<unsigned char>& vecData, TEncode fnEncode)
{
    // The result is the number of bytes in vecData. A missing, empty or malformed file gives -1,
    // and one bad line discards the whole file, so a caller does not get part of a map.
    vecData.clear();
    const int64_t nFileSize = QsFilesUtils::GetFileSize(pszPath);
    if (nFileSize <= 0) return -1;
    std::FILE* pFile = CQsSafeFile::OpenReadStream(pszPath, "r");
    if (pFile == nullptr) return -1;
    // Each entry takes at least two characters a number in the file, which bounds the output.
    const uint64_t nMaxEntries = static_cast<uint64_t>(nFileSize) / (2 * nPerLine) + 1;
    const size_t nEntryBytes = nPerLine * 4;
    // The size is returned as an int, so an output that might exceed its range is refused before
    // any line is read.
    if (nMaxEntries * nEntryBytes > 0x7FFFFFFFu) {
        std::fclose(pFile);
        return -1;
    }
    char szLine[2048];
    bool bBad = false;
    while (std::fgets(szLine, sizeof(szLine), pFile) != nullptr) {
        const size_t nLen = std::strlen(szLine);
        // A buffer filled to its last character without a line feed means fgets has cut the line,
        // and the remainder would be read as a further entry.
        if (nLen + 1 == sizeof(szLine) && szLine[nLen - 1] != '\n') {
            bBad = true; // a line longer than any entry
            break;
        }
        const char* p = szLine;
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
        if (*p == '\0') continue; // an empty line
        if (vecData.size() / nEntryBytes >= nMaxEntries) {
            bBad = true;
            break;
        }
        const size_t nAt = vecData.size();
        // The vector may move when it grows, so the output address below is taken from data() anew
        // for each number.
        vecData.resize(nAt + nEntryBytes);
        for (size_t i = 0; i < nPerLine; ++i) {
            char* pEnd = nullptr;
            const float f = std::strtof(p, &pEnd);
            // strtof also accepts words such as "nan" and "inf", hence the finite test. On a line
            // with too few numbers it finds nothing more to convert, leaves pEnd at p, and the
            // line is refused.
            if (pEnd == p || !std::isfinite(f) || !fnEncode(f, vecData.data() + nAt + i * 4)) {
                bBad = true;
                break;
            }
            p = pEnd;
            while (*p == ' ' || *p == '\t' || *p == ',') ++p;
        }
        if (bBad) break;
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
        if (*p != '\0') {
            bBad = true; // more numbers than an entry holds
            break;
        }
    }
    std::fclose(pFile);
    if (bBad) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Map file %s: a line that is not an entry", pszPath);
        vecData.clear();
        return -1;
    }
    return vecData.empty() ? -1 : static_cast<int>(vecData.size());
}

/** The first six 32-bit values of a map (0 past its end), for the log. */
void MapHead(const std::vector<unsigned char>& vecMap, int32_t arrHead[6])
{
    std::memset(arrHead, 0, 6 * sizeof(int32_t));
    std::memcpy(arrHead, vecMap.data(), std::min<size_t>(vecMap.size(), 6 * sizeof(int32_t)));
}

/** The pixels of an image file as an 8-bit grey surface rotated a half turn, as the sensor takes them. */
int LoadPushImage(const std::string& strPath, IQsSurfacePool* pPool, IQsSurface** ppOut)
{
    // On success the caller owns the surface in ppOut and has to release it. Each step that yields
    // a new surface releases the one before, so a single reference is left.
    IQsSurface* pLoaded = nullptr;
    const int nRet = QsImageUtils::LoadImage(strPath.c_str(), pPool, &pLoaded);
    if (nRet != 0) return nRet;
    IQsSurface* pGrey = nullptr;
    // A conversion that yields nothing is not an error here; the loaded surface is carried on, and
    // TakeGreyPixels refuses it later if it is not 8-bit grey.
    if (QsImageConvertUtils::ConvertImage(7, pPool, pLoaded, 0, 0, &pGrey) && pGrey != nullptr) {
        pLoaded->Release();
        pLoaded = pGrey;
    }
    IQsSurface* pTurned = nullptr;
    if (QsImageUtils::RotateImage(pLoaded, keImageRotate_180, pPool, &pTurned) && pTurned != nullptr) {
        pLoaded->Release();
        pLoaded = pTurned;
    }
    *ppOut = pLoaded;
    return 0;
}

/** Width, height and the tightly packed grey pixels of a surface; false when it cannot be read. */
bool TakeGreyPixels(IQsSurface* pSurface, uint32_t& nWidth, uint32_t& nHeight, std::vector<unsigned char>& vecPixels)
{
    const SQsSurfaceDesc desc = pSurface->GetDesc();
    if (desc.nFormat != QS_SURFACE_GRAY8 || desc.nWidth <= 0 || desc.nHeight <= 0) return false;
    const size_t nRow = static_cast<size_t>(desc.nWidth);
    // A pitch of zero or less is taken to mean rows without padding.
    const size_t nPitch = desc.nPitch > 0 ? static_cast<size_t>(desc.nPitch) : nRow;
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    if (!pSurface->LockSurface(&pData, &nSize) || pData == nullptr) return false;
    // The last row needs only its pixels, not its padding. For 1280 x 2 pixels with a pitch of
    // 1284 the surface must hold 1284 + 1280 = 2564 bytes. A pitch below the width is refused
    // because rows would overlap.
    const bool bFits = nPitch >= nRow && nPitch * (static_cast<size_t>(desc.nHeight) - 1) + nRow <= nSize;
    if (bFits) {
        vecPixels.resize(nRow * static_cast<size_t>(desc.nHeight));
        // Copying row by row drops the padding, since the push block carries only width and height
        // and has no field for a pitch.
        for (int y = 0; y < desc.nHeight; ++y)
            std::memcpy(&vecPixels[nRow * static_cast<size_t>(y)], pData + nPitch * static_cast<size_t>(y), nRow);
        nWidth = static_cast<uint32_t>(desc.nWidth);
        nHeight = static_cast<uint32_t>(desc.nHeight);
    }
    pSurface->UnLockSurface();
    return bFits;
}

// The four bytes at nAt must already exist in the vector; nothing grows here. The value is stored
// in the host's byte order.
void PutU32(std::vector<unsigned char>& vec, size_t nAt, uint32_t nValue)
{
    std::memcpy(vec.data() + nAt, &nValue, 4);
}

} // namespace

int CQsXilinxTessilDevice::IsSupportEmulationMode()
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    // No data is asked for; the return code alone is the answer, with 0 meaning that the sensor
    // knows the register.
    return m_pExecuter->GetRegister(s_nRegEmulationSupport, nullptr, 0);
}

int CQsXilinxTessilDevice::EnableEmulationMode(unsigned char byOn)
{
    // The lock keeps the switch and the trigger mode change together for other threads that take
    // m_mutexDevice.
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    // The switch is written first, so when the sensor refuses it the trigger mode is left alone.
    const int nRet = _WriteU32(s_nRegEmulationSwitch, byOn);
    if (nRet != 0) return nRet;
    if (byOn != 0) {
        unsigned int nMode = 0;
        // If the mode cannot be read, the value saved earlier is kept and emulation still goes on.
        // The saved value is what switching off restores.
        if (GetTriggerMode(nMode) == 0) m_nEmulationSavedTriggerMode = nMode;
        return SetTriggerMode(s_nEmulationTriggerMode);
    }
    return SetTriggerMode(m_nEmulationSavedTriggerMode);
}

int CQsXilinxTessilDevice::IsEnableEmulationMode(unsigned char& byOn)
{
    uint32_t nValue = 0;
    const int nRet = _ReadU32(s_nRegEmulationSwitch, nValue);
    // A failed read reports 0, so emulation counts as off. Only the low byte of the register is
    // passed on.
    byOn = static_cast<unsigned char>(nValue & 0xFFu);
    return nRet;
}

int CQsXilinxTessilDevice::SetEmulationSensorParam(unsigned int* pResolution)
{
    if (pResolution == nullptr) return -59998;
    // The caller's array holds two values, the width and then the height, sent as one 8-byte
    // write.
    const uint32_t arrValue[2] = {pResolution[0], pResolution[1]};
    return _WriteBytes(s_nRegEmulationResolution, arrValue, sizeof(arrValue));
}

int CQsXilinxTessilDevice::GetEmulationSensorParam(unsigned int* pResolution)
{
    if (pResolution == nullptr) return -59998;
    uint32_t arrValue[2] = {0, 0};
    const int nRet = _ReadBytes(s_nRegEmulationResolution, arrValue, sizeof(arrValue));
    if (nRet == 0) {
        // The caller's values are replaced only after a successful read, so a failure does not
        // leave half a resolution behind.
        pResolution[0] = arrValue[0];
        pResolution[1] = arrValue[1];
    }
    return nRet;
}

int CQsXilinxTessilDevice::_SetDetectFullROI(SQsDxROIRect* pFour)
{
    if (pFour == nullptr) return -59998;
    // pFour must point to four rectangles. ConfigEmulationParam fills them as the two sensor ROIs
    // followed by the two calibration ROIs.
    return _WriteBytes(s_nRegDetectFullROI, pFour, 4 * sizeof(SQsDxROIRect));
}

int CQsXilinxTessilDevice::_LoadVerilogPara(const char* pszBase, SQsVerilogPara& para)
{
    // para is cleared at once and left all zero on every refusal, so no stale or partial values
    // reach a caller that ignores the code.
    std::memset(&para, 0, sizeof(para));
    if (pszBase == nullptr) return s_nDamaged;
    std::vector<std::string> vecLines;
    // pszBase is a path prefix, not a folder: "rec/0001" leads to "rec/0001_para_verilog.txt".
    if (!ReadShortLines(std::string(pszBase) + "_para_verilog.txt", vecLines)) return s_nDamaged;
    // A line 5 longer than 4 characters marks the short sensor-ROI layout: the
    // sensor ROI takes five lines (x left, x right, y, width, height) and every
    // later line of the table sits one further down.
    const bool bShort = vecLines.size() > 5 && vecLines[5].size() > 4;
    const size_t nShift = bShort ? 1 : 0;
    uint32_t arrROI[6] = {};
    const size_t nRoiLines = bShort ? 5 : 6;
    for (size_t i = 0; i < nRoiLines; ++i) {
        if (i >= vecLines.size() || !ParseU32Line(vecLines[i], arrROI[i])) return s_nDamaged;
    }
    // Each ROI is kept as x, y, width, height; ConfigEmulationParam turns that into edges.
    uint32_t(&l)[4] = para.nSensorROI[0];
    uint32_t(&r)[4] = para.nSensorROI[1];
    if (bShort) {
        // Lines of 100, 200, 40, 1280 and 60 give {100, 40, 1280, 60} on the left and {200, 40,
        // 1280, 60} on the right: only x differs between the two.
        l[0] = arrROI[0], r[0] = arrROI[1];
        l[1] = r[1] = arrROI[2];
        l[2] = r[2] = arrROI[3];
        l[3] = r[3] = arrROI[4];
    } else {
        l[0] = arrROI[0], r[0] = arrROI[1];
        l[1] = arrROI[2], r[1] = arrROI[3];
        l[2] = r[2] = arrROI[4];
        l[3] = r[3] = arrROI[5];
    }
    const struct
    {
        size_t nLine;
        uint32_t* pField;
    } arrFields[] = {
        {10, &para.nRefPoint[0]},    {11, &para.nRefPoint[1]},    {12, &para.nRefPoint[2]},
        {13, &para.nCalibROI[0][0]}, {14, &para.nCalibROI[0][1]}, {15, &para.nCalibROI[0][2]},
        {16, &para.nCalibROI[0][3]}, {17, &para.nCalibROI[1][0]}, {18, &para.nCalibROI[1][1]},
        {19, &para.nCalibROI[1][2]}, {20, &para.nCalibROI[1][3]}, {23, &para.nHeader[0]},
        {25, &para.nHeader[1]},
    };
    for (const auto& field : arrFields) {
        const size_t nLine = field.nLine - nShift;
        if (nLine >= vecLines.size() || !ParseU32Line(vecLines[nLine], *field.pField)) {
            // Earlier fields are already filled at this point, so the struct is cleared again
            // before it is refused.
            std::memset(&para, 0, sizeof(para));
            return s_nDamaged;
        }
    }
    return 0;
}

int CQsXilinxTessilDevice::_LoadMapData(const char* pszPath, std::vector<unsigned char>& vecData)
{
    // x and y become value x 1024 (truncated), or -1 for a negative value.
    return LoadNumberLines(pszPath, 2, vecData, [](float f, unsigned char* pOut) {
        // The limit is 2097152, because 2097152 x 1024 = 2^31 no longer fits an int32_t. It must
        // be tested before the cast, which is undefined for values out of range.
        if (f >= 2147483647.0f / 1024.0f) return false;
        // 1.5 becomes 1536 and -0.3 becomes -1. Every negative value gives the same -1, so its
        // size is lost.
        const int32_t n = f < 0.0f ? -1 : static_cast<int32_t>(static_cast<double>(f) * 1024.0);
        std::memcpy(pOut, &n, 4);
        return true;
    });
}

int CQsXilinxTessilDevice::_LoadSparseMapData(const char* pszPath, std::vector<unsigned char>& vecData)
{
    // A line holds 16 floats, which are stored unscaled, so an entry takes 64 bytes.
    return LoadNumberLines(pszPath, 16, vecData, [](float f, unsigned char* pOut) {
        std::memcpy(pOut, &f, 4);
        return true;
    });
}

// The steps run in a fixed order: resolution, checks of the files, then the writes to the sensor.
// The first failing write ends the call, and what was sent before it stays in place. The emulation
// mode must already be on.
int CQsXilinxTessilDevice::ConfigEmulationParam(const char* pszDataDir, const char* pszParamDir,
                                                const char* pszParamBase, QsDebugUtils::OtherParam& other)
{
    int nRet = 0;
    // nRet is captured by reference, so it has to be set before fnEnd is called; the value at that
    // moment is both logged and returned.
    const auto fnEnd = [&nRet]() {
        QsLogUtils::PrintLog(QS_LOG_INFO, "ConfigEmulationParam End %d", nRet);
        return nRet;
    };
    unsigned char byOn = 0;
    nRet = IsEnableEmulationMode(byOn);
    if (nRet != 0) return fnEnd();
    if (byOn == 0) {
        nRet = -1;
        return fnEnd();
    }
    if (pszDataDir == nullptr || pszParamDir == nullptr) {
        nRet = -59998;
        return fnEnd();
    }
    // DoesDirExist answers 0 for a folder that exists, so the second folder is tested only after
    // the first was found.
    nRet = QsFilesUtils::DoesDirExist(pszDataDir);
    if (nRet == 0) nRet = QsFilesUtils::DoesDirExist(pszParamDir);
    if (nRet != 0) return fnEnd();

    const std::string strOther = DirFile(pszParamDir, "Other.txt");
    if (QsFilesUtils::IsFileExist(strOther.c_str(), 0) == 0) {
        int nWidth = 0;
        int nHeight = 0;
        if (QsDebugUtils::LoadOtherParam(strOther.c_str(), nWidth, nHeight, other) != 0)
            QsLogUtils::PrintLog(QS_LOG_WARNING, "ConfigEmulationParam: %s cannot be read", strOther.c_str());
        if (nWidth > 0 && nHeight > 0) {
            unsigned int arrNow[2] = {0, 0};
            const int nGet = GetEmulationSensorParam(arrNow);
            if (nGet != 0) QsLogUtils::PrintLog(QS_LOG_ERROR, "获取分辨率失败 %d", nGet);
            // A resolution that cannot be read is treated as different, and the wanted one is
            // written anyway.
            if (nGet != 0 || arrNow[0] != unsigned(nWidth) || arrNow[1] != unsigned(nHeight)) {
                unsigned int arrNew[2] = {unsigned(nWidth), unsigned(nHeight)};
                nRet = SetEmulationSensorParam(arrNew);
                if (nRet != 0) {
                    QsLogUtils::PrintLog(QS_LOG_ERROR, "设置分辨率失败 %d", nRet);
                    return fnEnd();
                }
                QsLogUtils::PrintLog(QS_LOG_INFO, "设置分辨率成功，需要重启相机");
                // The call stops here because the new resolution needs a restart first. On the
                // next call the sensor reports the same width and height, this branch is skipped
                // and the configuration goes on.
                nRet = s_nRestartNeeded;
                return fnEnd();
            }
        }
    }

    SQsVerilogPara para;
    nRet = _LoadVerilogPara(pszParamBase, para);
    if (nRet != 0) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "加载数据文件失败 %d", nRet);
        return fnEnd();
    }

    // The other files that can be refused are checked before anything is sent to the sensor.
    CQsAutoRelease<IQsHardwareLaserAlgo> spAlgo;
    QueryHardwareLaserAlgo(spAlgo.Receive());
    const std::string strAlgoFile = DirFile(pszParamDir, "AlgoParamFile.txt");
    // Without the algorithm service the file is passed over, the same as when it does not exist.
    const bool bAlgoFile = spAlgo && QsFilesUtils::IsFileExist(strAlgoFile.c_str(), 0) == 0;
    if (bAlgoFile) {
        // This only checks the file; LoadAlgoParam below applies it after the reference point and
        // the ROIs are written.
        nRet = spAlgo->CheckAlgoParam(strAlgoFile.c_str());
        if (nRet != 0) {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "ConfigEmulationParam: %s refused (%d)", strAlgoFile.c_str(), nRet);
            return fnEnd();
        }
    }
    double arrQ[16] = {};
    // A Q matrix that cannot be loaded is skipped, but one that loads with a value that is not
    // finite ends the whole configuration.
    const bool bQMatrix = QsMatrixUtils::LoadQMatrix(DirFile(pszParamDir, "ForeQMatrix.xml").c_str(), arrQ) == 0;
    if (bQMatrix && !QsMatrixUtils::IsFiniteMatrix(arrQ, 16)) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "ConfigEmulationParam: the Q matrix of ForeQMatrix.xml is not finite");
        nRet = -59998;
        return fnEnd();
    }

    CQsAutoRelease<IQsDeviceCalibDataOpera> spCalib;
    QueryCalibDataOpera(spCalib.Receive());
    if (m_pFrameParam != nullptr) {
        // The frame parameters take the reference point as the file's integers, while WriteRef3D
        // below takes x and y divided by 1024.
        m_pFrameParam->SetRefPoint(static_cast<int>(para.nRefPoint[0]), static_cast<int>(para.nRefPoint[1]),
                                   static_cast<int>(para.nRefPoint[2]));
    }
    if (spCalib) {
        // The cast to int32_t restores negative values, which ParseU32Line has wrapped. A file
        // value of 2048 gives 2.0 and -1024 gives -1.0; without the cast the latter would become
        // about 4194303.
        const SQsDx3DPoint ref{static_cast<float>(static_cast<int32_t>(para.nRefPoint[0])) / 1024.0f,
                               static_cast<float>(static_cast<int32_t>(para.nRefPoint[1])) / 1024.0f, 0.0f};
        nRet = spCalib->WriteRef3D(ref);
        if (nRet != 0) {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "设置Ref3D失败 %d", nRet);
            return fnEnd();
        }
    }

    SQsDxROIRect arrROI[4];
    // The order of the sources is the order in which the sensor receives the rectangles, so it
    // must not be changed.
    const uint32_t* arrSource[4] = {para.nSensorROI[0], para.nSensorROI[1], para.nCalibROI[0], para.nCalibROI[1]};
    for (int i = 0; i < 4; ++i) {
        const uint32_t* p = arrSource[i];
        arrROI[i].nLeft = static_cast<int>(p[0]);
        // Right and bottom are start plus size: x 100 and width 1280 give 1380. The sum is formed
        // unsigned, so a wrapped negative start still comes out right: -10 plus 100 gives 90.
        arrROI[i].nRight = static_cast<int>(p[0] + p[2]);
        arrROI[i].nTop = static_cast<int>(p[1]);
        arrROI[i].nBottom = static_cast<int>(p[1] + p[3]);
    }
    nRet = _SetDetectFullROI(arrROI);
    if (nRet != 0) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "设置ROI失败 %d", nRet);
        return fnEnd();
    }

    if (bAlgoFile) {
        nRet = spAlgo->LoadAlgoParam(strAlgoFile.c_str());
        if (nRet != 0) return fnEnd();
    }

    if (bQMatrix) {
        nRet = SetQMatrix(arrQ);
        if (nRet != 0) {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "设置Q矩阵失败 %d", nRet);
            return fnEnd();
        }
    }

    // Each pszLog is used as a format string and must take exactly seven integers, the byte count
    // and the six head values. Each pszFailure takes one.
    const struct
    {
        const char* pszFile;
        const char* pszLog;
        unsigned char bLeft;
        const char* pszFailure;
    } arrMaps[2] = {{"ForwardMapDataLeft.txt", "LeftMap[%d]%d,%d,%d,%d,%d,%d", 1, "存储左前项MAP失败 %d"},
                    {"ForwardMapDataRight.txt", "RightMap[%d]%d,%d,%d,%d,%d,%d", 0, "存储右前项MAP失败 %d"}};
    for (const auto& map : arrMaps) {
        std::vector<unsigned char> vecMap;
        const int nBytes = _LoadMapData(DirFile(pszParamDir, map.pszFile).c_str(), vecMap);
        // A forward map that is absent or malformed is skipped, and nothing is sent for that side.
        if (nBytes <= 0) continue;
        int32_t arrHead[6];
        MapHead(vecMap, arrHead);
        QsLogUtils::PrintLog(QS_LOG_INFO, map.pszLog, nBytes, arrHead[0], arrHead[1], arrHead[2], arrHead[3],
                             arrHead[4], arrHead[5]);
        // Once a map has been read it must be stored, so a missing calibration service is an error
        // here, unlike for the reference point and the colour calibration.
        nRet = spCalib ? spCalib->WriteMap(map.bLeft, vecMap.data(), static_cast<unsigned int>(nBytes)) : -80000;
        if (nRet != 0) {
            QsLogUtils::PrintLog(QS_LOG_ERROR, map.pszFailure, nRet);
            return fnEnd();
        }
    }

    const struct
    {
        const char* pszFile;
        unsigned char bLeft;
        const char* pszFailure;
    } arrSparse[2] = {{"fittingMapL.txt", 1, "存储左Map系数表数据失败 %d"},
                      {"fittingMapR.txt", 0, "存储右Map系数表数据失败 %d"}};
    for (const auto& map : arrSparse) {
        std::vector<unsigned char> vecMap;
        const int nBytes = _LoadSparseMapData(DirFile(pszParamDir, map.pszFile).c_str(), vecMap);
        if (nBytes <= 0) continue;
        // The sparse maps follow the same rule: an unusable file is skipped, but a good one
        // without a calibration service fails with -80000.
        nRet = spCalib ? spCalib->WriteSparseMapData(0, map.bLeft, vecMap.data(), static_cast<unsigned int>(nBytes))
                       : -80000;
        if (nRet != 0) {
            QsLogUtils::PrintLog(QS_LOG_ERROR, map.pszFailure, nRet);
            return fnEnd();
        }
    }

    float fPanelValue = 0.0f;
    std::vector<SQsPanelCalibData> vecPanels;
    const std::string strPanels = DirFile(pszParamDir, "AlgoSwingPlaneTable.txt");
    // -1 stands for an absent file and passes silently; other nonzero codes are logged as a
    // warning and the configuration goes on.
    const int nPanels = QsFilesUtils::IsFileExist(strPanels.c_str(), 0) == 0
                            ? QsDebugUtils::LoadStaticPanelParam(strPanels.c_str(), fPanelValue, vecPanels)
                            : -1;
    if (nPanels != 0 && nPanels != -1)
        QsLogUtils::PrintLog(QS_LOG_WARNING, "ConfigEmulationParam: %s cannot be read (%d)", strPanels.c_str(), nPanels);
    // An empty table is not written, nor is any table when the algorithm service is missing.
    if (nPanels == 0 && !vecPanels.empty() && spAlgo) {
        nRet = spAlgo->WriteSwingPanelParam(vecPanels.data(), static_cast<unsigned int>(vecPanels.size()), fPanelValue);
        if (nRet != 0) {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "存储静态面标定数据失败 %d", nRet);
            return fnEnd();
        }
    }

    const std::string strRGBCalib = DirFile(pszParamDir, "RGBCalibParam.txt");
    if (QsFilesUtils::IsFileExist(strRGBCalib.c_str(), 0) == 0) {
        float arrK[4] = {};
        float arrRT[12] = {};
        const int nLoad = QsDebugUtils::LoadRGBCalibParam(strRGBCalib.c_str(), arrK, arrRT);
        // A colour calibration file that cannot be read costs only a warning, whereas a failed
        // write below ends the call.
        if (nLoad != 0) {
            QsLogUtils::PrintLog(QS_LOG_WARNING, "ConfigEmulationParam: %s cannot be read (%d)", strRGBCalib.c_str(),
                                 nLoad);
        } else if (spCalib) {
            nRet = spCalib->SetRGBCalibCamInfo(arrK);
            if (nRet != 0) {
                QsLogUtils::PrintLog(QS_LOG_ERROR, "写入RGB 标定数据失败 %d", nRet);
                return fnEnd();
            }
            // The matrix is a second, separate write; if it fails, the values from
            // SetRGBCalibCamInfo have already been sent.
            nRet = spCalib->SetRGBCalibRTMatrixData(arrRT);
            if (nRet != 0) {
                QsLogUtils::PrintLog(QS_LOG_ERROR, "写入RGB矩阵数据数据失败 %d", nRet);
                return fnEnd();
            }
        }
    }

    const std::string strSync = DirFile(pszParamDir, "RGBASyncParam.txt");
    CQsAutoRelease<IQsRGBCamera> spCamera;
    // The order of the conditions matters: the camera is queried only when there is a file to
    // apply.
    if (QsFilesUtils::IsFileExist(strSync.c_str(), 0) == 0 && QueryRGBCamera(spCamera.Receive()) && spCamera) {
        float fValue = 0.0f;
        float arrFirst[2] = {};
        float arrSecond[2] = {};
        unsigned int nWord = 0;
        const int nLoad = QsDebugUtils::LoadRGBASyncParam(strSync.c_str(), fValue, arrFirst, arrSecond, nWord);
        if (nLoad != 0) {
            QsLogUtils::PrintLog(QS_LOG_WARNING, "ConfigEmulationParam: %s cannot be read (%d)", strSync.c_str(), nLoad);
        } else {
            nRet = spCamera->SetRGBASyncParamData(fValue, arrFirst, arrSecond, nWord);
            if (nRet != 0) {
                QsLogUtils::PrintLog(QS_LOG_ERROR, "写入RGB异步参数数据失败 %d", nRet);
                return fnEnd();
            }
        }
    }
    nRet = 0;
    return fnEnd();
}

int CQsXilinxTessilDevice::PushDetectImageData(const char* pszBase, unsigned int nMode)
{
    unsigned char byOn = 0;
    const int nSwitch = IsEnableEmulationMode(byOn);
    if (nSwitch != 0) return nSwitch;
    // Emulation being off and a null path give the same -1, as does a missing file below.
    if (byOn == 0 || pszBase == nullptr) return -1;
    const std::string arrFiles[2] = {std::string(pszBase) + "_L.bmp", std::string(pszBase) + "_R.bmp"};
    // All three files of the pair have to exist before any of them is opened, so an incomplete
    // recording is refused early.
    for (const std::string& strFile : {std::string(pszBase) + "_para_verilog.txt", arrFiles[0], arrFiles[1]}) {
        if (QsFilesUtils::IsFileExist(strFile.c_str(), 0) != 0) return -1;
    }
    SQsVerilogPara para;
    const int nPara = _LoadVerilogPara(pszBase, para);
    if (nPara != 0) return nPara;
    // No image larger than the sensor takes is read: its head alone decides.
    unsigned int arrLimit[2] = {0, 0};
    // If the emulated resolution is unknown or has a zero side, the limit falls back to the image
    // size in the device info. If that is zero too, no size limit is applied.
    if (GetEmulationSensorParam(arrLimit) != 0 || arrLimit[0] == 0 || arrLimit[1] == 0) {
        arrLimit[0] = m_sDeviceInfo.nImageWidth;
        arrLimit[1] = m_sDeviceInfo.nImageHeight;
    }
    for (const std::string& strFile : arrFiles) {
        int nWidth = 0;
        int nHeight = 0;
        // The size is read ahead of the pixels, so an oversized file is refused before memory for
        // its image is needed. Both images are checked before either is loaded.
        const int nSize = QsImageUtils::ReadImageSize(strFile.c_str(), nWidth, nHeight);
        if (nSize != 0) return nSize;
        // Either side alone can refuse an image: 1280 x 1200 does not pass a limit of 1280 x 1024.
        // Smaller images are accepted.
        if (arrLimit[0] != 0 && arrLimit[1] != 0 && (unsigned(nWidth) > arrLimit[0] || unsigned(nHeight) > arrLimit[1])) {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "Emulation image %s is %d x %d, larger than the sensor's %u x %u",
                                 strFile.c_str(), nWidth, nHeight, arrLimit[0], arrLimit[1]);
            return s_nImageTooLarge;
        }
    }

    // The head holds its own size at 0, the mode at 4, two header values at 8 and 12, the two
    // sensor ROIs at 16 to 47 and the two image sizes from 48. The left pixels follow at 64, then
    // the right ones.
    std::vector<unsigned char> vecPush(s_nPushHeadSize, 0);
    PutU32(vecPush, 0, s_nPushHeadSize);
    PutU32(vecPush, 4, nMode);
    PutU32(vecPush, 8, para.nHeader[0]);
    PutU32(vecPush, 12, para.nHeader[1]);
    // Two ROIs of four 32-bit values take 32 bytes and so end exactly where the image sizes begin.
    std::memcpy(vecPush.data() + 16, para.nSensorROI, sizeof(para.nSensorROI));
    for (int i = 0; i < 2; ++i) {
        IQsSurface* pImage = nullptr;
        const int nLoad = LoadPushImage(arrFiles[i], m_pSurfacePool, &pImage);
        if (nLoad != 0) return nLoad;
        uint32_t nWidth = 0;
        uint32_t nHeight = 0;
        std::vector<unsigned char> vecPixels;
        const bool bTaken = TakeGreyPixels(pImage, nWidth, nHeight, vecPixels);
        // The pixels have been copied by now, so the surface is released before the result is
        // tested and the early return does not leak it.
        pImage->Release();
        if (!bTaken) return s_nDamaged;
        // The left size goes to 48 and 52, the right one to 56 and 60, which fills the head to its
        // 64 bytes.
        PutU32(vecPush, 48 + static_cast<size_t>(i) * 8, nWidth);
        PutU32(vecPush, 52 + static_cast<size_t>(i) * 8, nHeight);
        // Two images of 1280 x 1024 bring the block to 64 + 2 x 1310720 = 2621504 bytes.
        vecPush.insert(vecPush.end(), vecPixels.begin(), vecPixels.end());
    }
    // The write takes a 32-bit length, and a larger block would be cut short by the cast.
    if (vecPush.size() > 0xFFFFFFFFu) return s_nDamaged;
    const int nRet = _WriteBytes(s_nRegEmulationPush, vecPush.data(), static_cast<unsigned int>(vecPush.size()));
    // In mode 0 the pushed pair is triggered at once and the result of Trigger is returned. In the
    // other modes triggering is left to the caller.
    if (nMode == 0 && nRet == 0) return Trigger();
    return nRet;
}
