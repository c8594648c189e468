// The command interface of one laser line sensor: registers, flash, custom
// messages and pushes over its command channel, and chunked data-area transfers.
#pragma once

#include "core/QsObjectModel.h"

#include <cstdint>

#include "QsKernel.h"
#include "link/QsXilinxDeviceTCPTransfer.h"

/**
 * Owns the command channel to one sensor. Every member may be called from any
 * thread: the channel serialises the messages. Every wait is synchronous on the
 * caller's thread and bounded by QsGetTimeouts().nReplyWaitMs (5000 ms) per
 * message. Returns 0, a code of the command channel (-79996 offline, -79997 no
 * reply, ...), -79929 for a reply of the wrong size, -59998 for a null buffer
 * with a nonzero length, or the sensor's own error code unchanged.
 */
class CQsXilinxEyeCmdExecuter final : public IQsUnknown
{
public:
    /** The sensor's command port. */
    static constexpr unsigned int s_nCommandPort = 6679;

    /**
     * Connects the command channel to pszIP (port nPort, the sensor's port unless
     * a test picks another) and registers pCallBack on it. The surface pool is
     * accepted and not used. False, with *ppExecuter null, when no connection.
     */
    static bool CreateInstance(IQsSurfacePool* pSurfacePool, IQsRandomMemBlockPool* pPool, const char* pszIP,
                               IQsXilinxDeviceTCPTransferCallBack* pCallBack, CQsXilinxEyeCmdExecuter** ppExecuter,
                               unsigned int nPort = s_nCommandPort);

    /** Command 2: the address, then nLength value bytes. */
    int SetRegister(unsigned int nAddress, const unsigned char* pData, unsigned int nLength);
    /** Command 1: the reply must hold exactly nLength bytes (else -79929, pData untouched). */
    int GetRegister(unsigned int nAddress, unsigned char* pData, unsigned int nLength);
    /**
     * Command 1 with an explicit item (the address and its arguments in
     * pRequest): the first nLength reply bytes go to pData; a shorter reply
     * gives -79929 and leaves pData untouched.
     */
    int GetRegisterItem(const unsigned char* pRequest, unsigned int nRequestLength, unsigned char* pData,
                        unsigned int nLength);
    /** Command 10, as SetRegister. */
    int WriteFlash(unsigned int nAddress, const unsigned char* pData, unsigned int nLength);
    /** Command 11, as GetRegister. */
    int ReadFlash(unsigned int nAddress, unsigned char* pData, unsigned int nLength);
    /**
     * A request without reply data. Without ppSignal it waits and returns the
     * sensor's error; with ppSignal it returns 0 once sent, and the signal (the
     * caller releases it) is set when the reply arrives, cancelled when the send fails.
     */
    int SetCustomMsg(unsigned int nCommand, const unsigned char* pPayload, unsigned int nLength,
                     IQsSignal** ppSignal = nullptr);
    /** A request whose reply data (after the error word) come back in *ppReply; the caller releases it on every path.
     */
    int GetCustomMsg(unsigned int nCommand, const unsigned char* pPayload, unsigned int nLength, IQsMemBlock** ppReply);
    /**
     * A request whose reply data must hold exactly nReplyLength bytes: they go
     * to pReply. A reply of another length gives -79929 (logged) and leaves
     * pReply untouched; -59998 for a null pReply with a nonzero length.
     */
    int GetCustomMsgExact(unsigned int nCommand, const unsigned char* pPayload, unsigned int nLength,
                          unsigned char* pReply, unsigned int nReplyLength);
    /** A frame with operation 3: nobody answers. */
    int PushMessage(unsigned int nCommand, const unsigned char* pPayload, unsigned int nLength);
    /** One connection try to the 4 IPv4 bytes: 0, -69999 or -69998. */
    int ReConnect(const unsigned char* pbyIP);
    bool IsConnect();
    const char* GetLocalAddr();
    /** The command channel (not referenced for the caller). */
    CQsXilinxDeviceTCPTransfer* GetTransfer() const { return m_pTransfer; }

private:
    explicit CQsXilinxEyeCmdExecuter(CQsXilinxDeviceTCPTransfer* pTransfer) : m_pTransfer(pTransfer) {}
    ~CQsXilinxEyeCmdExecuter() override;

    int _WriteAddress(unsigned int nCommand, unsigned int nAddress, const unsigned char* pData, unsigned int nLength);
    int _ReadAddress(unsigned int nCommand, unsigned int nAddress, unsigned char* pData, unsigned int nLength);

    CQsXilinxDeviceTCPTransfer* m_pTransfer;
};

namespace QsXilinxEyeInnerUtils {

/** Largest chunk of a data-area transfer. */
constexpr unsigned int s_nCustomDataChunk = 0x8000;

/**
 * Reads nTotal bytes of data area nArea into pBuffer with command nCommand
 * (14; 208 with the 4-byte prefix u32 2): reset (its result ignored), begin,
 * chunks of at most 32768 bytes, end. Every message starts with the prefix.
 * A failing message ends the transfer at once with its code and no end
 * message; a chunk reply that is not exactly the chunk's length is -79929 and
 * is not copied. Otherwise the result of the end message.
 */
int ReadCustomData(CQsXilinxEyeCmdExecuter* pExecuter, unsigned int nArea, unsigned char* pBuffer, unsigned int nTotal,
                   const unsigned char* pPrefix, unsigned int nPrefixLength, unsigned int nCommand);

/**
 * Writes nTotal bytes into data area nArea with command nCommand (13; 208
 * with the prefix u32 1), like ReadCustomData. The begin message carries the
 * u64 nExtra after the total when it is not 0.
 */
int WriteCustomData(CQsXilinxEyeCmdExecuter* pExecuter, unsigned int nArea, const unsigned char* pData,
                    unsigned int nTotal, const unsigned char* pPrefix, unsigned int nPrefixLength,
                    unsigned int nCommand, unsigned long long nExtra);

} // namespace QsXilinxEyeInnerUtils
