// Results made by the tests for the result sink: laser lines and tool results.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "QsImageConvertUtils.h"
#include "QsKernel.h"
#include "QsDxSDK.h"
#include "core/QsObjectModel.h"
#include "detect/QsDetect3DObjectResult.h"
#include "detect/QsDetectAggregateResult.h"
#include "detect/QsDetectCircleResult.h"
#include "detect/QsDetectColorMarkResult.h"
#include "detect/QsDetectDivRebarResult.h"
#include "detect/QsDetectGrainsResult.h"
#include "detect/QsDetectInfraredMarkResult.h"
#include "detect/QsDetectLaserResult.h"
#include "link/frame/QsLogisticsAdditionData.h"
#include "link/frame/QsTessilResultBlock.h"

/** A grey surface of the given size whose first byte is a marker. */
inline IQsSurface* QsMakeTestSurface(int nWidth, int nHeight, unsigned char byMarker, int nFormat = QS_SURFACE_GRAY8)
{
    SQsSurfaceDesc desc;
    desc.nWidth = nWidth;
    desc.nHeight = nHeight;
    desc.nFormat = nFormat;
    IQsSurface* pSurface = nullptr;
    // On failure the caller gets null. On success it gets a surface with one reference, which it
    // must release or give to a holder such as CQsHeldSurface.
    if (!QsCreateCustomSurface(desc, nullptr, &pSurface)) return nullptr;
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    // The marker goes into the whole buffer, not just the first byte, so it survives scaling and
    // conversion: a 10 x 6 surface filled with 0x7f still starts with 0x7f as a 16 x 8 RGB image.
    // If the lock fails, the surface is returned unfilled.
    if (pSurface->LockSurface(&pData, &nSize)) {
        std::memset(pData, byMarker, nSize);
        pSurface->UnLockSurface();
    }
    return pSurface;
}

/** Holds a surface reference for the fakes and hands out further ones. */
class CQsHeldSurface
{
public:
    CQsHeldSurface() = default;
    // Takes over the caller's reference without adding one, so a fresh surface stays at a count of
    // 1.
    explicit CQsHeldSurface(IQsSurface* p) : m_p(p) {}
    // A copy would hold the same pointer without a reference of its own, and both destructors
    // would release it. The fakes with such a member can't be copied either, so the tests pass
    // them by pointer or reference.
    CQsHeldSurface(const CQsHeldSurface&) = delete;
    CQsHeldSurface& operator=(const CQsHeldSurface&) = delete;
    ~CQsHeldSurface() { QsSafeRelease(&m_p); }
    void Reset(IQsSurface* p)
    {
        // The old surface is released before the new one is stored. The argument must therefore
        // bring its own reference, even when it is the surface already held.
        QsSafeRelease(&m_p);
        m_p = p;
    }
    IQsSurface* Get() const { return m_p; }
    void HandOut(IQsSurface** pp) const
    {
        // A null target means that the caller does not want this surface, so no reference is
        // added.
        if (pp == nullptr) return;
        *pp = m_p;
        // The reference added here belongs to the receiver. The tests check that it was given back
        // by expecting a count of 1 afterwards.
        QsSafeAddRef(m_p);
    }

private:
    IQsSurface* m_p = nullptr;
};

/** The IQsDetectResult part shared by every fake. */
template <class TInterface>
class CQsFakeResultBase : public TInterface
{
public:
    // Plain data, so a test can make one fake report the type number of another kind of result.
    int m_nType = 0;
    int64_t m_nTimeStamp = 0;
    int64_t m_nFrameIndex = 0;
    CQsHeldSurface m_left;
    CQsHeldSurface m_right;
    IQsUnknown* m_pAddition = nullptr;
    // Filled by GetSurface here and by a few methods of the colour mark and aggregate fakes. The
    // other methods leave no entry, so a missing name does not show that they were not called.
    std::vector<std::string> m_vecCalls; ///< operations asked, in order

    ~CQsFakeResultBase() override { QsSafeRelease(&m_pAddition); }

