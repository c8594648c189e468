/*
 * Reads identity, kernel data, stored libraries and multi-device settings from one attached
 * device, which it holds with a reference until it is detached, replaced or the reader is
 * destroyed. Raw blocks come from the device and are parsed by QsEyeAlgoRecordUtils. Libraries are
 * found through the directory in block 0. The multi-device block is reached in two ways:
 * ReadMulDevImage repeats a busy read, while _ReadLockedRecord reads once under the device lock.
 */
#include "services/QsEyeProductDataReader.h"

#include <cstring>

#include "QsDxSDK.h"
#include "QsLogUtils.h"
#include "QsUtils.h"

namespace {

constexpr int s_nBusy = -10014;
constexpr int s_nReadTries = 3;
// These bounds stand for an unlimited Y range when the sensor holds no readable multi-device
// record.
constexpr double s_dWideYMin = -999999999999.0;
constexpr double s_dWideYMax = 999999999999.0;

bool IsLaserType(int nType)
{
    // A range test: it holds only while the laser types have neighbouring values in the enum, with
    // no other family between them.
    return nType >= QS_DEVICE_TESSIL && nType <= QS_DEVICE_ORDANE_EX;
}

/** The signed word at byte 520 of the sensor's information record (0 when it has none). */
int32_t InfoLevel(IQsDevice* pDevice)
{
    const auto* p = static_cast<const unsigned char*>(pDevice->GetDeviceInfo());
    if (p == nullptr) return 0;
    int32_t n = 0;
    // The record must be at least 524 bytes long. memcpy reads the word without assuming that its
    // address is aligned.
    std::memcpy(&n, p + 520, 4);
    return n;
}

/** Block 0 read once and parsed; -89898 counts as a partial list. */
int ReadHead(IQsDevice* pDevice, std::vector<SQsEyeInnerAlgoLibInfoEx>& vecLibs)
{
    std::vector<unsigned char> vecBlock(QsEyeAlgoRecordUtils::s_nBlockSize);
    const int nRead = pDevice->ReadCustomData(0, vecBlock.data(), uint32_t(vecBlock.size()));
    if (nRead != 0) return nRead;
    const int nParse = QsEyeAlgoRecordUtils::ReadInnerLibrary(vecBlock.data(), int(vecBlock.size()), vecLibs);
    // The entries parsed before the bad run count stay in vecLibs and the call succeeds, so only
    // the log tells a partial list from a full one.
    if (nParse == -89898) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Error Lib Range");
        return 0;
    }
    return nParse;
}

} // namespace

bool CQsEyeProductDataReader::CreateInstance(IQsEyeProductDataReader** ppOut)
{
    if (ppOut == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Invalid Param");
        return false;
    }
    *ppOut = new CQsEyeProductDataReader();
    return true;
}

CQsEyeProductDataReader::~CQsEyeProductDataReader()
{
    QsSafeRelease(&m_pDevice);
}

int CQsEyeProductDataReader::AttachDevice(IQsDevice* pDevice)
{
    // The old device is released even when the new one is null; that case returns -1.
    QsSafeRelease(&m_pDevice);
    if (pDevice == nullptr) return -1;
    m_pDevice = pDevice;
    m_pDevice->AddRef();
    return 0;
}

void CQsEyeProductDataReader::DetachDevice()
{
    QsSafeRelease(&m_pDevice);
}

int CQsEyeProductDataReader::ReadProductID(unsigned char* pID)
{
    if (m_pDevice == nullptr || pID == nullptr || !IsLaserType(m_pDevice->GetDeviceType())) return -80000;
    auto* pEye = dynamic_cast<IQsEyeDevice*>(m_pDevice);
    if (pEye == nullptr) return -80000;
    SQsDxVersionInfo info{};
    const int nRet = pEye->GetVersion(info);
    // Bit 5 of the flags says that version text 5 is filled. Exactly 16 bytes are copied, with no
    // terminator added. When the bit is clear the result is still 0 and pID is left as it was.
    if (nRet == 0 && (info.nValidFlags & 0x20u) != 0) std::memcpy(pID, info.szVersion[5], 16);
    return nRet;
}

int CQsEyeProductDataReader::ReadKernelData(unsigned char* pBuffer, unsigned int& nLength)
{
    if (m_pDevice == nullptr) return -80000;
    // nLength serves twice: by value as the number of bytes wanted, and by address as the place
    // for a count read.
    return m_pDevice->ReadData(IQsDevice::QS_OP_DATA_3, pBuffer, nLength, &nLength);
}

int CQsEyeProductDataReader::ReadInnerLibInfo(SQsEyeInnerAlgoLibInfo* pInfos, unsigned int& nCount)
{
    if (m_pDevice == nullptr) return -80000;
    // Only a laser sensor refreshes m_vecLibs; for another device the list already held is
    // reported.
    if (dynamic_cast<IQsEyeDevice*>(m_pDevice) != nullptr) {
        const int nRet = ReadHead(m_pDevice, m_vecLibs);
        if (nRet != 0) return nRet;
    }
    if (pInfos != nullptr) {
        const size_t n = std::min<size_t>(nCount, m_vecLibs.size());
        for (size_t i = 0; i < n; ++i)
            pInfos[i] = m_vecLibs[i].info;
    }
    // Reports the number held, not the number copied, so a null pInfos asks for the count. With 5
    // libraries and nCount 2, two records are copied and nCount becomes 5.
    nCount = unsigned(m_vecLibs.size());
    return 0;
}

