/*
 * Finds colour marks in a pair of images through a plug-in library and follows them from frame to
 * frame. BeginProcess sets one search box per image over the whole ROI; Process then calls the
 * plug-in, recentres the hue range on the hue it found, matches the marks to the stored positions
 * and narrows the boxes around them. A plug-in error or repeated incomplete frames bring the whole
 * ROI back. Colour, margin and mark count may be changed between frames and are picked up by
 * Process.
 */
#include "detect/QsCorvaneEyeColorMarkAlgo.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "QsImageUtils.h"
#include "QsLogUtils.h"
#include "QsSurface.h"
#include "QsUtils.h"
#include "detect/QsDetectColorMarkResult.h"
#include "detect/QsAlgoProfile.h"

namespace {

constexpr int QS_COLORMARK_SLOT = 1;
// The entry points are shared by all instances; _Init fills them under s_mutexEntry and they are
// not reset afterwards.
PQsDxExtractColorMark s_pFunCreateBaseAlgo = nullptr;
PQsDxFreeQs3DObjectList s_pFunFree3DObjectList = nullptr;
PQsColorMarkInitSysReuseInfo s_FunInitSysReuseInfo = nullptr;
PQsColorMarkDestroySysReuseInfo s_FunDestroySysReuseInfo = nullptr;
PQsColorMarkGetMemPoolSize s_pFunGetMemPoolSize = nullptr;
PQsColorMarkGetSdkVer s_pFunSDKVers = nullptr;
std::mutex s_mutexEntry;
unsigned int s_nFileCount = 0; ///< numbers the dumps of every kind but 1
std::mutex s_mutexFileCount;

template <class T> void Resolve(T& pFun, const char* pszName)
{
    // Looks up only what is still null, so a later instance tries again for a name that was not
    // found before. The caller holds s_mutexEntry.
    if (pFun == nullptr) pFun = reinterpret_cast<T>(QsEyeAlgoLibUtils::QueryLibFunction(QS_COLORMARK_SLOT, pszName));
}

/** A surface as the plug-in's image: three channels for RGB or BGR rows without padding, else no pixels. */
_QsImage SurfaceToImage(IQsSurface* pSurface)
{
    _QsImage image;
    std::memset(&image, 0, sizeof(image));
    if (pSurface == nullptr) return image;
    const SQsSurfaceDesc& desc = pSurface->GetDesc();
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    if (!pSurface->LockSurface(&pData, &nSize)) return image;
    image.nWidth = desc.nWidth;
    image.nHeight = desc.nHeight;
    // Worked out in 64 bits so that large sizes cannot overflow. A 640 x 480 image has rows of
    // 1920 bytes and needs 921600; a width or height of 0 or less gives 0, which the test below
    // turns down.
    const uint64_t nRow = static_cast<uint64_t>(desc.nWidth > 0 ? desc.nWidth : 0) * 3;
    const uint64_t nNeed = nRow * static_cast<uint64_t>(desc.nHeight > 0 ? desc.nHeight : 0);
    const bool bPacked = desc.nPitch == 0 || static_cast<uint64_t>(desc.nPitch) == nRow;
    if ((desc.nFormat == QS_SURFACE_RGB24 || desc.nFormat == QS_SURFACE_BGR24) && bPacked && nNeed != 0 &&
        nNeed <= nSize && pData != nullptr) {
        image.nChannels = 3;
        image.pData = pData;
    }
    pSurface->UnLockSurface();
    return image;
}

// Returns the squared distance, which is enough to compare with and saves the root; limits set
// against it must be squared too.
double Dist2(const qs3D_Object* p, const double* q)
{
    const double dx = p->dX - q[0], dy = p->dY - q[1], dz = p->dZ - q[2];
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

bool CQsCorvaneEyeColorMarkAlgo::CreateInstance(const double* pQ, IQsEyeAlgo** ppAlgo)
{
    if (ppAlgo == nullptr) return false;
    *ppAlgo = nullptr;
    CQsCorvaneEyeColorMarkAlgo* pAlgo = new (std::nothrow) CQsCorvaneEyeColorMarkAlgo;
    if (pAlgo == nullptr) return false;
    if (!pAlgo->_Init(pQ)) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Create Color Mark Algo Failed");
        // The destructor copes with a tool that _Init left half-made, since it tests the resource
        // and free accepts null.
        pAlgo->Release();
        return false;
    }
    *ppAlgo = pAlgo;
    return true;
}

bool CQsCorvaneEyeColorMarkAlgo::_Init(const double* pQ)
{
    {
        std::lock_guard<std::mutex> lock(s_mutexEntry);
        Resolve(s_pFunCreateBaseAlgo, "qsDx_extractColorMark");
        Resolve(s_pFunFree3DObjectList, "qsDx_freeQs3DObjectList");
        Resolve(s_FunInitSysReuseInfo, "qsInitializeSysReuseInfo");
        Resolve(s_FunDestroySysReuseInfo, "qsDestroySysReuseInfo");
        Resolve(s_pFunGetMemPoolSize, "qsGetMemPoolSize");
        Resolve(s_pFunSDKVers, "qsGetSdkVer");
    }
    // Only these four are required. The pool size and version entries may stay null, and
    // GetAlgoVersion tests for that.
    if (s_pFunCreateBaseAlgo == nullptr || s_pFunFree3DObjectList == nullptr || s_FunInitSysReuseInfo == nullptr ||
        s_FunDestroySysReuseInfo == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Color Mark Algo Entry Points Missing");
        return false;
    }
    if (pQ != nullptr) std::memcpy(m_arrQ, pQ, sizeof(m_arrQ));
    int nError = 0;
    m_pResource = s_FunInitSysReuseInfo(nullptr, &nError, nullptr);
    if (nError != 0) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Create Color Mark Sys Resource Failed");
        // Set to null so that the destructor does not hand a failed resource to the plug-in.
        m_pResource = nullptr;
        return false;
    }
    // Must come before the parameters are filled, because the starting hue range is taken from
    // m_arrRange, which the profile may change.
    _ReadProfile((QsFilesUtils::GetCurrentPath() + "/ColorMarkProfile.ini").c_str());
    m_pPara = static_cast<qsDMPara*>(std::calloc(1, sizeof(qsDMPara)));
    m_pHolder = static_cast<SQsColorMarkParamHolder*>(std::calloc(1, sizeof(SQsColorMarkParamHolder)));
    if (m_pPara == nullptr || m_pHolder == nullptr) return false;
    m_pPara->nFlagA = 1;
    m_pPara->nFlagB = 1;
    // Row 1 is the red range, so red is searched until ChangeDetectColor asks for another colour.
    m_pPara->dHueMin = m_arrRange[1][0];
    m_pPara->dParam24 = -1;
    m_pPara->dParam32 = -1;
    m_pPara->dParam40 = 0;
    m_pPara->dHueMax = m_arrRange[1][1];
    m_pPara->dParam56 = 32767;
    m_pPara->dParam64 = 32767;
    m_pPara->dParam72 = 0;
    m_pHolder->nTag = QS_COLORMARK_PARAM_TAG;
    // The holder points at the same parameter block, so later changes to m_pPara reach the next
    // plug-in call without being copied.
    m_pHolder->pPara = m_pPara;
    m_vecLeftBoxes.assign(1, qsRoi{0, 0, 0, 0});
    m_vecRightBoxes.assign(1, qsRoi{0, 0, 0, 0});
    return true;
}

