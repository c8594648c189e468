/*
 * Converts between in-memory structures and the byte images of three records: the library head,
 * the multi-device record and the label record. Each record is framed by the same tag at both
 * ends, and fields pass in order through a bounded cursor that refuses to go past the end. Nothing
 * here talks to a device: callers supply the bytes they read and store the bytes built here.
 * Writers report failure when a record does not fit, and the two multi-device readers hand over
 * their results only after the closing tag has matched.
 */
#include "services/QsEyeAlgoRecordUtils.h"

#include <cstring>

#include "QsLogUtils.h"

namespace {

constexpr char c_sz4MDataHead[] = "{EE8AADB8-4B68-4ECD-A6F9-100A2E23BB12}";
constexpr char c_szDefaultLib[] = "{16378177-D222-4CCE-923E-170C50540AE3}";
constexpr char c_szDevDataProfileGUID[] = "{96FEAE2B-C468-4B76-92FF-B81A0833D31D}";
constexpr char c_szMultiCamLabelDataGUID[] = "{43A74087-9F02-4C7D-B8FB-8D145803BB8B}";
// Length of the head tag without its terminating zero. The multi-device and label records use
// sizeof on their tags instead, so those take 39 bytes, zero included; mixing the two shifts every
// later field.
constexpr size_t s_nTag = 38;
constexpr int s_nMaxRuns = 100;

/** Bounded little-endian writer over a byte image. */
class CWriter
{
public:
    CWriter(unsigned char* p, size_t n) : m_p(p), m_n(n) {}
    bool Bytes(const void* pData, size_t n)
    {
        // m_nPos never exceeds m_n, so the subtraction cannot wrap, while m_nPos + n could. A
        // failure sticks: later writes fail too, even ones that would fit, which lets a caller
        // write a whole record and ask Ok() once.
        if (!m_bOk || n > m_n - m_nPos) return m_bOk = false;
        std::memcpy(m_p + m_nPos, pData, n);
        m_nPos += n;
        return true;
    }
    // Copies the value's bytes as they lie in memory, so the little-endian format depends on a
    // little-endian host, and the type T fixes the field's width.
    template <class T> bool Value(T v) { return Bytes(&v, sizeof(v)); }
    size_t Pos() const { return m_nPos; }
    bool Ok() const { return m_bOk; }

private:
    unsigned char* m_p;
    size_t m_n;
    size_t m_nPos = 0;
    bool m_bOk = true;
};

/** Bounded little-endian reader. */
class CReader
{
public:
    CReader(const unsigned char* p, size_t n) : m_p(p), m_n(n) {}
    bool Bytes(void* pOut, size_t n)
    {
        // Fails for good in the same way as the writer, and leaves pOut untouched when too few
        // bytes remain.
        if (!m_bOk || n > m_n - m_nPos) return m_bOk = false;
        std::memcpy(pOut, m_p + m_nPos, n);
        m_nPos += n;
        return true;
    }
    template <class T> bool Value(T& v) { return Bytes(&v, sizeof(v)); }
    bool Skip(size_t n)
    {
        if (!m_bOk || n > m_n - m_nPos) return m_bOk = false;
        m_nPos += n;
        return true;
    }
    bool Tag(const char* psz, size_t n)
    {
        // The length test comes before memcmp, so a reader over a null pointer with size 0 fails
        // here without touching memory.
        if (!m_bOk || n > m_n - m_nPos || std::memcmp(m_p + m_nPos, psz, n) != 0) return m_bOk = false;
        m_nPos += n;
        return true;
    }
    size_t Left() const { return m_n - m_nPos; }

private:
    const unsigned char* m_p;
    size_t m_n;
    size_t m_nPos = 0;
    bool m_bOk = true;
};

// Layout: tag at 0, total length at 38, version at 42, two fixed words at 43 and 47, count at 51,
// entries from 55, then the tag again. An entry takes 108 bytes, a 4-byte run count and 8 bytes
// per run, plus 40 bytes in version 4. One version 4 entry with one run ends at 55 + 160 = 215,
// and the closing tag makes the total 253.
int WriteHead(const SQsEyeInnerAlgoLibInfoEx* pEntries, int nCount, std::vector<unsigned char>& vecBlock, uint8_t nVersion)
{
    std::vector<unsigned char> vecImage(QsEyeAlgoRecordUtils::s_nBlockSize, 0);
    CWriter w(vecImage.data(), vecImage.size());
    w.Bytes(c_sz4MDataHead, s_nTag);
    // Placeholder for the total length, which is known only after the closing tag and is patched
    // in at byte 38 below.
    w.Value<int32_t>(0);
    w.Value<uint8_t>(nVersion);
    w.Value<int32_t>(4096);
    w.Value<int32_t>(0x40000);
    w.Value<int32_t>(nCount);
    for (int i = 0; i < nCount && pEntries != nullptr; ++i) {
        const SQsEyeInnerAlgoLibInfoEx& e = pEntries[i];
        w.Bytes(&e.info, sizeof(e.info));
        w.Value<int32_t>(int32_t(e.vecBlockRange.size()));
        for (const SQsBlockRange& r : e.vecBlockRange) {
            w.Value(r.nFirst);
            w.Value(r.nEnd);
        }
        if (nVersion == 4) {
            w.Value(e.nExtra1);
            w.Value(e.nExtra2);
            w.Bytes(e.byReserved, sizeof(e.byReserved));
        }
    }
    w.Bytes(c_sz4MDataHead, s_nTag);
    if (!w.Ok()) return -89899; // a cut head is never written
    const int32_t nTotal = int32_t(w.Pos());
    std::memcpy(vecImage.data() + s_nTag, &nTotal, 4);
    // The caller's vector changes only on success; it then holds a full 4096-byte block, zero
    // after the closing tag.
    vecBlock.swap(vecImage);
    return 0;
}

SQsBlockRange RunOf(uint32_t nOffset, uint32_t nSize)
{
    SQsBlockRange r;
    r.nFirst = uint32_t(QsEyeAlgoRecordUtils::CalcCustomBlockIndex(int(nOffset)));
    // nEnd is one past the block that holds the byte after the library. Offset 0 and size 5000
    // give 266240 / 4096 = 65 and 271240 / 4096 = 66, so the run is [65, 67).
    r.nEnd = uint32_t(QsEyeAlgoRecordUtils::CalcCustomBlockIndex(int(nOffset + nSize)) + 1);
    return r;
}

} // namespace

