// Open and close of the laser sensor, its data areas and the Z-compensation table.
#include "device/QsXilinxTessilDevice.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/QsTextUtils.h"

#include "QsMatrixUtils.h"
#include "link/QsXilinxEyeCmdExecuter.h"
#include "services/QsDeviceSensorInterface.h"
#include "services/QsInnerFileSystemOpera.h"
#include "services/QsOrdaneProductInterface.h"
#include "link/frame/QsXilinxDeviceFrameParamData.h"
#include "services/QsDeviceAppDataStore.h"
#include "services/QsDeviceCalibDataOpera.h"
#include "services/QsDeviceDebugInterface.h"
#include "services/QsHardwareLaserAlgo.h"
#include "services/QsHardwareLaserLight.h"
#include "services/QsHardwareStatusInfo.h"
#include "services/QsHardwareStrobeLaser.h"
#include "services/QsSwingMotorDevice.h"
#include "services/QsXilinxCalibDataOpera.h"
#include "services/QsXilinxDevSwingMotorDevice.h"
#include "services/QsXilinxDeviceDataStore.h"
#include "services/QsXilinxDeviceDebugInterface.h"
#include "services/QsXilinxHardwareLaserAlgo.h"
#include "services/QsXilinxHardwareLaserLight.h"
#include "services/QsXilinxHardwareStatusInfo.h"
#include "services/QsXilinxHardwareStrobeLaser.h"
#include "services/QsXilinxRGBCamera.h"

namespace {

// Brings the laser sensor into a working state and gives access to its data areas. Open creates
// the command channel and runs _OpenSteps, which copies registers and application parameters into
// members, passes them to the frame parameters and creates the services; when a step fails, Open
// takes everything down again. The steps depend on their order, since capability bits, project
// type and header lengths are used by later ones. The register helpers and the data-area methods
// share m_pExecuter and return -79988 while it is null.
constexpr unsigned int s_nAppDataWindow = 0x40000000u;
constexpr unsigned int s_nZCompensateArea = 0x68000000u;
constexpr unsigned int s_nZCompensateSize = 4096;
constexpr unsigned int s_nFeatureSize = 255;

/** Rounds halves away from zero. */
int QsRoundInt(double d)
{
    // 2.5 gives floor(3.0) = 3 and -2.5 gives ceil(-3.0) = -3, where a plain cast would cut them
    // to 2 and -2.
    return static_cast<int>(d < 0.0 ? std::ceil(d - 0.5) : std::floor(d + 0.5));
}

/**
 * The Z-compensation area: u32 row count, then count f32 upper z limits and
 * count f32 offsets. Returns the count, or -1 when the area cannot hold it.
 */
int QsParseCompensateData(const unsigned char* pData, unsigned int nSize, std::vector<float>& vecA,
                          std::vector<float>& vecB)
{
    if (pData == nullptr || nSize < 4) return -1;
    uint32_t nCount = 0;
    std::memcpy(&nCount, pData, 4);
    // Dividing the size avoids an overflow that nCount * 8 could have with a garbage count. An
    // area of 4096 bytes holds at most 4092 / 8 = 511 rows.
    if (nCount > (nSize - 4) / 8) return -1;
    vecA.resize(nCount);
    vecB.resize(nCount);
    // An empty table is valid and returns 0; data() of an empty vector may be null, so nothing is
    // copied then.
    if (nCount != 0) {
        std::memcpy(vecA.data(), pData + 4, nCount * 4u);
        std::memcpy(vecB.data(), pData + 4 + nCount * 4u, nCount * 4u);
    }
    return static_cast<int>(nCount);
}

/** The 14-byte camera-feature record: 0 with flags and pupil distance, else non-zero. */
int QsDeserializeFeature(const unsigned char* pData, unsigned int nLength, uint16_t& nFlags, uint16_t& nPupil)
{
    if (pData == nullptr || nLength < 14) return -1;
    uint16_t arrWords[7];
    // Copied rather than cast, since pData need not be aligned for 16-bit access.
    std::memcpy(arrWords, pData, sizeof(arrWords));
    // Words 0 and 6 frame the record, and word 1 is the length in bytes of words 2 to 4.
    if (arrWords[0] != 0xAA55u || arrWords[1] != 6u || arrWords[6] != 0x55AAu) return -1;
    // The checksum covers bytes 4 to 9, that is words 2 to 4, and is compared with word 5. The
    // outputs are written only after it matches, so a rejected record leaves them as they were.
    if (QsVerifyUtils::CalcCRC16(pData + 4, 6, 0xFFFF) != arrWords[5]) return -1;
    nFlags = arrWords[3];
    nPupil = arrWords[4];
    return 0;
}

} // namespace

// Appends nCount + 1 rows to vecRows, each with the mean of the offsets at its two ends. Limits
// {100, 200} with offsets {1, 3} give 0 to 100 with 1, 100 to 200 with (3 + 1) / 2 = 2, and 200
// upwards with 3. Null or empty input adds nothing.
void CQsXilinxTessilDevice::BuildZCompensateRows(const float* pA, const float* pB, int nCount,
                                                 std::vector<SQsTessilZCompensateData>& vecRows)
{
    if (pA == nullptr || pB == nullptr || nCount <= 0) return;
    float fPrevA = 0.0f;
    // Starting from pB[0] makes the first mean equal to pB[0] itself, as there is no earlier
    // offset.
    float fPrevB = pB[0];
    for (int i = 0; i < nCount; ++i) {
        SQsTessilZCompensateData row;
        row.fZFrom = fPrevA;
        row.fZTo = pA[i];
        row.fOffset = (pB[i] + fPrevB) / 2.0f;
        vecRows.push_back(row);
        fPrevA = pA[i];
        fPrevB = pB[i];
    }
    // The closing row carries the last offset on, so that a z above the last limit still finds a
    // row.
    SQsTessilZCompensateData last;
    last.fZFrom = pA[nCount - 1];
    last.fZTo = 100000000.0f;
    last.fOffset = pB[nCount - 1];
    vecRows.push_back(last);
}