void CQsCorvaneEyeColorMarkAlgo::_ReadProfile(const char* pszPath)
{
    static const char* const s_arrKeys[4] = {"Range:(", "RedRange:(", "GreenRange:(", "BlueRange:("};
    static const char* const s_arrFormats[4] = {"Range:(%lf,%lf)", "RedRange:(%lf,%lf)", "GreenRange:(%lf,%lf)",
                                               "BlueRange:(%lf,%lf)"};
    QsReadProfileLines(pszPath, [&](const char* szLine) {
        for (int i = 0; i < 4; ++i) {
            double a = 0, b = 0;
            // The key "Range:(" is also found inside "RedRange:(", but sscanf matches from the
            // start of the line, so a red line does not change row 0. Both numbers must be read
            // before either is stored: "RedRange:(340,20)" sets row 1 to 340 and 20.
            if (std::strstr(szLine, s_arrKeys[i]) != nullptr && std::sscanf(szLine, s_arrFormats[i], &a, &b) == 2) {
                m_arrRange[i][0] = a;
                m_arrRange[i][1] = b;
            }
        }
        int n = 0, m = 0;
        if (QsScanProfileInt(szLine, "DebugInfo", n)) m_nDebugFlags = n;
        if (QsScanProfileInt(szLine, "TimeOut", n)) m_nTimeOut = n;
        if (std::strstr(szLine, "MarkColorOffset") != nullptr &&
            std::sscanf(szLine, "MarkColorOffset:[%d, %d]", &n, &m) == 2) {
            // A 0 keeps the present offset, so "MarkColorOffset:[20, 0]" changes only the one for
            // complete frames.
            if (n != 0) m_nFullOffset = n;
            if (m != 0) m_nPartialOffset = m;
        }
    });
}

