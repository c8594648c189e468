// Firmware upload and program management (message 202), the user number, the
// boot loader version, the bulk channels of messages 20, 21 and 22, and the
// maintenance services made on their first query.
#include "device/QsXilinxTessilDevice.h"

#include <cstring>
#include <vector>

#include "QsKernel.h"
#include "core/QsTextUtils.h"
#include "link/QsXilinxEyeCmdExecuter.h"
#include "services/QsOrdaneProductInterface.h"
#include "services/QsHostReadFile.h"
#include "services/QsUpdatePackageSuite.h"
#include "services/QsXilinxDeviceSensorInterface.h"
#include "services/QsXilinxFileSystemOpera.h"

namespace {

constexpr unsigned int s_nMsgProgram = 202;
constexpr unsigned int s_nMsgPeta = 20;
constexpr unsigned int s_nMsgPetaActive = 21;
constexpr unsigned int s_nMsgCustomTrans = 22;

enum : uint32_t
{
    QS_PGM_HEADER = 0,
    QS_PGM_DATA = 1,
    QS_PGM_END = 2,
    QS_PGM_BEGIN = 3,
    QS_PGM_NEW_FLAG = 4,
    QS_PGM_SELECT = 5,
    QS_PGM_CURRENT = 6,
    QS_PGM_KEY = 8,
    QS_PGM_DELETE = 9,
    QS_PGM_ERASE_EMMC = 10,
};

constexpr unsigned int s_nRegUserNumber = 0x100040;
constexpr unsigned int s_nUserNumberSize = 16;
constexpr unsigned int s_nRegFSBLVersion = 0x700020;
constexpr uint32_t s_nSmallChunk = 512;
constexpr uint32_t s_nLargeChunk = 32768;
constexpr uint32_t s_nCustomTransChunk = 0x200000;
constexpr int s_nErrNoFile = -89981;
constexpr int s_nErrShortRead = -89972;
constexpr int s_nErrDamagedPackage = -89997;

#pragma pack(push, 1)
struct SQsPackageKeyBody
{
    uint32_t nSub = QS_PGM_KEY;
    uint32_t nScrambled = 0;
    unsigned char byKey[8] = {};
};
struct SQsHeaderBody
{
    uint32_t nSub = QS_PGM_HEADER;
    uint32_t nLength = 0;
    uint32_t nPackageType = 0;
    char szProject[32] = {};
    char szVersion[32] = {};
};
struct SQsEndBody
{
    uint32_t nSub = QS_PGM_END;
    char szMD5[32] = {};
};
#pragma pack(pop)
static_assert(sizeof(SQsPackageKeyBody) == 16, "package key body");
static_assert(sizeof(SQsHeaderBody) == 76, "header body");
static_assert(sizeof(SQsEndBody) == 36, "end body");

template <class T> bool HandOut(T* pObject, T** ppOut)
{
    if (ppOut == nullptr || pObject == nullptr) return false;
    pObject->AddRef();
    *ppOut = pObject;
    return true;
}

void Report(IQsProgressNotify* pNotify, float fProgress)
{
    if (pNotify != nullptr) pNotify->OnProgress(fProgress, 100.0f);
}

} // namespace

int CQsXilinxTessilDevice::_SendProgramMsg(const void* pBody, unsigned int nLength)
{
    if (m_pExecuter == nullptr) return -79988;
    return m_pExecuter->SetCustomMsg(s_nMsgProgram, static_cast<const unsigned char*>(pBody), nLength, nullptr);
}

int CQsXilinxTessilDevice::WriteUserNumber(const char* pszText)
{
    if (pszText == nullptr) return -79993;
    if (m_pExecuter == nullptr) return -79988;
    unsigned char byText[s_nUserNumberSize];
    _qsstrcpy(reinterpret_cast<char*>(byText), sizeof(byText), pszText);
    return m_pExecuter->SetRegister(s_nRegUserNumber, byText, sizeof(byText));
}

int CQsXilinxTessilDevice::ReadUserNumber(char* pszText)
{
    if (pszText == nullptr) return -79993;
    if (m_pExecuter == nullptr) return -79988;
    return m_pExecuter->GetRegister(s_nRegUserNumber, reinterpret_cast<unsigned char*>(pszText), s_nUserNumberSize);
}

