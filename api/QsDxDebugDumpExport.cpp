// The device debug-data dump: everything a laser sensor needs to be
// reproduced off-line (reprojection matrix, algorithm parameters, colour map,
// forward maps, C-mode and sparse maps, swing-panel table, scan settings),
// written into one folder with a progress callback that can cancel.
#include "api/QsDxDebugDump.h"

#include "api/QsDxConfigFamily.h"
#include "api/QsDxGuard.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "QsDebugUtils.h"
#include "QsKernel.h"
#include "core/QsDebugSaveProgress.h"
#include "core/QsSafeFile.h"
#include "core/QsTextUtils.h"
#include "services/QsDeviceCalibDataOpera.h"
#include "services/QsHardwareLaserAlgo.h"
#include "services/QsRGBCamera.h"

#include "QsDxSDK.h"

using namespace QsDxConfig;

namespace {

using Clock = std::chrono::system_clock;

/** Progress state of one dump, passed through the writers. */
using SQsDumpProgress = SQsDebugSaveProgressState;

/** True to go on, false when the caller asked to stop. */
bool _UpdateDebugProgress(SQsDumpProgress& state, bool bForce)
{
    return QsUpdateDebugProgress(state, bForce);
}

/**
 * The device id as one folder name: separators and control characters become
 * "_", and a name that would step out of the caller's folder ("", ".", "..")
 * becomes "device". The id comes from the sensor and must not choose the path.
 */
std::string SafeFolderName(const char* pszId, size_t nMax)
{
    std::string strName;
    for (size_t i = 0; i < nMax && pszId[i] != '\0'; ++i) {
        const unsigned char c = static_cast<unsigned char>(pszId[i]);
        strName += (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) ? '_' : static_cast<char>(c);
    }
    if (strName.empty() || strName == "." || strName == "..") strName = "device";
    return strName;
}

/** A file of the folder; never cut (SaveDeviceDebugInfo checks first that every name fits). */
std::string JoinPath(const std::string& strFolder, const char* pszName)
{
    return strFolder + "/" + pszName;
}

/** The longest file name the dump writes into its folders. */
constexpr const char* s_pszLongestName = "ForwardCModeMapDataRight.txt";

/**
 * Forward and C-mode maps: two signed 32-bit values per pixel, each "-1" or
 * value / 1024 as "%f". False when the caller cancelled (the file keeps what
 * was written).
 */
bool _SaveMapData(const std::string& strPath, const std::vector<unsigned char>& vecData, uint32_t nWidth,
                  uint32_t nHeight, SQsDumpProgress& state)
{
    std::FILE* pFile = QsDebugUtils::OpenNoFollow(strPath.c_str());
    bool bGoOn = true;
    for (uint32_t y = 0; y < nHeight && bGoOn; ++y) {
        for (uint32_t x = 0; x < nWidth && pFile != nullptr; ++x) {
            int32_t arrPair[2] = {0, 0};
            const size_t nPos = (static_cast<size_t>(y) * nWidth + x) * 8;
            if (nPos + 8 <= vecData.size()) std::memcpy(arrPair, vecData.data() + nPos, 8);
            std::fputs(QsDxDebugDump::FormatMapLine(arrPair[0], arrPair[1]).c_str(), pFile);
        }
        state.nDone += nWidth * 8;
        bGoOn = _UpdateDebugProgress(state, false);
    }
    if (pFile != nullptr) std::fclose(pFile);
    return bGoOn;
}

/**
 * The colour map (W x H entries of two unsigned 16-bit values) into the
 * caller's folder, one entry a line, rows outer. A failed read leaves the
 * file empty and the dump goes on. False when the caller cancelled.
 */
bool _SaveRGBMapData(IQsDeviceCalibDataOpera* pCalib, const SQsVideoResolution& res, const std::string& strFolder,
                     SQsDumpProgress& state)
{
    std::FILE* pFile = QsDebugUtils::OpenNoFollow(JoinPath(strFolder, "ForwardMapDataCenter.txt").c_str());
    const uint32_t nW = static_cast<uint32_t>(res.nWidth);
    const uint32_t nH = static_cast<uint32_t>(res.nHeight);
    std::vector<unsigned char> vecMap(static_cast<size_t>(nW) * nH * 4, 0);
    if (pCalib == nullptr || pCalib->ReadRGBMap(vecMap.data(), static_cast<unsigned int>(vecMap.size())) != 0) {
        if (pFile != nullptr) std::fclose(pFile);
        return true;
    }
    bool bGoOn = true;
    for (uint32_t y = 0; y < nH && bGoOn; ++y) {
        for (uint32_t x = 0; x < nW && pFile != nullptr; ++x) {
            uint16_t arrEntry[2];
            std::memcpy(arrEntry, vecMap.data() + (static_cast<size_t>(y) * nW + x) * 4, 4);
            std::fprintf(pFile, "%u, %u\n", static_cast<unsigned int>(arrEntry[0]),
                         static_cast<unsigned int>(arrEntry[1]));
        }
        state.nDone += nW * 4;
        bGoOn = _UpdateDebugProgress(state, false);
    }
    if (pFile != nullptr) std::fclose(pFile);
    return bGoOn;
}

/**
 * A pair of sparse (fitting) maps, left and right, 16 floats a line. A failed
 * read of either map skips the pair (no files, true). False when cancelled.
 */
bool _SaveSparseData(bool bInterpolated, bool bCMode, IQsDeviceCalibDataOpera* pCalib, const SQsVideoResolution& res,
                     const std::string& strFolder, SQsDumpProgress& state)
{
    const uint32_t nH = static_cast<uint32_t>(res.nHeight);
    const uint32_t nLines = bInterpolated ? nH / 4 + 1 : nH;
    const char* pszLeft =
        bInterpolated ? "fittingMapL_Intp.txt" : (bCMode ? "fittingCModeMapL.txt" : "fittingMapL.txt");
    const char* pszRight =
        bInterpolated ? "fittingMapR_Intp.txt" : (bCMode ? "fittingCModeMapR.txt" : "fittingMapR.txt");
    constexpr uint32_t nLineBytes = 16 * sizeof(float);
    std::vector<unsigned char> vecLeft(static_cast<size_t>(nLines) * nLineBytes, 0);
    std::vector<unsigned char> vecRight(vecLeft.size(), 0);
    const auto nSize = static_cast<unsigned int>(vecLeft.size());
    const unsigned char byCMode = bCMode ? 1 : 0;
    int nRet = bInterpolated ? pCalib->GetSparseMapReg(1, vecLeft.data(), nSize)
                             : pCalib->ReadSparseMapData(byCMode, 1, vecLeft.data(), nSize);
    if (nRet == 0) {
        nRet = bInterpolated ? pCalib->GetSparseMapReg(0, vecRight.data(), nSize)
                             : pCalib->ReadSparseMapData(byCMode, 0, vecRight.data(), nSize);
    }
    if (nRet != 0) return true;

    std::FILE* pLeft = QsDebugUtils::OpenNoFollow(JoinPath(strFolder, pszLeft).c_str());
    std::FILE* pRight = QsDebugUtils::OpenNoFollow(JoinPath(strFolder, pszRight).c_str());
    const auto fnLine = [](std::FILE* pFile, const unsigned char* pLine) {
        if (pFile == nullptr) return;
        float arrValues[16];
        std::memcpy(arrValues, pLine, sizeof(arrValues));
        for (float f : arrValues)
            std::fprintf(pFile, "%g ", static_cast<double>(f));
        std::fputc('\n', pFile);
    };
    bool bGoOn = true;
    for (uint32_t n = 0; n < nLines && bGoOn; ++n) {
        fnLine(pLeft, vecLeft.data() + static_cast<size_t>(n) * nLineBytes);
        fnLine(pRight, vecRight.data() + static_cast<size_t>(n) * nLineBytes);
        state.nDone += 2 * nLineBytes;
        bGoOn = _UpdateDebugProgress(state, false);
    }
    if (pLeft != nullptr) std::fclose(pLeft);
    if (pRight != nullptr) std::fclose(pRight);
    return bGoOn;
}

/**
 * The C-mode reprojection matrix and the two C-mode maps at half the full
 * width. False without a calibration interface or when cancelled.
 */
bool _SaveCModeData(IQsOrdaneDevice* pDevice, IQsDeviceCalibDataOpera* pCalib, const std::string& strFolder,
                    SQsDumpProgress& state)
{
    auto* pCalibInterface = dynamic_cast<IQsDeviceCalibInterface*>(pDevice);
    if (pCalibInterface == nullptr) return false;
    double arrQ[16] = {};
    pCalibInterface->GetCModeQMatrix(arrQ);
    QsMatrixUtils::SaveQMatrix(JoinPath(strFolder, "ForeCModeQMatrix.xml").c_str(), arrQ);
    SQsVideoResolution res;
    pDevice->GetOriResolution(res);
    const uint32_t nW = static_cast<uint32_t>(res.nWidth) / 2;
    const uint32_t nH = static_cast<uint32_t>(res.nHeight);
    for (const auto& side : {std::make_pair<unsigned char, const char*>(1, "ForwardCModeMapDataLeft.txt"),
                             std::make_pair<unsigned char, const char*>(0, "ForwardCModeMapDataRight.txt")}) {
        std::vector<unsigned char> vecMap(static_cast<size_t>(nW) * nH * 8, 0);
        if (pCalib != nullptr) pCalib->ReadCMap(side.first, vecMap.data(), static_cast<unsigned int>(vecMap.size()));
        if (!_SaveMapData(JoinPath(strFolder, side.second), vecMap, nW, nH, state)) return false;
    }
    return true;
}

/** Whether the device's calibration interface offers C-mode calibration. */
bool SupportsCMode(IQsOrdaneDevice* pDevice)
{
    auto* pCalibInterface = dynamic_cast<IQsDeviceCalibInterface*>(pDevice);
    return pCalibInterface != nullptr && pCalibInterface->IsSupportCModeCalib();
}

/** Value getters of the laser-line family, called on the handle for the scan settings (results ignored). */
QsDebugUtils::OtherParam ReadScanSettings(void* hDevice)
{
    QsDebugUtils::OtherParam param;
    param.nPointCloudProcMode = 1;
    int nValue = 0;
    if (QsDx_GetPointCloudProcMode(hDevice, &nValue) == 0) param.nPointCloudProcMode = nValue;
    if (QsDx_GetLaserObjRunDirection(hDevice, &nValue) == 0) param.nRunDirection = nValue;
    QsDx_GetLaserObjRunSpeedValue(hDevice, &param.dRunSpeed);
    QsDx_GetLaserLineFixedStep(hDevice, &param.dFixedStep);
    if (QsDx_GetLaserEncoderParamType(hDevice, &nValue) == 0) param.nEncoderParamType = nValue;
    QsDx_GetLaserRollerRadius(hDevice, &param.dRollerRadius);
    if (QsDx_GetLaserEncoderResolution(hDevice, &nValue) == 0) param.nEncoderResolution = nValue;
    QsDx_GetLaserEncoderDistancePerPulse(hDevice, &param.dDistancePerPulse);
    return param;
}

/** The byte total of a dump of this sensor (the only total ever reported). */
uint32_t TotalSize(IQsOrdaneDevice* pDevice)
{
    SQsVideoResolution res;
    pDevice->GetOriResolution(res);
    const uint32_t nW = static_cast<uint32_t>(res.nWidth);
    const uint32_t nH = static_cast<uint32_t>(res.nHeight);
    uint32_t nTotal = 128;
    CQsAutoRelease<IQsRGBCamera> spCamera;
    if (pDevice->QueryRGBCamera(spCamera.Receive()) && spCamera) nTotal += nW * nH * 4;
    nTotal += nW * nH * 8 * 2;
    CQsAutoRelease<IQsDeviceCalibDataOpera> spCalib;
    if (pDevice->QueryCalibDataOpera(spCalib.Receive()) && spCalib) {
        if (SupportsCMode(pDevice)) nTotal += nW * nH * 8;
        if (spCalib->IsSupportSparseMapData()) {
            nTotal += nH * 64;
            nTotal += (nH / 4 + 1) * 64;
        }
    }
    return nTotal;
}

/** 0, -60000, -79995 or -80000 (not a laser sensor), with the sensor in spDevice. */
int ResolveSensor(void* hDevice, CQsAutoRelease<IQsOrdaneDevice>& spDevice)
{
    const int nCheck = CheckHandle(hDevice);
    if (nCheck != 0) return nCheck;
    return ConvertLaserSensor(hDevice, spDevice);
}

/** The dump's steps; bFinalReport is cleared when the caller's folder is missing (no final report then). */
int SaveDeviceDebugInfo(void* hDevice, const char* pszFolder, SQsDumpProgress& state, bool& bFinalReport)
{
    CQsAutoRelease<IQsOrdaneDevice> spDevice;
    int nRet = ResolveSensor(hDevice, spDevice);
    if (nRet == 0) state.nTotal = TotalSize(spDevice.Get());
    if (nRet != 0) return nRet;
    if (pszFolder == nullptr || pszFolder[0] == '\0') return -79931;
    const int nExist = QsFilesUtils::DoesDirExist(pszFolder);
    if (nExist != 0) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "QsDx_SaveDeviceDebugInfo DoesDirExist %d", nExist);
        bFinalReport = false;
        return nExist;
    }
    const auto* pInfo = static_cast<const SQsDxEyeDeviceInfoEx*>(spDevice->GetDeviceInfo());
    const std::string strCaller = pszFolder;
    const std::string strFolder =
        JoinPath(strCaller, SafeFolderName(pInfo != nullptr ? pInfo->szDeviceID : "", sizeof(pInfo->szDeviceID)).c_str());
    // A path the system cannot hold is refused before anything is written, and
    // a link in the device folder's place could lead the dump anywhere on the host.
    if (!CQsSafeFile::PathFits(JoinPath(strFolder, s_pszLongestName))) return -59998;
    if (CQsSafeFile::IsLink(strFolder)) return -59998;
    if (QsFilesUtils::DoesDirExist(strFolder.c_str()) != 0) {
        nRet = QsFilesUtils::CreateDir(strFolder.c_str());
        if (nRet != 0) return nRet;
    }

    double arrQ[16] = {};
    spDevice->GetQMatrix(arrQ);
    QsMatrixUtils::SaveQMatrix(JoinPath(strFolder, "ForeQMatrix.xml").c_str(), arrQ);
    state.nDone += 128;
    if (!_UpdateDebugProgress(state, false)) return 0;

    CQsAutoRelease<IQsHardwareLaserAlgo> spAlgo;
    if (spDevice->QueryHardwareLaserAlgo(spAlgo.Receive()) && spAlgo) {
        spAlgo->SaveAlgoParam(JoinPath(strFolder, "AlgoParamFile.txt").c_str());
    }
    SQsVideoResolution res;
    spDevice->GetOriResolution(res);
    CQsAutoRelease<IQsDeviceCalibDataOpera> spCalib;
    spDevice->QueryCalibDataOpera(spCalib.Receive()); // null without a calibration store
    int nResult = 0;
    CQsAutoRelease<IQsRGBCamera> spCamera;
    if (spDevice->QueryRGBCamera(spCamera.Receive()) && spCamera) {
        if (!_SaveRGBMapData(spCalib.Get(), res, strCaller, state)) return 0;
        float arrCam[4] = {};
        float arrRT[12] = {};
        if (spCalib && spCalib->GetRGBCalibCamInfo(arrCam) == 0 && spCalib->GetRGBCalibRTMatrixData(arrRT) == 0)
            QsDebugUtils::SaveRGBCalibParam(JoinPath(strFolder, "RGBCalibParam.txt").c_str(), arrCam, arrRT);
        float fValue = 0.0f;
        float arrFirst[2] = {};
        float arrSecond[2] = {};
        unsigned int nWord = 0;
        nResult = spCamera->GetRGBASyncParamData(fValue, arrFirst, arrSecond, nWord);
        if (nResult == 0) {
            QsDebugUtils::SaveRGBASyncParam(JoinPath(strFolder, "RGBASyncParam.txt").c_str(), fValue, arrFirst,
                                            arrSecond, nWord);
        }
    }

    // Forward maps at the map-step resolution; a failed read writes the zero-filled buffer.
    int nScaleX = 0;
    int nScaleY = 0;
    spDevice->GetScaleXY(nScaleX, nScaleY);
    const uint32_t nW = nScaleX > 0 ? static_cast<uint32_t>(res.nWidth) / static_cast<uint32_t>(nScaleX) : 0;
    const uint32_t nH = nScaleY > 0 ? static_cast<uint32_t>(res.nHeight) / static_cast<uint32_t>(nScaleY) : 0;
    for (const auto& side : {std::make_pair<unsigned char, const char*>(1, "ForwardMapDataLeft.txt"),
                             std::make_pair<unsigned char, const char*>(0, "ForwardMapDataRight.txt")}) {
        std::vector<unsigned char> vecMap(static_cast<size_t>(nW) * nH * 8, 0);
        if (spCalib) spCalib->FastGetMapData(side.first, vecMap.data(), static_cast<unsigned int>(vecMap.size()));
        if (!_SaveMapData(JoinPath(strFolder, side.second), vecMap, nW, nH, state)) return nResult;
    }

    if (SupportsCMode(spDevice.Get()) && !_SaveCModeData(spDevice.Get(), spCalib.Get(), strFolder, state))
        return nResult;
    if (spCalib && spCalib->IsSupportSparseMapData()) {
        if (!_SaveSparseData(true, false, spCalib.Get(), res, strFolder, state)) return nResult;
        if (!_SaveSparseData(false, false, spCalib.Get(), res, strFolder, state)) return nResult;
        if (!_SaveSparseData(false, true, spCalib.Get(), res, strFolder, state)) return nResult;
    }
    if (spAlgo && spAlgo->IsSupportStaticCalibParam()) {
        unsigned int nCount = 0;
        int nStatus = -1;
        float fValue = 0.0f;
        const SQsPanelCalibData* pTable = spAlgo->ReadSwingPanelParam(nCount, &nStatus, fValue);
        if (nStatus == 0) {
            QsDebugUtils::SaveStaticPanelParam(JoinPath(strFolder, "AlgoSwingPlaneTable.txt").c_str(), fValue, pTable,
                                               nCount);
        }
    }

    QsDebugUtils::SaveOtherParam(JoinPath(strFolder, "Other.txt").c_str(), res.nWidth, res.nHeight,
                                 ReadScanSettings(hDevice));
    return nResult;
}

} // namespace