// On failure nValue keeps its old content. Many calls in _OpenSteps ignore the result and rely on
// this to keep a default or an earlier value.
int CQsXilinxTessilDevice::_ReadU32(unsigned int nAddress, uint32_t& nValue)
{
    // The register wrappers may be called before the device is opened.
    if (m_pExecuter == nullptr) return -79988;
    // The register is read into a local, so that a failed transfer cannot leave a half-written
    // value with the caller.
    uint32_t nRead = 0;
    const int nRet = m_pExecuter->GetRegister(nAddress, reinterpret_cast<unsigned char*>(&nRead), 4);
    if (nRet == 0) nValue = nRead;
    return nRet;
}

int CQsXilinxTessilDevice::_WriteU32(unsigned int nAddress, uint32_t nValue)
{
    if (m_pExecuter == nullptr) return -79988;
    return m_pExecuter->SetRegister(nAddress, reinterpret_cast<unsigned char*>(&nValue), 4);
}

// Returns -1 until _OpenSteps has created the store. Callers take any non-zero result as
// "parameter not there" and keep what they have.
int CQsXilinxTessilDevice::_ReadAppParam(int nItem, void* pData, unsigned int nLength)
{
    if (m_pAppDataStore == nullptr) return -1;
    return m_pAppDataStore->ReadAppParam(static_cast<EQsDeviceAppDataParam>(nItem),
                                         static_cast<unsigned char*>(pData), nLength);
}

// Repeated calls return 0 while a channel exists. Close leaves m_pExecuter in place, so the steps
// run again only after an Open that failed and dropped the channel.
int CQsXilinxTessilDevice::Open(void* pRecord)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    if (m_pExecuter != nullptr) return 0;
    // Set before the channel is created, because the channel receives this object and may deliver
    // to it from then on.
    m_bRecvEnable = true;
    if (!CQsXilinxEyeCmdExecuter::CreateInstance(m_pSurfacePool, m_pBlockPool, m_sDeviceInfo.szEthDeviceIP, this,
                                                 &m_pExecuter) ||
        m_pExecuter == nullptr) {
        m_pExecuter = nullptr;
        return -69999;
    }
    // The re-request replies wake the request worker.
    if (m_pExecuter->GetTransfer() != nullptr) {
        // The callback captures this, so it is taken off again before the channel is dropped on a
        // failed open.
        m_pExecuter->GetTransfer()->SetOutcomeWake([this] { m_wakeRequest.Notify(); });
    }
    // In this setting the bare channel is enough: no register is read and no service is created,
    // yet the device counts as online.
    if (QsGlobalSetting::GetSetting()->bChannelOnly != 0) {
        m_bOnline = true;
        m_bLastNotifiedOnline = 1;
        return 0;
    }
    const int nRet = _OpenSteps(static_cast<const SQsDeviceInstallParam*>(pRecord));
    if (nRet != 0) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsXilinxTessilDevice::Open: %s failed %d", m_sDeviceInfo.szDeviceIP, nRet);
        // The services made so far hold this channel: drop them with it, so that nothing keeps a
        // connection open or calls back, and a later open makes them again over its own channel.
        if (m_pExecuter->GetTransfer() != nullptr) {
            m_pExecuter->GetTransfer()->Register(nullptr);
            m_pExecuter->GetTransfer()->SetOutcomeWake(nullptr);
        }
        _ReleaseServices();
        // With the pointer cleared, the next Open gets past the early return at its top.
        QsSafeRelease(&m_pExecuter);
    }
    return nRet;
}

