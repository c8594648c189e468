// The exported maintenance and debug functions and the device debug-data
// dump, through the API against the simulated sensor.
#include "tests/maintenance/MaintenanceSimFixture.h"

#include <sys/stat.h>

#include "QsDebugUtils.h"
#include "api/QsDxDebugDump.h"
#include "core/QsSDKAppHelper.h"

namespace {

class CQsMaintenanceExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_profile.Install(m_sim, m_param);
        m_maint.Install(m_sim);
        ASSERT_TRUE(m_sim.StartOnLoopback());
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
    }
    void TearDown() override
    {
        if (m_hDevice != nullptr) QsDx_CloseDevice(m_hDevice);
        QsDx_Destroy();
        m_sim.Stop();
    }
    void Open(const char* pszDeviceId = "SN1234")
    {
        SQsDxEyeDeviceInfoEx info = QsSimDeviceRecord(m_sim.GetAddress(), "maintenance-key");
        info.nImageWidth = s_nWidth;
        info.nImageHeight = s_nHeight;
        std::strncpy(info.szDeviceID, pszDeviceId, sizeof(info.szDeviceID) - 1);
        int nErr = 1;
        m_hDevice = QsDx_OpenDevice(reinterpret_cast<const SQsDxBivaneInfo*>(&info), nullptr, &nErr);
        ASSERT_NE(m_hDevice, nullptr) << nErr;
        m_sim.ClearRequests();
    }
    std::vector<uint32_t> LastDebugWords() const
    {
        const auto vec = m_sim.GetRequests(200);
        std::vector<uint32_t> vecWords;
        if (vec.empty()) return vecWords;
        for (size_t n = 0; n + 4 <= vec.back().vecPayload.size(); n += 4) vecWords.push_back(vec.back().Word(n));
        return vecWords;
    }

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
        ++nAsked;
        return nCancelAfter < 0 || nAsked <= nCancelAfter;
    }
    std::vector<std::pair<unsigned int, unsigned int>> vecReports;
    int nAsked = 0;
    int nCancelAfter = -1;
};

size_t LineCount(const std::string& strPath)
{
    const std::vector<unsigned char> vec = QsReadHostFile(strPath);
    return static_cast<size_t>(std::count(vec.begin(), vec.end(), '\n'));
}

bool Exists(const std::string& strPath)
{
    struct stat st;
    return ::lstat(strPath.c_str(), &st) == 0;
}

TEST_F(CQsMaintenanceExportTest, DebugFunctionsReachTheDebugService)
{
    Open();
    struct SQsCase
    {
        const char* pszWhat;
        std::function<int()> fnCall;
        std::vector<uint32_t> vecWords;
    };
    const std::vector<SQsCase> vecCases{
        {"free frame rate on", [&] { return QsDx_EnableFreeFrameRate(m_hDevice, 1); }, {10, 0x88}},
        {"free frame rate off", [&] { return QsDx_EnableFreeFrameRate(m_hDevice, 0); }, {10, 0x8A}},
        {"C-mode image", [&] { return QsDx_EnableCModeImage(m_hDevice, 0x101); }, {26, 1}},
    };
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
    EXPECT_EQ(arrCounters[1], 5u);
    EXPECT_EQ(QsDx_GetSwingInterruptInfo(m_hDevice, nullptr), -59998);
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
    EXPECT_EQ(QsDx_SetEthSendDataLength(nullptr, 1), -80000);
    EXPECT_EQ(QsDx_GetSwingLogCount(nullptr), 0);
    nStatus = 0;
    EXPECT_EQ(QsDx_GetRTCStatus(nullptr, &nStatus), 0);
    EXPECT_EQ(nStatus, -80000);
    EXPECT_EQ(QsDx_IsEnterDebugMode(nullptr, &nStatus), 0);
    EXPECT_EQ(nStatus, -80000);
    EXPECT_EQ(QsDx_EnterDebugMode(nullptr, 1), -80000);
}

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
    EXPECT_EQ(QsDx_SendDataToPeta(m_hDevice, nullptr, 4), -79931);
    EXPECT_EQ(QsDx_GetProjectType(m_hDevice), 1);
    EXPECT_EQ(QsDx_GetProjectType(nullptr), -79995);

    int nStatus = 12345;
    EXPECT_EQ(QsDx_EnableAutoRotateSwingToStopAngle(m_hDevice, 0), 0);
    EXPECT_EQ(QsDx_IsEnableAutoRotateSwingToStopAngle(m_hDevice, &nStatus), 0);
    EXPECT_EQ(nStatus, 12345); // untouched on success
    EXPECT_EQ(QsDx_IsEnableAutoRotateSwingToStopAngle(nullptr, &nStatus), 0);
    EXPECT_EQ(nStatus, -79995);
    EXPECT_EQ(QsDx_GetTessilImageDataMode(m_hDevice, &nStatus), 0);
    EXPECT_EQ(nStatus, 0);
    EXPECT_EQ(QsDx_QueryCurDataMode(nullptr), 0);

    // A laser sensor has no custom-data area 4.
    unsigned int nLength = 8;
    unsigned char byBuffer[8];
    EXPECT_EQ(QsDx_WriteCustomData(m_hDevice, byBuffer, 8), -80000);
    EXPECT_EQ(QsDx_ReadCustomData(m_hDevice, byBuffer, &nLength), -80000);
    EXPECT_EQ(QsDx_ReadCustomData(m_hDevice, byBuffer, nullptr), -79993);
    EXPECT_EQ(QsDx_WriteCustomData(nullptr, byBuffer, 8), -79995);
}

