// The laser result block: one laser frame with lazily parsed points.
#pragma once

#include "core/QsObjectModel.h"

#include <cstdint>

#include "QsDxSDK.h"
#include "link/frame/QsDataBlock.h"
#include "link/frame/QsLaserResultAfterProcParam.h"

class IQsDebugSaveProgress;

/** Volume of the frame (application-algorithm mode); 60 bytes, the rest zero. */
struct SQsCoalBlockData
{
    float fVolume;
    uint32_t nVolumeCount;
    uint8_t arrReserved[52];
};
static_assert(sizeof(SQsCoalBlockData) == 60, "volume record layout");

/**
 * One laser frame. Points are parsed only when asked for, once per output
 * format until ProcessData changes the parameters. One caller at a time: the
 * block has no lock.
 */
class IQsTessilResultBlock : public IQsBaseDataBlock
{
public:
    /** Keeps the parameters; a change makes the next request parse again. */
    virtual void ProcessData(const SQsLaserResultAfterProcParam& param) = 0;
    virtual uint32_t GetOriTimeStamp() = 0;
    virtual uint32_t GetOriFrameIndex() = 0;
    virtual uint64_t GetEncodeNo() = 0;
    /** The swing angle (also when not valid); bValid tells whether the frame carries one. */
    virtual float GetSwingAngle(bool& bValid) = 0;
    virtual void SetEndOnceScan(unsigned char bEnd) = 0;
    virtual unsigned char IsEndOnceScan() = 0;
    virtual bool IsEndAngle() = 0;
    /** The X offset and X offset step of the held parameters; 0. */
    virtual int GetXOffset(double& dOffset, double& dStep) = 0;
    /** The block's own 3D array of the type (null when the count is 0); valid until the next own parse. */
    virtual void* Get3DResult(EQsResultDataType eType, int& nCount) = 0;
    virtual void* Get2DResult(EQsResultDataType eType, int& nCount) = 0;
    /** Parses into the caller's arrays, each of QueryResultCapacity() records; returns 0. */
    virtual int GetResult(EQsResultDataType eType, void* p3D, void* p2D, int& nCount) = 0;
    virtual bool IsValidFrameIndex() = 0;
    /** The bytes a SaveData counts its progress against. */
    virtual unsigned int QuerySaveDataTotleSize() = 0;
    /**
     * Writes the block's debug dump: files "<folder>/<name>_..." of pszPath,
     * with progress reports at most every dIntervalMs ms (pProgress borrowed,
     * may be null; its IsContinue answering false ends the save early). Files
     * that cannot be created are skipped. 0; -59998 for a null or empty path or
     * a folder that is a symbolic link (never followed).
     */
    virtual int SaveData(const char* pszPath, double dIntervalMs, IQsDebugSaveProgress* pProgress) = 0;
    virtual uint32_t GetOriPointCount() = 0;
    virtual void GetVolume(SQsCoalBlockData* pVolume, float* pExtra) = 0;
    virtual uint16_t GetBlockID() = 0;
    virtual unsigned char IsLastLine() = 0;
    virtual void SetAdditionData(IQsUnknown* /*pData*/) {}
    virtual bool QueryAdditionData(IQsUnknown** /*ppData*/) { return false; }
    virtual void Dump(const char* /*pszPath*/) {}
    /**
     * Records each array handed to GetResult must hold under the held
     * parameters (the point capacity, or the window length when larger);
     * GetResult writes no more. 0: unknown.
     */
    virtual uint32_t QueryResultCapacity() { return 0; }
};

/** Single-eye extras of a laser result block (not reference-counted). */
class IQsSEResultIntreface
{
public:
    virtual bool IsSingleEye() = 0;
    /** The first (or second) tear list of the last parse: nCount records; null and 0 before any parse. */
    virtual SQsDxPointXYZ* GetSingleEyeTearPoint(unsigned char bFirst, unsigned int& nCount) = 0;
    /** Points of the first (or second) eye accepted by the last parse. */
    virtual uint16_t GetSingleEyePoint(unsigned char bFirst) = 0;

protected:
    ~IQsSEResultIntreface() = default;
};
