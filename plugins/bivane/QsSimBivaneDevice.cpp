/*
 * Simulates a two-camera device: each image is painted on demand from the scene constants, and
 * results are built from such image pairs or from the mode helpers. Open must come first for
 * images, runs, commands and mode switches, while many plain settings can be stored even on a
 * closed device. BeginCapture or BeginDetect starts a run, the matching getter paces itself by the
 * frame rate, and the End call stops it. Commands and queries pass through a log to a private
 * worker method, and replies go to a registered receiver. One non-recursive mutex guards the
 * shared state and is released before the receiver is called.
 */
#include "QsSimBivaneDevice.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "QsSimBivaneResult.h"
#include "QsSimBivaneScene.h"
#include "QsSimBivaneSettings.h"
#include "detect/QsDetectFactory.h"

#include <chrono>
#include <new>
#include <thread>

namespace {

/** Detection modes the device knows: 3D model object, circle, rebar, infrared marks, label, gangue. */
bool IsDetectMode(int nMode)
{
    // 0 is left out because _SwitchDetectMode accepts it separately. 19 is left out too:
    // BeginDetect takes it as a run type, but it cannot be switched to as a mode.
    return nMode == 11 || nMode == 12 || nMode == 17 || nMode == 18 || nMode == 20 || nMode == 21;
}

} // namespace

// The pool may be null. Such a device still opens and keeps settings, but _PaintImage fails, so
// every image request ends in -79950.
CQsSimBivaneDevice::CQsSimBivaneDevice(const SQsDxBivaneDeviceInfoEx& info, IQsSurfacePool* pSurfacePool)
    : m_info(info), m_pSurfacePool(pSurfacePool)
{
    // The device holds its own reference to the pool for its whole life; the destructor gives it
    // back.
    if (m_pSurfacePool != nullptr) m_pSurfacePool->AddRef();
}

// Private in the header, so outside code can neither delete the device directly nor place it on
// the stack.
CQsSimBivaneDevice::~CQsSimBivaneDevice()
{
    // The laser run has to end first, since its worker uses members that are released and
    // destroyed after this call.
    EndGetAutoDetect();
    QsSafeRelease(&m_pNotify);
    QsSafeRelease(&m_pDetectFactory);
    QsSafeRelease(&m_pSurfacePool);
}

// pRecord is read as an SQsDeviceInstallParam without a type check, so the caller must pass
// exactly that record. A refused record leaves the earlier state untouched.
int CQsSimBivaneDevice::Open(void* pRecord)
{
    if (pRecord == nullptr) return -59998;
    const auto* pInstall = static_cast<const SQsDeviceInstallParam*>(pRecord);
    // The width must exceed the disparity by at least 3 pixels. If the disparity were 40, a width
    // of 42 would be refused and 43 accepted.
    if (pInstall->nWidth <= QsSimBivaneScene::c_nDisparityPx + 2 || pInstall->nHeight <= 0) return -59998;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nWidth = pInstall->nWidth;
    m_nHeight = pInstall->nHeight;
    // Every open resets both regions to the full image, so a region set before a reopen is lost.
    // Frame rate, exposure and detect mode are kept.
    m_leftROI = {0, m_nWidth, 0, m_nHeight};
    m_rightROI = m_leftROI;
    m_bOpen = true;
    return 0;
}

void CQsSimBivaneDevice::Close()
{
    // Called before the lock is taken: the laser worker builds its frames under m_mutex, and a
    // callee that locks this mutex must not be entered while it is held.
    EndGetAutoDetect();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bOpen = false;
    m_bCapturing = false;
    m_bDetectRun = false;
    // The receiver is a borrowed pointer, so it is cleared and not released. It has to be
    // registered again after a reopen.
    m_pCallBack = nullptr;
    // Closing gives up the detect factory, which the results of modes 11 and 12 are made with. The
    // surface pool and the notify object stay.
    QsSafeRelease(&m_pDetectFactory);
}

bool CQsSimBivaneDevice::IsOpen()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bOpen;
}