TEST_F(CQsMaintenanceExportTest, DumpWritesItsFolderAndReportsProgress)
{
    Open();
    const unsigned int nTotal = QsDx_QueryDeviceDebugDataTotleSize(m_hDevice);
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
    EXPECT_EQ(std::memcmp(arrQ, arrDevice, sizeof(arrQ)), 0);
    EXPECT_EQ(LineCount(strDevice + "/ForwardMapDataLeft.txt"), s_nWidth * s_nHeight);
    EXPECT_EQ(LineCount(strDevice + "/ForwardMapDataRight.txt"), s_nWidth * s_nHeight);
    const std::vector<unsigned char> vecLeft = QsReadHostFile(strDevice + "/ForwardMapDataLeft.txt");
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
    EXPECT_EQ(progress.vecReports[1].first, 128u + s_nWidth * 8u);
    EXPECT_EQ(progress.vecReports.back(), std::make_pair(nTotal, nTotal));

    // A long interval: only the final report; an existing folder is reused.
    CQsDumpProgress quiet;
    ASSERT_EQ(QsDx_SaveDeviceDebugInfo(m_hDevice, m_folder.Path().c_str(), &quiet, 60000.0), 0);
    EXPECT_EQ(quiet.vecReports.size(), 1u);
    ASSERT_EQ(QsDx_SaveDeviceDebugInfo(m_hDevice, m_folder.Path().c_str(), nullptr, 0.0), 0);
}

TEST_F(CQsMaintenanceExportTest, CancelDuringTheLeftMapStopsTheDump)
{
    Open();
    CQsDumpProgress progress;
    progress.nCancelAfter = 3; // the matrix and two rows of the left map
    ASSERT_EQ(QsDx_SaveDeviceDebugInfo(m_hDevice, m_folder.Path().c_str(), &progress, 0.0), 0);
    const std::string strDevice = m_folder.File("SN1234");
    EXPECT_EQ(LineCount(strDevice + "/ForwardMapDataLeft.txt"), 3u * s_nWidth);
    EXPECT_FALSE(Exists(strDevice + "/ForwardMapDataRight.txt"));
    EXPECT_FALSE(Exists(strDevice + "/Other.txt"));
    EXPECT_EQ(progress.nAsked, 5); // the final report asks again, and reports nothing after a no
    EXPECT_EQ(progress.vecReports.size(), 3u);
}

