// The algorithm plug-in slots, the algorithm factory and the wrappers of
// slots 2, 3 and 7, against the stand-in plug-ins loaded at run time.
#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

#include "QsAggregatePluginAPI.h"
#include "QsGrainCountPluginAPI.h"
#include "QsLogisticsPluginAPI.h"
#include "QsObjCenterPluginAPI.h"
#include "capture/QsLaserScanAlgo.h"
#include "common/QsLogCapture.h"
#include "core/QsDeviceInterface.h"
#include "core/QsPluginLibrary.h"
#include "detect/QsEyeAlgoFactory.h"
#include "detect/QsEyeAlgoLibUtils.h"
#include "detect/QsTessilGetObjCenter.h"
#include "detect/QsTessilLogisticalAlgo.h"

namespace {

// The device the factory accepts. It derives from IQsEyeDevice, whereas CPlainDevice below is only
// an IQsDevice and is refused with -79993.
class CEyeDevice : public IQsEyeDevice
{
public:
    int GetDeviceType() override { return QS_DEVICE_TESSIL; }
};

class CPlainDevice : public IQsDevice
{
public:
    int GetDeviceType() override { return QS_DEVICE_CAMERA; }
};

/** Restores every slot's own library name after a test. */
class AlgoSlotTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(QsCreateEyeAlgoFactory(m_factory.Receive())); }
    void TearDown() override
    {
        // The slot table is shared by all factories of the process, so a name set by one test
        // would otherwise still be there in the next. Counting starts at 1 because slot 0 has no
        // library and is called "None".
        for (int i = 1; i < QsEyeAlgoLibUtils::QS_ALGO_SLOT_COUNT; ++i) QsEyeAlgoLibUtils::SetLibName(i, nullptr);
    }
    CQsAutoRelease<IQsEyeAlgoFactory> m_factory;
    CQsAutoRelease<CEyeDevice> m_device{new CEyeDevice};
    CQsAutoRelease<CPlainDevice> m_plain{new CPlainDevice};
};

// Kind and slot are different numbers: kind 5 maps to slot 6, kind 6 to slot 8, and kind 7 happens
// to be slot 7. The factory calls take a kind, the QsEyeAlgoLibUtils calls a slot, and mixing them
// up would address the wrong library. Kinds 0 and 8 have no slot and give -1.
TEST_F(AlgoSlotTest, KindsLoadTheirSlots)
{
    EXPECT_EQ(QsEyeAlgoLibUtils::SlotOfKind(5), 6);
    EXPECT_EQ(QsEyeAlgoLibUtils::SlotOfKind(6), 8);
    EXPECT_EQ(QsEyeAlgoLibUtils::SlotOfKind(7), 7);
    EXPECT_EQ(QsEyeAlgoLibUtils::SlotOfKind(0), -1);
    EXPECT_EQ(QsEyeAlgoLibUtils::SlotOfKind(8), -1);
    char szName[64];
    QsEyeAlgoLibUtils::QueryLibName(0, szName);
    EXPECT_STREQ(szName, "None");
    QsEyeAlgoLibUtils::QueryLibName(7, szName);
    EXPECT_STREQ(szName, "libQsLaserScanAlgo.so");

    // Kind 7 loads slot 7 once; a second load keeps the handle.
    ASSERT_EQ(m_factory->LoadAlgoLibrary(7, m_device.Get()), 0);
    void* hFirst = QsEyeAlgoLibUtils::QueryLibHandle(7);
    ASSERT_NE(hFirst, nullptr);
    EXPECT_EQ(m_factory->LoadAlgoLibrary(7, m_device.Get()), 0);
    EXPECT_EQ(QsEyeAlgoLibUtils::QueryLibHandle(7), hFirst);
    // Another factory shares the table.
    CQsAutoRelease<IQsEyeAlgoFactory> other;
    ASSERT_TRUE(QsCreateEyeAlgoFactory(other.Receive()));
    EXPECT_EQ(other->LoadAlgoLibrary(7, m_device.Get()), 0);
    EXPECT_EQ(QsEyeAlgoLibUtils::QueryLibHandle(7), hFirst);
    // Kind 5 is the SDK's own multi-device calibration (slot 6): no library, and slot 5 stays untouched.
    EXPECT_EQ(m_factory->LoadAlgoLibrary(5, m_device.Get()), 0);
    EXPECT_EQ(QsEyeAlgoLibUtils::QueryLibHandle(5), nullptr);
    EXPECT_EQ(QsEyeAlgoLibUtils::QueryLibHandle(6), nullptr);
}

