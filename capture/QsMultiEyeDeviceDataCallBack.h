// The receiver of one sensor of a multi-device set: a bounded FIFO of its
// frames, guarded by its own mutex, and what the pairing needs of the device.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>
#include <deque>
#include <mutex>

#include "core/QsDeviceInterface.h"
#include "link/frame/QsTessilResultBlock.h"

class CQsMulDevFrameGroups;

/** One queued frame; each set pointer carries one reference. */
struct _SQsRecvFrameInfo
{
    uint64_t frameIndex = 0;
    uint64_t timeStamp = 0;
    uint32_t nPoints = 0; ///< the block's point count (the set's bound counts them)
    IQsSurface* pSurface1 = nullptr;
    IQsSurface* pSurface2 = nullptr;
    IQsTessilResultBlock* pBlock = nullptr;

    /** Drops the record's references. */
    void Release();
};

/**
 * Not reference-counted: made with new and deleted by the source. Called by
 * the device's process worker (the outputs) and the source's fetching
 * thread (Next, Pop). The list holds at most nLimit frames: a full list
 * drops its oldest frame, counted and logged, so that a silent sensor of
 * the set cannot make the others' frames pile up without end, and pairing
 * goes on with recent frames when it speaks again. The lists of a paired
 * set share one lock and drop whole frame groups instead (pGroups, see
 * CQsMulDevFrameGroups), so that the devices' lists keep the same indices.
 */
class CQsMultiEyeDeviceDataCallBack : public IQsEyeDeviceDataCallBack
{
public:
    CQsMultiEyeDeviceDataCallBack(bool bSlave, const double matrix[3][4], const double yRange[2], int nOrder,
                                  IQsDevice* pDevice, unsigned int nLimit, CQsMulDevFrameGroups* pGroups = nullptr);
    ~CQsMultiEyeDeviceDataCallBack() override;
    CQsMultiEyeDeviceDataCallBack(const CQsMultiEyeDeviceDataCallBack&) = delete;
    CQsMultiEyeDeviceDataCallBack& operator=(const CQsMultiEyeDeviceDataCallBack&) = delete;

    void OnOutputSurface(IQsSurface* pLeft, IQsSurface* pRight, const SQsOutputFrameProps& props) override;
    void OnOutputResultBlock(IQsDataBlock* pBlock) override;

    /** A copy of the front record with its own references (the caller releases them); false when empty. */
    bool Next(_SQsRecvFrameInfo& out);
    /** Releases and removes the front record; false when empty. */
    bool Pop();
    /** The matrix and Y band; returns the slave flag. */
    bool QueryConvertMatrix(double matrix[3][4], double yRange[2]) const;
    int QueryOrder() const { return m_nOrder; }
    /** No reference added. */
    IQsDevice* QueryDevice() const { return m_pDevice; }
    /** Frames dropped because the list was full. */
    uint64_t GetDropCount() const;
    size_t GetQueuedCount() const;

private:
    friend class CQsMulDevFrameGroups;
    void _Queue(const _SQsRecvFrameInfo& info);
    /** The list's lock: its own, or the set's when its groups are dropped whole. */
    std::mutex& _Mutex() const;

    mutable std::mutex m_mutex;
    double m_matrix[3][4];
    double m_yRange[2];
    std::deque<_SQsRecvFrameInfo> m_listFrame;
    bool m_bUseMatrix;
    int m_nOrder = -1;
    IQsDevice* m_pDevice;
    unsigned int m_nLimit;
    uint64_t m_nDropped = 0;
    CQsMulDevFrameGroups* m_pGroups; ///< not owned; null for a list of its own
};
