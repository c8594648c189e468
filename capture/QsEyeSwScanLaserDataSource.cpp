/*
 * Joins a laser sensor to CQsLaserScanAlgo: the sensor delivers a result block and the algorithm
 * turns it into the detection result handed to the caller. _Init must succeed before other calls,
 * since the setters use m_pAlgo unchecked. A single shot is one QueryDetectData; a run is
 * BeginDetect, repeated GetDetectResult, then EndDetect, with only the sensor's earlier
 * picture-transfer mode remembered here.
 */
#include "capture/QsEyeSwScanLaserDataSource.h"

#include <new>

#include "detect/QsEyeAlgoFactory.h"

bool QsCreateSoftwareLaserDataSource(IQsEyeAlgoFactory* pFactory, IQsSurfacePool* pPool, IQsDevice* pDevice,
                                     IQsDataSource** ppSource)
{
    return CQsEyeSwScanLaserDataSource::CreateInstance(pFactory, pPool, pDevice, ppSource);
}

bool CQsEyeSwScanLaserDataSource::CreateInstance(IQsEyeAlgoFactory* pFactory, IQsSurfacePool* pPool, IQsDevice* pDevice,
                                                 IQsDataSource** ppSource)
{
    if (ppSource == nullptr) return false;
    *ppSource = nullptr;
    CQsEyeSwScanLaserDataSource* pSource = new (std::nothrow) CQsEyeSwScanLaserDataSource;
    if (pSource == nullptr) return false;
    // A source that failed to start is given up through Release; the destructor frees what _Init
    // had stored, and members it did not reach are still null.
    if (!pSource->_Init(pFactory, pPool, pDevice)) {
        pSource->Release();
        return false;
    }
    *ppSource = pSource;
    return true;
}

CQsEyeSwScanLaserDataSource::~CQsEyeSwScanLaserDataSource()
{
    QsSafeRelease(&m_pAlgo);
    QsSafeRelease(&m_pIDevice);
}

bool CQsEyeSwScanLaserDataSource::_Init(IQsEyeAlgoFactory* pFactory, IQsSurfacePool* pPool, IQsDevice* pDevice)
{
    if (pFactory == nullptr || pDevice == nullptr) return false;
    const int nType = pDevice->GetDeviceType();
    if (nType != QS_DEVICE_TESSIL && nType != QS_DEVICE_ORDANE) return false;
    IQsTessilDevice* pLaser = dynamic_cast<IQsTessilDevice*>(pDevice);
    if (pLaser == nullptr) return false;
    double arrQ[16] = {};
    if (pLaser->GetQMatrix(arrQ) != 0) return false;
    if (pFactory->LoadAlgoLibrary(7, pDevice) != 0) return false;
    if (!CQsLaserScanAlgo::CreateInstance(pPool, arrQ, &m_pAlgo)) return false;
    // The device is referenced only after every step that can fail, so the early returns above
    // have no reference to give back.
    pDevice->AddRef();
    QsSafeRelease(&m_pIDevice);
    m_pIDevice = pDevice;
    return true;
}

// The pointer borrows the reference held in m_pIDevice, so callers must not release it. Null
// covers a missing device, another device type and a failed cast.
IQsTessilDevice* CQsEyeSwScanLaserDataSource::_LaserDevice() const
{
    if (m_pIDevice == nullptr) return nullptr;
    const int nType = m_pIDevice->GetDeviceType();
    if (nType != QS_DEVICE_TESSIL && nType != QS_DEVICE_ORDANE) return nullptr;
    return dynamic_cast<IQsTessilDevice*>(m_pIDevice);
}

int CQsEyeSwScanLaserDataSource::SetDetectROI(const SQsDxROIRect& first, const SQsDxROIRect& second)
{
    return m_pAlgo->SetDetectROI(first, second);
}

int CQsEyeSwScanLaserDataSource::SetDetectThres(int nFirst, int nSecond)
{
    return m_pAlgo->SetDetectThres(nFirst, nSecond);
}

int CQsEyeSwScanLaserDataSource::SetLaserThres(int nThreshold)
{
    return m_pAlgo->SetLaserThres(nThreshold);
}

int CQsEyeSwScanLaserDataSource::SetPointInterval(int nInterval)
{
    return m_pAlgo->SetPointInterval(nInterval);
}

