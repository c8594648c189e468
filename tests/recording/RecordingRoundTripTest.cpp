// A laser scan recorded by the test-data saver while automatic detection
// runs, switched on by the debug profile's switch file in the working folder.
#include "tests/road/QsRoadFixture.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "tests/recording/RecordingTestUtil.h"

namespace {

std::atomic<int> s_nLines{0};

int OnLine(SQsDx3DPosition*, SQsDx2DPosition*, int, unsigned long long, double, double, SQsDxImageData*,
           SQsDxImageData*, void*)
{
    ++s_nLines;
    return 0;
}

class CQsRecordingRoundTripTest : public CQsRoadFixture
{
protected:
    void SetUp() override
    {
        m_folder.Write("LaserProfile.ini", "DebugInfo:1\n");
        ASSERT_NE(::getcwd(m_szOld, sizeof(m_szOld)), nullptr);
        ASSERT_EQ(::chdir(m_folder.Path().c_str()), 0);
        CQsRoadFixture::SetUp();
    }
    void TearDown() override
    {
        CQsRoadFixture::TearDown();
        EXPECT_EQ(::chdir(m_szOld), 0);
    }

    CQsRecordingFolder m_folder;
    char m_szOld[4096] = {};
};

TEST_F(CQsRecordingRoundTripTest, EveryDeliveredLineIsRecorded)
{
    s_nLines = 0;
    ASSERT_EQ(QsDx_BeginDetectLaser(m_hDevice), 0);
    ASSERT_EQ(QsDx_StartAutoDetect(m_hDevice, 0, &OnLine, nullptr), 0);
    ASSERT_TRUE(QsWaitUntil([] { return s_nLines.load() >= 20; }, 5000));
    ASSERT_EQ(QsDx_StopAutoDetect(m_hDevice), 0);
    const int nDelivered = s_nLines.load();
    QsDx_EndDetectLaser(m_hDevice);

    // The saver's worker writes LaserData.txt after the stop; its first line is the line count.
    const std::string strPath = m_folder.File("Result/LaserData.txt");
    std::string strFirst;
    ASSERT_TRUE(QsWaitUntil(
        [&] {
            std::ifstream file(strPath);
            std::string strText((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            const size_t nLines = static_cast<size_t>(std::count(strText.begin(), strText.end(), '\n'));
            std::getline(std::istringstream(strText) >> std::ws, strFirst);
            // Header (4 lines) and one header line per recorded line at least.
            return nLines >= 4u + static_cast<size_t>(nDelivered);
        },
        5000));
    EXPECT_EQ(strFirst, "LineNum:" + std::to_string(nDelivered));
    for (const char* pszName : {"Result/ROI.txt", "Result/QMatrix.xml", "Result/TimeStamp.txt"}) {
        std::ifstream file(m_folder.File(pszName));
        EXPECT_TRUE(file.good()) << pszName;
    }
}

} // namespace