// Tells the two error codes apart: -79993 for a null or unsuitable device, -89991 for a kind
// without a slot and for a library or entry point that cannot be had.
TEST_F(AlgoSlotTest, FailuresGiveTheirCodes)
{
    CQsLogCapture log;
    EXPECT_EQ(m_factory->LoadAlgoLibrary(7, nullptr), -79993);
    EXPECT_EQ(m_factory->LoadAlgoLibrary(7, m_plain.Get()), -79993);
    EXPECT_TRUE(log.Contains("Param is Null", QS_LOG_ERROR));
    EXPECT_EQ(m_factory->LoadAlgoLibrary(0, m_device.Get()), -89991);
    EXPECT_EQ(m_factory->LoadAlgoLibrary(9, m_device.Get()), -89991);

    // A missing library.
    QsEyeAlgoLibUtils::SetLibName(2, "libQsNoSuchObjCenter.so");
    // The dummy address tells an output that was left alone from one that was set to null. A
    // library that fails to load leaves it alone, while a wrapper that fails during its
    // construction writes null.
    IQsEyeAlgo* pAlgo = reinterpret_cast<IQsEyeAlgo*>(0x1);
    EXPECT_EQ(m_factory->LoadAlgoLibrary(2, m_device.Get()), -89991);
    EXPECT_EQ(m_factory->CreateAlgo(2, m_device.Get(), &pAlgo), -89991);
    EXPECT_EQ(pAlgo, reinterpret_cast<IQsEyeAlgo*>(0x1));
    EXPECT_EQ(QsEyeAlgoLibUtils::QueryLibFunction(2, "getQuarselObjCenterAPIHandle"), nullptr);
    // Asking an unloaded slot for a function gives null without a log entry. The message is
    // expected only when a loaded library lacks the function, as further down.
    EXPECT_FALSE(log.Contains("Query getQuarselObjCenterAPIHandle Function Failed"));

    // A library without the slot's entry points.
    QsEyeAlgoLibUtils::SetLibName(2, "libQsTestLaserScanNoEntry.so");
    ASSERT_EQ(m_factory->LoadAlgoLibrary(2, m_device.Get()), 0);
    // Drops what was logged so far, so that the messages checked below can only come from this
    // CreateAlgo.
    log.Clear();
    EXPECT_EQ(m_factory->CreateAlgo(2, m_device.Get(), &pAlgo), -89991);
    EXPECT_EQ(pAlgo, nullptr); // the wrapper that could not be built hands out null
    // Set back to the dummy for the next case, where the output has to stay untouched.
    pAlgo = reinterpret_cast<IQsEyeAlgo*>(0x1);
    EXPECT_TRUE(log.Contains("Query getQuarselCommonAPIHandle Function Failed", QS_LOG_ERROR));
    EXPECT_TRUE(log.Contains("Create Algo Failed", QS_LOG_ERROR));

    // A kind with a slot but no wrapper loads its slot and still answers -89991.
    QsEyeAlgoLibUtils::SetLibName(4, "libQsTestLaserScanNoEntry.so");
    EXPECT_EQ(m_factory->CreateAlgo(4, m_device.Get(), &pAlgo), -89991);
    EXPECT_EQ(pAlgo, reinterpret_cast<IQsEyeAlgo*>(0x1));
    EXPECT_NE(QsEyeAlgoLibUtils::QueryLibHandle(4), nullptr);
    // A wrong device loads nothing.
    QsEyeAlgoLibUtils::SetLibName(3, nullptr);
    EXPECT_EQ(m_factory->CreateAlgo(3, m_plain.Get(), &pAlgo), -79993);
    EXPECT_EQ(QsEyeAlgoLibUtils::QueryLibHandle(3), nullptr);
    EXPECT_FALSE(QsCreateEyeAlgoFactory(nullptr));
}

