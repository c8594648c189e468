/*
 * Keeps the circle parameter sets on the host and matches them with the device through numbered
 * commands. Edits change only the local list and mark it dirty; UpdateDetectParam, which Detect
 * calls first, writes it with command 130. The device's own list and its third parameter come back
 * through OnCommandProc. The list lock guards this shared state but is not held while a command is
 * sent.
 */
#include "detect/QsDetectCircle.h"

#include <cstring>
#include <new>

#include "detect/QsDetectToolCreators.h"

bool QsCreateDetectCircle(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool)
{
    return QsCreateBivaneResultTool<CQsDetectCircle, IQsDetectCircle>(param, pDevice, ppTool);
}

bool CQsDetectCircle::_Init(const SQsCreateDetectParam& param, IQsDevice* pDevice)
{
    if (pDevice == nullptr || pDevice->GetDeviceType() != QS_DEVICE_BIVANE || !_InitBase(param, pDevice)) {
        QsLogUtils::PrintLog(QS_LOG_INFO, "UnSupport This Device");
        return false;
    }
    // Registered before command 131 is sent, since the reply arrives through this object. The flag
    // is set at once, so the destructor also unregisters when the mode switch below fails.
    m_pBivane->RegisterCommandCallBack(this);
    m_bRegistered = true;
    const int nStatus = m_pBivane->SwitchDetectMode(12, nullptr, 0);
    if (nStatus != 0) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Switch Circle %d", nStatus);
        return false;
    }
    m_pBivane->SendCommand(131, nullptr, 0, true, -1); // the device's list comes back through OnCommandProc
    return true;
}

CQsDetectCircle::~CQsDetectCircle()
{
    // Keeps the device from calling into a deleted object.
    if (m_bRegistered && m_pBivane != nullptr) m_pBivane->RegisterCommandCallBack(nullptr);
}

int CQsDetectCircle::Detect()
{
    const int nStatus = UpdateDetectParam();
    if (nStatus != 0) return nStatus;
    return _RequestData();
}

int CQsDetectCircle::ClearDetectParam()
{
    std::lock_guard<std::mutex> lock(m_mutexList);
    m_vecSets.clear();
    _Changed();
    return 0;
}

int CQsDetectCircle::AddDetectParam(const SQs3DCircleParam& set)
{
    SQs3DCircleParam copy = set;
    if (copy.nCount < 0) copy.nCount = 0;
    // Makes the list length agree with nCount: with nCount 3, two values gain a 0 and five values
    // are cut to three.
    copy.vecFirst.resize(static_cast<size_t>(copy.nCount), 0);
    // Locked from here on because the deviation is shared as well. With nCount 3 and the initial
    // deviation of 5, vecSecond becomes 5, 5, 5, whatever the caller put there.
    std::lock_guard<std::mutex> lock(m_mutexList);
    copy.vecSecond.assign(static_cast<size_t>(copy.nCount), m_nMaxDeviation);
    m_vecSets.push_back(std::move(copy));
    _Changed();
    return 0;
}

int CQsDetectCircle::RemoveDetectParam(unsigned int nIndex)
{
    std::lock_guard<std::mutex> lock(m_mutexList);
    if (nIndex >= m_vecSets.size()) return -79945;
    m_vecSets.erase(m_vecSets.begin() + static_cast<long>(nIndex));
    _Changed();
    return 0;
}

int CQsDetectCircle::SetMaxReviation(int nDeviation)
{
    std::lock_guard<std::mutex> lock(m_mutexList);
    m_nMaxDeviation = nDeviation;
    // Each set keeps its number of deviations and only the values change; sets added later take
    // the new value from m_nMaxDeviation.
    for (SQs3DCircleParam& set : m_vecSets) set.vecSecond.assign(set.vecSecond.size(), nDeviation);
    _Changed();
    return 0;
}

int CQsDetectCircle::UpdateDetectParam()
{
    if (m_pBivane == nullptr) return -79993;
    std::vector<unsigned char> vecPayload;
    uint64_t nGeneration = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutexList);
        if (!m_bDirty) return 0;
        vecPayload = QsBuildCircleParamList(m_vecSets);
        // Remembers which state of the list the payload holds. If it is built at generation 7 and
        // a set is added during the send, the generation is 8 afterwards, the list stays dirty and
        // the next call sends it again. A failed send leaves it dirty too.
        nGeneration = m_nGeneration;
    }
    // Sent without the lock: the device may answer through OnCommandProc meanwhile.
    const int nStatus =
        m_pBivane->SendCommand(130, vecPayload.data(), static_cast<unsigned int>(vecPayload.size()), true, -1);
    if (nStatus == 0) {
        std::lock_guard<std::mutex> lock(m_mutexList);
        if (m_nGeneration == nGeneration) m_bDirty = false; // a change made meanwhile still has to go
    }
    return nStatus;
}

