// The swing-panel calibration table: the laser plane at each calibrated
// motor angle, kept by the sensor in one variable-length register.
#include "services/QsXilinxHardwareLaserAlgo.h"

#include <vector>

#include "link/QsXilinxEyeCmdExecuter.h"

#include "QsLogUtils.h"

namespace {

// Register that holds the whole table: WriteSwingPanelParam sends it as one payload and
// ReadSwingPanelParam asks for it by this address.
constexpr unsigned int QS_REG_SWING_PANEL = 0x300400;
constexpr unsigned int QS_CMD_GET_REGISTER = 1;

} // namespace

// Packs in two passes: the first call gets a null buffer and yields the size, the second fills a
// buffer of that size. If either pass fails, the result is -59998 and nothing is sent.
int CQsXilinxHardwareLaserAlgo::WriteSwingPanelParam(SQsPanelCalibData* pEntries, unsigned int nCount, float fValue)
{
    uint32_t nSize = 0;
    if (QsCalibrationUtils::PackageSwingPanelCalibData(pEntries, nCount, fValue, nullptr, nSize) != 0) return -59998;
    std::vector<unsigned char> vecPayload(nSize);
    if (QsCalibrationUtils::PackageSwingPanelCalibData(pEntries, nCount, fValue, vecPayload.data(), nSize) != 0) {
        return -59998;
    }
    return m_pExecuter->SetRegister(QS_REG_SWING_PANEL, vecPayload.data(), nSize);
}

// Returns a pointer into m_vecSwingPanel, not a copy. The next successful exchange clears that
// vector, and the lock is gone once this returns, so use or copy the entries before anyone reads
// again.
SQsPanelCalibData* CQsXilinxHardwareLaserAlgo::ReadSwingPanelParam(unsigned int& nCount, int* pnStatus, float& fValue)
{
    const uint32_t nAddress = QS_REG_SWING_PANEL;
    IQsMemBlock* pReply = nullptr;
    int nRet = m_pExecuter->GetCustomMsg(QS_CMD_GET_REGISTER, reinterpret_cast<const unsigned char*>(&nAddress), 4,
                                         &pReply);
    SQsPanelCalibData* pEntries = nullptr;
    // Taken after the exchange, so the mutex guards the kept block and the vector but is not held
    // while waiting for the sensor.
    std::lock_guard<std::mutex> lock(m_mtxSwingPanel);
    if (nRet == 0 && pReply != nullptr) {
        QsSafeRelease(&m_pSwingPanelBlock);
        m_pSwingPanelBlock = pReply;
        // The member now owns the block; clearing the local keeps the release at the end from
        // dropping it.
        pReply = nullptr;
        m_vecSwingPanel.clear();
        IQsMemBlock::SQsLockMemory mem;
        // Stands as the status if the block cannot be locked.
        nRet = -79929;
        if (m_pSwingPanelBlock->LockMemory(mem)) {
            uint32_t nStored = 0;
            float fStored = 0.0f;
            // With a null output this pass only yields the entry count, which sizes the vector for
            // the second pass.
            nRet = QsCalibrationUtils::ParseSwingPanelCalibData(mem.pData, mem.nSize, fStored, nullptr, nStored);
            if (nRet == 0) {
                m_vecSwingPanel.resize(nStored);
                nRet = QsCalibrationUtils::ParseSwingPanelCalibData(mem.pData, mem.nSize, fStored,
                                                                    m_vecSwingPanel.data(), nStored);
            }
            m_pSwingPanelBlock->UnLockMemory();
            if (nRet == 0) {
                // The caller's count and value change only after both passes succeed.
                nCount = nStored;
                fValue = fStored;
                pEntries = m_vecSwingPanel.data();
            } else {
                QsLogUtils::PrintLog(QS_LOG_WARNING, "ReadSwingPanelParam: a reply of %u bytes holds no table: %d",
                                     mem.nSize, nRet);
                m_vecSwingPanel.clear();
            }
        }
    }
    QsSafeRelease(&pReply);
    if (pnStatus != nullptr) *pnStatus = nRet;
    return pEntries;
}