/** A library of the plug-in's name in the current folder is never the one loaded. */
TEST_F(AlgoSlotTest, CurrentFolderIsNeverSearched)
{
    char szOld[4096];
    ASSERT_NE(getcwd(szOld, sizeof(szOld)), nullptr);
    ASSERT_EQ(chdir(QSDX_TEST_DECOY_DIR), 0);
    ASSERT_EQ(access("libQsLaserScanAlgo.so", R_OK), 0);
    QsEyeAlgoLibUtils::SetLibName(7, nullptr);
    // The loading happens while the decoy's folder is current, so a search there would find the
    // decoy by its plain name. The results are only stored here and checked after the return to
    // the old folder, because the current folder belongs to the whole process and a failing ASSERT
    // leaves the test at once.
    const int nLoad = m_factory->LoadAlgoLibrary(7, m_device.Get());
    void* hPlain = CQsPluginLibrary::Open("libQsLaserScanAlgo.so", false);
    ASSERT_EQ(chdir(szOld), 0);
    ASSERT_EQ(nLoad, 0);
    ASSERT_NE(hPlain, nullptr);
    // Only the decoy exports this marker, so a null from dlsym shows that the handle belongs to
    // some other library. Slot loading and the direct Open are checked separately.
    EXPECT_EQ(dlsym(QsEyeAlgoLibUtils::QueryLibHandle(7), "qsTestDecoyMarker"), nullptr);
    EXPECT_EQ(dlsym(hPlain, "qsTestDecoyMarker"), nullptr);
    // The plug-in folder's library, by the name of its folder.
    Dl_info info{};
    // dladdr names the file that contains an address. Looking up a function of the library and
    // asking for its file shows which copy was really loaded.
    ASSERT_NE(dladdr(dlsym(hPlain, "qsLaserScanAG5"), &info), 0);
    EXPECT_NE(std::string(info.dli_fname).find("/QsDxSDK/plugins/libQsLaserScanAlgo.so"), std::string::npos)
        << info.dli_fname;
    // Only an explicit path reaches the decoy.
    void* hDecoy = CQsPluginLibrary::Open(QSDX_TEST_DECOY_DIR "/libQsLaserScanAlgo.so", false);
    ASSERT_NE(hDecoy, nullptr);
    EXPECT_NE(dlsym(hDecoy, "qsTestDecoyMarker"), nullptr);
}

// Goes through the failures in the order of the steps: no library, no entry point, an entry point
// that reports an error. Both outputs are checked after the last of them and still hold their
// dummy contents, so all three leave them alone.
TEST_F(AlgoSlotTest, NamedLibraryHandsOutItsObject)
{
    CQsLogCapture log;
    void* pObject = reinterpret_cast<void*>(0x1);
    char arrFunctions[64];
    // A fill value that differs from the expected result in the first byte: the good library
    // writes 0 to 63 into the block, so an untouched block cannot pass for a filled one.
    std::memset(arrFunctions, 0x5A, sizeof(arrFunctions));
    EXPECT_EQ(m_factory->LoadNamedAlgoLibrary("libQsNoSuchAI.so", m_device.Get(), &pObject, arrFunctions), -89991);
    // A library without "QsCreateAIObject".
    EXPECT_EQ(m_factory->LoadNamedAlgoLibrary("libQsTestLaserScanNoEntry.so", m_device.Get(), &pObject, arrFunctions),
              -89991);
    EXPECT_TRUE(log.Contains("Query QsCreateAIObject Function Failed", QS_LOG_ERROR));
    // The entry point fails.
    EXPECT_EQ(m_factory->LoadNamedAlgoLibrary("libQsTestAIObjectFail.so", m_device.Get(), &pObject, arrFunctions),
              -89991);
    EXPECT_EQ(pObject, reinterpret_cast<void*>(0x1));
    EXPECT_EQ(static_cast<unsigned char>(arrFunctions[0]), 0x5A);
    // The good one.
    ASSERT_EQ(m_factory->LoadNamedAlgoLibrary("libQsTestAIObject.so", m_device.Get(), &pObject, arrFunctions), 0);
    ASSERT_NE(pObject, nullptr);
    EXPECT_EQ(*static_cast<int*>(pObject), 4711);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(arrFunctions[i], i);
}

