// The configuration container in the sensor's application data: the bytes
// the writer puts there (four files of 10, 0, 3 and 7 bytes), the reader's
// refusals of damaged heads and payloads (nothing handed out, the files held
// stay), and the writer's refusals (nothing written).
#include "tests/logistics/LogisticsSimFixture.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Compares what the tool stores with bytes built by hand: the head at address 0, 512 bytes long,
// and the payload from 512 on. The fixture makes four small files, begins the tool and keeps its
// own device pointer, so a test can read or damage the stored bytes without going through the
// tool. A damaged container is made by overwriting the head, and the payload where needed, after a
// good write. Sensor refusals come from faults queued in the simulator, which hit the next
// matching requests after the skipped ones.
constexpr int QS_SENSOR_REFUSES = 0x121;

class CQsLogisticsContainerTest : public CQsLogisticsSimFixture
{
protected:
    void SetUp() override
    {
        CQsLogisticsSimFixture::SetUp();
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char szTemplate[] = "/tmp/qsdx-logistics-XXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_strDir = szTemplate;
        // The empty second file covers an entry that has a size but no data.
        const std::string arrContents[4] = {"0123456789", "", "abc", "ABCDEFG"};
        for (int i = 0; i < 4; ++i) {
            const std::string strPath = m_strDir + "/file" + std::to_string(i);
            std::ofstream(strPath, std::ios::binary) << arrContents[i];
            // The writer takes rows of 256 characters, so each path is copied into a fixed row;
            // snprintf would cut a longer one.
            std::snprintf(m_arrPaths[i], sizeof(m_arrPaths[i]), "%s", strPath.c_str());
        }
        OpenAndBegin();
        ASSERT_TRUE(QsSDKAppHelper::ConvertDetectDevice<IQsOrdaneDevice>(m_hDevice, &m_pDevice));
    }
    void TearDown() override
    {
        QsSafeRelease(&m_pDevice);
        // rmdir removes only an empty directory, so the files have to go first.
        for (int i = 0; i < 4; ++i) std::remove(m_arrPaths[i]);
        rmdir(m_strDir.c_str());
        CQsLogisticsSimFixture::TearDown();
    }
    std::vector<unsigned char> ReadApp(unsigned int nAddress, unsigned int nLength)
    {
        std::vector<unsigned char> vec(nLength);
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_EQ(m_pDevice->ReadAppData(nAddress, vec.data(), nLength), 0);
        return vec;
    }
    // Fills five 4-byte fields at offsets 0 to 16 and leaves the rest of the head zero. Only the
    // first 512 bytes are written, so the payload already stored from 512 on stays as it was.
    void WriteHead(const char* pszTag, uint32_t nVersion, int32_t nPayload, const char* pszTail = "QSDE")
    {
        unsigned char arrHead[512] = {};
        std::memcpy(arrHead, pszTag, 4);
        const uint32_t nLength = 8;
        std::memcpy(arrHead + 4, &nLength, 4);
        std::memcpy(arrHead + 8, &nVersion, 4);
        std::memcpy(arrHead + 12, &nPayload, 4);
        std::memcpy(arrHead + 16, pszTail, 4);
        ASSERT_EQ(m_pDevice->WriteAppData(0, arrHead, 512), 0);
    }

    std::string m_strDir;
    char m_arrPaths[4][256] = {};
    IQsOrdaneDevice* m_pDevice = nullptr;
};

// Appends the raw bytes in the machine's own order. The argument's type sets the width, which is
// why callers spell out int32_t or uint32_t; T must be trivially copyable.
template <class T>
void Put(std::vector<unsigned char>& vec, const T& value)
{
    const size_t n = vec.size();
    vec.resize(n + sizeof(T));
    std::memcpy(vec.data() + n, &value, sizeof(T));
}

// The terminating zero is left out, as the stored tags and texts have none.
void PutText(std::vector<unsigned char>& vec, const char* psz)
{
    vec.insert(vec.end(), psz, psz + std::strlen(psz));
}

TEST_F(CQsLogisticsContainerTest, FourFilesGiveTheDocumentedBytesAndReadBack)
{
    ASSERT_EQ(Tool()->WriteConfigData(m_arrPaths), 0);
    std::vector<unsigned char> vecHead;
    PutText(vecHead, "QSDB");
    Put(vecHead, uint32_t{8});
    Put(vecHead, uint32_t{1});
    Put(vecHead, int32_t{40});
    PutText(vecHead, "QSDE");
    vecHead.resize(512, 0);
    EXPECT_EQ(ReadApp(0, 512), vecHead);
    // A count, then a size and the data for each file: 4 + (4 + 10) + (4 + 0) + (4 + 3) + (4 + 7)
    // = 40, the payload size in the head.
    std::vector<unsigned char> vecPayload;
    Put(vecPayload, int32_t{4});
    Put(vecPayload, int32_t{10});
    PutText(vecPayload, "0123456789");
    Put(vecPayload, int32_t{0});
    Put(vecPayload, int32_t{3});
    PutText(vecPayload, "abc");
    Put(vecPayload, int32_t{7});
    PutText(vecPayload, "ABCDEFG");
    ASSERT_EQ(vecPayload.size(), 40u);
    EXPECT_EQ(ReadApp(512, 40), vecPayload);

    const unsigned char* arrData[4] = {};
    // Starting at -1 shows that the 0 of the empty file was really written.
    int arrSizes[4] = {-1, -1, -1, -1};
    ASSERT_EQ(Tool()->ReadConfigData(arrData, arrSizes), 0);
    EXPECT_EQ(std::vector<int>(arrSizes, arrSizes + 4), (std::vector<int>{10, 0, 3, 7}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(arrData[2]), 3), "abc");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(arrData[3]), 7), "ABCDEFG");
    // A damaged tail tag alone is read as usual.
    WriteHead("QSDB", 1, 40, "XXXX");
    EXPECT_EQ(Tool()->ReadConfigData(arrData, arrSizes), 0);
}

