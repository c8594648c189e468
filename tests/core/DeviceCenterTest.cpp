// The handle registry and the helper templates: references held and released,
// unknown handles refused, slots bounded, tool creation by type.
#include <gtest/gtest.h>

#include <cstring>
#include <list>

#include "core/QsCoreStandIns.h"
#include "detect/QsEyeAlgo.h"

namespace {

/** A result of another kind than the one asked for. */
class CQsOtherResult : public IQsDetectResult
{
public:
    int GetType() override { return 13; }
    bool GetSurface(IQsSurface**, IQsSurface**) override { return false; }
    int64_t GetTimeStamp() override { return 0; }
    int64_t GetFrameIndex() override { return 0; }
    void GetDesc(char*) override {}
    bool IsFinish() override { return true; }
    bool QueryAdditionData(IQsUnknown**) override { return false; }
};
// A sibling of CQsOtherResult, not a base of it, so a result of that class cannot be converted to
// this type. It stays abstract because it serves purely as the requested type of a failing
// conversion.
class IQsWantedResult : public IQsDetectResult
{
};

// Reports QS_DEVICE_NONE, the type for which CreateHandle returns null even though the device
// pointer itself is valid.
class CQsNoneDevice : public IQsDevice
{
public:
    int GetDeviceType() override { return QS_DEVICE_NONE; }
};

class CQsCameraDevice : public IQsEyeDevice
{
public:
    int GetDeviceType() override { return QS_DEVICE_CAMERA; }
};

class CQsDeviceCenterTest : public ::testing::Test
{
protected:
    void SetUp() override { m_pCenter = new CQsSDKDeviceCenter; }
    // QsSafeRelease also nulls the pointer and accepts a null one, so a test may release the
    // registry itself and leave nothing to do here.
    void TearDown() override { QsSafeRelease(&m_pCenter); }
    CQsSDKDeviceCenter* m_pCenter = nullptr;
};

// Two handles are made for one device to show that each keeps its own device reference and its own
// tool slots. The counts below include the reference each object is created with, which the test
// gives back at the end.
TEST_F(CQsDeviceCenterTest, HandlesHoldTheirDeviceAndSlotsAreIndependent)
{
    auto* pDevice = new CQsStandInLaser;
    EXPECT_EQ(m_pCenter->CreateHandle(nullptr), nullptr);
    auto* pNone = new CQsNoneDevice;
    EXPECT_EQ(m_pCenter->CreateHandle(pNone), nullptr);
    // The refused device still has just its creation reference, so CreateHandle must not keep one
    // when it fails.
    EXPECT_EQ(pNone->GetRefCount(), 1u);

    void* hFirst = m_pCenter->CreateHandle(pDevice);
    void* hSecond = m_pCenter->CreateHandle(pDevice);
    ASSERT_NE(hFirst, nullptr);
    ASSERT_NE(hFirst, hSecond);
    // One reference from creation plus one for each of the two handles makes 3.
    EXPECT_EQ(pDevice->GetRefCount(), 3u);

    auto* pTool = new CQsStandInTool;
    ASSERT_EQ(m_pCenter->LinkDevice(hFirst, 0, pTool), 0);
    EXPECT_EQ(pTool->GetRefCount(), 2u);
    // Starting from a non-null dummy address proves that the query writes null for an empty slot.
    // Had it started as null, an output left unwritten would look the same.
    IQsDetect* pOut = reinterpret_cast<IQsDetect*>(0x1);
    ASSERT_EQ(m_pCenter->QueryLinkDetect(hSecond, 0, &pOut), 0);
    EXPECT_EQ(pOut, nullptr); // a tool on one handle is not on the other
    ASSERT_EQ(m_pCenter->QueryLinkDetect(hFirst, 0, &pOut), 0);
    EXPECT_EQ(pOut, pTool);
    // A successful query hands the caller a reference of its own, so it is released here, or the
    // count of 1 expected after DestroyHandle would be 2.
    QsSafeRelease(&pOut);

    // By device: the first handle (in address order) that holds it answers.
    ASSERT_EQ(m_pCenter->QueryLinkDetect(pDevice, 0, &pOut), 0);
    // Both handles hold the device but only hFirst has a tool. If hFirst has the lower address the
    // tool is returned; otherwise hSecond answers with its empty slot and pOut is null. The
    // allocator decides which, so the expectation is computed from the addresses.
    EXPECT_EQ(pOut == pTool, hFirst < hSecond);
    QsSafeRelease(&pOut);

    // Destroying a handle drops the references of its slots and its device: the tool goes from 2
    // to 1 and the device from 3 to 2, hSecond still holding one.
    m_pCenter->DestroyHandle(hFirst);
    EXPECT_EQ(pTool->GetRefCount(), 1u);
    EXPECT_EQ(pDevice->GetRefCount(), 2u);
    m_pCenter->DestroyHandle(hFirst); // again: nothing
    EXPECT_EQ(pDevice->GetRefCount(), 2u);
    m_pCenter->DestroyHandle(hSecond);
    EXPECT_EQ(pDevice->GetRefCount(), 1u);
    // With both handles gone, a lookup by device fails with -79964. That differs from the empty
    // slot above, which returned 0 and a null tool.
    EXPECT_EQ(m_pCenter->QueryLinkDetect(pDevice, 0, &pOut), -79964);
    pTool->Release();
    pNone->Release();
    pDevice->Release();
}

// Links two tools in turn to slot 12 of the same handle and follows the counts: the old tool goes
// 1, 2, 1 and the new one 1, 2, and back to 1 on unlinking. A binding that merely overwrote the
// slot would leave the old tool at 2.
TEST_F(CQsDeviceCenterTest, BindingAnOccupiedSlotReleasesTheEarlierTool)
{
    auto* pDevice = new CQsStandInLaser;
    void* hDevice = m_pCenter->CreateHandle(pDevice);
    auto* pOld = new CQsStandInTool;
    auto* pNew = new CQsStandInTool;
    ASSERT_EQ(m_pCenter->LinkDevice(hDevice, 12, pOld), 0);
    ASSERT_EQ(m_pCenter->LinkDevice(hDevice, 12, pNew), 0);
    EXPECT_EQ(pOld->GetRefCount(), 1u);
    EXPECT_EQ(pNew->GetRefCount(), 2u);
    ASSERT_EQ(m_pCenter->UnLinkDetect(hDevice, 12), 0);
    EXPECT_EQ(pNew->GetRefCount(), 1u);
    m_pCenter->DestroyHandle(hDevice);
    pOld->Release();
    pNew->Release();
    pDevice->Release();
}

TEST_F(CQsDeviceCenterTest, UnknownHandlesAndSlotsOutsideTheRecordAreRefused)
{
    auto* pDevice = new CQsStandInLaser;
    void* hDevice = m_pCenter->CreateHandle(pDevice);
    auto* pTool = new CQsStandInTool;
    // The block is as large as a real handle record, so it resembles one in size but was never
    // registered. A registry that trusted the pointer would read 0xCD bytes as pointers; refusing
    // it requires looking the handle up first.
    std::vector<unsigned char> vecGarbage(sizeof(CQsSDKDeviceCenter::_SQsDevicePairInfo), 0xCD);
    void* hUnknown = vecGarbage.data();
    IQsDevice* pOutDevice = nullptr;
    IQsDetect* pOutTool = nullptr;
    IQsDetect* arrTools[QS_HANDLE_TOOL_SLOTS] = {};
    // A separate laser that never gets a handle, so lookups by this device have nothing to find
    // and give -79964 rather than the -80000 of a bad argument.
    auto* pOther = new CQsStandInLaser("other-key");

    // The calls run while this array is being initialised, in the order written, and the loop
    // afterwards just compares the stored codes. Slot 24 is the first index past the end, and
    // 0xFFFFFFFF would turn into -1 if the bound were checked as a signed int.
    const struct
    {
        const char* pszName;
        int nActual;
        int nExpected;
    } arrCases[] = {
        {"link unknown", m_pCenter->LinkDevice(hUnknown, 0, pTool), -80000},
        {"link null", m_pCenter->LinkDevice(nullptr, 0, pTool), -80000},
        {"link null tool", m_pCenter->LinkDevice(hDevice, 0, nullptr), -80000},
        {"link slot 24", m_pCenter->LinkDevice(hDevice, 24, pTool), -80000},
        {"link slot huge", m_pCenter->LinkDevice(hDevice, 0xFFFFFFFFu, pTool), -80000},
        {"unlink unknown", m_pCenter->UnLinkDetect(hUnknown, 0), -80000},
        {"unlink slot 24", m_pCenter->UnLinkDetect(hDevice, 24), -80000},
        {"device of unknown", m_pCenter->QueryLinkDevice(hUnknown, &pOutDevice), -80000},
        {"tool of unknown", m_pCenter->QueryLinkDetect(hUnknown, 0, &pOutTool), -80000},
        {"tool slot 24", m_pCenter->QueryLinkDetect(hDevice, 24, &pOutTool), -80000},
        {"all tools of a device no handle holds", m_pCenter->QueryAllLinkDetect(pOther, arrTools), -79964},
        {"a tool of a device no handle holds", m_pCenter->QueryLinkDetect(pOther, 0, &pOutTool), -79964},
    };
    for (const auto& tc : arrCases) EXPECT_EQ(tc.nActual, tc.nExpected) << tc.pszName;
    EXPECT_EQ(pOutDevice, nullptr);
    EXPECT_EQ(pOutTool, nullptr);
    // Five refused links and still a single reference: LinkDevice must check its arguments before
    // it takes a reference to the tool.
    EXPECT_EQ(pTool->GetRefCount(), 1u);
    m_pCenter->DestroyHandle(hUnknown); // nothing
    EXPECT_EQ(m_pCenter->GetHandleCount(), 1u);
    pTool->Release();
    pOther->Release();
    pDevice->Release(); // the registry's reference goes with the registry
}

// Places one tool in the first and last slots, then releases the registry while the handle still
// exists. Neither UnLinkDetect nor DestroyHandle is called, so the registry's own destruction has
// to return the references.
TEST_F(CQsDeviceCenterTest, ReleasingTheRegistryReleasesEveryHandlesToolsAndDevice)
{
    auto* pDevice = new CQsStandInLaser;
    auto* pTool = new CQsStandInTool;
    void* hDevice = m_pCenter->CreateHandle(pDevice);
    m_pCenter->LinkDevice(hDevice, 0, pTool);
    m_pCenter->LinkDevice(hDevice, 23, pTool);
    IQsDetect* arrTools[QS_HANDLE_TOOL_SLOTS] = {};
    ASSERT_EQ(m_pCenter->QueryAllLinkDetect(pDevice, arrTools), 0);
    EXPECT_EQ(arrTools[0], pTool);
    EXPECT_EQ(arrTools[23], pTool);
    EXPECT_EQ(arrTools[5], nullptr);
    // One reference from creation, two from slots 0 and 23, and two more that QueryAllLinkDetect
    // gave to the caller make 5.
    EXPECT_EQ(pTool->GetRefCount(), 5u);
    // Releases the caller's two references; the null entries of empty slots are skipped. The tool
    // is then at 3, and releasing the registry brings it to 1.
    for (IQsDetect*& p : arrTools) QsSafeRelease(&p);
    QsSafeRelease(&m_pCenter);
    EXPECT_EQ(pTool->GetRefCount(), 1u);
    EXPECT_EQ(pDevice->GetRefCount(), 1u);
    pTool->Release();
    pDevice->Release();
}

// Each row gives an open record and the install parameters expected from it. Index 3 yields 2048 x
// 1520, while 7 and -1 yield 0 x 0. Mode 0 or 5 is kept, but 9 and -1 fall back to 2. The flag is
// not limited in this way: 2 comes back as 2.
TEST(InstallParam, OpenParametersAreTakenOnlyInTheirRanges)
{
    struct
    {
        const char* pszName;
        bool bParam;
        int nIndex, nMode;
        unsigned char byFlag;
        int nWidth, nHeight, nExpectedMode;
        unsigned char byExpectedFlag;
    } arrCases[] = {
        {"null record", false, 0, 0, 0, 0, 0, 2, 1},
        {"index 3, mode 5, flag 0", true, 3, 5, 0, 2048, 1520, 5, 0},
        {"index 7 and mode 9 are ignored", true, 7, 9, 1, 0, 0, 2, 1},
        {"negative index and mode", true, -1, -1, 2, 0, 0, 2, 2},
        {"index 5", true, 5, 0, 1, 4096, 3040, 0, 1},
    };
    for (const auto& tc : arrCases) {
        SQsDxOpenDeviceParam param;
        param.nResolution = tc.nIndex;
        param.nMode = tc.nMode;
        param.byFlag = tc.byFlag;
        // A null record selects the defaults, mode 2 and flag 1, yet the application word 0x55
        // must still arrive in the result.
        const SQsDeviceInstallParam install = QsMakeInstallParam(tc.bParam ? &param : nullptr, 0x55);
        EXPECT_EQ(install.nWidth, tc.nWidth) << tc.pszName;
        EXPECT_EQ(install.nHeight, tc.nHeight) << tc.pszName;
        EXPECT_EQ(install.nMode, tc.nExpectedMode) << tc.pszName;
        EXPECT_EQ(install.byFlag, tc.byExpectedFlag) << tc.pszName;
        EXPECT_EQ(install.nAppWord, 0x55u) << tc.pszName;
    }
}

// Here an index out of range is an error instead of being ignored: 0 and 6, the neighbours of the
// accepted range, both give -79994, and index 2 gives 960 x 1280. Mode 9 passes unchanged, whereas
// QsMakeInstallParam replaces it with 2.
TEST(InstallParam, TheBinocularDeviceNeedsAnIndexFromOneToFive)
{
    SQsDeviceInstallParam install;
    EXPECT_EQ(QsMakeBivaneInstallParam(nullptr, 1, install), -79994);
    SQsDxOpenDeviceParam param;
    EXPECT_EQ(QsMakeBivaneInstallParam(&param, 1, install), -79994); // the default index 0
    param.nResolution = 6;
    EXPECT_EQ(QsMakeBivaneInstallParam(&param, 1, install), -79994);
    param.nResolution = 2;
    param.nMode = 9; // taken as given
    ASSERT_EQ(QsMakeBivaneInstallParam(&param, 1, install), 0);
    EXPECT_EQ(install.nWidth, 960);
    EXPECT_EQ(install.nHeight, 1280);
    EXPECT_EQ(install.nMode, 9);
}

// The count is both input and output: it brings in the room at the destination and returns the
// number of source elements. With room for 3 of 5 the call succeeds and reports 5, so a caller
// must not take the returned count as the number copied.
TEST(SafeCopyResult, CopiesWhatFitsAndReportsWhatIsThere)
{
    const SQsDxImageData arrSrc[5] = {};
    SQsDxImageData arrDst[3];
    struct
    {
        const char* pszName;
        SQsDxImageData* pDst;
        int nRoom;
        int nExpectedIO;
    } arrCases[] = {{"room 3 of 5", arrDst, 3, 5}, {"null destination", nullptr, 3, 5}, {"room 0", arrDst, 0, 5}};
    for (const auto& tc : arrCases) {
        // A fresh variable for each row, because the call overwrites the room with the total.
        int nIO = tc.nRoom;
        EXPECT_EQ(QsSDKAppHelper::SafeCopyResult(arrSrc, 5, tc.pDst, &nIO), 0) << tc.pszName;
        EXPECT_EQ(nIO, tc.nExpectedIO) << tc.pszName;
    }
    // Without a count there is neither a known room nor a place for the total, so this is the one
    // combination here that fails.
    EXPECT_EQ(QsSDKAppHelper::SafeCopyResult(arrSrc, 5, arrDst, nullptr), -1);
}

// Runs the library itself, because the QsSDKAppHelper functions work on the running application.
// The device's handle is therefore made in that application's registry and not in a private one.
class CQsHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
        m_pCenter = QsTestCenter();
        m_pDevice = new CQsStandInLaser;
        m_hDevice = m_pCenter->CreateHandle(m_pDevice);
    }
    void TearDown() override
    {
        // The fixture's registry reference goes first, so that QsDx_Destroy can drop the last one.
        // The tests leave m_hDevice registered; the device count returning to 1 shows that
        // shutdown released the handle, and also that no test leaked a device reference.
        QsSafeRelease(&m_pCenter);
        QsDx_Destroy();
        EXPECT_EQ(m_pDevice->GetRefCount(), 1u);
        m_pDevice->Release();
    }
    CQsSDKDeviceCenter* m_pCenter = nullptr;
    CQsStandInLaser* m_pDevice = nullptr;
    void* m_hDevice = nullptr;
};

