// Which check an exported getter makes first: the value getters of the colour
// camera's extras and the cover's own getters test the null handle before the
// initialisation; the servo and actuator flags test the initialisation first.
// And the null pointers the multi-device data writer refuses before anything.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "QsDxSDK.h"

namespace {

struct SQsOrderCase
{
    const char* pszName;
    std::function<void(int*)> fnCall; ///< calls the getter with a null handle and the status pointer
    int nBeforeInit;                  ///< the status of a null handle before QsDx_Init
};

const SQsOrderCase s_arrOrderCases[] = {
    {"GetRGBOutputChannel", [](int* p) { QsDx_GetRGBOutputChannel(nullptr, p); }, -79995},
    {"GetLRRGBExpose", [](int* p) { QsDx_GetLRRGBExpose(nullptr, p); }, -79995},
    {"GetOpenCoverRound", [](int* p) { QsDx_GetOpenCoverRound(nullptr, p); }, -79995},
    {"IsInstallServoMotor", [](int* p) { QsDx_IsInstallServoMotor(nullptr, p); }, -60000},
    {"IsEnableLinearActuatorCover", [](int* p) { QsDx_IsEnableLinearActuatorCover(nullptr, p); }, -60000},
    {"IsSupportLinearActuatorCover", [](int* p) { QsDx_IsSupportLinearActuatorCover(nullptr, p); }, -60000},
    {"IsSupportCoverCamera", [](int* p) { QsDx_IsSupportCoverCamera(nullptr, p); }, -60000},
};

TEST(ExportCheckOrder, ANullHandleBeforeAndAfterTheInitialisation)
{
    for (const SQsOrderCase& c : s_arrOrderCases) {
        SCOPED_TRACE(c.pszName);
        int nStatus = 1;
        c.fnCall(&nStatus);
        EXPECT_EQ(nStatus, c.nBeforeInit);
    }
    const int arrInit[1] = {0};
    ASSERT_EQ(QsDx_Init(arrInit), 0);
    for (const SQsOrderCase& c : s_arrOrderCases) {
        SCOPED_TRACE(c.pszName);
        int nStatus = 1;
        c.fnCall(&nStatus);
        EXPECT_EQ(nStatus, -79995);
    }
    QsDx_Destroy();
}

TEST(ExportCheckOrder, MultiDeviceDataRefusesANullMatrixOrRangeFirst)
{
    const double arrMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const double arrRange[2] = {-10.0, 10.0};
    struct SCase
    {
        const char* pszName;
        const double* pMatrix;
        const double* pRange;
        int nExpected;
    };
    const SCase arrCases[] = {
        {"no matrix", nullptr, arrRange, -79993},
        {"no range", arrMatrix, nullptr, -79993},
        {"neither", nullptr, nullptr, -79993},
        {"both, no device behind the handle", arrMatrix, arrRange, -80000},
    };
    for (bool bInit : {false, true}) {
        const int arrInit[1] = {0};
        if (bInit) {
            ASSERT_EQ(QsDx_Init(arrInit), 0);
        }
        for (const SCase& c : arrCases) {
            SCOPED_TRACE(std::string(c.pszName) + (bInit ? ", initialised" : ", not initialised"));
            EXPECT_EQ(QsDx_WriteMultiDevData(nullptr, 1, c.pMatrix, c.pRange), c.nExpected);
        }
    }
    QsDx_Destroy();
}

} // namespace
