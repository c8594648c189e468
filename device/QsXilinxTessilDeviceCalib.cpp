// Calibration values of the laser sensor: the register switches and offsets,
// the Q matrix and parallax in both modes, the calibration and result RT
// matrices, the left-eye matrices in the app-data store, the colour
// projection of points and the fit of the laser reference plane.
#include "device/QsXilinxTessilDevice.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "QsLogUtils.h"
#include "QsMatrixUtils.h"
#include "link/QsXilinxEyeCmdExecuter.h"
#include "link/frame/QsTessilInnerUtils.h"
#include "link/frame/QsTessilResultBlock.h"
#include "link/frame/QsXilinxDeviceFrameParamData.h"
#include "link/frame/QsXilinxPointConvertor.h"
#include "services/QsDeviceAppDataStore.h"
#include "services/QsDeviceCalibDataOpera.h"
#include "services/QsHardwareLaserAlgo.h"
#include "services/QsRGBCamera.h"

namespace {

// Moves calibration values between the caller, device registers, the app-data store and copies
// held in memory. Setters check their input, write the register or store first, and refresh the
// matching memory copy only once the write has succeeded. Two families of Q matrix and parallax
// registers share one cached matrix and one cached disparity, which follow the mode in use.
// Matrices in the app-data store are split over three consecutive items by a pair of shared
// helpers. The laser plane fit at the end uses the cached Q matrix together with points from a
// series of single shots, so that matrix must be right before the fit is started.
constexpr int QS_ERR_UNSUPPORTED = -80000;
constexpr int QS_ERR_BUSY = -79971;
constexpr int QS_ERR_NULL = -79993;
// Returned when stored calibration holds non-finite values or when no laser plane can be fitted. A
// non-finite matrix handed in by the caller gives -59998 instead.
constexpr int QS_ERR_BAD_CALIB = -79918;

// A Q matrix is 16 doubles, 128 or 0x80 bytes, so it fills 0x300000 to 0x30007F and the parallax
// register starts right behind it. A larger matrix type would overwrite the parallax.
constexpr unsigned int QS_REG_Q = 0x300000;
constexpr unsigned int QS_REG_PARALLAX = 0x300080;
// Same layout as the normal-mode pair, 0x200 higher: the matrix ends where the parallax at
// 0x300280 begins.
constexpr unsigned int QS_REG_CMODE_Q = 0x300200;
constexpr unsigned int QS_REG_CMODE_PARALLAX = 0x300280;
constexpr unsigned int QS_REG_LR_OFFSET = 0x3000C8;
constexpr unsigned int QS_REG_TB_OFFSET = 0x3000CC;
constexpr unsigned int QS_REG_LR_OFFSET_ON = 0x3000D0;
constexpr unsigned int QS_REG_TB_OFFSET_ON = 0x3000D4;
constexpr unsigned int QS_REG_ROTATE_MAP = 0x3000D8;
constexpr unsigned int QS_REG_SINGLE_EYE = 0x300350;
constexpr unsigned int QS_REG_SINGLE_EYE_SENSOR = 0x300354;
constexpr unsigned int QS_REG_SWAP_LR = 0x400128;
constexpr unsigned int QS_REG_FLIP_LR = 0x400132;
constexpr unsigned int QS_REG_REVERSE_CHANNEL = 0x400144;
constexpr unsigned int QS_REG_CALIB_MATRIX = 0x600088;
constexpr unsigned int QS_REG_SENSOR_COLOR_MAP = 0x120008;
constexpr unsigned int QS_SENSOR_COLOR_MAP_SIZE = 4096;

/** Items of a matrix in the app-data store: at most six doubles each. */
constexpr unsigned int QS_MATRIX_ITEMS[3] = {6, 6, 4};
// Splits 14 doubles over three items: 6, 3 and 5.
constexpr unsigned int QS_LEFT_EYE_ITEMS[3] = {6, 3, 5};
constexpr int QS_SINGLE_SHOTS = 10;

} // namespace

// ---- register switches and offsets ----

