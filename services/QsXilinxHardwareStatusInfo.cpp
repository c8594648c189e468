/*
 * Reads the version text and groups of three floats from the sensor's registers, and switches the
 * chip information on or off. The version is kept in the object after the first successful read,
 * whereas chip values are fetched on each call.
 */
#include "services/QsXilinxHardwareStatusInfo.h"

#include <cstring>
#include <new>

#include "link/QsXilinxEyeCmdExecuter.h"

namespace {
constexpr unsigned int s_nRegPLVersion = 0x100094;
constexpr unsigned int s_nRegChipInfoSwitch = 0x100098;
constexpr unsigned int s_nRegChipInfo = 0x220000;
} // namespace

bool CQsXilinxHardwareStatusInfo::CreateInstance(CQsXilinxEyeCmdExecuter* pExecuter, IQsTessilDevice* pDevice,
                                                 IQsHardwareStatusInfo** ppInfo)
{
    if (ppInfo == nullptr) return false;
    *ppInfo = nullptr;
    if (pExecuter == nullptr || pDevice == nullptr) return false;
    CQsXilinxHardwareStatusInfo* pInfo = new (std::nothrow) CQsXilinxHardwareStatusInfo();
    if (pInfo == nullptr) return false;
    // Stored without AddRef, unlike the executer, whose reference the destructor releases.
    pInfo->m_pIDevice = pDevice;
    pInfo->m_pExecuter = pExecuter;
    pExecuter->AddRef();
    *ppInfo = pInfo;
    return true;
}

CQsXilinxHardwareStatusInfo::~CQsXilinxHardwareStatusInfo()
{
    QsSafeRelease(&m_pExecuter);
}

// The returned text belongs to this object and lasts as long as it does. A failed read returns
// null and leaves the cache empty, so the next call asks the sensor again; an empty version is
// also read again.
const char* CQsXilinxHardwareStatusInfo::QueryPLVersion()
{
    if (m_szPLVersion[0] == '\0') {
        // Read into a local first, so a failed read cannot leave partial text in the cache.
        char szRead[32];
        if (m_pExecuter->GetRegister(s_nRegPLVersion, reinterpret_cast<unsigned char*>(szRead), 32) != 0) {
            return nullptr;
        }
        std::memcpy(m_szPLVersion, szRead, 32);
        m_szPLVersion[32] = '\0';
    }
    return m_szPLVersion;
}

// Kinds 1 to 4 select blocks 0x10 bytes apart: kind 1 reads at 0x220000 and kind 3 at 0x220020.
// Other kinds give -80000 without a read, and the outputs are set only on success.
int CQsXilinxHardwareStatusInfo::QueryChipInfo(EQsDevChipInfo eKind, float& fA, float& fB, float& fC)
{
    if (eKind < 1 || eKind > 4) return -80000;
    float arrValues[3] = {0.0f, 0.0f, 0.0f};
    const unsigned int nAddress = s_nRegChipInfo + 0x10u * static_cast<unsigned int>(eKind - 1);
    const int nRet = m_pExecuter->GetRegister(nAddress, reinterpret_cast<unsigned char*>(arrValues), 12);
    if (nRet != 0) return nRet;
    fA = arrValues[0];
    fB = arrValues[1];
    fC = arrValues[2];
    return 0;
}

int CQsXilinxHardwareStatusInfo::EnableChipInfo(unsigned char byOn)
{
    const uint32_t nValue = byOn;
    return m_pExecuter->SetRegister(s_nRegChipInfoSwitch, reinterpret_cast<const unsigned char*>(&nValue), 4);
}
