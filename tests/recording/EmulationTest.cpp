// Emulation mode against the simulated sensor: a line detected live is saved
// with its images (laser file), replayed through emulation with a recorded
// configuration, and gives the same points, which are the scene's; the
// switch, the resolution and the refusals of files that are missing, cut,
// too long or malformed.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/QsSimDeviceRecord.h"
#include "core/QsCoreStandIns.h"
#include "core/QsSDKAppHelper.h"
#include "device/QsXilinxTessilDevice.h"
#include "services/QsHardwareLaserAlgo.h"
#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimEmulation.h"
#include "sim/QsSimSensor.h"
#include "tests/recording/RecordingTestUtil.h"
#include "tests/common/QsFileTraps.h"

#include "QsDebugUtils.h"
#include "QsImageUtils.h"
#include "QsUtils.h"

#include "QsDxSDK.h"

namespace {

// Drives the exported emulation calls against a simulated sensor on loopback and calls the file
// loaders behind them directly. The fixture opens a device on a scene whose profile can be
// computed by hand. A live shot is saved as two images and a parameter file, emulation is switched
// on, a parameter folder is loaded, and the saved pair is pushed back to give a line again. The
// first load of a new resolution writes it and fails with -79914, so a configuration takes two
// calls. The remaining tests feed in damaged files and check the error code, and that the sensor
// or the output stays untouched.
constexpr int s_nPoints = 64;

// One full sweep takes 16 frames, so frames 0 to 3 lie in its first quarter and have four
// different centres.
constexpr uint32_t s_nSweepFrames = 16;

/**
 * The scene's profile, worked out by hand: the box (half width 10 mm, 40 mm
 * high on the floor at 400 mm) sweeps across the line with its centre at
 * c = 0.25 x 64 x sin(2 pi f / 16) for frame f (0, 6.12, 11.31, 14.78 for
 * frames 0 to 3); point i lies at y = i - 32, so |y - c| < 10 gives z = 360 mm,
 * else 400 mm.
 */
float ExpectedZ(int i, uint32_t nFrame = 0)
{
    const double dCentre = 16.0 * std::sin(2.0 * 3.14159265358979 * nFrame / s_nSweepFrames);
    // The comparison is strict. In frame 0 the points 23 to 41 give 360, while point 22 lies
    // exactly 10 from the centre and gives 400. In frame 1 the centre is 6.12, so y runs from -3
    // to 16, which is points 29 to 48.
    return std::fabs((i - 32) - dCentre) < 10.0 ? 360.0f : 400.0f;
}

// Asks twice: with a null buffer for the count, then with a buffer of that size. The vector is cut
// to the count the second call reports. A failed first call or a count of zero gives an empty
// vector, so callers compare the size before they index.
std::vector<SQsDx3DPosition> CurrentPoints(void* hDevice)
{
    int nCount = 0;
    if (QsDx_GetLaser3DResult(hDevice, nullptr, &nCount) != 0 || nCount <= 0) return {};
    std::vector<SQsDx3DPosition> vec(static_cast<size_t>(nCount));
    QsDx_GetLaser3DResult(hDevice, vec.data(), &nCount);
    vec.resize(static_cast<size_t>(nCount));
    return vec;
}

// Each test gets its own folder, sensor, scene and open device. The folder is declared first and
// so destroyed last, after the sensor objects.
class CQsEmulationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The profile, the scene and the register contents are set up before the sensor starts,
        // because opening the device already talks to it.
        m_profile.Install(m_sim);
        m_scene.nPoints = s_nPoints;
        m_scene.nSweepFrames = s_nSweepFrames;
        m_emulation.Install(m_sim, m_scene);
        // The sensor's emulated resolution before a configuration is loaded.
        const uint32_t arrResolution[2] = {1280, 1024};
        // This differs from the 64 x 64 of the recordings, so the first configuration in a test
        // finds a mismatch and has to write the new resolution.
        m_sim.Registers().Write(0x10023C, reinterpret_cast<const unsigned char*>(arrResolution), sizeof(arrResolution));
        ASSERT_TRUE(m_sim.StartOnLoopback());
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
        int nErr = 1;
        m_hDevice = QsSimOpenDevice(m_sim.GetAddress(), "emulation-key", &nErr);
        ASSERT_NE(m_hDevice, nullptr) << nErr;
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when the handle may still be null.
        // The device is closed while the library and the sensor are still up, and the sensor stops
        // last.
        if (m_hDevice != nullptr) QsDx_CloseDevice(m_hDevice);
        QsDx_Destroy();
        m_sim.Stop();
    }

    /** The parameter folder of a recording: emulated resolution 64 x 64 and scan settings, the Q matrix. */
    std::string WriteParamFolder(int nProcMode, double dSpeed)
    {
        // The checks in this helper are EXPECT, since an ASSERT returns without a value and
        // compiles only in a void function.
        const std::string strDir = m_folder.File("param");
        EXPECT_EQ(QsFilesUtils::CreateDir(strDir.c_str()), 0);
        QsDebugUtils::OtherParam other;
        // Mode 1 lets the scan settings, such as the run speed, reach the laser tool; with mode 0
        // the tool keeps its own. The tests choose the mode for that effect.
        other.nPointCloudProcMode = nProcMode;
        other.dRunSpeed = dSpeed;
        other.dFixedStep = 0.5;
        other.nEncoderResolution = 1000;
        EXPECT_EQ(QsDebugUtils::SaveOtherParam((strDir + "/Other.txt").c_str(), s_nPoints, 64, other), 0);
        double arrQ[16] = {};
        arrQ[0] = arrQ[5] = 1.0;
        arrQ[3] = -32.0;
        arrQ[7] = -32.0;
        // Taken as a row-major reprojection matrix, the depth is 1000 / (0.01 x disparity), so the
        // floor at 400 mm corresponds to a disparity of 250.
        arrQ[11] = 1000.0;
        arrQ[14] = 0.01;
        EXPECT_EQ(QsMatrixUtils::SaveQMatrix((strDir + "/ForeQMatrix.xml").c_str(), arrQ), 0);
        // Two swing panels: value 0.25, then angle and plane a, b, c, d of each.
        m_folder.Write("param/AlgoSwingPlaneTable.txt", "0.25\n10 0 0 1 -400\n20 0.5 0 1 -390\n");
        return strDir;
    }
    /** The next live single shot saved as a laser file of Base(nShot); its points. */
    std::vector<SQsDx3DPosition> RecordLiveShot(int nShot = 0)
    {
        // Only shot 0 begins the laser tool, so a test has to record shot 0 first and end the tool
        // itself. Further shots reuse the tool while the scene sweeps on, so shot n sees frame n.
        if (nShot == 0) {
            EXPECT_EQ(QsDx_BeginDetectLaser(m_hDevice), 0);
        }
        EXPECT_EQ(QsDx_DetectLaser(m_hDevice, 1), 0);
        // Saving takes the line just detected, so the detection has to come first; a save without
        // one is refused with -79989.
        EXPECT_EQ(QsDx_SaveLaserFile(m_hDevice, Base(nShot).c_str()), 0);
        return CurrentPoints(m_hDevice);
    }
    // A path without an ending: the library adds _L.bmp, _R.bmp and _para_verilog.txt to it.
    std::string Base(int nShot = 0) const { return m_folder.File("shot" + std::to_string(nShot)); }

    CQsRecordingFolder m_folder;
    CQsSimSensor m_sim;
    CQsSimDeviceProfile m_profile;
    SQsSimLaserSceneParam m_scene;
    CQsSimEmulation m_emulation;
    void* m_hDevice = nullptr;
};