// Called by Open with the device mutex held and the channel present; pParam may be null. Five
// things end it with an error: a failed read of the work mode, the frame rate, the Q matrix or the
// ROI, and a feature record that arrives but does not parse. Other failed reads fall back to a
// default or the former value.
int CQsXilinxTessilDevice::_OpenSteps(const SQsDeviceInstallParam* pParam)
{
    const SQsGlobalSetting* pSetting = QsGlobalSetting::GetSetting();
    m_bStreamStopped = 0;
    if (pParam != nullptr && pParam->byFlag != 0 && pSetting->bStopStreamOnOpen != 0) {
        m_pExecuter->SetCustomMsg(6, nullptr, 0, nullptr);
    }
    uint32_t nValue = 0;
    // A failed read counts as 0, and so as a stopped stream on the next line.
    if (_ReadU32(0x200018, nValue) != 0) nValue = 0;
    m_bStreamStopped = nValue == 0 ? 1 : 0;

    m_sWorkResolution.nWidth = static_cast<int>(m_sDeviceInfo.nImageWidth);
    m_sWorkResolution.nHeight = static_cast<int>(m_sDeviceInfo.nImageHeight);
    // Equal sizes are the starting point; they stay when the scaled size cannot be read, is zero
    // or matches the work size.
    m_sScaledResolution = m_sWorkResolution;
    {
        uint32_t nScaledW = 0;
        uint32_t nScaledH = 0;
        // Both results are collected before the test, so a width without its height is not used.
        const bool bWidth = _ReadU32(0x710008, nScaledW) == 0;
        const bool bHeight = _ReadU32(0x71000C, nScaledH) == 0;
        if (bWidth && bHeight && nScaledW != 0 && nScaledH != 0 &&
            (static_cast<int>(nScaledW) != m_sWorkResolution.nWidth ||
             static_cast<int>(nScaledH) != m_sWorkResolution.nHeight)) {
            m_sScaledResolution.nWidth = static_cast<int>(nScaledW);
            m_sScaledResolution.nHeight = static_cast<int>(nScaledH);
            m_bScaling = 1;
            // Factor from scaled to work pixels: a work width of 2048 with a scaled width of 1024
            // gives 2.0. The zero test above protects this division.
            m_fResolutionScaleX = static_cast<float>(m_sWorkResolution.nWidth) / static_cast<float>(nScaledW);
            m_fResolutionScaleY = static_cast<float>(m_sWorkResolution.nHeight) / static_cast<float>(nScaledH);
        }
    }

    uint32_t nChannel = 0;
    // The register ends with the 3 it already held; the write of 0 in between is what makes the
    // second write a change.
    if (_ReadU32(0x120010, nChannel) == 0 && nChannel == 3) {
        _WriteU32(0x120010, 0);
        _WriteU32(0x120010, 3);
    }
    _UpdateLRPixelFormat();

    unsigned char arrPhase[3][16];
    // Cleared first, so that a failed read logs zeros instead of stack contents.
    std::memset(arrPhase, 0, sizeof(arrPhase));
    const unsigned int arrPhaseReg[3] = {0x210000, 0x210010, 0x210020};
    for (int i = 0; i < 3; ++i) m_pExecuter->GetRegister(arrPhaseReg[i], arrPhase[i], 16);
    uint32_t arrWords[3][4];
    std::memcpy(arrWords, arrPhase, sizeof(arrWords));
    QsLogUtils::PrintLog(QS_LOG_DETAIL,
                         "Camera Phase [L]0x%02x%02x%02x%02x [R]0x%02x%02x%02x%02x [C]0x%02x%02x%02x%02x\r\n",
                         arrWords[0][0], arrWords[0][1], arrWords[0][2], arrWords[0][3], arrWords[1][0], arrWords[1][1],
                         arrWords[1][2], arrWords[1][3], arrWords[2][0], arrWords[2][1], arrWords[2][2], arrWords[2][3]);
    if (m_pDebug == nullptr) CQsXilinxDeviceDebugInterface::CreateInstance(this, m_pExecuter, &m_pDebug);
    for (int i = 0; i < 3; ++i) {
        m_arrPhaseValid[i] = 1;
        for (int k = 0; k < 16; ++k) {
            // A single 0xFF among the 16 bytes is enough to mark that camera's phase as invalid.
            if (arrPhase[i][k] == 0xFF) m_arrPhaseValid[i] = 0;
        }
    }

    int nRet = _ReadU32(0x10002C, nValue);
    if (nRet != 0) return nRet;
    // Only bit 1 counts: a register value of 2 or 3 gives mode 1, and 0 or 1 gives mode 0.
    m_eWorkMode = static_cast<EQsDxEyeDataWorkMode>((nValue >> 1) & 1u);
    nRet = _ReadU32(0x400014, m_nFrameRate);
    if (nRet != 0) return nRet;
    // Has to come before the first Has test; the choice of services, tick length and rotation
    // further down depends on it too.
    if (_ReadU32(0x100034, m_sCapability.nValue) != 0) m_sCapability.nValue = 0;
    // A height of 1200 gives 1800, or 3600 with capability 21. An odd height such as 1201 gives
    // 1801.5, which is rounded to 1802.
    const double dCapacity = m_sWorkResolution.nHeight * (m_sCapability.Has(21) ? 3.0 : 1.5);
    m_nProfileCapacity = static_cast<uint32_t>(QsRoundInt(dCapacity));
    if (_ReadU32(0x400140, nValue) == 0) m_bBinMode = static_cast<unsigned char>(nValue & 0xFFu);

    const bool bCMode = _IsCModeActive();
    m_pFrameParam->SetCMode(bCMode);
    double arrQ[16];
    // C mode has its own matrix and disparity registers. The matrix is read into a local, so a
    // failed read leaves m_arrQMatrix whole; the error is returned only after the disparity has
    // been handled.
    const int nQRet = m_pExecuter->GetRegister(bCMode ? 0x300200 : 0x300000, reinterpret_cast<unsigned char*>(arrQ),
                                               sizeof(arrQ));
    if (nQRet == 0) std::memcpy(m_arrQMatrix, arrQ, sizeof(arrQ));
    // Back-projections before the first capture use it too (a capture start refreshes it).
    m_pFrameParam->UpdateQMatrix(m_arrQMatrix);
    uint32_t nDisparity = 0;
    if (_ReadU32(bCMode ? 0x300280 : 0x300080, nDisparity) == 0) {
        m_sDeviceInfo.nFixDisparity = static_cast<int32_t>(nDisparity);
    }
    m_pFrameParam->SetFixedDisparity(m_sDeviceInfo.nFixDisparity);
    if (nQRet != 0) return nQRet;

    // Needed before SetFrameLayout and _CreateServices, which both take the project type.
    _ReadU32(0x700000, m_nProjectType);
    if (_ReadU32(0x100090, nValue) == 0) m_bCalibROI = nValue != 0 ? 1 : 0;
    {
        double arrCalib[16];
        double arrInverse[16];
        // A singular or non-finite calibration matrix from the sensor gives no transform: the identity then.
        if (m_pExecuter->GetRegister(0x600088, reinterpret_cast<unsigned char*>(arrCalib), sizeof(arrCalib)) != 0 ||
            !QsMatrixUtils::GetInverseRT(arrCalib, arrInverse)) {
            QsMatrixUtils::GetPositiveMatrix(arrInverse);
        }
        m_pFrameParam->SetInverseRT(arrInverse);
    }
    _ReadU32(0x710004, m_nMaxROIWidth);
    _ReadU32(0x71002C, m_nMinROIWidth);
    _ReadU32(0x710030, m_nMapStepX);
    _ReadU32(0x710034, m_nMapStepY);

    nRet = _ReadROIAtOpen();
    if (nRet != 0) return nRet;

    // Has to exist before the first application parameter is read, as _ReadAppParam fails without
    // it. A store that is already there is kept.
    if (m_pAppDataStore == nullptr) CQsXilinxDeviceDataStore::CreateInstance(this, &m_pAppDataStore);
    {
        // Items of six, six and four doubles; a matrix that cannot be read whole is zero.
        const unsigned int arrCounts[3] = {6, 6, 4};
        if (_ReadAppDoubles(32, arrCounts, 3, m_arrLeftEye2Stereo) != 0) {
            std::memset(m_arrLeftEye2Stereo, 0, sizeof(m_arrLeftEye2Stereo));
        }
        if (_ReadAppDoubles(35, arrCounts, 3, m_arrStereo2LeftEye) != 0) {
            std::memset(m_arrStereo2LeftEye, 0, sizeof(m_arrStereo2LeftEye));
        }
    }
    // Read into a local, so that the two angles change together or not at all.
    float arrAngles[2];
    if (_ReadAppParam(19, arrAngles, sizeof(arrAngles)) == 0) {
        m_arrROIOffsetAngle[0] = arrAngles[0];
        m_arrROIOffsetAngle[1] = arrAngles[1];
    }
    uint32_t arrCover[3] = {500, 2000, 10};
    if (_ReadAppParam(40, arrCover, sizeof(arrCover)) == 0) m_sAutoCoverParam = {arrCover[0], arrCover[1], arrCover[2]};
    // Host copies of the camera image settings: answered from here until a write succeeds.
    m_bSideCaptureSupported = 0;
    if (_ReadU32(0x40030C, nValue) == 0) {
        m_nSideCaptureExpose = nValue;
        m_bSideCaptureSupported = 1; // the camera-feature flags below may say otherwise
    }
    // Readable and non-zero are both required: a sensor without the register counts as not
    // supporting the function.
    m_bLowExpSupported = _ReadU32(0x400314, nValue) == 0 && nValue != 0 ? 1 : 0;
    m_bLowExpOn = _ReadU32(0x400318, nValue) == 0 && nValue != 0 ? 1 : 0;
    if (m_sCapability.Has(1) && m_pRGBCamera == nullptr) {
        // The member is assigned only on success, so a non-null m_pRGBCamera is a camera that was
        // really created.
        CQsXilinxRGBCamera* pCamera = nullptr;
        if (CQsXilinxRGBCamera::CreateInstance(m_pExecuter, m_pAppDataStore, this, &pCamera)) m_pRGBCamera = pCamera;
    }

    // 5 ns per tick unless the sensor reports its own value. Reset at each run, so no tick length
    // from an earlier attempt remains; _CreateConvertSuites uses it below.
    m_dTickSeconds = 5e-9;
    if (m_sCapability.Has(4)) {
        double dTick = 0.0;
        if (m_pExecuter->GetRegister(0x10005C, reinterpret_cast<unsigned char*>(&dTick), 8) == 0) m_dTickSeconds = dTick;
    }
    {
        double dFactor = 0.0;
        if (m_pExecuter->GetRegister(0x100214, reinterpret_cast<unsigned char*>(&dFactor), 8) == 0) {
            m_dEncodeTimeFactor = dFactor;
        }
    }
    // These lengths stand when the write to 0x10008C fails, or for whichever of the two reads
    // fails.
    m_nFrameHeaderLen = 256;
    m_nLaserHeaderLen = 104;
    if (_WriteU32(0x10008C, 0) == 0) {
        _ReadU32(0x700004, m_nFrameHeaderLen);
        _ReadU32(0x700008, m_nLaserHeaderLen);
    }
    // Comes after the project type and both lengths are final. _CreateInfraredMarkBlock finds its
    // sub-header from the same three values, so the two must agree.
    m_pFrameParam->SetFrameLayout(m_nProjectType, m_nFrameHeaderLen, m_nLaserHeaderLen);
    // A non-zero format means 16-bit frame indices. The 0xFFFF stored here is picked up by
    // _CreateConvertSuites as the largest frame value, so this must run before it.
    if (_ReadU32(0x100078, m_nFrameIndexFormat) == 0 && m_nFrameIndexFormat != 0) {
        m_sDeviceInfo.nReserved512[0] = 0xFFFF;
    }
    // With the 16-bit mask, the index after 65535 is 65536 & 0xFFFF = 0.
    m_order.SetFrameIndexMask(m_nFrameIndexFormat != 0 ? 0xFFFFu : 0xFFFFFFFFu);
    // Sensors without this register get their rotation from capability 2, and
    // m_bRGBRotateTypeSupported is not set for them.
    if (_ReadU32(0x400160, nValue) == 0) {
        m_eRGBRotateType = static_cast<int>(nValue);
        m_bRGBRotateTypeSupported = true;
    } else {
        m_eRGBRotateType = m_sCapability.Has(2) ? 1 : 0;
    }

    unsigned char byValue = 0;
    if (_ReadAppParam(21, &byValue, 1) == 0) m_bAutoCoverControl = byValue;
    if (_ReadAppParam(42, &byValue, 1) == 0) m_bCompress = byValue;
    if (_ReadAppParam(50, &byValue, 1) == 0) m_bLocalMapLoad = byValue;
    uint32_t nOrigin = 0;
    if (_ReadAppParam(28, &nOrigin, 4) == 0) m_nLeftEyeOrigin = nOrigin;
    SQsEnvLevel level{-1, 0};
    // Unlike the parameters around it, a missing level resets the member to {-1, 0} instead of
    // keeping the old one. The literal is repeated because a failed read might have touched level.
    m_sEnvLevel = _ReadAppParam(38, &level, sizeof(level)) == 0 ? level : SQsEnvLevel{-1, 0};
    double arrRange[2] = {0.0, 0.0};
    if (_ReadAppParam(41, arrRange, sizeof(arrRange)) == 0) {
        m_arrWorkRange[0] = arrRange[0];
        m_arrWorkRange[1] = arrRange[1];
    }

    // Placed after the capability bits, project type, work resolution and application store, all
    // of which go into the constructors of the services.
    _CreateServices();

    {
        unsigned char byServo = 0;
        const bool bServoKnown = _ReadAppParam(43, &byServo, 1) == 0;
        m_bServoInstalledKnown = bServoKnown ? 1 : 0;
        if (bServoKnown) m_bServoInstalled = byServo;
        // A known flag decides alone, so 0 skips the servo even if a swing motor exists. Only
        // without the flag does the presence of m_pSwing decide, which is why the services are
        // created first.
        if ((bServoKnown && byServo != 0) || (!bServoKnown && m_pSwing != nullptr)) _SetupServo();
    }
    {
        int nX = 0;
        int nY = 0;
        int nZ = 0;
        // The debug service is asked first; the calibration data is the second source, with x and
        // y scaled by 1024 and z set to 0.
        if (m_pDebug == nullptr || m_pDebug->GetRefXYZ(&nX, &nY, &nZ) != 0) {
            SQsDx3DPoint ref{};
            if (m_pCalibData != nullptr && m_pCalibData->ReadRef3D(ref) == 0) {
                nX = QsRoundInt(1024.0 * ref.x + 0.5);
                nY = QsRoundInt(1024.0 * ref.y + 0.5);
                nZ = 0;
            }
        }
        m_pFrameParam->SetRefPoint(nX, nY, nZ);
    }
    {
        double arrRT[16];
        // Without a stored result matrix the identity is used, so results pass through unchanged.
        if (_LoadResultRT(arrRT) != 0) QsMatrixUtils::GetPositiveMatrix(arrRT);
        m_pFrameParam->SetResultRT(arrRT);
    }
    // Needs the tick length and the frame maximum set above, as the suites take both at creation.
    _CreateConvertSuites();
    m_nCommonFunctionFlags = 0;
    _GetCommonFunctionFlag(m_nCommonFunctionFlags);
    if (m_sCapability.Has(24)) EnableCalcRGB2DPoint(1);
    if (pSetting->bRebuildCalibMap != 0) _UpdateCalibMap(m_bCalibROI);
    // A colour left sensor's images are rectified with the map, so it is built now.
    if (m_nLeftImageType.load() != QSDX_IMAGE_GRAY8) _CreateCalibMap();
    _LoadZCompensate();
    m_pExecuter->SetRegister(0x100220, nullptr, 0);
    uint32_t nExpose = 0;
    if (_ReadAppParam(47, &nExpose, 4) == 0) m_nLRRGBExpose = nExpose;
    // A readable register also proves that capture modes are supported. Without it an enabled RGB
    // camera implies mode 2, and otherwise the mode stays as it is.
    if (_ReadU32(0x120014, nValue) == 0) {
        m_bCaptureModeSupported = 1;
        m_eCaptureMode = static_cast<EQsCaptureMode>(nValue);
    } else if (_IsEnableRGBCamera()) {
        m_eCaptureMode = QS_CAPTURE_MODE_2;
    }
    _ReadTrackingScanPara(m_sTrackingScanPara);
    // Items 56, 57 and 58 map to entries 0, 1 and 2; a missing item leaves its flag alone. The
    // order of this array must follow the item numbers.
    std::atomic<unsigned char>* arrISP[3] = {&m_bISPAWB, &m_bISPCCM, &m_bISPBeautify};
    for (int nItem = 56; nItem <= 58; ++nItem) {
        if (_ReadAppParam(nItem, &byValue, 1) == 0) *arrISP[nItem - 56] = byValue;
    }
    // The write doubles as a probe: success shows that the sensor has the register.
    // m_nLeftEyeOrigin must already be loaded from item 28. Only its low byte reaches
    // m_bMulRateHDR, so 0x101 gives 1.
    if (_WriteU32(0x40031C, m_nLeftEyeOrigin) == 0) {
        m_bMulRateSupported = 1;
        m_bMulRateHDR = static_cast<unsigned char>(m_nLeftEyeOrigin & 0xFFu);
        if (m_pRGBCamera != nullptr) m_pRGBCamera->SetIsSupportRGBHDR(0);
    }

    {
        unsigned char arrFeature[s_nFeatureSize];
        std::memset(arrFeature, 0, sizeof(arrFeature));
        const int nFeature = m_pExecuter->GetRegister(0x120018, arrFeature, s_nFeatureSize);
        QsLogUtils::PrintLog(QS_LOG_INFO, "keXilinxReg_Camera_Feature_Data %d", nFeature);
        // Three outcomes: a record is parsed, and a bad one fails the whole open; -80020 still
        // marks the feature as supported, but without data; any other error leaves the flags
        // alone.
        if (nFeature == 0) {
            m_bFeatureSupported = 1;
            uint16_t nFlags = 0;
            uint16_t nPupil = 0;
            const int nParse = QsDeserializeFeature(arrFeature, s_nFeatureSize, nFlags, nPupil);
            if (nParse != 0) return nParse;
            QsLogUtils::PrintLog(QS_LOG_INFO, "DeserializeFeature flags=%d, pupilDistance=%d", nFlags, nPupil);
            // Overrides the answer derived from 0x40030C. Flags of 6 have both 0x4 and 0x2 set:
            // side capture is on, and a pupil value of 90 or 130 also switches on strobe and
            // static calibration.
            m_bSideCaptureSupported = (nFlags & 0x4u) != 0 ? 1 : 0;
            m_sFeatureData = SQsFeatureData{nFlags, nPupil};
            if ((nFlags & 0x2u) != 0 && (nPupil == 90 || nPupil == 130)) {
                if (m_pStrobe != nullptr) m_pStrobe->EnableStrobe(1);
                if (m_pLaserAlgo != nullptr) m_pLaserAlgo->UseStaticCalibParam(1);
            }
        } else if (nFeature == -80020) {
            m_bFeatureSupported = 1;
        }
    }
    // Only whether the register answers matters here; its value is not used.
    m_bTrigDelaySupported = _ReadU32(0x12001C, nValue) == 0 ? 1 : 0;
    if (_ReadU32(0x120020, nValue) == 0) m_bTimeStampSupported = static_cast<unsigned char>(nValue & 0xFFu);
    if (_ReadU32(0x120024, nValue) == 0) m_bTimeStampOn = static_cast<unsigned char>(nValue & 0xFFu);

    // Reached only when no step failed, so a failed open does not mark the device online here.
    m_bOnline = true;
    m_bLastNotifiedOnline = 1;
    m_tLastHeartbeat = std::chrono::steady_clock::now();
    return 0;
}

