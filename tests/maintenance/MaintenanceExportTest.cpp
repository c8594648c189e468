// The exported maintenance and debug functions and the device debug-data
// dump, through the API against the simulated sensor.
#include "tests/maintenance/MaintenanceSimFixture.h"
#include "tests/common/QsFileTraps.h"

#include <sys/stat.h>

#include "QsDebugUtils.h"
#include "api/QsDxDebugDump.h"
#include "core/QsSDKAppHelper.h"
#include "sim/QsSimCalibration.h"

namespace {

// Starts the simulated sensor and the library, but leaves opening to the test. That allows a
// derived fixture to alter m_param before SetUp and a test to alter registers before the device
// reads them.
class CQsMaintenanceExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Profile and maintenance functions are installed before the sensor starts answering on
        // loopback.
        m_profile.Install(m_sim, m_param);
        m_maint.Install(m_sim);
        ASSERT_TRUE(m_sim.StartOnLoopback());
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
    }
    void TearDown() override
    {
        // Tests that close the device themselves set m_hDevice to null; otherwise it would be
        // closed a second time here.
        if (m_hDevice != nullptr) QsDx_CloseDevice(m_hDevice);
        QsDx_Destroy();
        m_sim.Stop();
    }
    void Open(const char* pszDeviceId = "SN1234")
    {
        SQsDxEyeDeviceInfoEx info = QsSimDeviceRecord(m_sim.GetAddress(), "maintenance-key");
        info.nImageWidth = s_nWidth;
        info.nImageHeight = s_nHeight;
        // Copies at most one byte less than the field, so an identifier that is too long cannot
        // overwrite its last byte. The identifier later names the folder of the dump.
        std::strncpy(info.szDeviceID, pszDeviceId, sizeof(info.szDeviceID) - 1);
        int nErr = 1;
        m_hDevice = QsDx_OpenDevice(reinterpret_cast<const SQsDxBivaneInfo*>(&info), nullptr, &nErr);
        ASSERT_NE(m_hDevice, nullptr) << nErr;
        // From here on the request lists hold only what the test itself causes.
        m_sim.ClearRequests();
    }
    std::vector<uint32_t> LastDebugWords() const
    {
        const auto vec = m_sim.GetRequests(200);
        std::vector<uint32_t> vecWords;
        // No message 200 gives an empty list, which then fails the comparison instead of reading
        // from an empty vector.
        if (vec.empty()) return vecWords;
        for (size_t n = 0; n + 4 <= vec.back().vecPayload.size(); n += 4) vecWords.push_back(vec.back().Word(n));
        return vecWords;
    }

    // A small image keeps the expected sizes easy to count: 16 x 8 pixels with 8 bytes each make
    // 1024 bytes for a full map.
    static constexpr uint32_t s_nWidth = 16;
    static constexpr uint32_t s_nHeight = 8;
    SQsSimDeviceProfileParam m_param;
    CQsSimSensor m_sim;
    CQsSimDeviceProfile m_profile;
    CQsSimMaintenance m_maint;
    CQsTempFolder m_folder;
    void* m_hDevice = nullptr;
};

/** Records the reports and cancels after a number of IsContinue answers. */
class CQsDumpProgress : public IQsDebugSaveProgress
{
public:
    void OnProgress(unsigned int nDone, unsigned int nTotal) override { vecReports.emplace_back(nDone, nTotal); }
    bool IsContinue() override
    {
        // Counts every question, also those answered with no. With nCancelAfter at 3 the first
        // three answers are yes and the fourth is no; a negative value goes on forever.
        ++nAsked;
        return nCancelAfter < 0 || nAsked <= nCancelAfter;
    }
    std::vector<std::pair<unsigned int, unsigned int>> vecReports;
    int nAsked = 0;
    int nCancelAfter = -1;
};

// Counts line ends, so text after the last line end is not counted as a line.
size_t LineCount(const std::string& strPath)
{
    const std::vector<unsigned char> vec = QsReadHostFile(strPath);
    return static_cast<size_t>(std::count(vec.begin(), vec.end(), '\n'));
}

bool Exists(const std::string& strPath)
{
    struct stat st;
    // lstat looks at the entry itself, so a link counts as existing even when its target is
    // missing.
    return ::lstat(strPath.c_str(), &st) == 0;
}

// Checks that the exports arrive at the debug service with their arguments, first by the last
// message 200, then by the register written. The same functions are then called with a null
// handle, where the codes differ between them.
TEST_F(CQsMaintenanceExportTest, DebugFunctionsReachTheDebugService)
{
    Open();
    struct SQsCase
    {
        const char* pszWhat;
        std::function<int()> fnCall;
        std::vector<uint32_t> vecWords;
    };
    // The C-mode switch gets 0x101 and must send a plain 1, so the caller's number is not passed
    // on as it is.
    const std::vector<SQsCase> vecCases{
        {"free frame rate on", [&] { return QsDx_EnableFreeFrameRate(m_hDevice, 1); }, {10, 0x88}},
        {"free frame rate off", [&] { return QsDx_EnableFreeFrameRate(m_hDevice, 0); }, {10, 0x8A}},
        {"C-mode image", [&] { return QsDx_EnableCModeImage(m_hDevice, 0x101); }, {26, 1}},
    };
    // Only the last message is looked at, so the rows need no clearing between them.
    for (const SQsCase& c : vecCases) {
        EXPECT_EQ(c.fnCall(), 0) << c.pszWhat;
        EXPECT_EQ(LastDebugWords(), c.vecWords) << c.pszWhat;
    }
    EXPECT_EQ(QsDx_SetEthSendDataLength(m_hDevice, 4096), 0);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x700048), 4096u);
    EXPECT_EQ(QsDx_EnableSwingLog(m_hDevice, 1), 0);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x720000), 1u);
    unsigned int arrCounters[3] = {};
    EXPECT_EQ(QsDx_GetSwingInterruptInfo(m_hDevice, arrCounters), 0);
    // The middle one of the three counters the simulator starts with.
    EXPECT_EQ(arrCounters[1], 5u);
    EXPECT_EQ(QsDx_GetSwingInterruptInfo(m_hDevice, nullptr), -59998);
    // The simulator starts with a log of three lines; the next call reads the one at index 1.
    EXPECT_EQ(QsDx_GetSwingLogCount(m_hDevice), 3);
    char szLine[256];
    EXPECT_EQ(QsDx_GetPSSwingLog(m_hDevice, 1, szLine), 0);
    EXPECT_STREQ(szLine, "swing turn");
    QsDx_PrintSwingLog(m_hDevice);
    int nStatus = -1;
    EXPECT_EQ(QsDx_GetRTCStatus(m_hDevice, &nStatus), 1);
    EXPECT_EQ(nStatus, 0);
    EXPECT_EQ(QsDx_EnterDebugMode(m_hDevice, 1), 0);
    EXPECT_EQ(QsDx_IsEnterDebugMode(m_hDevice, &nStatus), 1);
    EXPECT_EQ(nStatus, 0);

    // Without the debug service.
    EXPECT_EQ(QsDx_EnableFreeFrameRate(nullptr, 1), -79995);
    // A null handle gives -80000 here and -79995 for the frame-rate switch above. Callers can see
    // the difference, so both are pinned.
    EXPECT_EQ(QsDx_SetEthSendDataLength(nullptr, 1), -80000);
    // The count has no status argument; without a service it is 0, unlike the 32 it gives when the
    // sensor does not answer.
    EXPECT_EQ(QsDx_GetSwingLogCount(nullptr), 0);
    nStatus = 0;
    EXPECT_EQ(QsDx_GetRTCStatus(nullptr, &nStatus), 0);
    EXPECT_EQ(nStatus, -80000);
    EXPECT_EQ(QsDx_IsEnterDebugMode(nullptr, &nStatus), 0);
    EXPECT_EQ(nStatus, -80000);
    EXPECT_EQ(QsDx_EnterDebugMode(nullptr, 1), -80000);
}