CQsCorvaneEyeColorMarkAlgo::~CQsCorvaneEyeColorMarkAlgo()
{
    if (m_pResource != nullptr && s_FunDestroySysReuseInfo != nullptr) s_FunDestroySysReuseInfo(m_pResource);
    // Both blocks came from calloc, so they go back through free and not delete.
    std::free(m_pPara);
    std::free(m_pHolder);
}

// The buffer must have room for 64 bytes; longer text is cut. It is left untouched when the
// plug-in has no version entry.
void CQsCorvaneEyeColorMarkAlgo::GetAlgoVersion(char* pszText)
{
    if (pszText == nullptr || s_pFunSDKVers == nullptr) return;
    const SQsColorMarkSdkVer ver = s_pFunSDKVers();
    std::snprintf(pszText, 64, "%u.%u.%u.%" PRIu64, ver.nMajor, ver.nMinor, ver.nPatch, ver.nBuild);
}

// Goes back to one box per image over the whole ROI and forgets the stored marks: with m_nStored
// at 0 the next trace starts a new set of slots.
void CQsCorvaneEyeColorMarkAlgo::_ResetSearch()
{
    const SQsDxROIRect* arrRoi[2] = {&m_leftROI, &m_rightROI};
    std::vector<qsRoi>* arrBoxes[2] = {&m_vecLeftBoxes, &m_vecRightBoxes};
    for (int k = 0; k < 2; ++k) {
        const SQsDxROIRect& r = *arrRoi[k];
        // Box edges are inclusive and ROI ends exclusive, so an ROI from 0 to 1280 gives 0 to
        // 1279. The order is left, right, top, bottom.
        arrBoxes[k]->assign(1, qsRoi{r.nLeft, r.nRight - 1, r.nTop, r.nBottom - 1});
    }
    m_nBoxCapacity = 1;
    m_nStored = 0;
    std::memset(m_arrSlotFlags, 0, sizeof(m_arrSlotFlags));
}

int CQsCorvaneEyeColorMarkAlgo::BeginProcess(const SQsDxROIRect& left, const SQsDxROIRect& right)
{
    // An ROI given earlier through SetROI takes precedence over the arguments, in later runs as
    // well.
    if (!m_bROISet) {
        m_leftROI = left;
        m_rightROI = right;
    }
    _ResetSearch();
    std::memset(m_arrStored, 0, sizeof(m_arrStored));
    m_nTrackState = 1;
    m_nLossCount = 0;
    return 0;
}

int CQsCorvaneEyeColorMarkAlgo::EndProcess()
{
    // In this state Process still calls the plug-in and returns a result, but it logs the state
    // instead of tracking.
    m_nTrackState = 4;
    return 0;
}

int CQsCorvaneEyeColorMarkAlgo::SetROIExternLength(unsigned int nLength)
{
    QsLogUtils::PrintLog(QS_LOG_INFO, "SetROIExternLength : %u", nLength);
    m_nExternLength.store(nLength);
    return 0;
}

int CQsCorvaneEyeColorMarkAlgo::SetCheckMarkCount(unsigned int nCount)
{
    QsLogUtils::PrintLog(QS_LOG_INFO, "SetCheckMarkCount : %u", nCount);
    m_nCheckMarkCount.store(nCount);
    return 0;
}

// Does not rebuild the search boxes: they take the new ROI at the next _ResetSearch, whereas
// WidenBox clips to it from the next update on.
int CQsCorvaneEyeColorMarkAlgo::SetROI(const SQsDxROIRect& left, const SQsDxROIRect& right)
{
    m_leftROI = left;
    m_rightROI = right;
    m_bROISet = true;
    return 0;
}