// Fills m_sServoData from the sensor or with defaults, then sends only the cycle to its register;
// the other fields stay on the host. It cannot fail the open, since neither result is passed on.
void CQsXilinxTessilDevice::_SetupServo()
{
    const uint32_t arrRequest[2] = {0x530008, sizeof(SQsDxServoData)};
    SQsDxServoData servo = m_sServoData;
    const bool bRead = m_pExecuter->GetRegisterItem(reinterpret_cast<const unsigned char*>(arrRequest),
                                                    sizeof(arrRequest), reinterpret_cast<unsigned char*>(&servo),
                                                    sizeof(servo)) == 0;
    // Format 2 is taken as it is. Format 1 keeps its two widths and gets the remaining fields from
    // here: a closed width of 180000 stays, while the cycle becomes 2000000. A failed read or any
    // other format takes defaults for the widths as well.
    if (!bRead || servo.nFormat != 2) {
        if (!bRead || servo.nFormat != 1) {
            servo.nClosedWidth = 200000;
            servo.nOpenWidth = 50000;
        }
        servo.nCycle = 2000000;
        servo.nWaitTimeMs = 10;
        servo.nMoveCount = 100;
        servo.nFormat = 2;
    }
    m_sServoData = servo;
    _WriteU32(0x530000, m_sServoData.nCycle);
}

