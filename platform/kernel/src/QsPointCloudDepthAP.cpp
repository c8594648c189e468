// The depth after-processing tool: laser lines into 8-bit depth images, one
// row per line, handed to a callback image by image.
#include "QsPointCloudTools.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "../../../include/QsDxSDK.h"
#include "QsPointGrid.h"

namespace {

/** Images are at most this many pixels a side. */
constexpr unsigned int s_nMaxSide = 65535;

bool IsFinite(float f)
{
    return std::isfinite(f);
}

class CQsPointCloudDepthAP final : public IQsPointCloudDepthAftertProcess
{
public:
    explicit CQsPointCloudDepthAP(IQsRandomMemBlockPool* pPool) : m_pPool(pPool)
    {
        m_pPool->AddRef();
        std::memset(&m_param, 0, sizeof(m_param));
        m_param.fZStep = 1.0f;
        m_param.fYStep = 1.0f;
        m_param.fNearest = 0.0f;
        m_param.fFarthest = 255.0f;
    }

    int AttachDevice(IQsUnknown* pDevice) override { return Keep(m_pDevice, pDevice); }
    int AttachDetectTool(IQsUnknown* pTool) override { return Keep(m_pTool, pTool); }
    void Detach() override
    {
        Drop(m_pDevice);
        Drop(m_pTool);
    }
    bool QueryDevice(IQsUnknown** ppDevice) override { return Hand(m_pDevice, ppDevice); }
    bool QueryDetectTool(IQsUnknown** ppTool) override { return Hand(m_pTool, ppTool); }

    int SetBaseLine(const float* pDepths, unsigned int nCount) override
    {
        if (pDepths == nullptr) nCount = 0;
        m_vecBase.assign(pDepths, pDepths + nCount);
        return 0;
    }
    int SetParam(const SQsCloudPointAPParam& param) override
    {
        if (!(param.fZStep > 0.0f) || !IsFinite(param.fZStep) || !IsFinite(param.fYStep) ||
            !IsFinite(param.fNearest) || !IsFinite(param.fFarthest)) {
            return -59998;
        }
        m_param = param;
        return 0;
    }
    void GetParam(SQsCloudPointAPParam& param) override { param = m_param; }
    int GetImageHeight() override { return int(m_nLinesPerImage); }
    void EnableBaseLineMode(bool bOn) override { m_bBaseLine = bOn; }
    bool IsEnableBaseLineMode() override { return m_bBaseLine; }
    void SetImageWidth(unsigned int nWidth) override { m_nWidthSetting = nWidth; }
    double GetStep() override { return m_dStep; }
    void SetCallBack(IQsPointCloudDepthAPCallBack* pCallBack) override { m_pCallBack = pCallBack; }
    IQsPointCloudDepthAPCallBack* GetCallBack() override { return m_pCallBack; }

    int BeginAfterProc(uint32_t nLinesPerImage, uint32_t nPointType, uint32_t nReserved) override
    {
        (void)nReserved;
        if (nLinesPerImage == 0 || nLinesPerImage > s_nMaxSide || m_nWidthSetting > s_nMaxSide ||
            QsPointRecords::RecordSize(int(nPointType)) == 0) {
            return -59998;
        }
        m_nLinesPerImage = nLinesPerImage;
        m_nType = int(nPointType);
        m_bRunning = true;
        m_bWidthKnown = m_nWidthSetting != 0;
        m_grid.Clear(m_nWidthSetting);
        m_nLines = 0;
        m_nFirstLine = 0;
        return 0;
    }
    int AfterProc(const SQsLaserLineData* pLine) override
    {
        if (!m_bRunning || pLine == nullptr) return 0;
        if (std::isfinite(pLine->dXOffsetStep)) m_dStep = std::max(m_dStep, std::fabs(pLine->dXOffsetStep));
        if (!m_bWidthKnown) {
            m_grid.Clear(unsigned(std::min<size_t>(QsPointRecords::LineCount(pLine), s_nMaxSide)));
            m_bWidthKnown = true;
        }
        m_grid.AddRow(pLine, m_nType);
        ++m_nLines;
        if (m_grid.nRows >= m_nLinesPerImage) Send();
        return 0;
    }
    int EndAfterProc() override
    {
        if (!m_bRunning) return 0;
        if (m_grid.nRows > 0) Send();
        m_bRunning = false;
        return 0;
    }
    void AbortAfterProc() override
    {
        m_bRunning = false;
        m_grid.Clear(0);
    }

protected:
    ~CQsPointCloudDepthAP() override
    {
        Detach();
        m_pPool->Release();
    }

private:
    static int Keep(IQsUnknown*& pSlot, IQsUnknown* pObject)
    {
        if (pObject == nullptr) return -59998;
        pObject->AddRef();
        Drop(pSlot);
        pSlot = pObject;
        return 0;
    }
    static void Drop(IQsUnknown*& pSlot)
    {
        if (pSlot != nullptr) pSlot->Release();
        pSlot = nullptr;
    }
    static bool Hand(IQsUnknown* pSlot, IQsUnknown** ppOut)
    {
        if (ppOut == nullptr) return false;
        *ppOut = pSlot;
        if (pSlot == nullptr) return false;
        pSlot->AddRef();
        return true;
    }

