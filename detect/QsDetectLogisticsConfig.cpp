// The configuration container of the code recognizer, kept in the sensor's
// application data: a 512-byte head at 0 ("QSDB", length 8, version 1,
// payload size, "QSDE", zeros) and the payload at 512 (entry count 4, then
// each file behind its size). Integers are 32-bit, host byte order.
#include "detect/QsDetectLogistics.h"

#include <cstring>

#include "QsLogUtils.h"
#include "QsUtils.h"
#include "services/QsAppDataFlashMap.h"

namespace {

constexpr uint32_t s_nHeadSize = 512;
constexpr uint32_t s_nPayloadAt = 512;
// The writer's loop, the count the reader accepts and the length of both output arrays of
// ReadConfigData all rest on this number.
constexpr int32_t s_nEntries = 4;
// Four empty files still need the 4-byte count and four 4-byte sizes: 4 + 4 x 4 = 20.
constexpr int32_t s_nMinPayload = 20;
constexpr int32_t s_nMaxPayload = 0x400000;
constexpr int s_nErrDamaged = -89997;
constexpr int s_nErrInvalidParam = -59998;

const SQsAppDataArea& ContainerRow()
{
    return s_arrAppDataAreas[QS_APPDATA_LOGISTICS_CONFIG];
}

} // namespace

// Builds the whole payload in memory before the first device write, so a missing, oversized or
// short file leaves the sensor's data untouched. pPaths must point to four rows of 256 characters.
// Errors of the device are passed on as they come.
int CQsDetectLogistics::WriteConfigData(const char (*pPaths)[256])
{
    if (pPaths == nullptr || m_pDevice == nullptr) return s_nErrInvalidParam;
    std::vector<unsigned char> vecPayload(4);
    std::memcpy(vecPayload.data(), &s_nEntries, 4);
    for (int i = 0; i < s_nEntries; ++i) {
        // One byte longer than a row and zeroed, so a path that fills all 256 characters still
        // ends in a zero.
        char szPath[257] = {};
        std::memcpy(szPath, pPaths[i], 256);
        const int64_t nSize = QsFilesUtils::GetFileSize(szPath);
        // The upper limit also keeps the later cast to a 32-bit size exact. An empty file passes
        // and becomes an entry of size 0.
        if (nSize < 0 || nSize > s_nMaxPayload) {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsDetectLogistics: configuration file %s cannot be read", szPath);
            return s_nErrInvalidParam;
        }
        const size_t nAt = vecPayload.size();
        vecPayload.resize(nAt + 4 + static_cast<size_t>(nSize));
        const int32_t nEntry = static_cast<int32_t>(nSize);
        std::memcpy(vecPayload.data() + nAt, &nEntry, 4);
        // A file that reads shorter than it is would shift every later entry: refused.
        if (nSize != 0 && QsFilesUtils::ReadFile(szPath, vecPayload.data() + nAt + 4, static_cast<uint64_t>(nSize)) != nSize) {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsDetectLogistics: configuration file %s read short", szPath);
            return s_nErrInvalidParam;
        }
    }
    const uint64_t nPayload = vecPayload.size() + 4 * 4; // the sum of the files plus 20
    if (nPayload > s_nMaxPayload || s_nPayloadAt + nPayload > ContainerRow().nLength) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsDetectLogistics: configuration payload of %llu bytes does not fit",
                             static_cast<unsigned long long>(nPayload));
        return s_nErrInvalidParam;
    }
    // The size in the head counts the entry count and the size fields too: files of 100, 0, 50 and
    // 10 bytes give 4 + 16 + 160 = 180.
    const int32_t nPayloadSize = static_cast<int32_t>(vecPayload.size());
    unsigned char arrHead[s_nHeadSize] = {};
    std::memcpy(arrHead, "QSDB", 4);
    const uint32_t arrFields[2] = {8, 1};
    std::memcpy(arrHead + 4, arrFields, 8);
    std::memcpy(arrHead + 12, &nPayloadSize, 4);
    std::memcpy(arrHead + 16, "QSDE", 4);
    int nRet = m_pDevice->WriteAppData(ContainerRow().nFirst, arrHead, s_nHeadSize);
    if (nRet != 0) return nRet;
    nRet = m_pDevice->WriteAppData(ContainerRow().nFirst + s_nPayloadAt, vecPayload.data(),
                                   static_cast<unsigned int>(vecPayload.size()));
    // The member takes the new payload after both writes succeeded. The old buffer is freed on
    // return, so pointers handed out by an earlier ReadConfigData end here.
    if (nRet == 0) m_vecConfigPayload.swap(vecPayload);
    return nRet;
}

