/*
 * Runs infrared-mark detection on two device kinds behind one interface. CreateInstance builds the
 * tool and _Init takes references on the device and capture engine, then either switches a
 * QS_DEVICE_BIVANE into its mark mode or sends the start sub-command to a QS_DEVICE_ORDANE.
 * Sub-commands go through _Send and _Get, which answer -80000 when there is no sensor. Results
 * come either from Detect, which keeps the last one in m_lastResult, or from the capture callback,
 * whose two entry points both end in m_sink.
 */
#include "detect/QsDetectInfraredMark.h"

#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "QsLogUtils.h"
#include "detect/QsTessilInfraredMarkResult.h"
#include "device/QsSpecialCommandUtils.h"
#include "link/frame/QsXilinxInfraredMarkDataBlock.h"

namespace {

constexpr int s_nNotSupported = -80000;
constexpr unsigned int s_nDetectCode = 18;
constexpr int s_nBivaneDiameterCommand = 103;
constexpr uint32_t s_nSaturationRegister = 0x610000;
constexpr int s_nMsgReadRegister = 1;
constexpr int s_nMsgWriteRegister = 2;
constexpr unsigned int s_nMarkCapability = 0x40;

// Sub-commands of the sensor's mark function (message 100).
constexpr uint32_t s_nSubStart = 1;
constexpr uint32_t s_nSubSetDiameter = 2;
constexpr uint32_t s_nSubGetDiameter = 3;
constexpr uint32_t s_nSubSetTrace = 5;
constexpr uint32_t s_nSubGetTrace = 6;
constexpr uint32_t s_nSubSetDistance = 7;
constexpr uint32_t s_nSubGetDistance = 8;
constexpr uint32_t s_nSubSetIds = 9;
constexpr uint32_t s_nSubGetIdCount = 10;
constexpr uint32_t s_nSubGetIds = 11;

} // namespace

bool QsCreateDetectInfraredMark(bool bFlag, const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool)
{
    return CQsDetectInfraredMark::CreateInstance(bFlag, param, pDevice, ppTool);
}

bool CQsDetectInfraredMark::CreateInstance(bool bMode, const SQsCreateDetectParam& param, IQsDevice* pDevice,
                                           IQsDetect** ppTool)
{
    if (ppTool == nullptr) return false;
    *ppTool = nullptr;
    auto* pTool = new (std::nothrow) CQsDetectInfraredMark;
    if (pTool == nullptr) return false;
    if (!pTool->_Init(bMode, param, pDevice)) {
        // _Init may have stopped halfway with references already taken, so the tool is given up
        // through Release and its destructor returns them. Members _Init did not reach are still
        // null.
        pTool->Release();
        return false;
    }
    *ppTool = pTool;
    return true;
}

bool CQsDetectInfraredMark::_Init(bool bMode, const SQsCreateDetectParam& param, IQsDevice* pDevice)
{
    const int nType = pDevice != nullptr ? pDevice->GetDeviceType() : QS_DEVICE_NONE;
    if (nType != QS_DEVICE_BIVANE && nType != QS_DEVICE_ORDANE) {
        QsLogUtils::PrintLog(QS_LOG_INFO, "UnSupport This Device");
        return false;
    }
    m_pDevice = pDevice;
    // Taken before the later steps that can fail, so that the destructor's release is balanced on
    // every path that set m_pDevice.
    m_pDevice->AddRef();
    m_pCaptureEngine = param.pCaptureEngine;
    QsSafeAddRef(m_pCaptureEngine);
    m_pCaptureCB = new (std::nothrow) CQsInfraredMarkCaptureCallback(this);
    if (m_pCaptureCB == nullptr) return false;
    if (nType == QS_DEVICE_BIVANE) {
        IQsBivaneDevice* pBivane = _Bivane();
        const int32_t nArg = bMode ? 1 : 2;
        // The mode number travels as a four-byte payload. If the device reports the type but lacks
        // the interface, -80000 stands in for the command's answer and creation fails below.
        const int nRet = pBivane != nullptr ? pBivane->SwitchDetectMode(18, &nArg, 4) : s_nNotSupported;
        if (nRet != 0) {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "Switch Infrared Mark %d", nRet);
            return false;
        }
        return true;
    }
    // Both tests must pass: the type alone does not prove the mark function. A capability word of
    // 0x41 has the 0x40 bit and goes on, 0x3F has not and is refused.
    if ((m_pDevice->GetDeviceCap() & s_nMarkCapability) == 0 || _Sensor() == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "No Infrared Mark Device");
        return false;
    }
    const int32_t nOne = 1;
    _Send(s_nSubStart, &nOne, 4);
    return true;
}

