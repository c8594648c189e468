#include "services/QsDeviceCoreDataReader.h"

#include <new>

bool CQsDeviceCoreDataReader::CreateInstance(IQsDevice* pDevice, IQsDeviceCoreDataReader** ppReader)
{
    if (ppReader == nullptr) return false;
    *ppReader = nullptr;
    CQsDeviceCoreDataReader* pReader = new (std::nothrow) CQsDeviceCoreDataReader();
    if (pReader == nullptr) return false;
    if (!pReader->_Init(pDevice)) {
        pReader->Release();
        return false;
    }
    *ppReader = pReader;
    return true;
}

bool CQsDeviceCoreDataReader::_Init(IQsDevice* pDevice)
{
    m_pDevice = pDevice;
    if (m_pDevice != nullptr) m_pDevice->AddRef();
    return true;
}

int CQsDeviceCoreDataReader::QueryQMatrix(double* pQ)
{
    if (pQ == nullptr) return -79993;
    if (m_pDevice == nullptr) return -80000;
    const int nType = m_pDevice->GetDeviceType();
    // The laser-eye families answer through their own interface; the plug-in families
    // (binocular, colour camera) are not part of this library and have none here.
    if (nType == QS_DEVICE_TESSIL || nType == QS_DEVICE_ORDANE) {
        auto* pTessil = dynamic_cast<IQsTessilDevice*>(m_pDevice);
        return pTessil != nullptr ? pTessil->GetQMatrix(pQ) : -80000;
    }
    return -80000;
}

int CQsDeviceCoreDataReader::QueryKernelData(unsigned char* pBuffer, unsigned int nLength, unsigned int* pnReadLength)
{
    if (m_pDevice == nullptr) return -80000;
    const int nType = m_pDevice->GetDeviceType();
    if (nType != QS_DEVICE_TESSIL && nType != QS_DEVICE_ORDANE) return -80000;
    if (pBuffer == nullptr) return -79993;
    return m_pDevice->ReadData(IQsDevice::QS_OP_DATA_3, pBuffer, nLength, pnReadLength);
}

bool QsCreateDeviceCoreDataReader(IQsDevice* pDevice, IQsDeviceCoreDataReader** ppReader)
{
    return CQsDeviceCoreDataReader::CreateInstance(pDevice, ppReader);
}
