// Automatic laser detection of the simulated binocular device, as a device of
// a multi-device set drives it: pre-start, trigger mode, a run that hands a
// laser block to the set's callback every frame period, the completion signal
// of a scan, single laser frames, the laser threshold and the multi-device block.
#include <chrono>
#include <cstring>
#include <new>

#include "QsSimBivaneDevice.h"
#include "QsSimBivaneLaserBlock.h"
#include "QsKernelThread.h"

int CQsSimBivaneDevice::SetParam(unsigned int nCode, unsigned int nValue)
{
    if (nCode != s_nParamSetLaserThres) return -80000;
    // The threshold is limited to 0 to 255; a refused value leaves the old one in place.
    if (nValue > 255) return -59998;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nLaserThres = nValue;
    return 0;
}

int CQsSimBivaneDevice::GetParam(unsigned int nCode, unsigned int& nValue)
{
    if (nCode != s_nParamGetLaserThres) return -80000;
    std::lock_guard<std::mutex> lock(m_mutex);
    nValue = m_nLaserThres;
    return 0;
}

unsigned char CQsSimBivaneDevice::IsEnableTransPicMode()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_byTransPic;
}

int CQsSimBivaneDevice::EnableTransPicMode(unsigned char byOn)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_byTransPic = byOn != 0 ? 1 : 0;
    return 0;
}

int CQsSimBivaneDevice::PreAutoDetect()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bOpen ? 0 : -79988;
}

int CQsSimBivaneDevice::SetTriggerMode(unsigned int nMode)
{
    if (nMode != 1 && nMode != 2 && nMode != 10) return -59998;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nTriggerMode = nMode;
    return 0;
}

int CQsSimBivaneDevice::GetTriggerMode(unsigned int& nMode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    nMode = m_nTriggerMode;
    return 0;
}

// Runs with m_mutex held by the caller, because it advances m_nFrameIndex. The surfaces stay with
// the caller, which releases them even on failure. They are made only in picture mode; otherwise
// the block is built with the caller's null pointers.
int CQsSimBivaneDevice::_MakeLaserBlock(IQsTessilResultBlock** ppBlock, IQsSurface** ppLeft, IQsSurface** ppRight)
{
    if (m_byTransPic != 0) {
        const int nRet = _MakePair(ppLeft, ppRight);
        if (nRet != 0) return nRet;
    }
    const uint64_t nIndex = uint64_t(m_nFrameIndex++);
    // The period is whole milliseconds: at 30 frames per second it is 33, so frame 3 is stamped
    // 99. A rate of 0 counts as 1.
    const uint64_t nStamp = nIndex * (1000u / (m_nFrameRate > 0 ? m_nFrameRate : 1u));
    *ppBlock = new (std::nothrow) CQsSimBivaneLaserBlock(nIndex, nStamp, m_nHeight, *ppLeft, *ppRight);
    return *ppBlock != nullptr ? 0 : -79950;
}

// Starts the worker in a fixed order: claim the run, create the signal, set the callback, start
// the thread. With ppSignal the scan ends by itself; without it the run lasts until
// EndGetAutoDetect.
int CQsSimBivaneDevice::BeginGetAutoDetect(unsigned int nMode, IQsEyeDeviceDataCallBack* pCallBack, IQsSignal** ppSignal)
{
    (void)nMode;
    if (pCallBack == nullptr) return -59998;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bOpen) return -79988;
        if (m_bCapturing || m_bDetectRun || m_bAutoRun) return -79971;
        // Assigning a new thread to one still joinable would end the process, so the finished one
        // is joined first.
        if (m_autoThread.joinable()) m_autoThread.join(); // a scan that ended by itself
        m_nFrameIndex = 0;
        // Set under the lock, so a second start that comes in meanwhile gets -79971.
        m_bAutoRun = true;
    }
    IQsSignal* pSignal = nullptr;
    if (ppSignal != nullptr) {
        if (!QsKernel::QsCreateSignal(&pSignal) || pSignal == nullptr) {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Gives the claim back, or later starts would be refused.
            m_bAutoRun = false;
            return -79950;
        }
        // The second reference is for the caller; the thread releases its own when it ends.
        pSignal->AddRef();
        *ppSignal = pSignal;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutexAuto);
        m_pAutoCallBack = pCallBack;
    }
    m_autoThread = std::thread([this, pSignal] { _AutoDetectRun(pSignal); });
    return 0;
}

