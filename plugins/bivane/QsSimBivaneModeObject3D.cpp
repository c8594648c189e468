// The 3D model-object mode (11) of the simulated binocular device: the
// window, thresholds, minimum edges and entities it keeps, and the result
// buffer of a detection: every entity with at least the minimum edges, moved
// onto the wall (by 0, 0, 5000 mm), inside the window, with its pixels by the
// device's Q; the wall's laser line as the line section; the left image.
#include <cmath>
#include <cstring>

#include "QsSimBivaneDevice.h"
#include "QsSimBivaneResultView.h"
#include "QsSimBivaneScene.h"

using QsSimBivaneResultBytes::Put;

int CQsSimBivaneDevice::SetObjectDetectDistance(int nMin, int nMax)
{
    if (nMin >= nMax) return -59998;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_object3D.nMin = nMin;
    m_object3D.nMax = nMax;
    return 0;
}

int CQsSimBivaneDevice::SetObjectDetectThres(double dFirst, double dSecond, double dThird)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_object3D.arrThres[0] = dFirst;
    m_object3D.arrThres[1] = dSecond;
    m_object3D.arrThres[2] = dThird;
    return 0;
}

int CQsSimBivaneDevice::SetObjectMinSide(int nEdges)
{
    if (nEdges < 0) return -59998;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_object3D.nMinSide = nEdges;
    return 0;
}