TEST_F(CQsEmulationTest, RecordedScanReplaysToTheSameLinesWhichAreTheScenes)
{
    // A scan of four shots while the box sweeps: each saved with its images.
    constexpr int s_nShots = 4;
    std::vector<std::vector<SQsDx3DPosition>> vecLive;
    for (int n = 0; n < s_nShots; ++n) {
        vecLive.push_back(RecordLiveShot(n));
        ASSERT_EQ(vecLive.back().size(), size_t(s_nPoints)) << n;
        // The live line is checked against the hand-computed scene first. The comparison with the
        // replay further down then shows more than two equal but wrong results.
        for (int i = 0; i < s_nPoints; ++i) EXPECT_FLOAT_EQ(vecLive.back()[size_t(i)].point.z, ExpectedZ(i, n)) << n << " " << i;
        for (const char* psz : {"_L.bmp", "_R.bmp", "_para_verilog.txt"})
            ASSERT_EQ(QsFilesUtils::IsFileExist((Base(n) + psz).c_str(), 0), 0) << psz;
    }

    // Mode 1 and a speed of 25 make the transfer of the scan settings to the tool visible below.
    const std::string strParam = WriteParamFolder(1, 25.0);
    ASSERT_EQ(QsDx_EnableEmulationMode(m_hDevice, 1), 0);
    // Starts at 1 so that the 0 checked below must have been written by the call. The switch
    // itself is the return value, and the status comes back through the pointer.
    int nStatus = 1;
    EXPECT_EQ(QsDx_IsEnableEmulationMode(m_hDevice, &nStatus), 1);
    EXPECT_EQ(nStatus, 0);
    // The recording's resolution differs from the sensor's: written, and the sensor must restart.
    EXPECT_EQ(QsDx_ConfigEmulationParam(m_hDevice, m_folder.Path().c_str(), strParam.c_str(), Base().c_str()), -79914);
    // Although the call returned an error, the new resolution is already on the sensor. A caller
    // must not take -79914 to mean that nothing changed.
    unsigned int arrResolution[2] = {0, 0};
    ASSERT_EQ(QsDx_GetEmulationResolution(m_hDevice, arrResolution), 0);
    EXPECT_EQ(arrResolution[0], unsigned(s_nPoints));
    EXPECT_EQ(arrResolution[1], 64u);
    // After the restart the resolution is equal and the rest is loaded; the scan settings reach the tool.
    ASSERT_EQ(QsDx_ConfigEmulationParam(m_hDevice, m_folder.Path().c_str(), strParam.c_str(), Base().c_str()), 0);
    double dSpeed = 0.0;
    ASSERT_EQ(QsDx_GetLaserObjRunSpeedValue(m_hDevice, &dSpeed), 0);
    EXPECT_DOUBLE_EQ(dSpeed, 25.0);
    // The ROIs of the parameter file went to the sensor as {x, x + width, y, y + height}: the
    // dump's file holds the 64 x 64 image size in the sensor-ROI lines.
    std::vector<unsigned char> vecROI;
    ASSERT_TRUE(m_sim.Registers().Read(0x40006C, vecROI));
    int32_t arrROI[16] = {};
    std::memcpy(arrROI, vecROI.data(), sizeof(arrROI));
    // Both x and the width read 64 from the file, so the pair is 64 and 64 + 64 = 128.
    EXPECT_EQ(arrROI[0], 64);
    EXPECT_EQ(arrROI[1], 128);
    // The swing-panel table packed as count, value, then five floats a panel.
    const std::vector<unsigned char> vecPanels = m_emulation.GetSwingPanelTable();
    // Eight bytes hold the count and the value, and each panel takes five floats of four bytes,
    // which makes 48 bytes for two panels.
    ASSERT_EQ(vecPanels.size(), 8u + 2u * 20u);
    uint32_t nPanels = 0;
    float arrPanel[11] = {};
    std::memcpy(&nPanels, vecPanels.data(), 4);
    // The 44 bytes after the count are 11 floats: the value, then angle, a, b, c and d of the
    // first panel and of the second.
    std::memcpy(arrPanel, vecPanels.data() + 4, sizeof(arrPanel));
    EXPECT_EQ(nPanels, 2u);
    const float arrWant[11] = {0.25f, 10, 0, 0, 1, -400, 20, 0.5f, 0, 1, -390};
    for (int i = 0; i < 11; ++i) EXPECT_FLOAT_EQ(arrPanel[i], arrWant[i]) << i;
    {
        // Read back through the algorithm service.
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        // The two interfaces live in this block only, so they are released before the replay
        // starts and well before TearDown closes the device.
        ASSERT_TRUE(QsSDKAppHelper::ConvertDetectDevice<IQsOrdaneDevice>(m_hDevice, spDevice.Receive()));
        CQsAutoRelease<IQsHardwareLaserAlgo> spAlgo;
        ASSERT_TRUE(spDevice->QueryHardwareLaserAlgo(spAlgo.Receive()));
        unsigned int nRead = 0;
        int nReadStatus = 1;
        float fValue = 0.0f;
        const SQsPanelCalibData* pRead = spAlgo->ReadSwingPanelParam(nRead, &nReadStatus, fValue);
        EXPECT_EQ(nReadStatus, 0);
        ASSERT_EQ(nRead, 2u);
        ASSERT_NE(pRead, nullptr);
        EXPECT_FLOAT_EQ(fValue, 0.25f);
        // Index 1 is the second line of the table, 20 0.5 0 1 -390, so its angle is 20 and the
        // last plane value is -390.
        EXPECT_FLOAT_EQ(pRead[1].fAngle, 20.0f);
        EXPECT_FLOAT_EQ(pRead[1].arrPlane[3], -390.0f);
    }

    // Replayed in another order than recorded: each pushed pair gives its own shot's line.
    for (int n : {2, 0, 3, 1}) {
        // The order 2, 0, 3, 1 does not follow the sweep. As the box centre differs in each shot,
        // a replay that took the scene's current frame or the previous pair would give other
        // heights.
        ASSERT_EQ(QsDx_EmulationDetectLaser(m_hDevice, Base(n).c_str()), 0) << n;
        const std::vector<SQsDx3DPosition> vecReplay = CurrentPoints(m_hDevice);
        const std::vector<SQsDx3DPosition>& vecShot = vecLive[size_t(n)];
        ASSERT_EQ(vecReplay.size(), vecShot.size()) << n;
        for (size_t i = 0; i < vecShot.size(); ++i) {
            EXPECT_FLOAT_EQ(vecReplay[i].point.x, vecShot[i].point.x) << n << " " << i;
            EXPECT_FLOAT_EQ(vecReplay[i].point.y, vecShot[i].point.y) << n << " " << i;
            EXPECT_FLOAT_EQ(vecReplay[i].point.z, vecShot[i].point.z) << n << " " << i;
        }
    }
    // The live shots are not in this count; it holds one for each of the four replays.
    EXPECT_EQ(m_emulation.GetEmulatedCount(), uint32_t(s_nShots));
    QsDx_EndDetectLaser(m_hDevice);
}

