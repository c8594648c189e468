// The receiver of one sensor of a multi-device set: a bounded FIFO of its
// frames, guarded by its own mutex, and what the pairing needs of the device.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>
#include <deque>
#include <mutex>

#include "core/QsDeviceInterface.h"
#include "link/frame/QsTessilResultBlock.h"

/** One queued frame; each set pointer carries one reference. */
struct _SQsRecvFrameInfo
{
    uint64_t frameIndex = 0;
    uint64_t timeStamp = 0;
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
 * goes on with recent frames when it speaks again.
 */
class CQsMultiEyeDeviceDataCallBack : public IQsEyeDeviceDataCallBack
{
public:
    CQsMultiEyeDeviceDataCallBack(bool bSlave, const double matrix[3][4], const double yRange[2], int nOrder,
                                  IQsDevice* pDevice, unsigned int nLimit);
    ~CQsMultiEyeDeviceDataCallBack() override;
    CQsMultiEyeDeviceDataCallBack(const CQsMultiEyeDeviceDataCallBack&) = delete;
    CQsMultiEyeDeviceDataCallBack& operator=(const CQsMultiEyeDeviceDataCallBack&) = delete;

    void OnOutputSurface(IQsSurface* pLeft, IQsSurface* pRight, const SQsOutputFrameProps& props) override;
    void OnOutputResultBlock(IQsDataBlock* pBlock) override;

    /** A copy of the front record with its own references (the caller releases them); false when empty. */
    bool Next(_SQsRecvFrameInfo& out);
    /** Releases and removes the front record; false when empty. */
    bool Pop();
    /** What TakeExpected did with the front record. */
    enum class ETake
    {
        Empty,  ///< no record
        Newer,  ///< the front is a later frame: left queued, its index in nFront
        Older,  ///< the front was an earlier frame: released and removed
        Taken,  ///< the front was the expected frame: moved into out (its references pass to the caller)
    };
    /** One look at the front for the pairing, under one lock: the frame of index nExpect is taken. */
    ETake TakeExpected(uint64_t nExpect, _SQsRecvFrameInfo& out, uint64_t& nFront);
    /** The matrix and Y band; returns the slave flag. */
    bool QueryConvertMatrix(double matrix[3][4], double yRange[2]) const;
    int QueryOrder() const { return m_nOrder; }
    /** No reference added. */
    IQsDevice* QueryDevice() const { return m_pDevice; }
    /** Frames dropped because the list was full. */
    uint64_t GetDropCount() const;
    size_t GetQueuedCount() const;

private:
    void _Queue(const _SQsRecvFrameInfo& info);

    mutable std::mutex m_mutex;
    double m_matrix[3][4];
    double m_yRange[2];
    std::deque<_SQsRecvFrameInfo> m_listFrame;
    bool m_bUseMatrix;
    int m_nOrder = -1;
    IQsDevice* m_pDevice;
    unsigned int m_nLimit;
    uint64_t m_nDropped = 0;
};
