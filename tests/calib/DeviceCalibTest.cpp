// The calibration of a laser sensor against the simulated sensor: the map
// cache, the calibrated detect ROI, colour coordinates of points, the
// calibration setters and the laser reference plane.
#include "device/DeviceSimFixture.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "QsMapData.h"
#include "QsUtils.h"
#include "services/QsDeviceAppDataStore.h"
#include "services/QsDeviceCalibDataOpera.h"
#include "services/QsSwingMotorDevice.h"
#include "sim/QsSimCalibration.h"
#include "sim/QsSimLaserScene.h"

namespace {

// The tests run a device object against a simulated sensor on the loopback and check both sides:
// what a call returns, and which requests, registers and data areas the sensor saw. The usual path
// is Start, which fills the simulator and creates m_pDevice, then register or handler changes,
// then OpenDevice, because much of the calibration is picked up at open. ClearRequests marks the
// point from which traffic is counted, so its place in a test matters. Expected numbers are worked
// out by hand from the simulator's maps and matrices, not taken from the device code. The fixtures
// build on each other: calibrated ROI, colour points, and a colour camera synchronised with the
// laser.
constexpr uint32_t QS_MAP_BYTES = 320u * 256u * 8u; // 1280 x 1024 sampled every 4th pixel
// The path is relative, so it depends on the working directory that SetUp changes, and its first
// part is the device ID that MakeDevice fills in. Change one without the other and the tests look
// at the wrong file.
constexpr char QS_CACHE[] = "./MapData/calib-id_SMap.dat";

/** A device over the simulated sensor with the scene and its calibration, in a directory of its own. */
class CQsDeviceCalibTest : public CQsDeviceSimFixture
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so the template has to be a writable array
        // and not a pointer to a literal.
        char szDir[] = "/tmp/qsdx-calib-XXXXXX";
        ASSERT_NE(mkdtemp(szDir), nullptr);
        m_strDir = szDir;
        // The old directory is kept before the change because TearDown has to leave the temporary
        // one. The change comes before the base SetUp, so whatever that creates by relative path
        // also lands in the test's own directory.
        char szOld[4096];
        ASSERT_NE(getcwd(szOld, sizeof(szOld)), nullptr);
        m_strOldDir = szOld;
        ASSERT_EQ(chdir(m_strDir.c_str()), 0);
        CQsDeviceSimFixture::SetUp();
    }
    void TearDown() override
    {
        // The base fixture goes first, then the scene's stream is stopped, and only then is the
        // directory left and deleted. The working directory is moved back before the rm, so the
        // process does not stay in a directory that no longer exists.
        CQsDeviceSimFixture::TearDown();
        m_scene.StopStream();
        EXPECT_EQ(chdir(m_strOldDir.c_str()), 0);
        const std::string strRemove = "rm -rf '" + m_strDir + "'";
        EXPECT_EQ(std::system(strRemove.c_str()), 0);
    }

    /** The sensor with scene and calibration; the device object named "calib-id". */
    void Start(SQsSimDeviceProfileParam param = SQsSimDeviceProfileParam())
    {
        // Profile, scene and calibration are installed before the simulator starts to listen, so
        // the device cannot meet a half-configured sensor. Tests that need other register values
        // write them between Start and OpenDevice.
        m_profile.Install(m_sim, param);
        m_scene.Install(m_sim);
        QsSimCalibration::Install(m_sim);
        ASSERT_TRUE(m_sim.StartOnLoopback());
        // Cleared before the device object is made, so requests sent while creating it would
        // count. The test of operations before open relies on this when it expects zero requests.
        m_sim.ClearRequests();
        m_pDevice = MakeDevice();
        ASSERT_NE(m_pDevice, nullptr);
    }

    // Creates a fresh, unopened object for the same simulated sensor, or returns null if creation
    // or the cast fails. Several can exist side by side; those held in local variables are shut
    // down by the test with Uninstall, Close and QsSafeRelease, in that order.
    CQsXilinxTessilDevice* MakeDevice()
    {
        SQsDxEyeDeviceInfoEx info = QsSimDeviceRecord(m_sim.GetAddress(), "device-key");
        // The eight characters are copied without a terminator; the zero fill before them is what
        // ends the string.
        std::memset(info.szDeviceID, 0, sizeof(info.szDeviceID));
        std::memcpy(info.szDeviceID, "calib-id", 8);
        // Found through a 1000 Mbit/s card: the maps come in one piece (message 204).
        const uint32_t nSpeed = 1000;
        // SlowerLinksReadTheMapsAsDataAreas overwrites these same four bytes with 100 to force the
        // other way of reading maps.
        std::memcpy(info.byNetCardInfo + 280, &nSpeed, 4);
        IQsEyeDevice* pEye = nullptr;
        if (!QsCreateXilinxTessilDevice(info, m_pSurfacePool, m_pBlockPool, &pEye)) return nullptr;
        return dynamic_cast<CQsXilinxTessilDevice*>(pEye);
    }

    /** App-data item 50 as the sensor keeps it (before open). */
    void SetLocalMapSwitch(unsigned char byOn)
    {
        // A temporary object writes the switch and is closed again, so m_pDevice is still unopened
        // and finds the stored value when the test opens it. This also shows that the setting
        // lives in the sensor and not in the object.
        CQsXilinxTessilDevice* p = MakeDevice();
        ASSERT_NE(p, nullptr);
        SQsDeviceInstallParam param;
        ASSERT_EQ(p->Open(&param), 0);
        ASSERT_EQ(p->EnableLocalMapDataLoad(byOn), 0);
        p->Uninstall();
        p->Close();
        QsSafeRelease(&p);
    }

    // Counts the requests of message 204 with operation type 1 since the last ClearRequests. With
    // maps sent in one piece, one left and one right map make 2, and 0 means that the map came
    // from the file or was already built.
    size_t MapMessages() const
    {
        size_t n = 0;
        for (const SQsSimRequest& r : m_sim.GetRequests(204)) n += r.nOperaType == 1 ? 1 : 0;
        return n;
    }

    static int64_t FileSize(const char* pszPath) { return QsFilesUtils::GetFileSize(pszPath); }

    CQsSimLaserScene m_scene;
    std::string m_strDir;
    std::string m_strOldDir;
};

// ---- the map and its cache ----

TEST_F(CQsDeviceCalibTest, MapIsFetchedOnceCachedAndServedFromTheFile)
{
    Start();
    // The switch has to be stored before OpenDevice; with it off, no cache file is read or
    // written, as a later test shows.
    SetLocalMapSwitch(1);
    ASSERT_EQ(OpenDevice(), 0);
    unsigned char byOn = 0;
    EXPECT_EQ(m_pDevice->IsEnableLocalMapDataLoad(byOn), 0);
    EXPECT_EQ(byOn, 1);
    // Drops the traffic of the open, so the count below belongs to QueryMapData alone.
    m_sim.ClearRequests();
    IQsMapData* pMap = nullptr;
    ASSERT_TRUE(m_pDevice->QueryMapData(&pMap));
    QsSafeRelease(&pMap);
    EXPECT_EQ(MapMessages(), 2u) << "both maps from the sensor";
    // 2 x 655360 + 36 = 1310756 bytes: the two maps and 36 bytes of framing around them.
    EXPECT_EQ(FileSize(QS_CACHE), int64_t(2 * QS_MAP_BYTES + 36));

    // A second object of the same sensor reads the file, not the sensor.
    CQsXilinxTessilDevice* pOther = MakeDevice();
    // A new object has no map in memory, so with zero map messages the cache file is the only
    // source left.
    ASSERT_NE(pOther, nullptr);
    SQsDeviceInstallParam param;
    ASSERT_EQ(pOther->Open(&param), 0);
    m_sim.ClearRequests();
    ASSERT_TRUE(pOther->QueryMapData(&pMap));
    EXPECT_EQ(MapMessages(), 0u);
    // Same map: rectified (0, 0) of the left map is sensor (16, 8).
    double sx = 0.0;
    double sy = 0.0;
    // The first argument picks the map: 1 is the left one and 0 the right one. The left map adds
    // 16 to x and 8 to y, so (0, 0) gives (16, 8).
    ASSERT_TRUE(pMap->MapPixel(1, 0.0, 0.0, sx, sy));
    EXPECT_DOUBLE_EQ(sx, 16.0);
    EXPECT_DOUBLE_EQ(sy, 8.0);
    QsSafeRelease(&pMap);
    pOther->Uninstall();
    pOther->Close();
    QsSafeRelease(&pOther);
}

