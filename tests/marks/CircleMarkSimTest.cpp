// The circle-mark family and mark tracing on a laser sensor of project type 3
// over loopback: the settings on the wire, the single shot in the mark layout
// with its saved images, automatic detection of mark frames and of traced
// marks, the frame-rate rule of tracing, and broken mark pushes.
#include "tests/marks/QsMarkSimFixture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class CQsCircleMarkSimTest : public CQsMarkSimFixture
{
};

TEST_F(CQsCircleMarkSimTest, BeginNeedsTheMarkFunctionAndBindsBothModesInSlot18)
{
    Open();
    EXPECT_EQ(QsDx_SetCircleMarkDiameter(m_hDevice, 5), -1) << "no tool yet";
    ASSERT_EQ(QsDx_BeginDetectCircleMark(m_hDevice, 0), 0);
    ASSERT_EQ(QsDx_SetCircleMarkDiameter(m_hDevice, 12), 0);
    EXPECT_EQ(m_special.Value<int32_t>(3, 2), 12);
    // The start-up sends sub 1 with 1.
    ASSERT_FALSE(m_special.Received(1).empty());
    EXPECT_EQ(m_special.Received(1)[0], std::vector<unsigned char>({1, 0, 0, 0}));
    ASSERT_EQ(QsDx_BeginDetectCircleMark(m_hDevice, 0x100), 0) << "only the low byte counts: mode 2 again";
    QsDx_EndDetectCircleMark(m_hDevice);
    EXPECT_EQ(QsDx_EnableTraceMark(m_hDevice, 1), -1);
}

TEST_F(CQsSimPlainSensorTest, ASensorWithoutTheMarkFunctionCannotHaveTheTool)
{
    Open("sim-nomarks-key");
    EXPECT_EQ(QsDx_BeginDetectCircleMark(m_hDevice, 1), -89996);
    EXPECT_EQ(QsDx_DetectCircleMark(m_hDevice), -1);
}

TEST_F(CQsCircleMarkSimTest, SettingsReachTheSensorAsMessage100AndRegister0x610000)
{
    Open();
    ASSERT_EQ(QsDx_BeginDetectCircleMark(m_hDevice, 1), 0);
    m_sim.ClearRequests();
    ASSERT_EQ(QsDx_SetCircleMarkSatureate(m_hDevice, 30), 0);
    const std::vector<SQsSimRequest> vecWrites = m_sim.GetRequests(2);
    ASSERT_EQ(vecWrites.size(), 1u);
    EXPECT_EQ(vecWrites[0].vecPayload, std::vector<unsigned char>({0x00, 0x00, 0x61, 0x00, 30, 0, 0, 0}));
    int nStatus = 1;
    EXPECT_EQ(QsDx_GetCircleMarkSatureate(m_hDevice, &nStatus), 30);
    EXPECT_EQ(nStatus, 0);

    unsigned char byTrace = 9;
    ASSERT_EQ(QsDx_EnableTraceMark(m_hDevice, 1), 0);
    ASSERT_EQ(QsDx_IsEnableTraceMark(m_hDevice, &byTrace), 0);
    EXPECT_EQ(byTrace, 1);
    EXPECT_EQ(QsDx_IsEnableTraceMark(m_hDevice, nullptr), -79995);
    float fDistance = 0.0f;
    ASSERT_EQ(QsDx_SetMarkTraceDistance(m_hDevice, 2.5f), 0);
    ASSERT_EQ(QsDx_GetMarkTraceDistance(m_hDevice, &fDistance), 0);
    EXPECT_EQ(fDistance, 2.5f);

    // Identifiers: 3 of them are 16 bytes after the sub; a count of 0 sends nothing.
    unsigned int arrIds[3] = {11, 22, 33};
    m_special.ClearReceived();
    EXPECT_EQ(QsDx_ResetMarkSequenceID(m_hDevice, arrIds, 0), -79993);
    EXPECT_TRUE(m_special.Received(9).empty());
    ASSERT_EQ(QsDx_ResetMarkSequenceID(m_hDevice, arrIds, 3), 0);
    ASSERT_EQ(m_special.Received(9).size(), 1u);
    EXPECT_EQ(m_special.Received(9)[0].size(), 16u);

    // The sensor has 3: a room of 2 gets 2 of them and the count 3, the third slot untouched.
    unsigned int arrBack[3] = {0, 0, 0xDEAD};
    unsigned int nCount = 2;
    ASSERT_EQ(QsDx_GetMarkSequenceID(m_hDevice, arrBack, &nCount), 0);
    EXPECT_EQ(nCount, 3u);
    EXPECT_EQ(arrBack[0], 11u);
    EXPECT_EQ(arrBack[1], 22u);
    EXPECT_EQ(arrBack[2], 0xDEADu);
    // Null identifiers ask for the count only (no sub 11).
    m_special.ClearReceived();
    nCount = 0;
    ASSERT_EQ(QsDx_GetMarkSequenceID(m_hDevice, nullptr, &nCount), 0);
    EXPECT_EQ(nCount, 3u);
    EXPECT_EQ(m_special.Received(10).size(), 1u);
    EXPECT_TRUE(m_special.Received(11).empty());
    EXPECT_EQ(QsDx_GetMarkSequenceID(m_hDevice, arrBack, nullptr), -79993);
}