int CQsXilinxTessilDevice::SetLROffset(int nOffset) { return _WriteU32(QS_REG_LR_OFFSET, static_cast<uint32_t>(nOffset)); }
// The register is unsigned, so a negative offset travels as its two's complement: -3 is written as
// 0xFFFFFFFD, and GetTBOffset casts it back to -3.
int CQsXilinxTessilDevice::SetTBOffset(int nOffset) { return _WriteU32(QS_REG_TB_OFFSET, static_cast<uint32_t>(nOffset)); }
// The switch is a register of its own: setting an offset does not touch it. The byte is written as
// given, not reduced to 0 or 1.
int CQsXilinxTessilDevice::EnableLROffset(unsigned char byOn) { return _WriteU32(QS_REG_LR_OFFSET_ON, byOn); }
int CQsXilinxTessilDevice::EnableTBOffset(unsigned char byOn) { return _WriteU32(QS_REG_TB_OFFSET_ON, byOn); }
int CQsXilinxTessilDevice::RotateMap(unsigned char byOn) { return _WriteU32(QS_REG_ROTATE_MAP, byOn); }
int CQsXilinxTessilDevice::SwapLRSensor(unsigned char byOn) { return _WriteU32(QS_REG_SWAP_LR, byOn); }
int CQsXilinxTessilDevice::VerticalFlipLRSensor(unsigned char byOn) { return _WriteU32(QS_REG_FLIP_LR, byOn); }
int CQsXilinxTessilDevice::EnableReverseChannel(unsigned char byOn) { return _WriteU32(QS_REG_REVERSE_CHANNEL, byOn); }
int CQsXilinxTessilDevice::SwitchSingleEyeSensor(unsigned char bySensor)
{
    return _WriteU32(QS_REG_SINGLE_EYE_SENSOR, bySensor);
}

// The caller's value is replaced only after a successful read; on failure it keeps what it held
// before.
int CQsXilinxTessilDevice::GetLROffset(int& nOffset)
{
    uint32_t nValue = 0;
    const int nRet = _ReadU32(QS_REG_LR_OFFSET, nValue);
    if (nRet == 0) nOffset = static_cast<int>(nValue);
    return nRet;
}

int CQsXilinxTessilDevice::GetTBOffset(int& nOffset)
{
    uint32_t nValue = 0;
    const int nRet = _ReadU32(QS_REG_TB_OFFSET, nValue);
    if (nRet == 0) nOffset = static_cast<int>(nValue);
    return nRet;
}

namespace {

/** The register value and its read status, for the queries with a status pointer. */
template <class TDevice>
uint32_t QsQueryU32(TDevice& device, int (TDevice::*pfnRead)(unsigned int, uint32_t&), unsigned int nAddress,
                    int* pnStatus)
{
    uint32_t nValue = 0;
    // The reader arrives as a member pointer named inside the class's own methods, so this free
    // function can call it even if it is not public.
    const int nRet = (device.*pfnRead)(nAddress, nValue);
    if (pnStatus != nullptr) *pnStatus = nRet;
    // A failed read yields 0, which looks the same as a switch that is off. Callers who must tell
    // the two apart have to pass pnStatus.
    return nRet == 0 ? nValue : 0u;
}

} // namespace

unsigned char CQsXilinxTessilDevice::IsEnableLROffset(int* pnStatus)
{
    // Only the low byte is returned, so a register value of 0x100 reads as 0 here, while the bool
    // queries below test all 32 bits and would report true.
    return static_cast<unsigned char>(QsQueryU32(*this, &CQsXilinxTessilDevice::_ReadU32, QS_REG_LR_OFFSET_ON, pnStatus) & 0xFFu);
}

unsigned char CQsXilinxTessilDevice::IsEnableTBOffset(int* pnStatus)
{
    return static_cast<unsigned char>(QsQueryU32(*this, &CQsXilinxTessilDevice::_ReadU32, QS_REG_TB_OFFSET_ON, pnStatus) & 0xFFu);
}

bool CQsXilinxTessilDevice::IsRotateMap(int* pnStatus)
{
    return QsQueryU32(*this, &CQsXilinxTessilDevice::_ReadU32, QS_REG_ROTATE_MAP, pnStatus) != 0;
}