CQsDetectInfraredMark::~CQsDetectInfraredMark()
{
    // The callback was built with a plain pointer to this tool and the capture engine is handed it
    // too, so it is detached before anything it could reach is released.
    if (m_pCaptureCB != nullptr) m_pCaptureCB->Detach();
    m_lastResult.Reset(nullptr);
    QsSafeRelease(&m_pCaptureEngine);
    QsSafeRelease(&m_pCaptureCB);
    QsSafeRelease(&m_pDevice);
}

int CQsDetectInfraredMark::_DeviceType() const
{
    return m_pDevice != nullptr ? m_pDevice->GetDeviceType() : QS_DEVICE_NONE;
}

IQsOrdaneDevice* CQsDetectInfraredMark::_Sensor() const
{
    // The type is checked before the cast, and a null device counts as QS_DEVICE_NONE. Callers
    // read null as "not a sensor", so at most one of _Sensor and _Bivane is non-null for a device.
    return _DeviceType() == QS_DEVICE_ORDANE ? dynamic_cast<IQsOrdaneDevice*>(m_pDevice) : nullptr;
}

IQsBivaneDevice* CQsDetectInfraredMark::_Bivane() const
{
    return _DeviceType() == QS_DEVICE_BIVANE ? dynamic_cast<IQsBivaneDevice*>(m_pDevice) : nullptr;
}

int CQsDetectInfraredMark::_Send(uint32_t nSub, const void* pData, unsigned int nLength)
{
    IQsOrdaneDevice* pSensor = _Sensor();
    if (pSensor == nullptr) return s_nNotSupported;
    return QsSpecialCommandUtils::SendSpecialCommand(pSensor, nSub, pData, nLength);
}

int CQsDetectInfraredMark::_Get(uint32_t nSub, void* pReply, unsigned int nLength)
{
    IQsOrdaneDevice* pSensor = _Sensor();
    if (pSensor == nullptr) return s_nNotSupported;
    return QsSpecialCommandUtils::GetSpecialCommand(pSensor, nSub, pReply, nLength);
}

int CQsDetectInfraredMark::GetResolution(SQsVideoResolution& res)
{
    return m_pDevice != nullptr ? m_pDevice->GetResolution(res) : s_nNotSupported;
}

int CQsDetectInfraredMark::Detect()
{
    // Dropped first, even before the argument check, so that after a failed Detect the result of
    // an earlier one cannot be taken for the new one.
    m_lastResult.Reset(nullptr);
    if (m_pCaptureEngine == nullptr || m_pDevice == nullptr) return -79993;
    IQsDetectResult* pResult = nullptr;
    const int nRet = m_pCaptureEngine->RequestData(m_pDevice, s_nDetectCode, &pResult);
    m_lastResult.Attach(pResult);
    return nRet;
}

bool CQsDetectInfraredMark::IsAutoDetecting()
{
    if (IQsOrdaneDevice* pSensor = _Sensor()) return pSensor->IsAutoDetecting();
    if (IQsBivaneDevice* pBivane = _Bivane()) return pBivane->IsDeviceDetecting();
    return false;
}