void CQsSimBivaneDevice::SetNotify(IQsDeviceNotify* pNotify)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The new object gains its reference before the old one is released. If both are the same
    // object, the opposite order could destroy it in between. Null just clears the notify object.
    if (pNotify != nullptr) pNotify->AddRef();
    QsSafeRelease(&m_pNotify);
    m_pNotify = pNotify;
}

int CQsSimBivaneDevice::GetResolution(SQsVideoResolution& res)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bOpen) return -79988;
    res.nWidth = m_nWidth;
    res.nHeight = m_nHeight;
    return 0;
}

int CQsSimBivaneDevice::GetVersion(SQsDxVersionInfo& info)
{
    // Whatever is not set below is handed out as zero. The version can be read on a closed device.
    std::memset(&info, 0, sizeof(info));
    info.nValidFlags = 0x1;
    std::snprintf(info.szVersion[0], sizeof(info.szVersion[0]), "%s", "SimBivane 1.0.0");
    return 0;
}

// On success the caller owns the unlocked surface in *ppSurface. The caller must hold m_mutex,
// because the size members are read throughout, and fnRow must stay within m_nWidth pixels.
bool CQsSimBivaneDevice::_PaintImage(IQsSurface** ppSurface, const std::function<void(int, unsigned char*)>& fnRow)
{
    SQsSurfaceDesc desc;
    desc.nWidth = m_nWidth;
    desc.nHeight = m_nHeight;
    desc.nFormat = QS_SURFACE_GRAY8;
    if (m_pSurfacePool == nullptr || !m_pSurfacePool->QuerySurface(desc, ppSurface) || *ppSurface == nullptr) {
        return false;
    }
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    if (!(*ppSurface)->LockSurface(&pData, &nSize) || pData == nullptr) {
        QsSafeRelease(ppSurface);
        return false;
    }
    const SQsSurfaceDesc& real = (*ppSurface)->GetDesc();
    // Rows may be padded, so they are addressed by the pitch the surface reports; the image width
    // serves when it reports none.
    const size_t nPitch = real.nPitch > 0 ? static_cast<size_t>(real.nPitch) : static_cast<size_t>(m_nWidth);
    // The last row counts with its full pitch. For 100 x 10 pixels and a pitch of 128, the buffer
    // needs 1280 bytes, so one of 1000 bytes is given back.
    if (nPitch * static_cast<size_t>(m_nHeight) > nSize) {
        (*ppSurface)->UnLockSurface();
        QsSafeRelease(ppSurface);
        return false;
    }
    for (int y = 0; y < m_nHeight; ++y) {
        unsigned char* pRow = pData + nPitch * static_cast<size_t>(y);
        std::memset(pRow, QsSimBivaneScene::c_byBackground, static_cast<size_t>(m_nWidth));
        fnRow(y, pRow);
    }
    (*ppSurface)->UnLockSurface();
    return true;
}

bool CQsSimBivaneDevice::_MakeImage(int nColumn, IQsSurface** ppSurface)
{
    // Paints the same three pixels in each row, which gives a vertical line. For nColumn 100,
    // columns 99 and 101 get the side value and 100 the peak. The neighbours are written
    // unchecked, so nColumn must lie in 1 to m_nWidth - 2.
    return _PaintImage(ppSurface, [nColumn](int, unsigned char* pRow) {
        pRow[nColumn - 1] = QsSimBivaneScene::c_bySide;
        pRow[nColumn] = QsSimBivaneScene::c_byPeak;
        pRow[nColumn + 1] = QsSimBivaneScene::c_bySide;
    });
}

