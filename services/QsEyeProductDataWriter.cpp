#include "services/QsEyeProductDataWriter.h"

#include <algorithm>
#include <cstring>

#include "QsDxSDK.h"
#include "QsLogUtils.h"
#include "services/QsEyeProductDataReader.h"

namespace {

constexpr int s_nBusy = -10014;
constexpr int s_nReadTries = 3;
constexpr int s_nKindLibrary = 4;
constexpr uint32_t s_nBlock = QsEyeAlgoRecordUtils::s_nBlockSize;

bool IsLaserType(int nType)
{
    return nType >= QS_DEVICE_TESSIL && nType <= QS_DEVICE_ORDANE_EX;
}

} // namespace

bool CQsEyeProductDataWriter::CreateInstance(IQsEyeProductDataWriter** ppOut)
{
    if (ppOut == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Invalid Param");
        return false;
    }
    *ppOut = new CQsEyeProductDataWriter();
    return true;
}

CQsEyeProductDataWriter::~CQsEyeProductDataWriter()
{
    QsSafeRelease(&m_pDevice);
}

int CQsEyeProductDataWriter::AttachDevice(IQsDevice* pDevice)
{
    QsSafeRelease(&m_pDevice);
    if (pDevice == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_INFO, "Device Is Null");
        return -1;
    }
    m_pDevice = pDevice;
    m_pDevice->AddRef();
    // Another device has another directory.
    m_bHeadRead = false;
    m_vecLibs.clear();
    m_pDevice->QueryAlgoDataRange(m_nFirstBlock, m_nEndBlock);
    return 0;
}

void CQsEyeProductDataWriter::DetachDevice()
{
    QsSafeRelease(&m_pDevice);
}

namespace {

bool IsEyeFamily(IQsDevice* pDevice)
{
    const int nType = pDevice->GetDeviceType();
    return nType >= QS_DEVICE_TESSIL && nType <= QS_DEVICE_ORDANE_EX;
}

/** The Ethernet flag of the device's capability flags, which every networked sensor reports. */
constexpr unsigned int s_nEthernetCap = 0x01;

} // namespace

int CQsEyeProductDataWriter::WriteProductID(unsigned char* pID)
{
    if (m_pDevice == nullptr || !IsEyeFamily(m_pDevice)) return -80000;
    auto* pEye = dynamic_cast<IQsEyeDevice*>(m_pDevice);
    if (pEye == nullptr) return -79993;
    return pEye->WriteDeviceID(reinterpret_cast<char*>(pID));
}

int CQsEyeProductDataWriter::WriteSerialNumber(unsigned char* pSerial)
{
    if (m_pDevice == nullptr) return -80000;
    const int nType = m_pDevice->GetDeviceType();
    if (nType == QS_DEVICE_BIVANE) return -80000;
    if (!IsEyeFamily(m_pDevice)) return 0;
    auto* pEye = dynamic_cast<IQsEyeDevice*>(m_pDevice);
    if (pEye == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Hardware Version Not Enough ");
        return -80000;
    }
    if ((m_pDevice->GetDeviceCap() & s_nEthernetCap) == 0) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "No Ethernet Eye");
        return -80000;
    }
    return pEye->WriteSerialNum(pSerial);
}

int CQsEyeProductDataWriter::_ReadLibHead()
{
    if (m_bHeadRead) return 0;
    if (m_pDevice == nullptr || dynamic_cast<IQsEyeDevice*>(m_pDevice) == nullptr) return -80000;
    std::vector<unsigned char> vecBlock(s_nBlock);
    int nRet = 0;
    int nFailed = 0;
    for (int i = 0; i < s_nReadTries; ++i) {
        nRet = m_pDevice->ReadCustomData(0, vecBlock.data(), s_nBlock);
        if (nRet != s_nBusy) break;
        ++nFailed;
    }
    if (nRet != 0) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Device %p: Execute Failed: %d", static_cast<void*>(this), nRet);
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Create Inner Lib Head Failed");
        return nRet;
    }
    if (nFailed > 0) QsLogUtils::PrintLog(QS_LOG_WARNING, "Device %p: Failed Times %d", static_cast<void*>(this), nFailed);
    // A blank or damaged head is an empty (or partial) directory: how a new sensor starts.
    QsEyeAlgoRecordUtils::ReadInnerLibrary(vecBlock.data(), int(vecBlock.size()), m_vecLibs);
    m_bHeadRead = true;
    return 0;
}

