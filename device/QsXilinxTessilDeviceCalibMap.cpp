// The calibration map of the laser sensor: the two stereo maps fetched from
// the sensor (or from the local cache file "./MapData/<device id>_SMap.dat"
// while app-data item 50 is on), transposed into rows and handed to the
// kernel's map store.
//
// The cache file is written the first time a device's maps are fetched with
// the switch on and read instead of the sensor from then on; it is never
// refreshed, so a sensor that was calibrated again keeps being served from its
// old file until the file is deleted or the switch is turned off. A file that
// does not hold valid maps of this sensor's map size is ignored: the maps are
// fetched from the sensor and the file is written again.
#include "device/QsXilinxTessilDevice.h"

#include <cstring>
#include <vector>

#include "QsLogUtils.h"
#include "QsUtils.h"
#include "link/QsXilinxEyeCmdExecuter.h"
#include "link/frame/QsXilinxPointConvertor.h"
#include "services/QsDeviceAppDataStore.h"
#include "services/QsDeviceCalibDataOpera.h"

namespace {

constexpr char QS_MAP_DIR[] = "./MapData/";
constexpr unsigned int QS_REG_ROTATE_MAP = 0x3000D8;
constexpr int QS_APP_LOCAL_MAP = 50;

/** A locked block's bytes, or null when it cannot be locked or is shorter than nSize. */
unsigned char* QsLockSized(IQsMemBlock* pBlock, uint32_t nSize)
{
    IQsMemBlock::SQsLockMemory mem;
    if (pBlock == nullptr || !pBlock->LockMemory(mem)) return nullptr;
    if (mem.pData == nullptr || mem.nSize < nSize) {
        pBlock->UnLockMemory();
        return nullptr;
    }
    return mem.pData;
}

} // namespace

void CQsXilinxTessilDevice::_RotateMap(const SQsDx2DPoint* pSource, SQsDx2DPoint* pDestination, unsigned int nWidth,
                                       unsigned int nHeight)
{
    for (unsigned int x = 0; x < nWidth; ++x) {
        for (unsigned int y = 0; y < nHeight; ++y) {
            pDestination[size_t(y) * nWidth + x] = pSource[size_t(x) * nHeight + y];
        }
    }
}

std::string CQsXilinxTessilDevice::MakeStereoMapCachePath(const char* pszDeviceId)
{
    return CQsXilinxPointConvertor::MakeCachePath(pszDeviceId, "_SMap.dat");
}

std::vector<unsigned char> CQsXilinxTessilDevice::BuildStereoMapCache(const unsigned char* pLeft, uint32_t nLeftSize,
                                                                      const unsigned char* pRight, uint32_t nRightSize)
{
    const unsigned char* arrParts[2] = {pLeft, pRight};
    const uint32_t arrSizes[2] = {nLeftSize, nRightSize};
    return CQsXilinxPointConvertor::BuildMapCache(arrParts, arrSizes, 2);
}

bool CQsXilinxTessilDevice::ParseStereoMapCache(const unsigned char* pFile, size_t nFileSize, unsigned char* pLeft,
                                                uint32_t nLeftSize, unsigned char* pRight, uint32_t nRightSize)
{
    unsigned char* arrParts[2] = {pLeft, pRight};
    const uint32_t arrSizes[2] = {nLeftSize, nRightSize};
    return CQsXilinxPointConvertor::ParseMapCache(pFile, nFileSize, arrParts, arrSizes, 2);
}

bool CQsXilinxTessilDevice::_ReadStereoMapFromLocalFile(const char* pszPath, unsigned char* pLeft,
                                                        unsigned int nLeftSize, unsigned char* pRight,
                                                        unsigned int nRightSize)
{
    unsigned char* arrParts[2] = {pLeft, pRight};
    const uint32_t arrSizes[2] = {nLeftSize, nRightSize};
    return CQsXilinxPointConvertor::ReadMapCacheFile(pszPath, arrParts, arrSizes, 2);
}

bool CQsXilinxTessilDevice::_WriteStereoMapToLocalFile(const char* pszPath, const unsigned char* pLeft,
                                                       unsigned int nLeftSize, const unsigned char* pRight,
                                                       unsigned int nRightSize)
{
    const unsigned char* arrParts[2] = {pLeft, pRight};
    const uint32_t arrSizes[2] = {nLeftSize, nRightSize};
    return CQsXilinxPointConvertor::WriteMapCacheFile(pszPath, arrParts, arrSizes, 2);
}