// A null pointer skips that side. The pair is all or nothing: when the right image fails, a left
// one already made is released, so callers have nothing to free after -79950. The switched mode
// picks the scene, discs for 18 and the line otherwise.
int CQsSimBivaneDevice::_MakePair(IQsSurface** ppLeft, IQsSurface** ppRight)
{
    if (m_nDetectMode == 18) {
        if (ppLeft != nullptr && !_MakeMarkImage(0, ppLeft)) return -79950;
        if (ppRight != nullptr && !_MakeMarkImage(1, ppRight)) {
            if (ppLeft != nullptr) QsSafeRelease(ppLeft);
            return -79950;
        }
        return 0;
    }
    if (ppLeft != nullptr && !_MakeImage(QsSimBivaneScene::LeftColumn(m_nWidth), ppLeft)) return -79950;
    if (ppRight != nullptr && !_MakeImage(QsSimBivaneScene::RightColumn(m_nWidth), ppRight)) {
        if (ppLeft != nullptr) QsSafeRelease(ppLeft);
        return -79950;
    }
    return 0;
}

int CQsSimBivaneDevice::GetImage(IQsSurface** ppLeft, IQsSurface** ppRight, int nTimeoutMs)
{
    (void)nTimeoutMs; // the images are made at once
    // One side alone is enough here, unlike in GetCaptureSurface, which needs both pointers. No
    // run has to be on.
    if (ppLeft == nullptr && ppRight == nullptr) return -59998;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bOpen) return -79988;
    return _MakePair(ppLeft, ppRight);
}

bool CQsSimBivaneDevice::IsAutoDetecting()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // m_bAutoRun is atomic because the laser run has its own thread; the other two flags are
    // guarded by m_mutex.
    return m_bCapturing || m_bDetectRun || m_bAutoRun;
}

int CQsSimBivaneDevice::BeginCapture()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bOpen) return -79988;
    // Capture and detect runs exclude each other, and a second begin is refused instead of
    // restarting the run.
    if (m_bCapturing || m_bDetectRun) return -79971;
    m_bCapturing = true;
    return 0;
}

// bCapture picks the run whose flag is checked. The lock covers only that check and the rate, not
// the sleep, so other calls, including the End calls, get through while a caller waits.
bool CQsSimBivaneDevice::_WaitFrame(unsigned int nWaitMs, bool bCapture)
{
    unsigned int nPeriodMs = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!(bCapture ? m_bCapturing : m_bDetectRun)) return false;
        nPeriodMs = 1000u / (m_nFrameRate > 0 ? m_nFrameRate : 1u);
    }
    // At 30 frames the period is 1000 / 30 = 33 ms. A wait of 20 ms sleeps 20 ms and gives no
    // frame; a wait of 33 ms or more sleeps 33 ms and gives one.
    if (nPeriodMs > nWaitMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(nWaitMs));
        return false; // no frame within the wait
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(nPeriodMs));
    return true;
}

int CQsSimBivaneDevice::GetCaptureSurface(IQsSurface** ppLeft, IQsSurface** ppRight, unsigned int nWaitMs)
{
    if (ppLeft == nullptr || ppRight == nullptr) return -59998;
    if (!_WaitFrame(nWaitMs, true)) return -79997;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The run may have been ended during the sleep, so the flag is checked again under the lock.
    if (!m_bCapturing) return -79997;
    return _MakePair(ppLeft, ppRight);
}

int CQsSimBivaneDevice::EndCapture()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bCapturing = false;
    return 0;
}

int CQsSimBivaneDevice::BeginDetect(unsigned int nDetectType)
{
    // The laser line and the device's own tools: 3D model object, circle, infrared marks, gangue.
    if (nDetectType != 0 && nDetectType != 11 && nDetectType != 12 && nDetectType != 17 && nDetectType != 18 &&
        nDetectType != 19 && nDetectType != 20 && nDetectType != 21) {
        return -80000;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bOpen) return -79988;
    // Refuses to start while either run is on, so m_nRunType and m_nFrameIndex are not replaced
    // under a running detection.
    if (m_bCapturing || m_bDetectRun) return -79971;
    // The model-object and circle tools detect only in their own mode.
    if ((nDetectType == 11 || nDetectType == 12) && m_nDetectMode != static_cast<int>(nDetectType)) return -80000;
    m_bDetectRun = true;
    m_nRunType = nDetectType;
    // Numbering starts at 0 for each run, and the time stamps derived from it restart as well.
    m_nFrameIndex = 0;
    return 0;
}

