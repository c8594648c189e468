// Detect ROI and calibration ROI of the laser sensor: the checked write, the
// read-back of what the hardware applies, the stored pairs and the ROI read at
// open. With the calibrated-ROI switch on and a calibration map, callers give
// and read ROIs in calibrated (rectified) coordinates and the host converts
// them to sensor ROIs through the map; otherwise they work in sensor
// coordinates and the device's own rules apply.
#include "device/QsXilinxTessilDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "QsDetectUtils.h"
#include "QsLogUtils.h"
#include "link/QsXilinxEyeCmdExecuter.h"
#include "services/QsDeviceAppDataStore.h"
#include "services/QsRGBCamera.h"
#include "services/QsSwingMotorDevice.h"

namespace {

constexpr int QS_DEVICE_BUSY = -79971;
constexpr int QS_DEVICE_BAD_ROI = -79924;
// Four rectangles of 16 bytes, 64 in all, moved in one transfer. _ReadROIRecords and _SetDetectROI
// both rely on this order.
constexpr unsigned int QS_REG_ROI_RECORDS = 0x40006C; ///< sensor L, sensor R, calibrated L, calibrated R
constexpr unsigned int QS_REG_ROI = 0x400214;         ///< {width, height, left top, left left, right left, right top}
constexpr unsigned int QS_REG_ROI_SHORT = 0x400000;   ///< the first five words (older firmware)
// Two rectangles of 16 bytes. Only the first is written when the sensor does not convert
// calibrated colour ROIs itself.
constexpr unsigned int QS_REG_COLOR_ROI = 0x40003C;   ///< colour ROI in sensor, then calibrated coordinates
constexpr unsigned int QS_MSG_COMMON_FUNCTION = 207;
// Both bits are required: _SetDetectROI compares the masked flags with the whole mask, so 0x02
// alone does not count.
constexpr uint32_t QS_FLAG_CALIB_COLOR_ROI = 0x02u | 0x04u; ///< the sensor converts calibrated colour ROIs

// The public rectangle is laid out left, right, top, bottom. The register writes below copy it as
// raw bytes, so this order is also part of the device format.
SQsDxROIRect ToPublic(const SQsXilROIRect& r)
{
    return SQsDxROIRect{r.nLeft, r.nRight, r.nTop, r.nBottom};
}

bool IsSame(const SQsDxROIRect& a, const SQsXilROIRect& b)
{
    return a.nLeft == b.nLeft && a.nRight == b.nRight && a.nTop == b.nTop && a.nBottom == b.nBottom;
}

// Rounds toward zero, which is downward only for n >= 0: 100 gives 96 and 96 stays 96, but -5
// gives 0.
int32_t AlignDown32(int32_t n)
{
    return n - n % 32;
}

/** Moves [nLow, nHigh) inside [0, nLimit) keeping its size (a range wider than the limit starts at 0). */
void ShiftInside(int32_t& nLow, int32_t& nHigh, int32_t nLimit)
{
    if (nLow < 0) {
        // The high edge moves by the same amount: -32 to 608 becomes 0 to 640.
        nHigh -= nLow;
        nLow = 0;
    } else if (nHigh > nLimit) {
        // With a limit of 1280, a range of 700 to 1300 has an excess of 20 and becomes 680 to
        // 1280.
        const int32_t nExcess = nHigh - nLimit;
        nLow -= nExcess;
        nHigh = nLimit;
    }
}

// Right and bottom are exclusive and may equal the size: 0 to 1280 by 0 to 1024 is inside 1280 x
// 1024. Empty and reversed rectangles fail. The sign tests come before the casts, which would turn
// negative values into large ones.
bool IsInside(const SQsDxROIRect& r, unsigned int nWidth, unsigned int nHeight)
{
    return r.nLeft < r.nRight && r.nTop < r.nBottom && r.nLeft >= 0 && r.nTop >= 0 &&
           static_cast<unsigned int>(r.nTop) < nHeight && static_cast<unsigned int>(r.nBottom) <= nHeight &&
           static_cast<unsigned int>(r.nLeft) < nWidth && static_cast<unsigned int>(r.nRight) <= nWidth;
}

} // namespace