TEST_F(CQsEmulationTest, UntrustedFilesAreRefusedBeforeAnythingIsSent)
{
    RecordLiveShot();
    // The tool is ended here, so the configuration calls below run without one. Mode 0 in the
    // parameter folder fits that, as no setting has to reach a tool.
    QsDx_EndDetectLaser(m_hDevice);
    const std::string strParam = WriteParamFolder(0, 99.0);
    ASSERT_EQ(QsDx_EnableEmulationMode(m_hDevice, 1), 0);
    const auto fnConfig = [&] {
        return QsDx_ConfigEmulationParam(m_hDevice, m_folder.Path().c_str(), strParam.c_str(), Base().c_str());
    };
    ASSERT_EQ(fnConfig(), -79914); // the recording's resolution written once
    // A good run before the damage shows that the folder is complete, so a code in the table below
    // comes from the planted file.
    ASSERT_EQ(fnConfig(), 0);
    // WriteParamFolder does not create this file, and the configuration above succeeded without
    // it. It is optional, and removing it is enough to undo a planted one.
    const std::string strAlgo = strParam + "/AlgoParamFile.txt";
    const std::string strQ = strParam + "/ForeQMatrix.xml";
    const std::string strVerilog = Base() + "_para_verilog.txt";
    // The good texts are kept so that a later case, or the final check, can put them back.
    const std::string strQText = CQsFileTraps::Read(strQ);
    const std::string strVerilogText = CQsFileTraps::Read(strVerilog);
    const auto fnPut = [](const std::string& strPath, const std::string& strText) {
        // The old entry goes first because it may be a FIFO: opening that for writing would block
        // until somebody reads, and the text would not end up in a regular file.
        std::remove(strPath.c_str());
        if (std::FILE* p = std::fopen(strPath.c_str(), "wb")) {
            std::fwrite(strText.data(), 1, strText.size(), p);
            std::fclose(p);
        }
    };
    const auto fnFifo = [](const std::string& strPath) {
        // mkfifo fails if the name already exists, so the regular file has to go first.
        std::remove(strPath.c_str());
        ::mkfifo(strPath.c_str(), 0644);
    };
    // The cases build on each other, because each plants its fault in the folder the previous one
    // left. Their order therefore matters, and a new case has to repair what the one before it
    // damaged.
    const struct
    {
        const char* pszCase;
        std::function<void()> fnPlant;
        int nCode;
    } arrCases[] = {
        {"a cut AlgoParamFile.txt", [&] { fnPut(strAlgo, "keXilinxReg_Algo_SupportSS : 1\nTu : 1.5\n"); }, -89997},
        {"an empty AlgoParamFile.txt", [&] { fnPut(strAlgo, ""); }, -89997},
        {"a FIFO as AlgoParamFile.txt", [&] { fnFifo(strAlgo); }, -89981},
        {"a Q matrix that is not finite",
         [&] {
             // The FIFO of the case before is removed, as it would otherwise still give -89981 and
             // hide the answer for the matrix.
             std::remove(strAlgo.c_str());
             fnPut(strQ, "<QMatrix>\n<row>nan 0 0 0</row>\n<row>0 1 0 0</row>\n<row>0 0 1 0</row>\n<row>0 0 0 1</row>\n");
         },
         -59998},
        {"a FIFO as the parameter file", [&] { fnPut(strQ, strQText), fnFifo(strVerilog); }, -89997},
    };
    for (const auto& c : arrCases) {
        c.fnPlant();
        // Requests of earlier calls are dropped, so the check below sees only what this
        // configuration sent.
        m_sim.ClearRequests();
        EXPECT_EQ(fnConfig(), c.nCode) << c.pszCase;
        EXPECT_TRUE(m_sim.GetRequests(2).empty()) << c.pszCase << ": nothing is sent to the sensor";
    }
    // This replaces the last FIFO with the good file. The success that follows shows that the
    // refusals left nothing behind that blocks a later configuration.
    fnPut(strVerilog, strVerilogText);
    ASSERT_EQ(fnConfig(), 0);

    // Pushed pairs: the parameter file, then each image's head is checked before any pixel is read.
    const auto fnPair = [&](const std::string& strName) {
        // Copies the recorded shot under a new name, so that a case spoils its own pair only. The
        // copies are made while the table below is built, before the first fault is planted.
        const std::string strBase = m_folder.File(strName);
        for (const char* psz : {"_L.bmp", "_R.bmp", "_para_verilog.txt"})
            EXPECT_EQ(std::system(("cp '" + Base() + psz + "' '" + strBase + psz + "'").c_str()), 0);
        return strBase;
    };
    // The head of a bitmap without pixels: 14 bytes of file header and 40 of info header make 54.
    // Offset 14 holds the info header's size, and width and height follow at 18 and 22.
    std::string strHuge = "BM" + std::string(52, '\0');
    strHuge[14] = 40;
    const uint32_t arrSize[2] = {6000, 6000};
    std::memcpy(&strHuge[18], arrSize, sizeof(arrSize));
    // The last row has no pixels either, yet it gives -79926 and not the -89997 of a cut image, so
    // the size limit is applied before the missing pixels are noticed.
    const struct
    {
        const char* pszCase;
        std::string strBase;
        std::function<void(const std::string&)> fnPlant;
        int nCode;
    } arrPushes[] = {
        {"a parameter file that is not numbers", fnPair("words"),
         [&](const std::string& b) { fnPut(b + "_para_verilog.txt", "left\nright\nup\ndown\nin\nout\n"); }, -89997},
        {"a FIFO as the left image", fnPair("fifo"), [&](const std::string& b) { fnFifo(b + "_L.bmp"); }, -89981},
        {"a folder as the right image", fnPair("folder"),
         [&](const std::string& b) {
             // mkdir fails on an existing name, so the copied image has to be removed first.
             std::remove((b + "_R.bmp").c_str());
             ::mkdir((b + "_R.bmp").c_str(), 0755);
         },
         -89981},
        {"an image of 6000 x 6000", fnPair("huge"), [&](const std::string& b) { fnPut(b + "_L.bmp", strHuge); }, -79926},
    };
    for (const auto& c : arrPushes) {
        c.fnPlant(c.strBase);
        EXPECT_EQ(QsDx_PushEmulationDetectImageData(m_hDevice, c.strBase.c_str()), c.nCode) << c.pszCase;
        // The detecting call reports the same code as the plain push. No tool is open at this
        // point, but the fault in the files is reported before the missing tool would be.
        EXPECT_EQ(QsDx_EmulationDetectLaser(m_hDevice, c.strBase.c_str()), c.nCode) << c.pszCase;
    }
    // The simulated sensor also counts the pushes it refuses, so zero means that none of these
    // pairs was sent at all.
    EXPECT_EQ(m_emulation.GetPushCount(), 0u);
}

