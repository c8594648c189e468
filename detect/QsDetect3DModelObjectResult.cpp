/*
 * Parses the device's model-object buffer into objects, lines and an image. SetResultData reads
 * strictly in sequence: a five-word header, the 3D blocks, the 2D blocks, the line section, then
 * the image. Since each part begins where the previous one ended, the helpers must consume exactly
 * their own bytes, even for values that are not kept. Every count is checked against the bytes
 * left before memory is sized by it.
 */
#include "detect/QsDetect3DModelObjectResult.h"

#include <cstring>

#include "detect/QsDetectShapeResult.h"

namespace {

constexpr int c_nBad = -59998;

/** Reads nCount records of T; false (nothing read) when they do not fit. */
template <class T> bool ReadArray(CQsMemFile& file, uint32_t nCount, std::vector<T>& vec)
{
    // Dividing avoids the overflow that nCount * sizeof(T) could have, and testing before resize
    // keeps a corrupt count from causing a huge allocation. With 100 bytes left and 12-byte
    // records, at most 8 are accepted.
    if (nCount > file.GetRemain() / sizeof(T)) return false;
    vec.resize(nCount);
    return nCount == 0 || file.Read(vec.data(), static_cast<uint32_t>(nCount * sizeof(T)));
}

/** A count word followed by its panels; false when a count or the indices do not fit. */
bool ReadPanels(CQsMemFile& file, std::vector<SQs3DObjectPanelInfo>& vecPanels)
{
    uint32_t nPanels = 0;
    if (!file.ReadUInt32(nPanels)) return false;
    if (nPanels > file.GetRemain() / 4) return false; // every panel takes at least its count word
    vecPanels.resize(nPanels);
    // The index lists vary in length, so the test above is just a lower bound and ReadArray checks
    // each list again.
    for (SQs3DObjectPanelInfo& panel : vecPanels) {
        uint32_t nIndices = 0;
        if (!file.ReadUInt32(nIndices) || !ReadArray(file, nIndices, panel.vecIndices)) return false;
    }
    return true;
}

bool Read3DBlock(CQsMemFile& file, SQs3DObject3DInfo& info)
{
    uint32_t arrLead[2] = {};
    uint32_t nGrab = 0;
    if (!file.Read(arrLead, sizeof(arrLead)) || !file.ReadUInt32(nGrab)) return false;
    if (nGrab > file.GetRemain() / sizeof(SQsDx3DPoint)) return false;
    // Only the first grab point is kept. The others are skipped so that the point count is read
    // from the right place: of three, one is read and two are passed over. With none, grabPoint is
    // left as it was.
    if (nGrab > 0 && !file.Read(&info.grabPoint, sizeof(SQsDx3DPoint))) return false;
    if (nGrab > 1 && !file.Skip(static_cast<uint32_t>((nGrab - 1) * sizeof(SQsDx3DPoint)))) return false;
    uint32_t nPoints = 0;
    uint32_t nEdges = 0;
    if (!file.ReadUInt32(nPoints) || !ReadArray(file, nPoints, info.vecPoints)) return false;
    if (!file.ReadUInt32(nEdges) || !ReadArray(file, nEdges, info.vecLines)) return false;
    return ReadPanels(file, info.vecPanels);
}

bool Read2DBlock(CQsMemFile& file, SQs3DObjectInfo& object)
{
    uint32_t nLead = 0;
    int32_t nType = 0;
    uint32_t nFlag = 0;
    if (!file.ReadUInt32(nLead) || !file.ReadInt32(nType) || !file.ReadUInt32(nFlag)) return false;
    object.nType = nType;
    SQs3DObject2DInfo& info = object.info2D;
    // With a zero flag the four doubles are absent from the buffer, so nothing may be read for
    // them.
    if (nFlag != 0) {
        double arrPos[4] = {};
        if (!file.Read(arrPos, sizeof(arrPos))) return false;
        info.leftPos = {QsTruncPixel(arrPos[0]), QsTruncPixel(arrPos[1])};
        info.rightPos = {QsTruncPixel(arrPos[2]), QsTruncPixel(arrPos[3])};
    }
    uint32_t nPairs = 0;
    // A pair is four doubles, 32 bytes: 100 bytes left admit three pairs. Entry i of the left list
    // belongs to entry i of the right one.
    if (!file.ReadUInt32(nPairs) || nPairs > file.GetRemain() / 32) return false;
    info.vecLeftPoints.resize(nPairs);
    info.vecRightPoints.resize(nPairs);
    for (uint32_t i = 0; i < nPairs; ++i) {
        double arrPair[4] = {};
        if (!file.Read(arrPair, sizeof(arrPair))) return false;
        info.vecLeftPoints[i] = {QsTruncPixel(arrPair[0]), QsTruncPixel(arrPair[1])};
        info.vecRightPoints[i] = {QsTruncPixel(arrPair[2]), QsTruncPixel(arrPair[3])};
    }
    uint32_t nEdges = 0;
    if (!file.ReadUInt32(nEdges) || !ReadArray(file, nEdges, info.vecLines)) return false;
    return ReadPanels(file, info.vecPanels);
}


} // namespace