namespace QsEyeAlgoRecordUtils {

int CalcCustomBlockIndex(int nOffset)
{
    // 266240 is 65 * 4096, so offsets 0 to 4095 give block 65 and 4096 gives 66. The sum is made
    // in 64 bits because a large offset would overflow an int.
    return int32_t((int64_t(nOffset) + 266240) / 4096);
}

int WriteInnerLibrary(const SQsEyeInnerAlgoLibInfoEx* pEntries, int nCount, std::vector<unsigned char>& vecBlock)
{
    return WriteHead(pEntries, nCount, vecBlock, 4);
}

int WriteInnerLibrary_v3(const SQsEyeInnerAlgoLibInfoEx* pEntries, int nCount, std::vector<unsigned char>& vecBlock)
{
    return WriteHead(pEntries, nCount, vecBlock, 3);
}

int ReadInnerLibrary(const unsigned char* pBlock, int nLength, std::vector<SQsEyeInnerAlgoLibInfoEx>& vecEntries)
{
    vecEntries.clear();
    // A null block or a length of zero or less becomes size 0, which the tag test then rejects
    // with -79977.
    const size_t nSize = pBlock != nullptr && nLength > 0 ? size_t(nLength) : 0;
    CReader r(pBlock, nSize);
    if (!r.Tag(c_sz4MDataHead, s_nTag)) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Head Data Error");
        return -79977;
    }
    int32_t nTotal = 0;
    uint8_t nVersion = 0;
    if (!r.Value(nTotal) || !r.Value(nVersion) || nVersion == 0 || nVersion > 4) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Data Version Error");
        return -79977;
    }
    // The lower bound also catches negative totals before the cast to size_t, and keeps the tail
    // address from falling before the block. With a total of 253 the tail tag is expected at byte
    // 215.
    if (nTotal < int32_t(s_nTag) || size_t(nTotal) > nSize ||
        std::memcmp(pBlock + nTotal - s_nTag, c_sz4MDataHead, s_nTag) != 0) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Tail Data Error");
        return -79977;
    }
    // Nothing after the tail tag belongs to the head.
    CReader body(pBlock, size_t(nTotal) - s_nTag);
    // Moves to byte 51, past the tag, total, version and the two fixed words. The result needs no
    // test: if the head is too short, the reader stays failed and the next read returns -79977.
    body.Skip(s_nTag + 5 + 8);
    // Version 1 has no count and no names: an offset and a size describe a single library, which
    // gets the default name and an empty MD5 text.
    if (nVersion == 1) {
        uint32_t nOffset = 0, nLib = 0;
        if (!body.Value(nOffset) || !body.Value(nLib)) return -79977;
        SQsEyeInnerAlgoLibInfoEx e;
        std::memcpy(e.info.szName, c_szDefaultLib, sizeof(c_szDefaultLib));
        e.info.nOffset = nOffset;
        e.info.nSize = nLib;
        e.vecBlockRange.push_back(RunOf(nOffset, nLib));
        vecEntries.push_back(e);
        return 0;
    }
    int32_t nCount = 0;
    if (!body.Value(nCount) || nCount < 0) return -79977;
    for (int32_t i = 0; i < nCount; ++i) {
        SQsEyeInnerAlgoLibInfoEx e;
        if (!body.Bytes(&e.info, sizeof(e.info))) return -79977;
        // The texts come from stored bytes that may lack a terminator; ending them here keeps
        // later string functions inside the arrays.
        e.info.szName[sizeof(e.info.szName) - 1] = '\0';
        e.info.szMD5[sizeof(e.info.szMD5) - 1] = '\0';
        if (nVersion == 2) {
            e.vecBlockRange.push_back(RunOf(e.info.nOffset, e.info.nSize));
        } else {
            int32_t nRuns = 0;
            if (!body.Value(nRuns)) return -79977;
            // This code differs from -79977 so that a caller can choose to keep the entries
            // already in the list; the entry with the bad count is not added.
            if (nRuns > s_nMaxRuns || nRuns < 0) {
                QsLogUtils::PrintLog(QS_LOG_ERROR, "Algo Range Data Error");
                return -89898;
            }
            for (int32_t k = 0; k < nRuns; ++k) {
                SQsBlockRange run;
                if (!body.Value(run.nFirst) || !body.Value(run.nEnd)) return -79977;
                e.vecBlockRange.push_back(run);
            }
            if (nVersion == 4 &&
                (!body.Value(e.nExtra1) || !body.Value(e.nExtra2) || !body.Bytes(e.byReserved, sizeof(e.byReserved)))) {
                return -79977;
            }
        }
        vecEntries.push_back(e);
    }
    return 0;
}