// Reads into a local array and stores the pairs only on success, so a failed transfer leaves the
// previous ones in place. The mutex must be recursive, since _SetDetectROI calls this while
// holding it.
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

// Fills both stored pairs at open. With capability 8 they come from the four-rectangle record.
// Otherwise they are computed from the six-word record or, if that cannot be read, from the
// five-word one; only a failure of both is returned.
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
        // Twenty bytes fill words 0 to 4, so word 5, the top of the right sensor, has to be set by
        // hand afterwards.
        nRet = m_pExecuter->GetRegister(QS_REG_ROI_SHORT, reinterpret_cast<unsigned char*>(arrRec), 20);
        if (nRet != 0) return nRet;
        arrRec[5] = arrRec[2]; // the short record has one top for both sensors
    }
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    // Position and size become edges: left 32 with width 640 gives 32 to 672. One width and height
    // serve both sensors, so the pairs differ in position only.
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

// Fills both outputs even when the device cannot be read; they then hold the last stored pair, and
// the return value tells that it is not fresh. _IsCalibActive chooses the coordinates here and in
// _SetDetectROI, so what is read can be written back while the mode is unchanged.
int CQsXilinxTessilDevice::GetDetectROI(SQsDxROIRect& left, SQsDxROIRect& right)
{
    int nRet = _IsValidDevice();
    if (nRet == 0) nRet = _ReadROIRecords();
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    const SQsXilROIRect* pPair = _IsCalibActive() ? m_arrCalibROI : m_arrDetectROI;
    left = ToPublic(pPair[0]);
    right = ToPublic(pPair[1]);
    return nRet;
}

// Gives the stored calibrated pair without asking the device, even while the calibration switch is
// off.
int CQsXilinxTessilDevice::GetCalibROI(SQsDxROIRect& left, SQsDxROIRect& right)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    left = ToPublic(m_arrCalibROI[0]);
    right = ToPublic(m_arrCalibROI[1]);
    return 0;
}

// Gives the stored sensor pair whatever the calibration switch says. No register is read, so the
// values are those of the last successful read of the ROI records or of the open.
int CQsXilinxTessilDevice::QueryRealROI(SQsDxROIRect& left, SQsDxROIRect& right)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    left = ToPublic(m_arrDetectROI[0]);
    right = ToPublic(m_arrDetectROI[1]);
    return 0;
}

// Writes the stored calibrated pair again, so that the sensor ROIs are derived anew from the
// current map. With the switch off there is nothing to derive and the result is 0.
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
    return _SetDetectROI(left, right, NeedFormatROI() ? 1 : 0);
}

