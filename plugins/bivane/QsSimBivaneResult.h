// A result of the simulated binocular device: its frame index, time stamp and image pair.
#pragma once

#include "detect/QsDetectResult.h"

// A fixed record of one frame: everything is set in the constructor, and no method changes it
// afterwards. The references taken there are given back in the destructor, which is private, so
// code outside cannot delete a result through this type or place it on the stack.
class CQsSimBivaneResult : public IQsDetectResult
{
public:
    /** Takes a reference of each surface (either may be null). */
    CQsSimBivaneResult(int nType, int64_t nFrameIndex, int64_t nTimeStamp, IQsSurface* pLeft, IQsSurface* pRight)
        : m_nType(nType), m_nFrameIndex(nFrameIndex), m_nTimeStamp(nTimeStamp), m_pLeft(pLeft), m_pRight(pRight)
    {
        QsSafeAddRef(m_pLeft);
        QsSafeAddRef(m_pRight);
    }
    int GetType() override { return m_nType; }
    // Adds a reference for each surface asked for, which the caller must release. A null argument
    // skips that side.
    bool GetSurface(IQsSurface** ppLeft, IQsSurface** ppRight) override
    {
        if (ppLeft != nullptr) {
            QsSafeAddRef(m_pLeft);
            *ppLeft = m_pLeft;
        }
        if (ppRight != nullptr) {
            QsSafeAddRef(m_pRight);
            *ppRight = m_pRight;
        }
        // True as soon as one image exists, so the other pointer may still come back null.
        return m_pLeft != nullptr || m_pRight != nullptr;
    }
    int64_t GetTimeStamp() override { return m_nTimeStamp; }
    int64_t GetFrameIndex() override { return m_nFrameIndex; }
    void GetDesc(char* pszDesc) override { (void)pszDesc; }
    bool IsFinish() override { return true; }
    bool QueryAdditionData(IQsUnknown** ppData) override
    {
        (void)ppData;
        return false;
    }

private:
    ~CQsSimBivaneResult() override
    {
        QsSafeRelease(&m_pLeft);
        QsSafeRelease(&m_pRight);
    }
    int m_nType;
    int64_t m_nFrameIndex;
    int64_t m_nTimeStamp;
    IQsSurface* m_pLeft;
    IQsSurface* m_pRight;
};
