// Tracking-scan mode: a small fixed ROI at a high frame rate. The settings are
// stored in the sensor; switching in keeps the settings in force so that the
// restore can apply them again.
#include "device/QsXilinxTessilDevice.h"

#include <cstring>

#include "QsLogUtils.h"
#include "services/QsDeviceAppDataStore.h"
#include "services/QsHardwareLaserAlgo.h"
#include "services/QsHardwareStrobeLaser.h"
#include "services/QsRGBCamera.h"
#include "services/QsSwingMotorDevice.h"

namespace {

// Exact sizes, not limits: CheckTrackingScanPara refuses an ROI that is smaller as well as one
// that is larger.
constexpr uint32_t QS_TRACKING_ROI_WIDTH = 64;
constexpr uint32_t QS_TRACKING_ROI_HEIGHT = 256;
constexpr uint32_t QS_TRACKING_MIN_FPS = 1000;
constexpr int QS_TRACKING_ITEM = 55;
// The fields take up bytes 0 to 35; the rest of the record is written as zeros. Reader and writer
// both use this size and the same offsets, so a change in one must be made in the other.
constexpr unsigned int QS_TRACKING_STORED_SIZE = 60;
/** The scan-denoise threshold register of the line algorithm, found by the start of its name. */
constexpr const char* QS_FLTR_RGN_TH = "FltrRgnTh";

void LogPara(const char* pszTitle, const SQsTrackingScanPara& p)
{
    QsLogUtils::PrintLog(QS_LOG_DETAIL, "%s", pszTitle);
    QsLogUtils::PrintLog(QS_LOG_DETAIL, "  bIsEnableCalibROI: %d", p.bIsEnableCalibROI);
    QsLogUtils::PrintLog(QS_LOG_DETAIL, "  eExposeMode: %d", p.eExposeMode);
    QsLogUtils::PrintLog(QS_LOG_DETAIL, "  nExposeTime: %d", static_cast<int>(p.nExposeTime));
    QsLogUtils::PrintLog(QS_LOG_DETAIL, "  nLeftCameraGain: %d", p.nLeftCameraGain);
    QsLogUtils::PrintLog(QS_LOG_DETAIL, "  nRightCameraGain: %d", p.nRightCameraGain);
    QsLogUtils::PrintLog(QS_LOG_DETAIL, "  nDynamicScanAngle: %d", p.nDynamicScanAngle);
    QsLogUtils::PrintLog(QS_LOG_DETAIL, "  nFltrRgnTh: %d", p.nFltrRgnTh);
    QsLogUtils::PrintLog(QS_LOG_DETAIL, "  sLeftROI: {%d, %d, %d, %d}", p.sLeftROI.nLeft, p.sLeftROI.nRight,
                         p.sLeftROI.nTop, p.sLeftROI.nBottom);
    QsLogUtils::PrintLog(QS_LOG_DETAIL, "  sRightROI: {%d, %d, %d, %d}", p.sRightROI.nLeft, p.sRightROI.nRight,
                         p.sRightROI.nTop, p.sRightROI.nBottom);
    QsLogUtils::PrintLog(QS_LOG_DETAIL, "  nFrameRate: %d", static_cast<int>(p.nFrameRate));
    QsLogUtils::PrintLog(QS_LOG_DETAIL, "  nOutputFrameRate: %d", static_cast<int>(p.nOutputFrameRate));
    QsLogUtils::PrintLog(QS_LOG_DETAIL, "  bIsSwingEnable: %d", p.bIsSwingEnable);
    QsLogUtils::PrintLog(QS_LOG_DETAIL, "  bIsRGBEnable: %d", p.bIsRGBEnable);
    QsLogUtils::PrintLog(QS_LOG_DETAIL, "  bIsStrobeEnable: %d", p.bIsStrobeEnable);
    QsLogUtils::PrintLog(QS_LOG_DETAIL, "  bIsAntiReflectGainEnable: %d", p.bIsAntiReflectGainEnable);
}

/** Tracking scan always runs with the swing motor and colour camera off, strobe and anti-reflection on. */
void SetSwitches(SQsTrackingScanPara& p)
{
    // These four are not part of the stored record. Both the reader and SetTrackingScanPara set
    // them here, so whatever the caller passed in them is overwritten.
    p.bIsSwingEnable = 0;
    p.bIsRGBEnable = 0;
    p.bIsStrobeEnable = 1;
    p.bIsAntiReflectGainEnable = 1;
}

// Keeps the low 16 bits, so 70000 would be stored as 4464. memcpy is used because the target is a
// byte buffer with no promised alignment; the bytes are in host order.
void PutU16(unsigned char* p, uint32_t nValue)
{
    const uint16_t n = static_cast<uint16_t>(nValue & 0xFFFFu);
    std::memcpy(p, &n, 2);
}

// Eight bytes in the order left, right, top, bottom, which UnpackRect must mirror. The edges come
// back zero-extended, so only coordinates from 0 to 65535 survive the round trip.
void PackRect(unsigned char* p, const SQsDxROIRect& r)
{
    PutU16(p, static_cast<uint32_t>(r.nLeft));
    PutU16(p + 2, static_cast<uint32_t>(r.nRight));
    PutU16(p + 4, static_cast<uint32_t>(r.nTop));
    PutU16(p + 6, static_cast<uint32_t>(r.nBottom));
}

uint16_t GetU16(const unsigned char* p)
{
    uint16_t n = 0;
    std::memcpy(&n, p, 2);
    return n;
}

SQsDxROIRect UnpackRect(const unsigned char* p)
{
    SQsDxROIRect r{};
    r.nLeft = GetU16(p);
    r.nRight = GetU16(p + 2);
    r.nTop = GetU16(p + 4);
    r.nBottom = GetU16(p + 6);
    return r;
}

} // namespace