// Sends the same 40 bytes through two data paths and reads back what the simulator stored for
// each, so a call that took the other path would be noticed.
TEST_F(CQsMaintenanceExportTest, MaintenanceForwarders)
{
    Open();
    const std::vector<unsigned char> vecData = QsPattern(40);
    EXPECT_EQ(QsDx_SendDataToPeta(m_hDevice, vecData.data(), 40), 0);
    EXPECT_EQ(m_maint.PetaData(), vecData);
    EXPECT_EQ(QsDx_ActivePetaLinux(m_hDevice, 1), 0);
    EXPECT_EQ(m_maint.PetaActive(), 1u);
    EXPECT_EQ(QsDx_SendCustomDataToPS(m_hDevice, vecData.data(), 40), 0);
    EXPECT_EQ(m_maint.CustomTransData(), vecData);
    EXPECT_EQ(QsDx_ActivePSChannel(m_hDevice, 1), 0);
    EXPECT_EQ(m_maint.PSChannel(), 1u);
    // A null buffer with a length is refused with -79931.
    EXPECT_EQ(QsDx_SendDataToPeta(m_hDevice, nullptr, 4), -79931);
    EXPECT_EQ(QsDx_GetProjectType(m_hDevice), 1);
    EXPECT_EQ(QsDx_GetProjectType(nullptr), -79995);

    // An unlikely start value makes it visible whether a call writes the status at all.
    int nStatus = 12345;
    EXPECT_EQ(QsDx_EnableAutoRotateSwingToStopAngle(m_hDevice, 0), 0);
    EXPECT_EQ(QsDx_IsEnableAutoRotateSwingToStopAngle(m_hDevice, &nStatus), 0);
    EXPECT_EQ(nStatus, 12345); // untouched on success
    EXPECT_EQ(QsDx_IsEnableAutoRotateSwingToStopAngle(nullptr, &nStatus), 0);
    // With a null handle the status is written, while the returned 0 alone would look the same as
    // "not enabled".
    EXPECT_EQ(nStatus, -79995);
    EXPECT_EQ(QsDx_GetTessilImageDataMode(m_hDevice, &nStatus), 0);
    EXPECT_EQ(nStatus, 0);
    EXPECT_EQ(QsDx_QueryCurDataMode(nullptr), 0);

    // A laser sensor has no custom-data area 4.
    unsigned int nLength = 8;
    unsigned char byBuffer[8];
    EXPECT_EQ(QsDx_WriteCustomData(m_hDevice, byBuffer, 8), -80000);
    EXPECT_EQ(QsDx_ReadCustomData(m_hDevice, byBuffer, &nLength), -80000);
    // The missing length pointer is reported as -79993, ahead of the -80000 that the sensor's lack
    // of the area would give.
    EXPECT_EQ(QsDx_ReadCustomData(m_hDevice, byBuffer, nullptr), -79993);
    EXPECT_EQ(QsDx_WriteCustomData(nullptr, byBuffer, 8), -79995);
}

// Reads, switches and empties the list of system programs, using the simulator's second argument
// as the index of the running one.
TEST_F(CQsMaintenanceExportTest, SystemProgramsThroughTheExports)
{
    Open();
    m_maint.SetPrograms({{"main", "1.0"}, {"spare", "2.1"}}, 0);
    int32_t nCount = -1;
    const SQsDxSystemProjectInfo* pList = QsDx_GetSystemPrjArray(m_hDevice, &nCount);
    ASSERT_NE(pList, nullptr);
    ASSERT_EQ(nCount, 2);
    // An entry holds its name at byte 0 and its version text at byte 32.
    EXPECT_STREQ(reinterpret_cast<const char*>(pList[1].byData), "spare");
    EXPECT_STREQ(reinterpret_cast<const char*>(pList[1].byData + 32), "2.1");
    // Without a place for the count no list is handed out.
    EXPECT_EQ(QsDx_GetSystemPrjArray(m_hDevice, nullptr), nullptr);

    EXPECT_EQ(QsDx_GetCurrentSystemPrj(m_hDevice), 0);
    EXPECT_EQ(QsDx_SwitchSystemPrj(m_hDevice, 1), 0);
    EXPECT_EQ(QsDx_GetCurrentSystemPrj(m_hDevice), 1);
    EXPECT_EQ(QsDx_SwitchSystemPrj(m_hDevice, 9), CQsSimMaintenance::s_nErrNoProgram); // the sensor's code
    // The refused switch to 9 must leave program 1 as the current one.
    EXPECT_EQ(QsDx_GetCurrentSystemPrj(m_hDevice), 1);

    // An empty list is a null pointer with count 0.
    m_maint.SetPrograms({}, 0);
    // Starts at -1 so that the 0 below must come from the call.
    nCount = -1;
    EXPECT_EQ(QsDx_GetSystemPrjArray(m_hDevice, &nCount), nullptr);
    EXPECT_EQ(nCount, 0);

    // The embedded-system switch is the same request as QsDx_ActivePetaLinux.
    EXPECT_EQ(QsDx_EnablePetaLinux(m_hDevice, 1), 0);
    EXPECT_EQ(m_maint.PetaActive(), 1u);
    EXPECT_EQ(QsDx_EnablePetaLinux(m_hDevice, 0), 0);
    EXPECT_EQ(m_maint.PetaActive(), 0u);

    // Without a device behind the handle.
    nCount = -1;
    EXPECT_EQ(QsDx_GetSystemPrjArray(nullptr, &nCount), nullptr);
    EXPECT_EQ(nCount, 0);
    EXPECT_EQ(QsDx_SwitchSystemPrj(nullptr, 0), -80000);
    EXPECT_EQ(QsDx_GetCurrentSystemPrj(nullptr), -80000);
    EXPECT_EQ(QsDx_EnablePetaLinux(nullptr, 1), -79995);
}

// Two notions of the mode are kept apart: what is written to the sensor's register, and the mode
// the host regards as in force, which QsDx_QueryCurDataMode returns.
TEST_F(CQsMaintenanceExportTest, ImageDataModeSwitches)
{
    Open();
    // The register write leaves the mode the host keeps in force.
    ASSERT_EQ(QsDx_SwitchTessilImageDataMode(m_hDevice, QS_EYE_WORK_IMAGE), 0);
    EXPECT_EQ(QsDx_QueryCurDataMode(m_hDevice), QS_EYE_WORK_LASER);
    // The automatic switch makes its mode the one in force.
    ASSERT_EQ(QsDx_EnableAutoSwitchMode(m_hDevice, 1, QS_EYE_WORK_IMAGE), 0);
    EXPECT_EQ(QsDx_QueryCurDataMode(m_hDevice), QS_EYE_WORK_IMAGE);
    m_sim.ClearRequests();
    EXPECT_EQ(QsDx_EnableAutoSwitchMode(m_hDevice, 0, QS_EYE_WORK_LASER), 0);
    EXPECT_TRUE(m_sim.GetRequests(2).empty()); // switching it off sends nothing
    // A mode outside the type is refused before anything is sent.
    EXPECT_EQ(QsDx_SwitchTessilImageDataMode(m_hDevice, 7), -59998);
    // The automatic switch checks its mode in the same way, here with -1. The empty list below
    // covers both refusals.
    EXPECT_EQ(QsDx_EnableAutoSwitchMode(m_hDevice, 1, -1), -59998);
    EXPECT_TRUE(m_sim.GetRequests(2).empty());
    // The sensor's refusal comes back.
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_ERROR_CODE;
    fault.nTimes = 0;
    fault.nParam = 0x66;
    // The fault applies to requests that begin with the address 0x10002C, so other traffic is
    // answered normally. Count 0 keeps it alive for both calls below, until ClearFaults.
    fault.fnMatch = [](const SQsSimRequest& r) { return r.vecPayload.size() >= 4 && r.Word(0) == 0x10002Cu; };
    m_sim.AddFault(fault);
    EXPECT_EQ(QsDx_SwitchTessilImageDataMode(m_hDevice, QS_EYE_WORK_LASER), 0x66);
    EXPECT_EQ(QsDx_EnableAutoSwitchMode(m_hDevice, 1, QS_EYE_WORK_LASER), 0x66);
    m_sim.ClearFaults();

    // A laser sensor has no switch during a detection.
    QsDx_EnableTessilSwitchModeWhenDetect(m_hDevice, 1);
    // Starts at 1, so the 0 below shows that the call reported success for its answer "off".
    int nStatus = 1;
    EXPECT_EQ(QsDx_IsEnableTessilSwitchModeWhenDetect(m_hDevice, &nStatus), 0);
    EXPECT_EQ(nStatus, 0);

    // Frames: the automatic switch has no initialisation test of its own.
    QsDx_EnableTessilSwitchModeWhenDetect(nullptr, 1); // no effect, no crash
    EXPECT_EQ(QsDx_SwitchTessilImageDataMode(nullptr, QS_EYE_WORK_LASER), -79995);
    EXPECT_EQ(QsDx_EnableAutoSwitchMode(nullptr, 1, QS_EYE_WORK_LASER), -79995);
    EXPECT_EQ(QsDx_IsEnableTessilSwitchModeWhenDetect(nullptr, &nStatus), 0);
    EXPECT_EQ(nStatus, -79995);
    // Kept to call the functions with a handle from before QsDx_Destroy. The member is set to null
    // so that TearDown does not close it again.
    void* hDevice = m_hDevice;
    QsDx_CloseDevice(m_hDevice);
    m_hDevice = nullptr;
    QsDx_Destroy();
    EXPECT_EQ(QsDx_SwitchTessilImageDataMode(hDevice, QS_EYE_WORK_LASER), -60000);
    // Where the library tests its initialisation first, the answer is -60000; this function looks
    // only at the handle and gives -79995.
    EXPECT_EQ(QsDx_EnableAutoSwitchMode(hDevice, 1, QS_EYE_WORK_LASER), -79995);
    EXPECT_EQ(QsDx_IsEnableTessilSwitchModeWhenDetect(hDevice, &nStatus), 0);
    EXPECT_EQ(nStatus, -60000);
    QsDx_EnableTessilSwitchModeWhenDetect(hDevice, 1);
}