// Checks and writes a pair with the device mutex held throughout. With calibration active the
// input is converted to sensor ROIs, joined by a colour ROI under colour sync; otherwise the
// sensor's own format rules decide, and only there is byFormat used. After a successful write the
// stored pairs are refreshed from the device.
int CQsXilinxTessilDevice::_SetDetectROI(const SQsDxROIRect& left, const SQsDxROIRect& right, unsigned char byFormat)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    int nRet = _IsValidDevice();
    if (nRet != 0) return nRet;
    // No ROI is written while the stream is on; the caller has to stop it first.
    if (m_bStreamOn.load()) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Is Capturing Status");
        return QS_DEVICE_BUSY;
    }
    const bool bCalib = _IsCalibActive();
    // The limits belong to the coordinates of the input: the map's resolution for calibrated ROIs,
    // the sensor's image size otherwise.
    const unsigned int nWidth = bCalib ? static_cast<unsigned int>(m_sCalibResolution.nWidth) : m_sDeviceInfo.nImageWidth;
    const unsigned int nHeight =
        bCalib ? static_cast<unsigned int>(m_sCalibResolution.nHeight) : m_sDeviceInfo.nImageHeight;
    if (!IsInside(left, nWidth, nHeight) || !IsInside(right, nWidth, nHeight)) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Error ROI Range L:%d %d %d %d R:%d %d %d %d System:%d %d", left.nLeft,
                             left.nRight, left.nTop, left.nBottom, right.nLeft, right.nRight, right.nTop, right.nBottom,
                             nWidth, nHeight);
        return QS_DEVICE_BAD_ROI;
    }
    if (bCalib) {
        // Rectified stereo images correspond row by row, so both ROIs have to start at the same
        // row. The bottoms are not compared.
        if (left.nTop != right.nTop) {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "Error Match Left Right Top L:%d R:%d", left.nTop, right.nTop);
            return QS_DEVICE_BAD_ROI;
        }
        int nStatus = 0;
        const bool bColorSync = m_pRGBCamera != nullptr && m_pRGBCamera->IsEnable(&nStatus) &&
                                m_pRGBCamera->IsEnableColorSync(&nStatus);
        const bool bSensorConverts = (m_nCommonFunctionFlags & QS_FLAG_CALIB_COLOR_ROI) == QS_FLAG_CALIB_COLOR_ROI;
        SQsDxROIRect oriL{};
        SQsDxROIRect oriR{};
        SQsDxROIRect colour{};
        SQsDxROIRect colourCalib{};
        if (!bColorSync) {
            // -1 means no minimum from outside, so only the built-in floor of 64 x 256 applies.
            nRet = _Convert2CalibROI(left, right, oriL, oriR, -1, -1);
            if (nRet != 0) return nRet;
        } else {
            if (bSensorConverts) {
                // Two requests: the colour ROI in calibrated coordinates first, then its sensor
                // counterpart. Both results are kept because the colour register takes the two.
                nRet = _CalcRGBCalibROI(left, right, colourCalib);
                if (nRet == 0) nRet = _CalibRGBROI2OriROI(colourCalib, colour);
            } else {
                nRet = _CalcRGBROI(left, right, colour);
            }
            if (nRet != 0) return nRet;
            // The colour ROI comes from the sensor: an empty or absurd one is not used for sizes.
            if (colour.nLeft < 0 || colour.nTop < 0 || colour.nRight <= colour.nLeft ||
                colour.nBottom <= colour.nTop || colour.nRight > 0x10000 || colour.nBottom > 0x10000) {
                QsLogUtils::PrintLog(QS_LOG_ERROR, "Invalid colour ROI %d %d %d %d", colour.nLeft, colour.nRight,
                                     colour.nTop, colour.nBottom);
                return -79929;
            }
            // Only the low edges are aligned, so the rectangle can grow but not lose pixels: 100
            // to 740 becomes 96 to 740. The minimum width passed on is then 644, which the
            // conversion rounds up to 672.
            colour.nLeft = AlignDown32(colour.nLeft);
            colour.nTop = AlignDown32(colour.nTop);
            nRet = _Convert2CalibROI(left, right, oriL, oriR, colour.nRight - colour.nLeft,
                                     colour.nBottom - colour.nTop);
            if (nRet != 0) return nRet;
            const int32_t nSensorW = static_cast<int32_t>(m_sDeviceInfo.nImageWidth);
            const int32_t nSensorH = static_cast<int32_t>(m_sDeviceInfo.nImageHeight);
            // Both sensor ROIs have the same size after the conversion, so the left one can stand
            // for both when the colour ROI takes over that size.
            const int32_t w = oriL.nRight - oriL.nLeft;
            const int32_t h = oriL.nBottom - oriL.nTop;
            if (w > nSensorW) {
                colour.nLeft = 0;
                colour.nRight = nSensorW;
            } else {
                colour.nRight = colour.nLeft + w;
            }
            if (h > nSensorH) {
                colour.nTop = 0;
                colour.nBottom = nSensorH;
            } else {
                colour.nBottom = colour.nTop + h;
            }
            // Taking the larger size can push the far edge over the sensor. The size itself is
            // limited by now, so a shift is enough: 800 to 1440 on a width of 1280 becomes 640 to
            // 1280.
            ShiftInside(colour.nLeft, colour.nRight, nSensorW);
            ShiftInside(colour.nTop, colour.nBottom, nSensorH);
        }
        // The calibrated pair goes along as requested, next to the sensor pair derived from it;
        // _ReadROIRecords reads them back in this order.
        const SQsDxROIRect arrRecord[4] = {oriL, oriR, left, right};
        nRet = m_pExecuter->SetRegister(QS_REG_ROI_RECORDS, reinterpret_cast<const unsigned char*>(arrRecord),
                                        sizeof(arrRecord));
        // Sent only after the sensor pair was accepted. With 16 bytes, just the first rectangle of
        // the array is transferred and the zero-filled colourCalib stays behind.
        if (nRet == 0 && bColorSync) {
            const SQsDxROIRect arrColour[2] = {colour, colourCalib};
            nRet = m_pExecuter->SetRegister(QS_REG_COLOR_ROI, reinterpret_cast<const unsigned char*>(arrColour),
                                            bSensorConverts ? 32u : 16u);
        }
    } else {
        // The rectangles are passed as pointers to their first field, so their four int32 fields
        // have to stay adjacent and in order.
        nRet = QsDetectUtils::IsValidDetectROIEx(&left.nLeft, &right.nLeft, static_cast<int>(nWidth),
                                                 static_cast<int>(nHeight), m_sDeviceInfo.nROIFormat, byFormat,
                                                 static_cast<int>(m_nMinROIWidth));
        if (nRet != 0) {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "Invalid ROI L:%d %d %d %d R:%d %d %d %d", left.nLeft, left.nRight,
                                 left.nTop, left.nBottom, right.nLeft, right.nRight, right.nTop, right.nBottom);
            return nRet;
        }
        // One width and height, taken from the left rectangle, serve both sides; the right one
        // adds only its position. A left ROI of 32 to 672 by 0 to 512 starts the record with 640,
        // 512, 0, 32.
        const uint32_t arrRecord[6] = {static_cast<uint32_t>(left.nRight - left.nLeft),
                                       static_cast<uint32_t>(left.nBottom - left.nTop),
                                       static_cast<uint32_t>(left.nTop),
                                       static_cast<uint32_t>(left.nLeft),
                                       static_cast<uint32_t>(right.nLeft),
                                       static_cast<uint32_t>(right.nTop)};
        nRet = m_pExecuter->SetRegister(QS_REG_ROI, reinterpret_cast<const unsigned char*>(arrRecord), 24);
        if (nRet != 0) {
            // The first 20 bytes leave out the last word, the right top, so the left top stands
            // for both sensors.
            nRet = m_pExecuter->SetRegister(QS_REG_ROI_SHORT, reinterpret_cast<const unsigned char*>(arrRecord), 20);
        }
    }
    if (nRet != 0) return nRet;
    // What the hardware applies may differ from the request (alignment): the read-back is what is kept.
    nRet = _ReadROIRecords();
    // The motor's work distance range belongs to the ROI the sensor had: it is sent again for the new one.
    if (m_pSwing != nullptr && m_pSwing->IsEnable() != 0) m_pSwing->UpdateDistanceRange();
    return nRet;
}

