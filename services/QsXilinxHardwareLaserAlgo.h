// The laser-line algorithm service of a laser sensor.
#pragma once

#include <mutex>
#include <vector>

#include "device/QsXilinxDeviceRecords.h"
#include "services/QsHardwareLaserAlgo.h"

class CQsXilinxEyeCmdExecuter;

/**
 * The algorithm registers of one open sensor, over the device's command
 * executer (held with a reference). The device object creates it at open
 * and hands it out with a reference. The automatic-register list (index and
 * name) is read once at creation and fixed afterwards.
 */
class CQsXilinxHardwareLaserAlgo : public IQsHardwareLaserAlgo
{
public:
    /** Fixed table rows, which are also automatic registers 0-37. */
    static constexpr int s_nTableRows = 38;
    /** At most this many sensor-described registers are taken (a larger count is cut, with a log line). */
    static constexpr int s_nMaxDeviceRegs = 1024;
    static constexpr int s_nNameSize = 64;

    /** False (and *ppAlgo null) when the executer or the device is null. */
    static bool CreateInstance(CQsXilinxEyeCmdExecuter* pExecuter, IQsOrdaneDevice* pDevice,
                               const SQsXilCapability& cap, IQsHardwareLaserAlgo** ppAlgo);
    ~CQsXilinxHardwareLaserAlgo() override;

    int EnableSupportSS(unsigned char byOn) override;
    int IsEnableSupportSS(int* pnStatus) override;
    int EnableSupportSingleReflect(unsigned char byOn) override;
    int IsEnableSupportSingleReflect(int* pnStatus) override;
#define QS_OVERRIDE_U32_PAIR(SetOp, GetOp, nWhere)                                                                     \
    int SetOp(unsigned int nValue) override;                                                                           \
    int GetOp(int* pnStatus) override;
    QS_LASER_ALGO_ROW_OPS(QS_OVERRIDE_U32_PAIR)
    QS_LASER_ALGO_EXTRA_OPS(QS_OVERRIDE_U32_PAIR)
#undef QS_OVERRIDE_U32_PAIR
#define QS_OVERRIDE_FLAG_PAIR(SetOp, GetOp, nWhere)                                                                    \
    int SetOp(unsigned char byOn) override;                                                                            \
    unsigned char GetOp(int* pnStatus) override;
    QS_LASER_ALGO_FLAG_OPS(QS_OVERRIDE_FLAG_PAIR)
#undef QS_OVERRIDE_FLAG_PAIR
    int SetSmoothingDigiGain(unsigned int nGain) override;
    int GetSmoothingDigiGain(int* pnStatus) override;
    int SetPresetProfile(EQsLaserObjectDetectPresetProfile eProfile) override;
    int GetPresetProfile(EQsLaserObjectDetectPresetProfile& eProfile) override;
    int SetCustomPlaneFlag(int nFlag) override;
    int GetCustomPlaneFlag(int* pnStatus) override;
    bool IsSupportStaticCalibParam() override;
    int SetRefPlaneCalibParam(double* pPlane) override;
    int GetRefPlaneCalibParam(double* pPlane) override;
    int SetCompute3DSEParam(float* pParam) override;
    int GetCompute3DSEParam(float* pParam) override;

    // ---- automatic registers (QsXilinxHardwareLaserAlgoAutoRegs.cpp) ----
    int GetAutoRegCount(int* pnStatus) override;
    int GetAutoRegName(int nIndex, char* pszName) override;
    int GetAutoRegType(int nIndex, int* pnStatus) override;
    int GetAutoRegVal(int nIndex, unsigned char* pWord) override;
    int SetAutoRegVal(int nIndex, const unsigned char* pData, unsigned int nSize) override;
    int GetAutoRegVal(const char* pszName, unsigned char* pWord) override;
    int SetAutoRegVal(const char* pszName, const unsigned char* pData, unsigned int nSize) override;
    // ---- parameter text file (QsXilinxHardwareLaserAlgoParamFile.cpp) ----
    void SaveAlgoParam(const char* pszPath) override;
    int LoadAlgoParam(const char* pszPath) override;
    int CheckAlgoParam(const char* pszPath) override;
    /** CheckAlgoParam without a sensor: the file's checks alone. */
    static int CheckAlgoParamFile(const char* pszPath);
    // ---- swing-panel calibration table (QsXilinxHardwareLaserAlgoPanel.cpp) ----
    int WriteSwingPanelParam(SQsPanelCalibData* pEntries, unsigned int nCount, float fValue) override;
    SQsPanelCalibData* ReadSwingPanelParam(unsigned int& nCount, int* pnStatus, float& fValue) override;

    /** The register of an automatic register index (0 for a negative one). */
    static unsigned int AutoRegAddress(int nIndex);
    /** The display name of table row nRow (null outside 0-37). */
    static const char* TableRowName(int nRow);

private:
    struct AutoRegInfo
    {
        int nIndex;
        char szName[s_nNameSize];
    };

    CQsXilinxHardwareLaserAlgo() = default;
    int _SetU32(unsigned int nAddress, uint32_t nValue);
    /** The register's value, 0 when the read fails; the status to pnStatus. */
    int _GetU32(unsigned int nAddress, int* pnStatus);
    /** A register of fixed length nSize read into or written from pData; -79993 when pData is null. */
    int _BlockAccess(unsigned int nAddress, void* pData, unsigned int nSize, bool bWrite);
    /** Sets or clears one bit of the support word. */
    int _SetSupportBit(uint32_t nBit, unsigned char byOn);
    /** An indexed description read of sensor register j (0x700058 type, 0x700060 name). */
    int _ReadDescription(unsigned int nItem, int nDeviceIndex, std::vector<unsigned char>& vecReply);
    void _BuildAutoRegList();
    /** The sensor's own register count (0 when it cannot be read), capped as GetAutoRegCount caps it. */
    int _ReadDeviceRegCount(bool& bRead);
    /** The calibration parameter choice saved with the parameter file. */
    int _CurrentCalibParamChoice();

    CQsXilinxEyeCmdExecuter* m_pExecuter = nullptr;
    IQsOrdaneDevice* m_pDevice = nullptr; ///< not owned, no reference (the device owns this object)
    uint32_t m_nCapability = 0;
    std::vector<AutoRegInfo> m_vecAutoRegs;
    /** The last swing-panel reply (one reference) and the table parsed from it; guarded by m_mtxSwingPanel. */
    std::mutex m_mtxSwingPanel;
    IQsMemBlock* m_pSwingPanelBlock = nullptr;
    std::vector<SQsPanelCalibData> m_vecSwingPanel;
};
