/*
 * Duplicates 3D-object and circle results into plain records whose arrays are separate heap
 * allocations. Small helpers copy one array or value each, and the fill and copy functions chain
 * them so that the first failed allocation stops the chain. Cleanup then relies on every pointer
 * not yet filled being null, which is why records are zeroed or value-initialised before copying
 * starts. The free functions walk the same structure from the inner arrays outwards, using the
 * counts stored in the records or passed by the caller.
 */
#include "detect/QsShapeResultCopy.h"

#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

namespace {

constexpr int c_nNoMemory = -79950;

/** A new copy of n records (null for none); false without memory. */
template <class T> bool Dup(const T* pSource, size_t n, T** ppOut)
{
    *ppOut = nullptr;
    if (n == 0) return true;
    T* p = new (std::nothrow) T[n];
    if (p == nullptr) return false;
    // The copy is bytewise, so T must be a plain record; a pointer inside it would still refer to
    // the source's data.
    if (pSource != nullptr) std::memcpy(static_cast<void*>(p), pSource, n * sizeof(T));
    *ppOut = p;
    return true;
}

template <class T> bool Dup(const std::vector<T>& vec, T** ppOut)
{
    return Dup(vec.empty() ? nullptr : vec.data(), vec.size(), ppOut);
}

/** A copy of the vector in at least nAtLeast records, those beyond it zero. */
template <class T> bool DupAtLeast(const std::vector<T>& vec, size_t nAtLeast, T** ppOut)
{
    *ppOut = nullptr;
    const size_t n = vec.size() > nAtLeast ? vec.size() : nAtLeast;
    if (n == 0) return true;
    // The empty parentheses zero the whole array, so records past the vector's end need no further
    // work: with 3 entries and a minimum of 5, records 3 and 4 stay zero.
    T* p = new (std::nothrow) T[n]();
    if (p == nullptr) return false;
    if (!vec.empty()) std::memcpy(static_cast<void*>(p), vec.data(), vec.size() * sizeof(T));
    *ppOut = p;
    return true;
}

// Makes a single object rather than an array, so its owner must free it with plain delete and not
// through Free.
template <class T> bool DupOne(const T& value, T** ppOut)
{
    *ppOut = new (std::nothrow) T(value);
    return *ppOut != nullptr;
}

// For arrays only. Clearing the pointer makes a repeated call harmless, since delete[] on null
// does nothing.
template <class T> void Free(T** pp)
{
    delete[] *pp;
    *pp = nullptr;
}

// The index arrays go first because their pointers live inside the panel array. nCount must not
// exceed the number of panels in that array.
void FreePanels(SQsDx3DObjectPanel** ppPanels, uint32_t nCount)
{
    if (*ppPanels == nullptr) return;
    for (uint32_t i = 0; i < nCount; ++i) Free(&(*ppPanels)[i].pIndices);
    Free(ppPanels);
}

bool CopyPanels(const std::vector<SQs3DObjectPanelInfo>& vecPanels, SQsDx3DObjectPanel** ppOut, uint32_t& nCount)
{
    nCount = 0;
    *ppOut = nullptr;
    if (vecPanels.empty()) return true;
    SQsDx3DObjectPanel* pPanels = new (std::nothrow) SQsDx3DObjectPanel[vecPanels.size()]();
    if (pPanels == nullptr) return false;
    for (size_t i = 0; i < vecPanels.size(); ++i) {
        if (!Dup(vecPanels[i].vecIndices, &pPanels[i].pIndices)) {
            // Panel i got no index array, so only the i panels before it own one. For a failure at
            // i = 2, panels 0 and 1 are freed, then the panel array; the caller still sees a null
            // pointer and a count of 0.
            FreePanels(&pPanels, static_cast<uint32_t>(i));
            return false;
        }
        pPanels[i].nIndexCount = static_cast<uint32_t>(vecPanels[i].vecIndices.size());
    }
    *ppOut = pPanels;
    nCount = static_cast<uint32_t>(vecPanels.size());
    return true;
}

} // namespace