// File-level state, because the line callback is a plain function and the test passes it no user
// pointer. The counter is the signal to the waiting test, and the mutex guards the heights.
std::atomic<int> s_nLines{0};
std::mutex s_mutexLine;
std::vector<float> s_vecZ;

// Runs on the device's thread. It keeps the heights of the latest line only and raises the counter
// after they are stored, so a test that sees the counter rise finds a complete line.
int OnLine(SQsDx3DPosition* pPoints, SQsDx2DPosition*, int nCount, unsigned long long, double, double,
           SQsDxImageData*, SQsDxImageData*, void*)
{
    {
        std::lock_guard<std::mutex> lock(s_mutexLine);
        s_vecZ.clear();
        for (int i = 0; i < nCount; ++i) s_vecZ.push_back(pPoints[i].point.z);
    }
    ++s_nLines;
    return 0;
}

TEST_F(CQsEmulationTest, PushedPairIsTriggeredAndArrivesAsALiveLine)
{
    RecordLiveShot();
    ASSERT_EQ(QsDx_EnableEmulationMode(m_hDevice, 1), 0);
    // The counter is static and outlives a test, so it is reset before detection starts; a value
    // left over would end the wait at once. The heights need no reset, as the callback clears
    // them.
    s_nLines = 0;
    ASSERT_EQ(QsDx_StartAutoDetect(m_hDevice, 0, &OnLine, nullptr), 0);
    ASSERT_EQ(QsDx_PushEmulationDetectImageData(m_hDevice, Base().c_str()), 0);
    ASSERT_TRUE(QsWaitUntil([] { return s_nLines.load() >= 1; }, 3000));
    // Detection is stopped before the heights are copied, so the test compares one settled line.
    EXPECT_EQ(QsDx_StopAutoDetect(m_hDevice), 0);
    std::vector<float> vecZ;
    {
        // Not held across a library call: the line callback takes this lock on the device's thread.
        std::lock_guard<std::mutex> lock(s_mutexLine);
        vecZ = s_vecZ;
    }
    QsDx_EndDetectLaser(m_hDevice);
    ASSERT_EQ(vecZ.size(), size_t(s_nPoints));
    // Only shot 0 was recorded, so the pushed pair has to show frame 0, with the box in the
    // middle.
    for (int i = 0; i < s_nPoints; ++i) EXPECT_FLOAT_EQ(vecZ[size_t(i)], ExpectedZ(i)) << i;
}

TEST_F(CQsEmulationTest, SwitchSavesAndRestoresTheTriggerMode)
{
    EXPECT_TRUE(QsDx_IsSupportEmulationMode(m_hDevice));
    // A mode is set by hand so that switching off has something particular to bring back.
    // Emulation puts 6 into this register and 1 into 0x100234, and the 3 has to return afterwards.
    m_sim.Registers().WriteU32(0x10001C, 3);
    ASSERT_EQ(QsDx_EnableEmulationMode(m_hDevice, 1), 0);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x10001C), 6u);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x100234), 1u);
    ASSERT_EQ(QsDx_EnableEmulationMode(m_hDevice, 0), 0);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x10001C), 3u);
    // Width and height differ, so swapped values would show. The resolution can be written and
    // read back here although emulation has just been switched off.
    unsigned int arrResolution[2] = {320, 240};
    ASSERT_EQ(QsDx_ConfigEmulationResolution(m_hDevice, arrResolution), 0);
    unsigned int arrBack[2] = {0, 0};
    ASSERT_EQ(QsDx_GetEmulationResolution(m_hDevice, arrBack), 0);
    EXPECT_EQ(arrBack[0], 320u);
    EXPECT_EQ(arrBack[1], 240u);
}