bool CQsXilinxTessilDevice::IsSwapLRSensor(int* pnStatus)
{
    return QsQueryU32(*this, &CQsXilinxTessilDevice::_ReadU32, QS_REG_SWAP_LR, pnStatus) != 0;
}

bool CQsXilinxTessilDevice::IsVerticalFlipLRSensor(int* pnStatus)
{
    return QsQueryU32(*this, &CQsXilinxTessilDevice::_ReadU32, QS_REG_FLIP_LR, pnStatus) != 0;
}

namespace {

/** The low byte of a register, stored only when the read succeeds. */
template <class TDevice>
int QsReadLowByte(TDevice& device, int (TDevice::*pfnRead)(unsigned int, uint32_t&), unsigned int nAddress,
                  unsigned char& byOut)
{
    uint32_t nValue = 0;
    const int nRet = (device.*pfnRead)(nAddress, nValue);
    // The output byte stays untouched on a failed read, unlike QsQueryU32, which falls back to 0.
    if (nRet == 0) byOut = static_cast<unsigned char>(nValue & 0xFFu);
    return nRet;
}

} // namespace

int CQsXilinxTessilDevice::IsEnableReverseChannel(unsigned char& byOn)
{
    return QsReadLowByte(*this, &CQsXilinxTessilDevice::_ReadU32, QS_REG_REVERSE_CHANNEL, byOn);
}

int CQsXilinxTessilDevice::IsSingleEyeCamera(unsigned char& byOn)
{
    return QsReadLowByte(*this, &CQsXilinxTessilDevice::_ReadU32, QS_REG_SINGLE_EYE, byOn);
}

int CQsXilinxTessilDevice::IsSwitchSingleEyeSensor(unsigned char& bySensor)
{
    return QsReadLowByte(*this, &CQsXilinxTessilDevice::_ReadU32, QS_REG_SINGLE_EYE_SENSOR, bySensor);
}

// ---- Q matrix and parallax ----

int CQsXilinxTessilDevice::SetQMatrix(double* pQ)
{
    if (pQ == nullptr) return QS_ERR_NULL;
    // The doubles go out as raw bytes without conversion, so a NaN or infinity has to be stopped
    // here, before it reaches the register.
    if (!QsMatrixUtils::IsFiniteMatrix(pQ, 16)) return -59998;
    if (m_pExecuter == nullptr) return -79988;
    const int nRet = m_pExecuter->SetRegister(QS_REG_Q, reinterpret_cast<unsigned char*>(pQ), 16 * sizeof(double));
    // m_arrQMatrix holds the matrix of the mode in use. Writing the normal-mode matrix while C
    // mode is active changes the register but must leave the cached one alone, or the laser plane
    // fit would work with the wrong mode's values.
    if (nRet == 0 && !_IsCModeActive()) std::memcpy(m_arrQMatrix, pQ, sizeof(m_arrQMatrix));
    return nRet;
}

// Reads the register itself rather than m_arrQMatrix, which may hold the C mode matrix. The buffer
// must have room for 16 doubles.
int CQsXilinxTessilDevice::QueryOriQMatrix(double* pQ)
{
    if (pQ == nullptr) return QS_ERR_NULL;
    if (m_pExecuter == nullptr) return -79988;
    // The matrix of the normal mode, whatever mode the sensor is in.
    return m_pExecuter->GetRegister(QS_REG_Q, reinterpret_cast<unsigned char*>(pQ), 16 * sizeof(double));
}

int CQsXilinxTessilDevice::SetCModeQMatrix(double* pQ)
{
    // Capability 16 is tested before the arguments, so a device without C mode reports unsupported
    // even for a null pointer.
    if (!m_sCapability.Has(16)) return QS_ERR_UNSUPPORTED;
    if (pQ == nullptr) return QS_ERR_NULL;
    if (!QsMatrixUtils::IsFiniteMatrix(pQ, 16)) return -59998;
    if (m_pExecuter == nullptr) return -79988;
    const int nRet =
        m_pExecuter->SetRegister(QS_REG_CMODE_Q, reinterpret_cast<unsigned char*>(pQ), 16 * sizeof(double));
    // Mirror image of the rule in SetQMatrix: the cached matrix is refreshed only while the
    // binning mode is on.
    if (nRet == 0 && m_bBinMode != 0) std::memcpy(m_arrQMatrix, pQ, sizeof(m_arrQMatrix));
    return nRet;
}