// Runs each function in three situations, and the codes show the order of the checks:
// initialisation where there is such a test, then the handle, then the arguments, and last whether
// the sensor has the operation at all.
TEST_F(CQsMaintenanceExportTest, CustomCommandsHeartbeatAndSPIAreNotOnALaserSensor)
{
    Open();
    unsigned int nValue = 77;
    const unsigned char arrData[3] = {1, 2, 3};
    struct SQsAbsentCase
    {
        const char* pszWhat;
        // The handle is a parameter, so the same row can be used with the open, the null and the
        // outdated handle.
        std::function<int(void*)> fnCall;
        int nOpen;     // on the open laser sensor: nothing is sent
        int nNull;     // null handle
        int nNotInit;  // before QsDx_Init
    };
    // Row three shows the order: a null value pointer gives -79993 on the open sensor, but a null
    // handle is still reported first with -79995.
    const std::vector<SQsAbsentCase> vecCases{
        {"set custom command", [&](void* h) { return QsDx_SetCustomCommand(h, 0x10001, 2, 5); }, -80000, -79995,
         -60000},
        {"get custom command", [&](void* h) { return QsDx_GetCustomCommand(h, 1, 2, &nValue); }, -80000, -79995,
         -60000},
        {"get custom command, null value", [&](void* h) { return QsDx_GetCustomCommand(h, 1, 2, nullptr); }, -79993,
         -79995, -60000},
        {"heartbeat: no initialisation test", [&](void* h) { return QsDx_EnableHeartBeat(h, 1, 0, 1000, 3); }, -80000,
         -79995, -79995},
        {"SPI data", [&](void* h) { return QsDx_SetSPICustomData(h, arrData, 3); }, -80000, -79995, -79995},
        {"SPI data, null with a length", [&](void* h) { return QsDx_SetSPICustomData(h, nullptr, 3); }, -79993, -79995,
         -79995},
    };
    for (const SQsAbsentCase& c : vecCases) {
        EXPECT_EQ(c.fnCall(m_hDevice), c.nOpen) << c.pszWhat;
        EXPECT_EQ(c.fnCall(nullptr), c.nNull) << c.pszWhat;
    }
    // The value must be as it was set above, since no call succeeded in reading one.
    EXPECT_EQ(nValue, 77u);
    // Messages 1 and 2 are register reads and writes; neither may have been sent by the refused
    // calls.
    EXPECT_TRUE(m_sim.GetRequests(1).empty());
    EXPECT_TRUE(m_sim.GetRequests(2).empty());
    void* hDevice = m_hDevice;
    QsDx_CloseDevice(m_hDevice);
    m_hDevice = nullptr;
    QsDx_Destroy();
    // The handle is outdated here and the library no longer initialised. Only the functions with
    // an initialisation test change their answer to -60000.
    for (const SQsAbsentCase& c : vecCases)
        EXPECT_EQ(c.fnCall(hDevice), c.nNotInit) << c.pszWhat;
}

// The first table checks what the switches write; the second puts a value into a register and
// checks what the getters make of it. A failing read and the calls with several results follow.
TEST_F(CQsMaintenanceExportTest, SwitchesAndReadingsReachTheirRegisters)
{
    Open();
    struct SQsWriteCase
    {
        const char* pszWhat;
        std::function<int()> fnCall;
        uint32_t nAddress;
        std::vector<uint32_t> vecWords; // the words of the register write, after the address
    };
    // 0x101 has to arrive as 1. The three mode rows write 1, 5 and 2 with bit 0x10 added: 0x11,
    // 0x15 and 0x12.
    const std::vector<SQsWriteCase> vecWrites{
        {"laser-line output on", [&] { return QsDx_EnableOutputLaserLine(m_hDevice, 0x101); }, 0x1000AC, {1}},
        {"coal output on", [&] { return QsDx_EnableOutputCoalData(m_hDevice, 1); }, 0x1000B0, {1}},
        {"debug register pair", [&] { return QsDx_WriteDebugRegister(m_hDevice, 0x55, 0xA0A0); }, 0x120004,
         {0x55, 0xA0A0}},
        // Image-data modes carry bit 0x10 too: the debug service's original-picture switch is on at open.
        {"image-data mode: laser", [&] { return QsDx_SwitchTessilImageDataMode(m_hDevice, QS_EYE_WORK_LASER); },
         0x10002C, {0x11}},
        {"image-data mode: images", [&] { return QsDx_SwitchTessilImageDataMode(m_hDevice, QS_EYE_WORK_IMAGE); },
         0x10002C, {0x15}},
        {"image-data mode: wide images",
         [&] { return QsDx_SwitchTessilImageDataMode(m_hDevice, QS_EYE_WORK_IMAGE_WIDE); }, 0x10002C, {0x12}},
        {"automatic switch on: switches at once",
         [&] { return QsDx_EnableAutoSwitchMode(m_hDevice, 1, QS_EYE_WORK_IMAGE); }, 0x10002C, {0x15}},
    };
    for (const SQsWriteCase& c : vecWrites) {
        m_sim.ClearRequests();
        EXPECT_EQ(c.fnCall(), 0) << c.pszWhat;
        const auto vec = m_sim.GetRequests(2);
        ASSERT_FALSE(vec.empty()) << c.pszWhat;
        // The last write counts, so a call may write other registers before its own.
        EXPECT_EQ(vec.back().Word(0), c.nAddress) << c.pszWhat;
        std::vector<uint32_t> vecWords;
        // Starts at byte 4 to leave out the address; the debug register row then has two words.
        for (size_t n = 4; n + 4 <= vec.back().vecPayload.size(); n += 4) vecWords.push_back(vec.back().Word(n));
        EXPECT_EQ(vecWords, c.vecWords) << c.pszWhat;
    }

    struct SQsReadCase
    {
        const char* pszWhat;
        uint32_t nAddress;
        uint32_t nValue;
        std::function<unsigned char(int*)> fnRead;
        unsigned char byExpected;
    };
    // The getters turn a register value into a flag: 7 and 4 both read as 1. The streaming query
    // has no status argument, so its row sets the status to 0 itself to fit the common check.
    const std::vector<SQsReadCase> vecReads{
        {"laser-line output: non-zero", 0x1000AC, 7, [&](int* p) { return QsDx_IsEnableOutputLaserLine(m_hDevice, p); },
         1},
        {"coal output off", 0x1000B0, 0, [&](int* p) { return QsDx_IsEnableOutputCoalData(m_hDevice, p); }, 0},
        {"only results", 0x220040, 4, [&](int* p) { return QsDx_IsOnlyResult(m_hDevice, p); }, 1},
        {"streaming", 0x200018, 1, [&](int* p) { *p = 0; return QsDx_QueryStreamStatus(m_hDevice); }, 1},
    };
    for (const SQsReadCase& c : vecReads) {
        m_sim.Registers().WriteU32(c.nAddress, c.nValue);
        int nStatus = 99;
        EXPECT_EQ(c.fnRead(&nStatus), c.byExpected) << c.pszWhat;
        EXPECT_EQ(nStatus, 0) << c.pszWhat;
    }

    // A refused read is no success: its code reaches the caller.
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_ERROR_CODE;
    // Limits the fault to register reads, which are message 1.
    fault.nCommand = 1;
    fault.nParam = 17;
    m_sim.AddFault(fault);
    int nStatus = 99;
    // The 0 returned here is the same as "no"; only the non-zero status tells the caller that the
    // read failed.
    EXPECT_EQ(QsDx_IsOnlyResult(m_hDevice, &nStatus), 0);
    EXPECT_NE(nStatus, 0);
    m_sim.ClearFaults();

    unsigned char arrSensor[3] = {9, 9, 9};
    EXPECT_EQ(QsDx_GetSensorStatus(m_hDevice, arrSensor), 0);
    // The array starts with 9, so a value of at most 1 must have been written by the call.
    EXPECT_LE(arrSensor[0], 1);
    EXPECT_EQ(QsDx_GetSensorStatus(m_hDevice, nullptr), -79993);

    // These values have exact float forms, so plain equality can be used after the way through the
    // register's 12 bytes.
    const float arrChip[3] = {1.5f, -2.25f, 40.0f};
    m_sim.Registers().Write(0x220020, reinterpret_cast<const unsigned char*>(arrChip), 12);
    float fA = 0.0f;
    float fB = 0.0f;
    float fC = 0.0f;
    ASSERT_EQ(QsDx_QueryChipInfo(m_hDevice, 3, &fA, &fB, &fC), 0);
    EXPECT_EQ(fA, 1.5f);
    EXPECT_EQ(fB, -2.25f);
    EXPECT_EQ(fC, 40.0f);
    // Kind 3 is known and kind 5 is not. The next line leaves out one of the three outputs, which
    // is refused as a null argument.
    EXPECT_EQ(QsDx_QueryChipInfo(m_hDevice, 5, &fA, &fB, &fC), -80000);
    EXPECT_EQ(QsDx_QueryChipInfo(m_hDevice, 3, &fA, nullptr, &fC), -79993);
}

