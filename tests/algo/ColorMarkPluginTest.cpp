// The colour-mark stand-in plug-in of slot 1, loaded at run time: its six
// entry points, and marks found in a hand-drawn image pair whose positions
// are worked out below.
#include <gtest/gtest.h>

#include <vector>

#include "QsColorMarkPluginAPI.h"
#include "core/QsDeviceInterface.h"
#include "detect/QsEyeAlgoFactory.h"
#include "detect/QsEyeAlgoLibUtils.h"

namespace {

class CEyeDevice : public IQsEyeDevice
{
public:
    int GetDeviceType() override { return QS_DEVICE_TESSIL; }
};

/** A w x h RGB image of grey 100 with coloured squares. */
struct SImage
{
    SImage(int w, int h) : nWidth(w), nHeight(h), vecPixels(static_cast<size_t>(w) * h * 3, 100) {}
    void Square(int x0, int y0, int nSide, unsigned char r, unsigned char g, unsigned char b)
    {
        for (int y = y0; y < y0 + nSide; ++y) {
            for (int x = x0; x < x0 + nSide; ++x) {
                unsigned char* p = &vecPixels[(static_cast<size_t>(y) * nWidth + x) * 3];
                p[0] = r;
                p[1] = g;
                p[2] = b;
            }
        }
    }
    _QsImage Record() { return _QsImage{3, nWidth, nHeight, 0, vecPixels.data()}; }
    int nWidth;
    int nHeight;
    std::vector<unsigned char> vecPixels;
};

class ColorMarkPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CQsAutoRelease<IQsEyeAlgoFactory> factory;
        ASSERT_TRUE(QsCreateEyeAlgoFactory(factory.Receive()));
        CQsAutoRelease<CEyeDevice> device(new CEyeDevice);
        ASSERT_EQ(factory->LoadAlgoLibrary(1, device.Get()), 0);
        m_pfnExtract = reinterpret_cast<PQsDxExtractColorMark>(
            QsEyeAlgoLibUtils::QueryLibFunction(1, "qsDx_extractColorMark"));
        m_pfnFree = reinterpret_cast<PQsDxFreeQs3DObjectList>(
            QsEyeAlgoLibUtils::QueryLibFunction(1, "qsDx_freeQs3DObjectList"));
        m_pfnInit = reinterpret_cast<PQsColorMarkInitSysReuseInfo>(
            QsEyeAlgoLibUtils::QueryLibFunction(1, "qsInitializeSysReuseInfo"));
        m_pfnDestroy = reinterpret_cast<PQsColorMarkDestroySysReuseInfo>(
            QsEyeAlgoLibUtils::QueryLibFunction(1, "qsDestroySysReuseInfo"));
        ASSERT_NE(m_pfnExtract, nullptr);
        ASSERT_NE(m_pfnFree, nullptr);
        ASSERT_NE(m_pfnInit, nullptr);
        ASSERT_NE(m_pfnDestroy, nullptr);
        EXPECT_NE(QsEyeAlgoLibUtils::QueryLibFunction(1, "qsGetMemPoolSize"), nullptr);
        int nError = 1;
        m_pResource = m_pfnInit(nullptr, &nError, nullptr);
        ASSERT_EQ(nError, 0);
        ASSERT_NE(m_pResource, nullptr);
        m_para.dHueMin = 330; // red, through 0 degrees
        m_para.dHueMax = 30;
        m_holder = {QS_COLORMARK_PARAM_TAG, 0, &m_para};

        // Mark A: pure red (hue 0), left columns 20..24, rows 10..14, right columns 10..14 (disparity 10).
        // Mark B: (255, 51, 0), hue 60 x 51 / 255 = 12, left 60..64 / right 48..52, rows 40..44 (disparity 12).
        // A green square (hue 120) on the left only lies outside the range.
        m_left.Square(20, 10, 5, 200, 0, 0);
        m_right.Square(10, 10, 5, 200, 0, 0);
        m_left.Square(60, 40, 5, 255, 51, 0);
        m_right.Square(48, 40, 5, 255, 51, 0);
        m_left.Square(40, 20, 5, 0, 200, 0);
    }
    void TearDown() override
    {
        if (m_pfnDestroy != nullptr) m_pfnDestroy(m_pResource);
    }
    qs3D_Object* Extract(qsRoi leftBox, qsRoi rightBox, int* pnError, double* pdHue)
    {
        _QsImage left = m_left.Record();
        _QsImage right = m_right.Record();
        return m_pfnExtract(&left, &right, qsRoiArray{1, &leftBox}, qsRoiArray{1, &rightBox}, &m_holder, m_arrQ,
                            m_pResource, pnError, pdHue, false, 2);
    }

    PQsDxExtractColorMark m_pfnExtract = nullptr;
    PQsDxFreeQs3DObjectList m_pfnFree = nullptr;
    PQsColorMarkInitSysReuseInfo m_pfnInit = nullptr;
    PQsColorMarkDestroySysReuseInfo m_pfnDestroy = nullptr;
    void* m_pResource = nullptr;
    qsDMPara m_para = {};
    SQsColorMarkParamHolder m_holder = {};
    SImage m_left{100, 60};
    SImage m_right{100, 60};
    /** f 1000 px, baseline 100 mm, principal point (50, 30): [X Y Z W] = Q [x y d 1]. */
    double m_arrQ[16] = {1, 0, 0, -50, 0, 1, 0, -30, 0, 0, 0, 1000, 0, 0, 0.01, 0};
};

