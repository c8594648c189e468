// The automatic registers of the laser-line algorithm: the 38 rows of the
// fixed table, then the registers the sensor describes itself.
#include "services/QsXilinxHardwareLaserAlgo.h"

#include <cstring>

#include "QsLogUtils.h"
#include "QsMemBlock.h"
#include "link/QsXilinxEyeCmdExecuter.h"

namespace {

constexpr int QS_ROWS = CQsXilinxHardwareLaserAlgo::s_nTableRows;
constexpr unsigned int QS_AUTO_REG_DEVICE_BASE = 0x800000;
constexpr unsigned int QS_REG_AUTO_COUNT = 0x700064;
constexpr unsigned int QS_REG_AUTO_NAME = 0x700060;
constexpr unsigned int QS_REG_AUTO_TYPE = 0x700058;
constexpr unsigned int QS_CMD_GET_REGISTER = 1;

struct SQsTableRow
{
    unsigned int nAddress;
    const char* pszName;
};

/** Row i's register and display name; the order is the table's, not the address order. */
constexpr SQsTableRow s_arrTable[QS_ROWS] = {
    {0x600004, "SupportSS"},
    {0x600008, "LineDispatchWinSize"},
    {0x60000C, "LineDispatchWinMinThres"},
    {0x600010, "LinePDMinGap"},
    {0x600014, "LinePDRecordEdgePkgFlagIn"},
    {0x600018, "PkInfoPnsrMinCheckLen"},
    {0x60001C, "PkInfoPixelBoundary"},
    {0x600020, "PkInfoMaxLineWidth"},
    {0x600024, "PkInfoPkWpkSameRng"},
    {0x600028, "PkInfoMax3DWidth"},
    {0x60002C, "PkInfoStaureateValTh"},
    {0x600030, "PkInfoGaussLineWidth"},
    {0x600034, "PkInfoGaussMaxDeviation"},
    {0x600038, "RgnMacroRemoveWeakEnd"},
    {0x60003C, "RgnMacroWeakEndChkLen"},
    {0x600040, "RgnMacroMinEnergyK"},
    {0x600044, "RgnMacroValidRgnMinLen"},
    {0x600048, "CalibPtSnrTh"},
    {0x60004C, "CalibBetterPtValTh"},
    {0x600050, "CalibBetterPtRunLenTh"},
    {0x600054, "CalibBetterRgnPtNumTh"},
    {0x600058, "CalibBetterRgnPtNumRatio"},
    {0x60005C, "CalibBetterIterateWinTh"},
    {0x600064, "LrPtGenDistVrTh"},
    {0x600068, "LrPtGenWeakEnhangceFlag"},
    {0x60006C, "LrPtGenStrongSSFlag"},
    {0x600070, "LrPtGenValidSSLenTh"},
    {0x600074, "LrPtGenSupportMultiMatch"},
    {0x600078, "LrPtGenNoisyLenTh"},
    {0x60007C, "LrPtGenSsMaxParallaxDeviTh"},
    {0x600080, "LrPtGenLargeDepthOfField"},
    {0x600084, "LrPtGenMultiChkRunLenTh"},
    {0x60012C, "SmoothingWinSize"},
    {0x600130, "SmoothingDigiGain"},
    {0x600060, "CalibParallaxOffset"},
    {0x600134, "DegenerationTh"},
    {0x600138, "DeGenerationNoiseTh"},
    {0x60013C, "PlaneFlag"},
};

/** Copies a name of at most 63 characters (it ends at the first zero) and its terminator. */
void CopyName(char* pszOut, const char* pSource, size_t nSource)
{
    size_t n = 0;
    while (n < nSource && n + 1 < static_cast<size_t>(CQsXilinxHardwareLaserAlgo::s_nNameSize) && pSource[n] != '\0')
        ++n;
    std::memcpy(pszOut, pSource, n);
    pszOut[n] = '\0';
}

} // namespace

unsigned int CQsXilinxHardwareLaserAlgo::AutoRegAddress(int nIndex)
{
    if (nIndex < 0) return 0;
    if (nIndex < QS_ROWS) return s_arrTable[nIndex].nAddress;
    return QS_AUTO_REG_DEVICE_BASE + 4u * static_cast<unsigned int>(nIndex - QS_ROWS);
}

const char* CQsXilinxHardwareLaserAlgo::TableRowName(int nRow)
{
    return nRow >= 0 && nRow < QS_ROWS ? s_arrTable[nRow].pszName : nullptr;
}

int CQsXilinxHardwareLaserAlgo::_ReadDescription(unsigned int nItem, int nDeviceIndex,
                                                 std::vector<unsigned char>& vecReply)
{
    const uint32_t arrPayload[2] = {nItem, static_cast<uint32_t>(nDeviceIndex)};
    IQsMemBlock* pReply = nullptr;
    const int nRet = m_pExecuter->GetCustomMsg(QS_CMD_GET_REGISTER, reinterpret_cast<const unsigned char*>(arrPayload),
                                               sizeof(arrPayload), &pReply);
    vecReply.clear();
    if (pReply != nullptr) {
        IQsMemBlock::SQsLockMemory mem;
        if (nRet == 0 && pReply->LockMemory(mem)) {
            if (mem.pData != nullptr) vecReply.assign(mem.pData, mem.pData + mem.nSize);
            pReply->UnLockMemory();
        }
        pReply->Release();
    }
    return nRet;
}