TEST_F(CQsEmulationTest, RefusalsOfHandleSwitchToolAndFiles)
{
    EXPECT_FALSE(QsDx_IsSupportEmulationMode(nullptr));
    EXPECT_EQ(QsDx_EnableEmulationMode(nullptr, 1), -79995);
    // Any value the call would not write serves here; 7 shows that the variable was left alone.
    int nStatus = 7;
    EXPECT_EQ(QsDx_IsEnableEmulationMode(nullptr, &nStatus), 0);
    EXPECT_EQ(nStatus, 7) << "not written without a handle";
    EXPECT_EQ(QsDx_GetEmulationResolution(m_hDevice, nullptr), -59998);

    // The shot is recorded with emulation off. The files are then good, and the -1 results below
    // come from the switch alone.
    RecordLiveShot();
    const std::string strParam = WriteParamFolder(0, 99.0);
    // Switch off: -1 from both, nothing pushed.
    EXPECT_EQ(QsDx_ConfigEmulationParam(m_hDevice, m_folder.Path().c_str(), strParam.c_str(), Base().c_str()), -1);
    EXPECT_EQ(QsDx_PushEmulationDetectImageData(m_hDevice, Base().c_str()), -1);
    EXPECT_EQ(m_emulation.GetPushCount(), 0u);

    ASSERT_EQ(QsDx_EnableEmulationMode(m_hDevice, 1), 0);
    // A folder that does not exist gives a bare -1, the same value as the switch being off, so the
    // two cannot be told apart by the code.
    EXPECT_EQ(QsDx_ConfigEmulationParam(m_hDevice, "/nonexistent-qsdx", strParam.c_str(), Base().c_str()), -1);
    // The parameter file named here does not exist, yet the result is the restart code: the
    // resolution is compared and written before that file is needed. The same call further down
    // gives -89997, because the resolution is equal by then.
    EXPECT_EQ(QsDx_ConfigEmulationParam(m_hDevice, m_folder.Path().c_str(), strParam.c_str(),
                                        m_folder.File("none").c_str()),
              -79914);
    // Processing mode 0 in Other.txt: the tool's settings stay as they were.
    double dBefore = 0.0;
    QsDx_GetLaserObjRunSpeedValue(m_hDevice, &dBefore);
    ASSERT_EQ(QsDx_ConfigEmulationParam(m_hDevice, m_folder.Path().c_str(), strParam.c_str(), Base().c_str()), 0);
    // The two variables start at different values, 0 and -1, so a getter that wrote nothing would
    // fail the comparison. The 99.0 in the folder must not show up in either.
    double dAfter = -1.0;
    QsDx_GetLaserObjRunSpeedValue(m_hDevice, &dAfter);
    EXPECT_DOUBLE_EQ(dAfter, dBefore);
    EXPECT_EQ(QsDx_ConfigEmulationParam(m_hDevice, m_folder.Path().c_str(), strParam.c_str(),
                                        m_folder.File("none").c_str()),
              -89997);

    // Missing images; a cut image (its head promises more pixels than follow).
    EXPECT_EQ(QsDx_PushEmulationDetectImageData(m_hDevice, m_folder.File("none").c_str()), -1);
    // The cut leaves the head in place and removes most of the pixels. This right image stays
    // damaged for the rest of the test.
    ASSERT_EQ(::truncate((Base() + "_R.bmp").c_str(), 100), 0);
    EXPECT_EQ(QsDx_PushEmulationDetectImageData(m_hDevice, Base().c_str()), -89997);
    EXPECT_EQ(m_emulation.GetPushCount(), 0u);

    // Without a laser-line tool the pair is pushed, then -89995.
    QsDx_EndDetectLaser(m_hDevice);
    // The new pair uses the left image for both sides, since the right one was cut above. Its
    // content does not matter, as only the push and the code after it are checked.
    const std::string strAgain = m_folder.File("again");
    for (const char* psz : {"_L.bmp", "_R.bmp"})
        ASSERT_EQ(std::system(("cp '" + Base() + "_L.bmp' '" + strAgain + psz + "'").c_str()), 0);
    ASSERT_EQ(std::system(("cp '" + Base() + "_para_verilog.txt' '" + strAgain + "_para_verilog.txt'").c_str()), 0);
    EXPECT_EQ(QsDx_EmulationDetectLaser(m_hDevice, m_folder.File("again").c_str()), -89995);
    // One push has reached the sensor although the call failed, so -89995 does not mean that
    // nothing was sent.
    EXPECT_EQ(m_emulation.GetPushCount(), 1u);
}

TEST_F(CQsEmulationTest, SavingTheLaserFileWhereItCannotBeWrittenIsReported)
{
    ASSERT_EQ(QsDx_BeginDetectLaser(m_hDevice), 0);
    // The tool has begun but holds no line yet, which has its own code, apart from those for the
    // path.
    EXPECT_EQ(QsDx_SaveLaserFile(m_hDevice, Base().c_str()), -79989) << "no line detected yet";
    ASSERT_EQ(QsDx_DetectLaser(m_hDevice, 1), 0);
    m_folder.Write("plain", "not a folder");
    ASSERT_EQ(QsFilesUtils::CreateDir(m_folder.File("elsewhere").c_str()), 0);
    // The link points to a folder that exists and can be written, so the refusal is due to the
    // link itself and not to its target.
    ASSERT_EQ(::symlink(m_folder.File("elsewhere").c_str(), m_folder.File("link").c_str()), 0);
    // The first two rows fail because the folder cannot be used and share a code. The link is
    // refused as a bad argument, with the same -59998 as an empty or null name below.
    const struct
    {
        const char* pszName;
        const char* pszPath;
        int nExpected;
    } arrCases[] = {
        {"missing folder", "missing/shot", -89981},
        {"a file in the folder's place", "plain/shot", -89981},
        {"a link in the folder's place", "link/shot", -59998},
    };
    for (const auto& c : arrCases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(QsDx_SaveLaserFile(m_hDevice, m_folder.File(c.pszPath).c_str()), c.nExpected);
    }
    EXPECT_EQ(::access(m_folder.File("elsewhere/shot_L.bmp").c_str(), F_OK), -1) << "written through the link";
    EXPECT_EQ(QsDx_SaveLaserFile(m_hDevice, ""), -59998);
    EXPECT_EQ(QsDx_SaveLaserFile(m_hDevice, nullptr), -59998);
    // The line detected at the start is still held after the refused saves, so a caller can try
    // again with a better path without detecting anew.
    ASSERT_EQ(QsDx_SaveLaserFile(m_hDevice, Base().c_str()), 0);
    EXPECT_EQ(::access((Base() + "_L.bmp").c_str(), F_OK), 0);
}

