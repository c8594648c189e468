// The laser-sensor enumerator: device list, IP list over TCP, and broadcast
// search on every network card.
#pragma once

#include "core/QsInternal.h"
#include "link/QsEyeDeviceEnumrator.h"
#include "link/QsNetWorkUtils.h"
#include "link/QsUDPTransfer.h"

#include <atomic>
#include <chrono>
#include <list>
#include <mutex>
#include <string>
#include <vector>

/**
 * One search at a time, on the caller's thread. Replies arrive on the receive
 * workers of the per-card UDP transfers, which exist only during a search or a
 * query; the reply mutex serialises their handling, and the key map has its
 * own mutex because the TCP roads extend it on the caller's thread too.
 */
class CQsXilinxEyeDeviceEnumrator : public IQsEyeDeviceEnumrator, public IQsUDPTransferNotify
{
public:
    static bool CreateInstance(IQsSurfacePool* pSurfacePool, IQsRandomMemBlockPool* pMemPool,
                               CQsXilinxEyeDeviceEnumrator** ppOut);

    int EnumEyeDevice(unsigned int nMask) override;
    void GetAllDeviceInfo(std::vector<SQsDxEyeDeviceInfoEx>& vecInfo) override;
    int GetAllDeviceInfo(SQsDxEyeDeviceInfoEx* pInfo, int nCount) override;
    int QueryEyeDevice(const char* pszKey, SQsDxEyeDeviceInfoEx& info) override;
    int UpdateEthInfo(const char* pszKey, const unsigned char* pEther) override;
    int ReFindUnknownInfo(SQsDxEyeDeviceInfoEx& info) override;
    bool SearchDeviceInfo(const char* pszKey, char* pszIP, SQsDxEyeDeviceInfoEx& info) override;

    /** A datagram received by one of the search transfers on card `card`. */
    void OnReceiveMsg(const unsigned char* pData, int nLength, IQsUDPTransferNotify::SQsHostInfo& sender,
                      SQsNetCardInfo& card, IQsUDPTransferNotify::SQsReplyMsg& reply) override;

protected:
    CQsXilinxEyeDeviceEnumrator(IQsSurfacePool* pSurfacePool, IQsRandomMemBlockPool* pMemPool);
    ~CQsXilinxEyeDeviceEnumrator() override;

private:
    struct _SQsSNGUIDPair
    {
        char szDeviceID[64];
        char szKey[64];
    };

    void _SearchDevice();
    /** Opens a transfer on every card but loopback and sends the search request to pszQueryIP or the broadcast. */
    void _SendSearchRequest(const std::vector<SQsNetCardInfo>& vecCards, const char* pszQueryIP,
                            std::vector<IQsUDPTransfer*>& vecTransfers);
    static void _CloseTransfers(std::vector<IQsUDPTransfer*>& vecTransfers);
    void _ResetSearchStart();
    double _MsSinceSearchStart();
    bool _ParseXilinxDeviceInfo(const unsigned char* pData, int nLength, const SQsNetCardInfo& card,
                                SQsDxEyeDeviceInfoEx& info);
    bool _FillDeviceInfo(const unsigned char* pBody, unsigned int nLength, const unsigned char* pCardBytes,
                         SQsDxEyeDeviceInfoEx& info);
    void _ReadDevInfoFromDevice(const char* pszPath, std::vector<SQsDxEyeDeviceInfoEx>& vecInfo);
    bool _GetDeviceInfoFromTCP(const char* pszIP, const std::vector<SQsNetCardInfo>& vecCards,
                               SQsDxEyeDeviceInfoEx& info);
    /** Whether a reply of this sensor is the one a running query waits for (always outside a query). */
    bool _IsQueried(const SQsDxEyeDeviceInfoEx& info) const;
    /** Appends a record found over TCP unless a sensor with the same address is listed already. */
    void _AppendFound(const SQsDxEyeDeviceInfoEx& info);

    IQsSurfacePool* m_pSurfacePool;
    IQsRandomMemBlockPool* m_pMemPool;
    std::chrono::steady_clock::time_point m_tmSearchStart;
    std::mutex m_mtxSearchTime;
    std::mutex m_mtxReply;
    std::vector<SQsDxEyeDeviceInfoEx> m_vecFound;
    std::mutex m_mtxKeyMap;
    std::list<_SQsSNGUIDPair> m_lstKeyMap;
    std::atomic<bool> m_bReplied{false};
    SQsDxEyeDeviceInfoEx m_lastReply;
    // The sensor a directed query waits for; empty outside a query.
    std::string m_strQueryKey;
    std::string m_strQueryIP;
};