// Turns a calibrated pair into sensor ROIs: convert through the map, align the corners, take the
// smaller size of the two, apply the minimum, round up, cap at the sensor and move back inside.
// Both results have the same size. On failure the outputs are left alone, and nothing is written
// to the device.
int CQsXilinxTessilDevice::_Convert2CalibROI(const SQsDxROIRect& left, const SQsDxROIRect& right,
                                             SQsDxROIRect& outLeft, SQsDxROIRect& outRight, int nMinWidth,
                                             int nMinHeight)
{
    if (m_pIMapData == nullptr) return -79919;
    // a belongs to the left side and b to the right. ConvertROI takes 1 for left and 0 for right,
    // the reverse of the nSide values used for sensor images.
    SQsMapRect a{};
    SQsMapRect b{};
    if (!m_pIMapData->ConvertROI(1, SQsMapRect{left.nLeft, left.nRight, left.nTop, left.nBottom}, a) ||
        !m_pIMapData->ConvertROI(0, SQsMapRect{right.nLeft, right.nRight, right.nTop, right.nBottom}, b)) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsXilinxTessilDevice::_Convert2CalibROI: no sensor pixel for the ROI");
        return QS_DEVICE_BAD_ROI;
    }
    const int32_t nSensorW = static_cast<int32_t>(m_sDeviceInfo.nImageWidth);
    const int32_t nSensorH = static_cast<int32_t>(m_sDeviceInfo.nImageHeight);
    a.nLeft = AlignDown32(a.nLeft);
    a.nTop = AlignDown32(a.nTop);
    b.nLeft = AlignDown32(b.nLeft);
    b.nTop = AlignDown32(b.nTop);
    // A minimum beyond the sensor gives the sensor's size either way; clamped, the rounding cannot overflow.
    nMinWidth = std::min(nMinWidth, nSensorW);
    nMinHeight = std::min(nMinHeight, nSensorH);
    // Converted widths of 610 and 625 give 610, rounded up to 640. A width of 20 is rounded to 32
    // and then raised to the floor of 64.
    int32_t nWidth = std::min(a.nRight - a.nLeft, b.nRight - b.nLeft);
    if (nWidth < nMinWidth) nWidth = nMinWidth;
    nWidth = (nWidth + 31) / 32 * 32;
    if (nWidth <= 63) nWidth = 64;
    // The cap has to stay a multiple of 4: a sensor width of 1282 gives 1280.
    if (nWidth > nSensorW) nWidth = nSensorW & ~3;
    a.nRight = a.nLeft + nWidth;
    b.nRight = b.nLeft + nWidth;
    int32_t nHeight = std::min(a.nBottom - a.nTop, b.nBottom - b.nTop);
    if (nHeight < nMinHeight) nHeight = nMinHeight;
    // Heights go in steps of 128 with a floor of 256: 300 gives 384, and 100 gives 128 and then
    // 256. The cap at the sensor height comes last and is not rounded.
    nHeight = (nHeight + 127) / 128 * 128;
    if (nHeight <= 255) nHeight = 256;
    if (nHeight > nSensorH) nHeight = nSensorH;
    a.nBottom = a.nTop + nHeight;
    b.nBottom = b.nTop + nHeight;
    for (SQsMapRect* p : {&a, &b}) {
        // Rounding up can push the bottom over the sensor. The rectangle is moved with its size
        // kept, each side on its own: on a height of 1024, a top of 768 with height 384 becomes
        // 640.
        if (p->nBottom > nSensorH) {
            p->nTop = nSensorH - nHeight;
            p->nBottom = nSensorH;
        }
        if (p->nRight > nSensorW) {
            p->nLeft = nSensorW - nWidth;
            p->nRight = nSensorW;
        }
    }
    outLeft = SQsDxROIRect{a.nLeft, a.nRight, a.nTop, a.nBottom};
    outRight = SQsDxROIRect{b.nLeft, b.nRight, b.nTop, b.nBottom};
    return 0;
}