// Waits for one frame period, then builds the result for the run's type. Marks and tools return
// straight from their helpers; the other types need an image pair first and may be preceded by a
// device message.
int CQsSimBivaneDevice::GetDetectResult(IQsDetectResult** ppResult, unsigned int nWaitMs)
{
    if (ppResult == nullptr) return -59998;
    if (!_WaitFrame(nWaitMs, false)) return -79997;
    int nMessage = 0;
    std::vector<unsigned char> vecMessage;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bDetectRun) return -79997;
        if (m_nRunType == 18 || m_nRunType == 19) {
            // The stamp is the index times the whole-millisecond period: at 30 frames, frame 3
            // gets 3 * 33 = 99. The index moves on even when the helper fails.
            const int64_t nIndex = m_nFrameIndex++;
            return _MakeMarkResult(nIndex, nIndex * (1000 / m_nFrameRate), ppResult);
        }
        if (m_nRunType == 11 || m_nRunType == 12) {
            const int64_t nIndex = m_nFrameIndex++;
            return _MakeToolResult(m_nRunType, uint64_t(nIndex), uint64_t(nIndex * (1000 / m_nFrameRate)), ppResult);
        }
        IQsSurface* pLeft = nullptr;
        IQsSurface* pRight = nullptr;
        const int nStatus = _MakePair(&pLeft, &pRight);
        if (nStatus == 0) {
            // Here the index moves on only once the pair exists, so a failed pair leaves no gap in
            // the numbering.
            const int64_t nIndex = m_nFrameIndex++;
            *ppResult = _MakeLaserLine(m_nRunType, nIndex, pLeft, pRight);
            if (*ppResult == nullptr) {
                *ppResult = new (std::nothrow) CQsSimBivaneResult(static_cast<int>(m_nRunType), nIndex,
                                                                  nIndex * (1000 / m_nFrameRate), pLeft, pRight);
            }
            // The message is only collected here. _CallReceiver locks m_mutex itself, so it has to
            // wait until this block has ended.
            _GangueMessage(nIndex, nMessage, vecMessage);
        }
        // Drops the device's own references on success and on failure alike; without this each
        // frame would leak two surfaces.
        QsSafeRelease(&pLeft);
        QsSafeRelease(&pRight);
        if (nStatus != 0) return nStatus;
    }
    // A device message of the run reaches the receiver before the line it comes with.
    if (nMessage != 0) _CallReceiver(nMessage, vecMessage.data(), static_cast<unsigned int>(vecMessage.size()));
    // Null is left only when the fallback result could not be allocated, because a failed pair has
    // already returned above.
    return *ppResult != nullptr ? 0 : -79950;
}

int CQsSimBivaneDevice::EndDetect()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bDetectRun = false;
    return 0;
}

// A single shot that needs no run and leaves the run's frame index alone. The content of pParam is
// not read; only whether a block was given matters.
int CQsSimBivaneDevice::Detect(const void* pParam, unsigned int nParamSize, IQsDetectResult** ppResult)
{
    if (ppResult == nullptr || (nParamSize > 0 && pParam == nullptr)) return -59998;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bOpen) return -79988;
    if (nParamSize == 0 && m_nDetectMode == 18) return _MakeMarkResult(0, 0, ppResult);
    if (nParamSize == 0 && (m_nDetectMode == 11 || m_nDetectMode == 12)) {
        return _MakeToolResult(static_cast<unsigned int>(m_nDetectMode), 0, 0, ppResult);
    }
    IQsSurface* pLeft = nullptr;
    IQsSurface* pRight = nullptr;
    const int nStatus = _MakePair(&pLeft, &pRight);
    if (nStatus == 0) {
        // The laser line comes with its parameter block; the device's own tools without.
        const int nType = nParamSize > 0 ? 0 : m_nDetectMode;
        // With mode 20 switched, a call without parameters asks for type 20 and a call with a
        // block asks for type 0. Null means the type has no laser line, and the plain result takes
        // its place.
        IQsDetectResult* pResult = _MakeLaserLine(static_cast<unsigned int>(nType), 0, pLeft, pRight);
        if (pResult == nullptr) pResult = new (std::nothrow) CQsSimBivaneResult(nType, 0, 0, pLeft, pRight);
        *ppResult = pResult;
    }
    QsSafeRelease(&pLeft);
    QsSafeRelease(&pRight);
    if (nStatus != 0) return nStatus;
    return *ppResult != nullptr ? 0 : -79950;
}

