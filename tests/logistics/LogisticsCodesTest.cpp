// Codes on the parcels, end to end: the sensor paints two code markers on
// each parcel in its colour frames, the tool clips the parcel out of the last
// colour frame and the recognizer reads the markers in the grey clip; the
// caller sees each parcel once, with its texts and code images. Both roads
// of the colour frames are run: a side-capture camera and capture mode 1.
#include "tests/logistics/LogisticsSimFixture.h"

#include <map>
#include <ostream>
#include <string>

namespace {

/** What the callback saw of one code. */
struct SQsCodeSeen
{
    std::string strText;
    bool bImage = false;
    uint32_t nWidth = 0;
    uint32_t nHeight = 0;
    std::vector<unsigned char> vecPixels;
};

/** What the callback saw of one parcel's codes. */
struct SQsParcelCodesSeen
{
    int32_t nFirst = 0;
    bool bFirstList = false;
    int32_t nSecond = 0;
    bool bSecondList = false;
    bool bClip = false; ///< the parcel's clip image came
    std::vector<SQsCodeSeen> vecCodes; ///< first kind, then second kind
};

struct SQsColourRoad
{
    const char* pszName;
    bool bSideCapture;
    int nCaptureMode;
};

void PrintTo(const SQsColourRoad& road, std::ostream* pOut)
{
    *pOut << road.pszName;
}

class CQsLogisticsCodesTest : public CQsLogisticsSimFixture, public ::testing::WithParamInterface<SQsColourRoad>
{
protected:
    void ConfigureProfile(SQsSimDeviceProfileParam& profile) override
    {
        profile.bColorCamera = true;
        profile.bSideCapture = GetParam().bSideCapture;
        profile.nCaptureMode = GetParam().nCaptureMode;
    }

    /**
     * A 320 x 240 colour camera. Pinhole: u = Tu x qx / qz - Q[3], v = Tv x qy / qz - Q[7] with
     * Tu = Tv = 100 (Q[11] = 1) and the principal point (160, 120); q = p - (10, 20, 30) (the
     * sim's calibration result). Top points at z 130 (qz 100), x from -130 to 150 (u 20 to 300),
     * y from -80 to 120 (v 20 to 220): the parcel's top covers [20, 300) x [20, 220).
     */
    SQsSimLogisticsParam Belt()
    {
        double arrQ[16] = {1, 0, 0, -160, 0, 1, 0, -120, 0, 0, 1, 1.0, 0, 0, 6.0, 1};
        WriteColourCalibration(arrQ, 100.0f, 100.0f, 1.0f);
        m_sim.Registers().WriteU32(0x740000, 320);
        m_sim.Registers().WriteU32(0x740004, 240);
        SQsSimLogisticsParam belt;
        belt.nLineRate = 1000;
        belt.nParcels = 3;
        belt.nParcelLines = 6;
        belt.nGapLines = 4;
        belt.nColorWidth = 320;
        belt.nColorHeight = 240;
        belt.nCodeModule = 2;
        belt.vecTopPoints = {{-130.0, -80.0, 130.0}, {150.0, -80.0, 130.0}, {-130.0, 120.0, 130.0},
                             {150.0, 120.0, 130.0}};
        return belt;
    }

    void Run(const SQsSimLogisticsParam& belt, unsigned int nDetect, unsigned int nClip)
    {
        OpenAndBegin(belt);
        int nStatus = 1;
        ASSERT_EQ(QsDx_IsSupportSideCapture(m_hDevice, &nStatus), GetParam().bSideCapture ? 1 : 0);
        ASSERT_EQ(nStatus, 0);
        ASSERT_EQ(QsDx_SetLogisticsDetectDataType(m_hDevice, nDetect), 0);
        ASSERT_EQ(QsDx_EnableLogisticsOutputClipImageMode(m_hDevice, nClip), 0);
        ASSERT_EQ(QsDx_StartLogisticsAutoDetect(m_hDevice, &CQsLogisticsCodesTest::OnCodeLine, this), 0);
        ASSERT_TRUE(WaitForLines(30)) << "three parcels of 6 lines and their gaps";
    }

    static void Take(const SQsLogisticsCodeInfo* pList, int32_t nCount, std::vector<SQsCodeSeen>& vec)
    {
        for (int32_t j = 0; pList != nullptr && j < nCount; ++j) {
            const SQsLogisticsCodeInfo& code = pList[j];
            SQsCodeSeen seen;
            seen.strText.assign(code.szText, strnlen(code.szText, sizeof(code.szText)));
            seen.bImage = code.bHasImage != 0;
            if (seen.bImage && code.image.pData != nullptr) {
                seen.nWidth = code.image.nWidth;
                seen.nHeight = code.image.nHeight;
                seen.vecPixels.assign(code.image.pData, code.image.pData + code.image.nWidth * code.image.nHeight);
            }
            vec.push_back(seen);
        }
    }