// Meant to be called twice: first with a null pBuffer to learn the size, then with a buffer of
// that size. Both calls read the directory from the device again.
int CQsEyeProductDataReader::ReadInnerLib(const char* pszName, unsigned char* pBuffer, unsigned int& nLength)
{
    if (m_pDevice == nullptr || pszName == nullptr) return -80000;
    std::vector<SQsEyeInnerAlgoLibInfoEx> vecLibs;
    const int nHead = ReadHead(m_pDevice, vecLibs);
    if (nHead != 0) return nHead;
    const SQsEyeInnerAlgoLibInfoEx* pEntry = nullptr;
    for (const SQsEyeInnerAlgoLibInfoEx& e : vecLibs) {
        if (std::strncmp(e.info.szName, pszName, sizeof(e.info.szName)) == 0) {
            pEntry = &e;
            break;
        }
    }
    // An unknown name gives 0 with nLength and pBuffer untouched.
    if (pEntry == nullptr) return 0;
    if (pBuffer == nullptr) {
        nLength = pEntry->info.nSize;
        return 0;
    }
    if (nLength < pEntry->info.nSize) return -79944;
    std::vector<unsigned char> vecData;
    for (const SQsBlockRange& run : pEntry->vecBlockRange) {
        // Refuses empty and reversed runs. The upper limit of 0x100000 blocks is 4 GB, so the byte
        // offset nFirst * 4096 below still fits in 32 bits.
        if (run.nEnd <= run.nFirst || run.nEnd > 0x100000u) return -89997;
        const uint64_t nBytes = uint64_t(run.nEnd - run.nFirst) * QsEyeAlgoRecordUtils::s_nBlockSize;
        // Caps the assembled data at 256 MB before resizing, so a damaged directory cannot demand
        // a huge allocation; it also keeps nBytes within the 32-bit length of the read.
        if (vecData.size() + nBytes > (256u << 20)) return -89997;
        const size_t nAt = vecData.size();
        vecData.resize(nAt + size_t(nBytes));
        // Runs are read as whole blocks and joined in directory order: [65, 67) reads 8192 bytes
        // from offset 266240. Bytes past the library's end are left out by nLength later.
        const int nRet = m_pDevice->ReadCustomData(run.nFirst * QsEyeAlgoRecordUtils::s_nBlockSize, vecData.data() + nAt,
                                                   uint32_t(nBytes));
        if (nRet != 0) return nRet;
    }
    // A length beyond the assembled blocks would read past them.
    if (nLength > vecData.size()) return -79944;
    // The digest covers nLength bytes, so nLength must be the size given by the first call; a
    // larger value takes in bytes after the library and changes the digest.
    const std::string strMD5 = QsVerifyUtils::MD5Hex(vecData.data(), nLength);
    char szMD5[33] = {};
    std::memcpy(szMD5, strMD5.c_str(), std::min<size_t>(32, strMD5.size()));
    // Compares all 33 bytes, terminator included, so letter case matters. pBuffer is written only
    // after a match.
    if (std::memcmp(szMD5, pEntry->info.szMD5, sizeof(szMD5)) != 0) {
        QsLogUtils::PrintLog(QS_LOG_INFO, "MD5 No Match");
        return -89989;
    }
    std::memcpy(pBuffer, vecData.data(), nLength);
    return 0;
}

int CQsEyeProductDataReader::ReadMulDevImage(IQsDevice* pDevice, const void* pLogger, std::vector<unsigned char>& vecImage)
{
    // Starting from zeros, the image has its full 4096 bytes even when the read fails, and both
    // halves can be addressed.
    vecImage.assign(QsEyeAlgoRecordUtils::s_nBlockSize, 0);
    const int nType = pDevice->GetDeviceType();
    if (nType == QS_DEVICE_BIVANE) {
        auto* pEx = dynamic_cast<IQsBivaneDataExInterface*>(pDevice);
        if (pEx == nullptr) return -1;
        unsigned int nLength = uint32_t(vecImage.size());
        const int nRet = pEx->ReadExData(vecImage.data(), nLength);
        // ReadExData may lower nLength; whatever lies beyond the reported length is cleared so
        // that it is not parsed as record data.
        if (nLength < vecImage.size()) std::memset(vecImage.data() + nLength, 0, vecImage.size() - nLength);
        return nRet;
    }
    if (!IsLaserType(nType)) return -1;
    int nRet = 0;
    int nFailed = 0;
    for (int i = 0; i < s_nReadTries; ++i) {
        nRet = pDevice->ReadCustomData(QsEyeAlgoRecordUtils::s_nMulDevOffset, vecImage.data(), uint32_t(vecImage.size()));
        // Only the busy code is tried again, at once and at most three times in all. Busy, busy, 0
        // returns 0 with a warning of 2 failed tries; three busy answers return -10014 and log an
        // error.
        if (nRet != s_nBusy) break;
        ++nFailed;
    }
    if (nRet != 0) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Device %p: Execute Failed: %d", pLogger, nRet);
    } else if (nFailed > 0) {
        QsLogUtils::PrintLog(QS_LOG_WARNING, "Device %p: Failed Times %d", pLogger, nFailed);
    }
    return nRet;
}

