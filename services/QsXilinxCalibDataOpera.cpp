/*
 * Reads and writes the calibration data of a sensor through its command executer. Large maps and
 * tagged blocks pass through _Write and _Read, which choose between access by index and access by
 * address, while small parameter sets go straight to registers. Successful writes of a stereo map,
 * the calibration block or the map description each set a bit in m_nCalibIndex, which is then
 * saved on the sensor as a flag block. CreateInstance loads that block again, and ReadMapDesc
 * relies on it. The object holds a reference to the executer from creation to destruction.
 */
#include "services/QsXilinxCalibDataOpera.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "link/QsXilinxEyeCmdExecuter.h"

namespace {

constexpr unsigned int s_nCmdWrite = 13;
constexpr unsigned int s_nCmdRead = 14;
// Serves both directions. The 4-byte prefix in front of the data tells them apart: 1 for writing
// in _Write, 2 for reading in _Read.
constexpr unsigned int s_nCmdIndexed = 208;
constexpr unsigned int s_nMsgMap = 204;
constexpr int s_nErrSize = -79929;
constexpr int s_nErrNoDesc = -79921;
constexpr int s_nErrUnsupported = -80000;
// The bits of m_nCalibIndex are combined with OR. A sensor with a stereo map and a map
// description, but no calibration block, holds 1 + 4 = 5.
constexpr uint32_t s_nBitMap = 0x1;
constexpr uint32_t s_nBitCalibData = 0x2;
constexpr uint32_t s_nBitMapDesc = 0x4;
// With 12 bytes of head and 4 of tail, the largest payload takes 1023 bytes. s_nCalibBlockSize
// must not be smaller than that.
constexpr unsigned int s_nMaxPayload = 1007;

void PutU32(unsigned char* p, uint32_t n)
{
    std::memcpy(p, &n, 4);
}

uint32_t GetU32(const unsigned char* p)
{
    uint32_t n = 0;
    std::memcpy(&n, p, 4);
    return n;
}

} // namespace

// Returns false with *ppOpera set to null if the executer is missing or memory runs out. A null
// ppOpera is refused before anything is touched. A failed read of the flag block does not fail the
// creation.
bool CQsXilinxCalibDataOpera::CreateInstance(unsigned int nProjectType, unsigned int nDeviceVersion,
                                             CQsXilinxEyeCmdExecuter* pExecuter, IQsDeviceAppDataStore* pStore,
                                             const SQsVideoResolution& res, const SQsXilCapability& cap,
                                             IQsDeviceCalibDataOpera** ppOpera)
{
    (void)pStore; // no operation of the calibration data uses the app-parameter store
    if (ppOpera == nullptr) return false;
    *ppOpera = nullptr;
    if (pExecuter == nullptr) return false;
    CQsXilinxCalibDataOpera* pOpera = new (std::nothrow) CQsXilinxCalibDataOpera();
    if (pOpera == nullptr) return false;
    pOpera->m_nProjectType = nProjectType;
    pOpera->m_nDeviceVersion = nDeviceVersion;
    pOpera->m_pExecuter = pExecuter;
    // Taken before the flag block is read, and given back by the destructor. The fields must be
    // set by then too, since _Read needs the executer and the capabilities.
    pExecuter->AddRef();
    pOpera->m_sResolution = res;
    pOpera->m_sCapability = cap;
    // A sensor without a valid flag block has written nothing yet: the index stays as far as it was read.
    pOpera->_ReadCalibDataFlag();
    *ppOpera = pOpera;
    return true;
}

CQsXilinxCalibDataOpera::~CQsXilinxCalibDataOpera()
{
    QsSafeRelease(&m_pExecuter);
}

// The upper limit for a map, at 8 bytes per pixel: 1280 x 1024 gives 10485760. An unset or
// negative resolution gives 0, so the callers that check against it refuse each map that is not
// empty. The factors are widened first, so the product is not formed in 32 bits.
uint64_t CQsXilinxCalibDataOpera::_FullMapSize() const
{
    if (m_sResolution.nWidth <= 0 || m_sResolution.nHeight <= 0) return 0;
    return uint64_t(m_sResolution.nWidth) * uint64_t(m_sResolution.nHeight) * 8u;
}