// Each damaged file must lead to the same three results: the query succeeds, both maps are fetched
// from the sensor, and the file ends up byte for byte as it was first written.
TEST_F(CQsDeviceCalibTest, CorruptOrMisSizedCacheFilesAreIgnoredAndRewritten)
{
    Start();
    SetLocalMapSwitch(1);
    ASSERT_EQ(OpenDevice(), 0);
    IQsMapData* pMap = nullptr;
    ASSERT_TRUE(m_pDevice->QueryMapData(&pMap));
    QsSafeRelease(&pMap);
    // The first file written serves as the reference and as the raw material for the damaged
    // variants.
    std::vector<unsigned char> vecGood(static_cast<size_t>(FileSize(QS_CACHE)));
    ASSERT_EQ(QsFilesUtils::ReadFile(QS_CACHE, vecGood.data(), vecGood.size()), int64_t(vecGood.size()));

    struct SQsCase
    {
        const char* pszName;
        std::vector<unsigned char> vecFile;
    };
    std::vector<unsigned char> vecTruncated(vecGood.begin(), vecGood.begin() + vecGood.size() / 2);
    std::vector<unsigned char> vecLength = vecGood;
    // Flips the lowest bit of the byte at offset 16. The file keeps its size, so comparing file
    // sizes alone would not notice this case.
    vecLength[16] ^= 1;
    std::vector<unsigned char> vecTail = vecGood;
    // The first byte of the last 16 is spoilt while size and lengths stay right, so only a check
    // of the closing part can reject the file.
    vecTail[vecTail.size() - 16] = 'X';
    // The maps of a sensor with half the map size, valid in themselves.
    std::vector<unsigned char> vecHalf(QS_MAP_BYTES / 2, 0);
    // This file is well formed, with lengths and tail that agree with each other. It can be
    // refused only by comparing its map size with the 655360 bytes that the sensor's maps have.
    const std::vector<unsigned char> vecSmall =
        CQsXilinxTessilDevice::BuildStereoMapCache(vecHalf.data(), QS_MAP_BYTES / 2, vecHalf.data(), QS_MAP_BYTES / 2);
    for (const SQsCase& c : {SQsCase{"truncated", vecTruncated}, SQsCase{"length off by one", vecLength},
                             SQsCase{"no tail", vecTail}, SQsCase{"smaller maps", vecSmall},
                             SQsCase{"empty", {}}}) {
        SCOPED_TRACE(c.pszName);
        ASSERT_EQ(QsFilesUtils::WriteFile(QS_CACHE, c.vecFile.data(), c.vecFile.size()), 0);
        // Drops the map already built in memory. Without this the next query would be answered
        // from memory and the damaged file would not be looked at.
        m_pDevice->ReleaseMapData();
        m_sim.ClearRequests();
        ASSERT_TRUE(m_pDevice->QueryMapData(&pMap));
        QsSafeRelease(&pMap);
        EXPECT_EQ(MapMessages(), 2u) << "read from the sensor instead";
        // The buffer is one byte larger than the good file, so a rewritten file that is too long
        // shows up in the returned count instead of being cut to the expected size. The spare byte
        // is trimmed below before the contents are compared.
        std::vector<unsigned char> vecNow(vecGood.size() + 1);
        EXPECT_EQ(QsFilesUtils::ReadFile(QS_CACHE, vecNow.data(), vecNow.size()), int64_t(vecGood.size()));
        vecNow.resize(vecGood.size());
        EXPECT_TRUE(vecNow == vecGood) << "and the file written again";
    }
}

// A well-formed cache file is planted while the switch is off. Rejecting it for its format is
// ruled out, so the map messages and the unchanged bytes show that the switch alone decides.
TEST_F(CQsDeviceCalibTest, WithTheSwitchOffNoFileIsReadOrWritten)
{
    Start();
    ASSERT_EQ(OpenDevice(), 0);
    // A cache file of other maps stands: it must not be used.
    std::vector<unsigned char> vecZero(QS_MAP_BYTES, 0);
    const std::vector<unsigned char> vecOther =
        CQsXilinxTessilDevice::BuildStereoMapCache(vecZero.data(), QS_MAP_BYTES, vecZero.data(), QS_MAP_BYTES);
    // The directory is made by hand, since no cache has been written in this test's fresh
    // directory.
    ASSERT_EQ(QsFilesUtils::CreateDir("./MapData"), 0);
    ASSERT_EQ(QsFilesUtils::WriteFile(QS_CACHE, vecOther.data(), vecOther.size()), 0);
    m_sim.ClearRequests();
    IQsMapData* pMap = nullptr;
    ASSERT_TRUE(m_pDevice->QueryMapData(&pMap));
    EXPECT_EQ(MapMessages(), 2u);
    double sx = 0.0;
    double sy = 0.0;
    // The right map gives x = 8 / 2 + 100 = 104 and y = 4 + 8 = 12, values that the planted
    // all-zero maps do not contain.
    ASSERT_TRUE(pMap->MapPixel(0, 8.0, 4.0, sx, sy));
    EXPECT_DOUBLE_EQ(sx, 104.0) << "the right map of the sensor: x / 2 + 100";
    EXPECT_DOUBLE_EQ(sy, 12.0);
    QsSafeRelease(&pMap);
    std::vector<unsigned char> vecNow(vecOther.size());
    ASSERT_EQ(QsFilesUtils::ReadFile(QS_CACHE, vecNow.data(), vecNow.size()), int64_t(vecOther.size()));
    EXPECT_TRUE(vecNow == vecOther) << "the file is left alone";
}

TEST_F(CQsDeviceCalibTest, MapsOfTheWrongSizeFromTheSensorGiveNoMap)
{
    Start();
    ASSERT_EQ(OpenDevice(), 0);
    // The reply is one 8-byte sample short but reports success, so the size is the only sign that
    // something is wrong.
    m_sim.SetCommandHandler(204, [](CQsSimSensor&, const SQsSimRequest&, std::vector<unsigned char>& vec) {
        vec.assign(QS_MAP_BYTES - 8, 0);
        return 0;
    });
    IQsMapData* pMap = nullptr;
    EXPECT_FALSE(m_pDevice->QueryMapData(&pMap));
    EXPECT_EQ(pMap, nullptr);
    // Starts at 7 x 7 so that the zeros below prove that the call writes the resolution even when
    // there is no map.
    SQsVideoResolution res{7, 7};
    m_pDevice->GetCalibResolution(res);
    EXPECT_EQ(res.nWidth, 0);
    EXPECT_EQ(res.nHeight, 0);
}

TEST_F(CQsDeviceCalibTest, AColourLeftSensorReadsItsMapsAtOpen)
{
    // A monochrome left sensor reads the maps when they are first needed (above), a colour one at open.
    Start();
    // Has to be set after Start, which installs the profile, and before OpenDevice, which decides
    // whether to read the maps early. The requests are not cleared after the open, because its
    // traffic is what is counted here.
    m_sim.Registers().DefineU32(0x400218, 1);
    ASSERT_EQ(OpenDevice(), 0);
    EXPECT_EQ(MapMessages(), 2u);
    SQsVideoResolution res{0, 0};
    m_pDevice->GetCalibResolution(res);
    EXPECT_GT(res.nWidth, 0);
    EXPECT_GT(res.nHeight, 0);
    m_sim.ClearRequests();
    IQsMapData* pMap = nullptr;
    ASSERT_TRUE(m_pDevice->QueryMapData(&pMap));
    QsSafeRelease(&pMap);
    EXPECT_EQ(MapMessages(), 0u) << "already built";
}

// ---- the calibrated detect ROI ----

class CQsDeviceCalibROITest : public CQsDeviceCalibTest
{
protected:
    // The profile flag gives the sensor the calibrated ROI records and has to be set before Start.
    // EnableCalibROI returns no status here, so the two checks after it confirm the mode; callers
    // in this mode pass rectified coordinates.
    void OpenCalibrated()
    {
        SQsSimDeviceProfileParam param;
        param.bCalibratedROI = true;
        Start(param);
        ASSERT_EQ(OpenDevice(), 0);
        m_pDevice->EnableCalibROI(1);
        ASSERT_TRUE(m_pDevice->IsEnableCalibROI());
        ASSERT_FALSE(m_pDevice->NeedFormatROI());
    }

    // Returns the rectangles of the last matching write to 0x40006C, in the order sensor left,
    // sensor right, calibrated left, calibrated right. An empty vector means there was no such
    // write, which tests also use to show that a refused ROI sent nothing.
    std::vector<SQsDxROIRect> LastRecordWrite() const
    {
        std::vector<SQsDxROIRect> vec;
        for (const SQsSimRequest& r : m_sim.GetRequests(2)) {
            // 68 bytes are the 4-byte address and four rectangles of 16 bytes. Word takes a byte
            // offset: Word(0) is the address, and the data starts at byte 4, which is also where
            // the copy below begins.
            if (r.Word(0) == 0x40006C && r.vecPayload.size() == 68) {
                vec.assign(4, SQsDxROIRect{});
                std::memcpy(vec.data(), r.vecPayload.data() + 4, 64);
            }
        }
        return vec;
    }
};

