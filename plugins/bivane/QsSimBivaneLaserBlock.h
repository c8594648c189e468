// One laser frame of the simulated binocular device: the scene's laser line,
// one point per image row, as a laser result block that a multi-device set fuses.
#pragma once

#include <vector>

#include "QsSimBivaneScene.h"
#include "link/frame/QsTessilResultBlock.h"

/**
 * Row r of an image nHeight rows high gives the wall point x = 0,
 * y = (r - nHeight/2) * Z / f, z = 5000 mm (Q of QsSimBivaneScene.h with the
 * 20-pixel disparity), so y rises by 5 mm a row. Holds its surfaces (may be
 * null) with a reference each.
 */
class CQsSimBivaneLaserBlock : public IQsTessilResultBlock
{
public:
    // Takes a reference of its own on each surface, so the caller keeps and still releases the one
    // it came with. The point buffers stay empty until a result is asked for.
    CQsSimBivaneLaserBlock(uint64_t nFrameIndex, uint64_t nTimeStamp, int nHeight, IQsSurface* pLeft, IQsSurface* pRight)
        : m_nFrameIndex(nFrameIndex), m_nTimeStamp(nTimeStamp), m_nHeight(nHeight), m_pLeft(pLeft), m_pRight(pRight)
    {
        QsSafeAddRef(m_pLeft);
        QsSafeAddRef(m_pRight);
    }
    /** y of image row nRow, mm. */
    static double RowY(int nRow, int nHeight)
    {
        // Dividing by 2.0 keeps the half row of odd heights. At 5 mm a row, row 0 of 480 rows
        // gives -240 * 5 = -1200 mm and row 479 gives 1195 mm; row 2 of 5 rows gives -2.5 mm.
        return (nRow - nHeight / 2.0) * QsSimBivaneScene::c_dWallMm / QsSimBivaneScene::c_dFocalPx;
    }