int CQsEyeProductDataReader::GetMultiDeviceIdx(double matrix[3][4])
{
    if (m_pDevice == nullptr) return -1;
    std::vector<unsigned char> vecImage;
    if (ReadMulDevImage(m_pDevice, this, vecImage) != 0) return -1;
    QsEyeAlgoRecordUtils::SQsCameraCalibrationExtData data;
    // Only the first 2048 bytes are offered, so the multi-device record cannot run into the label
    // half. A result of -1 can mean a failed read, a damaged record or a sensor not set up.
    if (QsEyeAlgoRecordUtils::ReadMultiDevInfo(vecImage.data(), QsEyeAlgoRecordUtils::s_nLabelAt, data) != 0) return -1;
    // For a stored index of -1 the record holds no matrix, so the caller receives zeros.
    if (matrix != nullptr) std::memcpy(matrix, data.dCalibMatrix, sizeof(data.dCalibMatrix));
    return data.nDeviceIdx;
}

int CQsEyeProductDataReader::_ReadLockedRecord(bool bNeedInfoLevel, QsEyeAlgoRecordUtils::SQsCameraCalibrationExtData& data,
                                               bool& bValid)
{
    bValid = false;
    if (m_pDevice == nullptr || dynamic_cast<IQsEyeDevice*>(m_pDevice) == nullptr) return -1;
    // A sensor without an information record counts as level 0 and is refused here as well.
    if (bNeedInfoLevel && InfoLevel(m_pDevice) <= 5) return -80000;
    std::vector<unsigned char> vecImage(QsEyeAlgoRecordUtils::s_nBlockSize, 0);
    m_pDevice->LockDevice();
    const int nRet =
        m_pDevice->ReadCustomData(QsEyeAlgoRecordUtils::s_nMulDevOffset, vecImage.data(), uint32_t(vecImage.size()));
    // Unlocked before the status is looked at, so the early return below cannot leave the device
    // locked.
    m_pDevice->UnLockDevice();
    if (nRet != 0) return nRet;
    // A missing or damaged record is not an error: the result is 0 with bValid false, and the
    // callers put in their own defaults.
    bValid = QsEyeAlgoRecordUtils::ReadMultiDevInfo(vecImage.data(), QsEyeAlgoRecordUtils::s_nLabelAt, data) == 0;
    return 0;
}

int CQsEyeProductDataReader::ReadOriOffsetVal(double offsets[3])
{
    QsEyeAlgoRecordUtils::SQsCameraCalibrationExtData data;
    bool bValid = false;
    const int nRet = _ReadLockedRecord(true, data, bValid);
    if (nRet != 0) return nRet;
    for (int i = 0; i < 3; ++i)
        offsets[i] = bValid ? data.dOriOffset[i] : 0.0;
    return 0;
}

int CQsEyeProductDataReader::ReadMultiDeviceYRange(double range[2])
{
    QsEyeAlgoRecordUtils::SQsCameraCalibrationExtData data;
    bool bValid = false;
    // The information level is demanded only of this one type. With no device the flag stays false
    // and the helper returns -1.
    const bool bLevel = m_pDevice != nullptr && m_pDevice->GetDeviceType() == QS_DEVICE_TESSIL;
    const int nRet = _ReadLockedRecord(bLevel, data, bValid);
    if (nRet != 0) return nRet;
    range[0] = bValid ? data.dYRange[0] : s_dWideYMin;
    range[1] = bValid ? data.dYRange[1] : s_dWideYMax;
    return 0;
}

int CQsEyeProductDataReader::ReadMultiDeviceOrder(int& nOrder)
{
    if (m_pDevice == nullptr) return -1;
    std::vector<unsigned char> vecImage;
    const int nRet = ReadMulDevImage(m_pDevice, this, vecImage);
    if (nRet != 0) return nRet;
    std::vector<QsEyeAlgoRecordUtils::SQsMultiCamLabelInfo> vecLabels;
    // The status is not needed: a damaged label record leaves vecLabels empty, so nOrder keeps the
    // caller's value and the call still returns 0.
    QsEyeAlgoRecordUtils::ReadMultiDevLabelData(vecImage.data() + QsEyeAlgoRecordUtils::s_nLabelAt,
                                                QsEyeAlgoRecordUtils::s_nBlockSize - QsEyeAlgoRecordUtils::s_nLabelAt,
                                                vecLabels);
    // The first type 1 label decides, and only if it is exactly 4 bytes long, the size of the
    // signed order value.
    if (!vecLabels.empty() && vecLabels.front().vecData.size() == 4) {
        int32_t n = 0;
        std::memcpy(&n, vecLabels.front().vecData.data(), 4);
        nOrder = n;
    }
    return 0;
}
