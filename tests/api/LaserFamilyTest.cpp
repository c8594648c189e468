// The laser-line family on a stand-in laser tool bound to a real handle:
// the copy rule, images, peaks and valleys, single-shot detection, ending,
// reference counts, and the z statistic.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/QsFamilyStandIns.h"

#include "QsGlobalSetting.h"

namespace {

class CQsLaserFamilyTest : public ::testing::Test
{
protected:
    // The library is initialised before the center is fetched and the handle made. The fixture
    // keeps the references that new gave it for the device and the tool, next to those held
    // through the handle.
    void SetUp() override
    {
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
        m_pCenter = QsTestCenter();
        m_pLaser = new CQsStandInLaser("family-laser");
        m_hLaser = m_pCenter->CreateHandle(m_pLaser);
        ASSERT_NE(m_hLaser, nullptr);
        m_pTool = new CQsStandInLaserTool;
        // From here the tool has two references, the fixture's and the slot's. The tests that end
        // detection or count references build on this.
        ASSERT_EQ(m_pCenter->LinkDevice(m_hLaser, 0, m_pTool), 0);
    }
    void TearDown() override
    {
        // The handle and its slot still hold the device and the tool at this point. The center and
        // the library have to go first, or the two checks for a count of 1 below would fail.
        QsSafeRelease(&m_pCenter);
        QsDx_Destroy();
        // The output format is a global setting that outlasts the fixture. The image test changes
        // it, so it goes back to 0 for the tests that follow.
        QsGlobalSetting::SetOutputImageFormat(0);
        // The count is read while the fixture still owns a reference; after the Release below the
        // object may no longer exist.
        EXPECT_EQ(m_pLaser->GetRefCount(), 1u);
        m_pLaser->Release();
        EXPECT_EQ(m_pTool->GetRefCount(), 1u);
        m_pTool->Release();
    }
    /** Gives the tool a current line of n points (and returns it, not referenced). */
    CQsStandInLaserResult* SetLine(int nPoints)
    {
        // The tool takes over the reference from new, so the returned pointer is good until the
        // next SetResult or the tool's end, and a test must not release it.
        auto* pResult = new CQsStandInLaserResult(nPoints);
        m_pTool->SetResult(pResult);
        return pResult;
    }

