// The colour-camera service of a laser sensor over its registers, three app-data items
// and custom messages 16 and 207.
#pragma once

#include "services/QsRGBCamera.h"

class CQsXilinxEyeCmdExecuter;
class IQsDeviceAppDataStore;
class IQsMemBlock;

/**
 * Holds a reference to the command executer; the device and its app-data store
 * are its owner's and are not referenced (the owner outlives the camera). No
 * lock of its own: Enable, EnableColorSync and SetRGBROI take the device lock
 * around their test of automatic detection and their write; the executer
 * carries one command at a time.
 */
class CQsXilinxRGBCamera : public IQsRGBCamera
{
public:
    /** Builds the camera and reads its state; false (and null) when that fails. */
    static bool CreateInstance(CQsXilinxEyeCmdExecuter* pExecuter, IQsDeviceAppDataStore* pStore,
                               IQsOrdaneDevice* pDevice, CQsXilinxRGBCamera** ppCamera);
    ~CQsXilinxRGBCamera() override;

    int Enable(unsigned char byOn) override;
    bool IsEnable(int* pStatus) override;
    int SetRGBROI(const SQsDxROIRect& roi) override;
    int GetRGBROI(SQsDxROIRect& roi) override;
    int EnableAWB(unsigned char byOn) override;
    unsigned char IsEnableAWB(int* pStatus) override;
    int SetRVal(float fValue) override;
    float GetRVal(int* pStatus) override;
    int SetGVal(float fValue) override;
    float GetGVal(int* pStatus) override;
    int SetBVal(float fValue) override;
    float GetBVal(int* pStatus) override;
    int SetRGBFrameRate(unsigned int nRate) override;
    unsigned int GetRGBFrameRate(int* pStatus) override;
    int SetRGBExpose(unsigned int nValue) override;
    unsigned int GetRGBExpose(int* pStatus = nullptr) override;
    int RefreshRGBExpose() override;
    int SetRGBGain(unsigned int nValue) override;
    unsigned int GetRGBGain(int* pStatus) override;
    int SetRGBTriggerMode(unsigned int nMode) override;
    unsigned int GetRGBTriggerMode(int* pStatus) override;
    int SetRGBTriggerCount(unsigned int nCount) override;
    unsigned int GetRGBTriggerCount(int* pStatus) override;
    int GenRGBSoftSignal() override;
    int SetRGBDelaySnapShot(const unsigned int* pWords) override;
    int GetRGBDelaySnapShot(unsigned int* pWords) override;
    int EnableAutoExpose(unsigned char byOn) override;
    unsigned char IsEnableAutoExpose(int* pStatus) override;
    int SetAutoExposeThres(float fThreshold) override;
    float GetAutoExposeThres(int* pStatus) override;
    int SetAutoExposeAdjustTimeOut(unsigned int nTimeOut) override;
    unsigned int GetAutoExposeAdjustTimeOut(int* pStatus) override;
    int SetColorCortectMatrix(const double (*pMatrix)[3]) override;
    int GetColorCortectMatrix(double (*pMatrix)[3]) override;
    int SwitchAWBAlgo(unsigned char byAlgo) override;
    int EnableColorSync(unsigned char byOn) override;
    bool IsEnableColorSync(int* pStatus) override;
    int SetRGBASyncParamData(float fValue, const float* pFirst, const float* pSecond, unsigned int nWord) override;
    int GetRGBASyncParamData(float& fValue, float* pFirst, float* pSecond, unsigned int& nWord) override;
    float CalcMaxDx(const SQsDx3DPointF& point, EQsObjRunDirect eDirect, float fValue) override;
    const unsigned char* CalcRGBUV(const SQsDx3DPointF* pPoints, int nCount) override;
    int GetResolution(SQsVideoResolution& res) override;
    unsigned int GetColorFormat() override { return static_cast<unsigned int>(m_nColorFormat); }
    int SetGrayMode(unsigned char byOn) override;
    int IsGrayMode(unsigned char& byOn) override;
    int SetIsSupportRGBHDR(unsigned char byOn) override;
    int IsSupportRGBHDR(unsigned char& byOn) override;
    int EnableHDR(unsigned char byOn) override;
    int IsEnableHDR(unsigned char& byOn) override;
    int SetHDRHighExpose(unsigned int nValue) override;
    unsigned int GetHDRHighExpose(int* pStatus) override;
    int SetHDRLowExpose(unsigned int nValue) override;
    unsigned int GetHDRLowExpose(int* pStatus) override;
    int ConfigMoltenPoolROI(const SQsDxROIRect* pROI) override;
    int GetConfigMoltenPoolROI(SQsDxROIRect* pROI) override;
    int SetRGBHDRImageMode(int eMode) override;
    int GetRGBHDRImageMode(int* pStatus) override;

private:
    CQsXilinxRGBCamera() = default;
    bool _Init(IQsOrdaneDevice* pDevice, CQsXilinxEyeCmdExecuter* pExecuter, IQsDeviceAppDataStore* pStore);
    void _UpdateColorPixelFormat();
    int _Write(unsigned int nAddress, const void* pData, unsigned int nLength);
    int _Read(unsigned int nAddress, void* pData, unsigned int nLength);
    /** One 32-bit register read: the value, 0 when it fails; the status to *pStatus. */
    uint32_t _GetU32(unsigned int nAddress, int* pStatus);
    float _GetFloat(unsigned int nAddress, int* pStatus);
    int _WriteAppItem(int nItem, const void* pData, unsigned int nLength);
    /** Under the device lock: -79971 while it auto-detects, else fnWork's status. */
    template <class TWork> int _LockedWrite(TWork&& fnWork);

    CQsXilinxEyeCmdExecuter* m_pExecuter = nullptr; ///< one reference
    IQsOrdaneDevice* m_pIDevice = nullptr;            ///< the owner, not referenced
    IQsDeviceAppDataStore* m_pIAppDataStore = nullptr; ///< the owner's, not referenced
    SQsDxROIRect m_rgbROI{0, 0, 0, 0};
    SQsDxROIRect m_moltenPoolROI{0, 0, 0, 0};
    SQsVideoResolution m_resolution;
    unsigned char m_bColorSync = 0;
    unsigned char m_bEnable = 0;
    IQsMemBlock* m_pIUVBlock = nullptr; ///< reply of the last UV projection, one reference
    int m_nColorFormat = 3;
    unsigned char m_bSupportHDR = 0;
    unsigned char m_bEnableHDR = 0;
    int m_eHDRImageMode = 0;
};
