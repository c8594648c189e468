#include "QsLaserFile.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/stat.h>

#include "QsDebugUtils.h"
#include "core/QsSafeFile.h"

namespace {

constexpr char s_szBinaryMagic[8] = {'Q', 'S', 'L', 'A', 'S', 'E', 'R', '1'};
constexpr char s_szTextMagic[] = "QsLaserFile 1";
/** Bytes of one binary record head (time stamp, encoder, count) and of one point. */
constexpr uint64_t s_nRecordHead = 16;
constexpr uint64_t s_nPointBytes = 16;
/** Most points of one line: far above any sensor's width, so a damaged count is refused early. */
constexpr int32_t s_nMaxPoints = 1 << 20;

const char* Extension(int nType)
{
    return nType == keLaserFile_Binary ? ".qslf" : nType == keLaserFile_Text ? ".qslt" : nullptr;
}

class CQsLaserFile final : public IQsLaserFile
{
public:
    explicit CQsLaserFile(int nType) : m_nType(nType) {}
    ~CQsLaserFile() override { Close(); }

    int SetParam(int nKey, void* pValue, int nSize) override
    {
        if (pValue == nullptr) return QS_LASERFILE_BAD_PARAM;
        if (nKey == 1 && nSize == static_cast<int>(sizeof(double))) {
            std::memcpy(&m_dScanSpeed, pValue, sizeof(double));
            return 0;
        }
        if (nKey == 2) {
            std::memcpy(pValue, &m_dScanSpeed, sizeof(double));
            return 0;
        }
        return QS_LASERFILE_BAD_PARAM;
    }