std::string QsDxDebugDump::FormatMapLine(int32_t nFirst, int32_t nSecond)
{
    const auto fnText = [](int32_t n) {
        if (n == -1) return std::string("-1");
        char szValue[32];
        std::snprintf(szValue, sizeof(szValue), "%f", static_cast<double>(static_cast<float>(n / 1024.0)));
        return std::string(szValue);
    };
    return fnText(nFirst) + ", " + fnText(nSecond) + "\n";
}

extern "C" {

QSDX_API unsigned int QsDx_QueryDeviceDebugDataTotleSize(void* hDevice)
{
    return QsDxGuardRet<unsigned int>(__func__, 0u, [&]() -> unsigned int {
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        if (ResolveSensor(hDevice, spDevice) != 0) return 0u;
        return TotalSize(spDevice.Get());
    });
}

QSDX_API int QsDx_SaveDeviceDebugInfo(void* hDevice, const char* pszFolder, IQsDebugSaveProgress* pProgress,
                                      double dIntervalMs)
{
    return QsDxGuard(__func__, [&]() -> int {
        SQsDumpProgress state;
        state.pProgress = pProgress;
        state.dIntervalMs = dIntervalMs;
        state.tLastReport = Clock::now();
        bool bFinalReport = true;
        const int nRet = SaveDeviceDebugInfo(hDevice, pszFolder, state, bFinalReport);
        if (bFinalReport) {
            state.nDone = state.nTotal;
            _UpdateDebugProgress(state, true);
        }
        return nRet;
    });
}

} // extern "C"
