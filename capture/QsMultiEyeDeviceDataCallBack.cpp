/*
 * Collects what one device delivers, surface pairs or result blocks, as frame records in a queue
 * that a consumer reads with Next and shortens with Pop. Each queued record owns references to its
 * objects until it is popped, dropped or destroyed with the queue. When a groups object is given,
 * queueing is handed to it and its mutex guards the list; otherwise the list has its own mutex and
 * a length limit.
 */
#include "capture/QsMultiEyeDeviceDataCallBack.h"

#include <cstring>

#include "QsLogUtils.h"
#include "capture/QsMulDevFrameGroups.h"

void _SQsRecvFrameInfo::Release()
{
    QsSafeRelease(&pSurface1);
    QsSafeRelease(&pSurface2);
    QsSafeRelease(&pBlock);
}

// A limit of 0 becomes 1, because _Queue would otherwise see an empty list as full and call
// front() on it.
CQsMultiEyeDeviceDataCallBack::CQsMultiEyeDeviceDataCallBack(bool bSlave, const double matrix[3][4],
                                                             const double yRange[2], int nOrder, IQsDevice* pDevice,
                                                             unsigned int nLimit, CQsMulDevFrameGroups* pGroups)
    : m_bUseMatrix(bSlave), m_nOrder(nOrder), m_pDevice(pDevice), m_nLimit(nLimit != 0 ? nLimit : 1),
      m_pGroups(pGroups)
{
    // The size comes from the member: the matrix parameter is really a pointer, so its sizeof
    // would not cover the twelve doubles.
    std::memcpy(m_matrix, matrix, sizeof(m_matrix));
    m_yRange[0] = yRange[0];
    m_yRange[1] = yRange[1];
    QsSafeAddRef(m_pDevice);
}

CQsMultiEyeDeviceDataCallBack::~CQsMultiEyeDeviceDataCallBack()
{
    for (_SQsRecvFrameInfo& info : m_listFrame)
        info.Release();
    QsSafeRelease(&m_pDevice);
}

std::mutex& CQsMultiEyeDeviceDataCallBack::_Mutex() const
{
    return m_pGroups != nullptr ? m_pGroups->Mutex() : m_mutex;
}

void CQsMultiEyeDeviceDataCallBack::_Queue(const _SQsRecvFrameInfo& info)
{
    if (m_pGroups != nullptr) {
        m_pGroups->Queue(this, info);
        return;
    }
    uint64_t nDroppedIndex = 0;
    uint64_t nDropped = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The oldest frame makes room for the new one: with a limit of 3, a fourth frame releases
        // the first and the length stays 3.
        if (m_listFrame.size() >= m_nLimit) {
            nDroppedIndex = m_listFrame.front().frameIndex;
            m_listFrame.front().Release();
            m_listFrame.pop_front();
            nDropped = ++m_nDropped;
        }
        m_listFrame.push_back(info);
    }
    // Logs drop 1, then 1000, 2000 and so on, after the lock is released so that printing does not
    // hold up readers.
    if (nDropped == 1 || (nDropped != 0 && nDropped % 1000 == 0)) {
        QsLogUtils::PrintLog(QS_LOG_WARNING,
                             "CQsMultiEyeDeviceDataCallBack: device %p: frame list full (%u), frame %llu dropped, "
                             "%llu dropped in all",
                             static_cast<void*>(m_pDevice), m_nLimit, static_cast<unsigned long long>(nDroppedIndex),
                             static_cast<unsigned long long>(nDropped));
    }
}

void CQsMultiEyeDeviceDataCallBack::OnOutputSurface(IQsSurface* pLeft, IQsSurface* pRight,
                                                    const SQsOutputFrameProps& props)
{
    _SQsRecvFrameInfo info;
    info.frameIndex = props.nFrameIndex;
    info.timeStamp = props.nTimeStamp;
    info.pSurface1 = pLeft;
    info.pSurface2 = pRight;
    QsSafeAddRef(pLeft);
    QsSafeAddRef(pRight);
    _Queue(info);
}

void CQsMultiEyeDeviceDataCallBack::OnOutputResultBlock(IQsDataBlock* pBlock)
{
    auto* pResult = dynamic_cast<IQsTessilResultBlock*>(pBlock);
    // A null block or one of another type is ignored before any reference is taken.
    if (pResult == nullptr) return;
    _SQsRecvFrameInfo info;
    info.frameIndex = pResult->GetFrameIndex();
    info.timeStamp = pResult->GetTimeStamp();
    info.pBlock = pResult;
    info.nPoints = pResult->GetOriPointCount();
    pResult->AddRef();
    _Queue(info);
}

// The frame stays queued; the caller gets its own references, taken under the lock, and must
// release them.
bool CQsMultiEyeDeviceDataCallBack::Next(_SQsRecvFrameInfo& out)
{
    std::lock_guard<std::mutex> lock(_Mutex());
    if (m_listFrame.empty()) return false;
    out = m_listFrame.front();
    QsSafeAddRef(out.pSurface1);
    QsSafeAddRef(out.pSurface2);
    QsSafeAddRef(out.pBlock);
    return true;
}

bool CQsMultiEyeDeviceDataCallBack::Pop()
{
    std::lock_guard<std::mutex> lock(_Mutex());
    if (m_listFrame.empty()) return false;
    m_listFrame.front().Release();
    m_listFrame.pop_front();
    return true;
}

// Both outputs are filled even when the result is false, which tells the caller not to apply the
// matrix.
bool CQsMultiEyeDeviceDataCallBack::QueryConvertMatrix(double matrix[3][4], double yRange[2]) const
{
    std::memcpy(matrix, m_matrix, sizeof(m_matrix));
    yRange[0] = m_yRange[0];
    yRange[1] = m_yRange[1];
    return m_bUseMatrix;
}

uint64_t CQsMultiEyeDeviceDataCallBack::GetDropCount() const
{
    std::lock_guard<std::mutex> lock(_Mutex());
    return m_nDropped;
}

size_t CQsMultiEyeDeviceDataCallBack::GetQueuedCount() const
{
    std::lock_guard<std::mutex> lock(_Mutex());
    return m_listFrame.size();
}
