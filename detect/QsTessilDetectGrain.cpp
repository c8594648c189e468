/*
 * Follows the material under the sensor line by line and has the algorithm count the grains of
 * each pass. _StartAuto readies the worker and then starts the sensor; _OnLine takes one line at a
 * time, and m_lineState decides whether it opens a pass, joins it or closes it. The records
 * counted at the close go out with the closing line.
 */
#include "detect/QsTessilDetectGrain.h"

#include "detect/QsDetectToolCreators.h"

bool QsCreateDetectGrain(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool)
{
    return CQsTessilDetectGrain::CreateInstance(param, pDevice, ppTool);
}

bool CQsTessilDetectGrain::CreateInstance(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool)
{
    return _CreateTool<CQsTessilDetectGrain, CQsTessilDetectGrainAlgo>(param, pDevice, 4, ppTool);
}

int CQsTessilDetectGrain::_StartAuto()
{
    // The worker is idle here: the line state is safe to restart.
    m_lineState.Reset();
    m_bAccept.store(true);
    m_worker.ResetCounts();
    // The worker runs before the sensor starts, so the first lines find it ready; if the start
    // fails, it is paused again.
    m_worker.Run(false);
    const int nStatus = m_pEngine->StartDetect(m_pDevice, 0, m_pCaptureCB, nullptr);
    if (nStatus != 0) m_worker.Pause(true);
    return nStatus;
}

int CQsTessilDetectGrain::SetRunSpeedValue(EQsObjRunDirect eDirect, double dSpeed)
{
    if (IsAutoDetecting()) return -79971;
    StoreRunSpeed(dSpeed, eDirect != keObjRunDirect_Forward);
    return 0;
}

int CQsTessilDetectGrain::_OnLine(IQsDetectLaserResult* pLine)
{
    CQsTessilDetectGrainsResult* pResult = new CQsTessilDetectGrainsResult;
    pResult->SetResultData(pLine, GetFilterHeight());
    const int nOld = m_lineState.Get();
    const int nNew = m_lineState.Next(pResult->CanUse());
    if (nNew != nOld) {
        m_lineState.Set(nNew);
        pResult->SetBeginStatus(static_cast<EQsGrainLaserStatus>(nNew));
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
            // The second line of a pass belongs to it like every other.
            QsLogUtils::PrintLog(QS_LOG_INFO, "Work");
            m_pAlgo->Process(pResult);
            break;
        default:
            QsLogUtils::PrintLog(QS_LOG_INFO, "End Work");
            _Calculate([&]() {
                m_vecGrains.clear();
                // The line that ends a pass is not handed to Process, so its points are not
                // counted; it only carries the records. m_vecGrains is cleared first because
                // EndProcess can return without touching it.
                m_pAlgo->EndProcess(m_vecGrains);
                pResult->SetCaliResult(m_vecGrains);
            });
            break;
        }
    } else if (nOld == QS_OBJECT_WORK) {
        // A line that leaves the state at work still belongs to the pass; in any other unchanged
        // state the line is only put out.
        pResult->SetBeginStatus(QS_GRAIN_LASER_WORK);
        m_pAlgo->Process(pResult);
    }
    _Output(pResult);
    // The receiver had the line's laser points; a line the pass holds keeps only its material points.
    pResult->DropLaserPoints();
    pResult->Release();
    if (nNew == QS_OBJECT_NONE) m_bResetOffsets.store(true);
    return nNew;
}