TEST_F(CQsMaintenanceExportTest, DumpNeverLeavesTheCallersFolder)
{
    Open("../escape");
    CQsTempFolder outside;
    const std::string strInner = m_folder.File("inner");
    ASSERT_EQ(::mkdir(strInner.c_str(), 0755), 0);
    ASSERT_EQ(QsDx_SaveDeviceDebugInfo(m_hDevice, strInner.c_str(), nullptr, 0.0), 0);
    EXPECT_TRUE(Exists(strInner + "/.._escape/ForeQMatrix.xml"));
    EXPECT_FALSE(Exists(m_folder.File("escape")));

    // A device folder that is a link to elsewhere is refused; a link in a file's place is not followed.
    const std::string strLinked = m_folder.File("linked");
    ASSERT_EQ(::mkdir(strLinked.c_str(), 0755), 0);
    ASSERT_EQ(::symlink(outside.Path().c_str(), (strLinked + "/.._escape").c_str()), 0);
    EXPECT_EQ(QsDx_SaveDeviceDebugInfo(m_hDevice, strLinked.c_str(), nullptr, 0.0), -59998);
    EXPECT_FALSE(Exists(outside.File("ForeQMatrix.xml")));

    const std::string strVictim = outside.WriteText("victim.txt", "keep me");
    const std::string strMap = strInner + "/.._escape/ForwardMapDataLeft.txt";
    ASSERT_EQ(::unlink(strMap.c_str()), 0);
    ASSERT_EQ(::symlink(strVictim.c_str(), strMap.c_str()), 0);
    ASSERT_EQ(QsDx_SaveDeviceDebugInfo(m_hDevice, strInner.c_str(), nullptr, 0.0), 0);
    const std::vector<unsigned char> vecVictim = QsReadHostFile(strVictim);
    EXPECT_EQ(std::string(vecVictim.begin(), vecVictim.end()), "keep me");
}

/** The same sensor with a colour camera. */
class CQsColorDumpTest : public CQsMaintenanceExportTest
{
protected:
    void SetUp() override
    {
        m_param.bColorCamera = true;
        CQsMaintenanceExportTest::SetUp();
    }
};

TEST_F(CQsColorDumpTest, ColourCameraAddsItsMapToTheCallersFolder)
{
    Open();
    EXPECT_EQ(QsDx_QueryDeviceDebugDataTotleSize(m_hDevice), 128u + s_nWidth * s_nHeight * (4u + 16u));
    ASSERT_EQ(QsDx_SaveDeviceDebugInfo(m_hDevice, m_folder.Path().c_str(), nullptr, 0.0), 0);
    // The colour map is not readable from this sensor's calibration store: the file stays empty.
    EXPECT_TRUE(Exists(m_folder.File("ForwardMapDataCenter.txt")));
    EXPECT_EQ(LineCount(m_folder.File("ForwardMapDataCenter.txt")), 0u);
    EXPECT_FALSE(Exists(m_folder.File("SN1234/ForwardMapDataCenter.txt")));
}

TEST(CQsDebugDumpTextTest, MapLinesInPixels)
{
    // Values are in 1/1024 pixel; -1 marks no value.
    EXPECT_EQ(QsDxDebugDump::FormatMapLine(2048, -1), "2.000000, -1\n");
    EXPECT_EQ(QsDxDebugDump::FormatMapLine(1536, -1), "1.500000, -1\n");
    EXPECT_EQ(QsDxDebugDump::FormatMapLine(-1, -1024), "-1, -1.000000\n");
    EXPECT_EQ(QsDxDebugDump::FormatMapLine(0, 512), "0.000000, 0.500000\n");
}

TEST_F(CQsMaintenanceExportTest, DumpRefusals)
{
    Open();
    CQsDumpProgress progress;
    EXPECT_EQ(QsDx_SaveDeviceDebugInfo(m_hDevice, m_folder.File("missing").c_str(), &progress, 0.0), -1);
    EXPECT_TRUE(progress.vecReports.empty()); // no final report for a missing folder
    EXPECT_EQ(QsDx_SaveDeviceDebugInfo(nullptr, m_folder.Path().c_str(), &progress, 0.0), -79995);
    ASSERT_EQ(progress.vecReports.size(), 1u);
    EXPECT_EQ(progress.vecReports[0], std::make_pair(0u, 0u));
    EXPECT_EQ(QsDx_SaveDeviceDebugInfo(m_hDevice, nullptr, nullptr, 0.0), -79931);
}

} // namespace