int CQsSimBivaneDevice::GetQMatrix(double* pQ)
{
    if (pQ == nullptr) return -79993;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bOpen) return -79988;
    // The matrix depends on the image size, which is set by Open, hence the open check above.
    QsSimBivaneScene::QMatrix(m_nWidth, m_nHeight, pQ);
    return 0;
}

int CQsSimBivaneDevice::GetDetectROI(SQsDxROIRect& left, SQsDxROIRect& right)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bOpen) return -79988;
    left = m_leftROI;
    right = m_rightROI;
    return 0;
}

int CQsSimBivaneDevice::SetDetectROI(const SQsDxROIRect& left, const SQsDxROIRect& right)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bOpen) return -79988;
    // Both regions are checked before either is stored, so a bad right region leaves the left one
    // unchanged too. Right and bottom are exclusive: on a 1280 pixel wide image, 0 to 1280 is
    // valid, while an empty region is refused.
    for (const SQsDxROIRect* p : {&left, &right}) {
        if (p->nLeft < 0 || p->nTop < 0 || p->nRight > m_nWidth || p->nBottom > m_nHeight || p->nLeft >= p->nRight ||
            p->nTop >= p->nBottom) {
            return -59998;
        }
    }
    m_leftROI = left;
    m_rightROI = right;
    return 0;
}

int CQsSimBivaneDevice::GetFrameRate(unsigned short& nRate)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    nRate = m_nFrameRate;
    return 0;
}

int CQsSimBivaneDevice::SetFrameRate(unsigned short nRate)
{
    // Callers divide 1000 by the rate, so 0 must never be stored. The cap of 120 keeps the period
    // at 8 ms or more.
    if (nRate == 0 || nRate > 120) return -59998;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nFrameRate = nRate;
    return 0;
}

int CQsSimBivaneDevice::SetExpose(EQsDxExposeMode eMode, unsigned int nValue)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_eExposeMode = eMode;
    m_nExpose = nValue;
    return 0;
}

int CQsSimBivaneDevice::GetExpose(EQsDxExposeMode& eMode, unsigned int& nValue)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    eMode = m_eExposeMode;
    nValue = m_nExpose;
    return 0;
}

int CQsSimBivaneDevice::SendCommand(int nCode, const void* pPayload, unsigned int nSize, bool bWait, int nTimeOutMs)
{
    (void)nTimeOutMs;
    if (nSize > 0 && pPayload == nullptr) return -59998;
    return m_log.Run(QsSimBivaneCommandLog::QS_SIM_CALL_SEND, nCode, pPayload, nSize, bWait,
                     [&]() { return _SendCommand(nCode, pPayload, nSize); });
}

int CQsSimBivaneDevice::_SendCommand(int nCode, const void* pPayload, unsigned int nSize)
{
    int nStatus = 0;
    // Circle commands are answered completely by this helper and skip everything below. It runs
    // before the lock is taken.
    if (_CircleCommand(nCode, pPayload, nSize, nStatus)) return nStatus;
    std::vector<unsigned char> vecReply;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bOpen) return -79988;
        _OnMarkCommand(nCode, pPayload, nSize);
        const auto* pBytes = static_cast<const unsigned char*>(pPayload);
        if (_CounterCommand(nCode, pBytes, nSize, nStatus) || _GangueCommand(nCode, pBytes, nSize, nStatus)) {
            // A command the helpers refuse returns here without a reply. An accepted one, and also
            // a code that nobody claims, goes on and is echoed.
            if (nStatus != 0) return nStatus;
        }
        // The receiver gets a copy, so it never works on the caller's payload buffer.
        if (nSize > 0) vecReply.assign(pBytes, pBytes + nSize);
    }
    // The reply (the payload handed back) reaches the receiver before the call returns.
    _CallReceiver(nCode, vecReply.data(), static_cast<unsigned int>(vecReply.size()));
    return 0;
}

