#include "services/QsTestEye.h"

#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

constexpr int QS_TEST_MISMATCH = -79956;
constexpr int QS_TEST_NO_DEVICE = -79995;
constexpr unsigned int s_nStandardSize = 108;
constexpr unsigned int s_nKernelSize = 262144;

} // namespace

bool CQsTestEye::CreateInstance(IQsTestEye** ppEye)
{
    if (ppEye == nullptr) return false;
    *ppEye = new CQsTestEye;
    return true;
}

void CQsTestEye::AttachDevice(IQsEyeDevice* pDevice)
{
    QsSafeAddRef(pDevice);
    QsSafeRelease(&m_pDevice);
    m_pDevice = pDevice;
}

int CQsTestEye::TestStandardFun()
{
    std::vector<unsigned char> vecBlock(s_nStandardSize);
    for (unsigned int n = 0; n < s_nStandardSize; ++n) vecBlock[n] = static_cast<unsigned char>(n);
    return _WriteAndCompare(IQsDevice::QS_OP_DATA_1, vecBlock);
}

int CQsTestEye::TestKernelFun()
{
    std::vector<unsigned char> vecBlock(s_nKernelSize);
    std::srand(static_cast<unsigned int>(std::time(nullptr)));
    for (auto& by : vecBlock) by = static_cast<unsigned char>(std::rand() & 0xFF);
    return _WriteAndCompare(IQsDevice::QS_OP_DATA_3, vecBlock);
}

int CQsTestEye::_WriteAndCompare(IQsDevice::EQsOpDataType eArea, const std::vector<unsigned char>& vecBlock)
{
    if (m_pDevice == nullptr) return QS_TEST_NO_DEVICE;
    const auto nSize = static_cast<unsigned int>(vecBlock.size());
    int nStatus = m_pDevice->WriteData(eArea, vecBlock.data(), nSize);
    if (nStatus != 0) return nStatus;
    // A device that does not report the area's size is read for the block's size.
    unsigned int nAreaSize = nSize;
    nStatus = m_pDevice->ReadData(eArea, nullptr, 0, &nAreaSize);
    if (nStatus != 0) return nStatus;
    std::vector<unsigned char> vecRead(nAreaSize);
    nStatus = m_pDevice->ReadData(eArea, vecRead.data(), nAreaSize, &nAreaSize);
    if (nStatus != 0) return nStatus;
    return vecRead == vecBlock ? 0 : QS_TEST_MISMATCH;
}