// Message 100 carries a four-byte sub-command and then the caller's data. A handler in the
// simulator stands for the sensor's answer.
TEST_F(CQsMaintenanceExportTest, CoalSpecialCommandCarriesItsSubCommandFirst)
{
    Open();
    std::vector<unsigned char> vecReply{0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6};
    // The handler gives the same six bytes for every message 100; returning 0 makes it a success.
    m_sim.SetCommandHandler(100, [&](CQsSimSensor&, const SQsSimRequest&, std::vector<unsigned char>& vec) {
        vec = vecReply;
        return 0;
    });
    const std::vector<unsigned char> vecData = QsPattern(10, 3);
    ASSERT_EQ(QsDx_SendCoalSpecialCommand(m_hDevice, 7, vecData.data(), 10), 0);
    auto vecRequests = m_sim.GetRequests(100);
    ASSERT_EQ(vecRequests.size(), 1u);
    // Sub-command 7 as four bytes, lowest first, followed by the ten data bytes: 14 in all.
    std::vector<unsigned char> vecExpected{7, 0, 0, 0};
    vecExpected.insert(vecExpected.end(), vecData.begin(), vecData.end());
    EXPECT_EQ(vecRequests[0].vecPayload, vecExpected);

    unsigned char arrReply[6] = {};
    ASSERT_EQ(QsDx_GetCoalSpecialCommand(m_hDevice, 0x0102, arrReply, 6), 0);
    vecRequests = m_sim.GetRequests(100);
    // The list still holds the first request, so the new one is at index 1. 0x0102 shows the byte
    // order by arriving as 2, 1, 0, 0.
    ASSERT_EQ(vecRequests.size(), 2u);
    EXPECT_EQ(vecRequests[1].vecPayload, (std::vector<unsigned char>{2, 1, 0, 0}));
    EXPECT_EQ(std::vector<unsigned char>(arrReply, arrReply + 6), vecReply);

    EXPECT_EQ(QsDx_SendCoalSpecialCommand(m_hDevice, 7, nullptr, 4), -79993);
    // A negative length is refused on its own, although the buffer is there.
    EXPECT_EQ(QsDx_SendCoalSpecialCommand(m_hDevice, 7, vecData.data(), -1), -59998);
    EXPECT_EQ(QsDx_GetCoalSpecialCommand(m_hDevice, 7, nullptr, 6), -79993);
    EXPECT_EQ(m_sim.GetRequests(100).size(), 2u); // refused before anything was sent
    // With length 0 there is nothing to read from the pointer, so null is accepted here and
    // refused above.
    EXPECT_EQ(QsDx_SendCoalSpecialCommand(m_hDevice, 7, nullptr, 0), 0); // the sub-command alone
}

// Checks the end of the user data window from both sides and an address whose sum overflows.
TEST_F(CQsMaintenanceExportTest, UserDataWindowThroughTheExports)
{
    Open();
    const std::vector<unsigned char> vecData = QsPattern(32, 9);
    // 0x1FFE0 + 32 = 0x20000, so this block ends exactly at the end of the window.
    ASSERT_EQ(QsDx_WriteUserData(m_hDevice, 0x1FFE0, vecData.data(), 32), 0);
    std::vector<unsigned char> vecRead(32);
    ASSERT_EQ(QsDx_ReadUserData(m_hDevice, 0x1FFE0, vecRead.data(), 32), 0);
    EXPECT_EQ(vecRead, vecData);
    m_sim.ClearRequests();
    // One byte further the block would end at 0x20001, and it is refused.
    EXPECT_EQ(QsDx_WriteUserData(m_hDevice, 0x1FFE1, vecData.data(), 32), -79945);
    // In 32 bits 0xFFFFFFF0 + 32 wraps round to 0x10, which would look like an address inside the
    // window. The range check has to refuse it all the same.
    EXPECT_EQ(QsDx_ReadUserData(m_hDevice, 0xFFFFFFF0u, vecRead.data(), 32), -79945);
    EXPECT_EQ(m_sim.GetRequestCount(), 0u);
}

// Covers the forwarders' common frame: what they answer when the sensor lacks the operation, when
// the handle is null, and when the library is not initialised.
TEST_F(CQsMaintenanceExportTest, FramesOfTheForwarders)
{
    Open();
    // The trigger-count pair, the trigger check and the stream listener are not
    // operations this sensor's device object has: its own code comes back.
    EXPECT_EQ(QsDx_SetDeviceTriggerN(m_hDevice, 2, 3), -80000);
    EXPECT_EQ(QsDx_EnableCheckTriggerStatus(m_hDevice, 1), -80000);
    EXPECT_EQ(QsDx_EnableStreamListener(m_hDevice, 0, 0), -80000);
    EXPECT_EQ(QsDx_OnlyTransOriImage(m_hDevice, 1), 0);
    int nStatus = 99;
    EXPECT_EQ(QsDx_IsEnableBinMode(m_hDevice, &nStatus), 0);
    EXPECT_EQ(QsDx_IsSupportBin(m_hDevice), 0);

    struct SQsFrameCase
    {
        const char* pszWhat;
        std::function<int(void*)> fnCall;
        int nNullHandle; // the answer for a null handle after QsDx_Init
        int nNotInit;    // the answer for a null handle before it
    };
    unsigned char arrBuffer[4] = {};
    float f = 0.0f;
    // The two rows with -79995 twice are functions without an initialisation test. The last two
    // return a flag, so they give 0 both times, and the laser-line flag accepts a null status
    // pointer.
    const std::vector<SQsFrameCase> vecCases{
        {"user data", [&](void* h) { return QsDx_WriteUserData(h, 0, arrBuffer, 4); }, -79995, -60000},
        {"coal command", [&](void* h) { return QsDx_SendCoalSpecialCommand(h, 1, arrBuffer, 4); }, -79995, -60000},
        {"chip info", [&](void* h) { return QsDx_QueryChipInfo(h, 1, &f, &f, &f); }, -79995, -60000},
        {"trigger pair", [&](void* h) { return QsDx_SetDeviceTriggerN(h, 1, 1); }, -79995, -60000},
        {"debug register", [&](void* h) { return QsDx_WriteDebugRegister(h, 1, 1); }, -79995, -60000},
        {"trigger check: no init test", [&](void* h) { return QsDx_EnableCheckTriggerStatus(h, 1); }, -79995, -79995},
        {"stream listener: no init test", [&](void* h) { return QsDx_EnableStreamListener(h, 1, 0); }, -79995,
         -79995},
        {"laser-line flag", [&](void* h) { return int(QsDx_IsEnableOutputLaserLine(h, nullptr)); }, 0, 0},
        {"stream status", [&](void* h) { return int(QsDx_QueryStreamStatus(h)); }, 0, 0},
    };
    for (const SQsFrameCase& c : vecCases)
        EXPECT_EQ(c.fnCall(nullptr), c.nNullHandle) << c.pszWhat;
    // The device is closed and the library shut down between the two loops, so the same null
    // handle now meets the uninitialised state.
    QsDx_CloseDevice(m_hDevice);
    m_hDevice = nullptr;
    QsDx_Destroy();
    for (const SQsFrameCase& c : vecCases)
        EXPECT_EQ(c.fnCall(nullptr), c.nNotInit) << c.pszWhat;
}