int CQsXilinxTessilDevice::UpdateFile(EQsXilinxUpdateType eType, const char* pszProject, const char* pszVersion,
                                      const char* pszPath, IQsProgressNotify* pNotify)
{
    if (pszPath == nullptr) return -79931;
    const int nExist = QsFilesUtils::IsFileExist(pszPath, 0);
    if (nExist != 0) return nExist;
    CQsHostReadFile file;
    if (!file.Open(pszPath)) return s_nErrNoFile;
    return _UploadFile(eType, pszProject, pszVersion, &file, pNotify);
}

int CQsXilinxTessilDevice::UpdateFile(EQsXilinxUpdateType eType, const char* pszProject, const char* pszVersion,
                                      IQsFile* pFile, IQsProgressNotify* pNotify)
{
    if (pFile == nullptr) return -79931;
    return _UploadFile(eType, pszProject, pszVersion, pFile, pNotify);
}

int CQsXilinxTessilDevice::_UploadFile(EQsXilinxUpdateType eType, const char* pszProject, const char* pszVersion,
                                       IQsFile* pFile, IQsProgressNotify* pNotify)
{
    if (m_pExecuter == nullptr) return -79988;
    const uint32_t nChunkSize = eType == QS_XILINX_UPDATE_1 ? s_nSmallChunk : s_nLargeChunk;
    float fProgress = 0.0f;
    Report(pNotify, fProgress);

    const int64_t nFileSize = pFile->GetSize();
    if (nFileSize < 0 || nFileSize > 0xFFFFFFFFll) return s_nErrShortRead;
    // A file that carries a package sign but whose header sizes do not fit it is damaged:
    // sending it as a plain file would install a broken image.
    if (CQsUpdatePackageSuite::IsDamagedPackage(pFile)) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsXilinxTessilDevice::UpdateFile: damaged package refused");
        return s_nErrDamagedPackage;
    }

    uint32_t nDataLength = static_cast<uint32_t>(nFileSize);
    int64_t nDataPos = 0;
    bool bUpdatePackage = false;
    IQsUpdatePackageSuite::SQsPackageInfo info;
    std::memset(&info, 0, sizeof(info));
    IQsUpdatePackageSuite* pSuite = nullptr;
    SQsHeaderBody header;
    if (QsCreateUpdatePackageCreator(&pSuite) && pSuite != nullptr) {
        SQsPackageKeyBody key;
        int nPos = 0;
        int nSize = 0;
        if (pSuite->IsValidPackage(pFile, &info)) {
            header.nPackageType = 1;
        } else if (pSuite->IsUpdatePackage(pFile, &info) &&
                   pSuite->QueryUpdatePackageDataPos(pFile, key.byKey, nPos, nSize)) {
            header.nPackageType = static_cast<uint32_t>(info.nType);
            bUpdatePackage = true;
            key.nScrambled = 1;
            nDataPos = nPos;
            nDataLength = static_cast<uint32_t>(nSize);
        } else {
            std::memset(&info, 0, sizeof(info));
            if (pszProject != nullptr) _qsstrcpy(info.szProject, 32, pszProject);
            if (pszVersion != nullptr) _qsstrcpy(info.szVersion, 32, pszVersion);
            // The name texts hold at most 31 characters and their terminator.
            info.szProject[31] = '\0';
            info.szVersion[31] = '\0';
        }
        // The sensor takes the key before the upload begins; a refusal does not stop the upload.
        _SendProgramMsg(&key, sizeof(key));
        QsSafeDeleteObject(&pSuite);
    }
    if (pFile->Seek(nDataPos, IQsFile::QS_SEEK_BEGIN) != 0) return s_nErrShortRead;

    const uint32_t arrBegin[2] = {QS_PGM_BEGIN, static_cast<uint32_t>(eType)};
    int nRet = _SendProgramMsg(arrBegin, sizeof(arrBegin));
    if (nRet != 0) return nRet;
    header.nLength = nDataLength;
    std::memcpy(header.szProject, info.szProject, 32);
    std::memcpy(header.szVersion, info.szVersion, 32);
    nRet = _SendProgramMsg(&header, sizeof(header));
    if (nRet != 0) return nRet;

    QsVerifyUtils::SQsMD5Context md5;
    QsVerifyUtils::BeginCalcMD5(md5);
    const uint32_t nChunks = nDataLength / nChunkSize + (nDataLength % nChunkSize != 0 ? 1u : 0u);
    const float fStep = nChunks != 0 ? 100.0f / static_cast<float>(nChunks) : 0.0f;
    std::vector<unsigned char> vecBody(nChunkSize + 64);
    uint32_t nOffset = 0;
    for (uint32_t i = 0; i < nChunks; ++i) {
        uint32_t nLength = nChunkSize;
        if (i + 1 == nChunks && nDataLength % nChunkSize != 0) nLength = nDataLength % nChunkSize;
        int nRead = 0;
        const int nReadRet = pFile->Read(vecBody.data() + 12, nLength, nRead);
        if (nReadRet != 0) return nReadRet;
        if (nRead != static_cast<int>(nLength)) return s_nErrShortRead;
        QsVerifyUtils::CalcMD5(md5, vecBody.data() + 12, nLength);
        const uint32_t arrWords[3] = {QS_PGM_DATA, nOffset, nLength};
        std::memcpy(vecBody.data(), arrWords, sizeof(arrWords));
        nRet = _SendProgramMsg(vecBody.data(), 12 + nLength);
        if (nRet != 0) return nRet;
        nOffset += nLength;
        fProgress += fStep;
        Report(pNotify, fProgress);
    }
    char szDigest[33];
    QsVerifyUtils::EndCalcMD5(md5, szDigest);
    SQsEndBody end;
    std::memcpy(end.szMD5, bUpdatePackage ? info.szMD5 : szDigest, 32);
    nRet = _SendProgramMsg(&end, sizeof(end));
    Report(pNotify, fProgress);
    return nRet;
}

