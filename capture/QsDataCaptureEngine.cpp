#include "capture/QsDataCaptureEngine.h"

#include "QsCallLog.h"

bool QsCreateCaptureEngine(IQsDataCaptureEngine** ppEngine)
{
    QsCallLog::Record("QsCreateCaptureEngine");
    return CQsDataCaptureEngine::CreateInstance(ppEngine);
}

bool CQsDataCaptureEngine::CreateInstance(IQsDataCaptureEngine** ppEngine)
{
    if (ppEngine == nullptr) return false;
    *ppEngine = new CQsDataCaptureEngine;
    return true;
}

CQsDataCaptureEngine::~CQsDataCaptureEngine()
{
    QsCallLog::Record("~CaptureEngine");
    std::list<SQsWaitSignalInfo> lst;
    {
        std::lock_guard<std::mutex> lock(m_mutexSignal);
        lst.swap(m_lstWaitSignal);
    }
    for (SQsWaitSignalInfo& info : lst) {
        QsSafeRelease(&info.pSignal);
        QsSafeRelease(&info.pDevice);
    }
}

int CQsDataCaptureEngine::StartCapture(IQsDevice* pDevice, IQsDataCaptureCallBack* pCallBack)
{
    if (pDevice == nullptr || pCallBack == nullptr) return -79993;
    // No capture object can be made for any source yet.
    return 0;
}

int CQsDataCaptureEngine::StopCapture(IQsDevice* pDevice)
{
    if (pDevice == nullptr) return -79993;
    return 0;
}

int CQsDataCaptureEngine::StartDetect(IQsDevice* pDevice, unsigned int nCode, IQsDataCaptureCallBack* pCallBack,
                                      IQsSignal** ppSignal)
{
    (void)nCode;
    if (pDevice == nullptr || pCallBack == nullptr) return -79993;
    if (ppSignal != nullptr) *ppSignal = nullptr;
    return 0;
}

int CQsDataCaptureEngine::RemoveCacheSource(IQsUnknown* pSource)
{
    (void)pSource;
    return 0;
}

void CQsDataCaptureEngine::AddWaitSignal(IQsDevice* pDevice, IQsSignal* pSignal)
{
    if (pDevice == nullptr || pSignal == nullptr) return;
    pDevice->AddRef();
    pSignal->AddRef();
    std::lock_guard<std::mutex> lock(m_mutexSignal);
    m_lstWaitSignal.push_back({pDevice, pSignal});
}

size_t CQsDataCaptureEngine::GetWaitSignalCount()
{
    std::lock_guard<std::mutex> lock(m_mutexSignal);
    return m_lstWaitSignal.size();
}

void CQsDataCaptureEngine::QueryProcSignal(std::list<SQsWaitSignalInfo>& lstSignals)
{
    // Poll on a copy so that no signal is waited on under the list mutex.
    std::list<SQsWaitSignalInfo> lstCopy;
    {
        std::lock_guard<std::mutex> lock(m_mutexSignal);
        lstCopy = m_lstWaitSignal;
    }
    for (const SQsWaitSignalInfo& info : lstCopy) {
        const int nState = info.pSignal->WaitSignal(0);
        if (nState != QS_SIGNAL_SET && nState != QS_SIGNAL_CANCELLED) continue;
        bool bRemoved = false;
        {
            std::lock_guard<std::mutex> lock(m_mutexSignal);
            for (auto it = m_lstWaitSignal.begin(); it != m_lstWaitSignal.end(); ++it) {
                if (it->pDevice == info.pDevice && it->pSignal == info.pSignal) {
                    m_lstWaitSignal.erase(it);
                    bRemoved = true;
                    break;
                }
            }
        }
        if (!bRemoved) continue;
        if (nState == QS_SIGNAL_SET) {
            lstSignals.push_back(info);
        } else {
            IQsSignal* pSignal = info.pSignal;
            IQsDevice* pDevice = info.pDevice;
            QsSafeRelease(&pSignal);
            QsSafeRelease(&pDevice);
        }
    }
}