void CQsXilinxTessilDevice::_ReleaseServices()
{
    QsSafeRelease(&m_pSwing);
    QsSafeRelease(&m_pLaserLight);
    QsSafeRelease(&m_pStrobe);
    QsSafeRelease(&m_pLaserAlgo);
    QsSafeRelease(&m_pStatusInfo);
    QsSafeRelease(&m_pDebug);
    QsSafeRelease(&m_pCalibData);
    QsSafeRelease(&m_pAppDataStore);
    QsSafeRelease(&m_pRGBCamera);
    // Only the last three services are guarded by this mutex. Open already holds m_mutexDevice
    // here, so code that takes both must take the device mutex first, or the two can deadlock.
    std::lock_guard<std::mutex> lock(m_mutexMaintenance);
    QsSafeRelease(&m_pFileSystem);
    QsSafeRelease(&m_pSensorInterface);
    QsSafeRelease(&m_pProduct);
}

// Creates what is still missing and keeps what exists, so it can be called again. Results are not
// checked: a service that could not be made stays null, and users such as Close test for that.
void CQsXilinxTessilDevice::_CreateServices()
{
    if (m_pLaserAlgo == nullptr) CQsXilinxHardwareLaserAlgo::CreateInstance(m_pExecuter, this, m_sCapability, &m_pLaserAlgo);
    if (m_pStatusInfo == nullptr) CQsXilinxHardwareStatusInfo::CreateInstance(m_pExecuter, this, &m_pStatusInfo);
    if (m_pSwing == nullptr && m_sCapability.Has(9)) {
        CQsXilinxDevSwingMotorDevice::CreateInstance(m_pExecuter, this, m_pAppDataStore, &m_pSwing);
    }
    if (m_pLaserLight == nullptr) CQsXilinxHardwareLaserLight::CreateInstance(m_pExecuter, &m_pLaserLight);
    if (m_pStrobe == nullptr) CQsXilinxHardwareStrobeLaser::CreateInstance(m_pExecuter, m_pAppDataStore, &m_pStrobe);
    if (m_pCalibData == nullptr) {
        uint32_t nLinkSpeed = 0;
        // The link speed lies 1080 - 800 = 280 bytes into byNetCardInfo; memcpy reads it without
        // assuming alignment.
        std::memcpy(&nLinkSpeed, m_sDeviceInfo.byNetCardInfo + (1080 - 800), 4);
        CQsXilinxCalibDataOpera::CreateInstance(m_nProjectType, nLinkSpeed, m_pExecuter, m_pAppDataStore,
                                                m_sWorkResolution, m_sCapability, &m_pCalibData);
    }
}