// The buffer must hold at least 9 characters, the terminator included.
void CQsDetect3DModelObjectResult::GetDesc(char* pszDesc)
{
    if (pszDesc != nullptr) std::strcpy(pszDesc, "3DObject");
}

void CQsDetect3DModelObjectResult::ClearResource()
{
    SetSurface(nullptr);
    m_vecObjects.clear();
    m_vec3DLines.clear();
    m_vec2DLines.clear();
}

int CQsDetect3DModelObjectResult::Get3DObjectType(int nIndex)
{
    if (nIndex < 0 || nIndex >= Get3DObjectResultCnt()) return -1;
    // The type comes from the 2D block, so an object without one keeps the type it was constructed
    // with.
    return m_vecObjects[static_cast<size_t>(nIndex)].nType;
}

const SQs3DObject3DInfo* CQsDetect3DModelObjectResult::Get3DObjectResult(int nIndex)
{
    if (nIndex < 0 || nIndex >= Get3DObjectResultCnt()) return nullptr;
    // Points into m_vecObjects, so it is valid only until the next SetResultData or ClearResource.
    return &m_vecObjects[static_cast<size_t>(nIndex)].info3D;
}

const SQs3DObject2DInfo* CQsDetect3DModelObjectResult::Get2DObjectResult(int nIndex)
{
    if (nIndex < 0 || nIndex >= Get3DObjectResultCnt()) return nullptr;
    return &m_vecObjects[static_cast<size_t>(nIndex)].info2D;
}

const SQsDx3DPoint* CQsDetect3DModelObjectResult::Get3DObjectGrabPoint(int nIndex)
{
    const SQs3DObject3DInfo* pInfo = Get3DObjectResult(nIndex);
    return pInfo != nullptr ? &pInfo->grabPoint : nullptr;
}

SQsDx3DLineResult* CQsDetect3DModelObjectResult::Get3DLineResult(int& nCount) { return QsListFirst(m_vec3DLines, nCount); }
SQsDx2DLineResult* CQsDetect3DModelObjectResult::Get2DLineResult(int& nCount) { return QsListFirst(m_vec2DLines, nCount); }

int CQsDetect3DModelObjectResult::SetResultData(const unsigned char* pBuffer, unsigned int nSize, IQsSurfacePool* pPool)
{
    if (pBuffer == nullptr || nSize == 0) return c_nBad;
    // Cleared after the argument check: a null or empty buffer leaves the previous lists, whereas
    // a later error leaves what was read up to there.
    m_vecObjects.clear();
    m_vec3DLines.clear();
    m_vec2DLines.clear();
    CQsMemFile file(pBuffer, nSize, CQsMemFile::QS_MODE_READ);
    uint32_t arrHead[5] = {};
    if (!file.Read(arrHead, sizeof(arrHead))) return c_nBad;
    const uint32_t nObjects = arrHead[4];
    for (uint32_t k = 0; k < nObjects; ++k) {
        // The smallest 3D block is six words: two leading ones and the counts of grab points,
        // points, lines and panels, all zero.
        if (file.GetRemain() < 24) return c_nBad;
        SQs3DObjectInfo object;
        if (!Read3DBlock(file, object.info3D)) return c_nBad;
        m_vecObjects.push_back(std::move(object));
    }
    uint32_t n2D = 0;
    if (!file.ReadUInt32(n2D)) return c_nBad;
    if (n2D > m_vecObjects.size()) return c_nBad; // a 2D block needs the object the 3D section made
    for (uint32_t k = 0; k < n2D; ++k) {
        // Blocks are matched by position: 2D block k completes object k. There may be fewer 2D
        // blocks than objects.
        if (!Read2DBlock(file, m_vecObjects[k])) return c_nBad;
    }
    // The line section and the image: the buffer size less header word 3, which must lie inside what is left.
    if (arrHead[3] > nSize || nSize - arrHead[3] > file.GetRemain()) return c_nBad;
    const uint32_t nPos = file.GetPos();
    // The test above also keeps this subtraction from wrapping. A size of 1000 with 900 in header
    // word 3 gives 100 bytes.
    const uint32_t nLineBytes = nSize - arrHead[3];
    if (nLineBytes >= 4) {
        // The count is read here without moving the file position, to tell an empty section from a
        // failed parse when ParseLines reports nothing used.
        const int32_t nLines = QsReadAt<int32_t>(pBuffer, nPos);
        const long long nUsed = QsShapeParse::ParseLines(pBuffer + nPos, nLineBytes, m_vec2DLines, m_vec3DLines);
        if (nUsed > 0) {
            // Moves past the lines, so that what remains is the image.
            file.Skip(static_cast<uint32_t>(nUsed));
        } else if (nLines > 0) {
            return c_nBad; // line records beyond the section
        }
    }
    if (file.GetRemain() > 0) _SetImage(pBuffer + file.GetPos(), file.GetRemain(), pPool);
    return 0;
}