// Only notes the request; _ApplyPendingColor carries it out at the start of the next Process, so
// the hue range does not change during a plug-in call. A value outside 1 to 3 is ignored, and 0 is
// returned all the same.
int CQsCorvaneEyeColorMarkAlgo::ChangeDetectColor(int eColor)
{
    if (eColor >= 1 && eColor <= 3) m_nPendingColor.store(eColor);
    return 0;
}

void CQsCorvaneEyeColorMarkAlgo::_ApplyPendingColor()
{
    // The exchange takes each request once, with 0 meaning none. Of several requests between two
    // frames the last one counts.
    const int nColor = m_nPendingColor.exchange(0);
    if (nColor < 1 || nColor > 3) return;
    m_pPara->dHueMin = m_arrRange[nColor][0];
    m_pPara->dHueMax = m_arrRange[nColor][1];
}

// Gives the range of nOffset degrees to either side of the hue, wrapped into 0 to 360. Hue 10 with
// offset 20 gives 350 to 30, so a minimum above the maximum means that the range crosses 0. Each
// end is corrected by one turn at most.
void CQsCorvaneEyeColorMarkAlgo::CentreHue(double dHue, int nOffset, double& dMin, double& dMax)
{
    dMin = dHue - nOffset;
    if (dMin < 0) dMin += 360;
    dMax = dHue + nOffset;
    if (dMax >= 360) dMax -= 360;
}

// Follows the hue only when more than half of the expected marks were found. With 5 expected, 2
// marks change nothing, 3 or 4 use the partial offset and 5 the full one; finding more than
// expected also uses the partial offset.
void CQsCorvaneEyeColorMarkAlgo::_UpdateHue(size_t n, double dHue, unsigned int nCheck)
{
    // A hue outside [0, 360) (or not a number) leaves the range as it is.
    if (!(dHue >= 0 && dHue < 360) || n <= nCheck / 2) return;
    CentreHue(dHue, n == nCheck ? m_nFullOffset : m_nPartialOffset, m_pPara->dHueMin, m_pPara->dHueMax);
}

// Grows the box by the margin on each side and clips it to the ROI, in 64 bits because the margin
// can be as large as an unsigned int. A box from 100 to 200 with margin 50 in an ROI from 0 to 220
// becomes 50 to 219.
qsRoi CQsCorvaneEyeColorMarkAlgo::WidenBox(const qsRoi& box, int64_t nMargin, const SQsDxROIRect& roi)
{
    int64_t l = static_cast<int64_t>(box.nLeft) - nMargin;
    int64_t r = static_cast<int64_t>(box.nRight) + nMargin;
    int64_t t = static_cast<int64_t>(box.nTop) - nMargin;
    int64_t b = static_cast<int64_t>(box.nBottom) + nMargin;
    if (l < roi.nLeft) l = roi.nLeft;
    if (r >= roi.nRight) r = static_cast<int64_t>(roi.nRight) - 1;
    if (t < roi.nTop) t = roi.nTop;
    if (b >= roi.nBottom) b = static_cast<int64_t>(roi.nBottom) - 1;
    return qsRoi{static_cast<int32_t>(l), static_cast<int32_t>(r), static_cast<int32_t>(t), static_cast<int32_t>(b)};
}

// With bInit the place in the list is the slot and the number of slots is set; otherwise each
// mark's nId picks its slot and the number stays, so a mark missing from this frame keeps its last
// position.
void CQsCorvaneEyeColorMarkAlgo::_StoreMarks(const std::vector<qs3D_Object*>& vecMarks, bool bInit)
{
    if (vecMarks.size() > static_cast<size_t>(s_nMaxSlots)) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "_StoreDetectdRes Error, Input ObjCount Too Much: %zu!!!\n",
                             vecMarks.size());
        return;
    }
    for (size_t i = 0; i < vecMarks.size(); ++i) {
        const int nSlot = bInit ? static_cast<int>(i) : vecMarks[i]->nId;
        if (nSlot < 0 || nSlot >= s_nMaxSlots) continue; // an identifier outside the slots indexes nothing
        m_arrStored[nSlot][0] = vecMarks[i]->dX;
        m_arrStored[nSlot][1] = vecMarks[i]->dY;
        m_arrStored[nSlot][2] = vecMarks[i]->dZ;
        m_arrSlotFlags[nSlot] = 0;
    }
    if (bInit) m_nStored = static_cast<int>(vecMarks.size());
}

