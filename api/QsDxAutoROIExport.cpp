// The automatic choice of the detect ROI pair from a distance range: from
// the reprojection matrix, from the swing motor's angle on a sensor whose
// swing motor is switched on, or learnt from one measurement over the full
// frame on a sensor whose swing motor is switched off.
#include "api/QsDxConfigFamily.h"
#include "api/QsDxGuard.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "QsDetectUtils.h"
#include "detect/QsDetectLaser.h"
#include "detect/QsDetectLaserResult.h"
#include "services/QsSwingMotorDevice.h"

#include "QsDxSDK.h"

using namespace QsDxConfig;

namespace {

constexpr int QS_AUTO_ROI_NO_POINTS = -79989;
constexpr int QS_AUTO_ROI_MARGIN = 16; // columns added on each side of the learnt line

/** What the learning measurement changed, undone on every way out. */
struct SQsLearnState
{
    void* hDevice = nullptr;
    bool bROIChanged = false;
    SQsDxROIRect keptLeft{};
    SQsDxROIRect keptRight{};
    bool bCalibSwitchedOn = false;
    bool bToolCreated = false;

    void Restore(int nStatus)
    {
        if (bCalibSwitchedOn) QsDx_EnableCalibROI(hDevice, 0);
        if (nStatus != 0 && bROIChanged) QsDx_ConfigDetectROI(hDevice, &keptLeft, &keptRight);
        if (bToolCreated) QsSDKAppHelper::DestroyDetectTool(hDevice, 0);
    }
};

/** Learns the pair from the laser points of one single-shot measurement over the full frame. */
int LearnFromMeasurement(SQsLearnState& state, const SQsVideoResolution& res, SQsDxROIRect& left, SQsDxROIRect& right)
{
    void* hDevice = state.hDevice;
    int nRet = QsDx_GetConfigDetectROI(hDevice, &state.keptLeft, &state.keptRight);
    if (nRet != 0) return nRet;
    SQsDxROIRect fullLeft{0, res.nWidth, 0, res.nHeight};
    SQsDxROIRect fullRight = fullLeft;
    nRet = QsDx_FormatDetectROI(hDevice, &fullLeft, &fullRight, 0);
    if (nRet == 0) nRet = QsDx_ConfigDetectROI(hDevice, &fullLeft, &fullRight);
    if (nRet != 0) return nRet;
    state.bROIChanged = true;

    int nStatus = 0;
    const bool bCalib = QsDx_IsEnableCalibROI(hDevice, &nStatus);
    if (nStatus != 0) return nStatus;
    if (!bCalib) {
        nRet = QsDx_EnableCalibROI(hDevice, 1);
        if (nRet != 0) return nRet;
        state.bCalibSwitchedOn = true;
    }

    CQsAutoRelease<IQsDetectLaser> spTool;
    if (!QsSDKAppHelper::QueryDetectTool<IQsDetectLaser>(hDevice, 0, spTool.Receive()) || !spTool) {
        spTool.Reset();
        if (QsSDKAppHelper::InitDetectTool(hDevice, 0, nullptr) == 0) state.bToolCreated = true;
        if (!QsSDKAppHelper::QueryDetectTool<IQsDetectLaser>(hDevice, 0, spTool.Receive()) || !spTool) {
            return QS_CONFIG_NO_LASER_TOOL;
        }
    }
    spTool->SetLaserInterval(1);
    nRet = spTool->Detect();
    if (nRet != 0) return nRet;

    left = {99999, 0, 99999, 0};
    right = {99999, 0, 99999, 0};
    CQsAutoRelease<IQsDetectLaserResult> spResult;
    if (!QsSDKAppHelper::GetDetectResult<IQsDetectLaserResult>(hDevice, 0, spResult.Receive()) || !spResult) {
        return QS_AUTO_ROI_NO_POINTS;
    }
    int nCount = 0;
    const auto* pPixels = static_cast<const SQsDx2DPosition*>(spResult->Get2DResult(QS_RESULT_3D_POSITION, nCount));
    if (pPixels == nullptr || nCount <= 0) return QS_AUTO_ROI_NO_POINTS;
    auto widen = [](SQsDxROIRect& r, const SQsDx2DPoint& p) {
        r.nLeft = std::min(r.nLeft, p.x);
        r.nRight = std::max(r.nRight, p.x);
        r.nTop = std::min(r.nTop, p.y);
        r.nBottom = std::max(r.nBottom, p.y);
    };
    for (int i = 0; i < nCount; ++i) {
        if (pPixels[i].left.x < 0 || pPixels[i].right.x < 0) continue;
        widen(left, pPixels[i].left);
        widen(right, pPixels[i].right);
    }
    for (SQsDxROIRect* p : {&left, &right}) {
        p->nLeft -= QS_AUTO_ROI_MARGIN;
        p->nRight += QS_AUTO_ROI_MARGIN;
    }
    return 0;
}

/**
 * The columns a swinging laser line crosses at the motor's angle: the sensor's
 * trace table gives each image's left column, the disparity band of the
 * distance range gives the width (the rows stay).
 */
int FitToSwingAngle(IQsOrdaneDevice* pSensor, float fAngle, const double* pQ, double dFar, double dDepth,
                    SQsDxROIRect& left, SQsDxROIRect& right)
{
    float fLeftOffset = 0.0f;
    float fRightOffset = 0.0f;
    pSensor->GetROIOffsetAngle(fLeftOffset, fRightOffset);
    unsigned int arrPair[2] = {0, 0};
    int nRet = pSensor->GetOffsetFromAngle(fAngle + fLeftOffset, arrPair);
    if (nRet != 0) return nRet;
    const int nLeft = static_cast<int>(arrPair[0]);
    nRet = pSensor->GetOffsetFromAngle(fAngle + fRightOffset, arrPair);
    if (nRet != 0) return nRet;
    const int nRight = static_cast<int>(arrPair[1]);
    const double dScale = pQ[11] / pQ[14];
    const double dNear = dScale / (dFar - dDepth);
    const double dFarDisparity = dScale / dFar;
    // A matrix without its depth terms or an empty range gives no band (the arguments were checked).
    if (!std::isfinite(dNear) || !std::isfinite(dFarDisparity) || std::fabs(dNear) > 1e9 ||
        std::fabs(dFarDisparity) > 1e9) {
        return QS_CONFIG_INVALID_PARAM;
    }
    const long long nWidth = std::llabs(std::llround(dNear)) - std::llabs(std::llround(dFarDisparity)) + 32;
    left.nLeft = nLeft;
    left.nRight = static_cast<int>(nLeft + nWidth);
    right.nLeft = nRight;
    right.nRight = static_cast<int>(nRight + nWidth);
    return 0;
}

int AutoConfig(void* hDevice, const int* pnTop, const int* pnBottom, double dFar, double dDepth)
{
    CQsAutoRelease<IQsEyeDevice> spEye;
    if (ConvertDevice<IQsEyeDevice>(hDevice, spEye, QS_CONFIG_INVALID_HANDLE) != 0) return QS_CONFIG_INVALID_HANDLE;
    double arrQ[16] = {};
    int nRet = spEye->GetQMatrix(arrQ);
    if (nRet != 0) return nRet;

    SQsDxROIRect left{};
    SQsDxROIRect right{};
    if (pnTop != nullptr && pnBottom != nullptr) {
        left.nTop = right.nTop = *pnTop;
        left.nBottom = right.nBottom = *pnBottom;
    } else {
        // Neither row, or only one of them: the rows of the pair in force.
        nRet = spEye->GetDetectROI(left, right);
        if (nRet != 0) return nRet;
    }

    SQsVideoResolution res{};
    int nDisparity = 0;
    auto* pSensor = dynamic_cast<IQsOrdaneDevice*>(spEye.Get());
    if (spEye->GetDeviceType() == QS_DEVICE_ORDANE && pSensor != nullptr) {
        pSensor->GetOriResolution(res);
        auto* pCalib = dynamic_cast<IQsDeviceCalibInterface*>(spEye.Get());
        if (pCalib != nullptr) {
            nDisparity = pCalib->GetParallaxOffset(nullptr);
            pCalib->QueryOriQMatrix(arrQ);
        }
    } else {
        spEye->GetResolution(res);
    }
    nRet = QsDetectUtils::QueryROIFromDistance(dFar - dDepth, dFar, arrQ, nDisparity, res.nWidth, res.nHeight,
                                               &left.nLeft, &right.nLeft);
    if (nRet != 0) return nRet;

    auto* pTessil = dynamic_cast<IQsTessilDevice*>(spEye.Get());
    if (pTessil == nullptr) return QS_CONFIG_NOT_SUPPORTED;
    CQsAutoRelease<IQsSwingMotorDevice> spSwing;
    pTessil->QuerySwingDevice(spSwing.Receive());
    SQsLearnState state;
    state.hDevice = hDevice;
    if (spSwing && spSwing->IsEnable() != 0) {
        int nStatus = 0;
        const float fAngle = static_cast<float>(spSwing->GetCurPos(&nStatus) / 10.0);
        if (nStatus != 0) return nStatus;
        if (spEye->GetDeviceType() == QS_DEVICE_ORDANE && pSensor != nullptr) {
            nRet = FitToSwingAngle(pSensor, fAngle, arrQ, dFar, dDepth, left, right);
            if (nRet != 0) return nRet;
        }
        nRet = QsDx_FormatDetectROI(hDevice, &left, &right, 0);
        if (nRet == 0) nRet = QsDx_ConfigDetectROI(hDevice, &left, &right);
        return nRet;
    }
    if (spSwing) {
        nRet = LearnFromMeasurement(state, res, left, right);
        if (nRet != 0) {
            state.Restore(nRet);
            return nRet;
        }
    }
    nRet = QsDx_FormatDetectROI(hDevice, &left, &right, 0);
    if (nRet == 0) nRet = QsDx_ConfigDetectROI(hDevice, &left, &right);
    state.Restore(nRet);
    return nRet;
}

} // namespace

extern "C" {

QSDX_API int QsDx_AutoConfigDetectROI(void* hDevice, int* pnTop, int* pnBottom, double dFar, double dDepth)
{
    return RunStatus(__func__, hDevice, [&]() { return AutoConfig(hDevice, pnTop, pnBottom, dFar, dDepth); });
}

} // extern "C"