// The arguments are in the field order left, right, top, bottom, not the usual left, top, right,
// bottom. Right and bottom are exclusive, so {0, 160, 0, 640} is 160 wide and 640 high.
void ExpectRect(const SQsDxROIRect& r, int32_t l, int32_t rr, int32_t t, int32_t b, const char* pszWhat)
{
    EXPECT_EQ(r.nLeft, l) << pszWhat;
    EXPECT_EQ(r.nRight, rr) << pszWhat;
    EXPECT_EQ(r.nTop, t) << pszWhat;
    EXPECT_EQ(r.nBottom, b) << pszWhat;
}

TEST_F(CQsDeviceCalibROITest, CalibratedPairIsWrittenWithItsSensorROIsAndReadBack)
{
    OpenCalibrated();
    SQsVideoResolution res;
    m_pDevice->GetCalibResolution(res);
    EXPECT_EQ(res.nWidth, 1280) << "320 samples x 4";
    EXPECT_EQ(res.nHeight, 1024);
    ASSERT_EQ(m_pDevice->GetResolution(res), 0);
    EXPECT_EQ(res.nWidth, 1280);

    m_sim.ClearRequests();
    const SQsDxROIRect L{0, 256, 0, 512};
    const SQsDxROIRect R{0, 256, 0, 512};
    ASSERT_EQ(m_pDevice->SetDetectROI(L, R), 0);
    // By hand. Left map (x + 16, y + 8): columns 0 .. 255 lie between samples x 0 and x 256, sensor 16 .. 272;
    // rows 0 .. 511 between y 0 and y 512, sensor 8 .. 520. Right map (x / 2 + 100): sensor 100 .. 228.
    // Lefts and tops aligned down to 32: 0, 96 and 0. Width min(272, 228 - 96 = 132) -> 160 (multiple of 32);
    // height min(520, 520) -> 640 (multiple of 128).
    const std::vector<SQsDxROIRect> vec = LastRecordWrite();
    // Stops the test when no record was written, since the lines below index the vector.
    ASSERT_EQ(vec.size(), 4u);
    ExpectRect(vec[0], 0, 160, 0, 640, "sensor left");
    ExpectRect(vec[1], 96, 256, 0, 640, "sensor right");
    ExpectRect(vec[2], 0, 256, 0, 512, "calibrated left");
    ExpectRect(vec[3], 0, 256, 0, 512, "calibrated right");

    SQsDxROIRect a{};
    SQsDxROIRect b{};
    // GetDetectROI answers in the rectified coordinates that were set, while QueryRealROI answers
    // with the aligned ROI on the sensor. For the same call the right side is 0 .. 256 in one and
    // 96 .. 256 in the other.
    ASSERT_EQ(m_pDevice->GetDetectROI(a, b), 0);
    ExpectRect(a, 0, 256, 0, 512, "callers read the calibrated pair");
    ASSERT_EQ(m_pDevice->QueryRealROI(a, b), 0);
    ExpectRect(b, 96, 256, 0, 640, "the sensor applies the converted one");
}

TEST_F(CQsDeviceCalibROITest, CalibratedPairsOutsideTheImageOrWithDifferentTopsAreRefused)
{
    OpenCalibrated();
    m_sim.ClearRequests();
    // The image is 1280 wide and the right edge is exclusive, so 1280 is the last valid value and
    // 1281 is one too far.
    EXPECT_EQ(m_pDevice->SetDetectROI(SQsDxROIRect{0, 1281, 0, 512}, SQsDxROIRect{0, 256, 0, 512}), -79924);
    // Both rectangles are 512 high and inside the image (544 - 32 = 512); only the tops, 0 and 32,
    // differ. A rectified pair has to cover the same rows on both sides.
    EXPECT_EQ(m_pDevice->SetDetectROI(SQsDxROIRect{0, 256, 0, 512}, SQsDxROIRect{0, 256, 32, 544}), -79924);
    EXPECT_EQ(m_pDevice->SetDetectROI(SQsDxROIRect{0, 1280, 0, 1024}, SQsDxROIRect{0, 1280, 0, 1024}), 0)
        << "the whole rectified image is in range";
    // The refused pairs come first, so this record belongs to the accepted call.
    EXPECT_EQ(LastRecordWrite().size(), 4u);
}

TEST_F(CQsDeviceCalibROITest, ConvertedSizesFollowTheDeviceSteps)
{
    OpenCalibrated();
    // nMinW and nMinH are the smallest sizes that the result may have, and -1 means no minimum.
    // left and right are the expected sensor rectangles after alignment, rounding up and moving
    // back into the sensor.
    struct SQsCase
    {
        const char* pszName;
        SQsDxROIRect roi;
        int nMinW;
        int nMinH;
        SQsDxROIRect left;
        SQsDxROIRect right;
    };
    // By hand, for the rectified ROI {16, 57, 0, 193}: left sensor x 32 .. 72 (samples 16 and 56, + 16),
    // right 108 .. 128 (x / 2 + 100) -> left 96 after alignment, width 32; rows 8 .. 200 -> top 0,
    // height 200. Width min(40, 32) = 32 -> 64; height 200 -> 256.
    const SQsCase arrCases[] = {
        {"narrow and low", {16, 57, 0, 193}, -1, -1, {32, 96, 0, 256}, {96, 160, 0, 256}},
        {"minimum width 70 -> 96", {16, 57, 0, 193}, 70, -1, {32, 128, 0, 256}, {96, 192, 0, 256}},
        // rows 8 .. 300 -> height 300 -> 384
        {"height 300 -> 384", {16, 57, 0, 293}, -1, -1, {32, 96, 0, 384}, {96, 160, 0, 384}},
        // width 1283 -> 1312 > 1280 -> 1280; both moved back to the left edge
        {"wider than the sensor", {16, 57, 0, 193}, 1283, -1, {0, 1280, 0, 256}, {0, 1280, 0, 256}},
        // rows from 208 -> top 192, height 900 -> 1024: moved up to end at 1024
        {"below the bottom", {16, 57, 200, 300}, -1, 900, {32, 96, 0, 1024}, {96, 160, 0, 1024}},
    };
    for (const SQsCase& c : arrCases) {
        SCOPED_TRACE(c.pszName);
        SQsDxROIRect a{};
        SQsDxROIRect b{};
        // The conversion is called directly so that the minimum sizes can be chosen freely. For
        // example, minimum 70 against a needed width of 32 gives 70, rounded up to 96, so the left
        // ROI is 32 .. 128 and the right one 96 .. 192.
        ASSERT_EQ(m_pDevice->_Convert2CalibROI(c.roi, c.roi, a, b, c.nMinW, c.nMinH), 0);
        ExpectRect(a, c.left.nLeft, c.left.nRight, c.left.nTop, c.left.nBottom, "left");
        ExpectRect(b, c.right.nLeft, c.right.nRight, c.right.nTop, c.right.nBottom, "right");
    }
}

TEST_F(CQsDeviceCalibROITest, SwitchingOnWritesTheSensorROIsOfTheStoredCalibratedPair)
{
    // OpenCalibrated is not used here, because the requests have to be cleared between the open
    // and the switching on to isolate the write that EnableCalibROI itself causes.
    SQsSimDeviceProfileParam param;
    param.bCalibratedROI = true;
    Start(param);
    ASSERT_EQ(OpenDevice(), 0);
    m_sim.ClearRequests();
    m_pDevice->EnableCalibROI(1);
    // The stored calibrated pair {0, 256, 0, 512} (the sensor's records at open) goes to the sensor with
    // its converted sensor ROIs (worked out in CalibratedPairIsWrittenWithItsSensorROIsAndReadBack), not
    // as a sensor ROI itself.
    const std::vector<SQsDxROIRect> vec = LastRecordWrite();
    ASSERT_EQ(vec.size(), 4u);
    ExpectRect(vec[2], 0, 256, 0, 512, "calibrated left");
    ExpectRect(vec[0], 0, 160, 0, 640, "sensor left");
    ExpectRect(vec[1], 96, 256, 0, 640, "sensor right");
}