int CQsDetectInfraredMark::EnableAutoDetect(bool bOn)
{
    if (m_pCaptureEngine == nullptr || m_pDevice == nullptr) return -79993;
    // Asking for the state the device already reports is a success without a command, so repeated
    // calls do not start or stop the engine twice.
    if (IsAutoDetecting() == bOn) return 0;
    if (bOn) return m_pCaptureEngine->StartDetect(m_pDevice, s_nDetectCode, m_pCaptureCB, nullptr);
    return m_pCaptureEngine->StopDetect(m_pDevice);
}

bool CQsDetectInfraredMark::GetDetectResult(IQsDetectResult** ppResult)
{
    if (ppResult == nullptr) return false;
    IQsDetectResult* pResult = m_lastResult.Get();
    // Before the first Detect, or after one that gave no result, this returns false and leaves
    // *ppResult as the caller had it.
    if (pResult == nullptr) return false;
    *ppResult = pResult;
    return true;
}

int CQsDetectInfraredMark::RegisterResultSink(IQsEyeDeviceSink* pSink)
{
    return m_sink.Set(pSink);
}

int CQsDetectInfraredMark::UnRegisterResultSink()
{
    return m_sink.Set(nullptr);
}

void CQsDetectInfraredMark::OnCaptureResultData(IQsUnknown* pSource, IQsDetectResult* pResult)
{
    (void)pSource;
    if (pResult != nullptr) m_sink.Output(pResult);
}

void CQsDetectInfraredMark::OnOutputBlockData(IQsUnknown* pSource, IQsDataBlock* pBlock)
{
    auto* pMarks = dynamic_cast<IQsXilinxInfraredMarkDataBlock*>(pBlock);
    IQsDetectInfraredMarkResult* pResult = nullptr;
    // Blocks of another kind fail the cast and end here, as does a mark block from which no result
    // could be made.
    if (pMarks == nullptr || !CQsTessilInfraredMarkResult::CreateInstance(pMarks, &pResult)) return;
    OnCaptureResultData(pSource, pResult);
    // Gives up the reference held here since creation; a sink that needs the result after its
    // delivery has to hold its own.
    QsSafeRelease(&pResult);
}

int CQsDetectInfraredMark::SetMarkDiameter(int nDiameter)
{
    const int32_t nValue = nDiameter;
    // A binocular device takes the diameter as its own command 103, while a sensor gets it as a
    // mark sub-command. Any other case falls to _Send, which answers -80000.
    if (IQsBivaneDevice* pBivane = _Bivane()) return pBivane->SendCommand(s_nBivaneDiameterCommand, &nValue, 4, true, -1);
    return _Send(s_nSubSetDiameter, &nValue, 4);
}

int CQsDetectInfraredMark::GetMarkDiameter(int& nDiameter)
{
    // Has no binocular branch: on such a device the diameter can be set but this returns -80000
    // and nDiameter is untouched.
    return _Get(s_nSubGetDiameter, &nDiameter, 4);
}

int CQsDetectInfraredMark::SetSatureateVal(int nValue)
{
    IQsOrdaneDevice* pSensor = _Sensor();
    if (pSensor == nullptr) return s_nNotSupported;
    // Register writes bypass the mark sub-commands. The message is the register address in bytes 0
    // to 3 and the value in bytes 4 to 7, both in host byte order; the read below sends the
    // address alone.
    unsigned char arrPayload[8];
    std::memcpy(arrPayload, &s_nSaturationRegister, 4);
    std::memcpy(arrPayload + 4, &nValue, 4);
    return pSensor->SendEyeCmd(s_nMsgWriteRegister, arrPayload, 8, nullptr, 0);
}

int CQsDetectInfraredMark::GetSatureateVal(int& nValue)
{
    IQsOrdaneDevice* pSensor = _Sensor();
    if (pSensor == nullptr) return s_nNotSupported;
    unsigned char arrAddress[4];
    std::memcpy(arrAddress, &s_nSaturationRegister, 4);
    return pSensor->SendEyeCmd(s_nMsgReadRegister, arrAddress, 4, reinterpret_cast<unsigned char*>(&nValue), 4);
}