    int GetType() override { return m_nType; }
    bool GetSurface(IQsSurface** ppLeft, IQsSurface** ppRight) override
    {
        m_vecCalls.push_back("GetSurface");
        m_left.HandOut(ppLeft);
        m_right.HandOut(ppRight);
        // The left surface alone decides the return value. With just a right surface set, this
        // returns false although ppRight has received a reference.
        return m_left.Get() != nullptr;
    }
    int64_t GetTimeStamp() override { return m_nTimeStamp; }
    int64_t GetFrameIndex() override { return m_nFrameIndex; }
    void GetDesc(char* pszDesc) override
    {
        // Writes the terminator alone, because the size of the caller's buffer is not known here.
        if (pszDesc != nullptr) pszDesc[0] = '\0';
    }
    bool IsFinish() override { return true; }
    bool QueryAdditionData(IQsUnknown** ppData) override
    {
        // Without addition data the output pointer is left untouched, so the caller has to go by
        // the return value.
        if (ppData == nullptr || m_pAddition == nullptr) return false;
        *ppData = m_pAddition;
        // This reference is the caller's. The fake keeps its own until SetAddition replaces the
        // data or the fake is destroyed.
        m_pAddition->AddRef();
        return true;
    }
    /** Keeps pData with one reference of its own. */
    void SetAddition(IQsUnknown* pData)
    {
        // The new reference is taken before the old one is dropped. Setting the same object again
        // would otherwise destroy it when the fake holds the last reference.
        QsSafeAddRef(pData);
        QsSafeRelease(&m_pAddition);
        m_pAddition = pData;
    }
};

/** A laser line with points in every data type's layout (bytes given by the test). */
class CQsFakeLaserResult : public CQsFakeResultBase<IQsDetectLaserResult>
{
public:
    // The getters return these bytes whatever type is asked for, so the strides given to SetPoints
    // must match the type that the sink will request.
    std::vector<unsigned char> m_vec3D; ///< records in the layout the test asks for
    std::vector<unsigned char> m_vec2D;
    int m_nCount = 0;
    // Stays -1 until points are requested, which lets a test prove that the sink did not ask. The
    // 3D and 2D getters both write it, so it shows the later request.
    int m_nAskedType = -1;
    double m_dOffset = 0.0;
    double m_dStep = 0.0;
    uint32_t m_nEncoder = 0;
    float m_fAngle = 0.0f;
    bool m_bEndScan = false;
    CQsHeldSurface m_color;

    CQsFakeLaserResult() { m_nType = 0; }

    /** nCount points of the given strides; byte i of point n is (nSeed + n) & 0xff. */
    void SetPoints(int nCount, uint32_t n3DStride, uint32_t n2DStride, unsigned char bySeed)
    {
        m_nCount = nCount;
        m_vec3D.assign(static_cast<size_t>(nCount) * n3DStride, 0);
        m_vec2D.assign(static_cast<size_t>(nCount) * n2DStride, 0);
        for (int n = 0; n < nCount; ++n) {
            // Every byte of a point has the same value, so a shifted or shortened copy shows up in
            // a comparison. With seed 10, points 0, 1 and 2 are filled with 10, 11 and 12; values
            // wrap after 255. The 2D record of a point gets the same value as its 3D record.
            std::memset(&m_vec3D[static_cast<size_t>(n) * n3DStride], (bySeed + n) & 0xff, n3DStride);
            std::memset(&m_vec2D[static_cast<size_t>(n) * n2DStride], (bySeed + n) & 0xff, n2DStride);
        }
    }

    int ProcessResult(const SQsLaserResultAfterProcParam&) override { return 0; }
    bool QueryColorSurface(IQsSurface** ppSurface) override
    {
        m_color.HandOut(ppSurface);
        return m_color.Get() != nullptr;
    }
    void* Get3DResult(EQsResultDataType eType, int& nCount) override
    {
        m_nAskedType = static_cast<int>(eType);
        nCount = m_nCount;
        // An empty vector gives a null pointer. The count comes from its own field, which
        // SetPoints keeps in step with the vectors.
        return m_vec3D.empty() ? nullptr : m_vec3D.data();
    }
    void* Get2DResult(EQsResultDataType eType, int& nCount) override
    {
        m_nAskedType = static_cast<int>(eType);
        nCount = m_nCount;
        return m_vec2D.empty() ? nullptr : m_vec2D.data();
    }
    void GetOffsetValue(double& dOffset, double& dStep) override
    {
        dOffset = m_dOffset;
        dStep = m_dStep;
    }
    uint32_t GetEncodeNo() override { return m_nEncoder; }
    float GetSwingAngle(bool& bValid) override
    {
        bValid = true;
        return m_fAngle;
    }
    bool IsEndOnceScan() override { return m_bEndScan; }
    void ClearSourceData() override {}
    void Dump(const char*) override {}
};

/** A laser line of a single-eye sensor. */
class CQsFakeSingleEyeResult : public CQsFakeLaserResult, public IQsSEResultIntreface
{
public:
    std::vector<SQsDxPointXYZ> m_vecLeftTear;
    std::vector<SQsDxPointXYZ> m_vecRightTear;
    uint16_t m_nLeftPoints = 0;
    uint16_t m_nRightPoints = 0;