/** The sensor's checks of a pushed record: every push whose sizes do not add up is refused and keeps nothing. */
TEST(CQsSimEmulationTest, PushRecordsThatDoNotAddUpAreRefused)
{
    // The sensor is never started here. The test calls the push register's hook directly, which
    // gives it malformed records that the library would not build.
    CQsSimSensor sim;
    CQsSimEmulation emulation;
    emulation.Install(sim);
    // Builds a record with a 64-byte head: the head size at offset 0, the left and right image
    // sizes at 48, then the pixels. A good record of two 4 x 2 images has 64 + 8 + 8 = 80 bytes,
    // and nExtra makes it longer or shorter than its sizes say.
    const auto fnRecord = [](uint32_t nHead, uint32_t nW, uint32_t nH, uint32_t nRightW, uint32_t nRightH, int nExtra) {
        std::vector<unsigned char> vec(64, 0);
        const uint32_t arrWords[] = {nHead, 1, 5, 6};
        std::memcpy(vec.data(), arrWords, sizeof(arrWords));
        const uint32_t arrSizes[] = {nW, nH, nRightW, nRightH};
        std::memcpy(vec.data() + 48, arrSizes, sizeof(arrSizes));
        const long nPixels = long(nW) * nH + long(nRightW) * nRightH + nExtra;
        // The pixel count is held between 0 and 2^20, so no row can ask for a negative or huge
        // buffer. The 70000 x 1 pair needs 140000 bytes and is not clamped, so its length is right
        // and only its size is refused.
        vec.resize(64 + size_t(std::max(0L, std::min(nPixels, 1L << 20))), 200);
        return vec;
    };
    // The row with differing sizes has 4 x 2 and 2 x 4, eight pixels each. Its total is right, so
    // it is refused for the unequal shapes and not for its length.
    const struct
    {
        const char* pszCase;
        std::vector<unsigned char> vecRecord;
        int nExpected;
    } arrCases[] = {
        {"good", fnRecord(64, 4, 2, 4, 2, 0), 0},
        {"shorter than its head", std::vector<unsigned char>(40, 0), CQsSimSensor::s_nErrBadLength},
        {"head size not 64", fnRecord(60, 4, 2, 4, 2, 0), CQsSimSensor::s_nErrBadLength},
        {"zero width", fnRecord(64, 0, 2, 4, 2, 0), CQsSimSensor::s_nErrBadLength},
        {"pixels cut", fnRecord(64, 4, 2, 4, 2, -1), CQsSimSensor::s_nErrBadLength},
        {"pixels beyond", fnRecord(64, 4, 2, 4, 2, 1), CQsSimSensor::s_nErrBadLength},
        {"sizes differ", fnRecord(64, 4, 2, 2, 4, 0), CQsSimSensor::s_nErrBadLength},
        {"size beyond the sensor", fnRecord(64, 70000, 1, 70000, 1, 0), CQsSimSensor::s_nErrBadLength},
    };
    const PQsSimRegisterHook fnPush = sim.GetRegisterHook(0x100238);
    ASSERT_TRUE(fnPush);
    for (const auto& c : arrCases) {
        std::vector<unsigned char> vecValue;
        EXPECT_EQ(fnPush(sim, 0x100238, true, c.vecRecord.data(), uint32_t(c.vecRecord.size()), vecValue), c.nExpected)
            << c.pszCase;
    }
    // The counter goes up for a refused push as well. That is why a count of zero in the other
    // tests proves that nothing was sent.
    EXPECT_EQ(emulation.GetPushCount(), uint32_t(sizeof(arrCases) / sizeof(arrCases[0])));
}

/** Parameter files: the two layouts and the refusals (cut, long line, not a number, missing). */
TEST(CQsEmulationFileTest, ParameterFileLayoutsAndRefusals)
{
    CQsRecordingFolder folder;
    using Para = CQsXilinxTessilDevice::SQsVerilogPara;
    // Long layout: lines 0..25 hold 100 + line number (line 9, 21, 22, 24 are ignored values).
    std::string strLong;
    // Each value names its own line, so a wrong number below tells directly which line was read
    // instead.
    for (int i = 0; i < 26; ++i) strLong += std::to_string(100 + i) + "\n";
    folder.Write("long_para_verilog.txt", strLong);
    Para para;
    // The loader takes the base name and adds _para_verilog.txt itself.
    ASSERT_EQ(CQsXilinxTessilDevice::_LoadVerilogPara(folder.File("long").c_str(), para), 0);
    EXPECT_EQ(para.nSensorROI[0][0], 100u);
    EXPECT_EQ(para.nSensorROI[1][0], 101u);
    EXPECT_EQ(para.nSensorROI[0][1], 102u);
    EXPECT_EQ(para.nSensorROI[1][1], 103u);
    EXPECT_EQ(para.nSensorROI[1][2], 104u);
    EXPECT_EQ(para.nSensorROI[1][3], 105u);
    EXPECT_EQ(para.nRefPoint[0], 110u);
    EXPECT_EQ(para.nCalibROI[0][0], 113u);
    EXPECT_EQ(para.nCalibROI[1][3], 120u);
    EXPECT_EQ(para.nHeader[0], 123u);
    EXPECT_EQ(para.nHeader[1], 125u);

    // Short layout: line 5 reads "12345", every later line counts one higher (file line 9 is line 10).
    std::string strShort = "7\n8\n9\n10\n11\n12345\n0\n0\n0\n";
    for (int i = 9; i < 26; ++i) strShort += std::to_string(200 + i) + "\n";
    folder.Write("short_para_verilog.txt", strShort);
    ASSERT_EQ(CQsXilinxTessilDevice::_LoadVerilogPara(folder.File("short").c_str(), para), 0);
    EXPECT_EQ(para.nSensorROI[0][0], 7u);
    EXPECT_EQ(para.nSensorROI[1][0], 8u);
    EXPECT_EQ(para.nSensorROI[0][1], 9u);
    // The third value, 9, goes to both ROIs in this layout, where the long one has a line for
    // each.
    EXPECT_EQ(para.nSensorROI[1][1], 9u);
    EXPECT_EQ(para.nSensorROI[0][2], 10u);
    EXPECT_EQ(para.nSensorROI[1][3], 11u);
    EXPECT_EQ(para.nRefPoint[0], 209u);
    EXPECT_EQ(para.nHeader[0], 222u);
    EXPECT_EQ(para.nHeader[1], 224u);

    // The good lines have four characters each, which the cuts rely on: 16 characters are four
    // whole lines, and substr(4) drops the first one. The cut file ends after 119, and 99999999999
    // does not fit into 32 bits.
    const struct
    {
        const char* pszName;
        std::string strText;
    } arrBad[] = {
        {"cut", strLong.substr(0, strLong.find("120\n"))},
        {"longline", strLong.substr(0, 16) + std::string(300, '1') + "\n" + strLong.substr(16)},
        {"word", "abc\n" + strLong.substr(4)},
        {"big", "99999999999\n" + strLong.substr(4)},
        {"empty", ""},
    };
    for (const auto& bad : arrBad) {
        folder.Write(std::string(bad.pszName) + "_para_verilog.txt", bad.strText);
        EXPECT_EQ(CQsXilinxTessilDevice::_LoadVerilogPara(folder.File(bad.pszName).c_str(), para), -89997)
            << bad.pszName;
        // A refused file leaves zeros and not the values of the last good one: the 222 read above
        // has to be gone.
        EXPECT_EQ(para.nHeader[0], 0u) << bad.pszName;
    }
    EXPECT_EQ(CQsXilinxTessilDevice::_LoadVerilogPara(folder.File("missing").c_str(), para), -89997);
}

