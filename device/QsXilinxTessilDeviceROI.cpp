// Detect ROI and calibration ROI of the laser sensor: the checked write, the
// read-back of what the hardware applies, the stored pairs and the ROI read at
// open. The host builds no calibration map, so callers always give and read
// ROIs in sensor coordinates and the device's own rules apply.
#include "device/QsXilinxTessilDevice.h"

#include <cstring>

#include "QsDetectUtils.h"
#include "QsLogUtils.h"
#include "link/QsXilinxEyeCmdExecuter.h"
#include "services/QsSwingMotorDevice.h"

namespace {

constexpr int QS_DEVICE_BUSY = -79971;
constexpr int QS_DEVICE_BAD_ROI = -79924;
constexpr unsigned int QS_REG_ROI_RECORDS = 0x40006C; ///< sensor L, sensor R, calibrated L, calibrated R
constexpr unsigned int QS_REG_ROI = 0x400214;         ///< {width, height, left top, left left, right left, right top}
constexpr unsigned int QS_REG_ROI_SHORT = 0x400000;   ///< the first five words (older firmware)

SQsDxROIRect ToPublic(const SQsXilROIRect& r)
{
    return SQsDxROIRect{r.nLeft, r.nRight, r.nTop, r.nBottom};
}

bool IsInside(const SQsDxROIRect& r, unsigned int nWidth, unsigned int nHeight)
{
    return r.nLeft < r.nRight && r.nTop < r.nBottom && r.nLeft >= 0 && r.nTop >= 0 &&
           static_cast<unsigned int>(r.nTop) < nHeight && static_cast<unsigned int>(r.nBottom) <= nHeight &&
           static_cast<unsigned int>(r.nLeft) < nWidth && static_cast<unsigned int>(r.nRight) <= nWidth;
}

} // namespace

int CQsXilinxTessilDevice::_ReadROIRecords()
{
    SQsXilROIRect arrROI[4];
    const int nRet =
        m_pExecuter->GetRegister(QS_REG_ROI_RECORDS, reinterpret_cast<unsigned char*>(arrROI), sizeof(arrROI));
    if (nRet != 0) return nRet;
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    m_arrDetectROI[0] = arrROI[0];
    m_arrDetectROI[1] = arrROI[1];
    m_arrCalibROI[0] = arrROI[2];
    m_arrCalibROI[1] = arrROI[3];
    return 0;
}

int CQsXilinxTessilDevice::_ReadROIAtOpen()
{
    if (m_sCapability.Has(8)) {
        // Not fatal: a sensor that cannot answer keeps the pairs it had.
        _ReadROIRecords();
        return 0;
    }
    uint32_t arrRec[6] = {};
    int nRet = m_pExecuter->GetRegister(QS_REG_ROI, reinterpret_cast<unsigned char*>(arrRec), 24);
    if (nRet != 0) {
        nRet = m_pExecuter->GetRegister(QS_REG_ROI_SHORT, reinterpret_cast<unsigned char*>(arrRec), 20);
        if (nRet != 0) return nRet;
        arrRec[5] = arrRec[2]; // the short record has one top for both sensors
    }
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    m_arrDetectROI[0] = {static_cast<int32_t>(arrRec[3]), static_cast<int32_t>(arrRec[3] + arrRec[0]),
                         static_cast<int32_t>(arrRec[2]), static_cast<int32_t>(arrRec[2] + arrRec[1])};
    m_arrDetectROI[1] = {static_cast<int32_t>(arrRec[4]), static_cast<int32_t>(arrRec[4] + arrRec[0]),
                         static_cast<int32_t>(arrRec[5]), static_cast<int32_t>(arrRec[5] + arrRec[1])};
    // Without calibrated records the working calibration pair is the sensor pair: the detector takes its
    // row window from it, and a zero pair would window every row away.
    m_arrCalibROI[0] = m_arrDetectROI[0];
    m_arrCalibROI[1] = m_arrDetectROI[1];
    return 0;
}

int CQsXilinxTessilDevice::GetDetectROI(SQsDxROIRect& left, SQsDxROIRect& right)
{
    int nRet = _IsValidDevice();
    if (nRet == 0) nRet = _ReadROIRecords();
    // Without a host calibration map the sensor pair is what callers work in.
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    left = ToPublic(m_arrDetectROI[0]);
    right = ToPublic(m_arrDetectROI[1]);
    return nRet;
}

int CQsXilinxTessilDevice::GetCalibROI(SQsDxROIRect& left, SQsDxROIRect& right)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    left = ToPublic(m_arrCalibROI[0]);
    right = ToPublic(m_arrCalibROI[1]);
    return 0;
}

int CQsXilinxTessilDevice::QueryRealROI(SQsDxROIRect& left, SQsDxROIRect& right)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    left = ToPublic(m_arrDetectROI[0]);
    right = ToPublic(m_arrDetectROI[1]);
    return 0;
}