    CQsSDKDeviceCenter* m_pCenter = nullptr;
    CQsStandInLaser* m_pLaser = nullptr;
    CQsStandInLaserTool* m_pTool = nullptr;
    void* m_hLaser = nullptr;
};

/** One copy call: capacity in, the count and the number of records written out. */
struct SQsCopyCase
{
    const char* pszName;
    bool bBuffer;       ///< a buffer is passed
    bool bCount;        ///< a count pointer is passed
    int nCapacity;      ///< *count on entry
    // Without a count pointer nothing can come back, so the value here has to equal nCapacity.
    int nExpectedCount; ///< *count on return
    // These must be the leading records of the buffer, as RunCopyCases compares the first nWritten
    // of them with the source.
    int nWritten;       ///< records of the buffer that changed
};

// The rows assume a source of 8 points. The count out is the full 8 whatever the room, while the
// records written are the smaller of room and 8, and none for a room of zero or less or without a
// buffer. With room for 5, five records are copied and the count of 8 tells the caller that three
// are missing. A new row must keep its capacity within the 16 records that RunCopyCases allocates.
const SQsCopyCase s_arrCopyCases[] = {
    {"size query: count 0", true, true, 0, 8, 0},
    {"size query: null buffer", false, true, 5, 8, 0},
    {"room for 5 of 8", true, true, 5, 8, 5},
    {"room for all", true, true, 8, 8, 8},
    {"more room than points", true, true, 12, 8, 8},
    {"negative room", true, true, -3, 8, 0},
    {"null count copies nothing", true, false, 0, 0, 0},
};

// Relies on the caller having filled the buffer with 0xAB: a record counts as written once a
// single byte differs. Records anywhere in the vector are counted, so a copy that runs on to a
// sixth record where five were allowed gives 6.
template <class T> int CountWritten(const std::vector<T>& vec)
{
    int n = 0;
    for (const T& rec : vec) {
        // The language lets any object be read as unsigned char, so this works for both point
        // types and takes in padding bytes too.
        const auto* p = reinterpret_cast<const unsigned char*>(&rec);
        bool bTouched = false;
        for (size_t i = 0; i < sizeof(T); ++i)
            bTouched = bTouched || p[i] != 0xAB;
        n += bTouched ? 1 : 0;
    }
    return n;
}

// Runs one exported getter through the whole table. fnCall receives the buffer and the count
// pointer, either of which may be null, and has to return 0 in every row. T must be a plain
// record, since it is filled and compared as raw bytes, and vecSource must hold the 8 points the
// table expects.
template <class T, class TCall> void RunCopyCases(const std::vector<T>& vecSource, TCall&& fnCall)
{
    for (const SQsCopyCase& tc : s_arrCopyCases) {
        // Sixteen records exceed both the 8 points and the largest capacity of 12, so a copy that
        // goes somewhat too far still lands inside the vector and is counted.
        std::vector<T> vecOut(16);
        std::memset(vecOut.data(), 0xAB, sizeof(T) * vecOut.size());
        int nCount = tc.nCapacity;
        EXPECT_EQ(fnCall(tc.bBuffer ? vecOut.data() : nullptr, tc.bCount ? &nCount : nullptr), 0) << tc.pszName;
        EXPECT_EQ(nCount, tc.nExpectedCount) << tc.pszName;
        EXPECT_EQ(CountWritten(vecOut), tc.nWritten) << tc.pszName;
        // The comparison covers padding as well, so it expects records copied as whole blocks; one
        // rebuilt field by field might differ in bytes that carry no value.
        for (int i = 0; i < tc.nWritten; ++i) {
            EXPECT_EQ(std::memcmp(&vecOut[static_cast<size_t>(i)], &vecSource[static_cast<size_t>(i)], sizeof(T)), 0)
                << tc.pszName << " record " << i;
        }
    }
}

// The 3D and 2D getters have different record types but must obey the same table. The line stays
// in the tool throughout, so its own vectors can serve as the expected data.
TEST_F(CQsLaserFamilyTest, PointCopiesFollowTheCopyRule)
{
    CQsStandInLaserResult* pLine = SetLine(8);
    EXPECT_EQ(QsDx_GetLaserResultPointCount(m_hLaser), 8);
    RunCopyCases(pLine->m_vec3D, [&](SQsDx3DPosition* p, int* pn) { return QsDx_GetLaser3DResult(m_hLaser, p, pn); });
    RunCopyCases(pLine->m_vec2D, [&](SQsDx2DPosition* p, int* pn) { return QsDx_GetLaser2DResult(m_hLaser, p, pn); });
}

TEST_F(CQsLaserFamilyTest, ALineWithoutPointsGivesCountZero)
{
    SetLine(0);
    EXPECT_EQ(QsDx_GetLaserResultPointCount(m_hLaser), 0);
    SQsDx3DPosition arr[2];
    std::memset(arr, 0xAB, sizeof(arr));
    int nCount = 2;
    EXPECT_EQ(QsDx_GetLaser3DResult(m_hLaser, arr, &nCount), 0);
    EXPECT_EQ(nCount, 0);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(arr)[0], 0xAB);
}

// The count getter has no status to return and answers 0, as it does for an empty line. The 3D
// getter tells the two apart: it fails with -79989 and leaves the caller's count at 4.
TEST_F(CQsLaserFamilyTest, AResultOfAnotherKindIsNoLine)
{
    m_pTool->SetResult(new CQsStandInPeakValley(1, 1));
    EXPECT_EQ(QsDx_GetLaserResultPointCount(m_hLaser), 0);
    int nCount = 4;
    EXPECT_EQ(QsDx_GetLaser3DResult(m_hLaser, nullptr, &nCount), -79989);
    EXPECT_EQ(nCount, 4);
}