int CQsXilinxTessilDevice::GetCModeQMatrix(double* pQ)
{
    if (!m_sCapability.Has(16)) return QS_ERR_UNSUPPORTED;
    if (pQ == nullptr) return QS_ERR_NULL;
    if (m_pExecuter == nullptr) return -79988;
    return m_pExecuter->GetRegister(QS_REG_CMODE_Q, reinterpret_cast<unsigned char*>(pQ), 16 * sizeof(double));
}

int CQsXilinxTessilDevice::SetParallaxOffset(unsigned int nOffset)
{
    const int nRet = _WriteU32(QS_REG_PARALLAX, nOffset);
    // nFixDisparity follows the mode in use just as the cached Q matrix does, so that matrix and
    // disparity describe the same mode.
    if (nRet == 0 && !_IsCModeActive()) m_sDeviceInfo.nFixDisparity = static_cast<int32_t>(nOffset);
    return nRet;
}

int CQsXilinxTessilDevice::SetCModeParallaxOffset(unsigned int nOffset)
{
    if (!m_sCapability.Has(16)) return QS_ERR_UNSUPPORTED;
    const int nRet = _WriteU32(QS_REG_CMODE_PARALLAX, nOffset);
    if (nRet == 0 && m_bBinMode != 0) m_sDeviceInfo.nFixDisparity = static_cast<int32_t>(nOffset);
    return nRet;
}

// The return value carries the offset and the status goes through the pointer. A 0 may mean a zero
// offset, a failed read or an unsupported device, and only pnStatus separates these.
int CQsXilinxTessilDevice::GetCModeParallaxOffset(int* pnStatus)
{
    if (!m_sCapability.Has(16)) {
        if (pnStatus != nullptr) *pnStatus = QS_ERR_UNSUPPORTED;
        return 0;
    }
    return static_cast<int>(QsQueryU32(*this, &CQsXilinxTessilDevice::_ReadU32, QS_REG_CMODE_PARALLAX, pnStatus));
}

// ---- calibration and result matrices ----

int CQsXilinxTessilDevice::ResetCalibMatrix(double arrMatrix[4][4])
{
    if (arrMatrix == nullptr) return QS_ERR_NULL;
    // The matrix may not change while the stream is running; the caller has to stop the stream
    // first. Reading it through GetCalibMatrix has no such limit.
    if (m_bStreamOn.load()) return QS_ERR_BUSY;
    if (!QsMatrixUtils::IsFiniteMatrix(&arrMatrix[0][0], 16)) return -59998;
    if (m_pExecuter == nullptr) return -79988;
    return m_pExecuter->SetRegister(QS_REG_CALIB_MATRIX, reinterpret_cast<unsigned char*>(&arrMatrix[0][0]),
                                    16 * sizeof(double));
}

int CQsXilinxTessilDevice::GetCalibMatrix(double arrMatrix[4][4])
{
    if (arrMatrix == nullptr) return QS_ERR_NULL;
    if (m_pExecuter == nullptr) return -79988;
    return m_pExecuter->GetRegister(QS_REG_CALIB_MATRIX, reinterpret_cast<unsigned char*>(&arrMatrix[0][0]),
                                    16 * sizeof(double));
}

int CQsXilinxTessilDevice::ClearCalibMatrix()
{
    double arrIdentity[4][4];
    QsMatrixUtils::GetPositiveMatrix(&arrIdentity[0][0]);
    // Goes through ResetCalibMatrix and so is refused with the same busy code while the stream is
    // on.
    return ResetCalibMatrix(arrIdentity);
}