int CQsEyeProductDataWriter::_WriteLibHead()
{
    if (m_pDevice == nullptr || dynamic_cast<IQsEyeDevice*>(m_pDevice) == nullptr) return -80000;
    std::vector<unsigned char> vecBlock;
    int nRet = m_nVersion == 3
                   ? QsEyeAlgoRecordUtils::WriteInnerLibrary_v3(m_vecLibs.data(), int(m_vecLibs.size()), vecBlock)
                   : QsEyeAlgoRecordUtils::WriteInnerLibrary(m_vecLibs.data(), int(m_vecLibs.size()), vecBlock);
    if (nRet == 0) nRet = m_pDevice->WriteCustomData(0, vecBlock.data(), uint32_t(vecBlock.size()));
    if (nRet != 0) QsLogUtils::PrintLog(QS_LOG_ERROR, "Create Inner Lib Head Failed");
    return nRet;
}

int CQsEyeProductDataWriter::_QueryCurFreeBlock(std::vector<SQsBlockRange>& vecFree, unsigned int& nFreeBlocks)
{
    const int nRet = _ReadLibHead();
    if (nRet != 0) return nRet;
    std::vector<SQsBlockRange> vecUsed;
    for (const SQsEyeInnerAlgoLibInfoEx& e : m_vecLibs)
        vecUsed.insert(vecUsed.end(), e.vecBlockRange.begin(), e.vecBlockRange.end());
    vecUsed.push_back({QsEyeAlgoRecordUtils::s_nMulDevBlock, QsEyeAlgoRecordUtils::s_nMulDevBlock + 1});
    std::sort(vecUsed.begin(), vecUsed.end(),
              [](const SQsBlockRange& a, const SQsBlockRange& b) { return a.nFirst < b.nFirst; });
    nFreeBlocks = 0;
    uint32_t nCursor = m_nFirstBlock;
    for (const SQsBlockRange& run : vecUsed) {
        // Runs of a damaged directory that overlap or fall outside the range give no free space.
        if (run.nFirst > nCursor && run.nFirst <= m_nEndBlock) {
            vecFree.push_back({nCursor, run.nFirst});
            nFreeBlocks += run.nFirst - nCursor;
        }
        if (run.nEnd > nCursor) nCursor = std::min(run.nEnd, m_nEndBlock);
    }
    if (nCursor < m_nEndBlock) {
        vecFree.push_back({nCursor, m_nEndBlock});
        nFreeBlocks += m_nEndBlock - nCursor;
    }
    return 0;
}

int CQsEyeProductDataWriter::_WriteBlockData(int nKind, const unsigned char* pData, unsigned int nSize,
                                             const std::vector<SQsBlockRange>& vecRuns,
                                             IQsEyeProductDataWriteProgressNotify* pNotify)
{
    if (vecRuns.empty()) return -79932;
    if (m_pDevice == nullptr || dynamic_cast<IQsEyeDevice*>(m_pDevice) == nullptr) return -80000;
    uint64_t nBlocks = 0;
    for (const SQsBlockRange& run : vecRuns) {
        nBlocks += run.nEnd - run.nFirst;
        QsLogUtils::PrintLog(QS_LOG_INFO, "%d~%d", int(run.nEnd), int(run.nFirst));
    }
    if (nBlocks * s_nBlock < nSize) return -79932;
    std::vector<unsigned char> vecBuffer(size_t(nBlocks * s_nBlock), 0);
    if (nSize != 0) std::memcpy(vecBuffer.data(), pData, nSize);
    unsigned int nDone = 0;
    for (const SQsBlockRange& run : vecRuns) {
        for (uint32_t b = run.nFirst; b < run.nEnd; ++b) {
            const int nRet = m_pDevice->WriteCustomData(b * s_nBlock, vecBuffer.data() + size_t(nDone) * s_nBlock, s_nBlock);
            if (nRet != 0) return nRet;
            ++nDone;
            if (pNotify != nullptr) pNotify->OnWriteProgress(nKind, nDone, unsigned(nBlocks));
        }
    }
    return 0;
}