// Sends a sub-function number and nCount rectangles and takes one rectangle back. The request
// buffer has room for two, so nCount must not exceed 2. out is written only from a reply that
// holds a whole rectangle; a shorter one turns a success into -79929, while an earlier error code
// is kept.
int CQsXilinxTessilDevice::_CommonFunctionROI(uint32_t nSub, const SQsDxROIRect* pROIs, unsigned int nCount,
                                             SQsDxROIRect& out)
{
    unsigned char arrRequest[4 + 2 * sizeof(SQsDxROIRect)];
    std::memcpy(arrRequest, &nSub, 4);
    std::memcpy(arrRequest + 4, pROIs, nCount * sizeof(SQsDxROIRect));
    IQsMemBlock* pReply = nullptr;
    // The length covers only the part that was filled: 20 bytes with one rectangle, 36 with two.
    int nRet = m_pExecuter->GetCustomMsg(QS_MSG_COMMON_FUNCTION, arrRequest, 4 + nCount * sizeof(SQsDxROIRect), &pReply);
    IQsMemBlock::SQsLockMemory mem;
    if (pReply != nullptr && pReply->LockMemory(mem)) {
        // A reply without a whole rectangle is not taken for one.
        if (mem.pData != nullptr && mem.nSize >= sizeof(SQsDxROIRect)) {
            std::memcpy(&out, mem.pData, sizeof(SQsDxROIRect));
        } else if (nRet == 0) {
            nRet = -79929;
        }
        pReply->UnLockMemory();
    }
    // Outside the lock test, so that a reply that could not be locked is released as well.
    QsSafeRelease(&pReply);
    return nRet;
}