TEST_F(CQsLogisticsContainerTest, DamagedContainersHandOutNothingAndKeepTheFilesHeld)
{
    ASSERT_EQ(Tool()->WriteConfigData(m_arrPaths), 0);
    const unsigned char* arrData[4] = {};
    int arrSizes[4] = {};
    ASSERT_EQ(Tool()->ReadConfigData(arrData, arrSizes), 0);
    // A copy, so that the later comparisons do not follow changes in the tool.
    const std::vector<unsigned char> vecHeld = Tool()->GetConfigPayload();

    struct SQsCase
    {
        const char* pszName;
        const char* pszTag;
        uint32_t nVersion;
        int32_t nPayload;
        std::vector<unsigned char> vecPayload; ///< written at 512 when not empty
        int nExpect;
    };
    std::vector<unsigned char> vecCount3;
    Put(vecCount3, int32_t{3});
    vecCount3.resize(40, 0);
    std::vector<unsigned char> vecPastEnd;
    Put(vecPastEnd, int32_t{4});
    Put(vecPastEnd, int32_t{10});
    // Count, size and ten data bytes end at 18, where the second size goes. Its data would start
    // at 22, and 22 + 1000 is far beyond 40.
    vecPastEnd.resize(18, 'x');
    Put(vecPastEnd, int32_t{1000}); // the second file runs past the payload
    vecPastEnd.resize(40, 0);
    std::vector<unsigned char> vecNegative;
    Put(vecNegative, int32_t{4});
    Put(vecNegative, int32_t{-5});
    vecNegative.resize(40, 0);
    // The first four cases leave the good payload in place, so the head alone causes the refusal.
    // 19 is one below the smallest payload, a count and four zero sizes (4 + 4 x 4 = 20); 0x400001
    // is one above 4 MiB. A wrong tag or version gives -1, bad sizes and counts -89997.
    const SQsCase arrCases[] = {
        {"wrong tag", "QSDX", 1, 40, {}, -1},
        {"version 2", "QSDB", 2, 40, {}, -1},
        {"payload below 20", "QSDB", 1, 19, {}, -89997},
        {"payload above 4 MiB", "QSDB", 1, 0x400001, {}, -89997},
        {"count not 4", "QSDB", 1, 40, vecCount3, -89997},
        {"entry past the end", "QSDB", 1, 40, vecPastEnd, -89997},
        {"negative entry size", "QSDB", 1, 40, vecNegative, -89997},
    };
    for (const SQsCase& c : arrCases) {
        WriteHead(c.pszTag, c.nVersion, c.nPayload);
        if (!c.vecPayload.empty()) {
            ASSERT_EQ(m_pDevice->WriteAppData(512, c.vecPayload.data(), static_cast<unsigned int>(c.vecPayload.size())),
                      0);
        }
        const unsigned char* arrOut[4] = {nullptr, nullptr, nullptr, nullptr};
        // Values the reader would not produce, so a write before the refusal shows up.
        int arrOutSizes[4] = {-7, -7, -7, -7};
        EXPECT_EQ(Tool()->ReadConfigData(arrOut, arrOutSizes), c.nExpect) << c.pszName;
        EXPECT_EQ(arrOut[0], nullptr) << c.pszName;
        EXPECT_EQ(arrOutSizes[0], -7) << c.pszName;
        EXPECT_EQ(Tool()->GetConfigPayload(), vecHeld) << c.pszName;
    }

    // A payload read that fails: its status.
    WriteHead("QSDB", 1, 40);
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_ERROR_CODE;
    fault.nCommand = 14;
    fault.nSkip = 3; // the head's reset, begin and chunk pass
    fault.nParam = QS_SENSOR_REFUSES;
    m_sim.AddFault(fault);
    EXPECT_EQ(Tool()->ReadConfigData(arrData, arrSizes), QS_SENSOR_REFUSES);
    EXPECT_EQ(Tool()->GetConfigPayload(), vecHeld);
}

TEST_F(CQsLogisticsContainerTest, WriterRefusesMissingFilesAndReportsAFailedHeadWrite)
{
    // A changed copy keeps the fixture's own paths good for the second write below.
    char arrPaths[4][256];
    std::memcpy(arrPaths, m_arrPaths, sizeof(arrPaths));
    // The two files before the missing one exist, so the empty request list below also shows that
    // they were not sent ahead of the failure.
    std::snprintf(arrPaths[2], sizeof(arrPaths[2]), "%s/missing", m_strDir.c_str());
    m_sim.ClearRequests();
    EXPECT_EQ(Tool()->WriteConfigData(arrPaths), -59998);
    EXPECT_TRUE(m_sim.GetRequests(13).empty()) << "nothing written";

    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_ERROR_CODE;
    fault.nCommand = 13;
    fault.nSkip = 1; // the reset passes, the begin of the head write is refused
    fault.nParam = QS_SENSOR_REFUSES;
    m_sim.AddFault(fault);
    EXPECT_EQ(Tool()->WriteConfigData(m_arrPaths), QS_SENSOR_REFUSES);
}

} // namespace