TEST(CQsEmulationFileTest, MapFilesEncodeAndRefuseMalformedLines)
{
    CQsRecordingFolder folder;
    std::vector<unsigned char> vec;
    // -0.5 becomes -1, 12.25 becomes 12.25 x 1024 = 12544; 3.999 x 1024 = 4094.97 truncates to 4094.
    folder.Write("fwd.txt", "-0.500000, 12.250000\n3.999, 0\n");
    // The result is the size in bytes: two lines of two numbers make four 32-bit integers, so 16.
    // Scaling would turn -0.5 into -512, but it is stored as -1.
    ASSERT_EQ(CQsXilinxTessilDevice::_LoadMapData(folder.File("fwd.txt").c_str(), vec), 16);
    int32_t arrFwd[4] = {};
    std::memcpy(arrFwd, vec.data(), sizeof(arrFwd));
    EXPECT_EQ(arrFwd[0], -1);
    EXPECT_EQ(arrFwd[1], 12544);
    EXPECT_EQ(arrFwd[2], 4094);
    EXPECT_EQ(arrFwd[3], 0);

    std::string strSparse;
    for (int i = 0; i < 16; ++i) strSparse += std::to_string(i) + ".5 ";
    folder.Write("sparse.txt", strSparse + "\n");
    // The sparse map holds 16 numbers that are stored as floats without the factor 1024, which
    // gives 64 bytes.
    ASSERT_EQ(CQsXilinxTessilDevice::_LoadSparseMapData(folder.File("sparse.txt").c_str(), vec), 64);
    float arrSparse[16] = {};
    std::memcpy(arrSparse, vec.data(), sizeof(arrSparse));
    EXPECT_FLOAT_EQ(arrSparse[0], 0.5f);
    EXPECT_FLOAT_EQ(arrSparse[15], 15.5f);

    // Values come in pairs, so one or three on a line are refused. 3e9 is a valid number but is
    // beyond the range of a 32-bit integer even before scaling.
    const struct
    {
        const char* pszName;
        const char* pszText;
    } arrBad[] = {
        {"empty", ""},
        {"one", "1.0\n"},
        {"three", "1, 2, 3\n"},
        {"word", "1, x\n"},
        {"nan", "nan, 1\n"},
        {"huge", "3e9, 1\n"},
    };
    for (const auto& bad : arrBad) {
        folder.Write(bad.pszName, bad.pszText);
        EXPECT_EQ(CQsXilinxTessilDevice::_LoadMapData(folder.File(bad.pszName).c_str(), vec), -1) << bad.pszName;
        // The vector still held the 64 bytes of the sparse map before the first bad file, so a
        // refusal has to empty it.
        EXPECT_TRUE(vec.empty()) << bad.pszName;
    }
    folder.Write("sparse_short", "1 2 3\n");
    EXPECT_EQ(CQsXilinxTessilDevice::_LoadSparseMapData(folder.File("sparse_short").c_str(), vec), -1);
    EXPECT_EQ(CQsXilinxTessilDevice::_LoadMapData(folder.File("missing").c_str(), vec), -1);
}

