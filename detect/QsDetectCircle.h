// The circle tool (detect type 12) of binocular devices: single circles,
// concentric circles and steel tubes, found by the device from a list of
// circle parameter sets that the tool keeps and writes to it.
#pragma once

#include "core/QsInternal.h"

#include <mutex>
#include <vector>

#include "detect/QsBivaneResultTool.h"
#include "detect/QsCircleParamList.h"

class IQsDetectCircle : public IQsDetect
{
public:
    virtual int ClearDetectParam() = 0;
    virtual int AddDetectParam(const SQs3DCircleParam& set) = 0;
    virtual int RemoveDetectParam(unsigned int nIndex) = 0;
    virtual int SetMaxReviation(int nDeviation) = 0;
    virtual int UpdateDetectParam() = 0;
    virtual int GetDetectParam(unsigned int nIndex, SQs3DCircleParam& set) = 0;
    virtual int GetDetectParamCount() = 0;
    virtual int SetDetectOutputParam(double dValue, unsigned char byFlag) = 0;
    virtual int GetDetectOutputParam(double& dValue, unsigned char& byFlag) = 0;
    virtual int SetThirdDetectParam(float* pValues) = 0;
    virtual int GetThirdDetectParam(float* pValues) = 0;
};

/**
 * The list of sets is shared with the device plug-in's thread (the reply of
 * 131 arrives through OnCommandProc): every access holds the list lock, but
 * the list is only built under it; command 130 is sent outside it, and the
 * list counts as written only when it did not change meanwhile.
 */
class CQsDetectCircle : public CQsBivaneResultTool<IQsDetectCircle, 12>, public IQsBivaneDeviceCallBack
{
public:
    /** Writes a changed list first (its failure is returned), then one detection through the engine. */
    int Detect() override;

    int ClearDetectParam() override;
    /** Appends a copy whose deviations are all the current largest deviation. */
    int AddDetectParam(const SQs3DCircleParam& set) override;
    /** -79945 for an index out of range. */
    int RemoveDetectParam(unsigned int nIndex) override;
    /** Every set's deviations become nDeviation. */
    int SetMaxReviation(int nDeviation) override;
    /** Writes the list to the device (command 130) when it changed; 0 when it did not. */
    int UpdateDetectParam() override;
    int GetDetectParam(unsigned int nIndex, SQs3DCircleParam& set) override;
    int GetDetectParamCount() override;
    /** Command 132 with the output record (value, flag word 1 for a flag of 1, else 0). */
    int SetDetectOutputParam(double dValue, unsigned char byFlag) override;
    /** Query 133: the device's output record. */
    int GetDetectOutputParam(double& dValue, unsigned char& byFlag) override;
    /** Command 134 with the three floats; -59998 for null. */
    int SetThirdDetectParam(float* pValues) override;
    /** Command 135, answered through OnCommandProc; the three floats on status 0. */
    int GetThirdDetectParam(float* pValues) override;

    /**
     * Replies of the device: 131 is its list (taken when it reads whole; the
     * list is then the device's, not changed), 135 its third parameter (taken
     * from 12 bytes on); others are ignored.
     */
    void OnCommandProc(int nCode, const unsigned char* pData, unsigned int nLength) override;

    /** Start-up: the receiver registered, circle mode (12), the device's list asked for (131). */
    bool _Init(const SQsCreateDetectParam& param, IQsDevice* pDevice);

protected:
    ~CQsDetectCircle() override;

private:
    /** Under the list lock: a change of the list. */
    void _Changed()
    {
        m_bDirty = true;
        ++m_nGeneration;
    }

    std::mutex m_mutexList; ///< the list, the dirty flag, the deviation and the third parameter
    std::vector<SQs3DCircleParam> m_vecSets;
    bool m_bDirty = false;
    uint64_t m_nGeneration = 0;
    int m_nMaxDeviation = 5;
    unsigned char m_arrOutput[16] = {}; ///< value (double), flag word, 4 bytes: sent as they lie
    unsigned char m_arrThird[12] = {};
    bool m_bRegistered = false;
};