// Gives address and index together, because _Write and _Read decide later which one is used.
// Project type 3 has its own pair of areas, and other types share the second pair.
CQsXilinxCalibDataOpera::SQsArea CQsXilinxCalibDataOpera::_StereoArea(unsigned char bLeft) const
{
    if (m_nProjectType == 3) return bLeft != 0 ? SQsArea{0x06000000, 8} : SQsArea{0x08000000, 9};
    return bLeft != 0 ? SQsArea{0x01000000, 1} : SQsArea{0x03000000, 2};
}

// bMap must be true exactly for areas with a non-zero index. _Read recognises a map by that index,
// so a mismatch would send writing and reading to different commands. Map writes also pass on
// m_nProtectTime, and blocks pass 0. A null pointer is accepted only with length 0.
int CQsXilinxCalibDataOpera::_Write(const SQsArea& area, const unsigned char* pData, unsigned int nLength, bool bMap)
{
    if (pData == nullptr && nLength != 0) return -79993;
    const unsigned long long nTime = bMap ? m_nProtectTime : 0;
    if (bMap && m_sCapability.Has(27)) {
        unsigned char arrPrefix[4];
        PutU32(arrPrefix, 1);
        return QsXilinxEyeInnerUtils::WriteCustomData(m_pExecuter, area.nIndex, pData, nLength, arrPrefix, 4,
                                                      s_nCmdIndexed, nTime);
    }
    return QsXilinxEyeInnerUtils::WriteCustomData(m_pExecuter, area.nAddress, pData, nLength, nullptr, 0, s_nCmdWrite,
                                                  nTime);
}

int CQsXilinxCalibDataOpera::_Read(const SQsArea& area, unsigned char* pBuffer, unsigned int nLength)
{
    if (pBuffer == nullptr && nLength != 0) return -79993;
    // Only the maps have indexes; the blocks (index 0 here) always go by address.
    if (area.nIndex != 0 && m_sCapability.Has(27)) {
        unsigned char arrPrefix[4];
        PutU32(arrPrefix, 2);
        return QsXilinxEyeInnerUtils::ReadCustomData(m_pExecuter, area.nIndex, pBuffer, nLength, arrPrefix, 4,
                                                     s_nCmdIndexed);
    }
    return QsXilinxEyeInnerUtils::ReadCustomData(m_pExecuter, area.nAddress, pBuffer, nLength, nullptr, 0, s_nCmdRead);
}

// Refuses null and hands on a fixed length. The length is chosen by the calling method, so the
// caller's array must hold at least that many bytes.
int CQsXilinxCalibDataOpera::_SetBlock(unsigned int nAddress, const void* pData, unsigned int nLength)
{
    if (pData == nullptr) return -79993;
    return m_pExecuter->SetRegister(nAddress, static_cast<const unsigned char*>(pData), nLength);
}

int CQsXilinxCalibDataOpera::_GetBlock(unsigned int nAddress, void* pBuffer, unsigned int nLength)
{
    if (pBuffer == nullptr) return -79993;
    return m_pExecuter->GetRegister(nAddress, static_cast<unsigned char*>(pBuffer), nLength);
}

int CQsXilinxCalibDataOpera::WriteRef3D(const SQsDx3DPoint& point)
{
    SQsDx3DPoint copy = point;
    return m_pExecuter->SetRegister(s_nRegRef3D, reinterpret_cast<unsigned char*>(&copy), sizeof(copy));
}

int CQsXilinxCalibDataOpera::ReadRef3D(SQsDx3DPoint& point)
{
    // Read into a local first, so the caller's point keeps its old value when the register read
    // fails.
    SQsDx3DPoint read{};
    const int nRet = m_pExecuter->GetRegister(s_nRegRef3D, reinterpret_cast<unsigned char*>(&read), sizeof(read));
    if (nRet == 0) point = read;
    return nRet;
}

int CQsXilinxCalibDataOpera::WriteMap(unsigned char bLeft, const unsigned char* pData, unsigned int nLength)
{
    // The size limit comes from the resolution and is not applied to project type 3.
    if (m_nProjectType != 3 && nLength > _FullMapSize()) return s_nErrSize;
    const int nRet = _Write(_StereoArea(bLeft), pData, nLength, true);
    // The bit is added only after the map itself was written, so a failed write does not announce
    // a map. The flag block is then saved so that the next instance finds the bit.
    if (nRet == 0) {
        m_nCalibIndex |= s_nBitMap;
        _WriteCalibDataFlag();
    }
    return nRet;
}

int CQsXilinxCalibDataOpera::ReadMap(unsigned char bLeft, unsigned char* pBuffer, unsigned int nLength)
{
    return _Read(_StereoArea(bLeft), pBuffer, nLength);
}