// Writes a flat array of doubles as consecutive store items. With counts 6, 6, 4 and first item
// 14, item 14 takes values 0 to 5, item 15 takes 6 to 11 and item 16 takes 12 to 15. pValues must
// hold at least the sum of the counts.
int CQsXilinxTessilDevice::_WriteAppDoubles(int nFirstItem, const unsigned int* pCounts, int nItems,
                                            const double* pValues)
{
    if (m_pAppDataStore == nullptr) return -1;
    unsigned int nPos = 0;
    for (int i = 0; i < nItems; ++i) {
        const int nRet = m_pAppDataStore->WriteAppParam(static_cast<EQsDeviceAppDataParam>(nFirstItem + i),
                                                        reinterpret_cast<const unsigned char*>(pValues + nPos),
                                                        pCounts[i] * sizeof(double));
        // Stops at the first failing item and returns its code. Items before it are already
        // written by then, so only a 0 means the whole set is stored.
        if (nRet != 0) return nRet;
        nPos += pCounts[i];
    }
    return 0;
}

// Counterpart of _WriteAppDoubles: the same first item and counts must be used, or values land at
// other positions. On an error the front of pValues may already be filled.
int CQsXilinxTessilDevice::_ReadAppDoubles(int nFirstItem, const unsigned int* pCounts, int nItems, double* pValues)
{
    unsigned int nPos = 0;
    for (int i = 0; i < nItems; ++i) {
        const int nRet = _ReadAppParam(nFirstItem + i, pValues + nPos, pCounts[i] * sizeof(double));
        if (nRet != 0) return nRet;
        nPos += pCounts[i];
    }
    return 0;
}

int CQsXilinxTessilDevice::_LoadResultRT(double* pRT)
{
    // Read into a local buffer first, because a failure halfway would otherwise leave the caller
    // with a mix of old and new values.
    double arrRT[16];
    const int nRet = _ReadAppDoubles(14, QS_MATRIX_ITEMS, 3, arrRT);
    if (nRet != 0) return nRet;
    // Flash that was never written reads as 0xFF bytes: NaN, not a transform.
    if (!QsMatrixUtils::IsFiniteMatrix(arrRT, 16)) return QS_ERR_BAD_CALIB;
    std::memcpy(pRT, arrRT, sizeof(arrRT));
    return 0;
}

int CQsXilinxTessilDevice::SetResultMatrixRT(double* pRT)
{
    if (pRT == nullptr) return QS_ERR_NULL;
    if (!QsMatrixUtils::IsFiniteMatrix(pRT, 16)) return -59998;
    // The store comes first, and the frame parameters take the new transform only if it was saved.
    // A failed write therefore leaves the transform in use unchanged.
    const int nRet = _WriteAppDoubles(14, QS_MATRIX_ITEMS, 3, pRT);
    if (nRet != 0) return nRet;
    m_pFrameParam->SetResultRT(pRT);
    return 0;
}

int CQsXilinxTessilDevice::GetResultMatrixRT(double* pRT)
{
    if (pRT == nullptr) return QS_ERR_NULL;
    // Answers with the transform held by the frame parameters, without reading the store again.
    std::memcpy(pRT, m_pFrameParam->GetResultRT(), 16 * sizeof(double));
    return 0;
}

// ---- left eye ----

int CQsXilinxTessilDevice::EnableLeftEyeOrigin(unsigned char byOn)
{
    m_nLeftEyeOrigin = byOn;
    // The item is written as four bytes, so the flag is widened first; passing the address of the
    // single byte would read past it.
    const uint32_t nValue = byOn;
    if (m_pAppDataStore == nullptr) return -1;
    return m_pAppDataStore->WriteAppParam(static_cast<EQsDeviceAppDataParam>(28),
                                          reinterpret_cast<const unsigned char*>(&nValue), 4);
}

int CQsXilinxTessilDevice::IsEnableLeftEyeOrigin(unsigned char& byOn)
{
    // Answered from memory, with no access to the store.
    byOn = static_cast<unsigned char>(m_nLeftEyeOrigin & 0xFFu);
    return 0;
}