// Reads the record, unpacks it if its marker is set, checks it and hands it over together with the
// valid flag. A result of 0 is not enough to use the values: an unmarked record also returns 0,
// with the flag false and the fields zero apart from the switches.
int CQsXilinxTessilDevice::_ReadTrackingScanPara(SQsTrackingScanPara& para)
{
    // The stored form of SetTrackingScanPara: a marker byte, then the fields, 16-bit ones zero-extended.
    unsigned char arrStored[QS_TRACKING_STORED_SIZE];
    // Clears the marker too, so a buffer the store leaves unfilled is taken as having no record.
    std::memset(arrStored, 0, sizeof(arrStored));
    int nRet = m_pAppDataStore != nullptr
                   ? m_pAppDataStore->ReadAppParam(static_cast<EQsDeviceAppDataParam>(QS_TRACKING_ITEM), arrStored,
                                                   sizeof(arrStored))
                   : -1;
    SQsTrackingScanPara loaded{};
    bool bValid = false;
    if (nRet == 0 && arrStored[0] != 0) {
        loaded.bIsEnableCalibROI = arrStored[1] != 0 ? 1 : 0;
        loaded.eExposeMode = GetU16(arrStored + 2);
        // The exposure is the one 32-bit field and fills bytes 4 to 7; the 16-bit fields go on at
        // 8.
        std::memcpy(&loaded.nExposeTime, arrStored + 4, 4);
        loaded.nLeftCameraGain = GetU16(arrStored + 8);
        loaded.nRightCameraGain = GetU16(arrStored + 10);
        loaded.nDynamicScanAngle = GetU16(arrStored + 12);
        loaded.nFltrRgnTh = GetU16(arrStored + 14);
        loaded.sLeftROI = UnpackRect(arrStored + 16);
        loaded.sRightROI = UnpackRect(arrStored + 24);
        loaded.nFrameRate = GetU16(arrStored + 32);
        loaded.nOutputFrameRate = GetU16(arrStored + 34);
        // Stored values pass the same check as new ones. If they fail, they are still copied out,
        // but the flag stays false and the check's code is returned.
        nRet = CheckTrackingScanPara(loaded);
        bValid = nRet == 0;
    }
    SetSwitches(loaded);
    // Taken only now, so the lock is not held by this method during the store read. The values and
    // their flag change together under it.
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    para = loaded;
    m_bTrackingScanParaValid = bValid;
    return nRet;
}