int CQsXilinxTessilDevice::UpdateROI()
{
    if (m_bCalibROI == 0) return 0;
    SQsDxROIRect left{};
    SQsDxROIRect right{};
    GetCalibROI(left, right);
    return SetDetectROI(left, right);
}

int CQsXilinxTessilDevice::SetDetectROI(const SQsDxROIRect& left, const SQsDxROIRect& right)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    int nRet = _IsValidDevice();
    if (nRet != 0) return nRet;
    if (m_bStreamOn.load()) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Is Capturing Status");
        return QS_DEVICE_BUSY;
    }
    const unsigned int nWidth = m_sDeviceInfo.nImageWidth;
    const unsigned int nHeight = m_sDeviceInfo.nImageHeight;
    if (!IsInside(left, nWidth, nHeight) || !IsInside(right, nWidth, nHeight)) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Error ROI Range L:%d %d %d %d R:%d %d %d %d System:%d %d", left.nLeft,
                             left.nRight, left.nTop, left.nBottom, right.nLeft, right.nRight, right.nTop, right.nBottom,
                             nWidth, nHeight);
        return QS_DEVICE_BAD_ROI;
    }
    nRet = QsDetectUtils::IsValidDetectROIEx(&left.nLeft, &right.nLeft, static_cast<int>(nWidth),
                                             static_cast<int>(nHeight), m_sDeviceInfo.nROIFormat,
                                             NeedFormatROI() ? 1 : 0, static_cast<int>(m_nMinROIWidth));
    if (nRet != 0) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Invalid ROI L:%d %d %d %d R:%d %d %d %d", left.nLeft, left.nRight,
                             left.nTop, left.nBottom, right.nLeft, right.nRight, right.nTop, right.nBottom);
        return nRet;
    }
    const uint32_t arrRecord[6] = {static_cast<uint32_t>(left.nRight - left.nLeft),
                                   static_cast<uint32_t>(left.nBottom - left.nTop),
                                   static_cast<uint32_t>(left.nTop),
                                   static_cast<uint32_t>(left.nLeft),
                                   static_cast<uint32_t>(right.nLeft),
                                   static_cast<uint32_t>(right.nTop)};
    nRet = m_pExecuter->SetRegister(QS_REG_ROI, reinterpret_cast<const unsigned char*>(arrRecord), 24);
    if (nRet != 0) {
        nRet = m_pExecuter->SetRegister(QS_REG_ROI_SHORT, reinterpret_cast<const unsigned char*>(arrRecord), 20);
    }
    if (nRet != 0) return nRet;
    // What the hardware applies may differ from the request (alignment): the read-back is what is kept.
    nRet = _ReadROIRecords();
    // The motor's work distance range belongs to the ROI the sensor had: it is sent again for the new one.
    if (m_pSwing != nullptr && m_pSwing->IsEnable() != 0) m_pSwing->UpdateDistanceRange();
    return nRet;
}

void CQsXilinxTessilDevice::_UpdateCalibMap(unsigned char byOn)
{
    if (!m_sCapability.Has(8) || byOn == 0) {
        QsLogUtils::PrintLog(QS_LOG_INFO, "Calib ROI %d", byOn);
        m_sWorkResolution.nWidth = static_cast<int>(m_sDeviceInfo.nImageWidth);
        m_sWorkResolution.nHeight = static_cast<int>(m_sDeviceInfo.nImageHeight);
        return;
    }
    // The host builds no calibration map: the working resolution and the ROIs stay in sensor coordinates.
    QsLogUtils::PrintLog(QS_LOG_INFO, "Create Map Data Failed");
}

int CQsXilinxTessilDevice::_EnableCalibROI(unsigned char byOn, unsigned char byForce)
{
    if (!m_sCapability.Has(8)) return -80000;
    if (byOn == m_bCalibROI && byForce == 0) return 0;
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    _UpdateCalibMap(byOn);
    const int nRet = _WriteU32(0x100090, byOn);
    if (nRet == 0) m_bCalibROI = byOn;
    return nRet;
}

int CQsXilinxTessilDevice::GetOffsetFromAngle(float fAngle, unsigned int* pPair)
{
    if (pPair == nullptr) return -59998;
    unsigned char arrRequest[8];
    const uint32_t nItem = 0x500044;
    std::memcpy(arrRequest, &nItem, 4);
    std::memcpy(arrRequest + 4, &fAngle, 4);
    if (m_pExecuter == nullptr) return -79993;
    // Two column offsets; a reply without both is not taken for a pair of zeros.
    return m_pExecuter->GetRegisterItem(arrRequest, sizeof(arrRequest), reinterpret_cast<unsigned char*>(pPair), 8);
}

int CQsXilinxTessilDevice::GetROIOffsetAngle(float& fLeft, float& fRight)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    fLeft = m_arrROIOffsetAngle[0];
    fRight = m_arrROIOffsetAngle[1];
    return 0;
}