int CQsEyeProductDataWriter::WriteInnerLib(const SQsEyeInnerAlgoLibInfo& info, const unsigned char* pData,
                                           unsigned int nSize, unsigned int nExtra1, unsigned int nExtra2,
                                           IQsEyeProductDataWriteProgressNotify* pNotify)
{
    if (m_pDevice == nullptr) return -80000;
    if (pData == nullptr && nSize != 0) return -79931;
    std::vector<SQsBlockRange> vecFree;
    unsigned int nFree = 0;
    _QueryCurFreeBlock(vecFree, nFree);
    if (uint64_t(nFree) * s_nBlock < nSize) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Space Not Enough %d", int(uint64_t(nFree) * s_nBlock));
        return -79932;
    }
    uint32_t nNeed = nSize / s_nBlock + (nSize % s_nBlock != 0 ? 1 : 0);
    SQsEyeInnerAlgoLibInfoEx entry;
    entry.info = info;
    entry.nExtra1 = nExtra1;
    entry.nExtra2 = nExtra2;
    for (const SQsBlockRange& run : vecFree) {
        if (nNeed == 0) break;
        const uint32_t nLength = run.nEnd - run.nFirst;
        if (nLength >= nNeed) {
            entry.vecBlockRange.push_back({run.nFirst, run.nFirst + nNeed});
            nNeed = 0;
        } else {
            entry.vecBlockRange.push_back(run);
            nNeed -= nLength;
        }
    }
    const int nWrite = _WriteBlockData(s_nKindLibrary, pData, nSize, entry.vecBlockRange, pNotify);
    if (nWrite != 0) return nWrite;
    bool bFound = false;
    for (SQsEyeInnerAlgoLibInfoEx& e : m_vecLibs) {
        if (std::strncmp(e.info.szName, info.szName, sizeof(e.info.szName)) != 0) continue;
        e.info = entry.info;
        e.vecBlockRange = entry.vecBlockRange;
        e.nExtra1 = nExtra1;
        e.nExtra2 = nExtra2;
        bFound = true;
    }
    if (!bFound) m_vecLibs.push_back(entry);
    return _WriteLibHead();
}

int CQsEyeProductDataWriter::ClearInnerLib()
{
    m_vecLibs.clear();
    m_bHeadRead = true;
    return _WriteLibHead();
}

int CQsEyeProductDataWriter::RemoveInnerLib(const char* pszName)
{
    if (pszName == nullptr) return -79935;
    const int nRet = _ReadLibHead();
    if (nRet != 0) return nRet;
    for (auto it = m_vecLibs.begin(); it != m_vecLibs.end(); ++it) {
        if (std::strncmp(it->info.szName, pszName, sizeof(it->info.szName)) == 0) {
            m_vecLibs.erase(it);
            return _WriteLibHead();
        }
    }
    return -79935;
}

int CQsEyeProductDataWriter::QueryInnerLibInfo(SQsEyeInnerAlgoLibInfo* pInfos, unsigned int& nCount)
{
    _ReadLibHead();
    if (pInfos != nullptr) {
        const size_t n = std::min<size_t>(nCount, m_vecLibs.size());
        for (size_t i = 0; i < n; ++i)
            pInfos[i] = m_vecLibs[i].info;
    }
    nCount = unsigned(m_vecLibs.size());
    return 0;
}

int CQsEyeProductDataWriter::QueryFreeSpaceBlockCount(unsigned int& nFreeBlocks, unsigned int& nEndBlock)
{
    std::vector<SQsBlockRange> vecFree;
    const int nRet = _QueryCurFreeBlock(vecFree, nFreeBlocks);
    nEndBlock = m_nEndBlock;
    return nRet;
}