// This wrapper has no common core: QueryCoreAPI gives null, GetAlgoVersion leaves the text as it
// was, and the core object comes from a create call of its own.
TEST_F(AlgoSlotTest, ObjectCentreWrapper)
{
    IQsEyeAlgo* pAlgo = nullptr;
    ASSERT_EQ(m_factory->CreateAlgo(2, m_device.Get(), &pAlgo), 0);
    CQsAutoRelease<IQsEyeAlgo> algo(pAlgo);
    auto* pCenter = dynamic_cast<IQsTessilGetObjCenter*>(pAlgo);
    ASSERT_NE(pCenter, nullptr);
    char szText[64] = "unchanged";
    pAlgo->GetAlgoVersion(szText);
    EXPECT_STREQ(szText, "unchanged");
    EXPECT_EQ(pAlgo->QueryCoreAPI(), nullptr);
    auto* pCore = static_cast<IQsQuarselObjCenterAPI*>(pCenter->CreateQuarselObjCenterAPI());
    ASSERT_NE(pCore, nullptr);
    // Corners of a box 10 x 20 x 4 mm with one point inside: centre (5, 10, 2) by hand.
    const SQsObjCenterPoint arrPoints[] = {{0, 0, 0}, {10, 20, 4}, {3, 7, 1}, {10, 0, 4}};
    SQsObjCenterResult result{};
    ASSERT_EQ(pCore->GetObjCenter(arrPoints, 4, &result), 0);
    EXPECT_DOUBLE_EQ(result.dCenter[0], 5.0);
    EXPECT_DOUBLE_EQ(result.dCenter[1], 10.0);
    EXPECT_DOUBLE_EQ(result.dCenter[2], 2.0);
    EXPECT_DOUBLE_EQ(result.dMax[1], 20.0);
    EXPECT_EQ(result.nCount, 4);
    EXPECT_EQ(pCore->GetObjCenter(arrPoints, 0, &result), -1);
    // What the wrapper created goes back through the wrapper, and before algo gives up the wrapper
    // itself at the end of the test.
    pCenter->RelaseQuarselObjCenterAPI(pCore);
}

TEST_F(AlgoSlotTest, LogisticsWrapper)
{
    CQsLogCapture log;
    IQsEyeAlgo* pAlgo = nullptr;
    ASSERT_EQ(m_factory->CreateAlgo(3, m_device.Get(), &pAlgo), 0);
    CQsAutoRelease<IQsEyeAlgo> algo(pAlgo);
    EXPECT_TRUE(log.Contains("Init Algo true", QS_LOG_INFO));
    // Here the core belongs to the wrapper and comes from QueryCoreAPI, so the test does not
    // release it, unlike the object-centre core.
    auto* pCore = static_cast<IQsLogisticAPI*>(pAlgo->QueryCoreAPI());
    ASSERT_NE(pCore, nullptr);
    // Base 100 mm; the point at z 90 lies below it. Box x 0..40, y 5..65, top 130: 60 x 40 x 30.
    const double arrXYZ[] = {0, 5, 120, 40, 65, 130, 20, 30, 110, 500, 500, 90};
    SQsLogisticsBox box{};
    ASSERT_EQ(pCore->MeasureBox(arrXYZ, 4, 100.0, &box), 0);
    EXPECT_DOUBLE_EQ(box.dLength, 60.0);
    EXPECT_DOUBLE_EQ(box.dWidth, 40.0);
    EXPECT_DOUBLE_EQ(box.dHeight, 30.0);
    EXPECT_DOUBLE_EQ(box.dVolume, 72000.0);
    EXPECT_EQ(dynamic_cast<IQsTessilLogisticalAlgo*>(pAlgo)->objIdentifyFromBrisel(nullptr), 0);
}

