// The device-side detectors of binocular devices (detect types 4 to 10):
// line, rectangle, triangle, workpiece slot, cow nipple, red dates and
// asparagus. The device runs the whole algorithm; a tool keeps a few
// parameters, packs them into numbered commands and sends them. None runs
// automatic detection or keeps a result. They are made by the detect factory
// unattached; AttachDevice binds the device.
#pragma once

#include "core/QsInternal.h"

#include <string>
#include <vector>

#include "detect/QsDetect.h"

#include "QsDxSDK.h"

/** Attaching a device-side detector to its device. */
class IQsDeviceSideDetect
{
public:
    virtual ~IQsDeviceSideDetect() = default;
    /** -1 when one is attached already or the device is not a binocular detect device; else 0. */
    virtual int AttachDevice(IQsDevice* pDevice) = 0;
    virtual void DetachDevice() = 0;
};

class IQsDetectShape : public IQsDetect
{
public:
    virtual int SetDetectDistance(int nMin, int nMax) = 0;
    virtual int GetDetectDistance(int& nMin, int& nMax) = 0;
    /** Stored and returned only: no command carries it. */
    virtual int SetCheckShapeCount(int nCount) = 0;
    virtual int GetCheckShapeCount() = 0;
};

class IQsDetectLine : public IQsDetectShape
{
};

class IQsDetectRect : public IQsDetectShape
{
public:
    virtual int SetDetectRectParam(const std::vector<SQsDxSizeD>& vecSizes) = 0;
    virtual int GetDetectRectParam(std::vector<SQsDxSizeD>& vecSizes) = 0;
};

class IQsDetectTriangle : public IQsDetectShape
{
public:
    virtual int SetDetectTriangleParam(const std::vector<SQsDxTriangleInfo>& vecTriangles) = 0;
    virtual int GetDetectTriangleParam(std::vector<SQsDxTriangleInfo>& vecTriangles) = 0;
};

class IQsDetectWorkPieceSlot : public IQsDetectShape
{
public:
    virtual void SetCatchDirect(unsigned char byDirection) = 0;
    virtual unsigned char GetCatchDirect() = 0;
    virtual void SendWorkpieceStandardFile(const char* pszPath) = 0;
    virtual void SendMachineDataFile(const char* pszPath) = 0;
};

class IQsDetectCowNipple : public IQsDetect
{
public:
    virtual int SetDetectCowNippleParam(int nMin, int nMax) = 0;
    virtual int GetDetectCowNippleParam(int& nMin, int& nMax) = 0;
};

class IQsDetectRedDates : public IQsDetect
{
public:
    virtual int SetTargetWidth(double dWidth) = 0;
};

class IQsDetectAsparagus : public IQsDetect
{
public:
    virtual int SetTargetWidth(double dWidth) = 0;
};

/**
 * What the seven share: the attached device (one reference), the common
 * answers (no resolution, no automatic detection, no result, no sink, no
 * algorithm) and the sending of commands (wait flag 1, time-out -1 unless a
 * command says otherwise). Every operation that needs the device answers -1
 * without one and sends nothing.
 */
template <class TInterface, int nType> class CQsDeviceSideDetect : public TInterface, public IQsDeviceSideDetect
{
public:
    int GetDetectType() override { return nType; }
    /** The record is left untouched: these tools have no image size of their own. */
    int GetResolution(SQsVideoResolution& res) override
    {
        (void)res;
        return -80000;
    }
    int EnableAutoDetect(bool bOn) override
    {
        (void)bOn;
        return -80000;
    }
    bool IsAutoDetecting() override { return false; }
    bool GetDetectResult(IQsDetectResult** ppResult) override
    {
        (void)ppResult;
        return false;
    }
    int RegisterResultSink(IQsEyeDeviceSink* pSink) override
    {
        (void)pSink;
        return 0;
    }
    int UnRegisterResultSink() override { return 0; }
    int QueryAlgo(IQsEyeAlgo** ppAlgo) override
    {
        (void)ppAlgo;
        return -59994;
    }
    int AttachDevice(IQsDevice* pDevice) override
    {
        if (m_pDevice != nullptr) return -1;
        auto* pDetect = dynamic_cast<IQsBivaneDetectDevice*>(pDevice);
        if (pDetect == nullptr) return -1;
        pDetect->AddRef();
        m_pDevice = pDetect;
        return 0;
    }
    void DetachDevice() override { QsSafeRelease(&m_pDevice); }

protected:
    ~CQsDeviceSideDetect() override { DetachDevice(); }
    /** Sends a command with its payload; -1 without a device. */
    int _Send(int nCode, const std::vector<unsigned char>& vecPayload, bool bWait = true)
    {
        if (m_pDevice == nullptr) return -1;
        return m_pDevice->SendCommand(nCode, vecPayload.empty() ? nullptr : vecPayload.data(),
                                      static_cast<unsigned int>(vecPayload.size()), bWait, -1);
    }

    IQsBivaneDetectDevice* m_pDevice = nullptr;
};