template <class F> int CQsEyeProductDataWriter::_ChangeMulDevBlock(bool bTypeCheck, bool bStopOnBivaneReadFailure, F&& fnChange)
{
    if (m_pDevice == nullptr) return -80000;
    const int nType = m_pDevice->GetDeviceType();
    if (bTypeCheck && nType != QS_DEVICE_BIVANE && !IsLaserType(nType)) return -80000;
    std::vector<unsigned char> vecImage(s_nBlock, 0);
    const bool bBivane = bTypeCheck && nType == QS_DEVICE_BIVANE;
    auto* pEx = bBivane ? dynamic_cast<IQsBivaneDataExInterface*>(m_pDevice) : nullptr;
    bool bHasImage = true;
    if (bBivane) {
        if (pEx == nullptr) return -80000;
        unsigned int nLength = s_nBlock;
        const int nRet = pEx->ReadExData(vecImage.data(), nLength);
        if (nRet != 0 && bStopOnBivaneReadFailure) return nRet;
        bHasImage = nRet == 0 && nLength != 0;
        if (nLength < s_nBlock) std::memset(vecImage.data() + nLength, 0, s_nBlock - nLength);
    } else {
        if (dynamic_cast<IQsEyeDevice*>(m_pDevice) == nullptr) return -80000;
        const int nRet = m_pDevice->ReadCustomData(QsEyeAlgoRecordUtils::s_nMulDevOffset, vecImage.data(), s_nBlock);
        if (nRet != 0) return nRet;
    }
    fnChange(vecImage, bHasImage, bBivane);
    if (bBivane) return pEx->WriteExData(vecImage.data(), s_nBlock);
    return _WriteBlockData(s_nKindLibrary, vecImage.data(), s_nBlock,
                           {{QsEyeAlgoRecordUtils::s_nMulDevBlock, QsEyeAlgoRecordUtils::s_nMulDevBlock + 1}}, nullptr);
}

namespace {

/** The stored record, or a fresh one (index -1, zeros) when the image holds none. */
QsEyeAlgoRecordUtils::SQsCameraCalibrationExtData RecordOf(const std::vector<unsigned char>& vecImage, bool bHasImage)
{
    QsEyeAlgoRecordUtils::SQsCameraCalibrationExtData data;
    if (bHasImage) QsEyeAlgoRecordUtils::ReadMultiDevInfo(vecImage.data(), QsEyeAlgoRecordUtils::s_nLabelAt, data);
    return data;
}

} // namespace

int CQsEyeProductDataWriter::WriteMulDevData(unsigned int nIndex, const double matrix[3][4], const double yRange[2])
{
    if (matrix == nullptr) return -79931;
    return _ChangeMulDevBlock(true, false, [&](std::vector<unsigned char>& vecImage, bool bHasImage, bool bBivane) {
        QsEyeAlgoRecordUtils::SQsCameraCalibrationExtData data = RecordOf(vecImage, bHasImage);
        data.nDeviceIdx = int32_t(nIndex);
        std::memcpy(data.dCalibMatrix, matrix, sizeof(data.dCalibMatrix));
        if (!bBivane && yRange != nullptr) {
            data.dYRange[0] = yRange[0];
            data.dYRange[1] = yRange[1];
        }
        QsEyeAlgoRecordUtils::WriteMultiDevInfo(data, vecImage);
    });
}

int CQsEyeProductDataWriter::WriteMulDevOrder(int nOrder)
{
    return _ChangeMulDevBlock(true, true, [&](std::vector<unsigned char>& vecImage, bool, bool) {
        unsigned char* pLabels = vecImage.data() + QsEyeAlgoRecordUtils::s_nLabelAt;
        const unsigned int nLength = s_nBlock - QsEyeAlgoRecordUtils::s_nLabelAt;
        std::vector<QsEyeAlgoRecordUtils::SQsMultiCamLabelInfo> vecLabels;
        if (QsEyeAlgoRecordUtils::ReadMultiDevLabelData(pLabels, nLength, vecLabels) != 0) vecLabels.clear();
        std::vector<unsigned char> vecOrder(4);
        const int32_t n = nOrder;
        std::memcpy(vecOrder.data(), &n, 4);
        if (vecLabels.empty()) {
            QsEyeAlgoRecordUtils::SQsMultiCamLabelInfo label;
            label.nType = 1;
            vecLabels.push_back(label);
        }
        vecLabels.front().vecData = vecOrder;
        QsEyeAlgoRecordUtils::WriteMultiDevLabelData(vecLabels, pLabels, nLength);
    });
}

int CQsEyeProductDataWriter::WriteOriOffsetVal(const double offsets[3])
{
    if (offsets == nullptr) return -79931;
    return _ChangeMulDevBlock(false, false, [&](std::vector<unsigned char>& vecImage, bool bHasImage, bool) {
        QsEyeAlgoRecordUtils::SQsCameraCalibrationExtData data = RecordOf(vecImage, bHasImage);
        std::memcpy(data.dOriOffset, offsets, sizeof(data.dOriOffset));
        QsEyeAlgoRecordUtils::WriteMultiDevInfo(data, vecImage);
    });
}