    /** The rows gathered so far as one image to the callback; the grid starts again. */
    void Send()
    {
        const unsigned int nWidth = m_grid.nWidth, nRows = m_grid.nRows;
        const size_t nPixels = size_t(nWidth) * nRows;
        IQsMemBlock* pBlock = nullptr;
        IQsMemBlock::SQsLockMemory lock;
        const bool bBlock = nPixels > 0 && nPixels <= 0xFFFFFFFFu && m_pPool->QueryBlock(unsigned(nPixels), &pBlock) &&
                            pBlock != nullptr && pBlock->LockMemory(lock) && lock.nSize >= nPixels;
        if (bBlock || nPixels == 0) {
            unsigned char* pGrey = bBlock ? lock.pData : nullptr;
            for (size_t i = 0; i < nPixels; ++i) {
                double dGrey = 0.0;
                if (m_grid.vecValid[i] != 0) {
                    const size_t nColumn = i % nWidth;
                    const double dReference = m_bBaseLine && nColumn < m_vecBase.size() ? double(m_vecBase[nColumn])
                                                                                         : double(m_param.fNearest);
                    dGrey = (m_grid.vecPoints[i].z - dReference) / double(m_param.fZStep);
                }
                pGrey[i] = QsGreyOf(dGrey);
            }
            SQsDxImageData image = {};
            image.pData = pGrey;
            image.nSize = uint32_t(nPixels);
            image.nWidth = nWidth;
            image.nHeight = nRows;
            image.nImageType = QSDX_IMAGE_GRAY8;
            image.nBitsPerChannel = 8;
            image.nChannels = 1;
            SQs3DPointMapTable table = {};
            table.nWidth = nWidth;
            table.nHeight = nRows;
            table.nFirstLine = m_nFirstLine;
            table.pPoints = m_grid.vecPoints.data();
            table.pValid = m_grid.vecValid.data();
            if (m_pCallBack != nullptr) m_pCallBack->OnOutputDepthImage(image, table);
        }
        if (pBlock != nullptr) {
            if (bBlock) pBlock->UnLockMemory();
            pBlock->Release();
        }
        m_nFirstLine = m_nLines;
        m_grid.Clear(m_grid.nWidth);
    }

    IQsRandomMemBlockPool* m_pPool;
    IQsUnknown* m_pDevice = nullptr;
    IQsUnknown* m_pTool = nullptr;
    IQsPointCloudDepthAPCallBack* m_pCallBack = nullptr;
    SQsCloudPointAPParam m_param;
    std::vector<float> m_vecBase;
    bool m_bBaseLine = false;
    unsigned int m_nWidthSetting = 0;
    double m_dStep = 0.0;

    bool m_bRunning = false;
    bool m_bWidthKnown = false;
    uint32_t m_nLinesPerImage = 0;
    int m_nType = 0;
    uint64_t m_nLines = 0;
    uint64_t m_nFirstLine = 0;
    SQsPointGrid m_grid;
};

} // namespace

bool QsCreatePointCloudDepthAP(IQsRandomMemBlockPool* pPool, IQsPointCloudDepthAftertProcess** ppTool)
{
    if (ppTool == nullptr) return false;
    *ppTool = nullptr;
    if (pPool == nullptr) return false;
    *ppTool = new CQsPointCloudDepthAP(pPool);
    return true;
}