void CQsXilinxTessilDevice::_CreateCalibMap()
{
    if (m_pIMapData != nullptr || m_pExecuter == nullptr) return;
    const uint32_t nSize = GetStereoMapSize();
    if (nSize == 0) return;
    const unsigned int nMapW = m_sDeviceInfo.nImageWidth / m_nMapStepX;
    const unsigned int nMapH = m_sDeviceInfo.nImageHeight / m_nMapStepY;
    IQsMemBlock* pLeft = nullptr;
    IQsMemBlock* pRight = nullptr;
    if (m_bLocalMapLoad == 1) {
        if (QsFilesUtils::DoesDirExist(QS_MAP_DIR) != 0) {
            const int nRet = QsFilesUtils::CreateDir(QS_MAP_DIR);
            if (nRet != 0) {
                QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsXilinxTessilDevice::_CreateCalibMap(): CreateDir Failed: %d",
                                     nRet);
            }
        }
        const std::string strPath = MakeStereoMapCachePath(m_sDeviceInfo.szDeviceID);
        bool bFromFile = false;
        if (!strPath.empty() && m_pBlockPool != nullptr && m_pBlockPool->QueryBlock(nSize, &pLeft) &&
            m_pBlockPool->QueryBlock(nSize, &pRight)) {
            unsigned char* pL = QsLockSized(pLeft, nSize);
            unsigned char* pR = QsLockSized(pRight, nSize);
            bFromFile = pL != nullptr && pR != nullptr &&
                        _ReadStereoMapFromLocalFile(strPath.c_str(), pL, nSize, pR, nSize);
            if (pL != nullptr) pLeft->UnLockMemory();
            if (pR != nullptr) pRight->UnLockMemory();
        }
        if (!bFromFile) {
            QsSafeRelease(&pLeft);
            QsSafeRelease(&pRight);
            if (LoadStereoMapFromDevice(&pLeft, &pRight) && !strPath.empty()) {
                unsigned char* pL = QsLockSized(pLeft, nSize);
                unsigned char* pR = QsLockSized(pRight, nSize);
                if (pL != nullptr && pR != nullptr) _WriteStereoMapToLocalFile(strPath.c_str(), pL, nSize, pR, nSize);
                if (pL != nullptr) pLeft->UnLockMemory();
                if (pR != nullptr) pRight->UnLockMemory();
            }
        }
    } else {
        LoadStereoMapFromDevice(&pLeft, &pRight);
    }
    if (pLeft != nullptr && pRight != nullptr) {
        uint32_t nRotate = 0;
        bool bUsable = true;
        if (_ReadU32(QS_REG_ROTATE_MAP, nRotate) == 0) {
            // The sensor stores its maps column by column: the map store wants rows. Block memory need not
            // be aligned for the entries, so they are transposed in aligned buffers.
            std::vector<SQsDx2DPoint> vecColumn(size_t(nMapW) * nMapH);
            std::vector<SQsDx2DPoint> vecRow(size_t(nMapW) * nMapH);
            for (IQsMemBlock* pBlock : {pLeft, pRight}) {
                unsigned char* p = QsLockSized(pBlock, nSize);
                if (p == nullptr) {
                    bUsable = false;
                    break;
                }
                std::memcpy(vecColumn.data(), p, nSize);
                _RotateMap(vecColumn.data(), vecRow.data(), nMapW, nMapH);
                std::memcpy(p, vecRow.data(), nSize);
                pBlock->UnLockMemory();
            }
        }
        IQsMapStore* pStore = nullptr;
        if (bUsable && QsCreateMapStore(static_cast<int>(m_sDeviceInfo.nImageWidth),
                                        static_cast<int>(m_sDeviceInfo.nImageHeight), m_nMapStepX, m_nMapStepY,
                                        &pStore)) {
            IQsMapData* pMap = nullptr;
            if (pStore->CreateMapData(pLeft, pRight, IQsMapStore::s_nFormatFixed10, m_pBlockPool, &pMap)) {
                _SwapMapData(pMap);
            }
        }
        QsSafeRelease(&pStore);
    }
    QsSafeRelease(&pLeft);
    QsSafeRelease(&pRight);
}

bool CQsXilinxTessilDevice::QueryMapData(IQsMapData** ppMap)
{
    if (ppMap == nullptr) return false;
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    _CreateCalibMap();
    *ppMap = m_pIMapData;
    QsSafeAddRef(m_pIMapData);
    return m_pIMapData != nullptr;
}

int CQsXilinxTessilDevice::ReloadMapData()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    if (m_bCalibROI != 0 && m_pIMapData == nullptr) _UpdateCalibMap(1);
    return 0;
}

void CQsXilinxTessilDevice::ReleaseMapData()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    _SwapMapData(nullptr);
}

void CQsXilinxTessilDevice::_SwapMapData(IQsMapData* pMap)
{
    IQsMapData* pOld = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutexMapData);
        pOld = m_pIMapData;
        m_pIMapData = pMap;
    }
    QsSafeRelease(&pOld);
}

IQsMapData* CQsXilinxTessilDevice::_QueryMapDataRef()
{
    std::lock_guard<std::mutex> lock(m_mutexMapData);
    QsSafeAddRef(m_pIMapData);
    return m_pIMapData;
}

int CQsXilinxTessilDevice::EnableLocalMapDataLoad(unsigned char byOn)
{
    if (m_pAppDataStore == nullptr) return -1;
    const int nRet =
        m_pAppDataStore->WriteAppParam(static_cast<EQsDeviceAppDataParam>(QS_APP_LOCAL_MAP), &byOn, 1);
    if (nRet == 0) m_bLocalMapLoad = byOn;
    return nRet;
}