// Pins the parameter block byte by byte, since its layout is agreed with a separately built
// library: a field that moved would not be noticed by the compiler.
TEST_F(AlgoSlotTest, LaserScanParameterBlock)
{
    ASSERT_EQ(m_factory->LoadAlgoLibrary(7, m_device.Get()), 0);
    CQsAutoRelease<IQsSurfacePool> pool;
    CQsAutoRelease<IQsRandomMemBlockPool> mem;
    ASSERT_TRUE(QsCreateRandomMemPool(1.0, mem.Receive()));
    ASSERT_TRUE(QsCreateSurfacePool(mem.Get(), pool.Receive()));
    const double arrQ[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0};
    CQsLaserScanAlgo* pAlgo = nullptr;
    // Without a place for the result the creation is refused with false.
    EXPECT_FALSE(CQsLaserScanAlgo::CreateInstance(pool.Get(), arrQ, nullptr));
    ASSERT_TRUE(CQsLaserScanAlgo::CreateInstance(pool.Get(), arrQ, &pAlgo));
    CQsAutoRelease<CQsLaserScanAlgo> algo(pAlgo);
    unsigned char arrBlock[QS_LASERSCAN_PARAM_SIZE];
    pAlgo->GetParamBlock(arrBlock);
    // Everything not set below must be zero, because the whole block is compared and not just the
    // known fields.
    unsigned char arrExpected[QS_LASERSCAN_PARAM_SIZE] = {};
    arrExpected[32] = 1; // two int32 ones, little-endian
    arrExpected[36] = 1;
    arrExpected[72] = 1; // laser threshold
    EXPECT_EQ(std::memcmp(arrBlock, arrExpected, sizeof(arrBlock)), 0);

    EXPECT_EQ(pAlgo->SetLaserThres(300), 0);
    const SQsDxROIRect left = {1, 2, 3, 4};
    const SQsDxROIRect right = {-5, 600, 7, 0x01020304};
    EXPECT_EQ(pAlgo->SetDetectROI(left, right), 0);
    pAlgo->GetParamBlock(arrBlock);
    EXPECT_EQ(arrBlock[72], 44); // 300 & 0xFF
    // The two rectangles fill bytes 40 to 71, directly before the threshold at 72, each as four
    // little-endian int32. The values are chosen to show sign and byte order: -5 is FB FF FF FF,
    // 600 is 0x258 and so 58 02 00 00, and 0x01020304 comes out as 4, 3, 2, 1.
    const unsigned char arrRois[32] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0,
                                       0xFB, 0xFF, 0xFF, 0xFF, 0x58, 0x02, 0, 0, 7, 0, 0, 0, 4, 3, 2, 1};
    EXPECT_EQ(std::memcmp(arrBlock + 40, arrRois, sizeof(arrRois)), 0);
    // Zero and negative intervals are refused with -1, and the interval keeps its value of 1.
    EXPECT_EQ(pAlgo->SetPointInterval(0), -1);
    EXPECT_EQ(pAlgo->SetPointInterval(-3), -1);
    EXPECT_EQ(pAlgo->GetPointInterval(), 1);

    char szVersion[64] = {};
    pAlgo->GetAlgoVersion(szVersion);
    EXPECT_STREQ(szVersion, "1.0.0.5");
    EXPECT_EQ(pAlgo->QueryCoreAPI(), nullptr);
}

} // namespace