// Covers the helpers that convert to a requested interface. A success must hand over exactly one
// reference, and a failure must return false, leave the output null and give back whatever was
// taken on the way.
TEST_F(CQsHelperTest, TemplatesCastAndKeepExactlyTheirReferences)
{
    IQsOrdaneDevice* pOrdane = nullptr;
    ASSERT_TRUE(QsSDKAppHelper::ConvertDetectDevice(m_hDevice, &pOrdane));
    EXPECT_EQ(pOrdane, m_pDevice);
    QsSafeRelease(&pOrdane);
    IQsBivaneDevice* pBivane = nullptr;
    EXPECT_FALSE(QsSDKAppHelper::ConvertDetectDevice(m_hDevice, &pBivane));
    EXPECT_EQ(pBivane, nullptr);

    auto* pTool = new CQsStandInTool;
    // The tool's GetDetectResult adds a reference before the template tries the conversion, so a
    // failed conversion has something to give back.
    pTool->m_pResult = new CQsOtherResult;
    ASSERT_EQ(m_pCenter->LinkDevice(m_hDevice, 13, pTool), 0);
    IQsWantedResult* pWanted = nullptr;
    EXPECT_FALSE(QsSDKAppHelper::GetDetectResult(m_hDevice, 13, &pWanted));
    EXPECT_EQ(pWanted, nullptr);
    EXPECT_EQ(pTool->m_pResult->GetRefCount(), 1u); // nothing leaked
    IQsDetectResult* pAny = nullptr;
    ASSERT_TRUE(QsSDKAppHelper::GetDetectResult(m_hDevice, 13, &pAny));
    // One reference belongs to the tool and one to the caller.
    EXPECT_EQ(pAny->GetRefCount(), 2u);
    QsSafeRelease(&pAny);
    IQsDetect* pBound = nullptr;
    EXPECT_TRUE(QsSDKAppHelper::QueryBindTool(m_hDevice, 4, &pBound)); // an empty slot still answers
    EXPECT_EQ(pBound, nullptr);
    // The same empty slot 4 for which QueryBindTool returned true: QueryDetectTool returns false
    // when there is no tool, so the two are not interchangeable.
    EXPECT_FALSE(QsSDKAppHelper::QueryDetectTool(m_hDevice, 4, &pBound));
    // Gives up the slot's reference, 2 to 1. The test's own reference keeps the tool alive, so
    // pTool may still be used below.
    QsSDKAppHelper::DestroyDetectTool(m_hDevice, 13);
    EXPECT_EQ(pTool->GetRefCount(), 1u);
    // CQsStandInTool does not release its result on destruction, so the result has to be released
    // before the tool.
    QsSafeRelease(&pTool->m_pResult);
    pTool->Release();
}