int CQsSimBivaneDevice::QueryCommand(int nCode, const void* pPayload, unsigned int nSize, void* pReply)
{
    if (pReply == nullptr || (nSize > 0 && pPayload == nullptr)) return -59998;
    int nStatus = 0;
    // Reading the log bypasses m_log.Run, so looking at the log adds no entries to it.
    if (_LogQuery(nCode, pPayload, nSize, pReply, nStatus)) return nStatus;
    return m_log.Run(QsSimBivaneCommandLog::QS_SIM_CALL_QUERY, nCode, pPayload, nSize, true,
                     [&]() { return _QueryCommand(nCode, pPayload, nSize, pReply); });
}

// Tries the circle query, the settings record and the gangue query in that order, and echoes the
// payload for any other code. No reply size is passed, so pReply must have room for the whole
// settings record, or for nSize bytes when echoing.
int CQsSimBivaneDevice::_QueryCommand(int nCode, const void* pPayload, unsigned int nSize, void* pReply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bOpen) return -79988;
    int nStatus = 0;
    if (_CircleQuery(nCode, pReply, nStatus)) return nStatus;
    if (nCode == QsSimBivaneSettings::c_nQuerySettings) {
        SQsSimBivaneSettings settings = {};
        settings.nImageQuality = m_nImageQuality;
        settings.byAccelerator = m_byAccelerator;
        settings.byDynamicROI = m_byDynamicROI;
        settings.byDenoise = m_byDenoise;
        settings.nDeviceGap = m_nDeviceGap;
        std::memcpy(settings.szDeviceID, m_info.szDeviceID, sizeof(settings.szDeviceID));
        _FillCounterSettings(settings);
        // Built in a local record and copied by bytes, so pReply needs no particular alignment.
        std::memcpy(pReply, &settings, sizeof(settings));
        return 0;
    }
    if (_GangueQuery(nCode, pReply, nStatus)) return nStatus;
    if (nSize > 0) std::memcpy(pReply, pPayload, nSize);
    return 0;
}

bool CQsSimBivaneDevice::IsDeviceDetecting()
{
    // A run is on: from BeginDetect to EndDetect (a switched mode alone is not a run).
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bDetectRun;
}

int CQsSimBivaneDevice::SwitchDetectMode(int nMode, const void* pPayload, unsigned int nSize)
{
    if (nSize > 0 && pPayload == nullptr) return -59998;
    return m_log.Run(QsSimBivaneCommandLog::QS_SIM_CALL_SWITCH, nMode, pPayload, nSize, true,
                     [&]() { return _SwitchDetectMode(nMode, pPayload, nSize); });
}

int CQsSimBivaneDevice::_SwitchDetectMode(int nMode, const void* pPayload, unsigned int nSize)
{
    if (nMode != 0 && !IsDetectMode(nMode)) return -59998;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bOpen) return -79988;
    if (nMode == 18) {
        // The marks helper judges the payload before the mode changes, so a refused switch keeps
        // the old mode. For the other modes the payload is ignored.
        const int nRet = _SwitchMarkMode(pPayload, nSize);
        if (nRet != 0) return nRet;
    }
    m_nDetectMode = nMode;
    return 0;
}

namespace {
/** The device whose receiver the current thread is calling (a receiver may register from inside its call). */
thread_local const CQsSimBivaneDevice* t_pCallingDevice = nullptr;
} // namespace

// Once this returns on an ordinary thread, no call into the previous receiver is still running, so
// its owner may destroy it. Null unregisters.
void CQsSimBivaneDevice::RegisterCommandCallBack(IQsBivaneDeviceCallBack* pCallBack)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The pointer is replaced before waiting, so calls that start from now on cannot pick up the
    // old receiver.
    m_pCallBack = pCallBack;
    if (t_pCallingDevice == this) return; // it cannot wait for the call it is in
    // The wait gives up m_mutex while it sleeps; otherwise _CallReceiver could not lock it to
    // lower the count.
    m_cvReceiver.wait(lock, [this]() { return m_nReceiverCalls == 0; });
}