void CQsCorvaneEyeColorMarkAlgo::_TraceObjWithLastRes(std::vector<qs3D_Object*>& vecMarks, unsigned int nCheck)
{
    const int s = m_nStored;
    if (s <= 0) {
        // Only a complete set may found the slots. An incomplete one is numbered by its place in
        // the list and not stored, so the next frame comes here again.
        if (vecMarks.size() == nCheck) _StoreMarks(vecMarks, true);
        for (size_t i = 0; i < vecMarks.size(); ++i)
            vecMarks[i]->nId = static_cast<int32_t>(i);
        return;
    }
    // Each mark takes the nearest stored slot not yet taken.
    std::memset(m_arrSlotFlags, 0, sizeof(m_arrSlotFlags));
    for (qs3D_Object* p : vecMarks) {
        // The limit is a squared distance, so a slot 1000 units away or farther is not taken, and
        // a mark without a slot keeps the nId it came with.
        double dBest = 1000000.0;
        int nSlot = -1;
        for (int k = 0; k < s; ++k) {
            if (m_arrSlotFlags[k] != 0) continue;
            const double d = Dist2(p, m_arrStored[k]);
            if (d < dBest) {
                dBest = d;
                nSlot = k;
            }
        }
        if (nSlot >= 0) {
            p->nId = nSlot;
            m_arrSlotFlags[nSlot] = 1;
        }
    }
    // Taking the nearest slot mark by mark can end worse than plain list order, so both totals are
    // compared. With slots at 0 and 3 and marks at 2 and 6, the first mark takes slot 1 and leaves
    // slot 0 to the second: 1 + 36 = 37. List order gives 4 + 9 = 13 and wins.
    double dOrder = 0.0;
    for (size_t k = 0; k < vecMarks.size() && k < static_cast<size_t>(s); ++k)
        dOrder += Dist2(vecMarks[k], m_arrStored[k]);
    double dIdentity = 0.0;
    for (const qs3D_Object* p : vecMarks) {
        if (p->nId >= 0 && p->nId < s) dIdentity += Dist2(p, m_arrStored[p->nId]);
    }
    if (dOrder < dIdentity) {
        for (size_t i = 0; i < vecMarks.size(); ++i)
            vecMarks[i]->nId = static_cast<int32_t>(i);
        std::memset(m_arrSlotFlags, 1, sizeof(m_arrSlotFlags));
    } else {
        // Puts the list in slot order, which is also the order in which Process passes the marks
        // to the result.
        std::stable_sort(vecMarks.begin(), vecMarks.end(),
                         [](const qs3D_Object* a, const qs3D_Object* b) { return a->nId < b->nId; });
    }
    _StoreMarks(vecMarks, false);
}

void CQsCorvaneEyeColorMarkAlgo::_UpdateObjRoiFromResult(const std::vector<qs3D_Object*>& vecMarks)
{
    const size_t n = vecMarks.size();
    const int64_t m = m_nExternLength.load();
    // Grows from the single box of _ResetSearch to one box per mark, so 5 marks get boxes 0 to 4,
    // filled below by nId. Fewer marks do not shrink the lists; only _ResetSearch does.
    if (n > m_nBoxCapacity) {
        m_vecLeftBoxes.assign(n, qsRoi{0, 0, 0, 0});
        m_vecRightBoxes.assign(n, qsRoi{0, 0, 0, 0});
        m_nBoxCapacity = n;
    }
    for (const qs3D_Object* p : vecMarks) {
        // An identifier outside the boxes indexes nothing.
        if (p->nId < 0 || static_cast<size_t>(p->nId) >= m_vecLeftBoxes.size()) continue;
        m_vecLeftBoxes[static_cast<size_t>(p->nId)] = WidenBox(p->leftBox, m, m_leftROI);
        m_vecRightBoxes[static_cast<size_t>(p->nId)] = WidenBox(p->rightBox, m, m_rightROI);
    }
    if (n < m_nBoxCapacity) {
        for (int k = 0; k < m_nStored && static_cast<size_t>(k) < m_vecLeftBoxes.size(); ++k) {
            if (m_arrSlotFlags[k] != 0) continue;
            m_vecLeftBoxes[static_cast<size_t>(k)] = WidenBox(m_vecLeftBoxes[static_cast<size_t>(k)], m, m_leftROI);
            m_vecRightBoxes[static_cast<size_t>(k)] = WidenBox(m_vecRightBoxes[static_cast<size_t>(k)], m, m_rightROI);
        }
    }
}