/** The distance window and the check-shape count of the line, rectangle, triangle and workpiece-slot tools. */
template <class TInterface, int nType> class CQsDetectShapeTool : public CQsDeviceSideDetect<TInterface, nType>
{
public:
    int GetDetectDistance(int& nMin, int& nMax) override
    {
        nMin = m_nMin;
        nMax = m_nMax;
        return 0;
    }
    int SetCheckShapeCount(int nCount) override
    {
        m_nCheckCount = nCount;
        return 0;
    }
    int GetCheckShapeCount() override { return m_nCheckCount; }

protected:
    /** Keeps the window once the device took it (status 0). */
    int _Store(int nStatus, int nMin, int nMax)
    {
        if (nStatus == 0) {
            m_nMin = nMin;
            m_nMax = nMax;
        }
        return nStatus;
    }
    int m_nMin = 0;
    int m_nMax = 0;
    int m_nCheckCount = 0;
};

/** Line (4): detects with command 62; the window goes as command 19, then 70. */
class CQsDetectLine : public CQsDetectShapeTool<IQsDetectLine, 4>
{
public:
    int Detect() override;
    /** -1 for min >= max; 0 unsent for the window it has; else the status of command 70. */
    int SetDetectDistance(int nMin, int nMax) override;
};

/** Rectangle (5): detects with command 65 and the expected sizes; the window goes as command 71. */
class CQsDetectRect : public CQsDetectShapeTool<IQsDetectRect, 5>
{
public:
    int Detect() override;
    /** -1 for the window it has or for min >= max; else the command's status. */
    int SetDetectDistance(int nMin, int nMax) override;
    /** -1 without a device; else the list is kept (sent with the next Detect). */
    int SetDetectRectParam(const std::vector<SQsDxSizeD>& vecSizes) override;
    int GetDetectRectParam(std::vector<SQsDxSizeD>& vecSizes) override;

private:
    std::vector<SQsDxSizeD> m_vecSizes;
};

/** Triangle (6): detects with command 66 and the expected triangles; the window goes as command 84. */
class CQsDetectTriangle : public CQsDetectShapeTool<IQsDetectTriangle, 6>
{
public:
    int Detect() override;
    /** Sent as given (no checks); the command's status. */
    int SetDetectDistance(int nMin, int nMax) override;
    int SetDetectTriangleParam(const std::vector<SQsDxTriangleInfo>& vecTriangles) override;
    int GetDetectTriangleParam(std::vector<SQsDxTriangleInfo>& vecTriangles) override;

private:
    std::vector<SQsDxTriangleInfo> m_vecTriangles;
};

/**
 * Workpiece slot (7): command 80 after a successful attach; detects with 67;
 * the window as the JSON text of command 76; the catch direction as 78
 * (without waiting); the standard file as 82 and the machine data file as 81.
 */
class CQsDetectWorkpieceSlot : public CQsDetectShapeTool<IQsDetectWorkPieceSlot, 7>
{
public:
    int AttachDevice(IQsDevice* pDevice) override;
    int Detect() override;
    int SetDetectDistance(int nMin, int nMax) override;
    void SetCatchDirect(unsigned char byDirection) override;
    unsigned char GetCatchDirect() override { return m_byDirection; }
    void SendWorkpieceStandardFile(const char* pszPath) override;
    void SendMachineDataFile(const char* pszPath) override;
    /** Stores the direction without sending it. */
    void UpdateCatchDirect(unsigned char byDirection) { m_byDirection = byDirection; }

private:
    void _SendFile(int nCode, const char* pszPath);
    unsigned char m_byDirection = 0;
};

/** Cow nipple (8): detects with command 91; the window goes as command 77. */
class CQsDetectCowNipple : public CQsDeviceSideDetect<IQsDetectCowNipple, 8>
{
public:
    int Detect() override;
    /** 0 unsent for the window it has; -1 for max < min; else the command's status. */
    int SetDetectCowNippleParam(int nMin, int nMax) override;
    int GetDetectCowNippleParam(int& nMin, int& nMax) override;

private:
    int m_nMin = 0;
    int m_nMax = 0;
};

/** Red dates (9): detects with command 91; the target width is kept only. */
class CQsDetectRedDates : public CQsDeviceSideDetect<IQsDetectRedDates, 9>
{
public:
    int Detect() override;
    int SetTargetWidth(double dWidth) override;

private:
    double m_dWidth = 0;
};

/** Asparagus (10): as red dates. */
class CQsDetectAsparagus : public CQsDeviceSideDetect<IQsDetectAsparagus, 10>
{
public:
    int Detect() override;
    int SetTargetWidth(double dWidth) override;

private:
    double m_dWidth = 0;
};

/** A new detector of detect type 4 to 10 with one reference, unattached; null for another type. */
IQsDetect* QsCreateDeviceSideDetect(unsigned int nType);

/**
 * Attaches a device-side detector made by the detect factory to the device;
 * -89996 when pTool is not one or the device is not a binocular detect device.
 */
int QsAttachDeviceSideDetect(IQsDetect* pTool, IQsDevice* pDevice);