TEST_F(CQsDeviceCalibROITest, SwitchingOffReturnsToSensorCoordinates)
{
    OpenCalibrated();
    m_sim.ClearRequests();
    m_pDevice->EnableCalibROI(0);
    EXPECT_FALSE(m_pDevice->IsEnableCalibROI());
    EXPECT_TRUE(m_pDevice->NeedFormatROI());
    bool bWritten = false;
    // Looks for a write whose address word is 0x100090 and whose value, at byte offset 4, is 0.
    // The flag gathers over the loop, so the write may be anywhere in the traffic.
    for (const SQsSimRequest& r : m_sim.GetRequests(2)) bWritten |= r.Word(0) == 0x100090 && r.Word(4) == 0;
    EXPECT_TRUE(bWritten);
}

// ---- colour points ----

class CQsDeviceColorPointTest : public CQsDeviceCalibTest
{
protected:
    // Camera and capability bit have to be in the profile before Start. With the bit set, the open
    // itself loads the colour calibration, so the tests need no EnableCalcRGB2DPoint call.
    void OpenWithColor()
    {
        SQsSimDeviceProfileParam param;
        param.bColorCamera = true;
        param.nCapability = 1u << 24; // colour coordinates from the open on
        Start(param);
        ASSERT_EQ(OpenDevice(), 0);
        ASSERT_TRUE(m_pDevice->IsEnableCalcRGB2DPoint());
    }
};

