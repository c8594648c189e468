/*
 * Puts a binocular device into detect mode 11 at start-up and then forwards the model settings to
 * it, returning the device's status unchanged, or -80000 without a device. The distance window is
 * the one setting also kept here, so it can be read back without asking the device.
 */
#include "detect/QsDetect3DModelObject.h"

#include <new>

#include "detect/QsDetectToolCreators.h"

bool QsCreateDetect3DModelObject(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool)
{
    return QsCreateBivaneResultTool<CQsDetect3DModelObject, IQsDetect3DObject>(param, pDevice, ppTool);
}

bool CQsDetect3DModelObject::_Init(const SQsCreateDetectParam& param, IQsDevice* pDevice)
{
    // Evaluated left to right, so _InitBase sees only a non-null binocular device. Its own failure
    // is logged with the same message.
    if (pDevice == nullptr || pDevice->GetDeviceType() != QS_DEVICE_BIVANE || !_InitBase(param, pDevice)) {
        QsLogUtils::PrintLog(QS_LOG_INFO, "Do not Support This Device");
        return false;
    }
    const int nStatus = m_pBivane->SwitchDetectMode(11, nullptr, 0);
    if (nStatus != 0) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Switch 3D Model %d", nStatus);
        return false;
    }
    return true;
}

int CQsDetect3DModelObject::SetDetectDistance(int nMin, int nMax)
{
    if (m_pBivane == nullptr) return -80000;
    const int nStatus = m_pBivane->SetObjectDetectDistance(nMin, nMax);
    // If 300 to 800 was accepted and a later window is refused, GetDetectDistance still reports
    // 300 and 800. Before the first accepted window it reports 0 and 0.
    if (nStatus == 0) {
        m_nMin = nMin;
        m_nMax = nMax;
    }
    return nStatus;
}

int CQsDetect3DModelObject::GetDetectDistance(int& nMin, int& nMax)
{
    nMin = m_nMin;
    nMax = m_nMax;
    return 0;
}

int CQsDetect3DModelObject::SetDetect3DObjectThres(double dFirst, double dSecond, double dThird)
{
    return m_pBivane != nullptr ? m_pBivane->SetObjectDetectThres(dFirst, dSecond, dThird) : -80000;
}

int CQsDetect3DModelObject::SetDetect3DObjectMinSide(int nEdges)
{
    return m_pBivane != nullptr ? m_pBivane->SetObjectMinSide(nEdges) : -80000;
}

int CQsDetect3DModelObject::Set3DEntity(SQsDx3DObjectDesc* pEntities, int nCount)
{
    return m_pBivane != nullptr ? m_pBivane->SetObjectEntities(pEntities, nCount) : -80000;
}