// Used when the sensor lacks the conversion flags: the calibrated pair gives the sensor-coordinate
// colour ROI in one request, and no calibrated colour ROI is obtained.
int CQsXilinxTessilDevice::_CalcRGBROI(const SQsDxROIRect& left, const SQsDxROIRect& right, SQsDxROIRect& out)
{
    const SQsDxROIRect arr[2] = {left, right};
    return _CommonFunctionROI(1, arr, 2, out);
}

// Gives the colour ROI in calibrated coordinates; _SetDetectROI passes it to _CalibRGBROI2OriROI
// for the sensor counterpart.
int CQsXilinxTessilDevice::_CalcRGBCalibROI(const SQsDxROIRect& left, const SQsDxROIRect& right, SQsDxROIRect& out)
{
    const SQsDxROIRect arr[2] = {left, right};
    return _CommonFunctionROI(2, arr, 2, out);
}

int CQsXilinxTessilDevice::_CalibRGBROI2OriROI(const SQsDxROIRect& in, SQsDxROIRect& out)
{
    return _CommonFunctionROI(3, &in, 1, out);
}

// Brings the work resolution, the map and the sensor ROIs in line with byOn. Switched off, or
// without capability 8, the work resolution returns to the sensor size. Switched on, it becomes
// that of the map, and the stored calibrated pair is formatted and written if its sensor ROIs
// differ from the stored ones. m_bCalibROI itself ends up unchanged.
void CQsXilinxTessilDevice::_UpdateCalibMap(unsigned char byOn)
{
    if (!m_sCapability.Has(8) || byOn == 0) {
        QsLogUtils::PrintLog(QS_LOG_INFO, "Calib ROI %d", byOn);
        m_sWorkResolution.nWidth = static_cast<int>(m_sDeviceInfo.nImageWidth);
        m_sWorkResolution.nHeight = static_cast<int>(m_sDeviceInfo.nImageHeight);
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    _CreateCalibMap();
    if (m_pIMapData == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_INFO, "Create Map Data Failed");
        return;
    }
    QsLogUtils::PrintLog(QS_LOG_INFO, "Create Map Data");
    m_pIMapData->GetCalibResolution(m_sCalibResolution.nWidth, m_sCalibResolution.nHeight);
    m_sWorkResolution = m_sCalibResolution;
    SQsDxROIRect left = ToPublic(m_arrCalibROI[0]);
    SQsDxROIRect right = ToPublic(m_arrCalibROI[1]);
    QsDetectUtils::FormatDetectROI(m_sCalibResolution.nWidth, m_sCalibResolution.nHeight, &left.nLeft, &right.nLeft,
                                   0, m_sDeviceInfo.nROIFormat, false, static_cast<int>(m_nMinROIWidth));
    m_arrCalibROI[0] = {left.nLeft, left.nRight, left.nTop, left.nBottom};
    m_arrCalibROI[1] = {right.nLeft, right.nRight, right.nTop, right.nBottom};
    SQsDxROIRect oriL{};
    SQsDxROIRect oriR{};
    // Equal sensor ROIs mean that the stored pair already matches the new map, so the register
    // write and read-back are saved.
    if (_Convert2CalibROI(left, right, oriL, oriR, -1, -1) == 0 && IsSame(oriL, m_arrDetectROI[0]) &&
        IsSame(oriR, m_arrDetectROI[1])) {
        return;
    }
    // Written while the switch still has its previous value when called from the mode switch.
    const unsigned char bySwitch = m_bCalibROI;
    // Set only for this call, so that the pair is taken as calibrated and not as sensor
    // coordinates. m_mutexDevice is held meanwhile and, being recursive, can be locked again by
    // _SetDetectROI.
    m_bCalibROI = 1;
    _SetDetectROI(left, right, 0);
    // Put back whatever the write returned; the lasting change is left to _EnableCalibROI, after
    // the device has accepted the mode.
    m_bCalibROI = bySwitch;
}