// Must be called without m_mutex held. The receiver runs on the calling thread and can therefore
// call back into the device. Without a receiver the message is dropped.
void CQsSimBivaneDevice::_CallReceiver(int nCode, const unsigned char* pBytes, unsigned int nSize)
{
    IQsBivaneDeviceCallBack* pCallBack = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        pCallBack = m_pCallBack;
        if (pCallBack == nullptr) return;
        // Raised under the same lock that read the pointer. With a gap between the two,
        // RegisterCommandCallBack could see a count of 0 and return just before the old receiver
        // is called.
        ++m_nReceiverCalls;
    }
    const CQsSimBivaneDevice* pOuter = t_pCallingDevice;
    t_pCallingDevice = this;
    pCallBack->OnCommandProc(nCode, pBytes, nSize);
    // Restores the previous value instead of null, because calls can nest: if the receiver of
    // device A sends a command to device B, the thread must count as inside A again once B's
    // receiver returns.
    t_pCallingDevice = pOuter;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_nReceiverCalls;
    }
    // Sent to all waiters, as several threads may be registering at the same time.
    m_cvReceiver.notify_all();
}

int CQsSimBivaneDevice::SetCameraGain(unsigned int nSensor, unsigned short nGain)
{
    if (nSensor < 1 || nSensor > 2) return -59998;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Sensors count from 1, the array from 0: sensor 2 is stored in m_arrGain[1].
    m_arrGain[nSensor - 1] = nGain;
    return 0;
}


// ---- maintenance settings: kept as given -------------------------------------

#define QS_SIM_SET(Op, Type, Member)                                                                                  \
    int CQsSimBivaneDevice::Op(Type value)                                                                           \
    {                                                                                                                \
        std::lock_guard<std::mutex> lock(m_mutex);                                                                   \
        Member = value;                                                                                              \
        return 0;                                                                                                    \
    }
// Each line below expands to a setter that stores its value under the lock, without a range check
// or an open check. Image quality, accelerator, dynamic region, denoise and device gap are
// reported back by the settings query in _QueryCommand.
QS_SIM_SET(SetImageQuality, int, m_nImageQuality)
QS_SIM_SET(SwitchAccelerator, unsigned char, m_byAccelerator)
QS_SIM_SET(SwitchDynamicROI, unsigned char, m_byDynamicROI)
QS_SIM_SET(EnableDenoise, unsigned char, m_byDenoise)
QS_SIM_SET(SetDebugCode, double, m_dDebugCode)
QS_SIM_SET(SetLogType, int, m_nLogType)
QS_SIM_SET(EnablePicTransfer, unsigned char, m_byPicTransfer)
QS_SIM_SET(SetCounterDetectMode, int, m_nCounterMode)
QS_SIM_SET(EnableEyeROI, unsigned char, m_byEyeROI)
QS_SIM_SET(EnableEdgeImage, unsigned char, m_byEdgeImage)
QS_SIM_SET(EnableEnhancedDetection, unsigned char, m_byEnhanced)
QS_SIM_SET(EnableDetectLowLevelLaser, unsigned char, m_byLowLevel)
QS_SIM_SET(SetGangueTargetCount, unsigned int, m_nGangueCount)
QS_SIM_SET(SetDeviceGap, unsigned short, m_nDeviceGap)
#undef QS_SIM_SET

int CQsSimBivaneDevice::WriteDeviceID(const char* pszID)
{
    if (pszID == nullptr) return -59998;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Clearing the whole field first removes the tail of a longer old id, and copying at most size
    // - 1 characters keeps the last byte as terminator. The settings query reports the new id from
    // then on.
    std::memset(m_info.szDeviceID, 0, sizeof(m_info.szDeviceID));
    std::memcpy(m_info.szDeviceID, pszID, strnlen(pszID, sizeof(m_info.szDeviceID) - 1));
    return 0;
}