    static int OnCodeLine(EQsLogisticsResultStatus eStatus, SQsLogisticsResultData* pData, void* pUser)
    {
        auto* pThis = static_cast<CQsLogisticsCodesTest*>(pUser);
        if (eStatus == QS_LOGISTICS_OBJ_END && pData->pObjects != nullptr) {
            std::lock_guard<std::mutex> lock(pThis->m_mutex);
            for (int i = 0; i < pData->nObjectCount; ++i) {
                // The parcels close in their order: the n-th record seen is parcel n.
                const SQsLogisticsObjInfo& obj = pData->pObjects[i];
                SQsParcelCodesSeen& seen =
                    pThis->m_mapParcels[static_cast<uint32_t>(pThis->m_mapParcels.size() + 1)];
                seen.nFirst = obj.nFirstCodeCount;
                seen.bFirstList = obj.pFirstCodes != nullptr;
                seen.nSecond = obj.nSecondCodeCount;
                seen.bSecondList = obj.pSecondCodes != nullptr;
                seen.bClip = obj.bHasClipImage != 0 && obj.clipImage.pData != nullptr;
                seen.vecCodes.clear();
                Take(obj.pFirstCodes, obj.nFirstCodeCount, seen.vecCodes);
                Take(obj.pSecondCodes, obj.nSecondCodeCount, seen.vecCodes);
            }
        }
        return OnLine(eStatus, pData, pUser);
    }

    std::map<uint32_t, SQsParcelCodesSeen> Parcels()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_mapParcels;
    }

    std::map<uint32_t, SQsParcelCodesSeen> m_mapParcels;
};

// A short text's marker: the kind, two length bytes, 4 text bytes and the check byte are 8 bytes,
// one a row: 8 data rows and 8 data columns, plus the dark and the light ring on each side:
// 12 x 12 modules of 2 pixels, 24 x 24 pixels.
constexpr uint32_t s_nShortMarkerPixels = 24;

TEST_P(CQsLogisticsCodesTest, EachParcelComesOnceWithTheTextsAndImagesOfItsTwoCodes)
{
    Run(Belt(), QSDX_LOGISTICS_DECODE_FIRST, QSDX_LOGISTICS_CLIP_PARCEL | QSDX_LOGISTICS_CLIP_FIRST_CODES);
    const std::map<uint32_t, SQsParcelCodesSeen> mapParcels = Parcels();
    ASSERT_EQ(mapParcels.size(), 3u) << "three parcels, each once (its texts say which)";
    for (uint32_t k = 1; k <= 3; ++k) {
        const SQsParcelCodesSeen& seen = mapParcels.at(k);
        ASSERT_EQ(seen.nFirst, 2) << k;
        EXPECT_EQ(seen.nSecond, 0) << "no decode of the second kind asked";
        ASSERT_EQ(seen.vecCodes.size(), 2u);
        const std::string strStem = "P" + std::to_string(k) + "-";
        EXPECT_EQ(seen.vecCodes[0].strText, strStem + "A");
        EXPECT_EQ(seen.vecCodes[1].strText, strStem + "B");
        for (const SQsCodeSeen& code : seen.vecCodes) {
            ASSERT_TRUE(code.bImage) << code.strText;
            EXPECT_EQ(code.nWidth, s_nShortMarkerPixels) << code.strText;
            EXPECT_EQ(code.nHeight, s_nShortMarkerPixels) << code.strText;
            ASSERT_EQ(code.vecPixels.size(), size_t(s_nShortMarkerPixels) * s_nShortMarkerPixels);
            const auto fnAt = [&code](uint32_t x, uint32_t y) { return code.vecPixels[y * code.nWidth + x]; };
            for (uint32_t x = 0; x < code.nWidth; ++x) EXPECT_EQ(fnAt(x, 0), 0) << "dark ring, column " << x;
            EXPECT_EQ(fnAt(3, 3), 255) << "light ring (module 1, 1)";
            // The first data row (module row 2, pixel row 5) holds the kind 1: 0000 0001, one dark
            // module in the last data column (module 9, pixel 19).
            EXPECT_EQ(fnAt(5, 5), 255);
            EXPECT_EQ(fnAt(19, 5), 0);
        }
    }
}

TEST_P(CQsLogisticsCodesTest, EachKindGoesToItsOwnListWithItsOwnImages)
{
    SQsSimLogisticsParam belt = Belt();
    belt.bSecondKindB = true;
    Run(belt, QSDX_LOGISTICS_DECODE_FIRST | QSDX_LOGISTICS_DECODE_SECOND, QSDX_LOGISTICS_CLIP_SECOND_CODES);
    const std::map<uint32_t, SQsParcelCodesSeen> mapParcels = Parcels();
    ASSERT_EQ(mapParcels.size(), 3u);
    for (const auto& entry : mapParcels) {
        const std::string strStem = "P" + std::to_string(entry.first) + "-";
        ASSERT_EQ(entry.second.nFirst, 1) << entry.first;
        ASSERT_EQ(entry.second.nSecond, 1) << entry.first;
        ASSERT_EQ(entry.second.vecCodes.size(), 2u);
        EXPECT_EQ(entry.second.vecCodes[0].strText, strStem + "A");
        EXPECT_FALSE(entry.second.vecCodes[0].bImage) << "no images of the first kind asked";
        EXPECT_EQ(entry.second.vecCodes[1].strText, strStem + "B");
        EXPECT_TRUE(entry.second.vecCodes[1].bImage);
    }
}