int WriteMultiDevInfo(const SQsCameraCalibrationExtData& data, std::vector<unsigned char>& vecImage)
{
    // 219 is two 39-byte tags, 1 version byte, 4 index bytes, a 96-byte matrix, 24 bytes of
    // offsets and 16 of Y range. Index -1 stores no matrix, which leaves 123. Bytes after the
    // record are not touched.
    const size_t nLength = data.nDeviceIdx != -1 ? 219 : 123;
    if (vecImage.size() < nLength) return -1;
    CWriter w(vecImage.data(), vecImage.size());
    w.Bytes(c_szDevDataProfileGUID, sizeof(c_szDevDataProfileGUID));
    w.Value<uint8_t>(3);
    w.Value(data.nDeviceIdx);
    if (data.nDeviceIdx != -1) w.Bytes(data.dCalibMatrix, sizeof(data.dCalibMatrix));
    w.Bytes(data.dOriOffset, sizeof(data.dOriOffset));
    w.Bytes(data.dYRange, sizeof(data.dYRange));
    w.Bytes(c_szDevDataProfileGUID, sizeof(c_szDevDataProfileGUID));
    return w.Ok() ? 0 : -1;
}

int ReadMultiDevInfo(const unsigned char* pImage, unsigned int nLength, SQsCameraCalibrationExtData& data)
{
    CReader r(pImage, pImage != nullptr ? nLength : 0);
    uint8_t nVersion = 0;
    if (!r.Tag(c_szDevDataProfileGUID, sizeof(c_szDevDataProfileGUID)) || !r.Value(nVersion) || nVersion < 1 ||
        nVersion > 3) {
        return -1;
    }
    // Works on a copy, so a failure halfway leaves the caller's data unchanged, and fields missing
    // from an older version keep the caller's values.
    SQsCameraCalibrationExtData read = data;
    if (!r.Value(read.nDeviceIdx)) return -1;
    if (read.nDeviceIdx != -1 && !r.Bytes(read.dCalibMatrix, sizeof(read.dCalibMatrix))) return -1;
    if (nVersion >= 2 && !r.Bytes(read.dOriOffset, sizeof(read.dOriOffset))) return -1;
    if (nVersion >= 3 && !r.Bytes(read.dYRange, sizeof(read.dYRange))) return -1;
    if (!r.Tag(c_szDevDataProfileGUID, sizeof(c_szDevDataProfileGUID))) return -1;
    data = read;
    return 0;
}

