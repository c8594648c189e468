// A host file read as bytes through the readable file-object interface.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>
#include <cstdio>

#include "QsFile.h"

/** IQsFile over a host file opened for reading as bytes; closes it when destroyed. */
class CQsHostReadFile final : public IQsFile
{
public:
    CQsHostReadFile() = default;
    ~CQsHostReadFile() override { Close(); }
    CQsHostReadFile(const CQsHostReadFile&) = delete;
    CQsHostReadFile& operator=(const CQsHostReadFile&) = delete;

    bool Open(const char* pszPath);
    void Close();
    bool IsOpen() const { return m_pFile != nullptr; }
    int Read(void* pBuffer, uint32_t nLength, int& nRead) override;
    int64_t Tell() override;
    int Seek(int64_t nOffset, int nOrigin) override;
    int64_t GetSize() override;

private:
    std::FILE* m_pFile = nullptr;
};