// Hands out pointers into m_vecConfigPayload, not copies: they hold until the next successful read
// or write. Both arrays need four elements and are filled after the last check, so a failure
// leaves them and the kept payload as they were.
int CQsDetectLogistics::ReadConfigData(const unsigned char** ppData, int* pSizes)
{
    if (ppData == nullptr || pSizes == nullptr || m_pDevice == nullptr) return s_nErrInvalidParam;
    unsigned char arrHead[s_nHeadSize] = {};
    int nRet = m_pDevice->ReadAppData(ContainerRow().nFirst, arrHead, s_nHeadSize);
    if (nRet != 0) return nRet;
    uint32_t nVersion = 0;
    int32_t nPayload = 0;
    std::memcpy(&nVersion, arrHead + 8, 4);
    std::memcpy(&nPayload, arrHead + 12, 4);
    // -1 means that no container of this version is there, while s_nErrDamaged reports one whose
    // sizes or count do not add up.
    if (std::memcmp(arrHead, "QSDB", 4) != 0 || nVersion != 1) return -1;
    // Checked before the allocation, since the size comes from the device. The minimum also
    // guarantees the 4 bytes of the entry count read below.
    if (nPayload < s_nMinPayload || nPayload > s_nMaxPayload ||
        s_nPayloadAt + static_cast<uint64_t>(nPayload) > ContainerRow().nLength) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsDetectLogistics: configuration payload size %d refused", nPayload);
        return s_nErrDamaged;
    }
    std::vector<unsigned char> vecPayload(static_cast<size_t>(nPayload));
    nRet = m_pDevice->ReadAppData(ContainerRow().nFirst + s_nPayloadAt, vecPayload.data(),
                                  static_cast<unsigned int>(nPayload));
    if (nRet != 0) return nRet;
    int32_t nCount = 0;
    std::memcpy(&nCount, vecPayload.data(), 4);
    if (nCount != s_nEntries) return s_nErrDamaged;
    size_t arrAt[s_nEntries] = {};
    int arrSizes[s_nEntries] = {};
    size_t nPos = 4;
    // nPos never passes the end of the payload, so the subtractions cannot wrap. With sizes 10, 0,
    // 5 and 1 in a payload of 36 bytes the data starts at 8, 22, 26 and 35, and nPos ends at 36.
    for (int i = 0; i < s_nEntries; ++i) {
        int32_t nSize = 0;
        if (vecPayload.size() - nPos < 4) return s_nErrDamaged;
        std::memcpy(&nSize, vecPayload.data() + nPos, 4);
        nPos += 4;
        if (nSize < 0 || static_cast<size_t>(nSize) > vecPayload.size() - nPos) return s_nErrDamaged;
        arrAt[i] = nPos;
        arrSizes[i] = nSize;
        nPos += static_cast<size_t>(nSize);
    }
    // The recognizer keeps pointers into the payload: it is only replaced by a whole container.
    m_vecConfigPayload.swap(vecPayload);
    for (int i = 0; i < s_nEntries; ++i) {
        ppData[i] = m_vecConfigPayload.data() + arrAt[i];
        pSizes[i] = arrSizes[i];
    }
    return 0;
}