// Dumps the plain sensor without extra calibration and reads the files back, then compares the
// progress reports with the announced total.
TEST_F(CQsMaintenanceExportTest, DumpWritesItsFolderAndReportsProgress)
{
    Open();
    const unsigned int nTotal = QsDx_QueryDeviceDebugDataTotleSize(m_hDevice);
    // 128 bytes for the matrix (16 doubles) and two maps of 16 x 8 pixels with 8 bytes each: 128 +
    // 2048 = 2176.
    EXPECT_EQ(nTotal, 128u + 2u * s_nWidth * s_nHeight * 8u);
    EXPECT_EQ(QsDx_QueryDeviceDebugDataTotleSize(nullptr), 0u);

    CQsDumpProgress progress;
    ASSERT_EQ(QsDx_SaveDeviceDebugInfo(m_hDevice, m_folder.Path().c_str(), &progress, 0.0), 0);
    const std::string strDevice = m_folder.File("SN1234");
    double arrQ[16] = {};
    ASSERT_EQ(QsMatrixUtils::LoadQMatrix((strDevice + "/ForeQMatrix.xml").c_str(), arrQ), 0);
    double arrDevice[16] = {};
    CQsAutoRelease<IQsEyeDevice> spDevice;
    ASSERT_TRUE(QsSDKAppHelper::ConvertDetectDevice(m_hDevice, spDevice.Receive()));
    spDevice->GetQMatrix(arrDevice);
    // Compared as bytes, so the matrix must come back from its text file without the slightest
    // rounding.
    EXPECT_EQ(std::memcmp(arrQ, arrDevice, sizeof(arrQ)), 0);
    EXPECT_EQ(LineCount(strDevice + "/ForwardMapDataLeft.txt"), s_nWidth * s_nHeight);
    EXPECT_EQ(LineCount(strDevice + "/ForwardMapDataRight.txt"), s_nWidth * s_nHeight);
    const std::vector<unsigned char> vecLeft = QsReadHostFile(strDevice + "/ForwardMapDataLeft.txt");
    // The first line has 19 characters with its line end: two numbers of eight, the comma with its
    // blank, and the end.
    EXPECT_EQ(std::string(vecLeft.begin(), vecLeft.begin() + 19), "0.000000, 0.000000\n");
    int nWidth = 0;
    int nHeight = 0;
    QsDebugUtils::OtherParam other;
    ASSERT_EQ(QsDebugUtils::LoadOtherParam((strDevice + "/Other.txt").c_str(), nWidth, nHeight, other), 0);
    EXPECT_EQ(nWidth, static_cast<int>(s_nWidth));
    EXPECT_EQ(nHeight, static_cast<int>(s_nHeight));
    EXPECT_FALSE(Exists(m_folder.File("ForwardMapDataCenter.txt"))); // no colour camera

    // Interval 0: the matrix, one report per map row, then the forced final one with done = total.
    ASSERT_EQ(progress.vecReports.size(), 1u + 2u * s_nHeight + 1u);
    EXPECT_EQ(progress.vecReports[0], std::make_pair(128u, nTotal));
    // The second report comes after the first row of the left map: 128 + 16 * 8 = 256 bytes.
    EXPECT_EQ(progress.vecReports[1].first, 128u + s_nWidth * 8u);
    EXPECT_EQ(progress.vecReports.back(), std::make_pair(nTotal, nTotal));

    // A long interval: only the final report; an existing folder is reused.
    CQsDumpProgress quiet;
    ASSERT_EQ(QsDx_SaveDeviceDebugInfo(m_hDevice, m_folder.Path().c_str(), &quiet, 60000.0), 0);
    EXPECT_EQ(quiet.vecReports.size(), 1u);
    // The progress object may be left out; the files are then written without questions or
    // reports.
    ASSERT_EQ(QsDx_SaveDeviceDebugInfo(m_hDevice, m_folder.Path().c_str(), nullptr, 0.0), 0);
}

// The question comes after a row is written, so the row that gets the no is still in the file.
TEST_F(CQsMaintenanceExportTest, CancelDuringTheLeftMapStopsTheDump)
{
    Open();
    CQsDumpProgress progress;
    progress.nCancelAfter = 3; // the matrix and two rows of the left map
    // Cancelling is not an error: the dump returns 0 and the files written so far stay.
    ASSERT_EQ(QsDx_SaveDeviceDebugInfo(m_hDevice, m_folder.Path().c_str(), &progress, 0.0), 0);
    const std::string strDevice = m_folder.File("SN1234");
    // Yes for the matrix and for rows one and two, no after row three: 3 rows of 16 pixels are 48
    // lines.
    EXPECT_EQ(LineCount(strDevice + "/ForwardMapDataLeft.txt"), 3u * s_nWidth);
    EXPECT_FALSE(Exists(strDevice + "/ForwardMapDataRight.txt"));
    EXPECT_FALSE(Exists(strDevice + "/Other.txt"));
    // Three times yes, the no after row three, and the question of the final report.
    EXPECT_EQ(progress.nAsked, 5); // the final report asks again, and reports nothing after a no
    EXPECT_EQ(progress.vecReports.size(), 3u);
}

// Tries to lead the dump out of the folder in three ways: by the device identifier, by a link in
// place of the device folder, and by a link in place of one file.
TEST_F(CQsMaintenanceExportTest, DumpNeverLeavesTheCallersFolder)
{
    Open("../escape");
    CQsTempFolder outside;
    // The dump goes into a folder one level down, so that "../escape" would end up in m_folder,
    // where it can be looked for.
    const std::string strInner = m_folder.File("inner");
    ASSERT_EQ(::mkdir(strInner.c_str(), 0755), 0);
    ASSERT_EQ(QsDx_SaveDeviceDebugInfo(m_hDevice, strInner.c_str(), nullptr, 0.0), 0);
    // The slash of the identifier has become an underscore, so the name is a single folder below
    // the caller's.
    EXPECT_TRUE(Exists(strInner + "/.._escape/ForeQMatrix.xml"));
    EXPECT_FALSE(Exists(m_folder.File("escape")));

    // A device folder that is a link to elsewhere is refused; a link in a file's place is not followed.
    const std::string strLinked = m_folder.File("linked");
    ASSERT_EQ(::mkdir(strLinked.c_str(), 0755), 0);
    ASSERT_EQ(::symlink(outside.Path().c_str(), (strLinked + "/.._escape").c_str()), 0);
    EXPECT_EQ(QsDx_SaveDeviceDebugInfo(m_hDevice, strLinked.c_str(), nullptr, 0.0), -59998);
    // The linked folder is still empty, so the refusal came before the first file was written.
    EXPECT_FALSE(Exists(outside.File("ForeQMatrix.xml")));

    const std::string strVictim = outside.WriteText("victim.txt", "keep me");
    const std::string strMap = strInner + "/.._escape/ForwardMapDataLeft.txt";
    // The first dump left a real file here; it is removed so that a link can take its name.
    ASSERT_EQ(::unlink(strMap.c_str()), 0);
    ASSERT_EQ(::symlink(strVictim.c_str(), strMap.c_str()), 0);
    // The dump itself succeeds; what counts is that the text outside is still the same.
    ASSERT_EQ(QsDx_SaveDeviceDebugInfo(m_hDevice, strInner.c_str(), nullptr, 0.0), 0);
    const std::vector<unsigned char> vecVictim = QsReadHostFile(strVictim);
    EXPECT_EQ(std::string(vecVictim.begin(), vecVictim.end()), "keep me");
}