// Tests the calibration ROI switch, both ROI sizes, the minimum rate and then the output rate, and
// returns the code of the first rule broken, so one call reports one problem. It touches no
// member, which lets it serve stored, passed and applied values alike.
int CQsXilinxTessilDevice::CheckTrackingScanPara(const SQsTrackingScanPara& para)
{
    if (para.bIsEnableCalibROI == 1) {
        QsLogUtils::PrintLog(QS_LOG_ERROR,
                             "CQsXilinxTessilDevice::_checkTrackingScanPara: bIsEnableCalibROI is enable");
        return -79912;
    }
    const SQsDxROIRect* arrROI[2] = {&para.sLeftROI, &para.sRightROI};
    for (int i = 0; i < 2; ++i) {
        const SQsDxROIRect& r = *arrROI[i];
        // Right and bottom are exclusive: left 100 and right 164 give the required 64. A reversed
        // rectangle has a negative difference, which turns into a huge unsigned number and is
        // refused too.
        if (static_cast<uint32_t>(r.nRight - r.nLeft) != QS_TRACKING_ROI_WIDTH ||
            static_cast<uint32_t>(r.nBottom - r.nTop) != QS_TRACKING_ROI_HEIGHT) {
            QsLogUtils::PrintLog(QS_LOG_ERROR,
                                 i == 0 ? "CQsXilinxTessilDevice::_checkTrackingScanPara: Left ROI Size ni not %d*%d"
                                        : "CQsXilinxTessilDevice::_checkTrackingScanPara: Right ROI Size ni not %d*%d",
                                 QS_TRACKING_ROI_WIDTH, QS_TRACKING_ROI_HEIGHT);
            return -79911;
        }
    }
    if (para.nFrameRate < QS_TRACKING_MIN_FPS) {
        QsLogUtils::PrintLog(QS_LOG_ERROR,
                             "CQsXilinxTessilDevice::_checkTrackingScanPara: nFrameRate is less than %d: %d",
                             QS_TRACKING_MIN_FPS, static_cast<int>(para.nFrameRate));
        return -79910;
    }
    // Equal rates pass, so 1000 frames with an output of 1000 is accepted.
    if (para.nFrameRate < para.nOutputFrameRate) {
        QsLogUtils::PrintLog(QS_LOG_ERROR,
                             "CQsXilinxTessilDevice::_checkTrackingScanPara: nFrameRate(%d) is less than "
                             "nOutPutFrameRate(%d)",
                             static_cast<int>(para.nFrameRate), static_cast<int>(para.nOutputFrameRate));
        return -79909;
    }
    return 0;
}

// Collects the settings in force, partly from the sensor and partly from cached members. The
// results of the getters are not looked at: a value that cannot be read keeps what was put there
// before the call. nOutputFrameRate is not filled, so the caller has to supply it.
void CQsXilinxTessilDevice::_GetCurTrackingScanPara(SQsTrackingScanPara& para)
{
    para.bIsEnableCalibROI = m_bCalibROI;
    EQsDxExposeMode eMode = keExposeMode_Manual;
    // Starts from the value already in the record, because GetExpose leaves its output alone when
    // it fails.
    unsigned int nExpose = para.nExposeTime;
    GetExpose(eMode, nExpose);
    para.eExposeMode = eMode;
    para.nExposeTime = nExpose;
    GetCameraGain(1, para.nLeftCameraGain);
    GetCameraGain(2, para.nRightCameraGain);
    para.nDynamicScanAngle = 0;
    // Stays 0 when there is no algorithm service, no register with that name prefix, or the read
    // fails.
    para.nFltrRgnTh = 0;
    int nIndex = 0;
    if (m_pLaserAlgo != nullptr && QsFindAutoRegByPrefix(m_pLaserAlgo, QS_FLTR_RGN_TH, nIndex) == 0) {
        uint32_t nWord = 0;
        if (m_pLaserAlgo->GetAutoRegVal(nIndex, reinterpret_cast<unsigned char*>(&nWord)) == 0)
            para.nFltrRgnTh = static_cast<uint16_t>(nWord & 0xFFFFu);
    }
    GetDetectROI(para.sLeftROI, para.sRightROI);
    para.nFrameRate = m_nFrameRate;
    para.bIsSwingEnable = m_pSwing != nullptr && m_pSwing->IsEnable() != 0 ? 1 : 0;
    para.bIsRGBEnable = m_pRGBCamera != nullptr && m_pRGBCamera->IsEnable(nullptr) ? 1 : 0;
    unsigned char byStrobe = 0;
    if (m_pStrobe != nullptr) m_pStrobe->IsEnableStrobe(byStrobe);
    para.bIsStrobeEnable = byStrobe != 0 ? 1 : 0;
    // Preloaded with 1, the type that counts as off, so a sensor that refuses the query is
    // recorded as having anti-reflection disabled. Any type other than 1 counts as on.
    int nType = 1;
    GetAntiReflectGainType(nType);
    para.bIsAntiReflectGainEnable = nType != 1 ? 1 : 0;
}