INSTANTIATE_TEST_SUITE_P(ColourRoads, CQsLogisticsCodesTest,
                         ::testing::Values(SQsColourRoad{"SideCapture", true, 0},
                                           SQsColourRoad{"SideCaptureMode2", true, 2},
                                           SQsColourRoad{"CaptureMode1", false, 1}),
                         [](const ::testing::TestParamInfo<SQsColourRoad>& info) { return info.param.pszName; });

class CQsLogisticsCodeLimitsTest : public CQsLogisticsCodesTest
{
};

TEST_P(CQsLogisticsCodeLimitsTest, LongTextsAreCutAndAFailedDecodeGivesNoCodes)
{
    SQsSimLogisticsParam belt = Belt();
    belt.nLongCodeOf = 2;   // "P2-A" then a to z over and over, 300 bytes
    belt.nEmptyCodeOf = 2;  // "-B" without text: the recognizer hands out a null text
    belt.nDamagedCodeOf = 3; // the recognizer answers -1, with the "-B" it could read all the same
    Run(belt, QSDX_LOGISTICS_DECODE_FIRST, QSDX_LOGISTICS_CLIP_FIRST_CODES);
    const std::map<uint32_t, SQsParcelCodesSeen> mapParcels = Parcels();
    ASSERT_EQ(mapParcels.size(), 3u);
    ASSERT_EQ(mapParcels.at(1).nFirst, 2) << "the parcel before goes on as ever";
    EXPECT_EQ(mapParcels.at(1).vecCodes[0].strText, "P1-A");

    const SQsParcelCodesSeen& longOne = mapParcels.at(2);
    ASSERT_EQ(longOne.nFirst, 2);
    std::string strLong = "P2-A";
    for (size_t i = 0; strLong.size() < 255; ++i) strLong.push_back(static_cast<char>('a' + i % 26));
    EXPECT_EQ(longOne.vecCodes[0].strText, strLong) << "255 bytes and the terminating zero";
    // 304 data bytes, 8 a row: 38 rows and 64 columns, with the rings 68 x 42 modules of 2 pixels.
    EXPECT_EQ(longOne.vecCodes[0].nWidth, 136u);
    EXPECT_EQ(longOne.vecCodes[0].nHeight, 84u);
    EXPECT_EQ(longOne.vecCodes[1].strText, "") << "a null text is an empty one";
    EXPECT_TRUE(longOne.vecCodes[1].bImage);

    const SQsParcelCodesSeen& failed = mapParcels.at(3);
    EXPECT_EQ(failed.nFirst, 0) << "a negative count is no code";
    EXPECT_FALSE(failed.bFirstList);
}

TEST_P(CQsLogisticsCodeLimitsTest, ALateCodeResultStillTakesItsParcelsOwnColourFrame)
{
    // Each code result comes 12 lines after its closing line: after the next parcel's colour
    // frame (10 lines on), which must wait behind the held closing line.
    SQsSimLogisticsParam belt = Belt();
    belt.nResultDelayLines = 12;
    Run(belt, QSDX_LOGISTICS_DECODE_FIRST, 0);
    const std::map<uint32_t, SQsParcelCodesSeen> mapParcels = Parcels();
    ASSERT_EQ(mapParcels.size(), 3u);
    for (const auto& entry : mapParcels) {
        ASSERT_EQ(entry.second.vecCodes.size(), 2u) << entry.first;
        EXPECT_EQ(entry.second.vecCodes[0].strText, "P" + std::to_string(entry.first) + "-A");
    }
}

TEST_P(CQsLogisticsCodeLimitsTest, WithoutADecodeKindAParcelGetsItsClipAndNoCodes)
{
    // The parcels carry their markers, but no decode kind is asked: only the clip comes.
    Run(Belt(), 0, QSDX_LOGISTICS_CLIP_PARCEL);
    const std::map<uint32_t, SQsParcelCodesSeen> mapParcels = Parcels();
    ASSERT_EQ(mapParcels.size(), 3u);
    for (const auto& entry : mapParcels) {
        EXPECT_TRUE(entry.second.bClip) << entry.first;
        EXPECT_EQ(entry.second.nFirst, 0) << entry.first;
        EXPECT_FALSE(entry.second.bFirstList) << entry.first;
        EXPECT_EQ(entry.second.nSecond, 0) << entry.first;
        EXPECT_FALSE(entry.second.bSecondList) << entry.first;
    }
}

INSTANTIATE_TEST_SUITE_P(SideCapture, CQsLogisticsCodeLimitsTest,
                         ::testing::Values(SQsColourRoad{"SideCapture", true, 0}),
                         [](const ::testing::TestParamInfo<SQsColourRoad>& info) { return info.param.pszName; });

} // namespace