// Uses one path that fits and one that is too long by a single character, measured with the
// longest file name of a dump.
TEST_F(CQsMaintenanceExportTest, ALongFolderIsWrittenWholeOrRefusedBeforeAnyFile)
{
    Open();
    CQsFileTraps traps;
    ASSERT_TRUE(traps.Ok());
    // 240 characters: every file under its own full name (no name cut to "AlgoP" or "Forwa").
    const std::string strMid = traps.DeepFolder(240);
    ASSERT_EQ(QsDx_SaveDeviceDebugInfo(m_hDevice, strMid.c_str(), nullptr, 0.0), 0);
    for (const char* pszName : {"ForeQMatrix.xml", "ForwardMapDataLeft.txt", "ForwardMapDataRight.txt", "Other.txt"})
        EXPECT_TRUE(Exists(strMid + "/SN1234/" + pszName)) << pszName;
    EXPECT_EQ(LineCount(strMid + "/SN1234/ForwardMapDataLeft.txt"), s_nWidth * s_nHeight);
    EXPECT_EQ(LineCount(strMid + "/SN1234/ForwardMapDataRight.txt"), s_nWidth * s_nHeight);
    // "<folder>/SN1234/ForwardCModeMapDataRight.txt" one byte over the system's limit: refused whole.
    const std::string strLong = traps.DeepFolder(4096 - 1 - 7 - 29 + 1);
    // The folder has 4060 characters; 7 for "/SN1234" and 29 for the file name make 4096, while
    // 4095 plus the terminator is the limit.
    EXPECT_EQ(QsDx_SaveDeviceDebugInfo(m_hDevice, strLong.c_str(), nullptr, 0.0), -59998);
    // The folder must be completely empty, so not even the device folder was made before the
    // refusal.
    EXPECT_EQ(std::system(("test -z \"$(ls -A '" + strLong + "')\"").c_str()), 0);
    // Looks one level up for entries whose name is anything but the letter d repeated, which would
    // be a folder created under a shortened path.
    EXPECT_EQ(std::system(("test -z \"$(ls -A '" + strLong.substr(0, strLong.rfind('/')) + "' | grep -v '^d*$')\"").c_str()), 0)
        << "no folder cut short beside the target";
}

/**
 * The same sensor with a colour camera, calibration records (map steps 4 x 4,
 * stereo and colour maps), C-mode calibration (capability bit 16) and sparse
 * maps (bit 23), each filled with known values.
 */
class CQsFullDumpTest : public CQsMaintenanceExportTest
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp, because that is where the profile is installed from m_param.
        m_param.bColorCamera = true;
        m_param.nCapability = (1u << 16) | (1u << 23) | (1u << 25);
        CQsMaintenanceExportTest::SetUp();
        // A failed assertion in the base class only leaves its own SetUp, so the failure has to be
        // looked up here before going on.
        if (HasFatalFailure()) return;
        // The values go into the running simulator, but still before Open, which the tests call
        // themselves.
        QsSimCalibration::Install(m_sim, s_nWidth, s_nHeight);
        CQsSimRegisterMap& regs = m_sim.Registers();
        regs.WriteU32(0x600004, 7); // the first automatic register of the algorithm parameters
        // Entry i holds 0.5 * i - 2: entry 0 is -2, entry 5 is 0.5 and entry 15 is 5.5. The dump
        // test checks these three.
        double arrCModeQ[16];
        for (int i = 0; i < 16; ++i)
            arrCModeQ[i] = 0.5 * i - 2.0;
        regs.Write(0x300200, reinterpret_cast<const unsigned char*>(arrCModeQ), sizeof(arrCModeQ));
        // Five floats and one whole number form the 24 bytes of the colour-sync block. All are
        // different, so swapped fields would be noticed.
        const float arrSync[5] = {0.5f, 1.0f, 2.0f, 3.0f, 4.0f};
        unsigned char arrBlock[24];
        std::memcpy(arrBlock, arrSync, 20);
        const uint32_t nWord = 10;
        std::memcpy(arrBlock + 20, &nWord, 4);
        regs.Write(0x10011C, arrBlock, sizeof(arrBlock));
        // The swing-panel table (register 0x300400): count 2, value 2.5, then angle and plane a, b, c, d.
        const uint32_t nPanels = 2;
        // One value and two panels of five floats are 11 in all; with the count in front the
        // register has 48 bytes.
        const float arrPanels[11] = {2.5f, -10.0f, 0.0f, 0.125f, -1.0f, 350.0f, 10.0f, 0.0f, -0.125f, -1.0f, 350.0f};
        unsigned char arrPanelBlock[4 + sizeof(arrPanels)];
        std::memcpy(arrPanelBlock, &nPanels, 4);
        std::memcpy(arrPanelBlock + 4, arrPanels, sizeof(arrPanels));
        regs.Define(0x300400, sizeof(arrPanelBlock), arrPanelBlock);
        // Sparse maps: 16 floats a line; the interpolated ones ((8 / 4 + 1) lines) in registers,
        // the plain and C-mode ones (8 lines) in data areas.
        regs.Define(0x700050, 3 * 64, Floats(3, 0.0f).data());
        // The right map starts at 1000, and the other maps have bases of their own, so a file
        // filled from the wrong source shows by its first number.
        regs.Define(0x700054, 3 * 64, Floats(3, 1000.0f).data());
        m_sim.Store().SetArea(0x11000000, Bytes(Floats(8, 100.0f)));
        m_sim.Store().SetArea(0x11100000, Bytes(Floats(8, 200.0f)));
        m_sim.Store().SetArea(0x16000000, Bytes(Floats(8, 300.0f)));
        m_sim.Store().SetArea(0x16100000, Bytes(Floats(8, 400.0f)));
        // C-mode maps at half width (8 x 8 pixels): pixel p of the left map holds (1024 p, -1), of the right
        // map (-1, 512 p).
        std::vector<int32_t> vecLeft;
        std::vector<int32_t> vecRight;
        // Coordinates are in 1/1024 pixel, so 1024 * p is printed as p and 512 * p as half of it.
        // The -1 takes the place of the missing coordinate and has to stay -1.
        for (int32_t p = 0; p < 64; ++p) {
            vecLeft.insert(vecLeft.end(), {1024 * p, -1});
            vecRight.insert(vecRight.end(), {-1, 512 * p});
        }
        m_sim.Store().SetArea(0x0E000000, Bytes(vecLeft));
        m_sim.Store().SetArea(0x0F000000, Bytes(vecRight));
    }
    /** nLines lines of 16 floats: line n, entry k holds fBase + 16 n + k. */
    static std::vector<float> Floats(uint32_t nLines, float fBase)
    {
        std::vector<float> vec;
        for (uint32_t i = 0; i < nLines * 16; ++i)
            vec.push_back(fBase + static_cast<float>(i));
        return vec;
    }
    template <class T> static std::vector<unsigned char> Bytes(const std::vector<T>& vec)
    {
        // Takes the bytes as they lie in memory, which suits registers and data areas holding
        // plain numbers.
        const auto* p = reinterpret_cast<const unsigned char*>(vec.data());
        return std::vector<unsigned char>(p, p + vec.size() * sizeof(T));
    }
    /** The text lines of a file. */
    static std::vector<std::string> Lines(const std::string& strPath)
    {
        // A line is added only at its line end; text without one at the end of the file is
        // dropped, so such a line would be missing in the comparison.
        const std::vector<unsigned char> vec = QsReadHostFile(strPath);
        std::vector<std::string> vecLines;
        std::string strLine;
        for (unsigned char c : vec) {
            if (c != '\n') {
                strLine += static_cast<char>(c);
                continue;
            }
            vecLines.push_back(strLine);
            strLine.clear();
        }
        return vecLines;
    }
    /** The line of 16 sparse values fFirst, fFirst + 1, ..., each followed by a blank. */
    static std::string SparseLine(int nFirst)
    {
        // The blank after the last number belongs to the line, so the files are compared including
        // it.
        std::string str;
        for (int k = 0; k < 16; ++k)
            str += std::to_string(nFirst + k) + " ";
        return str;
    }
};