bool QsFill3DObject(const SQs3DObject3DInfo& info, SQsDx3DObjectDesc& desc)
{
    // Must come before any allocation: when a step below fails, the later ones are skipped, and
    // the cleanup then meets null pointers instead of leftover memory contents. It also means that
    // arrays already held by the record are forgotten, not freed, so a filled record has to be
    // released before it is filled again.
    std::memset(&desc, 0, sizeof(desc));
    desc.nValid = 1;
    desc.nPointCount = static_cast<uint32_t>(info.vecPoints.size());
    desc.nLineCount = static_cast<uint32_t>(info.vecLines.size());
    if (!DupOne(info.grabPoint, &desc.pRefPoint) || !Dup(info.vecPoints, &desc.pPoints) ||
        !Dup(info.vecLines, &desc.pLines) || !CopyPanels(info.vecPanels, &desc.pPanels, desc.nPanelCount)) {
        QsFree3DObjectArrays(desc);
        return false;
    }
    return true;
}

void QsFree3DObjectArrays(SQsDx3DObjectDesc& desc)
{
    delete desc.pRefPoint;
    desc.pRefPoint = nullptr;
    Free(&desc.pPoints);
    Free(&desc.pLines);
    // Needs the panel count as filled, so the count is reset only afterwards.
    FreePanels(&desc.pPanels, desc.nPanelCount);
    desc.nPanelCount = 0;
}

int QsCopy3DObject(const SQs3DObject3DInfo& info, SQsDx3DObjectDesc** ppOut)
{
    // The new record is uninitialised here; the fill zeroes it before anything reads it.
    auto* pDesc = new (std::nothrow) SQsDx3DObjectDesc;
    if (pDesc == nullptr) return c_nNoMemory;
    if (!QsFill3DObject(info, *pDesc)) {
        // The failed fill has already freed its arrays, so only the record itself remains.
        delete pDesc;
        return c_nNoMemory;
    }
    *ppOut = pDesc;
    return 0;
}

bool QsFill3DObject2D(const SQs3DObject2DInfo& info, SQsDx3DObject2DResult& result)
{
    std::memset(&result, 0, sizeof(result));
    result.nValid = 1;
    result.nPixelCount = static_cast<uint32_t>(info.vecLeftPoints.size());
    result.nLineCount = static_cast<uint32_t>(info.vecLines.size());
    // The parse makes both pixel lists equally long; the caller reads nPixelCount right pixels as it reads that
    // many left ones, so a shorter right list (another producer's) is filled up with zeros.
    if (!DupOne(info.leftPos, &result.pLeftRefPixel) || !DupOne(info.rightPos, &result.pRightRefPixel) ||
        !Dup(info.vecLeftPoints, &result.pLeftPixels) ||
        !DupAtLeast(info.vecRightPoints, info.vecLeftPoints.size(), &result.pRightPixels) ||
        !Dup(info.vecLines, &result.pLines) || !CopyPanels(info.vecPanels, &result.pPanels, result.nPanelCount)) {
        QsFree3DObject2DArrays(result);
        return false;
    }
    return true;
}

void QsFree3DObject2DArrays(SQsDx3DObject2DResult& result)
{
    // Both reference pixels were made as single objects, hence delete here and the array helper
    // for the rest.
    delete result.pLeftRefPixel;
    delete result.pRightRefPixel;
    result.pLeftRefPixel = nullptr;
    result.pRightRefPixel = nullptr;
    Free(&result.pLeftPixels);
    Free(&result.pRightPixels);
    Free(&result.pLines);
    FreePanels(&result.pPanels, result.nPanelCount);
    result.nPanelCount = 0;
}

int QsCopy3DObject2D(const SQs3DObject2DInfo& info, SQsDx3DObject2DResult** ppOut)
{
    auto* pResult = new (std::nothrow) SQsDx3DObject2DResult;
    if (pResult == nullptr) return c_nNoMemory;
    // On failure *ppOut is not written, so the caller's pointer keeps its former value.
    if (!QsFill3DObject2D(info, *pResult)) {
        delete pResult;
        return c_nNoMemory;
    }
    *ppOut = pResult;
    return 0;
}

// ---- circles ---------------------------------------------------------------------