int CQsEyeSwScanLaserDataSource::QuerySurface(IQsSurfaceCollection** ppOut, IQsEvent* pWait)
{
    (void)pWait;
    IQsTessilDevice* pDevice = _LaserDevice();
    if (pDevice == nullptr) return -80000;
    if (ppOut == nullptr) return -79993;
    IQsSurface* pLeft = nullptr;
    IQsSurface* pRight = nullptr;
    const int nRet = pDevice->GetImage(&pLeft, &pRight, 5000);
    // A collection is made only when both images arrived. The device's status is returned either
    // way, so a caller should start with a null *ppOut and check it as well as the status.
    if (nRet == 0 && pLeft != nullptr && pRight != nullptr && QsCreateSurfaceCollection(ppOut) && *ppOut != nullptr) {
        (*ppOut)->SetSurface(0, pLeft);
        (*ppOut)->SetSurface(1, pRight);
    }
    QsSafeRelease(&pLeft);
    QsSafeRelease(&pRight);
    return nRet;
}

int CQsEyeSwScanLaserDataSource::QueryDetectData(unsigned int nDetectType, IQsDetectResult** ppOut, IQsEvent* pWait)
{
    (void)pWait;
    IQsTessilDevice* pDevice = _LaserDevice();
    if (nDetectType != 0 || pDevice == nullptr) return -80000;
    if (ppOut == nullptr) return -79993;
    IQsTessilResultBlock* pBlock = nullptr;
    int nRet = pDevice->Detect(&pBlock);
    if (nRet == 0 && pBlock != nullptr) {
        IQsDetectLaserResult* pResult = nullptr;
        nRet = m_pAlgo->DetectLaser(pBlock, nullptr, &pResult);
        if (nRet == 0 && pResult != nullptr) {
            // The caller gets a reference of its own, because the local one is released just
            // below.
            pResult->AddRef();
            *ppOut = pResult;
        }
        QsSafeRelease(&pResult);
    } else if (nRet == 0) {
        // Success without a block leaves nothing to compute from, so it is reported as an error
        // instead of 0.
        nRet = -79989;
    }
    QsSafeRelease(&pBlock);
    return nRet;
}

int CQsEyeSwScanLaserDataSource::BeginDetect(unsigned int nDetectType)
{
    IQsTessilDevice* pDevice = _LaserDevice();
    if (nDetectType != 0 || pDevice == nullptr) return -80000;
    // This check must come before the mode is saved: a second BeginDetect would otherwise save the
    // 1 set by the first, and EndDetect could no longer restore the original mode.
    if (pDevice->IsAutoDetecting()) return 0;
    m_bOldTransPic = pDevice->IsEnableTransPicMode();
    pDevice->EnableTransPicMode(1);
    return pDevice->BeginGetAutoDetect(0, nullptr, nullptr);
}

int CQsEyeSwScanLaserDataSource::GetDetectResult(IQsDetectResult** ppOut, IQsEvent* pWait)
{
    (void)pWait;
    IQsTessilDevice* pDevice = _LaserDevice();
    if (pDevice == nullptr || ppOut == nullptr) return -1;
    IQsTessilResultBlock* pBlock = nullptr;
    int nRet = pDevice->GetAutoDetectBlock(&pBlock, 0);
    if (nRet != 0 || pBlock == nullptr) {
        // No block and a failed call both end as -1, so a polling caller cannot tell them apart.
        // The release covers a block delivered along with an error status.
        QsSafeRelease(&pBlock);
        return -1;
    }
    IQsDetectLaserResult* pResult = nullptr;
    nRet = m_pAlgo->DetectLaser(pBlock, nullptr, &pResult);
    // The block is finished with once DetectLaser returns, so releasing it here serves both the
    // failure and the success path.
    QsSafeRelease(&pBlock);
    if (nRet != 0 || pResult == nullptr) {
        QsSafeRelease(&pResult);
        return -1;
    }
    *ppOut = pResult;
    // The reference obtained from DetectLaser passes to the caller as it is, which is why pResult
    // is not released on this path.
    return 0;
}

int CQsEyeSwScanLaserDataSource::EndDetect()
{
    IQsTessilDevice* pDevice = _LaserDevice();
    if (pDevice == nullptr) return -80000;
    // When the sensor is idle the transfer mode is left alone, since m_bOldTransPic may never have
    // been saved.
    if (!pDevice->IsAutoDetecting()) return 0;
    const int nRet = pDevice->EndGetAutoDetect();
    // The mode is restored after the stop even if stopping failed; the caller still receives the
    // status of the stop.
    pDevice->EnableTransPicMode(m_bOldTransPic);
    return nRet;
}