int WriteMultiDevLabelData(const std::vector<SQsMultiCamLabelInfo>& vecLabels, unsigned char* pArea, unsigned int nLength)
{
    if (pArea == nullptr) return -1;
    // Built aside and copied only when complete, so a list that does not fit leaves the area as it
    // was. Bytes beyond the record are kept too. One 4-byte label takes 39 + 1 + 4 + 12 + 39 = 95
    // bytes.
    std::vector<unsigned char> vecImage(nLength, 0);
    CWriter w(vecImage.data(), vecImage.size());
    w.Bytes(c_szMultiCamLabelDataGUID, sizeof(c_szMultiCamLabelDataGUID));
    w.Value<uint8_t>(1);
    w.Value<int32_t>(int32_t(vecLabels.size()));
    for (const SQsMultiCamLabelInfo& label : vecLabels) {
        w.Value(label.nType);
        w.Value<uint32_t>(uint32_t(label.vecData.size()));
        w.Bytes(label.vecData.data(), label.vecData.size());
    }
    w.Bytes(c_szMultiCamLabelDataGUID, sizeof(c_szMultiCamLabelDataGUID));
    if (!w.Ok()) return -1; // a longer list does not fit the label half
    std::memcpy(pArea, vecImage.data(), w.Pos());
    return 0;
}

int ReadMultiDevLabelData(const unsigned char* pArea, unsigned int nLength, std::vector<SQsMultiCamLabelInfo>& vecLabels)
{
    CReader r(pArea, pArea != nullptr ? nLength : 0);
    uint8_t nVersion = 0;
    int32_t nCount = 0;
    if (!r.Tag(c_szMultiCamLabelDataGUID, sizeof(c_szMultiCamLabelDataGUID)) || !r.Value(nVersion) ||
        !r.Value(nCount) || nCount < 0) {
        return -1;
    }
    std::vector<SQsMultiCamLabelInfo> vecRead;
    for (int32_t i = 0; i < nCount; ++i) {
        SQsMultiCamLabelInfo label;
        uint32_t nData = 0;
        if (!r.Value(label.nType) || !r.Value(nData)) return -1;
        // The length is checked against what is left before anything is reserved for it.
        if (nData > r.Left()) return -1;
        label.vecData.resize(nData);
        if (!r.Bytes(label.vecData.data(), nData)) return -1;
        // Labels of other types are still read in full, because the next label starts right after
        // their data; they are just not returned.
        if (label.nType == 1) vecRead.push_back(label);
    }
    if (!r.Tag(c_szMultiCamLabelDataGUID, sizeof(c_szMultiCamLabelDataGUID))) return -1;
    // Reached only after the closing tag matched, so a damaged record adds nothing to the caller's
    // list.
    vecLabels.insert(vecLabels.end(), vecRead.begin(), vecRead.end());
    return 0;
}

} // namespace QsEyeAlgoRecordUtils
