// The line, rectangle and triangle families through the exports against the
// binocular stand-in, their payloads read back from the device's command
// log; and the workpiece-slot, cow-nipple, red-dates and asparagus detectors
// that only the detect factory makes.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "ShapesTestUtil.h"
#include "common/QsSimDeviceRecord.h"
#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimSensor.h"
#include "bivane/BivaneTestUtil.h"
#include "detect/QsDetectFactory.h"
#include "detect/QsDetectShapeTools.h"

using namespace QsShapesTest;

namespace {

// The base fixture supplies m_hDevice and m_pDevice, and each test uses both: calls go in through
// the handle, and what came of them is read back through the device pointer. A test clears the log
// before a step whose sends it wants to count alone.
class ShapeToolRoadTest : public CQsShapesBivaneTest
{
protected:
    /** The SendCommand entries since the last clear, as (code, payload, wait). */
    std::vector<SQsSimLogEntry> Sent() { return ReadLog(m_pDevice, QsSimBivaneCommandLog::QS_SIM_CALL_SEND); }
};

// Gives the raw memory of the elements, so a payload compared with it must carry the caller's
// array unconverted, in the same layout and byte order. It is meant for plain structs without
// pointers. An empty vector gives an empty result.
template <class T> std::vector<unsigned char> Bytes(const std::vector<T>& vec)
{
    const auto* p = reinterpret_cast<const unsigned char*>(vec.data());
    return std::vector<unsigned char>(p, p + vec.size() * sizeof(T));
}

// The first argument is taken by value, so appending changes a copy and the caller's vector stays
// as it was.
std::vector<unsigned char> Concat(std::vector<unsigned char> a, const std::vector<unsigned char>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(ShapeFamilyStateTest, EveryFunctionBeforeInitWithANullHandleAndWithoutTheTool)
{
    SQsDx2DLineResult line2D[2];
    SQsDx3DRectResult rect3D[2];
    SQsDx2DTriangleResult tri2D[2];
    const SQsDxSizeD size = {1, 2};
    // Each row holds a name for the failure message, the call, and the answer expected. Configure
    // and detect calls answer -1, counts answer 0, and result getters answer -79989. Some getters
    // get a real buffer of two and others a null one with count 0, so the answer must not depend
    // on the buffer.
    ExpectEarlyAnswers(
        {
            {"ConfigDetectLineDistance", [](void* h) { return QsDx_ConfigDetectLineDistance(h, 1, 2); }, -1},
            {"ConfigDetectRectDistance", [](void* h) { return QsDx_ConfigDetectRectDistance(h, 1, 2); }, -1},
            {"ConfigDetectTriangleDistance", [](void* h) { return QsDx_ConfigDetectTriangleDistance(h, 1, 2); }, -1},
            {"DetectLine", [](void* h) { return QsDx_DetectLine(h); }, -1},
            {"DetectRect", [&](void* h) { return QsDx_DetectRect(h, &size, 1); }, -1},
            {"DetectTriangle", [](void* h) { return QsDx_DetectTriangle(h, nullptr, 0); }, -1},
            {"GetLineResultCount", [](void* h) { return QsDx_GetLineResultCount(h); }, 0},
            {"GetRectResultCount", [](void* h) { return QsDx_GetRectResultCount(h); }, 0},
            {"GetTriangleResultCount", [](void* h) { return QsDx_GetTriangleResultCount(h); }, 0},
            {"GetLine2DResult", [&](void* h) { int n = 2; return QsDx_GetLine2DResult(h, line2D, &n); }, -79989},
            {"GetLine3DResult", [](void* h) { int n = 0; return QsDx_GetLine3DResult(h, nullptr, &n); }, -79989},
            {"GetRect2DResult", [](void* h) { int n = 0; return QsDx_GetRect2DResult(h, nullptr, &n); }, -79989},
            {"GetRect3DResult", [&](void* h) { int n = 2; return QsDx_GetRect3DResult(h, rect3D, &n); }, -79989},
            {"GetTriangle2DResult", [&](void* h) { int n = 2; return QsDx_GetTriangle2DResult(h, tri2D, &n); }, -79989},
            {"GetTriangle3DResult", [](void* h) { int n = 0; return QsDx_GetTriangle3DResult(h, nullptr, &n); }, -79989},
        },
        [](void* hDevice) {
            EXPECT_EQ(QsDx_CreateObjCenterHandle(hDevice), nullptr);
            QsDx_DestroyObjectCenterHandle(hDevice, nullptr);
            QsDx_EndDetectLine(hDevice); // never begun: nothing happens
            QsDx_EndDetectTriangle(nullptr); // no handle test of its own: the registry finds nothing
            // The same null handle answers -79995 here, where a device handle is at hand, and
            // -60000 below, once the helper has returned. The state of the library is tested
            // before the handle.
            EXPECT_EQ(QsDx_BeginDetectLine(nullptr), -79995);
        });
    EXPECT_EQ(QsDx_BeginDetectLine(nullptr), -60000);
    QsDx_EndDetectLine(nullptr); // nothing to end, no crash
    QsDx_EndDetectTriangle(nullptr);
}

TEST_F(ShapeToolRoadTest, LineWindowGoesAs19Then70AndIsKeptOnlyWhenTheDeviceTookIt)
{
    // Beginning only binds the tool. The two entries counted below both come from the configure
    // call, so a send added to the begin would show up here.
    ASSERT_EQ(QsDx_BeginDetectLine(m_hDevice), 0);
    ASSERT_EQ(QsDx_ConfigDetectLineDistance(m_hDevice, 100, 900), 0);
    std::vector<SQsSimLogEntry> vecSent = Sent();
    ASSERT_EQ(vecSent.size(), 2u);
    EXPECT_EQ(vecSent[0].nCode, 19);
    EXPECT_TRUE(vecSent[0].vecPayload.empty());
    EXPECT_EQ(vecSent[1].nCode, 70);
    // The leading word tells the families apart: 1 for lines, 4 for rectangles, 3 for triangles.
    // The second is 0 when a window is set and 1 in the rectangle and triangle detect payloads.
    // The two bounds follow, near one first.
    EXPECT_EQ(vecSent[1].vecPayload, Words({1, 0, 100, 900}));
    EXPECT_EQ(vecSent[1].nWait, 1);

    ClearLog(m_pDevice);
    EXPECT_EQ(QsDx_ConfigDetectLineDistance(m_hDevice, 100, 900), 0); // the window it has: nothing sent
    // Equal bounds are refused before anything goes out, not even the 19 that precedes a window.
    EXPECT_EQ(QsDx_ConfigDetectLineDistance(m_hDevice, 500, 500), -1);
    EXPECT_TRUE(Sent().empty());

    // A refused window is not kept: the same window is sent again, not answered 0 unsent.
    // Command 70 fails: the switch is armed while 19 is answered.
    struct CFail70 : IQsBivaneDeviceCallBack
    {
        IQsBivaneDevice* pDevice = nullptr;
        void OnCommandProc(int nCode, const unsigned char*, unsigned int) override
        {
            // Arming the failure before the configure call would make 19 take it, since 19 goes
            // out first. Armed from inside the reply to 19, it falls on the next command, which is
            // 70.
            if (nCode == 19) FailNext(pDevice, -79967);
        }
    } fail;
    fail.pDevice = m_pDevice;
    m_pDevice->RegisterCommandCallBack(&fail);
    EXPECT_EQ(QsDx_ConfigDetectLineDistance(m_hDevice, 400, 600), -79967);
    // Must come before the retry: the callback would arm the failure again at the next 19, and the
    // resend would be refused as well. The object is also a local of this test, so the device must
    // not keep its pointer.
    m_pDevice->RegisterCommandCallBack(nullptr);
    ClearLog(m_pDevice);
    EXPECT_EQ(QsDx_ConfigDetectLineDistance(m_hDevice, 400, 600), 0);
    EXPECT_EQ(SentCodes(m_pDevice), (std::vector<int>{19, 70})); // sent again

    ClearLog(m_pDevice);
    ASSERT_EQ(QsDx_DetectLine(m_hDevice), 0);
    vecSent = Sent();
    ASSERT_EQ(vecSent.size(), 1u);
    EXPECT_EQ(vecSent[0].nCode, 62);
    EXPECT_EQ(vecSent[0].vecPayload, Words({1}));
    // The tool keeps no result.
    EXPECT_EQ(QsDx_GetLineResultCount(m_hDevice), 0);
    // The buffer and its count are valid, so -79989 can only mean that there is no result to give.
    int n = 4;
    SQsDx2DLineResult arrLines[4];
    EXPECT_EQ(QsDx_GetLine2DResult(m_hDevice, arrLines, &n), -79989);
    QsDx_EndDetectLine(m_hDevice);
    EXPECT_EQ(QsDx_DetectLine(m_hDevice), -1);
}

TEST_F(ShapeToolRoadTest, RectangleAndTrianglePayloadsAreSizedFromTheirCounts)
{
    // Both tools are bound to one device at the same time, and each later call must find its own.
    ASSERT_EQ(QsDx_BeginDetectRect(m_hDevice), 0);
    ASSERT_EQ(QsDx_BeginDetectTriangle(m_hDevice), 0);
    ASSERT_EQ(QsDx_ConfigDetectRectDistance(m_hDevice, 10, 20), 0);
    // Unlike the line tool, which answers 0 for a window it already has, the rectangle tool
    // answers -1. Neither sends anything.
    EXPECT_EQ(QsDx_ConfigDetectRectDistance(m_hDevice, 10, 20), -1); // the window it has
    EXPECT_EQ(QsDx_ConfigDetectRectDistance(m_hDevice, 30, 30), -1);
    ASSERT_EQ(QsDx_ConfigDetectTriangleDistance(m_hDevice, 50, 40), 0); // no checks: sent as given
    std::vector<SQsSimLogEntry> vecSent = Sent();
    // Five calls lead to this point, but only two entries: the repeated and the equal rectangle
    // windows sent nothing, and no 19 goes ahead of 71 or 84.
    ASSERT_EQ(vecSent.size(), 2u);
    EXPECT_EQ(vecSent[0].nCode, 71);
    EXPECT_EQ(vecSent[0].vecPayload, Words({4, 0, 10, 20}));
    EXPECT_EQ(vecSent[1].nCode, 84);
    EXPECT_EQ(vecSent[1].vecPayload, Words({3, 0, 50, 40}));

    // 100 sizes and 50 triangles: far more than a fixed 1024-byte payload holds (63 and 42); never cut.
    std::vector<SQsDxSizeD> vecSizes;
    // A 12-byte header would leave 1012 of 1024 bytes: 1012 / 16 gives 63 sizes and 1012 / 24
    // gives 42 triangles. The values change with i, so a lost or misplaced element shows in the
    // comparison.
    for (int i = 0; i < 100; ++i) vecSizes.push_back({1.0 * i, 2.5 * i});
    std::vector<SQsDxTriangleInfo> vecTriangles;
    for (int i = 0; i < 50; ++i) vecTriangles.push_back({1.0 * i, 2.0, 3.5});
    ClearLog(m_pDevice);
    ASSERT_EQ(QsDx_DetectRect(m_hDevice, vecSizes.data(), 100), 0);
    // The count sent must match the data that follows it. With a null array the 3 is therefore
    // replaced by 0, and the payload is the bare header.
    ASSERT_EQ(QsDx_DetectRect(m_hDevice, nullptr, 3), 0); // no array: an empty list
    ASSERT_EQ(QsDx_DetectRect(m_hDevice, vecSizes.data(), 0), 0);
    ASSERT_EQ(QsDx_DetectTriangle(m_hDevice, vecTriangles.data(), 50), 0);
    vecSent = Sent();
    ASSERT_EQ(vecSent.size(), 4u);
    EXPECT_EQ(vecSent[0].nCode, 65);
    EXPECT_EQ(vecSent[0].vecPayload, Concat(Words({4, 1, 100}), Bytes(vecSizes)));
    EXPECT_EQ(vecSent[0].vecPayload.size(), 12u + 1600u);
    EXPECT_EQ(vecSent[1].vecPayload, Words({4, 1, 0}));
    EXPECT_EQ(vecSent[2].vecPayload, Words({4, 1, 0}));
    EXPECT_EQ(vecSent[3].nCode, 66);
    EXPECT_EQ(vecSent[3].vecPayload, Concat(Words({3, 1, 50}), Bytes(vecTriangles)));
    EXPECT_EQ(QsDx_GetRectResultCount(m_hDevice), 0);
    EXPECT_EQ(QsDx_GetTriangleResultCount(m_hDevice), 0);
    int n = 0;
    EXPECT_EQ(QsDx_GetTriangle3DResult(m_hDevice, nullptr, &n), -79989);

    // The value is positive and unlike the library's own negative codes, so a status that was
    // remapped on the way would be noticed.
    FailNext(m_pDevice, 3); // a device's refusal passes through
    EXPECT_EQ(QsDx_DetectTriangle(m_hDevice, nullptr, 0), 3);
    QsDx_EndDetectRect(m_hDevice);
    QsDx_EndDetectTriangle(m_hDevice);
    EXPECT_EQ(QsDx_DetectRect(m_hDevice, nullptr, 0), -1);
    EXPECT_EQ(QsDx_ConfigDetectTriangleDistance(m_hDevice, 1, 2), -1);
}

TEST(ShapeToolAttachTest, OnlyABinocularDetectDeviceIsAttachedAndOnlyOnce)
{
    // Overrides only the device type, which is enough for the attach to turn it down.
    class CNotBinocular : public IQsEyeDevice
    {
    public:
        int GetDeviceType() override { return 4; }
    };
    CQsAutoRelease<CNotBinocular> spOther(new CNotBinocular);
    // These are all the types the creator makes; 3 and 11, just outside the range, give null
    // below.
    for (unsigned int nType = 4; nType <= 10; ++nType) {
        SCOPED_TRACE(nType);
        CQsAutoRelease<IQsDetect> spTool(QsCreateDeviceSideDetect(nType));
        ASSERT_TRUE(spTool);
        EXPECT_EQ(spTool->GetDetectType(), static_cast<int>(nType));
        // Both refusals leave the tool without a device, and the -1 expected from Detect further
        // down depends on that.
        EXPECT_EQ(QsAttachDeviceSideDetect(spTool.Get(), spOther.Get()), -89996);
        EXPECT_EQ(QsAttachDeviceSideDetect(spTool.Get(), nullptr), -89996);
        // The common answers of a detector that keeps nothing.
        EXPECT_EQ(spTool->EnableAutoDetect(true), -80000);
        EXPECT_EQ(spTool->EnableAutoDetect(false), -80000);
        EXPECT_FALSE(spTool->IsAutoDetecting());
        IQsDetectResult* pResult = nullptr;
        EXPECT_FALSE(spTool->GetDetectResult(&pResult));
        EXPECT_EQ(spTool->QueryAlgo(nullptr), -59994);
        EXPECT_EQ(spTool->Detect(), -1); // unattached
        // Filled beforehand with values of its own, so that the check can tell an untouched
        // structure from one that was overwritten.
        SQsVideoResolution res = {7, 8};
        spTool->GetResolution(res);
        EXPECT_EQ(res.nWidth, 7);
    }
    EXPECT_EQ(QsCreateDeviceSideDetect(3), nullptr);
    EXPECT_EQ(QsCreateDeviceSideDetect(11), nullptr);
    EXPECT_EQ(QsAttachDeviceSideDetect(nullptr, spOther.Get()), -89996);
}

TEST_F(ShapeToolRoadTest, FactoryOnlyDetectorsSendTheirCommands)
{
    CQsAutoRelease<IQsDetectFactory> spFactory;
    ASSERT_TRUE(QsCreateDetectFactory(spFactory.Receive()));
    // The returned wrapper takes over the reference that the factory hands out, so the tool lives
    // as long as the caller's variable. EXPECT is used because the ASSERT forms only compile in
    // functions returning void.
    auto Make = [&](unsigned int nType) {
        IQsDetect* pTool = nullptr;
        EXPECT_TRUE(spFactory->CreateDetectObj(nType, m_pDevice, &pTool));
        return CQsAutoRelease<IQsDetect>(pTool);
    };

    // Workpiece slot: unattached it stores and sends nothing.
    auto spSlot = Make(7);
    auto* pSlot = dynamic_cast<CQsDetectWorkpieceSlot*>(spSlot.Get());
    ASSERT_NE(pSlot, nullptr);
    // The factory was given the device, yet the slot tool still counts as unattached until
    // AttachDevice. The window refused here is not kept either: the same 100 to 900 is accepted
    // and sent after the attach.
    EXPECT_EQ(pSlot->SetDetectDistance(100, 900), -1);
    // The direction, in contrast, is kept while unattached. Setting 2 again after the attach is
    // then no change and sends nothing, so the attach does not send the stored value by itself.
    pSlot->SetCatchDirect(2);
    EXPECT_EQ(pSlot->GetCatchDirect(), 2);
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(pSlot->AttachDevice(m_pDevice), 0);
    EXPECT_EQ(pSlot->AttachDevice(m_pDevice), -1); // a second attach keeps the first device
    ASSERT_EQ(pSlot->SetDetectDistance(100, 900), 0);
    EXPECT_EQ(pSlot->SetDetectDistance(100, 900), -1);
    pSlot->SetCatchDirect(2); // unchanged: nothing
    pSlot->SetCatchDirect(5);
    ASSERT_EQ(pSlot->Detect(), 0);
    const std::string strPath = std::string(::testing::TempDir()) + "qs_shape_standard.bin";
    const std::string strEmpty = std::string(::testing::TempDir()) + "qs_shape_empty.bin";
    // The length is given explicitly because the content has a zero byte in the middle; without it
    // the string would end after two bytes. The unnamed stream closes at the end of the statement,
    // so the file is complete before it is read.
    std::ofstream(strPath, std::ios::binary) << std::string("\x01\x02\x00\x03", 4);
    std::ofstream(strEmpty, std::ios::binary).flush();
    pSlot->SendWorkpieceStandardFile(strPath.c_str());
    pSlot->SendMachineDataFile(strPath.c_str());
    pSlot->SendWorkpieceStandardFile(strEmpty.c_str()); // empty: nothing
    pSlot->SendMachineDataFile("/nonexistent/qs-shape-file"); // cannot be opened: nothing
    std::remove(strPath.c_str());
    std::remove(strEmpty.c_str());

    std::vector<SQsSimLogEntry> vecSent = Sent();
    // In order: 80 and 76 from the accepted window, 78 from the direction 5, 67 from Detect, 82
    // from the standard file and 81 from the machine data file. The repeated window, the unchanged
    // direction, the empty file and the missing file add nothing.
    ASSERT_EQ(vecSent.size(), 6u);
    EXPECT_EQ(vecSent[0].nCode, 80);
    EXPECT_EQ(vecSent[1].nCode, 76);
    const std::string strText(vecSent[1].vecPayload.begin(), vecSent[1].vecPayload.end());
    EXPECT_EQ(strText.back(), '\0'); // sent with its terminating zero
    EXPECT_NE(strText.find("\"name\":\"Max Distance\",\"value\":\"900\""), std::string::npos) << strText;
    EXPECT_NE(strText.find("\"name\":\"Min Distance\",\"value\":\"100\""), std::string::npos) << strText;
    // strlen stops at the first zero, so the sizes agree only if the single zero is the last byte.
    EXPECT_EQ(strText.size(), std::strlen(strText.c_str()) + 1);
    EXPECT_EQ(vecSent[2].nCode, 78);
    EXPECT_EQ(vecSent[2].vecPayload, std::vector<unsigned char>({5}));
    EXPECT_EQ(vecSent[2].nWait, 0);
    EXPECT_EQ(vecSent[3].nCode, 67);
    EXPECT_EQ(vecSent[4].nCode, 82);
    EXPECT_EQ(vecSent[4].vecPayload, std::vector<unsigned char>({1, 2, 0, 3}));
    EXPECT_EQ(vecSent[5].nCode, 81);

    // Cow nipple: an equal window is sent; its status is the command's; a refused one is not kept.
    ClearLog(m_pDevice);
    auto spNipple = Make(8);
    auto* pNipple = dynamic_cast<IQsDetectCowNipple*>(spNipple.Get());
    ASSERT_EQ(QsAttachDeviceSideDetect(spNipple.Get(), m_pDevice), 0);
    // A new tool starts with the window 0 to 0, which is why this first call already counts as
    // unchanged.
    EXPECT_EQ(pNipple->SetDetectCowNippleParam(0, 0), 0); // the window it has: nothing sent
    // Only a minimum above the maximum is refused: 6 and 5 fail, while 5 and 5 pass.
    EXPECT_EQ(pNipple->SetDetectCowNippleParam(6, 5), -1);
    ASSERT_EQ(pNipple->SetDetectCowNippleParam(5, 5), 0);
    FailNext(m_pDevice, -79967);
    EXPECT_EQ(pNipple->SetDetectCowNippleParam(7, 9), -79967);
    int nMin = 0;
    int nMax = 0;
    pNipple->GetDetectCowNippleParam(nMin, nMax);
    EXPECT_EQ(nMin, 5);
    EXPECT_EQ(nMax, 5);
    ASSERT_EQ(pNipple->Detect(), 0);
    vecSent = Sent();
    // The refused 7 to 9 window is logged too, with its status, between the accepted window and
    // the detect command. The getter above still reports 5 and 5, so the tool stores a window only
    // after the device has taken it.
    ASSERT_EQ(vecSent.size(), 3u);
    EXPECT_EQ(vecSent[0].vecPayload, Words({0, 5, 5}));
    EXPECT_EQ(vecSent[1].nStatus, -79967);
    EXPECT_EQ(vecSent[2].nCode, 91);

    // Red dates and asparagus: the width stays in the tool; detection is 91.
    ClearLog(m_pDevice);
    for (unsigned int nType : {9u, 10u}) {
        auto spTool = Make(nType);
        ASSERT_EQ(QsAttachDeviceSideDetect(spTool.Get(), m_pDevice), 0);
        // The loop handles both types, and the casts pick the interface the current tool offers.
        if (auto* p = dynamic_cast<IQsDetectRedDates*>(spTool.Get())) {
            EXPECT_EQ(p->SetTargetWidth(2.5), 0);
        }
        if (auto* p = dynamic_cast<IQsDetectAsparagus*>(spTool.Get())) {
            EXPECT_EQ(p->SetTargetWidth(2.5), 0);
        }
        ASSERT_EQ(spTool->Detect(), 0);
    }
    // One 91 for each tool and nothing else: setting the width caused no send.
    EXPECT_EQ(SentCodes(m_pDevice), (std::vector<int>{91, 91}));
}

TEST(ShapeToolSensorTest, BinocularToolsOnALaserSensorAreNotMade)
{
    CQsSimSensor sim;
    CQsSimDeviceProfile profile;
    profile.Install(sim);
    // The sensor has to be listening before the device is opened. The teardown runs the other way:
    // close the handle, shut the library down, then stop the sensor.
    ASSERT_TRUE(sim.StartOnLoopback());
    const int arrInit[1] = {0};
    ASSERT_EQ(QsDx_Init(arrInit), 0);
    int nErr = 1;
    void* hSensor = QsSimOpenDevice(sim.GetAddress(), "sim-shapes-key", &nErr);
    ASSERT_NE(hSensor, nullptr) << nErr;
    // Every begin gives the code that attaching to an unsuitable device gives. No tool stays bound
    // afterwards, so the detect call answers -1, as if nothing had been begun.
    EXPECT_EQ(QsDx_BeginDetectLine(hSensor), -89996);
    EXPECT_EQ(QsDx_BeginDetectRect(hSensor), -89996);
    EXPECT_EQ(QsDx_BeginDetectTriangle(hSensor), -89996);
    EXPECT_EQ(QsDx_BeginDetect3DObject(hSensor), -89996);
    EXPECT_EQ(QsDx_BeginDetectCircle(hSensor), -89996);
    EXPECT_EQ(QsDx_DetectLine(hSensor), -1); // nothing bound
    QsDx_CloseDevice(hSensor);
    QsDx_Destroy();
    sim.Stop();
}