TEST_F(CQsDeviceColorPointTest, KnownPointsGetTheirColourPixel)
{
    OpenWithColor();
    // fu = fv = 100, cu = 32, cv = 24, unit projection: u = trunc(100 x / z + 32), v = trunc(100 y / z + 24),
    // then the colour map moves one column right. (0, 0, 400) -> (32, 24) -> (33, 24);
    // (-32, 0, 400) -> (24, 24) -> (25, 24); (10, 20, 400) -> (34, 29) -> (35, 29);
    // (124, 0, 400) -> (63, 24) -> map (64, 24), outside the 64-pixel image; (400, 0, 400) -> u 132, outside.
    struct SQsCase
    {
        SQsDx3DPoint p;
        int32_t u;
        int32_t v;
    };
    for (const SQsCase& c : {SQsCase{{0, 0, 400}, 33, 24}, SQsCase{{-32, 0, 400}, 25, 24},
                             SQsCase{{10, 20, 400}, 35, 29}, SQsCase{{124, 0, 400}, -1, -1},
                             SQsCase{{400, 0, 400}, -1, -1}}) {
        // Starts at (7, 7) so that -1 can only come from the call. A point outside the colour
        // image is not an error: the status is 0 and both coordinates are -1.
        SQsDx2DPoint pixel{7, 7};
        ASSERT_EQ(m_pDevice->CalcColor2DFrom3D(c.p, pixel), 0);
        EXPECT_EQ(pixel.x, c.u) << c.p.x << " " << c.p.y;
        EXPECT_EQ(pixel.y, c.v) << c.p.x << " " << c.p.y;
    }
    float arrK[9];
    float arrRT[16];
    SQsVideoResolution size;
    SQsDx2DPointShortU* pMap = nullptr;
    ASSERT_EQ(m_pDevice->GetRGBCalibParam(arrK, arrRT, &size, &pMap), 0);
    // Row by row: fu, 0, cu, then 0, fv, cv, then 0, 0, 1.
    const float arrKExpected[9] = {100, 0, 32, 0, 100, 24, 0, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(arrK[i], arrKExpected[i]) << i;
    EXPECT_EQ(arrRT[15], 1.0f);
    EXPECT_EQ(size.nWidth, 64);
    EXPECT_EQ(size.nHeight, 48);
    ASSERT_NE(pMap, nullptr);
    // The map is stored column by column: the index is u x height + v, here 32 x 48 + 24 = 1560
    // for pixel (32, 24). Its x of 33 is the shift by one column.
    EXPECT_EQ(pMap[32 * 48 + 24].x, 33);
    // The map handed out by GetRGBCalibParam stays with the caller until it is given back here,
    // and the call also clears the pointer.
    m_pDevice->ReleaseRGBMapData(&pMap);
    EXPECT_EQ(pMap, nullptr);
}

TEST_F(CQsDeviceColorPointTest, ResultBlocksCarryTheColourPixelOfEachPoint)
{
    OpenWithColor();
    m_sim.SetCommandHandler(9, [](CQsSimSensor&, const SQsSimRequest&, std::vector<unsigned char>& vec) {
        vec = CQsSimLaserScene::BuildSceneFrame(SQsSimLaserSceneParam(), 3, 1000);
        return 0;
    });
    IQsTessilResultBlock* pBlock = nullptr;
    ASSERT_EQ(m_pDevice->Detect(&pBlock), 0);
    // Releases the block at the end of the test. The two result pointers below are read while it
    // is still held.
    CQsAutoRelease<IQsTessilResultBlock> spBlock(pBlock);
    int n3D = 0;
    int n2D = 0;
    const auto* p3D = static_cast<const SQsDx3DPosition*>(pBlock->Get3DResult(QS_RESULT_3D_POSITION, n3D));
    const auto* p2D = static_cast<const SQsDx2DPosition*>(pBlock->Get2DResult(QS_RESULT_3D_POSITION, n2D));
    // Without this an empty result would skip the loop and the test would pass without comparing a
    // point.
    ASSERT_GT(n3D, 0);
    // Both arrays are matched by index: entry i of the 2D result is the colour pixel of entry i of
    // the 3D result, so the counts have to agree.
    ASSERT_EQ(n3D, n2D);
    for (int i = 0; i < n3D; ++i) {
        const SQsDx3DPoint& p = p3D[i].point;
        // The same projection by hand, in single precision as the sensor's colour calibration.
        const int u = static_cast<int>(float(p.x) / float(p.z) * 100.0f + 32.0f) + 1;
        const int v = static_cast<int>(float(p.y) / float(p.z) * 100.0f + 24.0f);
        // u is compared after the shift, so 63 is the last column and 64 is already outside. In
        // that case both coordinates are -1, not just x.
        EXPECT_EQ(p2D[i].left.x, u < 64 ? u : -1) << i << " x " << p.x;
        EXPECT_EQ(p2D[i].left.y, u < 64 ? v : -1) << i;
    }
}

TEST_F(CQsDeviceColorPointTest, ColourCalibrationThatIsNotFiniteIsRefused)
{
    SQsSimDeviceProfileParam param;
    param.bColorCamera = true;
    Start(param);
    // The four values are fu, cu, fv, cv, so the NaN takes the place of cu. It is written before
    // the open, and the open still succeeds; the refusal comes when the colour points are switched
    // on.
    float arrCam[4] = {100, std::numeric_limits<float>::quiet_NaN(), 100, 24};
    m_sim.Registers().Define(0x300300, sizeof(arrCam), arrCam);
    ASSERT_EQ(OpenDevice(), 0);
    EXPECT_EQ(m_pDevice->EnableCalcRGB2DPoint(1), -79918);
    EXPECT_FALSE(m_pDevice->IsEnableCalcRGB2DPoint());
    SQsDx2DPoint pixel{};
    EXPECT_EQ(m_pDevice->CalcColor2DFrom3D(SQsDx3DPoint{0, 0, 400}, pixel), -80000) << "no convertor was made";
}

TEST_F(CQsDeviceCalibTest, ColourPointsNeedAColourCamera)
{
    Start();
    ASSERT_EQ(OpenDevice(), 0);
    // -80000 is the answer these tests expect when the device lacks what a call needs; the C-mode
    // and sparse-map calls give the same code.
    EXPECT_EQ(m_pDevice->EnableCalcRGB2DPoint(1), -80000);
    float arrK[9];
    float arrRT[16];
    EXPECT_EQ(m_pDevice->GetRGBCalibParam(arrK, arrRT, nullptr, nullptr), -80000);
}

// ---- calibration values ----

TEST_F(CQsDeviceCalibTest, SettersWriteTheSensorAndGettersReadItBack)
{
    Start();
    ASSERT_EQ(OpenDevice(), 0);
    // A negative value shows that the sign survives the way to the sensor and back.
    ASSERT_EQ(m_pDevice->SetLROffset(-12), 0);
    int nValue = 0;
    ASSERT_EQ(m_pDevice->GetLROffset(nValue), 0);
    EXPECT_EQ(nValue, -12);
    ASSERT_EQ(m_pDevice->SetTBOffset(7), 0);
    ASSERT_EQ(m_pDevice->GetTBOffset(nValue), 0);
    EXPECT_EQ(nValue, 7);
    ASSERT_EQ(m_pDevice->EnableLROffset(1), 0);
    // Preset to 1 so that the 0 below proves that the call reports its status.
    int nStatus = 1;
    EXPECT_EQ(m_pDevice->IsEnableLROffset(&nStatus), 1);
    EXPECT_EQ(nStatus, 0);
    ASSERT_EQ(m_pDevice->SwapLRSensor(1), 0);
    EXPECT_TRUE(m_pDevice->IsSwapLRSensor(nullptr));
    ASSERT_EQ(m_pDevice->VerticalFlipLRSensor(1), 0);
    EXPECT_TRUE(m_pDevice->IsVerticalFlipLRSensor(&nStatus));
    unsigned char bySensor = 9;
    ASSERT_EQ(m_pDevice->SwitchSingleEyeSensor(2), 0);
    ASSERT_EQ(m_pDevice->IsSwitchSingleEyeSensor(bySensor), 0);
    EXPECT_EQ(bySensor, 2);

    // The parallax offset and the Q matrix: the host copies follow outside C mode.
    ASSERT_EQ(m_pDevice->SetParallaxOffset(35), 0);
    EXPECT_EQ(m_pDevice->GetParallaxOffset(&nStatus), 35);
    // Stored row by row. Entries 3 and 7 are the negated image centre (600, 500), entry 11 is the
    // focal length 1200, and entry 14 is the reciprocal of the baseline, 1 / 0.02 = 50.
    double arrQ[16] = {1, 0, 0, -600, 0, 1, 0, -500, 0, 0, 0, 1200, 0, 0, 0.02, 0};
    ASSERT_EQ(m_pDevice->SetQMatrix(arrQ), 0);
    double arrBack[16] = {};
    ASSERT_EQ(m_pDevice->GetQMatrix(arrBack), 0);
    EXPECT_EQ(std::memcmp(arrBack, arrQ, sizeof(arrQ)), 0);
    ASSERT_EQ(m_pDevice->QueryOriQMatrix(arrBack), 0);
    EXPECT_EQ(arrBack[11], 1200.0);
    // One infinite entry is enough to refuse the whole matrix. The check comes before the stored
    // copy is touched, so entry 5 still reads 1.0 afterwards.
    arrQ[5] = std::numeric_limits<double>::infinity();
    EXPECT_EQ(m_pDevice->SetQMatrix(arrQ), -59998);
    ASSERT_EQ(m_pDevice->GetQMatrix(arrBack), 0);
    EXPECT_EQ(arrBack[5], 1.0) << "a refused matrix changes nothing";

    // Without C-mode support the C-mode operations refuse.
    EXPECT_FALSE(m_pDevice->IsSupportCModeCalib());
    // This getter returns the offset itself, and 0 is a valid offset. The failure can be told
    // apart only through the status, which is why that is preset to 0 and expected to become
    // -80000.
    nStatus = 0;
    EXPECT_EQ(m_pDevice->GetCModeParallaxOffset(&nStatus), 0);
    EXPECT_EQ(nStatus, -80000);
    EXPECT_EQ(m_pDevice->SetCModeQMatrix(arrBack), -80000);
}

TEST_F(CQsDeviceCalibTest, InCModeTheHostKeepsTheCModeMatrix)
{
    SQsSimDeviceProfileParam param;
    // Capability bit 16 announces C mode; the register written after Start makes it active. Both
    // have to be in place before the open, which decides which matrix the host keeps.
    param.nCapability = 1u << 16;
    Start(param);
    m_sim.Registers().WriteU32(0x400140, 1); // C mode active
    double arrC[16] = {};
    // The three matrices differ in entry 11: 2000 for C mode at open, 1500 for the normal mode,
    // 2500 for the later C-mode write. The value read back thus tells which matrix a getter
    // returned.
    arrC[11] = 2000.0;
    m_sim.Registers().Write(0x300200, reinterpret_cast<const unsigned char*>(arrC), sizeof(arrC));
    m_sim.Registers().WriteU32(0x300280, 17);
    ASSERT_EQ(OpenDevice(), 0);
    double arrQ[16] = {};
    ASSERT_EQ(m_pDevice->GetQMatrix(arrQ), 0);
    EXPECT_EQ(arrQ[11], 2000.0) << "the C-mode matrix at open";
    EXPECT_EQ(m_pDevice->GetParallaxOffset(nullptr), 0) << "the normal-mode register";
    int nStatus = 1;
    EXPECT_EQ(m_pDevice->GetCModeParallaxOffset(&nStatus), 17);
    EXPECT_EQ(nStatus, 0);

    double arrNormal[16] = {};
    arrNormal[11] = 1500.0;
    arrNormal[14] = 0.02;
    // In C mode this call reaches the normal-mode matrix in the sensor but leaves the host copy
    // alone, so GetQMatrix still gives 2000 while QueryOriQMatrix gives 1500.
    ASSERT_EQ(m_pDevice->SetQMatrix(arrNormal), 0);
    ASSERT_EQ(m_pDevice->GetQMatrix(arrQ), 0);
    EXPECT_EQ(arrQ[11], 2000.0) << "the host keeps the C-mode matrix";
    ASSERT_EQ(m_pDevice->QueryOriQMatrix(arrQ), 0);
    EXPECT_EQ(arrQ[11], 1500.0) << "the normal-mode matrix, whatever the mode";
    arrC[11] = 2500.0;
    // Unlike SetQMatrix, this setter also replaces the host copy while C mode is active, so
    // GetQMatrix follows to 2500 at once.
    ASSERT_EQ(m_pDevice->SetCModeQMatrix(arrC), 0);
    ASSERT_EQ(m_pDevice->GetQMatrix(arrQ), 0);
    EXPECT_EQ(arrQ[11], 2500.0);
    ASSERT_EQ(m_pDevice->GetCModeQMatrix(arrQ), 0);
    EXPECT_EQ(arrQ[11], 2500.0);
}

TEST_F(CQsDeviceCalibTest, BackProjectionUsesTheQMatrixFromTheOpenOn)
{
    Start();
    ASSERT_EQ(OpenDevice(), 0);
    // The scene's Q: q3 = -640, q7 = -512, q11 = 1000, q14 = 0.01, fixed disparity 0. For (10, 20, 400):
    // Z = q11 / W gives W = 2.5 (disparity 250), u = X W - q3 = 665, v = Y W - q7 = 562; then + 0.5, truncated.
    SQsDx2DPoint pixel{};
    ASSERT_EQ(m_pDevice->Calc2DFrom3D(SQsDx3DPoint{10, 20, 400}, pixel), 0);
    EXPECT_EQ(pixel.x, 665);
    EXPECT_EQ(pixel.y, 562);
    // u = -10.3 x 2.5 + 640 = 614.25; adding 0.5 gives 614.75, which truncates to 614.
    ASSERT_EQ(m_pDevice->Calc2DFrom3D(SQsDx3DPoint{-10.3, 0, 400}, pixel), 0);
    EXPECT_EQ(pixel.x, 614) << "614.25 + 0.5";
    // Depth 0 would mean a division by zero in W = q11 / Z. The call still returns 0 and marks the
    // result with -1, so callers have to look at the pixel and not only at the status.
    ASSERT_EQ(m_pDevice->Calc2DFrom3D(SQsDx3DPoint{0, 0, 0}, pixel), 0);
    EXPECT_EQ(pixel.x, -1) << "depth 0 has no pixel";
}

TEST_F(CQsDeviceCalibTest, CalibrationMatrixAndResultRTRoundTrip)
{
    Start();
    ASSERT_EQ(OpenDevice(), 0);
    m_sim.ClearRequests();
    ASSERT_EQ(m_pDevice->ClearCalibMatrix(), 0);
    std::vector<unsigned char> vecValue;
    // Reads the register directly, so the check covers what the sensor stores and not a copy in
    // the host.
    ASSERT_TRUE(m_sim.Registers().Read(0x600088, vecValue));
    double arrRead[16];
    ASSERT_EQ(vecValue.size(), sizeof(arrRead));
    std::memcpy(arrRead, vecValue.data(), sizeof(arrRead));
    // Of the indexes 0 to 15, those divisible by 5 (0, 5, 10, 15) are the diagonal of a 4 x 4
    // matrix, so this expects the identity.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(arrRead[i], i % 5 == 0 ? 1.0 : 0.0) << i;
    // A quarter turn about z with the shift (10, 20, 30). It is not symmetric, so a transposed
    // copy would not compare equal.
    double arrM[4][4] = {{0, -1, 0, 10}, {1, 0, 0, 20}, {0, 0, 1, 30}, {0, 0, 0, 1}};
    ASSERT_EQ(m_pDevice->ResetCalibMatrix(arrM), 0);
    double arrGot[4][4] = {};
    ASSERT_EQ(m_pDevice->GetCalibMatrix(arrGot), 0);
    EXPECT_EQ(std::memcmp(arrGot, arrM, sizeof(arrM)), 0);

    double arrRT[16] = {1, 0, 0, 5, 0, 1, 0, -5, 0, 0, 1, 2.5, 0, 0, 0, 1};
    ASSERT_EQ(m_pDevice->SetResultMatrixRT(arrRT), 0);
    double arrBack[16] = {};
    ASSERT_EQ(m_pDevice->GetResultMatrixRT(arrBack), 0);
    EXPECT_EQ(std::memcmp(arrBack, arrRT, sizeof(arrRT)), 0);

    // A new object of the sensor loads it at open.
    CQsXilinxTessilDevice* pOther = MakeDevice();
    ASSERT_NE(pOther, nullptr);
    SQsDeviceInstallParam param;
    // This object has never been given a matrix, so the 2.5 read below has to come from the
    // sensor.
    ASSERT_EQ(pOther->Open(&param), 0);
    ASSERT_EQ(pOther->GetResultMatrixRT(arrBack), 0);
    EXPECT_EQ(arrBack[11], 2.5);
    pOther->Uninstall();
    pOther->Close();
    QsSafeRelease(&pOther);

    arrRT[0] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(m_pDevice->SetResultMatrixRT(arrRT), -59998);
}

TEST_F(CQsDeviceCalibTest, LeftEyeMatricesAreStoredInItemsOfSixDoubles)
{
    Start();
    ASSERT_EQ(OpenDevice(), 0);
    double arrM[16];
    // Each entry has its own value, so a swapped or shifted item shows up. Halves are exact in
    // binary, which makes the byte comparison below valid.
    for (int i = 0; i < 16; ++i) arrM[i] = 0.5 * i;
    ASSERT_EQ(m_pDevice->SaveStereo2LeftEyeMatrix(arrM), 0);
    double arrBack[16] = {};
    ASSERT_EQ(m_pDevice->QueryStereo2LeftEyeMatrix(arrBack), 0);
    EXPECT_EQ(std::memcmp(arrBack, arrM, sizeof(arrM)), 0);
    IQsDeviceAppDataStore* pStore = nullptr;
    ASSERT_EQ(m_pDevice->QueryAppDataStore(&pStore), 0);
    double arrItem[4] = {};
    // Sixteen doubles at six to an item take three items, 6 + 6 + 4, so the last holds only four.
    // Its first entry is 0.5 x 12 = 6 and its last 0.5 x 15 = 7.5.
    ASSERT_EQ(pStore->ReadAppParam(static_cast<EQsDeviceAppDataParam>(37), reinterpret_cast<unsigned char*>(arrItem),
                                   sizeof(arrItem)),
              0);
    QsSafeRelease(&pStore);
    EXPECT_EQ(arrItem[0], 6.0) << "item 37 holds doubles 12 to 15";
    EXPECT_EQ(arrItem[3], 7.5);

    double arrData[14];
    for (int i = 0; i < 14; ++i) arrData[i] = i + 0.25;
    ASSERT_EQ(m_pDevice->SaveLeftEyeCalibData(arrData), 0);
    double arrDataBack[14] = {};
    ASSERT_EQ(m_pDevice->QueryLeftEyeCalibData(arrDataBack), 0);
    EXPECT_EQ(std::memcmp(arrDataBack, arrData, sizeof(arrData)), 0);
}

// ---- the laser reference plane ----

TEST_F(CQsDeviceCalibTest, LaserPlaneIsFittedFromTenShotsAndHandedToTheLaserAlgorithm)
{
    Start();
    ASSERT_EQ(OpenDevice(), 0);
    // Ten shots of the plane z = 400 + 0.25 x, shot k at y = 2 k - 10, z with noise of +-0.05 mm.
    int nShot = 0;
    // A fixed start value makes the noise the same in every run, so the tolerances below cannot
    // fail by chance.
    uint64_t nNoise = 99;
    // Counter and noise state are captured by reference, so they carry over from one shot to the
    // next. They are locals of the test and must outlive every call of the handler.
    m_sim.SetCommandHandler(9, [&nShot, &nNoise](CQsSimSensor&, const SQsSimRequest&, std::vector<unsigned char>& vec) {
        const uint16_t nPoints = 61;
        vec = CQsSimDeviceProfile::BuildLaserFrame(uint32_t(nShot), 1000, 0, nPoints);
        // The position of the first point. Points are 16 bytes apart and only the first 12 bytes,
        // the floats x, y and z, are replaced; the rest of each point stays as BuildLaserFrame
        // made it.
        const size_t nAt = CQsSimDeviceProfile::s_nSubHeaderPos + CQsSimDeviceProfile::s_nPointOffset + 64;
        for (uint16_t i = 0; i < nPoints; ++i) {
            // The multiplication is meant to wrap modulo 2 to the power 64, which unsigned
            // arithmetic defines.
            nNoise = nNoise * 6364136223846793005ull + 1442695040888963407ull;
            // The shift by 11 leaves 53 bits; dividing by 2 to the power 53 gives a value in [0,
            // 1), which is stretched to [-1, 1) and then scaled to the noise of 0.05.
            const double e = (double(nNoise >> 11) / 9007199254740992.0 * 2.0 - 1.0) * 0.05;
            const float x = float(i) - 30.0f;
            // x runs from -30 to 30 within a shot, and y from -10 for shot 0 to 8 for shot 9. The
            // changing y is what makes a plane: a single shot is one line in space.
            const float arr[3] = {x, float(2 * nShot - 10), float(400.0 + 0.25 * x + e)};
            std::memcpy(vec.data() + nAt + size_t(i) * 16u, arr, sizeof(arr));
        }
        ++nShot;
        return 0;
    });
    ASSERT_EQ(m_pDevice->UpdateCalibParam(), 0);
    EXPECT_EQ(nShot, 10);
    // By hand with the scene's Q (f = 1000, b = 1 / 0.01 = 100, cx = -640, cy = -512): n = (-0.25, 0, 1) / s,
    // d = -400 / s with s = sqrt(1.0625). A = -b nx / d = -0.0625, B = 0,
    // C = -b (nx cx + nz f) / d = 100 (160 + 1000) / 400 = 290, |d| = 400 / s = 388.057.
    // Check: disparity = f b / Z and Z = 400 + 0.25 (u - 640) 100 / disparity give 290 - 0.0625 u.
    std::vector<unsigned char> vecPlane;
    ASSERT_TRUE(m_sim.Registers().Read(0x300104, vecPlane));
    double arrPlane[5];
    // Five doubles: A, B and C of the disparity plane, the distance |d|, and a last value that
    // stays below the noise amplitude of 0.05.
    ASSERT_EQ(vecPlane.size(), sizeof(arrPlane));
    std::memcpy(arrPlane, vecPlane.data(), sizeof(arrPlane));
    EXPECT_NEAR(arrPlane[0], -0.0625, 1e-4);
    EXPECT_NEAR(arrPlane[1], 0.0, 1e-4);
    EXPECT_NEAR(arrPlane[2], 290.0, 0.05);
    EXPECT_NEAR(arrPlane[3], 400.0 / std::sqrt(1.0625), 0.05);
    EXPECT_LT(arrPlane[4], 0.05);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x300100), 1u) << "the dynamic parameters switched on";
}

