// A laser data file of either type (the first byte chooses it), read line by
// line into a small buffer: every line gives a count or a code, never a read
// past the file or the caller's room, and the reading ends.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "QsLaserFile.h"
#include "tests/fuzz/QsFuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0) return 0;
    const int nType = (pData[0] & 1) != 0 ? keLaserFile_Text : keLaserFile_Binary;
    IQsLaserFile* pFile = nullptr;
    if (!QsCreateLaserFile(nType, &pFile) || pFile == nullptr) __builtin_trap();
    const std::string& strPath = CQsFuzzFile::Write(pData + 1, nSize - 1, ".laser");
    if (pFile->Open(strPath.c_str(), 0, 0) == 0) {
        std::vector<SQsLaserFilePoint> vecPoints(64);
        SQsLaserFileLine line = {0, 0, 0, vecPoints.data(), static_cast<int32_t>(vecPoints.size())};
        // Each read consumes at least a record head: the file's size bounds the lines.
        for (size_t n = 0; n <= nSize; ++n) {
            line.nCapacity = static_cast<int32_t>(vecPoints.size());
            const int64_t nRead = pFile->Read(&line);
            if (nRead == 0) break;
            if (nRead > 0 && (line.nPointCount < 0 || line.nPointCount > line.nCapacity)) __builtin_trap();
        }
        pFile->Close();
    }
    pFile->Release();
    return 0;
}