int CQsXilinxCalibDataOpera::WriteSparseMapData(unsigned char bCMode, unsigned char bLeft, const unsigned char* pData,
                                                unsigned int nLength)
{
    if (!IsSupportSparseMapData()) return s_nErrUnsupported;
    // Must name the same areas as ReadSparseMapData. For example, bCMode 1 with bLeft 0 selects
    // index 11. No bit of m_nCalibIndex records a sparse map.
    const SQsArea area = bCMode != 0 ? (bLeft != 0 ? SQsArea{0x16000000, 10} : SQsArea{0x16100000, 11})
                                     : (bLeft != 0 ? SQsArea{0x11000000, 6} : SQsArea{0x11100000, 7});
    return _Write(area, pData, nLength, true);
}

int CQsXilinxCalibDataOpera::ReadSparseMapData(unsigned char bCMode, unsigned char bLeft, unsigned char* pBuffer,
                                               unsigned int nLength)
{
    if (!IsSupportSparseMapData()) return s_nErrUnsupported;
    const SQsArea area = bCMode != 0 ? (bLeft != 0 ? SQsArea{0x16000000, 10} : SQsArea{0x16100000, 11})
                                     : (bLeft != 0 ? SQsArea{0x11000000, 6} : SQsArea{0x11100000, 7});
    return _Read(area, pBuffer, nLength);
}

int CQsXilinxCalibDataOpera::GetSparseMapReg(unsigned char bLeft, unsigned char* pBuffer, unsigned int nLength)
{
    return _GetBlock(bLeft != 0 ? 0x700050 : 0x700054, pBuffer, nLength);
}

// Asks for a map with a single message: kind 1 is the left map, 2 the right one and 3 the RGB map.
// At most nLength bytes are copied, and fewer if the reply is shorter: a reply of 100 bytes
// changes just the first 100 of the buffer.
int CQsXilinxCalibDataOpera::_Message204(uint32_t nKind, unsigned char* pBuffer, unsigned int nLength)
{
    if (pBuffer == nullptr && nLength != 0) return -79993;
    const uint32_t arrPayload[2] = {1, nKind};
    IQsMemBlock* pReply = nullptr;
    const int nRet = m_pExecuter->GetCustomMsg(s_nMsgMap, reinterpret_cast<const unsigned char*>(arrPayload),
                                               sizeof(arrPayload), &pReply);
    IQsMemBlock::SQsLockMemory mem;
    // The reply pointer can still be null after the call, so it is tested before locking. The
    // block is unlocked before its reference is released, whatever the status was.
    if (pReply != nullptr && pReply->LockMemory(mem)) {
        if (mem.pData != nullptr && nLength != 0) std::memcpy(pBuffer, mem.pData, std::min(nLength, mem.nSize));
        pReply->UnLockMemory();
    }
    QsSafeRelease(&pReply);
    return nRet;
}

int CQsXilinxCalibDataOpera::FastGetMapData(unsigned char bLeft, unsigned char* pBuffer, unsigned int nLength)
{
    return _Message204(bLeft != 0 ? 1 : 2, pBuffer, nLength);
}

int CQsXilinxCalibDataOpera::WriteCMap(unsigned char bLeft, const unsigned char* pData, unsigned int nLength)
{
    // Support is tested before size, so a sensor without these maps reports that and not a length
    // error.
    if (!m_sCapability.Has(16)) return s_nErrUnsupported;
    if (nLength > _FullMapSize()) return s_nErrSize;
    return _Write(bLeft != 0 ? SQsArea{0x0E000000, 3} : SQsArea{0x0F000000, 4}, pData, nLength, true);
}

int CQsXilinxCalibDataOpera::ReadCMap(unsigned char bLeft, unsigned char* pBuffer, unsigned int nLength)
{
    if (!m_sCapability.Has(16)) return s_nErrUnsupported;
    if (nLength > _FullMapSize()) return s_nErrSize;
    return _Read(bLeft != 0 ? SQsArea{0x0E000000, 3} : SQsArea{0x0F000000, 4}, pBuffer, nLength);
}

int CQsXilinxCalibDataOpera::WriteRGBTuTvTk(float fTu, float fTv, float fTk)
{
    const float arr[3] = {fTu, fTv, fTk};
    return m_pExecuter->SetRegister(0x4000AC, reinterpret_cast<const unsigned char*>(arr), sizeof(arr));
}