int CQsDetectInfraredMark::EnableTraceMark(unsigned char byEnable)
{
    const int32_t nValue = byEnable;
    return _Send(s_nSubSetTrace, &nValue, 4);
}

int CQsDetectInfraredMark::IsEnableTraceMark(unsigned char& byEnable)
{
    // Checked here as well as in _Get so that without a sensor byEnable keeps its value instead of
    // being set to 0.
    if (_Sensor() == nullptr) return s_nNotSupported;
    int32_t nValue = 0;
    const int nRet = _Get(s_nSubGetTrace, &nValue, 4);
    byEnable = static_cast<unsigned char>(nValue & 0xFF);
    return nRet;
}

int CQsDetectInfraredMark::SetTraceDistance(float fDistance)
{
    return _Send(s_nSubSetDistance, &fDistance, 4);
}

int CQsDetectInfraredMark::GetTraceDistance(float& fDistance)
{
    return _Get(s_nSubGetDistance, &fDistance, 4);
}

int CQsDetectInfraredMark::ResetSequenceID(unsigned int* pIds, unsigned int nCount)
{
    if (_Sensor() == nullptr) return s_nNotSupported;
    // A null pointer is accepted with a count of 0; the message is then the single word 0.
    if (pIds == nullptr && nCount != 0) return -79993;
    // n, then the n identifiers; a count whose payload would not fit a message is refused.
    if (uint64_t(nCount) + 1u > (UINT_MAX - 4u) / 4u) return -59998;
    std::vector<uint32_t> vecPayload;
    try {
        vecPayload.resize(size_t(nCount) + 1u);
    } catch (const std::bad_alloc&) {
        return -79950;
    }
    // For three identifiers the payload is four words, 16 bytes: 3 and then the identifiers. The
    // limit above keeps the byte length within an unsigned int.
    vecPayload[0] = nCount;
    if (nCount != 0) std::memcpy(vecPayload.data() + 1, pIds, size_t(nCount) * 4u);
    return _Send(s_nSubSetIds, vecPayload.data(), static_cast<unsigned int>(vecPayload.size() * 4u));
}

int CQsDetectInfraredMark::GetSequenceID(unsigned int* pIds, unsigned int& nCount)
{
    if (_Sensor() == nullptr) return s_nNotSupported;
    // Saved because nCount is overwritten with the sensor's count before the copy needs the
    // caller's room.
    const unsigned int nRoom = nCount;
    uint32_t nDevice = 0;
    int nRet = _Get(s_nSubGetIdCount, &nDevice, 4);
    if (nRet != 0) return nRet;
    // Written before the identifiers are read, so the caller learns the full count even if a later
    // step fails. If the count query itself fails, nCount still holds the room.
    nCount = nDevice;
    if (pIds == nullptr || nDevice == 0) return 0;
    // The reply is count + 1 words, the first skipped: sized in 64 bits, refused beyond a message.
    const uint64_t nWords = uint64_t(nDevice) + 1u;
    if (nWords > (UINT_MAX - 4u) / 4u) return -79929;
    std::vector<uint32_t> vecReply;
    try {
        vecReply.assign(static_cast<size_t>(nWords), 0u);
    } catch (const std::bad_alloc&) {
        return -79950;
    }
    nRet = _Get(s_nSubGetIds, vecReply.data(), static_cast<unsigned int>(nWords * 4u));
    if (nRet == 0) {
        // With room for 2 and 5 identifiers on the sensor, 6 words are read, 2 identifiers are
        // copied and nCount says 5. A returned count above the room therefore tells the caller
        // that the list was cut.
        const unsigned int nCopy = nRoom < nDevice ? nRoom : nDevice;
        if (nCopy != 0) std::memcpy(pIds, vecReply.data() + 1, size_t(nCopy) * 4u);
    }
    return nRet;
}
