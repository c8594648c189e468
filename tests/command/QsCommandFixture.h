// A simulated sensor on loopback and a command executer connected to it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "common/QsLogCapture.h"
#include "core/QsTimeouts.h"
#include "link/QsXilinxEyeCmdExecuter.h"
#include "sim/QsSimSensor.h"

/** Records what the command channel hands to its callback. */
class CQsRecordingCallBack : public IQsXilinxDeviceTCPTransferCallBack
{
public:
    struct SFrame
    {
        uint32_t nOperaType, nCommand, nSequence;
        std::vector<unsigned char> vecPayload; ///< copied from the block
        std::vector<unsigned char> vecRecord;  ///< copied from the record's payload pointer
    };

    int OnTransData(const SQsEthernetProtocolData& data, IQsMemBlock* pBlock) override
    {
        SFrame frame{data.nOperaType, data.nCommand, data.nSequence, {}, {}};
        IQsMemBlock::SQsLockMemory lock;
        if (pBlock != nullptr && pBlock->LockMemory(lock)) {
            frame.vecPayload.assign(lock.pData, lock.pData + lock.nSize);
            pBlock->UnLockMemory();
        }
        frame.vecRecord.assign(data.pPayload, data.pPayload + data.nPayloadLen);
        {
            std::lock_guard<std::mutex> lockFrames(m_mutex);
            m_vecFrames.push_back(std::move(frame));
        }
        m_cv.notify_all();
        return 0;
    }
    void OnNotifyDeviceWorkStatus(EQsDeviceWorkStatus eStatus) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_vecStatus.push_back(eStatus);
        }
        m_cv.notify_all();
    }

    std::vector<SFrame> Frames()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecFrames;
    }
    std::vector<EQsDeviceWorkStatus> Statuses()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecStatus;
    }
    /** Frames of one operation. */
    std::vector<SFrame> Frames(uint32_t nOpera)
    {
        std::vector<SFrame> vec;
        for (auto& f : Frames()) {
            if (f.nOperaType == nOpera) vec.push_back(f);
        }
        return vec;
    }
    bool WaitFrames(size_t nCount, unsigned int nMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::milliseconds(nMs), [&]() { return m_vecFrames.size() >= nCount; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<SFrame> m_vecFrames;
    std::vector<EQsDeviceWorkStatus> m_vecStatus;
};

/**
 * The first frame of a link takes a fresh 12 MiB slab, which the thread
 * sanitizer makes slower than the shortened reply wait: under it the wait is
 * lengthened for the life of this object.
 */
class CQsSanitizerReplyWait
{
public:
    CQsSanitizerReplyWait()
    {
#if defined(__SANITIZE_THREAD__)
        m_nSaved = QsGetTimeouts().nReplyWaitMs.load();
        QsGetTimeouts().nReplyWaitMs = 3 * m_nSaved;
#endif
    }
    ~CQsSanitizerReplyWait()
    {
        if (m_nSaved != 0) QsGetTimeouts().nReplyWaitMs = m_nSaved;
    }

private:
    unsigned int m_nSaved = 0;
};

/** A simulated sensor on 127.0.0.2 (a free port) with a connected executer. */
class CQsCommandFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QsCreateRandomMemPool(10.0, &m_pPool));
        ASSERT_TRUE(m_sim.Start("127.0.0.2", 0));
        ASSERT_TRUE(Connect(m_sim, &m_pExec));
        // The sensor side must have taken the connection before it can push or drop it.
        ASSERT_TRUE(m_sim.WaitForConnections(1, 2000));
    }
    void TearDown() override
    {
        QsSafeRelease(&m_pExec);
        m_sim.Stop();
        QsSafeRelease(&m_pPool);
    }
    bool Connect(CQsSimSensor& sim, CQsXilinxEyeCmdExecuter** ppExec)
    {
        return CQsXilinxEyeCmdExecuter::CreateInstance(nullptr, m_pPool, sim.GetAddress().c_str(), &m_callBack, ppExec,
                                                       sim.GetPort());
    }
    static unsigned int ReplyWaitMs() { return QsGetTimeouts().nReplyWaitMs.load(); }
    static uint32_t Word(const std::vector<unsigned char>& vec, size_t nOffset)
    {
        uint32_t n = 0;
        if (nOffset + 4 <= vec.size()) std::memcpy(&n, vec.data() + nOffset, 4);
        return n;
    }

    CQsSanitizerReplyWait m_replyWait;
    IQsRandomMemBlockPool* m_pPool = nullptr;
    CQsSimSensor m_sim;
    CQsRecordingCallBack m_callBack;
    CQsXilinxEyeCmdExecuter* m_pExec = nullptr;
};
