// Program list, dust-cover servo moves, stereo-map transfer and the laser-plane parameters.
#include "device/QsXilinxTessilDevice.h"

#include <cmath>
#include <cstring>

#include "core/QsTextUtils.h"
#include "link/QsXilinxEyeCmdExecuter.h"
#include "services/QsDeviceCalibDataOpera.h"
#include "services/QsXilinxDevSwingMotorDevice.h"

namespace {

constexpr unsigned int s_nMsgProgram = 202;
constexpr unsigned int s_nMsgStereoMap = 204;
constexpr uint32_t s_nSubProgramList = 7;
constexpr uint32_t s_nProgramRecordSize = 64;

} // namespace

// Asks the sensor for its programs and returns a pointer into m_vecProgramList, so the result is
// valid only until the next call. A failed query and an empty list look the same to the caller:
// null and a count of 0.
CQsXilinxTessilDevice::SQsSystemProjectInfo* CQsXilinxTessilDevice::QueryPgmList(int& nCount)
{
    m_vecProgramList.clear();
    nCount = 0;
    if (m_pExecuter == nullptr) return nullptr;
    const uint32_t nSub = s_nSubProgramList;
    IQsMemBlock* pReply = nullptr;
    const int nRet =
        m_pExecuter->GetCustomMsg(s_nMsgProgram, reinterpret_cast<const unsigned char*>(&nSub), 4, &pReply);
    IQsMemBlock::SQsLockMemory mem;
    if (nRet == 0 && pReply != nullptr && pReply->LockMemory(mem)) {
        uint32_t nListed = 0;
        if (mem.pData != nullptr && mem.nSize >= 4) std::memcpy(&nListed, mem.pData, 4);
        // The count comes from the sensor: it must fit the records actually sent.
        const uint32_t nThere = mem.nSize >= 4 ? (mem.nSize - 4) / s_nProgramRecordSize : 0;
        // A reply of 132 bytes has room for (132 - 4) / 64 = 2 records, so a count of 3 is refused
        // and the list stays empty. The copy below needs SQsSystemProjectInfo to be exactly 64
        // bytes, like the record sent.
        if (nListed <= nThere) {
            m_vecProgramList.resize(nListed);
            if (nListed != 0) std::memcpy(m_vecProgramList.data(), mem.pData + 4, nListed * s_nProgramRecordSize);
        } else {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsXilinxTessilDevice::QueryPgmList: count %u, %u records sent",
                                 nListed, nThere);
        }
        pReply->UnLockMemory();
    }
    QsSafeRelease(&pReply);
    nCount = static_cast<int>(m_vecProgramList.size());
    return m_vecProgramList.empty() ? nullptr : m_vecProgramList.data();
}

// Reports whether a swing motor is there and creates its object on first discovery. If the
// capability read fails, byFound is not written, so the return code must be checked first.
int CQsXilinxTessilDevice::FindSwingMotor(unsigned char& byFound)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    if (m_pSwing != nullptr) {
        byFound = 1;
        return 0;
    }
    // A motor fitted after the sensor was opened shows in a fresh capability word.
    const int nRet = _ReadU32(0x100034, m_sCapability.nValue);
    if (nRet != 0) return nRet;
    if (m_sCapability.Has(9) && m_pExecuter != nullptr) {
        IQsSwingMotorDevice* pSwing = nullptr;
        CQsXilinxDevSwingMotorDevice::CreateInstance(m_pExecuter, this, m_pAppDataStore, &pSwing);
        // The workers read the pointer without the device lock: it is published whole, once.
        __atomic_store_n(&m_pSwing, pSwing, __ATOMIC_RELEASE);
    }
    byFound = m_pSwing != nullptr ? 1 : 0;
    return 0;
}

// Moves the dust cover by the actuator when there is one, otherwise by stepping the servo width
// register from its current value towards the wanted end. The widths are unsigned, so the closed
// width must not be smaller than the open one.
int CQsXilinxTessilDevice::CoverCamera(unsigned char byClose)
{
    if (m_pExecuter == nullptr) return -79988;
    if (IQsSwingMotorCoverInterface* pCover = _QueryActuator()) return _CoverByActuator(pCover, byClose);
    const uint32_t nClosed = m_sServoData.nClosedWidth;
    const uint32_t nOpen = m_sServoData.nOpenWidth;
    const uint32_t nMoves = m_sServoData.nMoveCount;
    // A move count of 0 from the sensor or a caller means no intermediate step, not a division by 0.
    const uint32_t nStep = nMoves != 0 ? (nClosed - nOpen) / nMoves : 0;
    double dDelay = static_cast<double>(m_sServoData.nWaitTimeMs);
    // The delay shrinks to about 2 ms at mid-travel and grows again after it. With a wait of 20 ms
    // and 10 moves the change is 3.6, so the sleeps run 20, 16.4, 12.8, 9.2, 5.6, 2, 5.6 and so
    // on.
    const double dChange = nMoves != 0 ? (static_cast<double>(m_sServoData.nWaitTimeMs) - 2.0) * 2.0 / nMoves : 0.0;
    uint32_t nWidth = nClosed;
    _ReadU32(s_nRegServoWidth, nWidth);
    for (uint32_t i = 0; i < nMoves; ++i) {
        if (byClose != 0) {
            if (nWidth > nClosed) break;
        } else if (nWidth < nOpen) {
            break;
        }
        _WriteU32(s_nRegServoWidth, nWidth);
        if (byClose != 0) {
            nWidth += nStep;
        } else {
            // The first test prevents an unsigned wrap: width 50 less step 100 would become a huge
            // width. The second stops before the open position is passed.
            if (nWidth < nStep || nWidth - nStep < nOpen) break;
            nWidth -= nStep;
        }
        if (dDelay > 0.0) QsSleep(static_cast<unsigned int>(dDelay));
        dDelay = i < nMoves / 2 ? dDelay - dChange : dDelay + dChange;
    }
    // Integer division can leave the steps short of the end, so the exact target is written last.
    // From 500 to 2500 in 30 moves the step is 66, and the loop's last write when closing is 2414.
    _WriteU32(s_nRegServoWidth, byClose != 0 ? nClosed : nOpen);
    return 0;
}