namespace {

bool CopyLists(const SQsDx3DCircleResult& source, SQsDx3DCircleResult& copy)
{
    // A negative count is treated as zero before the conversion to size_t, where it would become a
    // huge size. Both lists share this one count.
    const size_t n = source.nPointCount > 0 ? static_cast<size_t>(source.nPointCount) : 0;
    return Dup(source.pFirstPoints, n, &copy.pFirstPoints) && Dup(source.pSecondPoints, n, &copy.pSecondPoints);
}

bool CopyLists(const SQsDx2DCircleResult& source, SQsDx2DCircleResult& copy)
{
    const size_t n = source.nPointCount > 0 ? static_cast<size_t>(source.nPointCount) : 0;
    return Dup(source.pLeftPixels, n, &copy.pLeftPixels) && Dup(source.pRightPixels, n, &copy.pRightPixels);
}

// Forgets the list pointers without freeing them, because at this point they still belong to the
// source circle.
void DropLists(SQsDx3DCircleResult& c)
{
    c.pFirstPoints = nullptr;
    c.pSecondPoints = nullptr;
}

void DropLists(SQsDx2DCircleResult& c)
{
    c.pLeftPixels = nullptr;
    c.pRightPixels = nullptr;
}

void FreeLists(SQsDx3DCircleResult& c)
{
    Free(&c.pFirstPoints);
    Free(&c.pSecondPoints);
}

void FreeLists(SQsDx2DCircleResult& c)
{
    Free(&c.pLeftPixels);
    Free(&c.pRightPixels);
}

// nCount is the number of leading objects to clean up, which may be less than the array's length
// after a partial copy; the array itself is deleted in any case. Objects beyond nCount must own
// nothing, or their circles would leak.
template <class TObject> void FreeObjects(TObject* pObjects, int nCount)
{
    if (pObjects == nullptr) return;
    for (int i = 0; i < nCount; ++i) {
        TObject& o = pObjects[i];
        for (int c = 0; o.pCircles != nullptr && c < o.nCircleCount; ++c) FreeLists(o.pCircles[c]);
        Free(&o.pCircles);
    }
    delete[] pObjects;
}

template <class TObject> int CopyObjects(const TObject* pSource, int nCount, TObject** ppOut)
{
    // An empty or null source counts as success but leaves *ppOut unwritten, so the caller should
    // set it to null beforehand.
    if (pSource == nullptr || nCount <= 0) return 0;
    TObject* pObjects = new (std::nothrow) TObject[static_cast<size_t>(nCount)]();
    if (pObjects == nullptr) return c_nNoMemory;
    for (int i = 0; i < nCount; ++i) {
        const TObject& s = pSource[i];
        TObject& o = pObjects[i];
        o.eType = s.eType;
        o.firstROI = s.firstROI;
        o.secondROI = s.secondROI;
        // A null circle array with a positive count is taken as no circles, so the copy's count
        // stays 0 and matches its null pointer.
        const int nCircles = s.pCircles != nullptr && s.nCircleCount > 0 ? s.nCircleCount : 0;
        if (nCircles == 0) continue; // an object without circles gets no circle array
        using TCircle = typename std::remove_pointer<decltype(o.pCircles)>::type;
        TCircle* pCircles = new (std::nothrow) TCircle[static_cast<size_t>(nCircles)]();
        if (pCircles == nullptr) {
            // Object i has no circles attached yet, so cleaning up the i objects before it is
            // enough.
            FreeObjects(pObjects, i);
            return c_nNoMemory;
        }
        o.pCircles = pCircles;
        // Pointer and count are set before the lists are copied, so that a failure midway can be
        // cleaned up through the object. Circles not reached yet are zeroed and their null lists
        // cost nothing to free.
        o.nCircleCount = nCircles;
        for (int c = 0; c < nCircles; ++c) {
            TCircle& copy = pCircles[c];
            copy = s.pCircles[c]; // the value, points and pixels; the lists follow as copies of their own
            // Without this, a failure on the first list would leave the second pointer aimed at
            // the source's array, and the cleanup would free memory the copy does not own.
            DropLists(copy);
            if (!CopyLists(s.pCircles[c], copy)) {
                // Object i is included this time because it already owns its circle array: a
                // failure in object 2 cleans up objects 0 to 2.
                FreeObjects(pObjects, i + 1);
                return c_nNoMemory;
            }
        }
    }
    *ppOut = pObjects;
    return 0;
}

} // namespace

int QsCopyCircleObjects(const SQsDx3DCircleObjectResult* pSource, int nCount, SQsDx3DCircleObjectResult** ppOut)
{
    return CopyObjects(pSource, nCount, ppOut);
}

int QsCopyCircleObjects(const SQsDx2DCircleObjectResult* pSource, int nCount, SQsDx2DCircleObjectResult** ppOut)
{
    return CopyObjects(pSource, nCount, ppOut);
}

// Pass the same count that was given to the copy; a smaller one would leave the circles of the
// remaining objects allocated.
void QsFreeCircleObjects(SQsDx3DCircleObjectResult* pObjects, int nCount)
{
    FreeObjects(pObjects, nCount);
}

void QsFreeCircleObjects(SQsDx2DCircleObjectResult* pObjects, int nCount)
{
    FreeObjects(pObjects, nCount);
}