int CQsXilinxTessilDevice::SaveLeftEyeCalibData(double* pData)
{
    if (pData == nullptr) return QS_ERR_NULL;
    // Takes 14 doubles and puts them in items 29 to 31. No copy is kept in memory, so
    // QueryLeftEyeCalibData reads the store each time.
    return _WriteAppDoubles(29, QS_LEFT_EYE_ITEMS, 3, pData);
}

int CQsXilinxTessilDevice::QueryLeftEyeCalibData(double* pData)
{
    if (pData == nullptr) return QS_ERR_NULL;
    return _ReadAppDoubles(29, QS_LEFT_EYE_ITEMS, 3, pData);
}

int CQsXilinxTessilDevice::SaveLeftEye2StereoMatrix(double* pMatrix)
{
    if (pMatrix == nullptr) return QS_ERR_NULL;
    // Uses items 32 to 34; the opposite direction follows directly in 35 to 37. Each direction is
    // saved on its own and neither is derived from the other, so the caller must supply both to
    // keep them consistent.
    const int nRet = _WriteAppDoubles(32, QS_MATRIX_ITEMS, 3, pMatrix);
    if (nRet == 0) std::memcpy(m_arrLeftEye2Stereo, pMatrix, sizeof(m_arrLeftEye2Stereo));
    return nRet;
}

int CQsXilinxTessilDevice::SaveStereo2LeftEyeMatrix(double* pMatrix)
{
    if (pMatrix == nullptr) return QS_ERR_NULL;
    const int nRet = _WriteAppDoubles(35, QS_MATRIX_ITEMS, 3, pMatrix);
    if (nRet == 0) std::memcpy(m_arrStereo2LeftEye, pMatrix, sizeof(m_arrStereo2LeftEye));
    return nRet;
}

int CQsXilinxTessilDevice::QueryLeftEye2StereoMatrix(double* pMatrix)
{
    if (pMatrix == nullptr) return QS_ERR_NULL;
    // Returns the memory copy, which SaveLeftEye2StereoMatrix refreshes only after a successful
    // store write.
    std::memcpy(pMatrix, m_arrLeftEye2Stereo, sizeof(m_arrLeftEye2Stereo));
    return 0;
}

int CQsXilinxTessilDevice::QueryStereo2LeftEyeMatrix(double* pMatrix)
{
    if (pMatrix == nullptr) return QS_ERR_NULL;
    std::memcpy(pMatrix, m_arrStereo2LeftEye, sizeof(m_arrStereo2LeftEye));
    return 0;
}

// No length is passed: the buffer must hold the full 4096 bytes, both here and when reading the
// map back.
int CQsXilinxTessilDevice::SetSensorColorMapData(unsigned char* pData)
{
    if (pData == nullptr) return QS_ERR_NULL;
    if (m_pExecuter == nullptr) return -79988;
    return m_pExecuter->SetRegister(QS_REG_SENSOR_COLOR_MAP, pData, QS_SENSOR_COLOR_MAP_SIZE);
}

int CQsXilinxTessilDevice::GetSensorColorMapData(unsigned char* pData)
{
    if (pData == nullptr) return QS_ERR_NULL;
    if (m_pExecuter == nullptr) return -79988;
    return m_pExecuter->GetRegister(QS_REG_SENSOR_COLOR_MAP, pData, QS_SENSOR_COLOR_MAP_SIZE);
}

// ---- colour points ----