// Sets up three converters for the laser stream and three for the colour stream. Each is
// configured only when it is created, so a later change of tick length or maximum does not reach
// an existing one. The names contain this object's address, which keeps several devices apart.
void CQsXilinxTessilDevice::_CreateConvertSuites()
{
    char szName[64];
    const uint32_t nFrameMax = m_sDeviceInfo.nReserved512[0];
    const uint32_t nTimeMax = m_sDeviceInfo.nReserved512[1];
    // Microseconds per tick: 5e-9 * 1000000 = 0.005, so 200 ticks make 1 microsecond.
    const double dFactor = m_dTickSeconds * 1000000.0;
    const void* pSelf = static_cast<const void*>(this);
    if (m_pLaserTimeSuite == nullptr) {
        _qssprintf(szName, sizeof(szName), "JQX TimeStamp Check %p", pSelf);
        if (QsCreateTimeStampConvertSuite(szName, &m_pLaserTimeSuite)) {
            m_pLaserTimeSuite->EnableAutoCheck(1);
            m_pLaserTimeSuite->SetMaxTimeStamp(nTimeMax);
            m_pLaserTimeSuite->SetConvertFactor(dFactor);
        }
    }
    if (m_pLaserFrameSuite == nullptr) {
        _qssprintf(szName, sizeof(szName), "JQX Frame Check %p", pSelf);
        if (QsCreateValueConvertSuite(szName, &m_pLaserFrameSuite)) {
            m_pLaserFrameSuite->SetMaxValue(nFrameMax);
            // Frame numbers are expected to rise by one, whereas the encoder below may move by up
            // to 10000 between values.
            m_pLaserFrameSuite->SetMaxDelta(1);
        }
    }
    if (m_pLaserEncoderSuite == nullptr) {
        _qssprintf(szName, sizeof(szName), "JQX Encoder Check %p", pSelf);
        if (QsCreateValueConvertSuite(szName, &m_pLaserEncoderSuite)) {
            // The encoder range is fixed at 16 bits, independent of the frame index format.
            m_pLaserEncoderSuite->SetMaxValue(0xFFFF);
            m_pLaserEncoderSuite->SetMaxDelta(10000);
        }
    }
    if (m_pColorFrameSuite == nullptr) {
        _qssprintf(szName, sizeof(szName), "RGB JQX Frame Check %p", pSelf);
        if (QsCreateValueConvertSuite(szName, &m_pColorFrameSuite)) {
            m_pColorFrameSuite->SetMaxValue(nFrameMax);
            m_pColorFrameSuite->SetMaxDelta(1);
        }
    }
    if (m_pColorTimeSuite == nullptr) {
        _qssprintf(szName, sizeof(szName), "RGB JQX TimeStamp Check %p", pSelf);
        if (QsCreateTimeStampConvertSuite(szName, &m_pColorTimeSuite)) {
            m_pColorTimeSuite->EnableAutoCheck(1);
            m_pColorTimeSuite->SetMaxTimeStamp(nTimeMax);
            m_pColorTimeSuite->SetConvertFactor(dFactor);
        }
    }
    if (m_pColorEncoderSuite == nullptr) {
        _qssprintf(szName, sizeof(szName), "RGB JQX Encoder Check %p", pSelf);
        if (QsCreateValueConvertSuite(szName, &m_pColorEncoderSuite)) {
            m_pColorEncoderSuite->SetMaxValue(0xFFFF);
            m_pColorEncoderSuite->SetMaxDelta(10000);
        }
    }
}