int CQsXilinxHardwareLaserAlgo::_ReadDeviceRegCount(bool& bRead)
{
    uint32_t nCount = 0;
    bRead = m_pExecuter->GetRegister(QS_REG_AUTO_COUNT, reinterpret_cast<unsigned char*>(&nCount), 4) == 0;
    if (!bRead) return 0;
    if (nCount > static_cast<uint32_t>(s_nMaxDeviceRegs)) {
        // A count this large is no register list: taking it would mean millions of reads.
        QsLogUtils::PrintLog(QS_LOG_WARNING, "GetAutoRegCount: the sensor reports %u registers, %d taken",
                             static_cast<unsigned int>(nCount), s_nMaxDeviceRegs);
        nCount = static_cast<uint32_t>(s_nMaxDeviceRegs);
    }
    return static_cast<int>(nCount);
}

int CQsXilinxHardwareLaserAlgo::GetAutoRegCount(int* pnStatus)
{
    bool bRead = false;
    const int nCount = _ReadDeviceRegCount(bRead);
    if (pnStatus != nullptr) *pnStatus = 0;
    return QS_ROWS + nCount;
}

int CQsXilinxHardwareLaserAlgo::GetAutoRegName(int nIndex, char* pszName)
{
    if (nIndex < 0 || pszName == nullptr) return -59998;
    if (nIndex < QS_ROWS) {
        CopyName(pszName, s_arrTable[nIndex].pszName, std::strlen(s_arrTable[nIndex].pszName));
        return 0;
    }
    std::vector<unsigned char> vecReply;
    const int nRet = _ReadDescription(QS_REG_AUTO_NAME, nIndex - QS_ROWS, vecReply);
    if (nRet == 0) CopyName(pszName, reinterpret_cast<const char*>(vecReply.data()), vecReply.size());
    return nRet;
}

int CQsXilinxHardwareLaserAlgo::GetAutoRegType(int nIndex, int* pnStatus)
{
    if (nIndex < 0) {
        if (pnStatus != nullptr) *pnStatus = -59998;
        return 0;
    }
    if (nIndex < QS_ROWS) {
        if (pnStatus != nullptr) *pnStatus = 0;
        return 1;
    }
    std::vector<unsigned char> vecReply;
    int nRet = _ReadDescription(QS_REG_AUTO_TYPE, nIndex - QS_ROWS, vecReply);
    // A type reply shorter than one word is no type.
    if (nRet == 0 && vecReply.size() < 4) nRet = -79929;
    int32_t nType = 0;
    if (nRet == 0) std::memcpy(&nType, vecReply.data(), 4);
    if (pnStatus != nullptr) *pnStatus = nRet;
    return nType;
}

int CQsXilinxHardwareLaserAlgo::GetAutoRegVal(int nIndex, unsigned char* pWord)
{
    if (nIndex < 0 || pWord == nullptr) return -59998;
    unsigned char arrWord[4] = {};
    const int nRet = m_pExecuter->GetRegister(AutoRegAddress(nIndex), arrWord, 4);
    if (nRet == 0) std::memcpy(pWord, arrWord, 4);
    return nRet;
}

int CQsXilinxHardwareLaserAlgo::SetAutoRegVal(int nIndex, const unsigned char* pData, unsigned int nSize)
{
    if (nIndex < 0 || pData == nullptr || nSize != 4) return -59998;
    return m_pExecuter->SetRegister(AutoRegAddress(nIndex), pData, 4);
}

int CQsXilinxHardwareLaserAlgo::GetAutoRegVal(const char* pszName, unsigned char* pWord)
{
    if (pszName != nullptr) {
        for (const AutoRegInfo& info : m_vecAutoRegs)
            if (info.szName[0] != '\0' && std::strcmp(info.szName, pszName) == 0) return GetAutoRegVal(info.nIndex, pWord);
    }
    return -80021;
}

int CQsXilinxHardwareLaserAlgo::SetAutoRegVal(const char* pszName, const unsigned char* pData, unsigned int nSize)
{
    if (pszName != nullptr) {
        for (const AutoRegInfo& info : m_vecAutoRegs)
            if (info.szName[0] != '\0' && std::strcmp(info.szName, pszName) == 0) return SetAutoRegVal(info.nIndex, pData, nSize);
    }
    return -80021;
}

void CQsXilinxHardwareLaserAlgo::_BuildAutoRegList()
{
    m_vecAutoRegs.clear();
    const int nCount = GetAutoRegCount(nullptr);
    m_vecAutoRegs.reserve(static_cast<size_t>(nCount));
    for (int i = 0; i < nCount; ++i) {
        AutoRegInfo info{};
        info.nIndex = i;
        // A name that cannot be read stays empty: no name lookup finds it, its index still works.
        if (GetAutoRegName(i, info.szName) != 0) info.szName[0] = '\0';
        m_vecAutoRegs.push_back(info);
    }
}