namespace {

// The braces set all other fields to zero, so the index is 0 for every point; the two tests below
// identify points by their position only.
SQsDx3DPosition At(double x, double y, double z)
{
    SQsDx3DPosition p{};
    p.point = {x, y, z};
    return p;
}

TEST_F(AlgoSlotTest, GrainCountStandIn)
{
    ASSERT_EQ(m_factory->LoadAlgoLibrary(4, m_device.Get()), 0);
    // Kind 4 has no wrapper, so the test fetches the entry points from the loaded slot itself. The
    // casts must match the signatures in the plug-in header, as dlsym-style lookups carry no type.
    auto pfnCreate = reinterpret_cast<PQsGetQsCounterAPIHandle>(
        QsEyeAlgoLibUtils::QueryLibFunction(4, "getQsCounterAPIHandle"));
    auto pfnDelete = reinterpret_cast<PQsDelQsCounterAPIHandle>(
        QsEyeAlgoLibUtils::QueryLibFunction(4, "delQsCounterAPIHandle"));
    ASSERT_NE(pfnCreate, nullptr);
    ASSERT_NE(pfnDelete, nullptr);
    IQsCounterAPI* pCore = pfnCreate();
    ASSERT_NE(pCore, nullptr);
    // Two grains: three points 2 mm apart at x 0..4, two points at x 20, 22; one point below the base.
    const SQsDx3DPosition arrPoints[] = {At(0, 0, 5), At(2, 0, 6), At(4, 0, 5), At(20, 1, 3),
                                         At(22, 1, 4), At(10, 0, -1)};
    EXPECT_EQ(pCore->Count(arrPoints, 6, 0), 2);
    ASSERT_EQ(pCore->GetGrainCount(), 2);
    SQsGrainSummary arrSummary[2];
    SQsGrainBox arrBox[2];
    // The records are written through arrays of pointers into memory of the caller. There must be
    // one entry for each grain, which is why the count is asserted to be 2 before the call.
    SQsGrainSummary* arrS[2] = {&arrSummary[0], &arrSummary[1]};
    SQsGrainBox* arrB[2] = {&arrBox[0], &arrBox[1]};
    pCore->GetGrainRecords(arrS, arrB);
    EXPECT_FLOAT_EQ(arrSummary[0].fCenterX, 2.0f);
    EXPECT_FLOAT_EQ(arrSummary[0].fHeight, 5.0f); // the top: z is the distance, the smallest z
    EXPECT_FLOAT_EQ(arrSummary[0].fPoints, 3.0f);
    EXPECT_FLOAT_EQ(arrSummary[1].fCenterX, 21.0f);
    EXPECT_DOUBLE_EQ(arrBox[1].dCorner[7][0], 22.0); // the (max, max, max) corner
    EXPECT_DOUBLE_EQ(arrBox[1].dCorner[7][2], 4.0);
    EXPECT_EQ(pCore->Count(arrPoints, 0, 0), -1);
    // The object was made inside the plug-in and is handed back to the plug-in's own delete
    // function instead of being deleted here.
    pfnDelete(pCore);
}

TEST_F(AlgoSlotTest, AggregateStandIn)
{
    ASSERT_EQ(m_factory->LoadAlgoLibrary(6, m_device.Get()), 0); // kind 6 is slot 8
    EXPECT_NE(QsEyeAlgoLibUtils::QueryLibHandle(8), nullptr);
    auto pfnCreate = reinterpret_cast<PQsGetQsAggregateAPIHandle>(
        QsEyeAlgoLibUtils::QueryLibFunction(8, "getQsAggregateAPIHandle"));
    auto pfnDelete = reinterpret_cast<PQsDelQsAggregateAPIHandle>(
        QsEyeAlgoLibUtils::QueryLibFunction(8, "delQsAggregateAPIHandle"));
    ASSERT_NE(pfnCreate, nullptr);
    IQsAggregateAPI* pCore = pfnCreate();
    ASSERT_NE(pCore, nullptr);
    // Three lines. A stone 8 x 3 mm (x 0..8 over lines 0 and 1, y 0..3, z 10..12: its top at 10) and one of
    // 30 mm long (x 50..80 at y 1 on lines 1 and 2, height 7); belt points at z 0 belong to none.
    const SQsDx3DPosition arrLine0[] = {At(0, 0, 10), At(4, 3, 12), At(30, 0, 0)};
    const SQsDx3DPosition arrLine1[] = {At(8, 0, 11), At(50, 1, 7), At(55, 1, 7), At(60, 1, 7)};
    const SQsDx3DPosition arrLine2[] = {At(65, 1, 6), At(70, 1, 7), At(75, 1, 7), At(80, 1, 7)};
    SQsAggregateLineNode arrNodes[3] = {};
    const SQsDx3DPosition* arrLines[3] = {arrLine0, arrLine1, arrLine2};
    const int arrCounts[3] = {3, 4, 4};
    // Chains the lines into a list that ends with a null pNext. The nodes only point to the arrays
    // above, so both have to stay alive while the list is in use.
    for (int i = 0; i < 3; ++i) {
        arrNodes[i].nIndex = i;
        arrNodes[i].pPoints = arrLines[i];
        arrNodes[i].nCount = arrCounts[i];
        arrNodes[i].pNext = i < 2 ? &arrNodes[i + 1] : nullptr;
    }
    ASSERT_EQ(pCore->Calculate(arrNodes, 0), 0);
    ASSERT_EQ(pCore->GetResultCount(), 2);
    SQsAggregateRecord record{};
    ASSERT_EQ(pCore->GetInfo(0, &record), 0);
    EXPECT_DOUBLE_EQ(record.dLength, 8.0);
    EXPECT_DOUBLE_EQ(record.dWidth, 3.0);
    EXPECT_DOUBLE_EQ(record.dHeight, 10.0);
    // That is 8 * 3 * (12 - 10) = 48. The height of 10 is not the stone's thickness but its
    // smallest z.
    EXPECT_FLOAT_EQ(record.fVolume, 8.0f * 3.0f * 2.0f); // area times the depth range 10..12
    EXPECT_EQ(record.nLevel, 0);
    EXPECT_EQ(record.nFirstLine, 0);
    EXPECT_EQ(record.nLastLine, 1);
    // Finds a stone by position: x 70, y 1 lies on the long one, which has index 1 because it
    // begins on a later line.
    ASSERT_EQ(pCore->GetInfoAt(70, 1, &record), 0);
    EXPECT_EQ(record.nIndex, 1);
    EXPECT_DOUBLE_EQ(record.dLength, 30.0);
    EXPECT_EQ(record.nLevel, 2);
    // With two stones the valid indices are 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(pCore->GetInfo(2, &record), -1);
    EXPECT_FLOAT_EQ(pCore->GetMeanValue1(), 19.0f); // (8 + 30) / 2
    // One of the two stones is in level 2, hence a count of 1 and a share of 0.5.
    const SQsAggregateLevel level = pCore->GetLevelInfo(2);
    EXPECT_EQ(level.nCount, 1);
    EXPECT_FLOAT_EQ(level.fShare, 0.5f);
    SQsAggregateImage image{};
    ASSERT_EQ(pCore->GetResultImage(&image), 0);
    EXPECT_EQ(image.nBytes, 256u * 256u);
    EXPECT_EQ(image.pPixels[0], 255); // the first box's corner
    // The pixels come from the plug-in and go back through its release call, which has to happen
    // while pCore still exists.
    pCore->ReleaseResultImage(&image);
    // A null list is refused and also discards the previous result: the count falls from 2 to 0,
    // so old stones cannot be read after a failed call.
    EXPECT_EQ(pCore->Calculate(nullptr, 0), -1);
    EXPECT_EQ(pCore->GetResultCount(), 0);
    pfnDelete(pCore);
}

} // namespace