TEST_F(ColorMarkPluginTest, MarksOfTheHueRangeAreFoundPairedAndTriangulated)
{
    int nError = -1;
    double dHue = 0;
    qs3D_Object* pList = Extract({0, 99, 0, 59}, {0, 99, 0, 59}, &nError, &dHue);
    ASSERT_EQ(nError, 0);
    ASSERT_NE(pList, nullptr);
    // A: centre (22, 12), d = 10, W = 0.1: X = (22 - 50) / 0.1 = -280, Y = (12 - 30) / 0.1 = -180, Z = 10000.
    const qs3D_Object& a = *pList;
    EXPECT_EQ(a.nId, 0);
    EXPECT_EQ(a.leftBox.nLeft, 20);
    EXPECT_EQ(a.leftBox.nRight, 24);
    EXPECT_EQ(a.leftBox.nTop, 10);
    EXPECT_EQ(a.leftBox.nBottom, 14);
    EXPECT_EQ(a.rightBox.nLeft, 10);
    EXPECT_DOUBLE_EQ(a.dLeftX, 22.0);
    EXPECT_DOUBLE_EQ(a.dRightX, 12.0);
    EXPECT_DOUBLE_EQ(a.dRightY, 12.0);
    EXPECT_NEAR(a.dX, -280.0, 1e-9);
    EXPECT_NEAR(a.dY, -180.0, 1e-9);
    EXPECT_NEAR(a.dZ, 10000.0, 1e-9);
    // B: centre (62, 42), d = 12, W = 0.12: X = 12 / 0.12 = 100, Y = 100, Z = 1000 / 0.12 = 8333.33.
    ASSERT_NE(a.pNext, nullptr);
    const qs3D_Object& b = *a.pNext;
    EXPECT_EQ(b.nId, 1);
    EXPECT_NEAR(b.dX, 100.0, 1e-9);
    EXPECT_NEAR(b.dY, 100.0, 1e-9);
    EXPECT_NEAR(b.dZ, 1000.0 / 0.12, 1e-9);
    EXPECT_EQ(b.pNext, nullptr);
    // 50 pixels at 0 degrees and 50 at 12: the circular mean is 6 degrees.
    EXPECT_NEAR(dHue, 6.0, 1e-9);
    m_pfnFree(pList);
}

TEST_F(ColorMarkPluginTest, BoxesRangeAndRecords)
{
    int nError = -1;
    double dHue = 0;
    // Boxes around B only: B alone, identifier 0.
    qs3D_Object* pList = Extract({55, 70, 35, 50}, {40, 60, 35, 50}, &nError, &dHue);
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(pList->nId, 0);
    EXPECT_DOUBLE_EQ(pList->dLeftX, 62.0);
    EXPECT_EQ(pList->pNext, nullptr);
    EXPECT_NEAR(dHue, 12.0, 1e-9);
    m_pfnFree(pList);
    // Green (100 to 140 degrees) is only seen on the left: nothing to pair, no hue, no error.
    m_para.dHueMin = 100;
    m_para.dHueMax = 140;
    EXPECT_EQ(Extract({0, 99, 0, 59}, {0, 99, 0, 59}, &nError, &dHue), nullptr);
    EXPECT_EQ(nError, 0);
    EXPECT_LT(dHue, 0.0);
    // A box outside the image is clipped; a holder without its tag or an image without channels is an error.
    m_para.dHueMin = 330;
    m_para.dHueMax = 30;
    pList = Extract({-50, 500, -5, 500}, {0, 99, 0, 59}, &nError, &dHue);
    ASSERT_NE(pList, nullptr);
    m_pfnFree(pList);
    m_holder.nTag = 0;
    EXPECT_EQ(Extract({0, 99, 0, 59}, {0, 99, 0, 59}, &nError, &dHue), nullptr);
    EXPECT_NE(nError, 0);
    m_holder.nTag = QS_COLORMARK_PARAM_TAG;
    _QsImage none = {0, 100, 60, 0, nullptr};
    _QsImage right = m_right.Record();
    qsRoi box = {0, 99, 0, 59};
    EXPECT_EQ(m_pfnExtract(&none, &right, qsRoiArray{1, &box}, qsRoiArray{1, &box}, &m_holder, m_arrQ, m_pResource,
                           &nError, &dHue, false, 2),
              nullptr);
    EXPECT_NE(nError, 0);
    auto pfnVersion = reinterpret_cast<PQsColorMarkGetSdkVer>(QsEyeAlgoLibUtils::QueryLibFunction(1, "qsGetSdkVer"));
    ASSERT_NE(pfnVersion, nullptr);
    EXPECT_EQ(pfnVersion().nMajor, 1u);
}

} // namespace