    int Open(const char* pszPath, int nFlags, int nMode) override
    {
        (void)nFlags;
        if (pszPath == nullptr || (nMode != 0 && nMode != 1)) return QS_LASERFILE_BAD_PARAM;
        Close();
        m_bWrite = nMode == 1;
        m_pFile = m_bWrite ? CQsSafeFile::OpenWriteStream(pszPath, "wb") : CQsSafeFile::OpenReadStream(pszPath, "rb");
        if (m_pFile == nullptr) return QS_LASERFILE_NOT_OPEN;
        m_nLines = 0;
        m_nOffset = 0;
        m_bFailed = false;
        m_bDamaged = false;
        if (m_bWrite) return _WriteHeader();
        struct stat st;
        m_nFileSize = ::fstat(fileno(m_pFile), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
        const int nStatus = _ReadHeader();
        if (nStatus != 0) Close();
        return nStatus;
    }

    int Write(void* pData) override
    {
        if (m_pFile == nullptr || !m_bWrite) return QS_LASERFILE_NOT_OPEN;
        const auto* pLine = static_cast<const SQsLaserFileLine*>(pData);
        if (pLine == nullptr || pLine->nPointCount < 0 || pLine->nPointCount > s_nMaxPoints ||
            (pLine->nPointCount > 0 && pLine->pPoints == nullptr))
            return QS_LASERFILE_BAD_PARAM;
        if (m_nType == keLaserFile_Binary) {
            const uint32_t arrHead[4] = {static_cast<uint32_t>(pLine->nTimeStamp),
                                         static_cast<uint32_t>(pLine->nTimeStamp >> 32), pLine->nEncoder,
                                         static_cast<uint32_t>(pLine->nPointCount)};
            std::fwrite(arrHead, sizeof(arrHead), 1, m_pFile);
            if (pLine->nPointCount > 0)
                std::fwrite(pLine->pPoints, s_nPointBytes, static_cast<size_t>(pLine->nPointCount), m_pFile);
        } else {
            std::fprintf(m_pFile, "Line %" PRIu64 " %u %d\n", pLine->nTimeStamp, pLine->nEncoder, pLine->nPointCount);
            for (int32_t n = 0; n < pLine->nPointCount; ++n) {
                const SQsLaserFilePoint& pt = pLine->pPoints[n];
                // Nine significant digits give every float back exactly.
                std::fprintf(m_pFile, "%.9g %.9g %.9g %u\n", pt.x, pt.y, pt.z, pt.nColor);
            }
        }
        if (std::ferror(m_pFile) != 0) {
            m_bFailed = true;
            return QS_LASERFILE_WRITE_FAILED;
        }
        ++m_nLines;
        return 0;
    }

    int64_t Read(void* pData) override
    {
        auto* pLine = static_cast<SQsLaserFileLine*>(pData);
        if (m_pFile == nullptr || m_bWrite) return QS_LASERFILE_NOT_OPEN;
        if (pLine == nullptr || pLine->nCapacity < 0 || (pLine->nCapacity > 0 && pLine->pPoints == nullptr))
            return QS_LASERFILE_BAD_PARAM;
        if (m_bDamaged) return QS_LASERFILE_DAMAGED;
        const int64_t nStatus = m_nType == keLaserFile_Binary ? _ReadBinary(*pLine) : _ReadText(*pLine);
        if (nStatus <= 0 && nStatus != QS_LASERFILE_BAD_PARAM) return nStatus;
        ++m_nLines;
        return nStatus == QS_LASERFILE_BAD_PARAM ? nStatus : static_cast<int64_t>(m_nLines);
    }

    int Close() override
    {
        if (m_pFile == nullptr) return 0;
        const bool bError = std::ferror(m_pFile) != 0;
        const bool bClosed = std::fclose(m_pFile) == 0;
        m_pFile = nullptr;
        return m_bWrite && (bError || !bClosed || m_bFailed) ? QS_LASERFILE_WRITE_FAILED : 0;
    }

private:
    int _WriteHeader()
    {
        if (m_nType == keLaserFile_Binary) {
            std::fwrite(s_szBinaryMagic, sizeof(s_szBinaryMagic), 1, m_pFile);
            std::fwrite(&m_dScanSpeed, sizeof(double), 1, m_pFile);
        } else {
            std::fprintf(m_pFile, "%s %.17g\n", s_szTextMagic, m_dScanSpeed);
        }
        return std::ferror(m_pFile) == 0 ? 0 : QS_LASERFILE_WRITE_FAILED;
    }

    int _ReadHeader()
    {
        if (m_nType == keLaserFile_Binary) {
            char szMagic[sizeof(s_szBinaryMagic)];
            double dSpeed = 0.0;
            if (std::fread(szMagic, sizeof(szMagic), 1, m_pFile) != 1 ||
                std::memcmp(szMagic, s_szBinaryMagic, sizeof(szMagic)) != 0 ||
                std::fread(&dSpeed, sizeof(double), 1, m_pFile) != 1)
                return QS_LASERFILE_DAMAGED;
            m_dScanSpeed = dSpeed;
            m_nOffset = sizeof(szMagic) + sizeof(double);
            return 0;
        }
        char szLine[128];
        double dSpeed = 0.0;
        if (std::fgets(szLine, sizeof(szLine), m_pFile) == nullptr ||
            std::strncmp(szLine, s_szTextMagic, sizeof(s_szTextMagic) - 1) != 0 ||
            std::sscanf(szLine + sizeof(s_szTextMagic) - 1, "%lf", &dSpeed) != 1)
            return QS_LASERFILE_DAMAGED;
        m_dScanSpeed = dSpeed;
        return 0;
    }

    int64_t _ReadBinary(SQsLaserFileLine& line)
    {
        if (m_nOffset == m_nFileSize) return 0;
        uint32_t arrHead[4];
        if (m_nFileSize - m_nOffset < s_nRecordHead || std::fread(arrHead, sizeof(arrHead), 1, m_pFile) != 1)
            return _Damaged();
        const uint64_t nCount = arrHead[3];
        // The count must fit in what the file still holds.
        if (nCount > static_cast<uint64_t>(s_nMaxPoints) ||
            nCount * s_nPointBytes > m_nFileSize - m_nOffset - s_nRecordHead)
            return _Damaged();
        line.nTimeStamp = static_cast<uint64_t>(arrHead[0]) | (static_cast<uint64_t>(arrHead[1]) << 32);
        line.nEncoder = arrHead[2];
        line.nPointCount = static_cast<int32_t>(nCount);
        m_nOffset += s_nRecordHead + nCount * s_nPointBytes;
        if (nCount > static_cast<uint64_t>(line.nCapacity)) {
            std::fseek(m_pFile, static_cast<long>(m_nOffset), SEEK_SET);
            return QS_LASERFILE_BAD_PARAM;
        }
        if (nCount > 0 && std::fread(line.pPoints, s_nPointBytes, nCount, m_pFile) != nCount) return _Damaged();
        return 1;
    }

    int64_t _ReadText(SQsLaserFileLine& line)
    {
        char szLine[256];
        if (std::fgets(szLine, sizeof(szLine), m_pFile) == nullptr) return std::feof(m_pFile) ? 0 : _Damaged();
        uint64_t nStamp = 0;
        unsigned int nEncoder = 0;
        int nCount = -1;
        char cEnd = 0;
        if (std::sscanf(szLine, "Line %" SCNu64 " %u %d%c", &nStamp, &nEncoder, &nCount, &cEnd) != 4 || cEnd != '\n' ||
            nCount < 0 || nCount > s_nMaxPoints)
            return _Damaged();
        line.nTimeStamp = nStamp;
        line.nEncoder = nEncoder;
        line.nPointCount = nCount;
        const bool bFits = nCount <= line.nCapacity;
        for (int n = 0; n < nCount; ++n) {
            SQsLaserFilePoint pt{};
            if (std::fgets(szLine, sizeof(szLine), m_pFile) == nullptr ||
                std::sscanf(szLine, "%f %f %f %u%c", &pt.x, &pt.y, &pt.z, &pt.nColor, &cEnd) != 5 || cEnd != '\n')
                return _Damaged();
            if (bFits) line.pPoints[n] = pt;
        }
        return bFits ? 1 : QS_LASERFILE_BAD_PARAM;
    }

    /** A damaged record ends the reading: later reads answer the same. */
    int64_t _Damaged()
    {
        if (m_pFile != nullptr) std::fseek(m_pFile, 0, SEEK_END);
        m_nOffset = m_nFileSize;
        m_bDamaged = true;
        return QS_LASERFILE_DAMAGED;
    }

    int m_nType;
    std::FILE* m_pFile = nullptr;
    bool m_bWrite = false;
    bool m_bFailed = false;
    bool m_bDamaged = false;
    double m_dScanSpeed = 0.0;
    uint64_t m_nFileSize = 0;
    uint64_t m_nOffset = 0;
    uint64_t m_nLines = 0;
};

} // namespace

int QsIsSupportLaserType(const char* pszPath)
{
    if (pszPath == nullptr) return 0;
    const size_t nPath = std::strlen(pszPath);
    for (int nType : {keLaserFile_Binary, keLaserFile_Text}) {
        const char* pszExt = Extension(nType);
        const size_t nExt = std::strlen(pszExt);
        if (nPath > nExt && std::strcmp(pszPath + nPath - nExt, pszExt) == 0) return nType;
    }
    return 0;
}

bool QsCreateLaserFile(int nType, IQsLaserFile** ppFile)
{
    if (ppFile == nullptr) return false;
    *ppFile = Extension(nType) != nullptr ? new CQsLaserFile(nType) : nullptr;
    return *ppFile != nullptr;
}