TEST_F(CQsLaserFamilyTest, PeaksAndValleysFollowTheCopyRuleEachOnItsOwnCount)
{
    // Eight peaks suit the copy table; three valleys make a mix-up of the two counts visible.
    auto* pAnalysis = new CQsStandInPeakValley(8, 3);
    m_pTool->SetAnalysis(pAnalysis);
    EXPECT_EQ(QsDx_GetLaserSlotResultPeakPonitCount(m_hLaser), 8);
    EXPECT_EQ(QsDx_GetLaserSlotResultValleyPonitCount(m_hLaser), 3);

    // Peaks through the copy rule, valleys asked for their size only.
    RunCopyCases(pAnalysis->m_vecPeak3D, [&](SQsDx3DPosition* p, int* pn) {
        // A null valley buffer with count 0 is a size query. Making it in every row shows that the
        // valley count does not depend on the room given for peaks, nor on whether a peak count is
        // passed.
        int nValleys = 0;
        const int nRet = QsDx_GetLaserSlot3DResult(m_hLaser, p, pn, nullptr, &nValleys);
        EXPECT_EQ(nValleys, 3);
        return nRet;
    });
    // Here both valley arguments are null, which the call has to accept and still return 0.
    RunCopyCases(pAnalysis->m_vecPeak2D, [&](SQsDx2DPosition* p, int* pn) {
        return QsDx_GetLaserSlot2DResult(m_hLaser, p, pn, nullptr, nullptr);
    });

    SQsDx3DPosition arrValleys[4];
    // Now the roles are swapped: peaks are asked for their size, and valleys get room for 4
    // although there are 3.
    int nPeaks = 0;
    int nValleys = 4;
    ASSERT_EQ(QsDx_GetLaserSlot3DResult(m_hLaser, nullptr, &nPeaks, arrValleys, &nValleys), 0);
    EXPECT_EQ(nPeaks, 8);
    EXPECT_EQ(nValleys, 3);
    // Valley indices start at 100, so the third is 102; a peak copied here by mistake would carry
    // index 2.
    EXPECT_EQ(arrValleys[2].nIndex, 102);
}

TEST_F(CQsLaserFamilyTest, WithoutAnAnalysisTheToolsStatusIsReturned)
{
    m_pTool->m_nAnalysisStatus = -1; // no current line
    SQsDx3DPosition arr[2];
    std::memset(arr, 0xAB, sizeof(arr));
    int nPeaks = 2;
    int nValleys = 2;
    // The tool's own status comes back unchanged, and neither the counts nor the array are
    // touched. Passing one array for both kinds does no harm here because nothing is written.
    EXPECT_EQ(QsDx_GetLaserSlot3DResult(m_hLaser, arr, &nPeaks, arr, &nValleys), -1);
    EXPECT_EQ(QsDx_GetLaserSlot2DResult(m_hLaser, nullptr, &nPeaks, nullptr, &nValleys), -1);
    EXPECT_EQ(nPeaks, 2);
    EXPECT_EQ(nValleys, 2);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(arr)[0], 0xAB);
    EXPECT_EQ(QsDx_GetLaserSlotResultPeakPonitCount(m_hLaser), 0);

    // A tool that claims success but hands nothing out has no analysis either.
    m_pTool->m_nAnalysisStatus = 0;
    EXPECT_EQ(QsDx_GetLaserSlot3DResult(m_hLaser, arr, &nPeaks, arr, &nValleys), -79989);
}

