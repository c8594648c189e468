/*
 * Controls the strobe laser through sensor registers and switches it off again after a set number
 * of minutes. The time of switching on is the shared state: TurnOnStrobeLaser sets or clears it,
 * initialisation sets it for a laser found on, and CheckTask compares it with the clock. It is
 * atomic, as is the turn-off period, so the periodic check needs no lock. The period and the
 * strobe ratio live in an optional app-parameter store.
 */
#include "services/QsXilinxHardwareStrobeLaser.h"

#include <chrono>
#include <new>

#include "core/QsTimeouts.h"

#include "link/QsXilinxEyeCmdExecuter.h"
#include "services/QsDeviceAppDataStore.h"

// The store may be null; the turn-off period then keeps its default of 1 minute.
bool CQsXilinxHardwareStrobeLaser::CreateInstance(CQsXilinxEyeCmdExecuter* pExecuter, IQsDeviceAppDataStore* pStore,
                                                  IQsHardwareStrobeLaser** ppStrobe)
{
    if (ppStrobe == nullptr) return false;
    *ppStrobe = nullptr;
    if (pExecuter == nullptr) return false;
    CQsXilinxHardwareStrobeLaser* pStrobe = new (std::nothrow) CQsXilinxHardwareStrobeLaser();
    if (pStrobe == nullptr) return false;
    pStrobe->m_pExecuter = pExecuter;
    pStrobe->m_pStore = pStore;
    if (pStore != nullptr) pStore->AddRef();
    pExecuter->AddRef();
    // Must follow the pointer assignments, because it reads the store and a register through them.
    pStrobe->_Init();
    *ppStrobe = pStrobe;
    return true;
}

namespace {

constexpr int QS_STROBE_RATIO_PARAM = 39;
constexpr int QS_STROBE_TURN_OFF_PARAM = 51;

/** Steady-clock milliseconds, never 0 (0 marks a disarmed turn-off). */
int64_t NowMs()
{
    const int64_t nNow = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
    return nNow != 0 ? nNow : 1;
}

} // namespace

void CQsXilinxHardwareStrobeLaser::_Init()
{
    if (m_pStore != nullptr) {
        uint32_t nMinutes = 0;
        if (m_pStore->ReadAppParam(static_cast<EQsDeviceAppDataParam>(QS_STROBE_TURN_OFF_PARAM),
                                   reinterpret_cast<unsigned char*>(&nMinutes), 4) == 0 &&
            nMinutes != 0) {
            // A stored 0 cannot have been set (it is refused) and would switch the laser off on every cycle.
            m_nAutoTurnOffTime = nMinutes;
        }
    }
    // A laser already on is switched off one turn-off period from now.
    unsigned char byOn = 0;
    // The real switch-on time is unknown here, so the period counts from now.
    if (IsTurnOnStrobeLaser(byOn) == 0 && byOn != 0) m_nStrobeOnMs = NowMs();
}

// Counts whole elapsed periods, rounding down. With a minute of 60000 ms and a turn-off time of 5,
// 299999 ms gives 4 and nothing happens; 300000 ms gives 5 and the laser is switched off.
void CQsXilinxHardwareStrobeLaser::CheckTask()
{
    // This snapshot is also the expected value of the exchange at the end, so a time stored
    // meanwhile by TurnOnStrobeLaser is not overwritten.
    int64_t nOn = m_nStrobeOnMs.load();
    if (nOn == 0) return;
    const unsigned int nMinuteMs = QsGetTimeouts().nStrobeMinuteMs.load();
    const int64_t nNow = NowMs();
    // A minute length of 0 counts as no time elapsed, which also avoids dividing by zero.
    const int64_t nElapsed = nMinuteMs != 0 ? (nNow - nOn) / static_cast<int64_t>(nMinuteMs) : 0;
    if (nElapsed < static_cast<int64_t>(m_nAutoTurnOffTime.load())) return;
    const uint32_t nOff = 0;
    // Written directly rather than through TurnOnStrobeLaser, which would clear the switch-on time
    // and end the repetition. The result is not checked; the next period writes again.
    m_pExecuter->SetRegister(0x52100C, reinterpret_cast<const unsigned char*>(&nOff), 4);
    // Armed again: while nobody switches the laser, the turn-off repeats every period.
    m_nStrobeOnMs.compare_exchange_strong(nOn, nNow);
}

int CQsXilinxHardwareStrobeLaser::SetStrobeTimeRatio(float fRatio)
{
    if (m_pStore == nullptr) return 0;
    return m_pStore->WriteAppParam(static_cast<EQsDeviceAppDataParam>(QS_STROBE_RATIO_PARAM),
                                   reinterpret_cast<const unsigned char*>(&fRatio), 4);
}

// Leaves byOut untouched when the read fails, unlike the queries built on _ReadByte.
int CQsXilinxHardwareStrobeLaser::IsInstallCh3Device(unsigned char& byOut)
{
    uint32_t nValue = 0;
    const int nRet = m_pExecuter->GetRegister(0x521054, reinterpret_cast<unsigned char*>(&nValue), 4);
    if (nRet == 0) byOut = static_cast<unsigned char>(nValue & 0xFFu);
    return nRet;
}

// Gives back the references taken in CreateInstance.
CQsXilinxHardwareStrobeLaser::~CQsXilinxHardwareStrobeLaser()
{
    QsSafeRelease(&m_pStore);
    QsSafeRelease(&m_pExecuter);
}

// Assigns byOut whatever the result, so callers must check the return value before using it.
int CQsXilinxHardwareStrobeLaser::_ReadByte(unsigned int nAddress, unsigned char& byOut)
{
    uint32_t nValue = 0;
    const int nRet = m_pExecuter->GetRegister(nAddress, reinterpret_cast<unsigned char*>(&nValue), 4);
    byOut = static_cast<unsigned char>(nValue & 0xFFu);
    return nRet;
}

int CQsXilinxHardwareStrobeLaser::IsSupportStrobe(unsigned char& byOut)
{
    return _ReadByte(0x521008, byOut);
}

int CQsXilinxHardwareStrobeLaser::IsEnableStrobe(unsigned char& byOut)
{
    return _ReadByte(0x521010, byOut);
}

// Reduces any non-zero byte to 1 before writing, whereas TurnOnStrobeLaser sends its byte as
// given.
int CQsXilinxHardwareStrobeLaser::EnableStrobe(unsigned char byOn)
{
    uint32_t nValue = byOn != 0 ? 1u : 0u;
    return m_pExecuter->SetRegister(0x521010, reinterpret_cast<unsigned char*>(&nValue), 4);
}

int CQsXilinxHardwareStrobeLaser::SetStrobeTime(unsigned int nTime)
{
    return m_pExecuter->SetRegister(0x521014, reinterpret_cast<unsigned char*>(&nTime), 4);
}

int CQsXilinxHardwareStrobeLaser::TurnOnStrobeLaser(unsigned char byOn)
{
    uint32_t nValue = byOn;
    const int nRet = m_pExecuter->SetRegister(0x52100C, reinterpret_cast<unsigned char*>(&nValue), 4);
    // The time changes only after a successful write, so a failed command leaves the turn-off as
    // it was. Switching on a laser that is already on restarts the period.
    if (nRet == 0) m_nStrobeOnMs = byOn != 0 ? NowMs() : 0;
    return nRet;
}