    bool IsSingleEye() override { return true; }
    SQsDxPointXYZ* GetSingleEyeTearPoint(unsigned char byFirst, unsigned int& nCount) override
    {
        // Any non-zero selector means the left side, zero the right. The returned pointer goes
        // straight into the vector, so the test must not resize it while the pointer is in use.
        std::vector<SQsDxPointXYZ>& vec = byFirst != 0 ? m_vecLeftTear : m_vecRightTear;
        nCount = static_cast<unsigned int>(vec.size());
        return vec.empty() ? nullptr : vec.data();
    }
    // These counts are separate from the sizes of the tear vectors, so a test can give all four
    // different values and notice a mix-up.
    uint16_t GetSingleEyePoint(unsigned char byFirst) override { return byFirst != 0 ? m_nLeftPoints : m_nRightPoints; }
};

// A logistics addition whose state is set by the test. ResetOffset sets a flag that stays on until
// the test clears it, and SetXOffset ignores its value.
class CQsFakeLogisticsAddition : public IQsLogisticsAdditionData
{
public:
    EQsLogisticsStatus m_eStatus = QS_LOGISTICS_STATUS_LINE;
    bool m_bResetOffset = false;
    // The object count is a field of its own, so a test that raises it must also provide enough
    // bytes here for that many records.
    std::vector<unsigned char> m_vecObjects; ///< stands for the object records
    int m_nObjects = 0;
    int m_nResultCalls = 0;

    EQsLogisticsStatus GetWorkStatus() override { return m_eStatus; }
    bool IsResetOffset() override { return m_bResetOffset; }
    void ResetOffset() override { m_bResetOffset = true; }
    void SetXOffset(double) override {}
    SQsLogisticsObjInfo* GetLogisticsResult(int* pnCount) override
    {
        ++m_nResultCalls;
        if (pnCount != nullptr) *pnCount = m_nObjects;
        // Without objects the result is null, even if bytes are present.
        return m_nObjects > 0 ? reinterpret_cast<SQsLogisticsObjInfo*>(m_vecObjects.data()) : nullptr;
    }
};

/** An addition data that is not a logistics one. */
class CQsFakeOtherAddition : public IQsUnknown
{
};

// Reports type 13 and returns raw zeroed bytes in place of real records. The count is set apart
// from the buffer, which must be large enough for it.
class CQsFakeColorMarkResult : public CQsFakeResultBase<IQsDetectColorMarkResult>
{
public:
    std::vector<unsigned char> m_vecMarks = std::vector<unsigned char>(160);
    int m_nCount = 2;
    CQsFakeColorMarkResult() { m_nType = 13; }
    SQsDxColorMarkResult* GetResult(int& nCount) override
    {
        m_vecCalls.push_back("GetResult");
        nCount = m_nCount;
        return reinterpret_cast<SQsDxColorMarkResult*>(m_vecMarks.data());
    }
};

// Reports type 14. The laser list has three points and the process list two, so the counts reveal
// it if one is delivered in place of the other.
class CQsFakeGrainsResult : public CQsFakeResultBase<IQsDetectGrainsResult>
{
public:
    std::vector<SQsDx3DPosition> m_vecLaser = std::vector<SQsDx3DPosition>(3);
    std::vector<SQsDx3DPosition> m_vecProcess = std::vector<SQsDx3DPosition>(2);
    std::vector<unsigned char> m_vecGrains = std::vector<unsigned char>(240);
    EQsGrainLaserStatus m_eStatus = QS_GRAIN_LASER_WORK;
    CQsFakeGrainsResult() { m_nType = 14; }
    EQsGrainLaserStatus GetStatus() override { return m_eStatus; }
    SQsLaserGrainsData* GetGrainsResult(int& nCount) override
    {
        nCount = 1;
        return reinterpret_cast<SQsLaserGrainsData*>(m_vecGrains.data());
    }
    SQsDx3DPosition* GetLaser3DResult(int& nCount) override
    {
        nCount = static_cast<int>(m_vecLaser.size());
        return m_vecLaser.data();
    }
    SQsDx3DPosition* GetProcess3DResult(int& nCount) override
    {
        nCount = static_cast<int>(m_vecProcess.size());
        return m_vecProcess.data();
    }
};

// Reports type 16. Status and point requests are both recorded, so a test can check the order in
// which they were made.
class CQsFakeAggregateResult : public CQsFakeResultBase<IQsDetectAggregateResult>
{
public:
    std::vector<SQsDx3DPosition> m_vecPoints = std::vector<SQsDx3DPosition>(4);
    EQsAggerateLaserStatus m_eStatus = QS_AGGREGATE_LASER_END;
    CQsFakeAggregateResult() { m_nType = 16; }
    EQsAggerateLaserStatus GetStatus() override
    {
        m_vecCalls.push_back("GetStatus");
        return m_eStatus;
    }
    SQsDx3DPosition* GetLaser3DResult(int& nCount) override
    {
        m_vecCalls.push_back("GetLaser3DResult");
        nCount = static_cast<int>(m_vecPoints.size());
        return m_vecPoints.data();
    }
};