// Reads every file of a full dump back and compares it with the values put in by SetUp, then
// follows the progress reports through the sections in the order they are written.
TEST_F(CQsFullDumpTest, EverySectionHoldsTheSensorsValues)
{
    Open();
    // 128 + colour map 16 x 8 x 4 + two forward maps and the C-mode term of 16 x 8 x 8 each
    // + sparse maps 8 x 64 and (8 / 4 + 1) x 64 = 128 + 512 + 3072 + 512 + 192.
    const unsigned int nTotal = 4416;
    EXPECT_EQ(QsDx_QueryDeviceDebugDataTotleSize(m_hDevice), nTotal);
    // Six significant digits: the last interpolated left value 1234567.0 reads "1.23457e+06", 0.1 "0.1".
    std::vector<float> vecIntp = Floats(3, 0.0f);
    // Entries 46 and 47 are the last two of the third line (2 * 16 + 14 and + 15). They are
    // written after Open, so the dump must read the register at the time of the dump.
    vecIntp[46] = 0.1f;
    vecIntp[47] = 1234567.0f;
    m_sim.Registers().Write(0x700050, Bytes(vecIntp).data(), 3 * 64);
    CQsDumpProgress progress;
    ASSERT_EQ(QsDx_SaveDeviceDebugInfo(m_hDevice, m_folder.Path().c_str(), &progress, 0.0), 0);
    const std::string strDevice = m_folder.File("SN1234") + "/";

    const std::vector<std::string> vecAlgo = Lines(strDevice + "AlgoParamFile.txt");
    ASSERT_FALSE(vecAlgo.empty());
    // The 7 is the value SetUp wrote to register 0x600004.
    EXPECT_EQ(vecAlgo[0], "keXilinxReg_Algo_SupportSS : 7");

    // The colour map of the 64 x 48 colour camera is stored column by column, entry u x 48 + v holding
    // (u + 1, v); the dump reads its first 16 x 8 entries and writes one a line, in the order read.
    const std::vector<std::string> vecCenter = Lines(m_folder.File("ForwardMapDataCenter.txt"));
    // 16 x 8 = 128 entries are read from columns of 48, so they cover two full columns and 32
    // entries of a third. Entry 127 is 2 * 48 + 31 and holds (3, 31).
    ASSERT_EQ(vecCenter.size(), 128u);
    EXPECT_EQ(vecCenter[0], "1, 0");
    EXPECT_EQ(vecCenter[47], "1, 47");
    EXPECT_EQ(vecCenter[48], "2, 0");
    EXPECT_EQ(vecCenter[127], "3, 31");

    float arrCam[4] = {};
    float arrRT[12] = {};
    ASSERT_EQ(QsDebugUtils::LoadRGBCalibParam((strDevice + "RGBCalibParam.txt").c_str(), arrCam, arrRT), 0);
    const float arrCamWant[4] = {100.0f, 32.0f, 100.0f, 24.0f};
    // Three rows of four: the unit rotation with a zero in the last column of each row.
    const float arrRTWant[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(std::memcmp(arrCam, arrCamWant, sizeof(arrCam)), 0);
    EXPECT_EQ(std::memcmp(arrRT, arrRTWant, sizeof(arrRT)), 0);
    float fValue = 0.0f;
    float arrFirst[2] = {};
    float arrSecond[2] = {};
    unsigned int nWord = 0;
    ASSERT_EQ(
        QsDebugUtils::LoadRGBASyncParam((strDevice + "RGBASyncParam.txt").c_str(), fValue, arrFirst, arrSecond, nWord),
        0);
    EXPECT_EQ(fValue, 0.5f);
    EXPECT_EQ(arrFirst[0], 1.0f);
    EXPECT_EQ(arrFirst[1], 2.0f);
    EXPECT_EQ(arrSecond[0], 3.0f);
    EXPECT_EQ(arrSecond[1], 4.0f);
    EXPECT_EQ(nWord, 10u);

    // Forward maps at 16 / 4 x 8 / 4 entries, column by column as stored: entry (i, j) is the rectified
    // pixel (4 i, 4 j); the left map sends it to (4 i + 16, 4 j + 8), the right one to (2 i + 100, 4 j + 8).
    const std::vector<std::string> vecLeft = Lines(strDevice + "ForwardMapDataLeft.txt");
    const std::vector<std::string> vecRight = Lines(strDevice + "ForwardMapDataRight.txt");
    // Entry 1 is (0, 1), one step down: the left map gives (16, 12). Entry 2 is (1, 0), one step
    // across: (20, 8) on the left and (102, 8) on the right, since x moves only half as far there.
    const std::vector<std::string> vecLeftWant = {
        "16.000000, 8.000000", "16.000000, 12.000000", "20.000000, 8.000000", "20.000000, 12.000000",
        "24.000000, 8.000000", "24.000000, 12.000000", "28.000000, 8.000000", "28.000000, 12.000000"};
    const std::vector<std::string> vecRightWant = {
        "100.000000, 8.000000", "100.000000, 12.000000", "102.000000, 8.000000", "102.000000, 12.000000",
        "104.000000, 8.000000", "104.000000, 12.000000", "106.000000, 8.000000", "106.000000, 12.000000"};
    EXPECT_EQ(vecLeft, vecLeftWant);
    EXPECT_EQ(vecRight, vecRightWant);

    double arrQ[16] = {};
    ASSERT_EQ(QsMatrixUtils::LoadQMatrix((strDevice + "ForeCModeQMatrix.xml").c_str(), arrQ), 0);
    EXPECT_EQ(arrQ[0], -2.0);
    EXPECT_EQ(arrQ[5], 0.5);
    EXPECT_EQ(arrQ[15], 5.5);
    const std::vector<std::string> vecCLeft = Lines(strDevice + "ForwardCModeMapDataLeft.txt");
    const std::vector<std::string> vecCRight = Lines(strDevice + "ForwardCModeMapDataRight.txt");
    // 8 x 8 pixels, one line each. The map step of 4 does not thin out these maps.
    ASSERT_EQ(vecCLeft.size(), 64u);
    ASSERT_EQ(vecCRight.size(), 64u);
    EXPECT_EQ(vecCLeft[0], "0.000000, -1");
    EXPECT_EQ(vecCLeft[63], "63.000000, -1");
    // Pixel 3 of the right map holds 512 * 3 = 1536, which is 1.5 pixels.
    EXPECT_EQ(vecCRight[3], "-1, 1.500000");

    // Sparse maps, 16 values a line in six significant digits.
    struct SQsSparseCase
    {
        const char* pszName;
        size_t nLines;
        int arrFirst[3]; ///< the first values of line 0, line 1 and the last line
    };
    // Lines are 16 apart, so the last of eight starts at base + 112 (100 gives 212) and the last
    // of three at base + 32.
    const SQsSparseCase arrSparse[] = {
        {"fittingMapL_Intp.txt", 3, {0, 16, 32}},     {"fittingMapR_Intp.txt", 3, {1000, 1016, 1032}},
        {"fittingMapL.txt", 8, {100, 116, 212}},      {"fittingMapR.txt", 8, {200, 216, 312}},
        {"fittingCModeMapL.txt", 8, {300, 316, 412}}, {"fittingCModeMapR.txt", 8, {400, 416, 512}}};
    for (const SQsSparseCase& c : arrSparse) {
        const std::vector<std::string> vec = Lines(strDevice + c.pszName);
        ASSERT_EQ(vec.size(), c.nLines) << c.pszName;
        EXPECT_EQ(vec[0], SparseLine(c.arrFirst[0])) << c.pszName;
        EXPECT_EQ(vec[1], SparseLine(c.arrFirst[1])) << c.pszName;
        // Only the left interpolated map was changed above, and only in its last line; the other
        // files end with a regular line.
        const bool bEdited = std::strcmp(c.pszName, "fittingMapL_Intp.txt") == 0;
        EXPECT_EQ(vec.back(),
                  bEdited ? "32 33 34 35 36 37 38 39 40 41 42 43 44 45 0.1 1.23457e+06 " : SparseLine(c.arrFirst[2]))
            << c.pszName;
    }
    // The count of panels is not written to the file: the single value comes first, then one line
    // per panel with its angle and plane.
    EXPECT_EQ(Lines(strDevice + "AlgoSwingPlaneTable.txt"),
              (std::vector<std::string>{"2.5", "-10 0 0.125 -1 350", "10 0 -0.125 -1 350"}));
    EXPECT_TRUE(Exists(strDevice + "Other.txt"));

    // Interval 0: the matrix, 8 colour-map rows (64 bytes each), 2 + 2 forward-map rows (32), 8 + 8
    // C-mode rows (64), 3 + 8 + 8 sparse lines (128), then the forced report with done = total.
    ASSERT_EQ(progress.vecReports.size(), 1u + 8u + 4u + 16u + 19u + 1u);
    // The running sums by section are 128, 640, 768, 1792 and 4224. The total of 4416 counts the
    // forward maps at full size and the sparse maps otherwise, so the steps do not add up to it
    // and the last report jumps there.
    EXPECT_EQ(progress.vecReports[0].first, 128u);
    EXPECT_EQ(progress.vecReports[8].first, 128u + 8u * 64u);
    EXPECT_EQ(progress.vecReports[12].first, 640u + 4u * 32u);
    EXPECT_EQ(progress.vecReports[28].first, 768u + 16u * 64u);
    EXPECT_EQ(progress.vecReports[47].first, 1792u + 19u * 128u);
    EXPECT_EQ(progress.vecReports.back(), std::make_pair(nTotal, nTotal));
}

// Combines two events: a calibration block that cannot be read, whose code is kept until the end,
// and a cancel later on. The second half shows how far a missing sparse map reaches.
TEST_F(CQsFullDumpTest, CancelInTheCModeMapAndAFailedSyncRead)
{
    Open();
    // Without the colour-sync block the dump goes on and ends with the sensor's status.
    m_sim.Registers().Remove(0x10011C);
    CQsDumpProgress progress;
    // 15 times yes. The no comes after the third row of the left C-mode map, which is already
    // written, so the file has 3 * 8 = 24 lines.
    progress.nCancelAfter = 1 + 8 + 4 + 2; // the matrix, the colour map, the forward maps, two C-mode rows
    EXPECT_EQ(QsDx_SaveDeviceDebugInfo(m_hDevice, m_folder.Path().c_str(), &progress, 0.0),
              CQsSimSensor::s_nErrNoRegister);
    const std::string strDevice = m_folder.File("SN1234") + "/";
    // A failed read leaves no file behind, while the calibration file of the same camera is still
    // written.
    EXPECT_FALSE(Exists(strDevice + "RGBASyncParam.txt"));
    EXPECT_TRUE(Exists(strDevice + "RGBCalibParam.txt"));
    EXPECT_EQ(LineCount(strDevice + "ForwardCModeMapDataLeft.txt"), 3u * 8u);
    EXPECT_FALSE(Exists(strDevice + "ForwardCModeMapDataRight.txt"));
    EXPECT_FALSE(Exists(strDevice + "fittingMapL_Intp.txt"));
    EXPECT_FALSE(Exists(strDevice + "Other.txt"));

    // A sparse map that cannot be read skips its pair and nothing else.
    m_sim.Registers().Remove(0x700054);
    // A fresh folder, because files left by the first dump would hide what this one skips.
    CQsTempFolder second;
    // The colour-sync block is still missing as well, so the code is the same as before although
    // nobody cancels.
    ASSERT_EQ(QsDx_SaveDeviceDebugInfo(m_hDevice, second.Path().c_str(), nullptr, 0.0), CQsSimSensor::s_nErrNoRegister);
    // The left map could be read, but the two files of a pair are written together or not at all.
    EXPECT_FALSE(Exists(second.File("SN1234/fittingMapL_Intp.txt")));
    EXPECT_FALSE(Exists(second.File("SN1234/fittingMapR_Intp.txt")));
    EXPECT_EQ(LineCount(second.File("SN1234/fittingMapL.txt")), 8u);
    EXPECT_TRUE(Exists(second.File("SN1234/Other.txt")));
}

TEST_F(CQsFullDumpTest, AMapStepOfZeroGivesEmptyForwardMaps)
{
    // Written before Open, so the device starts with the step 0. It is the divisor for the size of
    // the forward maps and must give no entries rather than a division by zero.
    m_sim.Registers().WriteU32(0x710030, 0);
    Open();
    ASSERT_EQ(QsDx_SaveDeviceDebugInfo(m_hDevice, m_folder.Path().c_str(), nullptr, 0.0), 0);
    const std::string strDevice = m_folder.File("SN1234") + "/";
    ASSERT_TRUE(Exists(strDevice + "ForwardMapDataLeft.txt"));
    // The files are there but empty, so a reader can tell "no entries" from "not dumped".
    EXPECT_EQ(LineCount(strDevice + "ForwardMapDataLeft.txt"), 0u);
    EXPECT_EQ(LineCount(strDevice + "ForwardMapDataRight.txt"), 0u);
    EXPECT_EQ(LineCount(strDevice + "ForwardCModeMapDataLeft.txt"), 64u); // not scaled
    EXPECT_TRUE(Exists(strDevice + "Other.txt"));
}

TEST_F(CQsFullDumpTest, ALinkInTheAlgorithmFilesPlaceIsNotFollowed)
{
    Open();
    CQsTempFolder outside;
    const std::string strVictim = outside.WriteText("victim.txt", "keep me");
    // The device folder is made by hand, as the link has to be in it before the dump begins; the
    // dump accepts an existing folder.
    ASSERT_EQ(::mkdir(m_folder.File("SN1234").c_str(), 0755), 0);
    ASSERT_EQ(::symlink(strVictim.c_str(), m_folder.File("SN1234/AlgoParamFile.txt").c_str()), 0);
    // The link in the file's place does not make the dump fail; it still returns 0.
    ASSERT_EQ(QsDx_SaveDeviceDebugInfo(m_hDevice, m_folder.Path().c_str(), nullptr, 0.0), 0);
    const std::vector<unsigned char> vecVictim = QsReadHostFile(strVictim);
    EXPECT_EQ(std::string(vecVictim.begin(), vecVictim.end()), "keep me");
}

// Gives the two colour file readers texts with too few or too many numbers, a missing line, or
// something that is not a number. A reader must check everything before it writes to its outputs.
TEST(CQsDebugDumpTextTest, ColourFilesThatDoNotHoldTheirValuesAreRefused)
{
    CQsTempFolder folder;
    struct SQsCase
    {
        const char* pszText;
        bool bCalib; ///< a colour calibration file (else a colour-sync file)
    };
    const SQsCase arrCases[] = {
        {"CamInfo=1 2 3\nRTMatrix=1 0 0 0 0 1 0 0 0 0 1 0\n", true}, // three values for four
        {"CamInfo=1 2 3 4 5\nRTMatrix=1 0 0 0 0 1 0 0 0 0 1 0\n", true},
        {"CamInfo=1 2 3 4\n", true},
        {"CamInfo=1 2 x 4\nRTMatrix=1 0 0 0 0 1 0 0 0 0 1 0\n", true},
        {"Value=0.5\nFirst=1 2\nSecond=3 4\n", false},
        {"Value=0.5\nFirst=1 2\nSecond=3 4\nWord=-\n", false},
        {"Value=0.5\nFirst=1\nSecond=3 4\nWord=1\n", false},
        {"", false},
    };
    for (const SQsCase& c : arrCases) {
        const std::string strPath = folder.WriteText("file.txt", c.pszText);
        // Both arrays have 12 places, enough for either reader, and the 9s make any early write
        // visible.
        float arrA[12] = {9, 9, 9, 9};
        float arrB[12] = {9, 9};
        float fValue = 9.0f;
        unsigned int nWord = 9;
        const int nRet = c.bCalib ? QsDebugUtils::LoadRGBCalibParam(strPath.c_str(), arrA, arrB)
                                  : QsDebugUtils::LoadRGBASyncParam(strPath.c_str(), fValue, arrA, arrB, nWord);
        EXPECT_EQ(nRet, -89997) << c.pszText;
        EXPECT_EQ(arrA[0], 9.0f) << c.pszText; // outputs untouched
        EXPECT_EQ(nWord, 9u) << c.pszText;
    }
    // A missing file gives -1, unlike the -89997 for wrong content. The outputs are null, so this
    // also shows that they are not touched before the file is open.
    EXPECT_EQ(QsDebugUtils::LoadRGBCalibParam(folder.File("missing").c_str(), nullptr, nullptr), -1);
}

// Each number is divided by 1024 and printed with six decimals, except the marker, which is
// printed as a bare -1.
TEST(CQsDebugDumpTextTest, MapLinesInPixels)
{
    // Values are in 1/1024 pixel; -1 marks no value.
    EXPECT_EQ(QsDxDebugDump::FormatMapLine(2048, -1), "2.000000, -1\n");
    EXPECT_EQ(QsDxDebugDump::FormatMapLine(1536, -1), "1.500000, -1\n");
    // Only the exact value -1 is the marker: -1024 is a real coordinate and prints as -1.000000.
    EXPECT_EQ(QsDxDebugDump::FormatMapLine(-1, -1024), "-1, -1.000000\n");
    EXPECT_EQ(QsDxDebugDump::FormatMapLine(0, 512), "0.000000, 0.500000\n");
}

// Shows which refusals still report progress: a missing folder gives none, a null handle gives
// one.
TEST_F(CQsMaintenanceExportTest, DumpRefusals)
{
    Open();
    CQsDumpProgress progress;
    EXPECT_EQ(QsDx_SaveDeviceDebugInfo(m_hDevice, m_folder.File("missing").c_str(), &progress, 0.0), -1);
    EXPECT_TRUE(progress.vecReports.empty()); // no final report for a missing folder
    EXPECT_EQ(QsDx_SaveDeviceDebugInfo(nullptr, m_folder.Path().c_str(), &progress, 0.0), -79995);
    // The same object is used for both calls, so this single report comes from the null handle;
    // done and total are both 0.
    ASSERT_EQ(progress.vecReports.size(), 1u);
    EXPECT_EQ(progress.vecReports[0], std::make_pair(0u, 0u));
    EXPECT_EQ(QsDx_SaveDeviceDebugInfo(m_hDevice, nullptr, nullptr, 0.0), -79931);
}

} // namespace