// Makes sure of a map first and refreshes the stored resolution from it. Without a map the caller
// gets a default-constructed value, and m_sCalibResolution is left as it was.
void CQsXilinxTessilDevice::GetCalibResolution(SQsVideoResolution& res)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    _CreateCalibMap();
    if (m_pIMapData == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsXilinxTessilDevice::GetCalibResolution: m_pIMapData is nullptr");
        res = SQsVideoResolution();
        return;
    }
    m_pIMapData->GetCalibResolution(m_sCalibResolution.nWidth, m_sCalibResolution.nHeight);
    res = m_sCalibResolution;
}

// The order is map and ROIs, then the mode register, then m_bCalibROI, so the member follows only
// a mode the device has accepted. An unchanged value returns 0 at once unless byForce is set, and
// without capability 8 the result is -80000.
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

// The request is the item number followed by the raw bytes of the float angle, 8 bytes together.
// pPair must have room for two unsigned ints, as 8 bytes are read into it.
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

// The angles are stored on the device side first and cached only on success, so GetROIOffsetAngle
// does not return values that were refused. Infinite and NaN angles are rejected before anything
// is written.
int CQsXilinxTessilDevice::SetROIOffsetAngle(float fLeft, float fRight)
{
    if (m_pAppDataStore == nullptr) return -1;
    if (!std::isfinite(fLeft) || !std::isfinite(fRight)) return -59998;
    const float arrAngles[2] = {fLeft, fRight};
    const int nRet = m_pAppDataStore->WriteAppParam(static_cast<EQsDeviceAppDataParam>(19),
                                                    reinterpret_cast<const unsigned char*>(arrAngles),
                                                    sizeof(arrAngles));
    if (nRet != 0) return nRet;
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    m_arrROIOffsetAngle[0] = fLeft;
    m_arrROIOffsetAngle[1] = fRight;
    return 0;
}

// The table has steps of 0.1 from 0 up to the motor's largest angle, both ends included: 60 gives
// 60 * 10 + 1 = 601 entries.
int CQsXilinxTessilDevice::GetROITraceTableSize(unsigned int* pnCount)
{
    if (pnCount == nullptr) return -79993;
    if (m_pSwing == nullptr) return -1;
    SQsSwingMotorDevInfo info;
    const int nRet = m_pSwing->GetSwingMotorInfo(info);
    if (nRet != 0) return nRet;
    // The angle comes from the motor board: a negative or absurd one is no table size.
    if (info.nMaxAngle < 0 || info.nMaxAngle > 3600) return -79929;
    *pnCount = static_cast<unsigned int>(info.nMaxAngle) * 10u + 1u;
    return 0;
}

// Fills two parallel arrays with the column offsets for each step. Both need at least the size
// given by GetROITraceTableSize; with a smaller nCapacity nothing is written. Each entry costs one
// device request, and a failed one does not end the table.
int CQsXilinxTessilDevice::GetROITraceTable(unsigned int* pFirst, unsigned int* pSecond, unsigned int nCapacity)
{
    if (pFirst == nullptr || pSecond == nullptr) return -79993;
    unsigned int nCount = 0;
    const int nRet = GetROITraceTableSize(&nCount);
    if (nRet != 0) return nRet;
    if (nCapacity < nCount) return -1;
    // Keeps the last pair that was answered: an angle without an answer repeats the entry before
    // it, and failures at the very start give zeros.
    unsigned int arrPair[2] = {0, 0};
    float fAngle = 0.0f;
    for (unsigned int i = 0; i < nCount; ++i) {
        // Read into a separate pair, so that a failed request cannot disturb the last good values.
        unsigned int arrNew[2];
        if (GetOffsetFromAngle(fAngle, arrNew) == 0) {
            arrPair[0] = arrNew[0];
            arrPair[1] = arrNew[1];
        }
        pFirst[i] = arrPair[0];
        pSecond[i] = arrPair[1];
        fAngle = static_cast<float>(static_cast<double>(fAngle) + 0.1);
    }
    return 0;
}