TEST_F(CQsLaserFamilyTest, DetectSetsTheIntervalFirstAndReturnsTheDetectStatus)
{
    m_pTool->m_nDetectStatus = -79997;
    EXPECT_EQ(QsDx_DetectLaser(m_hLaser, 1), -79997);
    m_pTool->m_nDetectStatus = 0;
    EXPECT_EQ(QsDx_DetectLaser(m_hLaser, 3), 0);
    EXPECT_EQ(QsDx_SetLaserMinSlotDeep(m_hLaser, 4.0), 0);
    const std::vector<std::string> vecExpected = {"SetLaserInterval(1)", "Detect", "SetLaserInterval(3)", "Detect",
                                                  "SetMinSlotDeep(4)"};
    EXPECT_EQ(m_pTool->m_vecCalls, vecExpected);
}

TEST_F(CQsLaserFamilyTest, ImagesAreCopiesInTheOutputFormatAtTheWorkingResolution)
{
    CQsStandInLaserResult* pLine = SetLine(2);
    // Different grey values reveal swapped images. Each surface has one value throughout, so
    // scaling from 4 x 2 keeps it and checking a single byte is enough. The line takes over the
    // reference to each surface.
    pLine->m_pLeft = QsTestGraySurface(4, 2, 7);
    pLine->m_pRight = QsTestGraySurface(4, 2, 9);
    QsGlobalSetting::SetOutputImageFormat(QSDX_IMAGE_GRAY8);

    SQsDxImageData* pLeft = nullptr;
    SQsDxImageData* pRight = nullptr;
    ASSERT_EQ(QsDx_GetLaserImageResult(m_hLaser, &pLeft, &pRight), 0);
    ASSERT_NE(pLeft, nullptr);
    ASSERT_NE(pRight, nullptr);
    // The stand-in device works at 320 x 240.
    EXPECT_EQ(pLeft->nWidth, 320u);
    EXPECT_EQ(pLeft->nHeight, 240u);
    ASSERT_EQ(pLeft->nSize, 320u * 240u);
    EXPECT_EQ(pLeft->pData[0], 7);
    EXPECT_EQ(pRight->pData[pRight->nSize - 1], 9);
    EXPECT_EQ(QsDx_ReleaseImage(&pLeft), 0);
    EXPECT_EQ(QsDx_ReleaseImage(&pRight), 0);

    // Only the images asked for are made.
    ASSERT_EQ(QsDx_GetLaserImageResult(m_hLaser, nullptr, &pRight), 0);
    ASSERT_NE(pRight, nullptr);
    EXPECT_EQ(QsDx_ReleaseImage(&pRight), 0);
    // GetSurface adds a reference to both images, even when the caller wanted just the right one.
    // A count of 1 shows that both were given back and that the images handed out do not hold on
    // to the surfaces.
    EXPECT_EQ(pLine->m_pLeft->GetRefCount(), 1u);
    EXPECT_EQ(pLine->m_pRight->GetRefCount(), 1u);
}

TEST_F(CQsLaserFamilyTest, ALineWithoutLeftImageHasNoImageResult)
{
    CQsStandInLaserResult* pLine = SetLine(2);
    pLine->m_pRight = QsTestGraySurface(4, 2, 9);
    // A real address as start value separates an out pointer left alone from one set to null.
    SQsDxImageData sentinel = {};
    SQsDxImageData* pLeft = &sentinel;
    SQsDxImageData* pRight = &sentinel;
    EXPECT_EQ(QsDx_GetLaserImageResult(m_hLaser, &pLeft, &pRight), -79989);
    EXPECT_EQ(pLeft, &sentinel);
    EXPECT_EQ(pRight, &sentinel);
}