TEST_F(CQsHelperTest, ResolutionsByDeviceType)
{
    // The values of -1 make it visible whether a call wrote the record.
    SQsVideoResolution res{-1, -1};
    QsSDKAppHelper::GetDeviceResolution(m_hDevice, res);
    EXPECT_EQ(res.nWidth, 320);
    EXPECT_EQ(QsSDKAppHelper::QueryOriResolution(m_hDevice, res), 0);
    EXPECT_EQ(res.nWidth, 1280); // the sensor size, not the scaled working size
    SQsVideoResolution resKept{-1, -1};
    int nDummy = 0;
    // The address of a local int is not a registered handle. The call still returns 0 and leaves
    // the record as it was, so the return code alone does not tell a caller that a size was found.
    EXPECT_EQ(QsSDKAppHelper::QueryOriResolution(&nDummy, resKept), 0);
    EXPECT_EQ(resKept.nWidth, -1);
}

// Goes through requests that must end in -89996 with a null tool: types refused for a laser, type
// 0 on a camera, an unknown type, an empty device list and unregistered handles.
TEST_F(CQsHelperTest, ToolCreationFollowsTheTypeTable)
{
    CQsApplication* pApp = QsSDKAppHelper::GetApp();
    auto* pCamera = new CQsCameraDevice;
    struct
    {
        const char* pszName;
        IQsDevice* pDevice;
        unsigned int nType;
    } arrCases[] = {
        {"line", m_pDevice, 4},          {"rectangle", m_pDevice, 5},    {"triangle", m_pDevice, 6},
        {"rebar on a laser", m_pDevice, 17}, {"label on a laser", m_pDevice, 20},
        {"laser on a camera of type 3", pCamera, 0}, {"no such type", m_pDevice, 99},
    };
    for (const auto& tc : arrCases) {
        std::list<IQsDevice*> lstDevices = {tc.pDevice};
        IQsDetect* pTool = nullptr;
        EXPECT_EQ(pApp->CreateDetectTool(lstDevices, tc.nType, &pTool), -89996) << tc.pszName;
        EXPECT_EQ(pTool, nullptr) << tc.pszName;
    }
    std::list<IQsDevice*> lstEmpty;
    IQsDetect* pTool = nullptr;
    EXPECT_EQ(pApp->CreateDetectTool(lstEmpty, 0, &pTool), -89996);
    // An unknown handle gives an error, never a crash.
    std::vector<unsigned char> vecGarbage(256, 0xCD);
    // One registered and one unknown handle. Passing arrHandles + 1 with a count of 1 hands over
    // just the unknown one; the two-handle call further down shows that a valid first handle does
    // not make up for a bad second one.
    void* arrHandles[2] = {m_hDevice, vecGarbage.data()};
    EXPECT_EQ(QsSDKAppHelper::InitDetectTool(arrHandles + 1, 1, 0), -89996);
    EXPECT_EQ(QsSDKAppHelper::InitDetectTool(vecGarbage.data(), 12, nullptr), -89996);
    IQsDetectLaser* pLaser = nullptr;
    EXPECT_EQ(QsSDKAppHelper::CreateMultiLaserBriselTool(arrHandles, 2, &pLaser), -89996);
    EXPECT_EQ(pLaser, nullptr);
    pCamera->Release();
}