TEST_F(CQsDeviceCalibTest, NoPlaneFromPointsOnOneLine)
{
    Start();
    ASSERT_EQ(OpenDevice(), 0);
    // The profile's single shot: four points on one line.
    m_sim.Registers().WriteU32(0x300100, 0);
    // The handler is not replaced, so y does not change between shots. Endless many planes pass
    // through one line, so there is no fit; the register was set to 0 above so that a switch-on
    // would be visible.
    EXPECT_EQ(m_pDevice->UpdateCalibParam(), -79918);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x300100), 0u) << "nothing handed to the laser algorithm";
}

// ---- the calibration store ----

TEST_F(CQsDeviceCalibTest, CalibrationBlockAndFlagBlockLayout)
{
    Start();
    ASSERT_EQ(OpenDevice(), 0);
    IQsDeviceCalibDataOpera* pStore = nullptr;
    ASSERT_TRUE(m_pDevice->QueryCalibDataOpera(&pStore));
    CQsAutoRelease<IQsDeviceCalibDataOpera> spStore(pStore);
    unsigned char arrPayload[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_EQ(pStore->WriteCalibData(arrPayload, 10), 0);
    // The flag block is written by WriteCalibData along with the data. Its layout is a 4-byte
    // mark, a length of 8, two words making up those 8 bytes, and the end mark at 4 + 4 + 8 = 16.
    const std::vector<unsigned char> vecFlag = m_sim.Store().GetArea(0x1FEFFFFF);
    ASSERT_GE(vecFlag.size(), 20u);
    uint32_t arrWords[3];
    std::memcpy(arrWords, vecFlag.data() + 4, 12);
    EXPECT_EQ(std::memcmp(vecFlag.data(), "QSDB", 4), 0);
    EXPECT_EQ(arrWords[0], 8u);
    EXPECT_EQ(arrWords[1], 1u);
    // Masked, so the test depends on this one flag and not on what else the word holds.
    EXPECT_EQ(arrWords[2] & 0x2u, 0x2u);
    EXPECT_EQ(std::memcmp(vecFlag.data() + 16, "QSDE", 4), 0);
    const std::vector<unsigned char> vecBlock = m_sim.Store().GetArea(0x05000000);
    ASSERT_EQ(vecBlock.size(), 1024u);
    std::memcpy(arrWords, vecBlock.data() + 4, 8);
    // The length counts the word after it and the payload: 4 + 10 = 14. The payload therefore
    // starts at byte 12 and the end mark stands at 8 + 14 = 22.
    EXPECT_EQ(arrWords[0], 14u);
    EXPECT_EQ(arrWords[1], 1u);
    EXPECT_EQ(std::memcmp(vecBlock.data() + 22, "QSDE", 4), 0);

    unsigned char arrBack[16] = {};
    ASSERT_EQ(pStore->ReadCalibData(arrBack, 10), 0);
    EXPECT_EQ(std::memcmp(arrBack, arrPayload, 10), 0);
    // A read is limited by the stored length of 14, not by the 10 payload bytes. Reading 14
    // therefore returns the payload and the 4 bytes of the end mark, and 15 is the first length
    // refused.
    ASSERT_EQ(pStore->ReadCalibData(arrBack, 14), 0);
    EXPECT_EQ(std::memcmp(arrBack + 10, "QSDE", 4), 0);
    EXPECT_EQ(pStore->ReadCalibData(arrBack, 15), -1);
    std::vector<unsigned char> vecBig(1008, 0);
    // The framing takes 12 bytes before the payload and 4 after it. 12 + 1007 + 4 = 1023 is
    // accepted in the 1024-byte block; 1008 would fill it to the last byte and is refused.
    EXPECT_EQ(pStore->WriteCalibData(vecBig.data(), 1007), 0);
    EXPECT_EQ(pStore->WriteCalibData(vecBig.data(), 1008), -1);

    // A block whose length word points past its end is refused, not read beyond it.
    std::vector<unsigned char> vecBad = vecBlock;
    // Chosen close to the 32-bit limit: adding the 16 bytes of framing in 32 bits would wrap to 0
    // and look small, so the length has to be compared without such a sum.
    const uint32_t nHuge = 0xFFFFFFF0u;
    std::memcpy(vecBad.data() + 4, &nHuge, 4);
    m_sim.Store().SetArea(0x05000000, vecBad);
    EXPECT_EQ(pStore->ReadCalibData(arrBack, 10), -1);
}

TEST_F(CQsDeviceCalibTest, StoreRefusalsSendNothing)
{
    Start();
    ASSERT_EQ(OpenDevice(), 0);
    IQsDeviceCalibDataOpera* pStore = nullptr;
    ASSERT_TRUE(m_pDevice->QueryCalibDataOpera(&pStore));
    CQsAutoRelease<IQsDeviceCalibDataOpera> spStore(pStore);
    // Cleared after the store has been obtained, so the zero at the end covers just the calls
    // below.
    m_sim.ClearRequests();
    char szDesc[256] = {};
    EXPECT_EQ(pStore->ReadMapDesc(szDesc), -79921) << "no description written yet";
    // One byte more than a full map of 1280 x 1024 points at 8 bytes each, 10485761 bytes in all.
    std::vector<unsigned char> vecMap(1280u * 1024u * 8u + 1u, 0);
    EXPECT_EQ(pStore->WriteMap(1, vecMap.data(), static_cast<unsigned int>(vecMap.size())), -79929);
    EXPECT_EQ(pStore->WriteSparseMapData(0, 1, vecMap.data(), 8), -80000) << "no sparse maps";
    EXPECT_EQ(pStore->ReadCMap(1, vecMap.data(), 8), -80000) << "no C mode";
    EXPECT_EQ(m_sim.GetRequestCount(), 0u);
    EXPECT_FALSE(pStore->IsDownloadMap());
}

TEST_F(CQsDeviceCalibTest, IndexSchemeSendsMapsWithCommand208)
{
    SQsSimDeviceProfileParam param;
    // Capability bit 27 selects the index scheme, in which maps are named by a small number
    // instead of an address.
    param.nCapability = 1u << 27;
    Start(param);
    ASSERT_EQ(OpenDevice(), 0);
    IQsDeviceCalibDataOpera* pStore = nullptr;
    ASSERT_TRUE(m_pDevice->QueryCalibDataOpera(&pStore));
    CQsAutoRelease<IQsDeviceCalibDataOpera> spStore(pStore);
    m_sim.ClearRequests();
    std::vector<unsigned char> vecMap(64, 0x5A);
    ASSERT_EQ(pStore->WriteMap(1, vecMap.data(), 64), 0);
    const std::vector<SQsSimRequest> vec208 = m_sim.GetRequests(208);
    ASSERT_FALSE(vec208.empty());
    EXPECT_EQ(vec208.front().Word(0), 1u) << "write prefix";
    // The map is filed under the index 1 itself. The flag block keeps its address 0x1FEFFFFF, so a
    // single WriteMap uses both kinds of command.
    EXPECT_EQ(m_sim.Store().GetArea(1).size(), 64u) << "area word: the index 1";
    EXPECT_FALSE(m_sim.GetRequests(13).empty()) << "the flag block still goes by address";
    EXPECT_EQ(m_sim.Store().GetArea(0x1FEFFFFF).size(), 512u);
    EXPECT_TRUE(pStore->IsDownloadMap());
    std::vector<unsigned char> vecBack(64, 0);
    ASSERT_EQ(pStore->ReadMap(1, vecBack.data(), 64), 0);
    EXPECT_EQ(vecBack, vecMap);
}

} // namespace