// The table is optional: if the area cannot be read or parsed, m_vecZCompensate is left alone and
// the open goes on.
void CQsXilinxTessilDevice::_LoadZCompensate()
{
    std::vector<unsigned char> vecArea(s_nZCompensateSize, 0);
    if (QsXilinxEyeInnerUtils::ReadCustomData(m_pExecuter, s_nZCompensateArea, vecArea.data(), s_nZCompensateSize,
                                              nullptr, 0, 14) != 0) {
        return;
    }
    std::vector<float> vecA;
    std::vector<float> vecB;
    const int nCount = QsParseCompensateData(vecArea.data(), s_nZCompensateSize, vecA, vecB);
    // Both 0 (no rows) and -1 (a count that does not fit) end here without a table.
    if (nCount > 0) BuildZCompensateRows(vecA.data(), vecB.data(), nCount, m_vecZCompensate);
}

// Queued surfaces and push blocks hold references that must be released as they are popped; the
// requests are plain values and are just discarded.
void CQsXilinxTessilDevice::_EmptyQueues()
{
    IQsSurface* pSurface = nullptr;
    while (m_queueColorSurface.Pop(pSurface)) QsSafeRelease(&pSurface);
    SQsXilinxGetLaserData range;
    while (m_queueRequest.Pop(range)) {
    }
    m_order.ClearCache();
    SQsXilinxPushDataEle ele;
    while (m_queuePush.Pop(ele)) QsSafeRelease(&ele.pBlock);
}

