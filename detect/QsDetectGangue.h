// The gangue detector (detect type 21) of a binocular device: the device
// detects; the tool passes parameters through, forwards the laser lines of
// each object stream to the result sink and keeps the stream's objects.
#pragma once

#include "detect/QsDetect.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "capture/QsDataCaptureEngine.h"
#include "core/QsApplication.h"
#include "detect/QsBivaneDeviceTool.h"
#include "capture/QsToolCaptureCB.h"

#include "QsDxSDK.h"

class IQsDetectGangue : public IQsDetect
{
public:
    virtual int SetDetectParam(const SQsDetectGangueParam& param) = 0;
    virtual int GetDetectParam(SQsDetectGangueParam& param) = 0;
    virtual int Calibration() = 0;
    virtual bool IsCalibration() = 0;
    /** The address text, up to its NUL and 16 bytes at most. */
    virtual int SetPLCNetwork(char* pszText) = 0;
    /** Writes "a.b.c.d" into the caller's 16 bytes. */
    virtual int GetPLCNetwork(char* pszText) = 0;
    virtual int SetPointInterval(int nInterval) = 0;
    virtual int GetPointInterval(int& nInterval) = 0;
    virtual int SetConveyorBeltSpeed(double dSpeed) = 0;
    virtual int GetConveyorBeltSpeed(double& dSpeed) = 0;
    virtual int EnableFilterBaseHeight(unsigned char byOn) = 0;
    virtual int IsEnableFilterBaseHeight(unsigned char& byOn) = 0;
    /** A copy of the last object stream's objects. */
    virtual int QueryResult(std::vector<SQsGangueObjectResult>& vecObjects) = 0;
};

class CQsDetectGangue;

/** Passes results to the tool only while the device reports an object stream. */
class CQsGangueDataCaptureCallback : public CQsToolCaptureCB<CQsDetectGangue>
{
public:
    using CQsToolCaptureCB<CQsDetectGangue>::CQsToolCaptureCB;
    void EnableOutputStream(bool bOn) { m_bOutput = bOn; }
    bool IsOutputStream() const { return m_bOutput; }

protected:
    bool _IsPassing() override { return m_bOutput; }

private:
    std::atomic<bool> m_bOutput{false};
};

/**
 * Registered as the device's receiver of messages (136 an object stream
 * begins, 137 its objects) through QsBivaneCommandReceivers, and unregistered
 * only while still the receiver. The sink is held under its own lock and each
 * delivery takes a reference.
 */
class CQsDetectGangue : public CQsBivaneDeviceTool<IQsDetectGangue>, public IQsBivaneDeviceCallBack
{
public:
    /** false for a null out pointer or a failed start-up (the tool is released, null handed out). */
    static bool CreateInstance(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool);

    /** Size of one object record and of the reply buffer of the queries. */
    static constexpr unsigned int s_nObjectSize = 200;
    static constexpr unsigned int s_nReplySize = 1024;

    int GetDetectType() override { return 21; }
    int Detect() override;
    int EnableAutoDetect(bool bOn) override;

    int SetDetectParam(const SQsDetectGangueParam& param) override;
    int GetDetectParam(SQsDetectGangueParam& param) override;
    int Calibration() override;
    bool IsCalibration() override;
    int SetPLCNetwork(char* pszText) override;
    int GetPLCNetwork(char* pszText) override;
    int SetPointInterval(int nInterval) override;
    int GetPointInterval(int& nInterval) override;
    int SetConveyorBeltSpeed(double dSpeed) override;
    int GetConveyorBeltSpeed(double& dSpeed) override;
    int EnableFilterBaseHeight(unsigned char byOn) override;
    int IsEnableFilterBaseHeight(unsigned char& byOn) override;
    int QueryResult(std::vector<SQsGangueObjectResult>& vecObjects) override;

    /** Device messages, on the plug-in's thread: 0 for the object list, -1 otherwise. */
    void OnCommandProc(int nCode, const unsigned char* pData, unsigned int nLength) override;
    /** The message handling itself, with its result (-1: not handled). */
    int HandleCommand(int nCode, const unsigned char* pData, unsigned int nLength);
    /** Whether the device reports an object stream now. */
    bool IsOutputStream() const { return m_pCallBack != nullptr && m_pCallBack->IsOutputStream(); }

private:
    CQsDetectGangue() = default;
    ~CQsDetectGangue() override;
    bool _Init(const SQsCreateDetectParam& param, IQsDevice* pDevice);
    int _Send(int nCode, const void* pPayload, unsigned int nSize);
    /** QueryCommand into a zeroed reply buffer of s_nReplySize bytes. */
    int _Query(int nCode, const void* pPayload, unsigned int nSize, std::vector<unsigned char>& vecReply);

    CQsGangueDataCaptureCallback* m_pCallBack = nullptr;
    std::mutex m_mutexObjects;
    std::vector<SQsGangueObjectResult> m_vecObjects;
};

bool QsCreateDetectGangue(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool);