int CQsXilinxCalibDataOpera::ReadRGBTuTvTk(float& fTu, float& fTv, float& fTk)
{
    float arr[3];
    const int nRet = m_pExecuter->GetRegister(0x4000AC, reinterpret_cast<unsigned char*>(arr), sizeof(arr));
    // All three values change together or not at all.
    if (nRet == 0) {
        fTu = arr[0];
        fTv = arr[1];
        fTk = arr[2];
    }
    return nRet;
}

int CQsXilinxCalibDataOpera::WriteRGBParallaxOffset(int nOffset)
{
    return m_pExecuter->SetRegister(0x4000C4, reinterpret_cast<const unsigned char*>(&nOffset), 4);
}

// Returns 0 on failure, which is also a possible offset. Only *pnStatus tells the two apart, and
// it may be null if the caller does not care.
int CQsXilinxCalibDataOpera::ReadRGBParallaxOffset(int* pnStatus)
{
    int nValue = 0;
    const int nRet = m_pExecuter->GetRegister(0x4000C4, reinterpret_cast<unsigned char*>(&nValue), 4);
    if (pnStatus != nullptr) *pnStatus = nRet;
    return nRet == 0 ? nValue : 0;
}

int CQsXilinxCalibDataOpera::WriteRGBMap(unsigned char* pData, unsigned int nLength)
{
    return _Write(SQsArea{0x0C000000, 5}, pData, nLength, true);
}

// Tries the message first where the sensor supports it, and falls back to the stored area if a
// condition or the message fails.
int CQsXilinxCalibDataOpera::ReadRGBMap(unsigned char* pBuffer, unsigned int nLength)
{
    if (m_sCapability.Has(24) && m_sCapability.Has(1)) {
        uint32_t nValue = 1000;
        // Sets the default again, because a failed read may have changed the variable. The test
        // below then depends on m_nDeviceVersion alone.
        if (m_pExecuter->GetRegister(0x710018, reinterpret_cast<unsigned char*>(&nValue), 4) != 0) nValue = 1000;
        // Holds when the smaller of the two numbers is exactly 1000. A register value of 1200 with
        // version 1000 passes, and 900 with any version does not.
        if (std::min(nValue, m_nDeviceVersion) == 1000 && _Message204(3, pBuffer, nLength) == 0) return 0;
    }
    return _Read(SQsArea{0x0C000000, 5}, pBuffer, nLength);
}

// Transfers 16 bytes, so pValues must point to four floats.
int CQsXilinxCalibDataOpera::SetRGBCalibCamInfo(float* pValues)
{
    return _SetBlock(0x300300, pValues, 16);
}

int CQsXilinxCalibDataOpera::GetRGBCalibCamInfo(float* pValues)
{
    return _GetBlock(0x300300, pValues, 16);
}

// Transfers 48 bytes, twelve floats, starting directly behind the four floats at 0x300300.
int CQsXilinxCalibDataOpera::SetRGBCalibRTMatrixData(float* pValues)
{
    return _SetBlock(0x300310, pValues, 48);
}

int CQsXilinxCalibDataOpera::GetRGBCalibRTMatrixData(float* pValues)
{
    return _GetBlock(0x300310, pValues, 48);
}

// Wraps the payload as head mark, length word, the number 1, data and tail mark. The whole block
// is always sent, with zeros behind the tail.
int CQsXilinxCalibDataOpera::WriteCalibData(unsigned char* pData, unsigned int nLength)
{
    if (nLength > s_nMaxPayload) return -1;
    if (pData == nullptr && nLength != 0) return -79993;
    unsigned char arrBlock[s_nCalibBlockSize] = {};
    std::memcpy(arrBlock, "QSDB", 4);
    // Counts the word at offset 8 as well as the payload. For 100 bytes it holds 104, and the tail
    // stands at 8 + 104 = 112.
    PutU32(arrBlock + 4, nLength + 4);
    PutU32(arrBlock + 8, 1);
    if (nLength != 0) std::memcpy(arrBlock + 12, pData, nLength);
    std::memcpy(arrBlock + 12 + nLength, "QSDE", 4);
    const int nRet = _Write(SQsArea{s_nCalibDataArea, 0}, arrBlock, sizeof(arrBlock), false);
    if (nRet == 0) {
        m_nCalibIndex |= s_nBitCalibData;
        _WriteCalibDataFlag();
    }
    return nRet;
}