int CQsXilinxTessilDevice::EraseEMMC(unsigned int nFirst, unsigned int nSecond)
{
    const uint32_t arrBody[3] = {QS_PGM_ERASE_EMMC, nFirst, nSecond};
    return _SendProgramMsg(arrBody, sizeof(arrBody));
}

int CQsXilinxTessilDevice::SetNewPgmFlag(unsigned char byFlag)
{
    const uint32_t arrBody[2] = {QS_PGM_NEW_FLAG, byFlag};
    return _SendProgramMsg(arrBody, sizeof(arrBody));
}

int CQsXilinxTessilDevice::SetCurPgm(int nProgram)
{
    const uint32_t arrBody[2] = {QS_PGM_SELECT, static_cast<uint32_t>(nProgram)};
    return _SendProgramMsg(arrBody, sizeof(arrBody));
}

int CQsXilinxTessilDevice::DeleteSysPgm(int nProgram)
{
    const uint32_t arrBody[2] = {QS_PGM_DELETE, static_cast<uint32_t>(nProgram)};
    return _SendProgramMsg(arrBody, sizeof(arrBody));
}

int CQsXilinxTessilDevice::GetCurPgm()
{
    if (m_pExecuter == nullptr) return -1;
    const uint32_t nSub = QS_PGM_CURRENT;
    IQsMemBlock* pReply = nullptr;
    int nProgram = -1;
    if (m_pExecuter->GetCustomMsg(s_nMsgProgram, reinterpret_cast<const unsigned char*>(&nSub), 4, &pReply) == 0 &&
        pReply != nullptr) {
        IQsMemBlock::SQsLockMemory mem;
        if (pReply->LockMemory(mem)) {
            if (mem.pData != nullptr && mem.nSize >= 4) std::memcpy(&nProgram, mem.pData, 4);
            pReply->UnLockMemory();
        }
    }
    QsSafeRelease(&pReply);
    return nProgram;
}

int CQsXilinxTessilDevice::QueryFSBLVersion()
{
    uint32_t nValue = 0;
    if (m_pExecuter == nullptr || _ReadU32(s_nRegFSBLVersion, nValue) != 0) return -1;
    return static_cast<int>(nValue);
}