// Runs one frame. A null argument gives -59998; a plug-in error still returns 0, with a result
// that holds no marks.
int CQsCorvaneEyeColorMarkAlgo::Process(IQsSurface* pLeft, IQsSurface* pRight, IQsDetectResult** ppResult)
{
    if (pLeft == nullptr || pRight == nullptr || ppResult == nullptr) return -59998;
    *ppResult = nullptr;
    _ApplyPendingColor();
    const unsigned int nCheck = m_nCheckMarkCount.load();
    _QsImage left = SurfaceToImage(pLeft);
    _QsImage right = SurfaceToImage(pRight);
    // Written before the plug-in is called, so that the input is already on disk if the call does
    // not come back.
    if ((m_nDebugFlags & 1) != 0) _SaveImageFile(1, pLeft, pRight, 0);
    QsLogUtils::PrintLog(QS_LOG_INFO, "Enter Color Mark Algo, RoiNum: %zu, Min %lf Max %lf", m_vecLeftBoxes.size(),
                         m_pPara->dHueMin, m_pPara->dHueMax);
    int nError = 0;
    double dHue = 0.0;
    // These arrays point into the box vectors, which must not change until the plug-in has
    // returned.
    const qsRoiArray leftBoxes{static_cast<int32_t>(m_vecLeftBoxes.size()), m_vecLeftBoxes.data()};
    const qsRoiArray rightBoxes{static_cast<int32_t>(m_vecRightBoxes.size()), m_vecRightBoxes.data()};
    qs3D_Object* pList = s_pFunCreateBaseAlgo(&left, &right, leftBoxes, rightBoxes, m_pHolder, m_arrQ, m_pResource,
                                              &nError, &dHue, false, static_cast<int>(nCheck));
    std::vector<qs3D_Object*> vecMarks;
    if (nError != 0) {
        QsLogUtils::PrintLog(QS_LOG_INFO, "Color Mark Algo ErrCode: %d\n", nError);
        // Saved before _ResetSearch, so that the dump shows the boxes this frame was searched
        // with.
        if ((m_nDebugFlags & 8) != 0) _SaveImageFile(8, pLeft, pRight, nError);
        _ResetSearch();
    } else {
        for (qs3D_Object* p = pList; p != nullptr && vecMarks.size() < s_nMaxMarks; p = p->pNext)
            vecMarks.push_back(p);
        const size_t n = vecMarks.size();
        QsLogUtils::PrintLog(QS_LOG_INFO, "Color Mark Algo Finish %lf, objNum: %zu, extractedHue: %f", 0.0, n, dHue);
        // Comes before the hue and the boxes are updated, for the dump is to show what this frame
        // was searched with.
        if (n != nCheck && (m_nDebugFlags & 4) != 0) _SaveImageFile(4, pLeft, pRight, 0);
        _UpdateHue(n, dHue, nCheck);
        // The first frame without an error after BeginProcess only switches tracking on; its marks
        // are returned but not stored, and the next frame still searches the whole ROI.
        if (m_nTrackState == 1) {
            m_nTrackState = 3;
        } else if (m_nTrackState == 3 && n == nCheck) {
            _TraceObjWithLastRes(vecMarks, nCheck);
            _UpdateObjRoiFromResult(vecMarks);
            m_nLossCount = 0;
        } else if (m_nTrackState == 3) {
            ++m_nLossCount;
            _TraceObjWithLastRes(vecMarks, nCheck);
            // The first incomplete frame still narrows the search to what was found, and the
            // second drops tracking. The count returns to 0 only with a complete frame or
            // BeginProcess, so further incomplete frames keep resetting the search.
            if (m_nLossCount < 2) {
                _UpdateObjRoiFromResult(vecMarks);
            } else {
                _ResetSearch();
            }
        } else {
            QsLogUtils::PrintLog(QS_LOG_INFO, "Color Mark Algo DetectState Error: %d\n", m_nTrackState);
        }
    }
    CQsCorvaneEyeColorMarkResult* pResult = new CQsCorvaneEyeColorMarkResult;
    pResult->ParseAlgoResult(pLeft, pRight, std::vector<const qs3D_Object*>(vecMarks.begin(), vecMarks.end()));
    // The list is freed only after the result has been parsed, because vecMarks points at its
    // nodes. It is freed after an error too, if there is one.
    if (pList != nullptr) s_pFunFree3DObjectList(pList);
    *ppResult = pResult;
    return 0;
}