// Used in both directions: with bEntering for the tracking settings and without it for the backup.
// It has no result, so a caller that needs to know whether the values are usable must check the
// record afterwards. When entering, the record's frame rate is changed as well.
void CQsXilinxTessilDevice::_ApplyTrackingScanPara(SQsTrackingScanPara& para, bool bEntering)
{
    // Every step is tried; one the sensor refuses does not stop the rest.
    SetExpose(static_cast<EQsDxExposeMode>(para.eExposeMode), para.nExposeTime);
    SetCameraGain(1, para.nLeftCameraGain);
    SetCameraGain(2, para.nRightCameraGain);
    int nIndex = 0;
    if (m_pLaserAlgo != nullptr && QsFindAutoRegByPrefix(m_pLaserAlgo, QS_FLTR_RGN_TH, nIndex) == 0) {
        const uint32_t nWord = para.nFltrRgnTh;
        m_pLaserAlgo->SetAutoRegVal(nIndex, reinterpret_cast<const unsigned char*>(&nWord), 4);
    }
    // Set before the frame-rate range is asked for, as QueryParamRange has a path that works out
    // the upper limit from the detection ROI; a 64 x 256 ROI gives 3000 there.
    SetDetectROI(para.sLeftROI, para.sRightROI);
    // The motor and the strobe come before the anti-reflection type, because
    // SetAntiReflectGainType is refused unless the motor is enabled or a strobe is supported.
    if (m_pSwing != nullptr) m_pSwing->Enable(para.bIsSwingEnable, 1);
    if (m_pRGBCamera != nullptr) m_pRGBCamera->Enable(para.bIsRGBEnable);
    if (m_pStrobe != nullptr) m_pStrobe->EnableStrobe(para.bIsStrobeEnable);
    // The inverse of the reading side: the flag 1 becomes type 2, anything else type 1.
    SetAntiReflectGainType(para.bIsAntiReflectGainEnable == 1 ? 2 : 1);
    if (bEntering) {
        unsigned int nLow = 0;
        // Preloaded with the requested rate, which therefore stays in use if the query leaves its
        // outputs alone. The query's result is not tested, since it may return an error and still
        // deliver an estimate.
        unsigned int nHigh = para.nFrameRate;
        QueryParamRange(QS_PARAM_FRAME_RATE, nLow, nHigh);
        // Entering runs at the highest rate on offer, not the configured one. The caller's record
        // is updated, so it shows the rate that was asked of the sensor; the app-data record is
        // not rewritten.
        para.nFrameRate = nHigh;
    }
    SetFrameRate(static_cast<unsigned short>(para.nFrameRate & 0xFFFFu));
}