// Checks the application's algorithm cache, then its lists for the network check. Those lists are
// read as a pointer plus a count, and an empty list is a null pointer with count 0.
TEST_F(CQsHelperTest, AlgorithmsCachedByKindAndTheNetworkCheckLists)
{
    CQsApplication* pApp = QsSDKAppHelper::GetApp();
    // The object-centre stand-in plug-in: the second query gets the cached wrapper.
    IQsEyeAlgo* pAlgo = nullptr;
    ASSERT_EQ(pApp->QueryAlgo(m_pDevice, 2, &pAlgo), 0);
    IQsEyeAlgo* pAgain = nullptr;
    ASSERT_EQ(pApp->QueryAlgo(m_pDevice, 2, &pAgain), 0);
    EXPECT_EQ(pAgain, pAlgo);
    QsSafeRelease(&pAgain);
    // Each query handed out a reference, so both are released before DestroyAlgo. This also nulls
    // pAlgo, which lets the next check see that a failed query leaves it null.
    QsSafeRelease(&pAlgo);
    EXPECT_NE(pApp->QueryAlgo(m_pDevice, 8, &pAlgo), 0); // a kind without a slot
    EXPECT_EQ(pAlgo, nullptr);
    EXPECT_EQ(pApp->DestroyAlgo(2), 0);

    // Starts at 9 so that the 0 expected below must have been written by the call.
    unsigned int nCount = 9;
    EXPECT_EQ(pApp->GetSameMACDevice(nCount), nullptr);
    EXPECT_EQ(nCount, 0u);
    SQsDxBivaneInfo info = {};
    info.nDeviceType = 4;
    pApp->AddVLANErrorDevice(info);
    // The same record is added twice and counted twice: the list does not remove duplicates.
    pApp->AddVLANErrorDevice(info);
    ASSERT_NE(pApp->GetVLANErrorDevice(nCount), nullptr);
    EXPECT_EQ(nCount, 2u);
    pApp->ClearVLANErrorDevice();
    EXPECT_EQ(pApp->GetVLANErrorDevice(nCount), nullptr);
    SQsNetCardInfo card = {};
    card.nLinkSpeed = 1000;
    pApp->AddNetCardInfo(card);
    // Both overloads append to one list: one card, then a vector of two, gives 3. Index 2 is
    // therefore the last card from the vector.
    pApp->AddNetCardInfo(std::vector<SQsNetCardInfo>(2, card));
    const SQsNetCardInfo* pCards = pApp->GetNetCardInfo(nCount);
    ASSERT_NE(pCards, nullptr);
    EXPECT_EQ(nCount, 3u);
    EXPECT_EQ(pCards[2].nLinkSpeed, 1000u);
    pApp->ClearNetCardInfo();
    EXPECT_EQ(pApp->GetNetCardInfo(nCount), nullptr);
    EXPECT_EQ(nCount, 0u);
}

} // namespace