int CQsSimBivaneDevice::RenameDeviceName(const char* pszName32)
{
    if (pszName32 == nullptr) return -59998;
    std::lock_guard<std::mutex> lock(m_mutex);
    std::memset(m_info.szDeviceName, 0, sizeof(m_info.szDeviceName));
    // A name may fill all 32 bytes without a terminator, so the length search stops there and does
    // not read past the record.
    std::memcpy(m_info.szDeviceName, pszName32, strnlen(pszName32, 32));
    return 0;
}

int CQsSimBivaneDevice::IsEnableEyeROI(unsigned char& byOn)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    byOn = m_byEyeROI;
    return 0;
}

int CQsSimBivaneDevice::IsEnableEdgeImage(unsigned char& byOn)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    byOn = m_byEdgeImage;
    return 0;
}

// The flag itself is the return value; the status goes out through the optional pointer, which may
// be null.
unsigned char CQsSimBivaneDevice::IsEnableEnhancedDetection(int* pnStatus)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (pnStatus != nullptr) *pnStatus = 0;
    return m_byEnhanced;
}

unsigned char CQsSimBivaneDevice::IsEnableDetectLowLevelLaser(int* pnStatus)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (pnStatus != nullptr) *pnStatus = 0;
    return m_byLowLevel;
}

// The two values are stored as given, in any order, unlike the pair in SetExposeThres.
int CQsSimBivaneDevice::ConfigThres(unsigned int nFirst, unsigned int nSecond)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_arrThres[0] = nFirst;
    m_arrThres[1] = nSecond;
    return 0;
}

// Both values are read under one lock, so a ConfigThres on another thread cannot produce a mixed
// pair.
int CQsSimBivaneDevice::GetDetectThres(unsigned int* pnFirst, unsigned int* pnSecond)
{
    if (pnFirst == nullptr || pnSecond == nullptr) return -59998;
    std::lock_guard<std::mutex> lock(m_mutex);
    *pnFirst = m_arrThres[0];
    *pnSecond = m_arrThres[1];
    return 0;
}

int CQsSimBivaneDevice::SetExposeThres(unsigned int nFirst, unsigned int nSecond)
{
    // Equal bounds are accepted; only a reversed pair such as 200 and 100 is refused, and the
    // stored pair then stays.
    if (nFirst > nSecond) return -59998;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_arrExposeThres[0] = nFirst;
    m_arrExposeThres[1] = nSecond;
    return 0;
}

int CQsSimBivaneDevice::GetExposeThres(unsigned int* pnFirst, unsigned int* pnSecond)
{
    if (pnFirst == nullptr || pnSecond == nullptr) return -59998;
    std::lock_guard<std::mutex> lock(m_mutex);
    *pnFirst = m_arrExposeThres[0];
    *pnSecond = m_arrExposeThres[1];
    return 0;
}

int CQsSimBivaneDevice::SetRobotCalibParam(const double* pMatrix)
{
    if (pMatrix == nullptr) return -59998;
    // The 16 values are stored row by row, so indices 12 to 15 form the last row. The comparison
    // is exact: 0.9999999 in the corner is refused. The default identity matrix would pass.
    if (pMatrix[12] != 0.0 || pMatrix[13] != 0.0 || pMatrix[14] != 0.0 || pMatrix[15] != 1.0) return -59998;
    std::lock_guard<std::mutex> lock(m_mutex);
    std::memcpy(m_arrRobot, pMatrix, sizeof(m_arrRobot));
    return 0;
}

int CQsSimBivaneDevice::GetRobotCalibParam(double* pMatrix)
{
    if (pMatrix == nullptr) return -59998;
    std::lock_guard<std::mutex> lock(m_mutex);
    // m_arrRobot is an array member, so sizeof gives all 16 doubles, and pMatrix must have room
    // for them. Until a matrix is set, this returns the identity.
    std::memcpy(pMatrix, m_arrRobot, sizeof(m_arrRobot));
    return 0;
}