int CQsSimBivaneDevice::SetObjectEntities(SQsDx3DObjectDesc* pEntities, int nCount)
{
    if (nCount < 0 || (nCount > 0 && pEntities == nullptr)) return -59998;
    std::vector<SQsSimObject3DMode::SEntity> vecCopy(static_cast<size_t>(nCount));
    for (int i = 0; i < nCount; ++i) {
        const SQsDx3DObjectDesc& desc = pEntities[i];
        SQsSimObject3DMode::SEntity& e = vecCopy[static_cast<size_t>(i)];
        if ((desc.nPointCount > 0 && desc.pPoints == nullptr) || (desc.nLineCount > 0 && desc.pLines == nullptr) ||
            (desc.nPanelCount > 0 && desc.pPanels == nullptr)) {
            return -59998;
        }
        e.bHasGrab = desc.pRefPoint != nullptr;
        if (e.bHasGrab) e.grab = *desc.pRefPoint;
        e.vecPoints.assign(desc.pPoints, desc.pPoints + desc.nPointCount);
        e.vecLines.assign(desc.pLines, desc.pLines + desc.nLineCount);
        for (uint32_t p = 0; p < desc.nPanelCount; ++p) {
            const SQsDx3DObjectPanel& panel = desc.pPanels[p];
            if (panel.nIndexCount > 0 && panel.pIndices == nullptr) return -59998;
            e.vecPanels.emplace_back(panel.pIndices, panel.pIndices + panel.nIndexCount);
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_object3D.vecEntities.swap(vecCopy);
    return 0;
}

namespace {

/** Left and right pixel (doubles) of a wall-side point by Q of the scene: x = f X / Z + w/2, right x = x - f B / Z. */
void Project(const SQsDx3DPoint& p, int nWidth, int nHeight, double arrOut[4])
{
    const double z = p.z != 0.0 ? p.z : 1e-9;
    arrOut[0] = QsSimBivaneScene::c_dFocalPx * p.x / z + nWidth / 2.0;
    arrOut[1] = QsSimBivaneScene::c_dFocalPx * p.y / z + nHeight / 2.0;
    arrOut[2] = arrOut[0] - QsSimBivaneScene::c_dFocalPx * QsSimBivaneScene::c_dBaselineMm / z;
    arrOut[3] = arrOut[1];
}

void PutPanels(std::vector<unsigned char>& vec, const std::vector<std::vector<uint32_t>>& vecPanels)
{
    Put(vec, static_cast<uint32_t>(vecPanels.size()));
    for (const std::vector<uint32_t>& panel : vecPanels) {
        Put(vec, static_cast<uint32_t>(panel.size()));
        for (uint32_t n : panel) Put(vec, n);
    }
}

/** A point block of a device line record: 13 doubles. */
void PutPointBlock(std::vector<unsigned char>& vec, const SQsDx3DPoint& p, int nWidth, int nHeight)
{
    double arrPixel[4];
    Project(p, nWidth, nHeight, arrPixel);
    const double arr[13] = {0, arrPixel[0], arrPixel[1], 0, arrPixel[2], arrPixel[3], 0, p.x, p.y, p.z, 0, 0, 0};
    for (double d : arr) Put(vec, d);
}

} // namespace

std::vector<unsigned char> CQsSimBivaneDevice::_MakeObject3DBuffer(IQsSurface* pLeft)
{
    const double dWall = QsSimBivaneScene::c_dWallMm;
    std::vector<const SQsSimObject3DMode::SEntity*> vecFound;
    std::vector<SQsDx3DPoint> vecGrab;
    for (const SQsSimObject3DMode::SEntity& e : m_object3D.vecEntities) {
        if (e.vecLines.size() < static_cast<size_t>(m_object3D.nMinSide)) continue;
        SQsDx3DPoint grab = e.bHasGrab ? e.grab : (e.vecPoints.empty() ? SQsDx3DPoint{} : e.vecPoints.front());
        grab.z += dWall;
        if (m_object3D.nMax > m_object3D.nMin && (grab.z < m_object3D.nMin || grab.z > m_object3D.nMax)) continue;
        vecFound.push_back(&e);
        vecGrab.push_back(grab);
    }
    std::vector<unsigned char> vec;
    for (int i = 0; i < 5; ++i) Put(vec, uint32_t(0)); // words 0 to 2, word 3 (set below), the count
    const uint32_t nFound = static_cast<uint32_t>(vecFound.size());
    std::memcpy(vec.data() + 16, &nFound, 4);
    for (size_t k = 0; k < vecFound.size(); ++k) {
        const SQsSimObject3DMode::SEntity& e = *vecFound[k];
        Put(vec, uint32_t(0));
        Put(vec, uint32_t(0));
        Put(vec, uint32_t(1));
        Put(vec, vecGrab[k]);
        Put(vec, static_cast<uint32_t>(e.vecPoints.size()));
        for (SQsDx3DPoint p : e.vecPoints) {
            p.z += dWall;
            Put(vec, p);
        }
        Put(vec, static_cast<uint32_t>(e.vecLines.size()));
        for (const SQsDx3DObjectLine& l : e.vecLines) Put(vec, l);
        PutPanels(vec, e.vecPanels);
    }
    Put(vec, static_cast<uint32_t>(vecFound.size()));
    for (size_t k = 0; k < vecFound.size(); ++k) {
        const SQsSimObject3DMode::SEntity& e = *vecFound[k];
        Put(vec, uint32_t(0));
        Put(vec, static_cast<int32_t>(k)); // the object's type: its entity's place in the list
        Put(vec, uint32_t(1));
        double arrPixel[4];
        Project(vecGrab[k], m_nWidth, m_nHeight, arrPixel);
        for (double d : arrPixel) Put(vec, d);
        Put(vec, static_cast<uint32_t>(e.vecPoints.size()));
        for (SQsDx3DPoint p : e.vecPoints) {
            p.z += dWall;
            Project(p, m_nWidth, m_nHeight, arrPixel);
            for (double d : arrPixel) Put(vec, d);
        }
        Put(vec, static_cast<uint32_t>(e.vecLines.size()));
        for (const SQsDx3DObjectLine& l : e.vecLines) Put(vec, l);
        PutPanels(vec, e.vecPanels);
    }
    const uint32_t nBeforeLines = static_cast<uint32_t>(vec.size());
    // The wall's laser line, from the first to the last image row (x = 0, y = (row - h/2) Z / f).
    const double dRowMm = dWall / QsSimBivaneScene::c_dFocalPx;
    const SQsDx3DPoint start{0, (0 - m_nHeight / 2.0) * dRowMm, dWall};
    const SQsDx3DPoint end{0, (m_nHeight - 1 - m_nHeight / 2.0) * dRowMm, dWall};
    Put(vec, int32_t(1));
    PutPointBlock(vec, start, m_nWidth, m_nHeight);
    PutPointBlock(vec, end, m_nWidth, m_nHeight);
    Put(vec, end.y - start.y); // the line's length, mm
    QsSimBivaneResultBytes::PutImage(vec, pLeft);
    std::memcpy(vec.data() + 12, &nBeforeLines, 4); // size - word 3: the line section and the image
    return vec;
}