TEST_F(CQsLaserFamilyTest, EveryCallReleasesWhatItTook)
{
    CQsStandInLaserResult* pLine = SetLine(8);
    m_pTool->SetAnalysis(new CQsStandInPeakValley(2, 2));
    // The counts are taken after the line and the analysis are in place and compared with
    // themselves later. One reference lost per round would show as a difference of 100.
    const unsigned int nToolRefs = m_pTool->GetRefCount();
    const unsigned int nDeviceRefs = m_pLaser->GetRefCount();
    const unsigned int nLineRefs = pLine->GetRefCount();
    for (int i = 0; i < 100; ++i) {
        SQsDx3DPosition arr3D[8];
        SQsDx2DPosition arr2D[8];
        int n = 8;
        int m = 8;
        // The return values are ignored on purpose of the check: only the references matter, so
        // calls that are refused, such as the last one with its null out pointer, belong in the
        // round too.
        QsDx_DetectLaser(m_hLaser, 1);
        QsDx_GetLaserResultPointCount(m_hLaser);
        QsDx_GetLaser3DResult(m_hLaser, arr3D, &n);
        QsDx_GetLaser2DResult(m_hLaser, arr2D, &n);
        QsDx_GetLaserSlot3DResult(m_hLaser, arr3D, &n, arr3D, &m);
        QsDx_GetLaserSlotResultPeakPonitCount(m_hLaser);
        QsDx_SetLaserMinSlotDeep(m_hLaser, 1.0);
        int nStatus = 0;
        QsDx_IsAutoDetecting(m_hLaser, &nStatus);
        QsDx_GetAutoDetectResultSurface(m_hLaser, nullptr);
    }
    EXPECT_EQ(m_pTool->GetRefCount(), nToolRefs);
    EXPECT_EQ(m_pLaser->GetRefCount(), nDeviceRefs);
    EXPECT_EQ(pLine->GetRefCount(), nLineRefs);
    EXPECT_EQ(m_pTool->m_pAnalysis->GetRefCount(), 1u);
}

TEST_F(CQsLaserFamilyTest, EndReleasesTheToolAndEndingAgainDoesNothing)
{
    const unsigned int nBound = m_pTool->GetRefCount();
    ASSERT_EQ(nBound, 2u); // ours and the slot's
    QsDx_EndDetectLaser(m_hLaser);
    EXPECT_EQ(m_pTool->GetRefCount(), 1u);
    // With the slot empty the request ends at -89995 and does not reach the tool, which is why the
    // tool's call list is still empty at the end.
    EXPECT_EQ(QsDx_DetectLaser(m_hLaser, 1), -89995);
    QsDx_EndDetectLaser(m_hLaser);
    EXPECT_EQ(QsDx_GetLaserResultPointCount(m_hLaser), 0);
    EXPECT_TRUE(m_pTool->m_vecCalls.empty()); // ending does not switch detection off itself
}

TEST_F(CQsLaserFamilyTest, AFailedBeginKeepsTheBoundTool)
{
    // A camera device gets no laser-line tool: the creation fails before anything is bound.
    auto* pCamera = new CQsStandInCameraDevice;
    void* hCamera = m_pCenter->CreateHandle(pCamera);
    ASSERT_NE(hCamera, nullptr);
    // The same tool is now bound to two handles, so its count is 3: the fixture's and one for each
    // slot.
    ASSERT_EQ(m_pCenter->LinkDevice(hCamera, 0, m_pTool), 0);
    const unsigned int nRefs = m_pTool->GetRefCount();
    EXPECT_EQ(QsDx_BeginDetectLaser(hCamera), -89996);
    EXPECT_EQ(m_pTool->GetRefCount(), nRefs);
    EXPECT_EQ(QsDx_DetectLaser(hCamera, 1), 0);
    m_pCenter->DestroyHandle(hCamera);
    EXPECT_EQ(pCamera->GetRefCount(), 1u);
    pCamera->Release();
}