int CQsXilinxTessilDevice::EnableCalcRGB2DPoint(unsigned char byOn)
{
    if (m_bSideCaptureSupported != 0 || m_pRGBCamera == nullptr) return QS_ERR_UNSUPPORTED;
    // Any nonzero value counts as on, so that 1 and 2 compare equal to the current state in the
    // next line.
    const unsigned char byNew = byOn != 0 ? 1 : 0;
    // Switching on twice does not reload the calibration. To pick up new colour calibration data,
    // the calculation has to be switched off and on again.
    if (byNew == m_bCalcRGB2D) return 0;
    int nRet = 0;
    if (byNew != 0) {
        if (m_pCalibData == nullptr) return QS_ERR_UNSUPPORTED;
        float arrCam[4];
        float arrRT[12];
        nRet = m_pCalibData->GetRGBCalibCamInfo(arrCam);
        if (nRet == 0) nRet = m_pCalibData->GetRGBCalibRTMatrixData(arrRT);
        if (nRet != 0) return nRet;
        // Both sets are checked before the convertor is created or given new parameters, so bad
        // calibration leaves the existing projection and the flag as they were.
        for (float f : arrCam) {
            if (!std::isfinite(f)) return QS_ERR_BAD_CALIB;
        }
        for (float f : arrRT) {
            if (!std::isfinite(f)) return QS_ERR_BAD_CALIB;
        }
        // The convertor is kept when the calculation is switched off and reused at the next
        // switch-on; only its parameters are set again.
        if (m_pPointConvertor == nullptr) {
            CQsXilinxPointConvertor* pConvertor = nullptr;
            CQsXilinxPointConvertor::CreateInstance(m_pRGBCamera, m_pCalibData, &pConvertor, m_bLocalMapLoad,
                                                    &m_sDeviceInfo);
            // Result blocks built on the process worker read the pointer: it is published whole, once.
            __atomic_store_n(&m_pPointConvertor, pConvertor, __ATOMIC_RELEASE);
        }
        // Creation is judged by the pointer alone: if it is still null, the calculation stays off.
        if (m_pPointConvertor == nullptr) return -1;
        m_pPointConvertor->SetRGBCalcParam(arrCam, arrRT);
    }
    // Reached only when every step has worked; each error above returns first and leaves the old
    // state in place.
    m_bCalcRGB2D = byNew;
    return nRet;
}

int CQsXilinxTessilDevice::CalcColor2DFrom3D(const SQsDx3DPoint& point, SQsDx2DPoint& pixel)
{
    // Depends on the convertor existing, not on the on/off flag, so it still answers after the
    // calculation has been switched off.
    if (m_pPointConvertor == nullptr) return QS_ERR_UNSUPPORTED;
    m_pPointConvertor->CalcColor2DFrom3D(point, pixel);
    return 0;
}

int CQsXilinxTessilDevice::Calc2DFrom3D(const SQsDx3DPoint& point, SQsDx2DPoint& pixel)
{
    if (m_pFrameParam == nullptr) return QS_ERR_UNSUPPORTED;
    // The projection yields a pixel for both eyes; the right one is needed only as an output
    // argument and is dropped. Matrix and disparity both come from the frame parameters, not from
    // m_arrQMatrix.
    SQsDx2DPoint right{};
    QsMatrixUtils::Calc2DFrom3D(m_pFrameParam->QueryQMatrix(), point, pixel, right,
                                static_cast<unsigned int>(m_pFrameParam->GetFixedDisparity()));
    return 0;
}

int CQsXilinxTessilDevice::GetRGBCalibParam(float* pK, float* pRT, SQsVideoResolution* pSize,
                                           SQsDx2DPointShortU** ppMap)
{
    if (m_pPointConvertor == nullptr) return QS_ERR_UNSUPPORTED;
    if (pK == nullptr || pRT == nullptr) return QS_ERR_NULL;
    float arrCam[4];
    float arrMatrix[12];
    m_pPointConvertor->GetRGBCalcParam(arrCam, arrMatrix);
    // Expands the four camera values into a 3x3 matrix by rows. For example 600, 320, 610, 240
    // become 600 0 320, then 0 610 240, then 0 0 1. pK needs room for 9 floats.
    const float arrK[9] = {arrCam[0], 0.0f, arrCam[1], 0.0f, arrCam[2], arrCam[3], 0.0f, 0.0f, 1.0f};
    std::memcpy(pK, arrK, sizeof(arrK));
    std::memcpy(pRT, arrMatrix, sizeof(arrMatrix));
    // The 12 stored values are the first three rows; the fixed row 0 0 0 1 completes a 4x4 matrix,
    // so pRT needs room for 16 floats.
    pRT[12] = 0.0f;
    pRT[13] = 0.0f;
    pRT[14] = 0.0f;
    pRT[15] = 1.0f;
    // The map handed out here belongs to the caller, who gives it back through ReleaseRGBMapData.
    return m_pPointConvertor->GetRGBMapData(pSize, ppMap);
}