int CQsXilinxTessilDevice::SendDataToPeta(const unsigned char* pData, unsigned int nLength)
{
    if (pData == nullptr && nLength != 0) return -79931;
    if (m_pExecuter == nullptr) return -79988;
    return m_pExecuter->SetCustomMsg(s_nMsgPeta, pData, nLength, nullptr);
}

int CQsXilinxTessilDevice::ActivePetaLinux(unsigned char byOn)
{
    if (m_pExecuter == nullptr) return -79988;
    const uint32_t nOn = byOn;
    return m_pExecuter->SetCustomMsg(s_nMsgPetaActive, reinterpret_cast<const unsigned char*>(&nOn), 4, nullptr);
}

int CQsXilinxTessilDevice::SendCustomTransData(const unsigned char* pData, unsigned int nLength)
{
    if (pData == nullptr && nLength != 0) return -79931;
    if (m_pExecuter == nullptr) return -79988;
    const uint32_t arrBegin[3] = {1, 1, nLength};
    int nRet = m_pExecuter->SetCustomMsg(s_nMsgCustomTrans, reinterpret_cast<const unsigned char*>(arrBegin),
                                         sizeof(arrBegin), nullptr);
    if (nRet != 0) return nRet;
    std::vector<unsigned char> vecBody(std::min<unsigned int>(nLength, s_nCustomTransChunk) + 16);
    for (uint32_t nOffset = 0; nOffset < nLength;) {
        const uint32_t n = std::min<uint32_t>(nLength - nOffset, s_nCustomTransChunk);
        const uint32_t arrWords[4] = {1, 2, nOffset, n};
        std::memcpy(vecBody.data(), arrWords, sizeof(arrWords));
        std::memcpy(vecBody.data() + 16, pData + nOffset, n);
        nRet = m_pExecuter->SetCustomMsg(s_nMsgCustomTrans, vecBody.data(), 16 + n, nullptr);
        if (nRet != 0) return nRet;
        nOffset += n;
    }
    const uint32_t arrEnd[2] = {1, 3};
    return m_pExecuter->SetCustomMsg(s_nMsgCustomTrans, reinterpret_cast<const unsigned char*>(arrEnd), sizeof(arrEnd),
                                     nullptr);
}

int CQsXilinxTessilDevice::ActivePSChannel(unsigned char byOn)
{
    if (m_pExecuter == nullptr) return -79988;
    const uint32_t arrBody[2] = {2, byOn};
    return m_pExecuter->SetCustomMsg(s_nMsgCustomTrans, reinterpret_cast<const unsigned char*>(arrBody),
                                     sizeof(arrBody), nullptr);
}

bool CQsXilinxTessilDevice::QueryFileSystemOpera(IQsInnerFileSystemOpera** ppOpera)
{
    std::lock_guard<std::mutex> lock(m_mutexMaintenance);
    if (m_pFileSystem == nullptr && m_pExecuter != nullptr) {
        CQsXilinxFileSystemOpera::CreateInstance(m_pExecuter, &m_pFileSystem);
    }
    return HandOut(m_pFileSystem, ppOpera);
}

bool CQsXilinxTessilDevice::QuerySensorInterface(IQsDeviceSensorInterface** ppSensor)
{
    std::lock_guard<std::mutex> lock(m_mutexMaintenance);
    if (m_pSensorInterface == nullptr && m_pExecuter != nullptr) {
        CQsXilinxDeviceSensorInterface::CreateInstance(m_pExecuter, &m_pSensorInterface);
    }
    return HandOut(m_pSensorInterface, ppSensor);
}

bool CQsXilinxTessilDevice::QueryProductInterface(IQsOrdaneProductInterface** ppProduct)
{
    std::lock_guard<std::mutex> lock(m_mutexMaintenance);
    if (m_pProduct == nullptr && m_pExecuter != nullptr) CQsOrdaneProductInterface::CreateInstance(m_pExecuter, &m_pProduct);
    return HandOut(m_pProduct, ppProduct);
}