// Size in bytes of one map, at 8 bytes per grid point. An image of 1280 x 1024 with steps of 2
// gives 640 * 512 * 8 = 2621440. A step of 0 or a size beyond 32 bits gives 0, which
// LoadStereoMapFromDevice treats as a failure.
uint32_t CQsXilinxTessilDevice::GetStereoMapSize() const
{
    if (m_nMapStepX == 0 || m_nMapStepY == 0) return 0;
    const uint64_t nSize = uint64_t(m_sDeviceInfo.nImageWidth / m_nMapStepX) * (m_sDeviceInfo.nImageHeight / m_nMapStepY) * 8u;
    return nSize > 0xFFFFFFFFull ? 0u : static_cast<uint32_t>(nSize);
}

// Hands the caller a reference to both maps, or returns false with neither. The route depends on
// the transfer value: exactly 1000 uses custom messages, anything else the calibration store.
bool CQsXilinxTessilDevice::LoadStereoMapFromDevice(IQsMemBlock** ppLeft, IQsMemBlock** ppRight)
{
    if (ppLeft == nullptr || ppRight == nullptr) return false;
    *ppLeft = nullptr;
    *ppRight = nullptr;
    if (m_pExecuter == nullptr) return false;
    const uint32_t nSize = GetStereoMapSize();
    if (nSize == 0) return false;
    uint32_t nTransfer = 1000;
    if (_ReadU32(0x710018, nTransfer) != 0) nTransfer = 1000;
    uint32_t nLinkSpeed = 0;
    std::memcpy(&nLinkSpeed, m_sDeviceInfo.byNetCardInfo + (1080 - 800), 4);
    // The smaller value decides, so a register value of 1000 over a link of 100 takes the
    // calibration store route.
    if (nLinkSpeed < nTransfer) nTransfer = nLinkSpeed;
    if (nTransfer != 1000) {
        // Slower links read the maps as data areas through the calibration store, into pool blocks.
        if (m_pCalibData == nullptr || m_pBlockPool == nullptr) return false;
        IQsMemBlock* arrBlock[2] = {nullptr, nullptr};
        bool bRead = m_pBlockPool->QueryBlock(nSize, &arrBlock[0]) && m_pBlockPool->QueryBlock(nSize, &arrBlock[1]);
        for (int i = 0; i < 2 && bRead; ++i) {
            IQsMemBlock::SQsLockMemory mem;
            bRead = arrBlock[i]->LockMemory(mem) && mem.pData != nullptr && mem.nSize >= nSize;
            // The left map is number 1 here and the right one 0, unlike the message route below,
            // which asks for 1 and then 2.
            if (bRead) bRead = m_pCalibData->ReadMap(i == 0 ? 1 : 0, mem.pData, nSize) == 0;
            arrBlock[i]->UnLockMemory();
        }
        if (!bRead) {
            QsSafeRelease(&arrBlock[0]);
            QsSafeRelease(&arrBlock[1]);
            return false;
        }
        *ppLeft = arrBlock[0];
        *ppRight = arrBlock[1];
        return true;
    }
    IQsMemBlock** arrOut[2] = {ppLeft, ppRight};
    for (uint32_t nSensor = 1; nSensor <= 2; ++nSensor) {
        const uint32_t arrPayload[2] = {1, nSensor};
        IQsMemBlock* pReply = nullptr;
        const int nRet = m_pExecuter->GetCustomMsg(s_nMsgStereoMap, reinterpret_cast<const unsigned char*>(arrPayload),
                                                   sizeof(arrPayload), &pReply);
        bool bSized = false;
        IQsMemBlock::SQsLockMemory mem;
        if (nRet == 0 && pReply != nullptr && pReply->LockMemory(mem)) {
            bSized = mem.pData != nullptr && mem.nSize == nSize;
            pReply->UnLockMemory();
        }
        if (!bSized) {
            // A map shorter or longer than the geometry says would be read past its end later.
            QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsXilinxTessilDevice::LoadStereoMapFromDevice: map %u refused (%d)",
                                 nSensor, nRet);
            QsSafeRelease(&pReply);
            // When the second map fails, the left one from the first pass is given up too, so the
            // caller never gets half a pair.
            QsSafeRelease(ppLeft);
            return false;
        }
        *arrOut[nSensor - 1] = pReply;
    }
    return true;
}