// Writes both images, the search boxes and the hue range to a folder chosen by nKind, which is
// also the bit of m_nDebugFlags that asks for the dump. Any other kind writes nothing.
void CQsCorvaneEyeColorMarkAlgo::_SaveImageFile(int nKind, IQsSurface* pLeft, IQsSurface* pRight, int nErrorCode)
{
    const char* pszFolder = nullptr;
    switch (nKind) {
    case 1:
        pszFolder = "Crash";
        break;
    case 2:
        pszFolder = "TimeOut";
        break;
    case 4:
        pszFolder = "Incorrect";
        break;
    case 8:
        pszFolder = "AlgoErr";
        break;
    default:
        return;
    }
    const std::string strFolder = QsFilesUtils::GetCurrentPath() + "/" + pszFolder;
    if (QsFilesUtils::DoesDirExist(strFolder.c_str()) != 0) QsFilesUtils::CreateDir(strFolder.c_str());
    // Kind 1 keeps a fixed name, so each frame overwrites the one before. The others share one
    // counter across kinds and instances: if an Incorrect dump takes 0, the next AlgoErr dump
    // takes 1.
    std::string strTag = "Crash";
    if (nKind != 1) {
        std::lock_guard<std::mutex> lock(s_mutexFileCount);
        strTag = std::to_string(s_nFileCount++);
    }
    const std::string strBase = strFolder + "/";
    const SQsSurfaceDesc& l = pLeft->GetDesc();
    const SQsSurfaceDesc& r = pRight->GetDesc();
    QsLogUtils::PrintLog(QS_LOG_INFO, "Begin Save File, left: %d, %d, %d,right: %d, %d, %d", l.nWidth, l.nHeight,
                         l.nFormat, r.nWidth, r.nHeight, r.nFormat);
    QsImageUtils::SaveImage((strBase + "Left_Image_" + strTag + ".png").c_str(), pLeft);
    QsImageUtils::SaveImage((strBase + "Right_Image_" + strTag + ".png").c_str(), pRight);
    QsLogUtils::PrintLog(QS_LOG_INFO, "End Save File");
    QsLogUtils::PrintLog(QS_LOG_INFO, "Begin Save ROI File");
    if (FILE* pFile = std::fopen((strBase + "ROI_" + strTag + ".txt").c_str(), "w")) {
        for (size_t i = 0; i < m_vecLeftBoxes.size(); ++i) {
            const qsRoi& a = m_vecLeftBoxes[i];
            std::fprintf(pFile, "LeftROI%zu(%d,%d,%d,%d)\n", i, a.nLeft, a.nRight, a.nTop, a.nBottom);
            if (i < m_vecRightBoxes.size()) {
                const qsRoi& b = m_vecRightBoxes[i];
                std::fprintf(pFile, "RightROI%zu(%d,%d,%d,%d)\n", i, b.nLeft, b.nRight, b.nTop, b.nBottom);
            }
        }
        std::fclose(pFile);
    }
    QsLogUtils::PrintLog(QS_LOG_INFO, "End Save ROI File");
    QsLogUtils::PrintLog(QS_LOG_INFO, "Begin Save CFG File");
    if (FILE* pFile = std::fopen((strBase + "CFGInfo_" + strTag + ".txt").c_str(), "w")) {
        std::fprintf(pFile, "ColorRange:[ %g, %g ]\n", m_pPara->dHueMin, m_pPara->dHueMax);
        if (nKind == 8 && nErrorCode != 0) std::fprintf(pFile, "AlgoErrCode:%d", nErrorCode);
        std::fclose(pFile);
    }
    QsLogUtils::PrintLog(QS_LOG_INFO, "End Save CFG File");
}
