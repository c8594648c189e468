// The object model: null-safe reference helpers and the core base interfaces.
#pragma once

#include "core/QsInternal.h"

#include <list>
#include <vector>

#include "QsKernel.h"
#include "QsDxSDK.h"

/** Releases *pp when both are set, then clears *pp. */
template <class T>
inline void QsSafeRelease(T** pp)
{
    if (pp != nullptr && *pp != nullptr) {
        (*pp)->Release();
        *pp = nullptr;
    }
}

/** Releases every element that is set, then empties the list. */
template <class T>
inline void QsSafeRelease(std::list<T*>& lst)
{
    for (T* p : lst) {
        if (p != nullptr) p->Release();
    }
    lst.clear();
}

template <class T>
inline void QsSafeRelease(std::vector<T*>& vec)
{
    for (T* p : vec) {
        if (p != nullptr) p->Release();
    }
    vec.clear();
}

template <class T>
inline void QsSafeAddRef(T* p)
{
    if (p != nullptr) p->AddRef();
}

template <class T>
inline void QsSafeDeleteObject(T** pp)
{
    if (pp != nullptr && *pp != nullptr) {
        delete *pp;
        *pp = nullptr;
    }
}

template <class T>
inline void QsSafeDeleteArray(T** pp)
{
    if (pp != nullptr && *pp != nullptr) {
        delete[] *pp;
        *pp = nullptr;
    }
}

/** Holds one reference and releases it on every path out of a scope. */
template <class T>
class CQsAutoRelease
{
public:
    CQsAutoRelease() = default;
    explicit CQsAutoRelease(T* p) : m_p(p) {}
    CQsAutoRelease(const CQsAutoRelease&) = delete;
    CQsAutoRelease& operator=(const CQsAutoRelease&) = delete;
    ~CQsAutoRelease() { QsSafeRelease(&m_p); }

    T** Receive()
    {
        QsSafeRelease(&m_p);
        return &m_p;
    }
    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    /** Hands the reference to the caller. */
    T* Detach()
    {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }
    void Reset(T* p = nullptr)
    {
        QsSafeRelease(&m_p);
        m_p = p;
    }

private:
    T* m_p = nullptr;
};

class IQsDevice;
class IQsDetectResult;
class IQsDataBlock;

/** An object that takes commands. */
class IQsTargetCmd : public IQsUnknown
{
public:
    virtual int SendCommand(int nCommand, unsigned long nParam, bool bAsync) = 0;
    virtual int OnProcessCommand(int nCommand, unsigned long nParam) = 0;
};

class IQsApplication : public IQsTargetCmd
{
public:
    struct SQsStartParam
    {
    };
    virtual bool Start(SQsStartParam* pParam) = 0;
    virtual void Close() = 0;
};

/** Told by a device when its automatic detection has ended. Not reference-counted. */
class IQsDeviceListener
{
public:
    virtual ~IQsDeviceListener() = default;
    virtual void OnStopSignal(IQsDevice* pDevice) = 0;
};

// SQsOutputFrameProps (frame index and time stamp sent with captured surfaces)
// crosses the exported interface, so it lives in the public header.

/** Receiver of what the capture engine captures for a tool or for raw capture. */
class IQsDataCaptureCallBack : public IQsUnknown
{
public:
    virtual void OnCaptureSurface(IQsUnknown* pSource, IQsSurfaceCollection* pSurfaces,
                                  const SQsOutputFrameProps& props) = 0;
    virtual void OnCaptureResultData(IQsUnknown* pSource, IQsDetectResult* pResult) = 0;
    virtual void OnOutputUnknownData(IQsUnknown* pSource, IQsDataBlock* pBlock) = 0;
    virtual bool NeedOriBlockInfo() { return false; }
};