TEST_F(CQsLaserFamilyTest, AutoDetectingNeedsTheStreamInLaserDataMode)
{
    struct SQsCase
    {
        bool bStreaming;
        int nMode;
        bool bExpected;
    };
    // Streaming and mode 0 have to come together for a true answer; modes 1 and 2 give false even
    // while streaming.
    const SQsCase arrCases[] = {{false, 0, false}, {true, 0, true}, {true, 1, false}, {true, 2, false}};
    for (const SQsCase& tc : arrCases) {
        m_pLaser->m_bAutoDetecting = tc.bStreaming;
        m_pLaser->m_nImageDataMode = tc.nMode;
        // Starting at 1 makes the written 0 visible. A false answer with status 0 means not
        // detecting, which is not an error.
        int nStatus = 1;
        EXPECT_EQ(QsDx_IsAutoDetecting(m_hLaser, &nStatus), tc.bExpected) << tc.bStreaming << " " << tc.nMode;
        EXPECT_EQ(nStatus, 0);
    }
    m_pLaser->m_bAutoDetecting = false;

    // A binocular device is not a laser-eye device.
    auto* pBivane = new CQsStandInBivane;
    void* hBivane = m_pCenter->CreateHandle(pBivane);
    // The answer is false for this device too, so only the status tells a wrong device from an
    // idle one; it starts at 0 to make the error code stand out.
    int nStatus = 0;
    EXPECT_FALSE(QsDx_IsAutoDetecting(hBivane, &nStatus));
    EXPECT_EQ(nStatus, -59995);
    // The handle is the same in both calls, so the different codes show that a missing out pointer
    // is reported ahead of the unsuitable device.
    EXPECT_EQ(QsDx_GetAutoDetectResultSurface(hBivane, nullptr), -59985);
    SQsDxImageData* pImage = nullptr;
    EXPECT_EQ(QsDx_GetAutoDetectResultSurface(hBivane, &pImage), -79995);
    EXPECT_EQ(pImage, nullptr);
    m_pCenter->DestroyHandle(hBivane);
    pBivane->Release();
}

struct SQsZCase
{
    const char* pszName;
    std::vector<double> vecZ;
    bool bMean, bMinimum, bMaximum;
    double dMean, dMinimum, dMaximum; ///< expected; 99 where nothing may be written
};

// The mean of 1, 2 and 6 is 9 / 3 = 3. The negative row catches a maximum that starts from 0,
// which would give 0 and not -2.
TEST(CQsLaserZHeightTest, StatisticOfZWritesOnlyTheOutsGiven)
{
    const SQsZCase arrCases[] = {
        {"three points", {1.0, 2.0, 6.0}, true, true, true, 3.0, 1.0, 6.0},
        {"maximum only", {1.0, 2.0, 6.0}, false, false, true, 99.0, 99.0, 6.0},
        {"negative z", {-4.0, -2.0}, true, true, true, -3.0, -4.0, -2.0},
        {"one point", {5.5}, true, true, true, 5.5, 5.5, 5.5},
        {"no points: nothing written", {}, true, true, true, 99.0, 99.0, 99.0},
    };
    for (const SQsZCase& tc : arrCases) {
        std::vector<SQsDx3DPosition> vecPoints(tc.vecZ.size());
        for (size_t i = 0; i < tc.vecZ.size(); ++i)
            vecPoints[i].point.z = tc.vecZ[i];
        // 99 occurs in no row as a z value, so an out that still holds it was not written.
        double dMean = 99.0, dMinimum = 99.0, dMaximum = 99.0;
        QsDx_CalcLaserZHeight(vecPoints.data(), static_cast<int>(vecPoints.size()), tc.bMean ? &dMean : nullptr,
                              tc.bMinimum ? &dMinimum : nullptr, tc.bMaximum ? &dMaximum : nullptr);
        EXPECT_DOUBLE_EQ(dMean, tc.dMean) << tc.pszName;
        EXPECT_DOUBLE_EQ(dMinimum, tc.dMinimum) << tc.pszName;
        EXPECT_DOUBLE_EQ(dMaximum, tc.dMaximum) << tc.pszName;
    }
    double dMean = 99.0;
    // A null array with a count of 3 must be treated like no points: the mean keeps its 99. The
    // call after it, with no outs either, passes by returning at all.
    QsDx_CalcLaserZHeight(nullptr, 3, &dMean, nullptr, nullptr);
    EXPECT_EQ(dMean, 99.0);
    QsDx_CalcLaserZHeight(nullptr, 3, nullptr, nullptr, nullptr);
}

} // namespace
