/*
 * Turns each laser line into a result of filtered points and has the algorithm calculate over runs
 * of such lines. In direct mode one run spans the whole detection, opened in _StartAuto and closed
 * in _OnAutoStopped. Otherwise _OnLine opens and closes runs itself, from the line state that
 * follows the validity of each line. In both modes results reach the receiver through _Output.
 */
#include "detect/QsDetectAggregate.h"

#include "detect/QsDetectToolCreators.h"

bool QsCreateDetectAggregate(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool)
{
    return CQsDetectAggregate::CreateInstance(param, pDevice, ppTool);
}

bool CQsDetectAggregate::CreateInstance(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool)
{
    return _CreateTool<CQsDetectAggregate, CQsTessilAggregateAlgo>(param, pDevice, 6, ppTool);
}

int CQsDetectAggregate::_StartAuto()
{
    m_worker.ResetCounts();
    // A sensor that does not start ends the call here, before the algorithm has begun or a marker
    // has gone out.
    const int nStatus = m_pEngine->StartDetect(m_pDevice, 0, m_pCaptureCB, nullptr);
    if (nStatus != 0) return nStatus;
    if (m_bDirect.load()) {
        // The run is opened before the worker starts, so no line can reach Process ahead of
        // BeginProcess.
        m_pAlgo->BeginProcess();
        _OutputMarker(QS_AGGREGATE_LASER_BEGIN);
    }
    m_worker.Run(true);
    return nStatus;
}

void CQsDetectAggregate::_OnAutoStopped()
{
    if (m_bDirect.load()) {
        _Calculate([&]() { m_pAlgo->EndProcess(); });
        _OutputMarker(QS_AGGREGATE_LASER_END);
    }
}

int CQsDetectAggregate::SetAggregateFilterHeight(double dHeight)
{
    if (IsAutoDetecting()) return -79971;
    m_dFilterHeight.Store(dHeight);
    return 0;
}

int CQsDetectAggregate::SetRunSpeedValue(EQsObjRunDirect eDirect, double dSpeed)
{
    if (IsAutoDetecting()) return -79971;
    if (eDirect == keObjRunDirect_Forward || eDirect == keObjRunDirect_Reverse) {
        // The direction travels as a flag and the speed keeps its sign: Reverse with 2.5 stores
        // 2.5 and true.
        StoreRunSpeed(dSpeed, eDirect == keObjRunDirect_Reverse);
    }
    return 0;
}

int CQsDetectAggregate::SetExcludeLineCount(unsigned int nCount)
{
    m_pAlgo->SetExcludeLineCount(nCount);
    return 0;
}

void CQsDetectAggregate::_OutputMarker(EQsAggerateLaserStatus eStatus)
{
    CQsDetectAggregateResult* pResult = new CQsDetectAggregateResult;
    pResult->SetBeginStatus(eStatus);
    _Output(pResult);
    pResult->Release();
}

// Takes the points from m_vecFiltered, so _FilterLine must have run for the same line. The points
// are copied, which leaves the buffer free for the next line. The caller releases the result.
CQsDetectAggregateResult* CQsDetectAggregate::_MakeResult(IQsDetectLaserResult* pLine, EQsAggerateLaserStatus eStatus)
{
    double dOffset = 0.0;
    double dStep = 0.0;
    pLine->GetOffsetValue(dOffset, dStep);
    CQsDetectAggregateResult* pResult = new CQsDetectAggregateResult;
    pResult->SetResult(m_vecFiltered.data(), nullptr, static_cast<int>(m_vecFiltered.size()),
                       static_cast<uint64_t>(pLine->GetTimeStamp()), static_cast<uint64_t>(pLine->GetFrameIndex()),
                       dOffset, dStep);
    pResult->SetBeginStatus(eStatus);
    return pResult;
}

int CQsDetectAggregate::_OnLine(IQsDetectLaserResult* pLine)
{
    m_bValid = _FilterLine(pLine, GetFilterHeight(), m_vecFiltered);
    if (m_bDirect.load()) {
        // Direct mode makes a result for an invalid line too and leaves m_lineState alone.
        CQsDetectAggregateResult* pResult = _MakeResult(pLine, QS_AGGREGATE_LASER_WORK);
        m_pAlgo->Process(pResult);
        _Output(pResult);
        pResult->Release();
        return QS_OBJECT_WORK;
    }
    // An invalid line gives no result here, hence the null tests further down.
    CQsDetectAggregateResult* pResult = m_bValid ? _MakeResult(pLine, QS_AGGREGATE_LASER_NONE) : nullptr;
    const int nOld = m_lineState.Get();
    const int nNew = m_lineState.Next(m_bValid);
    if (nNew != nOld) {
        m_lineState.Set(nNew);
        // The line state is cast to the status, so both enumerations must keep the same numbers.
        if (pResult != nullptr) pResult->SetBeginStatus(static_cast<EQsAggerateLaserStatus>(nNew));
        switch (nNew) {
        case QS_OBJECT_NONE:
            QsLogUtils::PrintLog(QS_LOG_INFO, "Unknown");
            break;
        case QS_OBJECT_BEGIN:
            QsLogUtils::PrintLog(QS_LOG_INFO, "Begin Work");
            m_pAlgo->BeginProcess();
            m_pAlgo->Process(pResult);
            break;
        case QS_OBJECT_WORK:
            // The second line of an object belongs to it like every other.
            QsLogUtils::PrintLog(QS_LOG_INFO, "Work");
            if (pResult != nullptr) m_pAlgo->Process(pResult);
            break;
        default:
            QsLogUtils::PrintLog(QS_LOG_INFO, "End Work");
            _Calculate([&]() { m_pAlgo->EndProcess(); });
            break;
        }
    } else if (nOld == QS_OBJECT_WORK && pResult != nullptr) {
        pResult->SetBeginStatus(QS_AGGREGATE_LASER_WORK);
        m_pAlgo->Process(pResult);
    }
    if (pResult != nullptr) {
        _Output(pResult);
        pResult->Release();
    }
    // Outside an object the scan offset does not run.
    if (nNew == QS_OBJECT_NONE) m_bResetOffsets.store(true);
    return nNew;
}
