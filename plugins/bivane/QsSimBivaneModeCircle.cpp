// The circle mode (12) of the simulated binocular device: the list of
// circle parameter sets (130 writes it, 131 is answered with it through the
// receiver), the output parameter (132 keeps it, query 133 reads it), the
// third parameter (134 keeps it, 135 is answered with it), and the result
// buffer of a detection: per set an object, per circle a ring around
// (0, 0, 5000) mm in the wall plane whose diameter is the set's value.
#include <cmath>
#include <cstring>

#include "QsSimBivaneDevice.h"
#include "QsSimBivaneResultView.h"
#include "QsSimBivaneScene.h"

using QsSimBivaneResultBytes::Put;

namespace {

/** The list in the layout of 130 and 131: a word 1, the set count, per set type, count, both lists. */
std::vector<unsigned char> ListBytes(const std::vector<SQsSimCircleMode::SSet>& vecSets)
{
    std::vector<unsigned char> vec;
    Put(vec, int32_t(1));
    Put(vec, static_cast<int32_t>(vecSets.size()));
    for (const SQsSimCircleMode::SSet& set : vecSets) {
        Put(vec, set.nType);
        Put(vec, static_cast<int32_t>(set.vecFirst.size()));
        for (int32_t n : set.vecFirst) Put(vec, n);
        for (int32_t n : set.vecSecond) Put(vec, n);
    }
    return vec;
}

/** Reads a list of 130; false for one that does not hold what its counts say. */
bool ParseList(const unsigned char* p, unsigned int nSize, std::vector<SQsSimCircleMode::SSet>& vecSets)
{
    if (p == nullptr || nSize < 8) return false;
    int32_t nSets = 0;
    std::memcpy(&nSets, p + 4, 4);
    size_t nPos = 8;
    if (nSets < 0 || static_cast<size_t>(nSets) > (nSize - nPos) / 8) return false;
    vecSets.assign(static_cast<size_t>(nSets), {});
    for (SQsSimCircleMode::SSet& set : vecSets) {
        if (nSize - nPos < 8) return false;
        int32_t nCount = 0;
        std::memcpy(&set.nType, p + nPos, 4);
        std::memcpy(&nCount, p + nPos + 4, 4);
        nPos += 8;
        if (nCount < 0 || static_cast<size_t>(nCount) > (nSize - nPos) / 8) return false;
        set.vecFirst.resize(static_cast<size_t>(nCount));
        set.vecSecond.resize(static_cast<size_t>(nCount));
        if (nCount > 0) {
            std::memcpy(set.vecFirst.data(), p + nPos, 4 * static_cast<size_t>(nCount));
            std::memcpy(set.vecSecond.data(), p + nPos + 4 * static_cast<size_t>(nCount), 4 * static_cast<size_t>(nCount));
        }
        nPos += 8 * static_cast<size_t>(nCount);
    }
    return nPos == nSize;
}

SQsDx3DPointF Ring(double dRadius, double dDegrees)
{
    const double dRad = dDegrees * 3.14159265358979323846 / 180.0;
    return SQsDx3DPointF{static_cast<float>(dRadius * std::cos(dRad)), static_cast<float>(dRadius * std::sin(dRad)),
                         static_cast<float>(QsSimBivaneScene::c_dWallMm)};
}

} // namespace

bool CQsSimBivaneDevice::_CircleCommand(int nCode, const void* pPayload, unsigned int nSize, int& nStatus)
{
    if (nCode < 130 || nCode > 135 || nCode == 133) return false;
    const auto* p = static_cast<const unsigned char*>(pPayload);
    IQsBivaneDeviceCallBack* pCallBack = nullptr;
    std::vector<unsigned char> vecReply;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bOpen) {
            nStatus = -79988;
            return true;
        }
        nStatus = 0;
        switch (nCode) {
        case 130: {
            std::vector<SQsSimCircleMode::SSet> vecSets;
            if (!ParseList(p, nSize, vecSets)) {
                nStatus = -59998;
            } else {
                m_circle.vecSets.swap(vecSets);
            }
            return true;
        }
        case 131:
            vecReply = ListBytes(m_circle.vecSets); // the device's list, not the payload
            break;
        case 132:
            if (nSize < sizeof(m_circle.arrOutput)) {
                nStatus = -59998;
            } else {
                std::memcpy(m_circle.arrOutput, p, sizeof(m_circle.arrOutput));
            }
            return true;
        case 134:
            if (nSize < sizeof(m_circle.arrThird)) {
                nStatus = -59998;
            } else {
                std::memcpy(m_circle.arrThird, p, sizeof(m_circle.arrThird));
            }
            return true;
        case 135:
            vecReply.assign(m_circle.arrThird, m_circle.arrThird + sizeof(m_circle.arrThird));
            break;
        }
        pCallBack = m_pCallBack;
    }
    // The answer reaches the receiver before the command returns.
    if (pCallBack != nullptr) pCallBack->OnCommandProc(nCode, vecReply.data(), static_cast<unsigned int>(vecReply.size()));
    return true;
}

bool CQsSimBivaneDevice::_CircleQuery(int nCode, void* pReply, int& nStatus)
{
    if (nCode != 133) return false;
    std::memcpy(pReply, m_circle.arrOutput, sizeof(m_circle.arrOutput));
    nStatus = 0;
    return true;
}

std::vector<unsigned char> CQsSimBivaneDevice::_MakeCircleBuffer(uint64_t nFrame, IQsSurface* pLeft, IQsSurface* pRight)
{
    std::vector<unsigned char> vec;
    // A header of 4 and of 12 bytes in turn (top byte 1; low bits 0 mean the long one).
    if (nFrame % 2 == 0) {
        Put(vec, uint32_t(0x01000007u));
    } else {
        Put(vec, uint32_t(0x01000000u));
        Put(vec, uint64_t(0));
    }
    Put(vec, static_cast<int32_t>(m_circle.vecSets.size()));
    for (const SQsSimCircleMode::SSet& set : m_circle.vecSets) {
        Put(vec, set.nType);
        Put(vec, m_leftROI);
        Put(vec, m_rightROI);
        Put(vec, static_cast<int32_t>(set.vecFirst.size()));
        for (size_t c = 0; c < set.vecFirst.size(); ++c) {
            const double dRadius = set.vecFirst[c] / 2.0;
            const double dOuter = (set.vecFirst[c] + set.vecSecond[c]) / 2.0;
            Put(vec, static_cast<float>(set.vecFirst[c]));
            Put(vec, Ring(dRadius, 0));
            Put(vec, Ring(dRadius, 90));
            Put(vec, Ring(dRadius, 180));
            Put(vec, SQsSimCircleMode::c_nPoints);
            for (uint32_t k = 0; k < SQsSimCircleMode::c_nPoints; ++k) {
                const double dDegrees = 360.0 * k / SQsSimCircleMode::c_nPoints;
                Put(vec, Ring(dRadius, dDegrees)); // first list: on the circle
                Put(vec, Ring(dOuter, dDegrees));  // second list: at the deviation's reach
            }
        }
    }
    for (IQsSurface* pSurface : {pLeft, pRight}) {
        std::vector<unsigned char> vecImage;
        QsSimBivaneResultBytes::PutImage(vecImage, pSurface);
        Put(vec, static_cast<uint32_t>(vecImage.size()));
        vec.insert(vec.end(), vecImage.begin(), vecImage.end());
    }
    return vec;
}