// Checks and stores the settings without switching the sensor over; SetToTrackingScanMode does
// that. With a record passed in, its own output rate counts and nOutputFrameRate is ignored. With
// a null pointer the settings in force are taken and nOutputFrameRate is added, so the sensor must
// already have ROIs of the tracking size for the check to pass.
int CQsXilinxTessilDevice::SetTrackingScanPara(SQsTrackingScanPara* pPara, unsigned int nOutputFrameRate)
{
    SQsTrackingScanPara para{};
    if (pPara != nullptr) {
        para = *pPara;
    } else {
        _GetCurTrackingScanPara(para);
        para.nOutputFrameRate = nOutputFrameRate;
    }
    // Comes before anything is stored, so refused values leave both the record in the sensor and
    // the one in memory as they were.
    const int nCheck = CheckTrackingScanPara(para);
    if (nCheck != 0) return nCheck;
    SetSwitches(para);
    LogPara("**** SetTrackingScanPara: sParaTmp: ", para);
    if (m_pAppDataStore == nullptr) return -1;
    unsigned char arrStored[QS_TRACKING_STORED_SIZE];
    std::memset(arrStored, 0, sizeof(arrStored));
    // The marker _ReadTrackingScanPara looks for: a record whose first byte is 0 is taken as never
    // written.
    arrStored[0] = 1;
    arrStored[1] = para.bIsEnableCalibROI;
    PutU16(arrStored + 2, static_cast<uint32_t>(para.eExposeMode));
    std::memcpy(arrStored + 4, &para.nExposeTime, 4);
    PutU16(arrStored + 8, para.nLeftCameraGain);
    PutU16(arrStored + 10, para.nRightCameraGain);
    PutU16(arrStored + 12, para.nDynamicScanAngle);
    PutU16(arrStored + 14, para.nFltrRgnTh);
    PackRect(arrStored + 16, para.sLeftROI);
    PackRect(arrStored + 24, para.sRightROI);
    PutU16(arrStored + 32, para.nFrameRate);
    PutU16(arrStored + 34, para.nOutputFrameRate);
    const int nRet = m_pAppDataStore->WriteAppParam(static_cast<EQsDeviceAppDataParam>(QS_TRACKING_ITEM), arrStored,
                                                    sizeof(arrStored));
    // The copy in memory follows only a successful write. If the store fails, the earlier settings
    // and their valid flag remain in use.
    if (nRet == 0) {
        std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
        m_sTrackingScanPara = para;
        m_bTrackingScanParaValid = true;
    }
    return nRet;
}

// A null pointer and missing valid settings give the same code, so the caller cannot tell the two
// apart.
int CQsXilinxTessilDevice::GetTrackingScanPara(SQsTrackingScanPara* pPara)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    if (pPara == nullptr || !m_bTrackingScanParaValid) return -79993;
    *pPara = m_sTrackingScanPara;
    return 0;
}

// Saves the settings in force, applies the tracking settings and checks what came out; if the
// check fails, the saved settings go back in. pPara is output only and is written on success
// alone. The lock is held throughout, so no other thread using it sees a half-switched state.
int CQsXilinxTessilDevice::SetToTrackingScanMode(SQsTrackingScanPara* pPara)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    // Must come before anything is applied, as this is what the restore works from. Every call
    // takes it afresh, so each switch into tracking mode should be paired with a restore.
    _GetCurTrackingScanPara(m_sTrackingScanParaBackUp);
    LogPara("**** SetToTrackingScanMode: m_sTrackingScanParaBackUp: ", m_sTrackingScanParaBackUp);
    if (!m_bTrackingScanParaValid) return -79993;
    _ApplyTrackingScanPara(m_sTrackingScanPara, true);
    LogPara("**** SetToTrackingScanMode: m_sTrackingScanPara: ", m_sTrackingScanPara);
    // Needed again after applying, because the frame rate may have been replaced by the upper
    // limit of the range. A limit of 500 is below the required 1000, and the mode is then given
    // up.
    if (CheckTrackingScanPara(m_sTrackingScanPara) == 0) {
        if (pPara != nullptr) *pPara = m_sTrackingScanPara;
        return 0;
    }
    // Passing false applies the saved frame rate as it is instead of raising it to the limit.
    _ApplyTrackingScanPara(m_sTrackingScanParaBackUp, false);
    return -79993;
}

// Applies the backup taken by SetToTrackingScanMode, so that call has to come first. The settings
// handed back are those that were requested of the sensor; a step it refused is not reported.
int CQsXilinxTessilDevice::RestoreToNonTrackingScanMode(SQsTrackingScanPara* pPara)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    if (!m_bTrackingScanParaValid) return -79993;
    LogPara("**** RestoreToNonTrackingScanMode: m_sTrackingScanParaBackUp: ", m_sTrackingScanParaBackUp);
    _ApplyTrackingScanPara(m_sTrackingScanParaBackUp, false);
    if (pPara != nullptr) *pPara = m_sTrackingScanParaBackUp;
    return 0;
}

// Only sets the flag, as 0 or 1; exposure, ROI and frame rate stay as they are. Changing those is
// the work of SetToTrackingScanMode and RestoreToNonTrackingScanMode.
int CQsXilinxTessilDevice::EnableTrackingScan(unsigned char byOn)
{
    // The process worker owns the down-sampler and starts it afresh when the switch changes.
    m_bTrackingScan = byOn != 0 ? 1 : 0;
    return 0;
}