TEST(CQsEmulationFileTest, BitmapsAndColourFilesAreCheckedAgainstTheirSize)
{
    CQsRecordingFolder folder;
    // A 2 x 1 24-bit bitmap, bottom-up, rows padded to 4 bytes: pixels (B, G, R) = (1, 2, 3), (4, 5, 6).
    std::string strBmp = "BM";
    // Appends the lowest nBytes bytes of n, low byte first, as the bitmap head stores its numbers.
    const auto fnLE = [&](uint32_t n, int nBytes) {
        for (int i = 0; i < nBytes; ++i) strBmp += char((n >> (8 * i)) & 0xFF);
    };
    // File size 62 is the 54-byte head and 8 bytes of pixels. After it come the pixel offset 54,
    // info header size 40, width 2, height 1, one plane and 24 bits.
    fnLE(62, 4), fnLE(0, 4), fnLE(54, 4), fnLE(40, 4), fnLE(2, 4), fnLE(1, 4), fnLE(1, 2), fnLE(24, 2);
    fnLE(0, 4), fnLE(8, 4), fnLE(0, 4), fnLE(0, 4), fnLE(0, 4), fnLE(0, 4);
    // Two pixels of three bytes need 6, padded to 8. The length is given because the text contains
    // zero bytes, which would otherwise end it.
    strBmp += std::string("\x01\x02\x03\x04\x05\x06\x00\x00", 8);
    folder.Write("good.bmp", strBmp);
    IQsSurface* pSurface = nullptr;
    ASSERT_EQ(QsImageUtils::LoadImage(folder.File("good.bmp").c_str(), nullptr, &pSurface), 0);
    ASSERT_NE(pSurface, nullptr);
    EXPECT_EQ(pSurface->GetDesc().nWidth, 2);
    EXPECT_EQ(pSurface->GetDesc().nHeight, 1);
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    ASSERT_TRUE(pSurface->LockSurface(&pData, &nSize));
    // Only the six pixel bytes are compared, as the padding is not part of the image.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(pData), 6), std::string("\x01\x02\x03\x04\x05\x06", 6));
    // The lock is given back before the surface is released, and the release is up to the caller
    // of LoadImage.
    pSurface->UnLockSurface();
    pSurface->Release();

    std::string strHuge = strBmp;
    // A row of 65535 pixels needs 196605 bytes, while 8 follow the head. The loader has to compare
    // the two before it reads.
    strHuge[18] = '\xFF', strHuge[19] = '\xFF', strHuge[20] = '\x00'; // 65535 wide: far more than the file holds
    const struct
    {
        const char* pszName;
        std::string strText;
    } arrBad[] = {
        {"cut.bmp", strBmp.substr(0, strBmp.size() - 3)},
        {"head.bmp", strBmp.substr(0, 30)},
        {"magic.bmp", "XY" + strBmp.substr(2)},
        {"huge.bmp", strHuge},
    };
    for (const auto& bad : arrBad) {
        folder.Write(bad.pszName, bad.strText);
        // The pointer may still hold the released surface of the good file, so it is cleared. The
        // check below then shows that a refusal hands out no surface.
        pSurface = nullptr;
        EXPECT_EQ(QsImageUtils::LoadImage(folder.File(bad.pszName).c_str(), nullptr, &pSurface), -89997) << bad.pszName;
        EXPECT_EQ(pSurface, nullptr);
    }
    // A missing file has its own code, apart from the -89997 of a malformed one.
    EXPECT_EQ(QsImageUtils::LoadImage(folder.File("missing.bmp").c_str(), nullptr, &pSurface), -89981);

    float arrK[4] = {};
    float arrRT[12] = {};
    // The debug dump's key=value form: four camera values, then the 3 x 4 RT row by row.
    const std::string strCalib = "CamInfo=0 1 2 3\nRTMatrix=4 5 6 7 8 9 10 11 12 13 14 15\n";
    folder.Write("calib.txt", strCalib);
    ASSERT_EQ(QsDebugUtils::LoadRGBCalibParam(folder.File("calib.txt").c_str(), arrK, arrRT), 0);
    EXPECT_FLOAT_EQ(arrK[3], 3.0f);
    EXPECT_FLOAT_EQ(arrRT[11], 15.0f);
    // One value too few, one too many and a word in place of a number: the count has to match
    // exactly, so surplus values are not ignored.
    folder.Write("calib_short.txt", "CamInfo=0 1 2\nRTMatrix=4 5 6 7 8 9 10 11 12 13 14 15\n");
    folder.Write("calib_long.txt", "CamInfo=0 1 2 3\nRTMatrix=4 5 6 7 8 9 10 11 12 13 14 15 16\n");
    folder.Write("calib_word.txt", "CamInfo=0 1 2 four\nRTMatrix=4 5 6 7 8 9 10 11 12 13 14 15\n");
    for (const char* psz : {"calib_short.txt", "calib_long.txt", "calib_word.txt"})
        EXPECT_EQ(QsDebugUtils::LoadRGBCalibParam(folder.File(psz).c_str(), arrK, arrRT), -89997) << psz;
    float fValue = 0.0f;
    float arrFirst[2] = {};
    float arrSecond[2] = {};
    unsigned int nWord = 0;
    folder.Write("sync.txt", "Value=0.5\nFirst=1 2\nSecond=3 4\nWord=7\n");
    ASSERT_EQ(QsDebugUtils::LoadRGBASyncParam(folder.File("sync.txt").c_str(), fValue, arrFirst, arrSecond, nWord), 0);
    EXPECT_FLOAT_EQ(fValue, 0.5f);
    EXPECT_FLOAT_EQ(arrSecond[1], 4.0f);
    EXPECT_EQ(nWord, 7u);
    // The last value is unsigned, so a minus sign is refused and not wrapped to a large number.
    folder.Write("sync_neg.txt", "Value=0.5\nFirst=1 2\nSecond=3 4\nWord=-7\n");
    EXPECT_EQ(QsDebugUtils::LoadRGBASyncParam(folder.File("sync_neg.txt").c_str(), fValue, arrFirst, arrSecond, nWord),
              -89997);
    // Here a missing file gives -1, unlike LoadImage above, so the code for it depends on the
    // loader.
    EXPECT_EQ(QsDebugUtils::LoadRGBASyncParam(folder.File("none").c_str(), fValue, arrFirst, arrSecond, nWord), -1);

    // The swing-panel table: a value, then five numbers a panel; its packed form must add up.
    std::vector<SQsPanelCalibData> vecPanels;
    folder.Write("panels.txt", "0.5\n1 2 3 4 5\n");
    ASSERT_EQ(QsDebugUtils::LoadStaticPanelParam(folder.File("panels.txt").c_str(), fValue, vecPanels), 0);
    ASSERT_EQ(vecPanels.size(), 1u);
    // The five numbers are the angle, 1, and the plane 2 3 4 5, so the last plane value is 5.
    EXPECT_FLOAT_EQ(vecPanels[0].arrPlane[3], 5.0f);
    // No value at all, a panel with four numbers and a word after the value are refused alike. The
    // same file is overwritten for each text.
    for (const char* psz : {"", "0.5\n1 2 3 4\n", "0.5 x\n"}) {
        folder.Write("bad_panels.txt", psz);
        EXPECT_EQ(QsDebugUtils::LoadStaticPanelParam(folder.File("bad_panels.txt").c_str(), fValue, vecPanels), -89997)
            << psz;
    }
}

} // namespace
