// A laser block without a link that hands out hand-made points in every point
// type (colour word and intensity carried), for the fusion tests.
#pragma once

#include <cstring>
#include <vector>

#include "link/frame/QsTessilResultBlock.h"

// Points gathered by Add stay in one list of doubles, and a 3D or 2D request converts that whole
// list into the record layout of the type asked for. Both requests run the same build step, which
// refills the two byte buffers together, so index i means the same point in each. A returned
// pointer leads into the block's own buffer: it holds until the next request of either kind, which
// overwrites both buffers, or until the block is destroyed. There is no locking, so points must be
// added before another thread reads the block.
class CMulDevFakeBlock : public IQsTessilResultBlock
{
public:
    struct SPoint
    {
        double x, y, z;
        uint32_t nColor;
        int nRow;
    };
    explicit CMulDevFakeBlock(uint64_t nFrame = 0, uint64_t nTime = 0) : m_nFrame(nFrame), m_nTime(nTime) {}

    void Add(double x, double y, double z, uint32_t nColor = 0, int nRow = -1)
    {
        // The size is read before the push, so a point without a row gets its own index: the third
        // point added gets row 2.
        m_vecPoints.push_back({x, y, z, nColor, nRow < 0 ? int(m_vecPoints.size()) : nRow});
    }

    // Both out pointers are left untouched, so a caller that releases them afterwards must have
    // set them to null first.
    bool QuerySurface(IQsSurface**, IQsSurface**) override { return false; }
    void QueryColorSurface(IQsSurface** pp) override { *pp = nullptr; }
    uint64_t GetFrameIndex() override { return m_nFrame; }
    uint64_t GetTimeStamp() override { return m_nTime; }
    void ProcessData(const SQsLaserResultAfterProcParam&) override {}
    // The cast keeps the low 32 bits: a time of 2^32 + 5 reads as 5 here and in full from
    // GetTimeStamp.
    uint32_t GetOriTimeStamp() override { return uint32_t(m_nTime); }
    uint32_t GetOriFrameIndex() override { return uint32_t(m_nFrame); }
    uint64_t GetEncodeNo() override { return m_nEncode; }
    float GetSwingAngle(bool& b) override
    {
        b = false;
        return 0.0f;
    }
    void SetEndOnceScan(unsigned char) override {}
    unsigned char IsEndOnceScan() override { return 0; }
    bool IsEndAngle() override { return false; }
    int GetXOffset(double& a, double& b) override
    {
        a = b = 0.0;
        return 0;
    }
    void* Get3DResult(EQsResultDataType eType, int& nCount) override
    {
        _Build(eType);
        nCount = int(m_vecPoints.size());
        return m_vecPoints.empty() ? nullptr : m_vec3D.data();
    }
    void* Get2DResult(EQsResultDataType eType, int& nCount) override
    {
        _Build(eType);
        nCount = int(m_vecPoints.size());
        return m_vecPoints.empty() ? nullptr : m_vec2D.data();
    }
    int GetResult(EQsResultDataType, void*, void*, int& n) override
    {
        n = 0;
        return 0;
    }
    bool IsValidFrameIndex() override { return true; }
    unsigned int QuerySaveDataTotleSize() override { return 0; }
    int SaveData(const char*, double, IQsDebugSaveProgress*) override { return 0; }
    uint32_t GetOriPointCount() override { return uint32_t(m_vecPoints.size()); }
    void GetVolume(SQsCoalBlockData*, float*) override {}
    uint16_t GetBlockID() override { return 0; }
    unsigned char IsLastLine() override { return 0; }

    uint64_t m_nFrame;
    uint64_t m_nTime;
    uint64_t m_nEncode = 0;
    std::vector<SPoint> m_vecPoints;

private:
    template <class T> void _Fill3D(T* p, const SPoint& s)
    {
        // The cast goes to the field's own type, so one template serves float and double records;
        // float ones lose precision here.
        p->x = decltype(p->x)(s.x);
        p->y = decltype(p->y)(s.y);
        p->z = decltype(p->z)(s.z);
    }
    void _Build(EQsResultDataType eType)
    {
        const size_t n = m_vecPoints.size();
        // Zeroing clears what an earlier type left and the fields no case sets. Three points get
        // 128 and 80 bytes, one spare slot included. Records are packed at their own size, so a
        // type above 32 bytes would need a larger factor.
        m_vec3D.assign(n * 32 + 32, 0);
        m_vec2D.assign(n * 20 + 20, 0);
        for (size_t i = 0; i < n; ++i) {
            const SPoint& s = m_vecPoints[i];
            unsigned char* p3 = m_vec3D.data();
            if (eType == QS_RESULT_3D_POSITION) {
                auto* p = reinterpret_cast<SQsDx3DPosition*>(p3) + i;
                p->nIndex = int32_t(i);
                p->point = {s.x, s.y, s.z};
                auto* q = reinterpret_cast<SQsDx2DPosition*>(m_vec2D.data()) + i;
                q->nIndex = int32_t(i);
                q->left = {10, s.nRow};
                q->right = {20, s.nRow};
                // Falling through would write the unindexed 2D layout over the records just
                // filled.
                continue;
            }
            auto* q = reinterpret_cast<SQsDx2DLRPoint*>(m_vec2D.data()) + i;
            q->left = {10, s.nRow};
            q->right = {20, s.nRow};
            switch (eType) {
            case QS_RESULT_3D_POINTF: _Fill3D(reinterpret_cast<SQsDx3DPointF*>(p3) + i, s); break;
            case QS_RESULT_POINT_XYZ: _Fill3D(reinterpret_cast<SQsDxPointXYZ*>(p3) + i, s); break;
            case QS_RESULT_POINT_XYZRGBA: {
                auto* p = reinterpret_cast<SQsDxPointXYZRGBA*>(p3) + i;
                _Fill3D(p, s);
                p->nColor = s.nColor;
                break;
            }
            case QS_RESULT_POINT_XYZGRAY: {
                auto* p = reinterpret_cast<SQsDxPointXYZGray*>(p3) + i;
                _Fill3D(p, s);
                p->nGray = s.nColor;
                break;
            }
            case QS_RESULT_POINT_XYZI: {
                auto* p = reinterpret_cast<SQsDxPointXYZI*>(p3) + i;
                _Fill3D(p, s);
                p->nColor = s.nColor;
                // The colour word's numeric value serves as intensity: 200 gives 200.0f, while
                // values above 2^24 may be rounded.
                p->fIntensity = float(s.nColor);
                break;
            }
            // Types not named above share this layout, so one with a different record needs its
            // own case.
            default: {
                auto* p = reinterpret_cast<SQsDxPointRGBA_D*>(p3) + i;
                _Fill3D(p, s);
                p->nColor = s.nColor;
                break;
            }
            }
        }
    }
    std::vector<unsigned char> m_vec3D;
    std::vector<unsigned char> m_vec2D;
};