// Reports type 18 with a fixed count of three, backed by 3 * 176 bytes.
class CQsFakeInfraredMarkResult : public CQsFakeResultBase<IQsDetectInfraredMarkResult>
{
public:
    std::vector<unsigned char> m_vecMarks = std::vector<unsigned char>(3 * 176);
    CQsFakeInfraredMarkResult() { m_nType = 18; }
    SQsCircleMarkPosInfo* GetMarkPos(int& nCount) override
    {
        nCount = 3;
        return reinterpret_cast<SQsCircleMarkPosInfo*>(m_vecMarks.data());
    }
    // A distinctive negative code, so a test can recognise it if it is passed on.
    int SaveFile(const char*) override { return -89997; }
};

class CQsFakeCircleResult : public CQsFakeResultBase<IQsDetectCircleResult>
{
public:
    std::vector<unsigned char> m_vec3D = std::vector<unsigned char>(256);
    std::vector<unsigned char> m_vec2D = std::vector<unsigned char>(256);
    CQsFakeCircleResult() { m_nType = 12; }
    int GetCircleResultCnt() override { return 4; }
    SQsDx3DCircleObjectResult* GetCircle3DResult(int& nCount) override
    {
        // Differs from the 2D count of 4, so a test can tell which of the two reached the
        // callback.
        nCount = 5;
        return reinterpret_cast<SQsDx3DCircleObjectResult*>(m_vec3D.data());
    }
    SQsDx2DCircleObjectResult* GetCircle2DResult(int& nCount) override
    {
        nCount = 4; // the 2D call writes last, so its count is the one delivered
        return reinterpret_cast<SQsDx2DCircleObjectResult*>(m_vec2D.data());
    }
};

// An object list in which each index can lack its 3D or its 2D part. The flag vectors run parallel
// to the record vectors and must be at least as long, because the getters check the index against
// the records alone.
class CQsFake3DObjectResult : public CQsFakeResultBase<IQsDetect3DObjectResult>
{
public:
    std::vector<SQs3DObject3DInfo> m_vec3D;
    std::vector<SQs3DObject2DInfo> m_vec2D;
    std::vector<bool> m_vecHas3D;
    std::vector<bool> m_vecHas2D;
    CQsFake3DObjectResult() { m_nType = 11; }
    int Get3DObjectResultCnt() override { return static_cast<int>(m_vec3D.size()); }
    const SQs3DObject3DInfo* Get3DObjectResult(int nIndex) override
    {
        // The range checks must stay in front of the flag lookup, which would otherwise index the
        // vector with a bad value.
        if (nIndex < 0 || nIndex >= static_cast<int>(m_vec3D.size()) || !m_vecHas3D[static_cast<size_t>(nIndex)])
            return nullptr;
        return &m_vec3D[static_cast<size_t>(nIndex)];
    }
    const SQs3DObject2DInfo* Get2DObjectResult(int nIndex) override
    {
        if (nIndex < 0 || nIndex >= static_cast<int>(m_vec2D.size()) || !m_vecHas2D[static_cast<size_t>(nIndex)])
            return nullptr;
        return &m_vec2D[static_cast<size_t>(nIndex)];
    }
    // Follows Get3DObjectResult, so an index out of range and an object without 3D data both give
    // -1.
    int Get3DObjectType(int nIndex) override { return Get3DObjectResult(nIndex) != nullptr ? 0 : -1; }
    const SQsDx3DPoint* Get3DObjectGrabPoint(int nIndex) override
    {
        const SQs3DObject3DInfo* p = Get3DObjectResult(nIndex);
        // Points into the stored record, so it is valid as long as m_vec3D is not changed.
        return p != nullptr ? &p->grabPoint : nullptr;
    }
    SQsDx3DLineResult* Get3DLineResult(int& nCount) override
    {
        nCount = 0;
        return nullptr;
    }
    SQsDx2DLineResult* Get2DLineResult(int& nCount) override
    {
        nCount = 0;
        return nullptr;
    }
};

// Reports type 23 with seven default lines; the count follows the vector if a test resizes it.
class CQsFakeDivRebarResult : public CQsFakeResultBase<IQsDetectDivRebarResult>
{
public:
    std::vector<SQsLaserLineData> m_vecLines = std::vector<SQsLaserLineData>(7);
    CQsFakeDivRebarResult() { m_nType = 23; }
    SQsLaserLineData* QueryLaserLine(unsigned int& nCount) override
    {
        nCount = static_cast<unsigned int>(m_vecLines.size());
        return m_vecLines.data();
    }
};
