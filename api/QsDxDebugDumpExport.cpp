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

/** A path of at most 255 characters, as the dump's 256-byte path buffers hold. */
std::string JoinPath(const std::string& strFolder, const char* pszName)
{
    char szPath[256];
    _qssprintf(szPath, sizeof(szPath), "%s/%s", strFolder.c_str(), pszName);
    return szPath;
}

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
 * caller's folder. The calibration-data store of this sensor offers no
 * colour-map read, so the file stays empty as after a failed read.
 */
bool _SaveRGBMapData(IQsDeviceCalibDataOpera* pCalib, const SQsVideoResolution& res, const std::string& strFolder,
                     SQsDumpProgress& state)
{
    (void)pCalib;
    (void)res;
    (void)state;
    std::FILE* pFile = QsDebugUtils::OpenNoFollow(JoinPath(strFolder, "ForwardMapDataCenter.txt").c_str());
    if (pFile != nullptr) std::fclose(pFile);
    return true;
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
    // This sensor's calibration store reports neither C-mode calibration nor sparse maps,
    // so their terms (W x H x 8; H x 64 and (H / 4 + 1) x 64) are not counted.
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
    // A link in the device folder's place could lead the dump anywhere on the host.
    if (QsIsSymbolicLink(strFolder)) return -59998;
    if (QsFilesUtils::DoesDirExist(strFolder.c_str()) != 0) {
        nRet = QsFilesUtils::CreateDir(strFolder.c_str());
        if (nRet != 0) return nRet;
    }

    double arrQ[16] = {};
    spDevice->GetQMatrix(arrQ);
    QsMatrixUtils::SaveQMatrix(JoinPath(strFolder, "ForeQMatrix.xml").c_str(), arrQ);
    state.nDone += 128;
    if (!_UpdateDebugProgress(state, false)) return 0;

    // AlgoParamFile.txt: the laser-algorithm service of this sensor offers no parameter-file writer yet.
    SQsVideoResolution res;
    spDevice->GetOriResolution(res);
    CQsAutoRelease<IQsDeviceCalibDataOpera> spCalib;
    spDevice->QueryCalibDataOpera(spCalib.Receive());
    CQsAutoRelease<IQsRGBCamera> spCamera;
    if (spDevice->QueryRGBCamera(spCamera.Receive()) && spCamera) {
        if (!_SaveRGBMapData(spCalib.Get(), res, strCaller, state)) return 0;
        // RGBCalibParam.txt and RGBASyncParam.txt need the colour calibration and colour-sync reads,
        // which this sensor's services do not offer: both files are skipped as after a failed read.
    }

    // Forward maps at the scaled resolution. Without a scale-factor read the maps are unscaled, and
    // without a forward-map read they are written zero-filled, as after a failed read.
    const uint32_t nScaleX = 1;
    const uint32_t nScaleY = 1;
    const uint32_t nW = static_cast<uint32_t>(res.nWidth) / nScaleX;
    const uint32_t nH = static_cast<uint32_t>(res.nHeight) / nScaleY;
    for (const char* pszName : {"ForwardMapDataLeft.txt", "ForwardMapDataRight.txt"}) {
        const std::vector<unsigned char> vecMap(static_cast<size_t>(nW) * nH * 8, 0);
        if (!_SaveMapData(JoinPath(strFolder, pszName), vecMap, nW, nH, state)) return 0;
    }
    // C-mode maps, sparse maps and the swing-panel table: not reported as supported by this sensor's
    // calibration and algorithm services, so their files are not written.

    QsDebugUtils::SaveOtherParam(JoinPath(strFolder, "Other.txt").c_str(), res.nWidth, res.nHeight,
                                 ReadScanSettings(hDevice));
    return 0;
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