// The marks, the length and the word at offset 8 are checked before anything is copied, so pBuffer
// stays unchanged on each error return. A caller may ask for fewer bytes than are stored and gets
// the first ones.
int CQsXilinxCalibDataOpera::ReadCalibData(unsigned char* pBuffer, unsigned int nLength)
{
    if (pBuffer == nullptr && nLength != 0) return -79993;
    unsigned char arrBlock[s_nCalibBlockSize];
    const int nRet = _Read(SQsArea{s_nCalibDataArea, 0}, arrBlock, sizeof(arrBlock));
    if (nRet != 0) return nRet;
    if (std::memcmp(arrBlock, "QSDB", 4) != 0) return -1;
    const uint32_t nLen = GetU32(arrBlock + 4);
    // The tail must lie inside the block; the length comes from the sensor.
    if (nLen > s_nCalibBlockSize - 12) return -1;
    if (std::memcmp(arrBlock + 8 + nLen, "QSDE", 4) != 0) return -1;
    if (GetU32(arrBlock + 8) != 1) return -1;
    if (nLength > nLen) return -1;
    if (nLength != 0) std::memcpy(pBuffer, arrBlock + 12, nLength);
    return 0;
}

// Sends s_nMapDescSize bytes whatever the length of the text, so pszDesc must point to a buffer of
// at least that size.
int CQsXilinxCalibDataOpera::WriteMapDesc(char* pszDesc)
{
    if (pszDesc == nullptr) return -79993;
    const int nRet = _Write(SQsArea{s_nMapDescArea, 0}, reinterpret_cast<unsigned char*>(pszDesc), s_nMapDescSize,
                            false);
    if (nRet == 0) {
        m_nCalibIndex |= s_nBitMapDesc;
        _WriteCalibDataFlag();
    }
    return nRet;
}

int CQsXilinxCalibDataOpera::ReadMapDesc(char* pszDesc)
{
    // Answers from the index without asking the sensor, so a description counts as present only if
    // its bit was loaded at creation or set by WriteMapDesc.
    if ((m_nCalibIndex & s_nBitMapDesc) == 0) return s_nErrNoDesc;
    if (pszDesc == nullptr) return -79993;
    return _Read(SQsArea{s_nMapDescArea, 0}, reinterpret_cast<unsigned char*>(pszDesc), s_nMapDescSize);
}

// Saves the current index in a block framed like the calibration data. Its payload is a single
// word, so the length is 8 and the tail stands at 16. It must run after each change of
// m_nCalibIndex, or the sensor keeps the old bits.
int CQsXilinxCalibDataOpera::_WriteCalibDataFlag()
{
    unsigned char arrBlock[s_nFlagBlockSize] = {};
    std::memcpy(arrBlock, "QSDB", 4);
    PutU32(arrBlock + 8, 1);
    PutU32(arrBlock + 12, m_nCalibIndex);
    std::memcpy(arrBlock + 16, "QSDE", 4);
    PutU32(arrBlock + 4, 16 - 8); // the bytes between the length word and the tail
    return _Write(SQsArea{s_nFlagArea, 0}, arrBlock, sizeof(arrBlock), false);
}

// On a failed read or a wrong head mark it returns before m_nCalibIndex is assigned, so the index
// keeps its value.
int CQsXilinxCalibDataOpera::_ReadCalibDataFlag()
{
    unsigned char arrBlock[s_nFlagBlockSize];
    const int nRet = _Read(SQsArea{s_nFlagArea, 0}, arrBlock, sizeof(arrBlock));
    if (nRet != 0) return nRet;
    if (std::memcmp(arrBlock, "QSDB", 4) != 0) return -1;
    if (GetU32(arrBlock + 8) != 1) return -1;
    m_nCalibIndex = GetU32(arrBlock + 12);
    if (std::memcmp(arrBlock + 16, "QSDE", 4) != 0) return -1;
    return 0;
}

// Transfers 16 bytes, so pData must point to two doubles.
int CQsXilinxCalibDataOpera::SetLaserFilterYData(double* pData)
{
    return _SetBlock(0x600164, pData, 16);
}

int CQsXilinxCalibDataOpera::GetLaserFilterYData(double* pData)
{
    return _GetBlock(0x600164, pData, 16);
}

int CQsXilinxCalibDataOpera::SetLaserFilterZData(double* pData)
{
    return _SetBlock(0x600168, pData, 16);
}

int CQsXilinxCalibDataOpera::GetLaserFilterZData(double* pData)
{
    return _GetBlock(0x600168, pData, 16);
}