// Stops the work but keeps the channel and the services. Does nothing when the channel was never
// made.
void CQsXilinxTessilDevice::Close()
{
    if (m_pExecuter == nullptr) return;
    if (QsGlobalSetting::GetSetting()->bStopStreamOnOpen != 0 && m_bStreamOn.load()) {
        m_pExecuter->SetCustomMsg(6, nullptr, 0, nullptr);
        // Cleared so that a second Close does not send the stop message again.
        m_bStreamOn = false;
    }
    QsLogUtils::PrintLog(QS_LOG_INFO, "Close Device");
    _EmptyQueues();
    if (m_pStrobe != nullptr) m_pStrobe->TurnOnStrobeLaser(0);
}

// Asks the sensor afresh instead of using m_sCapability. A result of 0 can mean no capabilities,
// no channel or a failed read.
unsigned int CQsXilinxTessilDevice::QueryCurCapFlag()
{
    if (m_pExecuter == nullptr) return 0;
    uint32_t nValue = 0;
    return _ReadU32(0x100034, nValue) == 0 ? nValue : 0u;
}

// Maps a data type to its address and transfer length. QS_OP_DATA_2 has a fixed length of 1024,
// whatever nAsked says. An unknown type returns -80000 and leaves the outputs alone.
int CQsXilinxTessilDevice::_DataAreaOf(EQsOpDataType eType, unsigned int& nArea, unsigned int& nLength,
                                       unsigned int nAsked)
{
    switch (eType) {
    case QS_OP_DATA_1: nArea = 0x400A9C00u; nLength = nAsked; return 0;
    case QS_OP_DATA_2: nArea = 0x40000800u; nLength = 1024; return 0;
    case QS_OP_DATA_3: nArea = 0x48001000u; nLength = nAsked; return 0;
    }
    return -80000;
}

// The type is checked before the channel, so an unknown type gives -80000 even on a closed device.
int CQsXilinxTessilDevice::ReadData(EQsOpDataType eType, unsigned char* pData, unsigned int nLength,
                                    unsigned int* pnSize)
{
    (void)pnSize;
    unsigned int nArea = 0;
    unsigned int nMove = 0;
    const int nRet = _DataAreaOf(eType, nArea, nMove, nLength);
    if (nRet != 0) return nRet;
    if (m_pExecuter == nullptr) return -79988;
    // Reading zero bytes into a null buffer succeeds without contacting the sensor.
    if (pData == nullptr) return nMove == 0 ? 0 : -79993;
    return QsXilinxEyeInnerUtils::ReadCustomData(m_pExecuter, nArea, pData, nMove, nullptr, 0, 14);
}

int CQsXilinxTessilDevice::WriteData(EQsOpDataType eType, const unsigned char* pData, unsigned int nLength)
{
    unsigned int nArea = 0;
    unsigned int nMove = 0;
    const int nRet = _DataAreaOf(eType, nArea, nMove, nLength);
    if (nRet != 0) return nRet;
    if (m_pExecuter == nullptr) return -79988;
    // A null buffer passes only with length 0; unlike in ReadData, such a call still goes on to
    // the transfer.
    if (pData == nullptr && nMove != 0) return -79993;
    return QsXilinxEyeInnerUtils::WriteCustomData(m_pExecuter, nArea, pData, nMove, nullptr, 0, 13, 0);
}

int CQsXilinxTessilDevice::ReadCustomData(unsigned int nOffset, unsigned char* pData, unsigned int nLength)
{
    if (m_pExecuter == nullptr) return -79988;
    if (pData == nullptr && nLength != 0) return -79993;
    // Offsets count from 0x48000000, so offset 0x1000 is the very place that QS_OP_DATA_3 uses,
    // and writing one changes the other.
    return QsXilinxEyeInnerUtils::ReadCustomData(m_pExecuter, 0x48000000u + nOffset, pData, nLength, nullptr, 0, 14);
}

int CQsXilinxTessilDevice::WriteCustomData(unsigned int nOffset, const unsigned char* pData, unsigned int nLength)
{
    if (m_pExecuter == nullptr) return -79988;
    if (pData == nullptr && nLength != 0) return -79993;
    return QsXilinxEyeInnerUtils::WriteCustomData(m_pExecuter, 0x48000000u + nOffset, pData, nLength, nullptr, 0, 13,
                                                  0);
}

// nAddress is a full address inside the window and is passed on relative to its base: 0x40000800
// becomes 0x800. It must not lie below the base, because the unsigned subtraction would wrap to a
// huge offset.
int CQsXilinxTessilDevice::ReadAppData(unsigned int nAddress, unsigned char* pData, unsigned int nLength)
{
    if (m_pExecuter == nullptr) return -79988;
    if (pData == nullptr && nLength != 0) return -79993;
    return QsXilinxEyeInnerUtils::ReadCustomData(m_pExecuter, nAddress - s_nAppDataWindow, pData, nLength, nullptr, 0,
                                                 14);
}

// Uses the same address mapping as ReadAppData, so data written at an address is read back with
// that same address.
int CQsXilinxTessilDevice::WriteAppData(unsigned int nAddress, const unsigned char* pData, unsigned int nLength)
{
    if (m_pExecuter == nullptr) return -79988;
    if (pData == nullptr && nLength != 0) return -79993;
    return QsXilinxEyeInnerUtils::WriteCustomData(m_pExecuter, nAddress - s_nAppDataWindow, pData, nLength, nullptr, 0,
                                                  13, 0);
}
