#include "QsSimBivaneDevice.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "QsSimBivaneScene.h"

namespace {

/** Detection modes the device knows: 3D model object, circle, rebar, infrared marks, label, gangue. */
bool IsDetectMode(int nMode)
{
    return nMode == 11 || nMode == 12 || nMode == 17 || nMode == 18 || nMode == 20 || nMode == 21;
}

} // namespace

CQsSimBivaneDevice::CQsSimBivaneDevice(const SQsDxBivaneDeviceInfoEx& info, IQsSurfacePool* pSurfacePool)
    : m_info(info), m_pSurfacePool(pSurfacePool)
{
    if (m_pSurfacePool != nullptr) m_pSurfacePool->AddRef();
}

CQsSimBivaneDevice::~CQsSimBivaneDevice()
{
    QsSafeRelease(&m_pNotify);
    QsSafeRelease(&m_pSurfacePool);
}

int CQsSimBivaneDevice::Open(void* pRecord)
{
    if (pRecord == nullptr) return -59998;
    const auto* pInstall = static_cast<const SQsDeviceInstallParam*>(pRecord);
    if (pInstall->nWidth <= QsSimBivaneScene::c_nDisparityPx + 2 || pInstall->nHeight <= 0) return -59998;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nWidth = pInstall->nWidth;
    m_nHeight = pInstall->nHeight;
    m_leftROI = {0, m_nWidth, 0, m_nHeight};
    m_rightROI = m_leftROI;
    m_bOpen = true;
    return 0;
}

void CQsSimBivaneDevice::Close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bOpen = false;
    m_pCallBack = nullptr;
}

bool CQsSimBivaneDevice::IsOpen()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bOpen;
}

void CQsSimBivaneDevice::SetNotify(IQsDeviceNotify* pNotify)
{
    std::lock_guard<std::mutex> lock(m_mutex);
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
    std::memset(&info, 0, sizeof(info));
    info.nValidFlags = 0x1;
    std::snprintf(info.szVersion[0], sizeof(info.szVersion[0]), "%s", "SimBivane 1.0.0");
    return 0;
}

bool CQsSimBivaneDevice::_MakeImage(int nColumn, IQsSurface** ppSurface)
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
    const size_t nPitch = real.nPitch > 0 ? static_cast<size_t>(real.nPitch) : static_cast<size_t>(m_nWidth);
    if (nPitch * static_cast<size_t>(m_nHeight) > nSize) {
        (*ppSurface)->UnLockSurface();
        QsSafeRelease(ppSurface);
        return false;
    }
    for (int y = 0; y < m_nHeight; ++y) {
        unsigned char* pRow = pData + nPitch * static_cast<size_t>(y);
        std::memset(pRow, QsSimBivaneScene::c_byBackground, static_cast<size_t>(m_nWidth));
        pRow[nColumn - 1] = QsSimBivaneScene::c_bySide;
        pRow[nColumn] = QsSimBivaneScene::c_byPeak;
        pRow[nColumn + 1] = QsSimBivaneScene::c_bySide;
    }
    (*ppSurface)->UnLockSurface();
    return true;
}

int CQsSimBivaneDevice::GetImage(IQsSurface** ppLeft, IQsSurface** ppRight, int nTimeoutMs)
{
    (void)nTimeoutMs; // the images are made at once
    if (ppLeft == nullptr && ppRight == nullptr) return -59998;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bOpen) return -79988;
    if (ppLeft != nullptr && !_MakeImage(QsSimBivaneScene::LeftColumn(m_nWidth), ppLeft)) return -79950;
    if (ppRight != nullptr && !_MakeImage(QsSimBivaneScene::RightColumn(m_nWidth), ppRight)) {
        if (ppLeft != nullptr) QsSafeRelease(ppLeft);
        return -79950;
    }
    return 0;
}

int CQsSimBivaneDevice::GetQMatrix(double* pQ)
{
    if (pQ == nullptr) return -79993;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bOpen) return -79988;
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
    (void)bWait;
    (void)nTimeOutMs;
    if (nSize > 0 && pPayload == nullptr) return -59998;
    IQsBivaneDeviceCallBack* pCallBack = nullptr;
    std::vector<unsigned char> vecReply;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bOpen) return -79988;
        pCallBack = m_pCallBack;
        const auto* pBytes = static_cast<const unsigned char*>(pPayload);
        if (nSize > 0) vecReply.assign(pBytes, pBytes + nSize);
    }
    // The reply (the payload handed back) reaches the receiver before the call returns.
    if (pCallBack != nullptr) pCallBack->OnCommandProc(nCode, vecReply.data(), static_cast<unsigned int>(vecReply.size()));
    return 0;
}

int CQsSimBivaneDevice::QueryCommand(int nCode, const void* pPayload, unsigned int nSize, void* pReply)
{
    (void)nCode;
    if (pReply == nullptr || (nSize > 0 && pPayload == nullptr)) return -59998;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bOpen) return -79988;
    if (nSize > 0) std::memcpy(pReply, pPayload, nSize);
    return 0;
}

bool CQsSimBivaneDevice::IsDeviceDetecting()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nDetectMode != 0;
}

int CQsSimBivaneDevice::SwitchDetectMode(int nMode, const void* pPayload, unsigned int nSize)
{
    (void)pPayload;
    (void)nSize;
    if (nMode != 0 && !IsDetectMode(nMode)) return -59998;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bOpen) return -79988;
    m_nDetectMode = nMode;
    return 0;
}

void CQsSimBivaneDevice::RegisterCommandCallBack(IQsBivaneDeviceCallBack* pCallBack)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pCallBack = pCallBack;
}