    bool QuerySurface(IQsSurface** ppLeft, IQsSurface** ppRight) override
    {
        // Both surfaces or none: if either is missing, the call fails before writing to the
        // outputs.
        if (m_pLeft == nullptr || m_pRight == nullptr || ppLeft == nullptr || ppRight == nullptr) return false;
        *ppLeft = m_pLeft;
        *ppRight = m_pRight;
        // These references belong to the caller, who has to release both surfaces.
        m_pLeft->AddRef();
        m_pRight->AddRef();
        return true;
    }
    void QueryColorSurface(IQsSurface** ppColor) override
    {
        // The explicit null keeps a caller from using whatever its pointer held before.
        if (ppColor != nullptr) *ppColor = nullptr;
    }
    uint64_t GetFrameIndex() override { return m_nFrameIndex; }
    uint64_t GetTimeStamp() override { return m_nTimeStamp; }
    void ProcessData(const SQsLaserResultAfterProcParam& param) override { (void)param; }
    // Keeps the low 32 bits only, so this value wraps at 2^32 while GetTimeStamp goes on counting.
    uint32_t GetOriTimeStamp() override { return uint32_t(m_nTimeStamp); }
    uint32_t GetOriFrameIndex() override { return uint32_t(m_nFrameIndex); }
    uint64_t GetEncodeNo() override { return 0; }
    float GetSwingAngle(bool& bValid) override
    {
        // Marks the angle as not given, so the 0 is not taken for a measurement.
        bValid = false;
        return 0.0f;
    }
    void SetEndOnceScan(unsigned char byEnd) override { (void)byEnd; }
    unsigned char IsEndOnceScan() override { return 0; }
    bool IsEndAngle() override { return false; }
    int GetXOffset(double& dOffset, double& dStep) override
    {
        dOffset = dStep = 0.0;
        return 0;
    }
    void* Get3DResult(EQsResultDataType eType, int& nCount) override
    {
        // Rebuilds on every call. The block owns the buffer, and the next Get3DResult or
        // Get2DResult in any format may overwrite it, so a caller copies what it wants to keep.
        nCount = _Build(eType) ? m_nHeight : 0;
        return nCount > 0 ? m_vec3D.data() : nullptr;
    }
    void* Get2DResult(EQsResultDataType eType, int& nCount) override
    {
        nCount = _Build(eType) ? m_nHeight : 0;
        return nCount > 0 ? m_vec2D.data() : nullptr;
    }
    int GetResult(EQsResultDataType eType, void* p3D, void* p2D, int& nCount) override
    {
        (void)eType; (void)p3D; (void)p2D;
        // The count is cleared along with the error, so a caller that looks at the count alone
        // finds no points.
        nCount = 0;
        return -80000;
    }
    bool IsValidFrameIndex() override { return true; }
    unsigned int QuerySaveDataTotleSize() override { return 0; }
    int SaveData(const char* pszPath, double dIntervalMs, IQsDebugSaveProgress* pProgress) override
    {
        (void)pszPath; (void)dIntervalMs; (void)pProgress;
        return -80000;
    }
    uint32_t GetOriPointCount() override { return uint32_t(m_nHeight); }
    void GetVolume(SQsCoalBlockData* pVolume, float* pExtra) override { (void)pVolume; (void)pExtra; }
    uint16_t GetBlockID() override { return 0; }
    unsigned char IsLastLine() override { return 0; }

private:
    ~CQsSimBivaneLaserBlock() override
    {
        QsSafeRelease(&m_pLeft);
        QsSafeRelease(&m_pRight);
    }
    template <class T> void _Fill(EQsResultDataType eType)
    {
        // Sizes the buffer for T, whose coordinates are direct members x, y and z; the decltype
        // casts convert to whatever number type T uses.
        m_vec3D.assign(sizeof(T) * size_t(m_nHeight), 0);
        auto* p = reinterpret_cast<T*>(m_vec3D.data());
        for (int r = 0; r < m_nHeight; ++r) {
            p[r].x = decltype(p[r].x)(0.0);
            p[r].y = decltype(p[r].y)(RowY(r, m_nHeight));
            p[r].z = decltype(p[r].z)(QsSimBivaneScene::c_dWallMm);
        }
        (void)eType;
    }
    /** The points in the format; false for a format the device does not give. */
    bool _Build(EQsResultDataType eType)
    {
        // Must come before the conversion to size_t, where a negative height would become a huge
        // size. The getters then report 0 points and null.
        if (m_nHeight <= 0) return false;
        const size_t n = size_t(m_nHeight);
        // Done before the format is looked at, so the 2D records of the two formats filled by
        // _Fill are all zero, yet still one per row.
        m_vec2D.assign(sizeof(SQsDx2DPosition) * n, 0);
        switch (eType) {
        case QS_RESULT_3D_POSITION: {
            m_vec3D.assign(sizeof(SQsDx3DPosition) * n, 0);
            auto* p = reinterpret_cast<SQsDx3DPosition*>(m_vec3D.data());
            auto* q = reinterpret_cast<SQsDx2DPosition*>(m_vec2D.data());
            for (int r = 0; r < m_nHeight; ++r) {
                p[r].nIndex = r;
                p[r].point = {0.0, RowY(r, m_nHeight), QsSimBivaneScene::c_dWallMm};
                // Only the row number is set; the pixel coordinates keep the zeros from the assign
                // above.
                q[r].nIndex = r;
            }
            return true;
        }
        case QS_RESULT_3D_POINTF: _Fill<SQsDx3DPointF>(eType); return true;
        case QS_RESULT_POINT_XYZ: _Fill<SQsDxPointXYZ>(eType); return true;
        default: return false;
        }
    }
    uint64_t m_nFrameIndex;
    uint64_t m_nTimeStamp;
    int m_nHeight;
    IQsSurface* m_pLeft;
    IQsSurface* m_pRight;
    // Raw bytes, because the record layout depends on the format last built.
    std::vector<unsigned char> m_vec3D;
    std::vector<unsigned char> m_vec2D;
};
