/*
 * Wraps one device in a reference-counted reader and forwards two queries to it. Creation takes a
 * reference on the device and the destructor gives it back, so the device stays held for as long
 * as the reader exists. Each query first turns unusable arguments and unsuitable families into
 * codes of its own, then passes on the status the device returns.
 */
#include "services/QsDeviceCoreDataReader.h"

#include <new>

#include "core/QsCorvaneEyeDevice.h"

bool CQsDeviceCoreDataReader::CreateInstance(IQsDevice* pDevice, IQsDeviceCoreDataReader** ppReader)
{
    if (ppReader == nullptr) return false;
    *ppReader = nullptr;
    CQsDeviceCoreDataReader* pReader = new (std::nothrow) CQsDeviceCoreDataReader();
    if (pReader == nullptr) return false;
    if (!pReader->_Init(pDevice)) {
        // Dropping the only reference destroys the reader, and its destructor gives back the
        // device reference if one was taken.
        pReader->Release();
        return false;
    }
    *ppReader = pReader;
    return true;
}

bool CQsDeviceCoreDataReader::_Init(IQsDevice* pDevice)
{
    m_pDevice = pDevice;
    // A null device is accepted: creation still succeeds, and QueryKernelData then answers -80000.
    if (m_pDevice != nullptr) m_pDevice->AddRef();
    return true;
}

int CQsDeviceCoreDataReader::QueryQMatrix(double* pQ)
{
    if (pQ == nullptr) return -79993;
    if (m_pDevice == nullptr) return -80000;
    // Each family answers through its own interface; a device whose cast fails anyway has no matrix here.
    switch (m_pDevice->GetDeviceType()) {
    case QS_DEVICE_TESSIL:
    case QS_DEVICE_ORDANE: {
        auto* pTessil = dynamic_cast<IQsTessilDevice*>(m_pDevice);
        return pTessil != nullptr ? pTessil->GetQMatrix(pQ) : -80000;
    }
    case QS_DEVICE_CAMERA: {
        auto* pCamera = dynamic_cast<IQsCorvaneEyeDevice*>(m_pDevice);
        return pCamera != nullptr ? pCamera->GetQMatrix(pQ) : -80000;
    }
    case QS_DEVICE_BIVANE: {
        auto* pBivane = dynamic_cast<IQsBivaneDevice*>(m_pDevice);
        return pBivane != nullptr ? pBivane->GetQMatrix(pQ) : -80000;
    }
    default:
        return -80000;
    }
}

int CQsDeviceCoreDataReader::QueryKernelData(unsigned char* pBuffer, unsigned int nLength, unsigned int* pnReadLength)
{
    if (m_pDevice == nullptr) return -80000;
    const int nType = m_pDevice->GetDeviceType();
    // The family is tested before the buffer, so a camera with a null pBuffer gives -80000, not
    // -79993; QueryQMatrix tests its pointer first.
    if (nType != QS_DEVICE_TESSIL && nType != QS_DEVICE_ORDANE) return -80000;
    if (pBuffer == nullptr) return -79993;
    return m_pDevice->ReadData(IQsDevice::QS_OP_DATA_3, pBuffer, nLength, pnReadLength);
}

bool QsCreateDeviceCoreDataReader(IQsDevice* pDevice, IQsDeviceCoreDataReader** ppReader)
{
    return CQsDeviceCoreDataReader::CreateInstance(pDevice, ppReader);
}