void CQsXilinxTessilDevice::ReleaseRGBMapData(SQsDx2DPointShortU** ppMap)
{
    // The copy is the caller's: it is freed even after the convertor was dropped.
    CQsXilinxPointConvertor::ReleaseRGBMapData(ppMap);
}

// ---- laser reference plane ----

int CQsXilinxTessilDevice::UpdateCalibParam()
{
    if (m_pExecuter == nullptr) return -79988;
    double dF = 0.0;
    double dB = 0.0;
    double dCx = 0.0;
    double dCy = 0.0;
    // The camera values are taken first, so an unusable Q matrix ends the call before any shot is
    // made.
    int nRet = CalcLaserPlaneParam(m_arrQMatrix, dF, dB, dCx, dCy);
    if (nRet != 0) return nRet;
    std::vector<double> vecPoints;
    for (int nShot = 0; nShot < QS_SINGLE_SHOTS; ++nShot) {
        IQsTessilResultBlock* pBlock = nullptr;
        // A failed or empty shot is skipped rather than ending the run. The fit uses whatever
        // points the ten shots bring together.
        if (Detect(&pBlock) == 0 && pBlock != nullptr) {
            int nCount = 0;
            // The loop below also tests the pointer, so a block without 3D positions adds nothing.
            // Coordinates are copied out because the block is released at the end of each pass.
            const auto* pPos = static_cast<const SQsDx3DPosition*>(pBlock->Get3DResult(QS_RESULT_3D_POSITION, nCount));
            for (int i = 0; pPos != nullptr && i < nCount; ++i) {
                vecPoints.push_back(pPos[i].point.x);
                vecPoints.push_back(pPos[i].point.y);
                vecPoints.push_back(pPos[i].point.z);
            }
        }
        QsSafeRelease(&pBlock);
    }
    // Filled in two steps: the first overload fits a plane to the points, the second reworks it in
    // place with the camera values. The order of the || matters, since the second may run only on
    // a plane that was really fitted. Points are flat x, y, z triples, hence the division by 3: 30
    // values are 10 points.
    double arrPlane[5];
    // No points, points on one line or a plane through the camera centre give no reference plane.
    if (!QsMatrixUtils::ComputeLaserPlane(vecPoints.data(), vecPoints.size() / 3, arrPlane) ||
        !QsMatrixUtils::ComputeLaserPlane(arrPlane, arrPlane, dF, dB, dCx, dCy)) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsXilinxTessilDevice::UpdateCalibParam: no plane from %u points",
                             static_cast<unsigned int>(vecPoints.size() / 3));
        return QS_ERR_BAD_CALIB;
    }
    if (m_pLaserAlgo == nullptr) return QS_ERR_UNSUPPORTED;
    nRet = m_pLaserAlgo->SetRefPlaneCalibParam(arrPlane);
    // The dynamic parameters are switched on only after the new reference plane was accepted.
    if (nRet == 0) nRet = m_pLaserAlgo->UseDynamicCalibParam(1);
    return nRet;
}

int CQsXilinxTessilDevice::CalcLaserPlaneParam(const double* pQ, double& dF, double& dB, double& dCx, double& dCy)
{
    if (pQ == nullptr) return QS_ERR_NULL;
    // Zero is excluded because of the division below. The finite check is needed as well, since a
    // NaN compares unequal to 0 and would pass the first test.
    if (pQ[14] == 0.0 || !QsMatrixUtils::IsFiniteMatrix(pQ, 16)) return -59998;
    // Picks entries of the row-major 4x4 matrix: 3, 7 and 11 are the last column of the first
    // three rows, 14 is the third entry of the last row. Entry 14 holds a reciprocal, so 0.02
    // gives a dB of 50. Signs are passed on as they stand in the matrix.
    dF = pQ[11];
    dB = 1.0 / pQ[14];
    dCx = pQ[3];
    dCy = pQ[7];
    return 0;
}
