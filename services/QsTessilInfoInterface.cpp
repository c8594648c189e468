/*
 * Turns a device handle into a counted reference for the length of one query, then reads the
 * matrix or distance from the device, its calibration interface or its information record. The
 * record functions touch no device: they lay out little-endian words by hand, so the bytes do not
 * depend on the host's byte order, and put a checksum over the payload alone.
 */
#include "services/QsTessilInfoInterface.h"

#include <cstring>

#include "core/QsSDKAppHelper.h"

namespace {

constexpr uint16_t s_nHead = 0xAA55;
constexpr uint16_t s_nTail = 0x55AA;
// Three 16-bit values. With head, length, checksum and tail at two bytes each, 8 + 6 gives the 14
// bytes of the record.
constexpr uint16_t s_nPayloadLength = 6;

uint16_t Word(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void PutWord(unsigned char* p, uint16_t n)
{
    p[0] = static_cast<unsigned char>(n & 0xFFu);
    p[1] = static_cast<unsigned char>(n >> 8);
}

/** The handle's device as an eye device, with a reference released at scope end. */
bool Resolve(void* hDevice, CQsAutoRelease<IQsEyeDevice>& spDevice)
{
    return QsSDKAppHelper::ConvertDetectDevice<IQsEyeDevice>(hDevice, spDevice.Receive()) && spDevice;
}

// The type range guards the cast: only devices within it are read as having the extended record,
// and others give null, which the callers turn into -1.
const SQsDxEyeDeviceInfoEx* EyeInfo(IQsEyeDevice* pDevice)
{
    const int nType = pDevice->GetDeviceType();
    if (nType < QS_DEVICE_TESSIL || nType > QS_DEVICE_ORDANE_EX) return nullptr;
    return static_cast<const SQsDxEyeDeviceInfoEx*>(pDevice->GetDeviceInfo());
}

} // namespace

uint16_t CQsTessilInfoInterface::_CalculateCRC16(const unsigned char* pData, int nLength)
{
    uint16_t nCRC = 0xFFFF;
    for (int i = 0; i < nLength; ++i) {
        nCRC ^= pData[i];
        // Works from the lowest bit up, one shift per bit; the polynomial is applied only when the
        // bit shifted out was 1.
        for (int k = 0; k < 8; ++k) nCRC = (nCRC & 1u) != 0 ? static_cast<uint16_t>((nCRC >> 1) ^ 0xA001u) : nCRC >> 1;
    }
    return nCRC;
}

int CQsTessilInfoInterface::QueryQMatrix(void* hDevice, double q[4][4])
{
    CQsAutoRelease<IQsEyeDevice> spDevice;
    if (!Resolve(hDevice, spDevice)) return -79995;
    return spDevice->GetQMatrix(&q[0][0]);
}

int CQsTessilInfoInterface::QueryOriQMatrix(void* hDevice, double q[4][4])
{
    CQsAutoRelease<IQsEyeDevice> spDevice;
    if (!Resolve(hDevice, spDevice)) return -79995;
    if (auto* pCalib = dynamic_cast<IQsDeviceCalibInterface*>(spDevice.Get())) return pCalib->QueryOriQMatrix(&q[0][0]);
    return spDevice->GetQMatrix(&q[0][0]);
}

int CQsTessilInfoInterface::QueryFixedDistance(void* hDevice, int& nDistance)
{
    CQsAutoRelease<IQsEyeDevice> spDevice;
    if (!Resolve(hDevice, spDevice)) return -79995;
    const SQsDxEyeDeviceInfoEx* pInfo = EyeInfo(spDevice.Get());
    if (pInfo == nullptr || (pInfo->nDeviceType != 2 && pInfo->nDeviceType != 4)) return -1;
    nDistance = pInfo->nFixDisparity;
    return 0;
}

int CQsTessilInfoInterface::QueryOriFixedDistance(void* hDevice, int& nDistance)
{
    CQsAutoRelease<IQsEyeDevice> spDevice;
    if (!Resolve(hDevice, spDevice)) return -79995;
    if (auto* pCalib = dynamic_cast<IQsDeviceCalibInterface*>(spDevice.Get())) {
        nDistance = pCalib->GetParallaxOffset(nullptr);
        return 0;
    }
    const SQsDxEyeDeviceInfoEx* pInfo = EyeInfo(spDevice.Get());
    if (pInfo == nullptr || pInfo->nDeviceType != 2) return -1;
    nDistance = pInfo->nFixDisparity;
    return 0;
}

int CQsTessilInfoInterface::SerializeFeature(const FeatureData& data, unsigned char* pOut)
{
    if (pOut == nullptr) return -1;
    PutWord(pOut, s_nHead);
    PutWord(pOut + 2, s_nPayloadLength);
    PutWord(pOut + 4, data.kind);
    PutWord(pOut + 6, data.flags);
    PutWord(pOut + 8, data.pupilDistance);
    // Must follow the three value words, since it reads them back from pOut. Head and length are
    // not covered.
    PutWord(pOut + 10, _CalculateCRC16(pOut + 4, s_nPayloadLength));
    PutWord(pOut + 12, s_nTail);
    return s_nFeatureSize;
}

int CQsTessilInfoInterface::DeserializeFeature(const unsigned char* pIn, int nLength, FeatureData& data)
{
    if (pIn == nullptr || nLength < s_nFeatureSize || Word(pIn) != s_nHead) return -1;
    const int nPayload = Word(pIn + 2);
    // The 8 bytes are those around the payload. For a 14-byte input a length of 6 passes, while 7
    // would need 15 bytes and is refused before the checksum loop reads the data.
    if (nPayload + 8 > nLength) return -1;
    data.kind = Word(pIn + 4);
    data.flags = Word(pIn + 6);
    data.pupilDistance = Word(pIn + 8);
    if (_CalculateCRC16(pIn + 4, nPayload) != Word(pIn + 10)) return -1;
    return Word(pIn + 12) == s_nTail ? 0 : -1;
}
