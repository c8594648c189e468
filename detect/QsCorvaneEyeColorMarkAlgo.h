// The wrapper of the colour-mark plug-in (algorithm slot 1): per image pair
// the plug-in finds the marks inside the search boxes; the wrapper keeps each
// mark's identity from pair to pair, one search box per mark (its last box
// widened by a margin, inside the detect ROI), and the hue range centred on
// the hue the plug-in reports; after two pairs in a row with the wrong number
// of marks it searches the whole detect ROIs again.
#pragma once

#include "core/QsInternal.h"

#include <atomic>
#include <cstdint>
#include <vector>

#include "QsColorMarkPluginAPI.h"
#include "detect/QsDetectResult.h"
#include "detect/QsEyeAlgo.h"

#include "QsDxSDK.h"

class IQsCorvaneEyeColorMarkAlgo : public IQsEyeAlgo
{
public:
    virtual int BeginProcess(const SQsDxROIRect& left, const SQsDxROIRect& right) = 0;
    virtual int Process(IQsSurface* pLeft, IQsSurface* pRight, IQsDetectResult** ppResult) = 0;
    virtual int EndProcess() = 0;
    virtual int SetROIExternLength(unsigned int nLength) = 0;
    virtual int SetCheckMarkCount(unsigned int nCount) = 0;
    virtual int SetROI(const SQsDxROIRect& left, const SQsDxROIRect& right) = 0;
    virtual int ChangeDetectColor(int eColor) = 0;
};

class CQsCorvaneEyeColorMarkAlgo : public IQsCorvaneEyeColorMarkAlgo
{
public:
    static constexpr int s_nMaxSlots = 64;      ///< stored mark positions
    static constexpr size_t s_nMaxMarks = 4096; ///< records read from one list of the plug-in

    /** pQ: the camera's 16-double reprojection matrix (null is all zero). */
    static bool CreateInstance(const double* pQ, IQsEyeAlgo** ppAlgo);

    void GetAlgoVersion(char* pszText) override;
    void* QueryCoreAPI() override { return nullptr; }
    int BeginProcess(const SQsDxROIRect& left, const SQsDxROIRect& right) override;
    /** -59998 for a null surface; else 0 with a new result (possibly without marks). */
    int Process(IQsSurface* pLeft, IQsSurface* pRight, IQsDetectResult** ppResult) override;
    int EndProcess() override;
    int SetROIExternLength(unsigned int nLength) override;
    int SetCheckMarkCount(unsigned int nCount) override;
    int SetROI(const SQsDxROIRect& left, const SQsDxROIRect& right) override;
    /** 1 red, 2 green, 3 blue take that colour's hue range (from the next pair); others change nothing. */
    int ChangeDetectColor(int eColor) override;

    // For tests and diagnostics (worker-side state).
    double GetHueMin() const { return m_pPara->dHueMin; }
    double GetHueMax() const { return m_pPara->dHueMax; }
    int GetTrackState() const { return m_nTrackState; }
    int GetStoredCount() const { return m_nStored; }
    const std::vector<qsRoi>& GetLeftBoxes() const { return m_vecLeftBoxes; }
    const std::vector<qsRoi>& GetRightBoxes() const { return m_vecRightBoxes; }
    void GetOffsets(int& nFull, int& nPartial) const
    {
        nFull = m_nFullOffset;
        nPartial = m_nPartialOffset;
    }
    int GetDebugFlags() const { return m_nDebugFlags; }

    /** Widens box by nMargin on every side, held inside roi (right and bottom of roi exclusive). */
    static qsRoi WidenBox(const qsRoi& box, int64_t nMargin, const SQsDxROIRect& roi);
    /** The hue range centred on dHue with half width nOffset, wrapped into [0, 360). */
    static void CentreHue(double dHue, int nOffset, double& dMin, double& dMax);

protected:
    CQsCorvaneEyeColorMarkAlgo() = default;
    ~CQsCorvaneEyeColorMarkAlgo() override;

private:
    bool _Init(const double* pQ);
    void _ReadProfile(const char* pszPath);
    void _ResetSearch();
    void _ApplyPendingColor();
    void _UpdateHue(size_t n, double dHue, unsigned int nCheck);
    void _TraceObjWithLastRes(std::vector<qs3D_Object*>& vecMarks, unsigned int nCheck);
    void _StoreMarks(const std::vector<qs3D_Object*>& vecMarks, bool bInit);
    void _UpdateObjRoiFromResult(const std::vector<qs3D_Object*>& vecMarks);
    void _SaveImageFile(int nKind, IQsSurface* pLeft, IQsSurface* pRight, int nErrorCode);

    void* m_pResource = nullptr;
    double m_arrQ[16] = {};
    SQsDxROIRect m_leftROI{};
    SQsDxROIRect m_rightROI{};
    bool m_bROISet = false;
    SQsColorMarkParamHolder* m_pHolder = nullptr;
    qsDMPara* m_pPara = nullptr;
    std::vector<qsRoi> m_vecLeftBoxes;
    std::vector<qsRoi> m_vecRightBoxes;
    size_t m_nBoxCapacity = 1;
    std::atomic<unsigned int> m_nExternLength{50};
    std::atomic<unsigned int> m_nCheckMarkCount{0};
    std::atomic<int> m_nPendingColor{0};
    double m_arrRange[4][2] = {{330, 30}, {330, 30}, {70, 130}, {200, 240}};
    int m_nDebugFlags = 0;
    int m_nTimeOut = 500;
    int m_nTrackState = 0;
    int m_nStored = 0;
    unsigned char m_arrSlotFlags[s_nMaxSlots] = {};
    double m_arrStored[s_nMaxSlots][3] = {};
    int m_nLossCount = 0;
    int m_nFullOffset = 10;
    int m_nPartialOffset = 20;
};