namespace {

TEST_F(CQsDeviceCalibTest, CalibrationOperationsBeforeOpenRefuseWithoutTouchingTheSensor)
{
    // OpenDevice is left out on purpose. The calls that need an open sensor answer -79988, and
    // those that return a bool give false and put the code into the status.
    Start();
    int nValue = 0;
    int nStatus = 0;
    EXPECT_EQ(m_pDevice->SetLROffset(1), -79988);
    EXPECT_EQ(m_pDevice->GetLROffset(nValue), -79988);
    EXPECT_FALSE(m_pDevice->IsRotateMap(&nStatus));
    EXPECT_EQ(nStatus, -79988);
    EXPECT_EQ(m_pDevice->ClearCalibMatrix(), -79988);
    EXPECT_EQ(m_pDevice->UpdateCalibParam(), -79988);
    IQsMapData* pMap = nullptr;
    EXPECT_FALSE(m_pDevice->QueryMapData(&pMap));
    EXPECT_EQ(m_pDevice->EnableLocalMapDataLoad(1), -1) << "no parameter store before open";
    EXPECT_EQ(m_sim.GetRequestCount(), 0u);
}

} // namespace

namespace {

/** A calibrated sensor with a colour camera synchronised with the laser sensors. */
class CQsDeviceColorROITest : public CQsDeviceCalibROITest
{
protected:
    // nFlags is what the sensor answers when asked for its colour ROI abilities. With 0x06 it
    // converts calibrated colour ROIs itself, and its colour record holds two rectangles instead
    // of one.
    void OpenSynchronised(uint32_t nFlags)
    {
        SQsSimDeviceProfileParam param;
        param.bCalibratedROI = true;
        param.bColorCamera = true;
        Start(param);
        m_sim.Registers().DefineU32(0x10009C, 1); // colour sync on
        // 16 bytes are one rectangle, 32 bytes a sensor rectangle followed by a calibrated one.
        m_sim.Registers().Define(0x40003C, nFlags == 0x06 ? 32 : 16);
        // nFlags is captured by value because the handler is still called after this function has
        // returned. The first word of a request picks the question: 0 the flags, 1 and 3 the
        // sensor ROI, 2 the calibrated ROI.
        m_sim.SetCommandHandler(207, [nFlags](CQsSimSensor&, const SQsSimRequest& r, std::vector<unsigned char>& vec) {
            const int32_t arrSensor[4] = {40, 300, 70, 400};
            const int32_t arrCalib[4] = {10, 100, 20, 200};
            switch (r.Word(0)) {
            case 0:
                vec.assign(4, 0);
                std::memcpy(vec.data(), &nFlags, 4);
                return 0;
            case 1:
            case 3:
                // Question 1 carries its number and two rectangles, 4 + 2 x 16 = 36 bytes;
                // question 3 carries one, 4 + 16 = 20. Another size is refused, so a badly built
                // request makes the test fail.
                if (r.vecPayload.size() != (r.Word(0) == 1 ? 36u : 20u)) return CQsSimSensor::s_nErrBadRequest;
                vec.assign(reinterpret_cast<const unsigned char*>(arrSensor),
                           reinterpret_cast<const unsigned char*>(arrSensor) + 16);
                return 0;
            case 2:
                vec.assign(reinterpret_cast<const unsigned char*>(arrCalib),
                           reinterpret_cast<const unsigned char*>(arrCalib) + 16);
                return 0;
            default:
                return CQsSimSensor::s_nErrBadRequest;
            }
        });
        ASSERT_EQ(OpenDevice(), 0);
        m_pDevice->EnableCalibROI(1);
        ASSERT_FALSE(m_pDevice->NeedFormatROI());
        // EnableCalibROI writes an ROI record of its own; clearing here leaves only the writes
        // that the test causes.
        m_sim.ClearRequests();
    }

