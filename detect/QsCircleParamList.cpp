/*
 * Writes circle parameter sets as one flat run of 32-bit words and reads them back, checking each
 * count against the bytes left before allocating for it.
 */
#include "detect/QsCircleParamList.h"

#include <cstring>

#include "QsMemFile.h"

std::vector<unsigned char> QsBuildCircleParamList(const std::vector<SQs3DCircleParam>& vecSets)
{
    size_t nBytes = 8;
    // One set of 3 circles makes 8 + 8 + 24 = 40 bytes in all. The count drives both loops below,
    // so each list must hold at least nCount values.
    for (const SQs3DCircleParam& set : vecSets) nBytes += 8 + 8 * static_cast<size_t>(set.nCount);
    std::vector<unsigned char> vec;
    vec.reserve(nBytes);
    auto Put = [&vec](int32_t n) {
        const auto* p = reinterpret_cast<const unsigned char*>(&n);
        vec.insert(vec.end(), p, p + 4);
    };
    Put(1);
    Put(static_cast<int32_t>(vecSets.size()));
    for (const SQs3DCircleParam& set : vecSets) {
        Put(set.nType);
        Put(set.nCount);
        for (int32_t i = 0; i < set.nCount; ++i) Put(set.vecFirst[static_cast<size_t>(i)]);
        for (int32_t i = 0; i < set.nCount; ++i) Put(set.vecSecond[static_cast<size_t>(i)]);
    }
    return vec;
}

bool QsParseCircleParamList(const unsigned char* pBytes, unsigned int nLength, std::vector<SQs3DCircleParam>& vecSets)
{
    if (pBytes == nullptr) return false;
    CQsMemFile file(pBytes, nLength, CQsMemFile::QS_MODE_READ);
    int32_t nSets = 0;
    if (!file.Skip(4) || !file.ReadInt32(nSets) || nSets < 0) return false;
    if (static_cast<uint32_t>(nSets) > file.GetRemain() / 8) return false; // every set takes its type and count
    // Filled aside and swapped in at the end, so that a failure half-way through does not touch
    // the caller's list.
    std::vector<SQs3DCircleParam> vecRead(static_cast<size_t>(nSets));
    for (SQs3DCircleParam& set : vecRead) {
        if (!file.ReadInt32(set.nType) || !file.ReadInt32(set.nCount) || set.nCount < 0) return false;
        // A circle needs 4 bytes in each list, so 24 bytes left allow 3 circles; this also keeps
        // nListBytes from overflowing.
        if (static_cast<uint32_t>(set.nCount) > file.GetRemain() / 8) return false;
        set.vecFirst.resize(static_cast<size_t>(set.nCount));
        set.vecSecond.resize(static_cast<size_t>(set.nCount));
        const uint32_t nListBytes = 4u * static_cast<uint32_t>(set.nCount);
        if (set.nCount > 0 && (!file.Read(set.vecFirst.data(), nListBytes) || !file.Read(set.vecSecond.data(), nListBytes))) {
            return false;
        }
    }
    vecSets.swap(vecRead);
    return true;
}