void CQsSimBivaneDevice::_AutoDetectRun(IQsSignal* pSignal)
{
    unsigned int nFrames = 0;
    while (m_bAutoRun) {
        unsigned int nPeriodMs = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            nPeriodMs = 1000u / (m_nFrameRate > 0 ? m_nFrameRate : 1u);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(nPeriodMs));
        // A stop during the sleep ends the run without another block.
        if (!m_bAutoRun) break;
        IQsTessilResultBlock* pBlock = nullptr;
        IQsSurface* pLeft = nullptr;
        IQsSurface* pRight = nullptr;
        int nRet = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            nRet = _MakeLaserBlock(&pBlock, &pLeft, &pRight);
        }
        if (nRet == 0) {
            // m_mutex is already free here, so the receiver may call methods that take it.
            // m_mutexAuto stays held during the callback, so DetachDataCallBack returns only when
            // no delivery is under way.
            std::lock_guard<std::mutex> lock(m_mutexAuto);
            // The images travel inside the block, as a laser sensor's do.
            if (m_pAutoCallBack != nullptr) m_pAutoCallBack->OnOutputResultBlock(pBlock);
        }
        QsSafeRelease(&pBlock);
        QsSafeRelease(&pLeft);
        QsSafeRelease(&pRight);
        // A scan with a completion signal ends by itself after its frames.
        if (pSignal != nullptr && ++nFrames >= s_nScanFrames) {
            // The flag falls before the signal, so whoever waits on it does not find the run still
            // marked as active. Rounds without a block count too, so the scan still ends.
            m_bAutoRun = false;
            pSignal->SetSignal();
        }
    }
    QsSafeRelease(&pSignal);
}

int CQsSimBivaneDevice::EndGetAutoDetect()
{
    m_bAutoRun = false;
    // A thread cannot join itself, so a call from the worker skips the wait.
    if (m_autoThread.joinable() && m_autoThread.get_id() != std::this_thread::get_id()) m_autoThread.join();
    std::lock_guard<std::mutex> lock(m_mutexAuto);
    m_pAutoCallBack = nullptr;
    return 0;
}

void CQsSimBivaneDevice::DetachDataCallBack(IQsEyeDeviceDataCallBack* pCallBack)
{
    std::lock_guard<std::mutex> lock(m_mutexAuto);
    // Another receiver's callback is left alone; once the pointer is null, the run goes on without
    // delivering.
    if (m_pAutoCallBack == pCallBack) m_pAutoCallBack = nullptr;
}

int CQsSimBivaneDevice::DetectLaserBlock(IQsTessilResultBlock** ppBlock)
{
    if (ppBlock == nullptr) return -59998;
    *ppBlock = nullptr;
    IQsSurface* pLeft = nullptr;
    IQsSurface* pRight = nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bOpen) return -79988;
    const int nRet = _MakeLaserBlock(ppBlock, &pLeft, &pRight);
    QsSafeRelease(&pLeft);
    QsSafeRelease(&pRight);
    return nRet;
}

int CQsSimBivaneDevice::WriteExData(const unsigned char* pImage, unsigned int nLength)
{
    constexpr unsigned int nMax = 64u * 1024u;
    if (pImage == nullptr || nLength == 0 || nLength > nMax) return -59998;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vecExData.assign(pImage, pImage + nLength);
    return 0;
}

int CQsSimBivaneDevice::ReadExData(unsigned char* pImage, unsigned int& nLength)
{
    if (pImage == nullptr) return -59998;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_vecExData.empty()) return -1;
    // nLength brings the room in and takes the copied count out: 100 stored bytes with room for 40
    // give 40 and status 0.
    const size_t n = m_vecExData.size() < nLength ? m_vecExData.size() : nLength;
    std::memcpy(pImage, m_vecExData.data(), n);
    nLength = unsigned(n);
    return 0;
}
