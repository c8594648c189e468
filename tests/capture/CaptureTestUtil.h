// Fakes shared by the capture tests: an in-memory app-data device and a laser
// result block with chosen numbers and points.
#pragma once

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "core/QsDeviceInterface.h"
#include "link/frame/QsTessilResultBlock.h"

/** App-data window kept in memory; counts the transfers and can fail them. */
class CFakeAppDataDevice : public IQsOrdaneDevice
{
public:
    int WriteAppData(unsigned int nAddress, const unsigned char* pData, unsigned int nLength) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_nWrites;
        if (m_nFailWrites > 0) {
            --m_nFailWrites;
            return -69993;
        }
        for (unsigned int i = 0; i < nLength; ++i) m_mapData[nAddress + i] = pData[i];
        return 0;
    }
    int ReadAppData(unsigned int nAddress, unsigned char* pData, unsigned int nLength) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_nReads;
        if (m_nFailReads > 0) {
            --m_nFailReads;
            return -69993;
        }
        for (unsigned int i = 0; i < nLength; ++i) {
            auto it = m_mapData.find(nAddress + i);
            pData[i] = it != m_mapData.end() ? it->second : 0xFF;
        }
        return 0;
    }
    void Poke(unsigned int nAddress, unsigned char byValue)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_mapData[nAddress] = byValue;
    }
    unsigned char Peek(unsigned int nAddress)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_mapData.find(nAddress);
        return it != m_mapData.end() ? it->second : 0xFF;
    }

    std::mutex m_mutex;
    std::map<unsigned int, unsigned char> m_mapData;
    int m_nWrites = 0;
    int m_nReads = 0;
    int m_nFailWrites = 0;
    int m_nFailReads = 0;
};

/** A laser frame with chosen numbers and type-0 points. */
class CFakeLaserBlock : public IQsTessilResultBlock
{
public:
    explicit CFakeLaserBlock(uint64_t nFrameIndex = 0, uint64_t nTimeStamp = 0, uint32_t nPoints = 1)
        : m_nFrameIndex(nFrameIndex), m_nTimeStamp(nTimeStamp), m_nOriPointCount(nPoints)
    {
    }

    bool QuerySurface(IQsSurface** ppLeft, IQsSurface** ppRight) override
    {
        if (m_pLeft == nullptr || m_pRight == nullptr) return false;
        m_pLeft->AddRef();
        m_pRight->AddRef();
        *ppLeft = m_pLeft;
        *ppRight = m_pRight;
        return true;
    }
    void QueryColorSurface(IQsSurface** ppColor) override { *ppColor = nullptr; }
    uint64_t GetFrameIndex() override { return m_nFrameIndex; }
    uint64_t GetTimeStamp() override { return m_nTimeStamp; }
    void ProcessData(const SQsLaserResultAfterProcParam& param) override
    {
        m_param = param;
        ++m_nProcessCount;
    }
    uint32_t GetOriTimeStamp() override { return static_cast<uint32_t>(m_nTimeStamp); }
    uint32_t GetOriFrameIndex() override { return static_cast<uint32_t>(m_nFrameIndex); }
    uint64_t GetEncodeNo() override { return m_nEncodeNo; }
    float GetSwingAngle(bool& bValid) override
    {
        bValid = true;
        return 1.5f;
    }
    void SetEndOnceScan(unsigned char bEnd) override { m_bEnd = bEnd; }
    unsigned char IsEndOnceScan() override { return m_bEnd; }
    bool IsEndAngle() override { return false; }
    int GetXOffset(double& dOffset, double& dStep) override
    {
        dOffset = m_param.m_dXOffset;
        dStep = m_param.m_dXOffsetStep;
        return 0;
    }
    void* Get3DResult(EQsResultDataType eType, int& nCount) override
    {
        (void)eType;
        nCount = static_cast<int>(m_vec3D.size());
        return m_vec3D.empty() ? nullptr : m_vec3D.data();
    }
    void* Get2DResult(EQsResultDataType eType, int& nCount) override
    {
        (void)eType;
        nCount = static_cast<int>(m_vec2D.size());
        return m_vec2D.empty() ? nullptr : m_vec2D.data();
    }
    int GetResult(EQsResultDataType, void*, void*, int& nCount) override
    {
        nCount = 0;
        return 0;
    }
    bool IsValidFrameIndex() override { return true; }
    unsigned int QuerySaveDataTotleSize() override { return 7; }
    int SaveData(const char* pszPath, double, IQsDebugSaveProgress*) override
    {
        std::lock_guard<std::mutex> lock(s_mutexSaved);
        s_vecSaved.emplace_back(pszPath != nullptr ? pszPath : "");
        return 0;
    }
    uint32_t GetOriPointCount() override { return m_nOriPointCount; }
    void GetVolume(SQsCoalBlockData* pVolume, float*) override
    {
        if (pVolume != nullptr) pVolume->fVolume = 2.5f;
    }
    uint16_t GetBlockID() override { return 77; }
    unsigned char IsLastLine() override { return 0; }

    /** Adds a point: 3D (x, y, z) with its left pixel. */
    void AddPoint(double x, double y, double z, int nPixelX, int nPixelY)
    {
        SQsDx3DPosition p{};
        p.nIndex = static_cast<int32_t>(m_vec3D.size());
        p.point = {x, y, z};
        m_vec3D.push_back(p);
        SQsDx2DPosition q{};
        q.nIndex = p.nIndex;
        q.left = {nPixelX, nPixelY};
        q.right = {nPixelX, nPixelY};
        m_vec2D.push_back(q);
    }

    static std::vector<std::string> TakeSaved()
    {
        std::lock_guard<std::mutex> lock(s_mutexSaved);
        std::vector<std::string> vec;
        vec.swap(s_vecSaved);
        return vec;
    }

    uint64_t m_nFrameIndex;
    uint64_t m_nTimeStamp;
    uint64_t m_nEncodeNo = 0;
    uint32_t m_nOriPointCount;
    unsigned char m_bEnd = 0;
    int m_nProcessCount = 0;
    SQsLaserResultAfterProcParam m_param;
    IQsSurface* m_pLeft = nullptr;
    IQsSurface* m_pRight = nullptr;
    std::vector<SQsDx3DPosition> m_vec3D;
    std::vector<SQsDx2DPosition> m_vec2D;

    static inline std::mutex s_mutexSaved;
    static inline std::vector<std::string> s_vecSaved;
};