int CQsDetectCircle::GetDetectParam(unsigned int nIndex, SQs3DCircleParam& set)
{
    std::lock_guard<std::mutex> lock(m_mutexList);
    if (nIndex >= m_vecSets.size()) return -79945;
    set = m_vecSets[nIndex];
    return 0;
}

int CQsDetectCircle::GetDetectParamCount()
{
    std::lock_guard<std::mutex> lock(m_mutexList);
    return static_cast<int>(m_vecSets.size());
}

int CQsDetectCircle::SetDetectOutputParam(double dValue, unsigned char byFlag)
{
    if (m_pBivane == nullptr) return -79993;
    // Any flag other than 1 is sent as 0, so 2 becomes 0.
    const int32_t nFlag = byFlag == 1 ? 1 : 0;
    unsigned char arrRecord[16];
    {
        std::lock_guard<std::mutex> lock(m_mutexList);
        // The value fills bytes 0 to 7 and the flag bytes 8 to 11. Bytes 12 to 15 stay as
        // GetDetectOutputParam last read them, or zero before that. The local copy lets the
        // command go out without the lock.
        std::memcpy(m_arrOutput, &dValue, 8);
        std::memcpy(m_arrOutput + 8, &nFlag, 4);
        std::memcpy(arrRecord, m_arrOutput, sizeof(arrRecord));
    }
    return m_pBivane->SendCommand(132, arrRecord, sizeof(arrRecord), true, -1);
}

int CQsDetectCircle::GetDetectOutputParam(double& dValue, unsigned char& byFlag)
{
    if (m_pBivane == nullptr) return -79993;
    unsigned char arrReply[64] = {}; // more room than the 16 bytes the reply takes
    const int nStatus = m_pBivane->QueryCommand(133, nullptr, 0, arrReply);
    if (nStatus != 0) return nStatus;
    int32_t nFlag = 0;
    std::memcpy(&dValue, arrReply, 8);
    std::memcpy(&nFlag, arrReply + 8, 4);
    byFlag = nFlag == 1 ? 1 : 0;
    std::lock_guard<std::mutex> lock(m_mutexList);
    // The whole record is kept, so the next SetDetectOutputParam sends the device's last four
    // bytes back unchanged.
    std::memcpy(m_arrOutput, arrReply, sizeof(m_arrOutput));
    return 0;
}

int CQsDetectCircle::SetThirdDetectParam(float* pValues)
{
    if (pValues == nullptr) return -59998;
    if (m_pBivane == nullptr) return -79993;
    return m_pBivane->SendCommand(134, pValues, 12, true, -1);
}

int CQsDetectCircle::GetThirdDetectParam(float* pValues)
{
    if (pValues == nullptr) return -59998;
    if (m_pBivane == nullptr) return -79993;
    const int nStatus = m_pBivane->SendCommand(135, nullptr, 0, true, -1);
    if (nStatus == 0) {
        std::lock_guard<std::mutex> lock(m_mutexList);
        // The floats come from m_arrThird, where OnCommandProc stores the reply to 135, and not
        // from the call itself; before a first reply they are zero.
        std::memcpy(pValues, m_arrThird, sizeof(m_arrThird));
    }
    return nStatus;
}

void CQsDetectCircle::OnCommandProc(int nCode, const unsigned char* pData, unsigned int nLength)
{
    if (nCode == 131) {
        // Parsed into a local list without the lock, so a refused reply leaves the current sets as
        // they were.
        std::vector<SQs3DCircleParam> vecSets;
        if (!QsParseCircleParamList(pData, nLength, vecSets)) {
            QsLogUtils::PrintLog(QS_LOG_WARNING, "Circle list of %u bytes refused", nLength);
            return;
        }
        std::lock_guard<std::mutex> lock(m_mutexList);
        m_vecSets.swap(vecSets);
        m_bDirty = false;
        // The list now equals the device's and needs no writing, but the generation still moves,
        // because the list is no longer the one an UpdateDetectParam under way has built.
        ++m_nGeneration;
    } else if (nCode == 135) {
        if (pData == nullptr || nLength < sizeof(m_arrThird)) return; // a short reply is not taken
        std::lock_guard<std::mutex> lock(m_mutexList);
        std::memcpy(m_arrThird, pData, sizeof(m_arrThird));
    }
}