    // Returns the last write to 0x40003C as integers: 4 for a sensor ROI alone, 8 when the
    // calibrated one follows, and none if nothing was written.
    std::vector<int32_t> ColourWrite() const
    {
        std::vector<int32_t> vec;
        for (const SQsSimRequest& r : m_sim.GetRequests(2)) {
            if (r.Word(0) != 0x40003C) continue;
            // The first 4 bytes of the payload are the address, so a 20-byte payload gives 4
            // integers and a 36-byte one gives 8.
            vec.assign((r.vecPayload.size() - 4) / 4, 0);
            std::memcpy(vec.data(), r.vecPayload.data() + 4, vec.size() * 4);
        }
        return vec;
    }
};

TEST_F(CQsDeviceColorROITest, ColourROIFromTheSensorSetsTheMinimumAndFollowsTheLaserROI)
{
    OpenSynchronised(0);
    const SQsDxROIRect L{0, 256, 0, 512};
    ASSERT_EQ(m_pDevice->SetDetectROI(L, L), 0);
    // By hand: the colour ROI {40, 300, 70, 400} aligned to {32, 300, 64, 400} asks for at least 268 x 336.
    // Laser width min(272, 132) = 132 -> 268 -> 288; height 520 -> 640. The colour ROI then spans the
    // laser ROI's size from its aligned corner: {32, 320, 64, 704}.
    const std::vector<SQsDxROIRect> vec = LastRecordWrite();
    ASSERT_EQ(vec.size(), 4u);
    ExpectRect(vec[0], 0, 288, 0, 640, "sensor left");
    ExpectRect(vec[1], 96, 384, 0, 640, "sensor right");
    EXPECT_EQ(ColourWrite(), (std::vector<int32_t>{32, 320, 64, 704}));
}

TEST_F(CQsDeviceColorROITest, AnEmptyColourROIFromTheSensorIsRefused)
{
    OpenSynchronised(0);
    m_sim.SetCommandHandler(207, [](CQsSimSensor&, const SQsSimRequest&, std::vector<unsigned char>& vec) {
        // Left 300 lies beyond right 40, so the width would be -260, and the bottom is the largest
        // 32-bit integer, where rounding up would overflow. The handler is replaced only after the
        // opening, so switching on still got usable answers.
        const int32_t arr[4] = {300, 40, 0, 0x7FFFFFFF};
        vec.assign(reinterpret_cast<const unsigned char*>(arr), reinterpret_cast<const unsigned char*>(arr) + 16);
        return 0;
    });
    const SQsDxROIRect L{0, 256, 0, 512};
    EXPECT_EQ(m_pDevice->SetDetectROI(L, L), -79929);
    EXPECT_TRUE(LastRecordWrite().empty()) << "nothing written";
    EXPECT_TRUE(ColourWrite().empty());
}

TEST_F(CQsDeviceColorROITest, SensorThatConvertsCalibratedColourROIsGetsBoth)
{
    OpenSynchronised(0x06);
    const SQsDxROIRect L{0, 256, 0, 512};
    ASSERT_EQ(m_pDevice->SetDetectROI(L, L), 0);
    // The first four values are the aligned sensor ROI, grown to the laser size: 32 + 288 = 320
    // and 64 + 640 = 704. The last four are the sensor's answer to question 2, passed on
    // unchanged.
    EXPECT_EQ(ColourWrite(), (std::vector<int32_t>{32, 320, 64, 704, 10, 100, 20, 200}));
    size_t nSub2 = 0;
    size_t nSub3 = 0;
    for (const SQsSimRequest& r : m_sim.GetRequests(207)) {
        if (r.nOperaType != 1) continue;
        nSub2 += r.Word(0) == 2 ? 1 : 0;
        nSub3 += r.Word(0) == 3 ? 1 : 0;
    }
    // One SetDetectROI asks each of the two questions once; a repeated round trip would fail here.
    EXPECT_EQ(nSub2, 1u);
    EXPECT_EQ(nSub3, 1u);
}

} // namespace

namespace {

TEST_F(CQsDeviceCalibTest, ROITraceTableHasOneEntryPerTenthOfADegree)
{
    SQsSimDeviceProfileParam param;
    param.bSwingScanMode1 = true;
    Start(param);
    ASSERT_EQ(OpenDevice(), 0);
    IQsSwingMotorDevice* pSwing = nullptr;
    ASSERT_TRUE(m_pDevice->QuerySwingDevice(&pSwing));
    SQsSwingMotorDevInfo info;
    ASSERT_EQ(pSwing->GetSwingMotorInfo(info), 0);
    QsSafeRelease(&pSwing);
    // Makes sure that entry 100, which is 10 degrees, exists before it is read below.
    ASSERT_GT(info.nMaxAngle, 10);
    unsigned int nCount = 0;
    ASSERT_EQ(m_pDevice->GetROITraceTableSize(&nCount), 0);
    // Ten entries per degree and one more for the end angle: a largest angle of 50 would give 501.
    EXPECT_EQ(nCount, unsigned(info.nMaxAngle) * 10u + 1u);
    std::vector<unsigned int> vecFirst(nCount, 7);
    std::vector<unsigned int> vecSecond(nCount, 7);
    // Room for one entry too few is refused as a whole. The buffers keep their 7, so nothing is
    // filled in part.
    EXPECT_EQ(m_pDevice->GetROITraceTable(vecFirst.data(), vecSecond.data(), nCount - 1), -1);
    EXPECT_EQ(vecFirst[0], 7u) << "nothing asked with too little room";
    ASSERT_EQ(m_pDevice->GetROITraceTable(vecFirst.data(), vecSecond.data(), nCount), 0);
    // The sensor's columns: left 4 per degree (rounded), right 64 further. Entry 3 is 0.3 degrees: 1.2 -> 1;
    // entry 10 is 1 degree: 4; entry 100 is 10 degrees: 40.
    EXPECT_EQ(vecFirst[0], 0u);
    EXPECT_EQ(vecFirst[3], 1u);
    EXPECT_EQ(vecFirst[10], 4u);
    EXPECT_EQ(vecFirst[100], 40u);
    // The second table is 64 columns to the right of the first: 40 + 64 = 104.
    EXPECT_EQ(vecSecond[100], 104u);
}

TEST_F(CQsDeviceCalibTest, SlowerLinksReadTheMapsAsDataAreas)
{
    Start();
    // Found through a 100 Mbit/s card.
    SQsDxEyeDeviceInfoEx* pInfo =
        const_cast<SQsDxEyeDeviceInfoEx*>(static_cast<const SQsDxEyeDeviceInfoEx*>(m_pDevice->GetDeviceInfo()));
    const uint32_t nSpeed = 100;
    // Changes the record inside m_pDevice itself, and does so before OpenDevice so that the device
    // works with the slower speed from the start.
    std::memcpy(pInfo->byNetCardInfo + 280, &nSpeed, 4);
    ASSERT_EQ(OpenDevice(), 0);
    m_sim.ClearRequests();
    IQsMapData* pMap = nullptr;
    ASSERT_TRUE(m_pDevice->QueryMapData(&pMap));
    // None of the single-piece messages is used; requests of message 14 take their place.
    EXPECT_EQ(MapMessages(), 0u);
    EXPECT_FALSE(m_sim.GetRequests(14).empty());
    double sx = 0.0;
    double sy = 0.0;
    // (100 + 16, 40 + 8) = (116, 48), the same left map as over the fast link, so the way of
    // reading does not change the result.
    ASSERT_TRUE(pMap->MapPixel(1, 100.0, 40.0, sx, sy));
    EXPECT_DOUBLE_EQ(sx, 116.0);
    EXPECT_DOUBLE_EQ(sy, 48.0);
    QsSafeRelease(&pMap);
}

} // namespace