std::string ReadText(const fs::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST_F(CQsCircleMarkSimTest, SingleShotGivesSortedMarksAndSavesTheKnownImages)
{
    Open();
    ASSERT_EQ(QsDx_BeginDetectCircleMark(m_hDevice, 1), 0);
    int nCount = 0;
    EXPECT_EQ(QsDx_GetCircleMark3DResult(m_hDevice, nullptr, &nCount), -79989);
    EXPECT_EQ(QsDx_SaveCircleMarkFile(m_hDevice, "none"), -79989);

    m_special.ClearReceived();
    ASSERT_EQ(QsDx_DetectCircleMark(m_hDevice), 0);
    // The spine switches the sensor to mark output first (sub 4 with 1).
    ASSERT_FALSE(m_special.Received(4).empty());
    EXPECT_EQ(m_special.Received(4).back(), std::vector<unsigned char>({1, 0, 0, 0}));
    ASSERT_EQ(QsDx_GetCircleMarkResultPointCount(m_hDevice), 3);
    nCount = 0;
    ASSERT_EQ(QsDx_GetCircleMark3DResult(m_hDevice, nullptr, &nCount), 0);
    EXPECT_EQ(nCount, 3) << "a count of 0 asks for the size only";
    std::vector<SQsCircleMarkPosInfo> vecMarks(3);
    nCount = 3;
    ASSERT_EQ(QsDx_GetCircleMark3DResult(m_hDevice, vecMarks.data(), &nCount), 0);
    // (x, y): (5, 1), (2, 1), (9, 0) come out as (9, 0), (2, 1), (5, 1).
    EXPECT_EQ(vecMarks[0].dX, 9.0);
    EXPECT_EQ(vecMarks[1].dX, 2.0);
    EXPECT_EQ(vecMarks[2].dX, 5.0);
    EXPECT_EQ(vecMarks[1].nMarkWord, 0x202u);
    EXPECT_EQ(vecMarks[1].nMarkTag, 0x02u);
    EXPECT_EQ(vecMarks[2].dZ, 300.0);

    const fs::path dir = fs::temp_directory_path() / ("qsdx-marks-" + std::to_string(getpid()));
    fs::create_directories(dir);
    ASSERT_EQ(QsDx_SaveCircleMarkFile(m_hDevice, (dir / "shot").c_str()), 0);
    for (const char* pszSuffix : {"_L.bmp", "_R.bmp", "_L_verilog.txt", "_R_verilog.txt"})
        EXPECT_TRUE(fs::exists(dir / (std::string("shot") + pszSuffix))) << pszSuffix;
    // One pixel byte a line, rows one after the other, no line end after the last byte.
    const size_t nW = m_param.nWidth;
    const std::string strLeft = ReadText(dir / "shot_L_verilog.txt");
    const std::string strRight = ReadText(dir / "shot_R_verilog.txt");
    ASSERT_EQ(strLeft.size(), nW * m_param.nHeight * 3 - 1);
    EXPECT_EQ(strLeft.substr(0, 3), "0a\n");
    // The disc of the first mark: left at (40, 10), right 8 columns to the left.
    EXPECT_EQ(strLeft.substr((10 * nW + 40) * 3, 2), "c8");
    EXPECT_EQ(strRight.substr((10 * nW + 32) * 3, 2), "c8");
    EXPECT_EQ(strRight.substr((10 * nW + 40) * 3, 2), "0a");
    EXPECT_NE(strLeft.back(), '\n');

    // A bare name saves into the current folder.
    char szCwd[4096] = {};
    ASSERT_NE(getcwd(szCwd, sizeof(szCwd)), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    const int nBare = QsDx_SaveCircleMarkFile(m_hDevice, "bare");
    ASSERT_EQ(chdir(szCwd), 0);
    EXPECT_EQ(nBare, 0);
    EXPECT_TRUE(fs::exists(dir / "bare_L.bmp"));
    // A folder that cannot be written: nothing written, no success.
    EXPECT_EQ(QsDx_SaveCircleMarkFile(m_hDevice, (dir / "missing" / "shot").c_str()), -89997);
    fs::remove_all(dir);
}

TEST_F(CQsCircleMarkSimTest, AutoDetectionDeliversEachFramesSortedMarks)
{
    Open();
    ASSERT_EQ(QsDx_BeginDetectCircleMark(m_hDevice, 1), 0);
    SQsMarkFrames frames;
    EXPECT_EQ(QsDx_StartAutoDetectCircleMark(m_hDevice, nullptr, &frames), -79978);
    ASSERT_EQ(QsDx_StartAutoDetectCircleMark(m_hDevice, &SQsMarkFrames::OnMarks, &frames), 0);
    ASSERT_TRUE(frames.WaitFrames(3));
    EXPECT_EQ(QsDx_StopAutoDetectCircleMark(m_hDevice), 0);
    std::lock_guard<std::mutex> lock(frames.mutex);
    for (const std::vector<SQsCircleMarkPosInfo>& vec : frames.vecFrames) {
        ASSERT_EQ(vec.size(), 3u);
        EXPECT_EQ(vec[0].dX, 9.0);
        EXPECT_EQ(vec[2].dX, 5.0);
        EXPECT_EQ(vec[0].nId, -1);
    }
}

TEST_F(CQsCircleMarkSimTest, TracingNeeds120FramesAndDeliversTheSensorsOrderWithIds)
{
    SQsSimInfraredMarksParam param = MarksParam();
    param.nFrameRate = 100;
    Open(param);
    ASSERT_EQ(QsDx_BeginDetectCircleMark(m_hDevice, 1), 0);
    ASSERT_EQ(QsDx_EnableTraceMark(m_hDevice, 1), 0);
    unsigned int arrIds[3] = {41, 42, 43};
    ASSERT_EQ(QsDx_ResetMarkSequenceID(m_hDevice, arrIds, 3), 0);
    SQsMarkFrames frames;
    m_sim.ClearRequests();
    EXPECT_EQ(QsDx_StartAutoDetectCircleMark(m_hDevice, &SQsMarkFrames::OnMarks, &frames), -59984);
    EXPECT_TRUE(m_sim.GetRequests(5).empty()) << "nothing started";

    ASSERT_EQ(QsDx_SetFrameRate(m_hDevice, 120), 0);
    ASSERT_EQ(QsDx_StartAutoDetectCircleMark(m_hDevice, &SQsMarkFrames::OnMarks, &frames), 0);
    ASSERT_TRUE(frames.WaitFrames(2));
    EXPECT_EQ(QsDx_StopAutoDetectCircleMark(m_hDevice), 0);
    std::lock_guard<std::mutex> lock(frames.mutex);
    const std::vector<SQsCircleMarkPosInfo>& vec = frames.vecFrames[0];
    ASSERT_EQ(vec.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(vec[i].nId, static_cast<int32_t>(41 + i));
        EXPECT_EQ(vec[i].nMarkTag, 41u + i);
        EXPECT_EQ(vec[i].dX, static_cast<double>(m_param.vecMarks[i].fX)) << "the sensor's order";
    }
}

TEST_F(CQsCircleMarkSimTest, AStopInsideTheCallbackIsBusyAndBrokenPushesHarmNoLaterFrame)
{
    Open();
    ASSERT_EQ(QsDx_BeginDetectCircleMark(m_hDevice, 1), 0);
    SQsMarkFrames frames;
    frames.hDevice = m_hDevice;
    ASSERT_EQ(QsDx_StartAutoDetectCircleMark(m_hDevice, &SQsMarkFrames::OnMarksStop, &frames), 0);
    ASSERT_TRUE(frames.WaitFrames(1));
    EXPECT_EQ(frames.nStopInside, -79971);
    // The refused stop still dropped the callback: stop for real, then start again.
    EXPECT_EQ(QsDx_StopAutoDetectCircleMark(m_hDevice), 0);
    ASSERT_EQ(QsDx_StartAutoDetectCircleMark(m_hDevice, &SQsMarkFrames::OnMarks, &frames), 0);

    // Marks beyond the block, a wrong kind, a short frame, a trace count beyond its data: no block each.
    std::vector<unsigned char> vecFrame = CQsSimInfraredMarks::BuildMarkFrame(m_param, 0);
    std::vector<unsigned char> vecBeyond = vecFrame;
    const uint16_t nMany = 500;
    std::memcpy(vecBeyond.data() + CQsSimInfraredMarks::s_nSubHeaderPos + 28, &nMany, 2);
    std::vector<unsigned char> vecKind = vecFrame;
    vecKind[CQsSimInfraredMarks::s_nSubHeaderPos + 4] = 7;
    std::vector<unsigned char> vecTrace(20, 0);
    vecTrace[8] = 9;
    size_t nBefore = 0;
    {
        std::lock_guard<std::mutex> lock(frames.mutex);
        nBefore = frames.vecFrames.size();
    }
    m_sim.PushTyped(5, vecBeyond.data() + 4, static_cast<uint32_t>(vecBeyond.size() - 4));
    m_sim.PushTyped(5, vecKind.data() + 4, static_cast<uint32_t>(vecKind.size() - 4));
    m_sim.PushTyped(5, vecFrame.data() + 4, 40);
    m_sim.PushTyped(10005, vecTrace.data(), static_cast<uint32_t>(vecTrace.size()));
    ASSERT_TRUE(frames.WaitFrames(nBefore + 3)) << "the stream goes on";
    EXPECT_EQ(QsDx_StopAutoDetectCircleMark(m_hDevice), 0);
    std::lock_guard<std::mutex> lock(frames.mutex);
    for (const std::vector<SQsCircleMarkPosInfo>& vec : frames.vecFrames) EXPECT_EQ(vec.size(), 3u);
}

} // namespace
