// Image-sensor service, product information, the camera-feature record and
// the core-data reader.
#include "tests/maintenance/MaintenanceSimFixture.h"

#include "bivane/BivaneTestUtil.h"
#include "core/QsCorvaneEyeDevice.h"
#include "core/QsSDKAppHelper.h"

#include "services/QsDeviceCoreDataReader.h"
#include "services/QsDeviceSensorInterface.h"
#include "services/QsOrdaneProductInterface.h"
#include "services/QsTessilInfoInterface.h"

namespace {

class CQsMaintenanceServicesTest : public CQsMaintenanceSimFixture
{
};

TEST_F(CQsMaintenanceServicesTest, ImageSensorService)
{
    CQsAutoRelease<IQsDeviceSensorInterface> spSensor;
    ASSERT_TRUE(m_pDevice->QuerySensorInterface(spSensor.Receive()));
    CQsAutoRelease<IQsDeviceSensorInterface> spAgain;
    ASSERT_TRUE(m_pDevice->QuerySensorInterface(spAgain.Receive()));
    EXPECT_EQ(spSensor.Get(), spAgain.Get()); // made once, kept by the device

    unsigned int arrPhase[4] = {};
    ASSERT_EQ(spSensor->GetSensorPhaseValue(false, arrPhase), 0);
    EXPECT_EQ(arrPhase[3], 8u);
    EXPECT_EQ(spSensor->SetAutoResetPhaseThreshold(300), 0);
    int nStatus = -1;
    EXPECT_EQ(spSensor->GetAutoResetPhaseThreshold(&nStatus), 44); // the low byte of 300
    EXPECT_EQ(nStatus, 0);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x400208), 300u);

    unsigned char byData[100];
    unsigned int nLength = sizeof(byData);
    ASSERT_EQ(spSensor->GetAutoDetectPhaseData(byData, nLength), 0);
    EXPECT_EQ(nLength, 64u);
    EXPECT_EQ(byData[63], 63);
    nLength = 16;
    ASSERT_EQ(spSensor->GetAutoDetectPhaseData(byData, nLength), 0);
    EXPECT_EQ(nLength, 16u);

    m_maint.SetPhaseValues({4, -5, 6, -7}, std::vector<int32_t>(300, 9));
    EXPECT_EQ(spSensor->GetAutoPhaseDeltaVal(nullptr, &nStatus), 4);
    int arrValues[IQsDeviceSensorInterface::s_nMaxPhaseValues] = {};
    EXPECT_EQ(spSensor->GetAutoPhaseDeltaVal(arrValues, &nStatus), 4);
    EXPECT_EQ(arrValues[3], -7);
    // A reply longer than the largest block is cut to it.
    EXPECT_EQ(spSensor->GetErrorPhaseValue(arrValues, &nStatus), IQsDeviceSensorInterface::s_nMaxPhaseValues);

    const unsigned int arrFixed[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    unsigned int arrRead[8] = {};
    EXPECT_EQ(spSensor->SetFixedPhase(arrFixed), 0);
    EXPECT_EQ(spSensor->GetFixedPhase(arrRead), 0);
    EXPECT_EQ(arrRead[7], 8u);
    EXPECT_EQ(spSensor->SetOutOfPhaseArea(SQsDxRangeU{10, 20}), 0);
    SQsDxRangeU range;
    EXPECT_EQ(spSensor->GetOutOfPhaseArea(range), 0);
    EXPECT_EQ(range.nLast, 20u);
    EXPECT_EQ(spSensor->EnableFixedPhase(1), 0);
    unsigned char byOn = 0;
    EXPECT_EQ(spSensor->IsEnableFixedPhase(byOn), 0);
    EXPECT_EQ(byOn, 1);
    EXPECT_EQ(spSensor->EnableAutoResetPhase(1), 0);
    EXPECT_EQ(spSensor->IsEnableAutoResetPhase(&nStatus), 1);
    EXPECT_EQ(spSensor->ResetPhase(), 0);
    EXPECT_EQ(spSensor->ReopenSensor(), 0);
    EXPECT_EQ(spSensor->SetSensorLenType(QS_SENSOR_LEN_TYPE_2), 0);
    EQsSensorLenType eType = QS_SENSOR_LEN_TYPE_0;
    EXPECT_EQ(spSensor->GetSensorLenType(eType), 0);
    EXPECT_EQ(eType, QS_SENSOR_LEN_TYPE_2);

    // A failed read leaves the caller's value as it was.
    m_sim.Registers().Remove(0x40014C);
    eType = QS_SENSOR_LEN_TYPE_1;
    EXPECT_NE(spSensor->GetSensorLenType(eType), 0);
    EXPECT_EQ(eType, QS_SENSOR_LEN_TYPE_1);
    EXPECT_EQ(spSensor->GetSensorErrorStatus(&nStatus), 0);
}

TEST_F(CQsMaintenanceServicesTest, ProductInformation)
{
    CQsAutoRelease<IQsOrdaneProductInterface> spProduct;
    ASSERT_TRUE(m_pDevice->QueryProductInterface(spProduct.Receive()));
    unsigned char byName[6];
    ASSERT_EQ(spProduct->QueryProductName(byName), 0);
    EXPECT_EQ(std::string(byName, byName + 6), "QSL-10");
    unsigned char bySerial[8];
    ASSERT_EQ(spProduct->QueryQSpiSerialNumber(bySerial), 0);
    EXPECT_EQ(std::string(bySerial, bySerial + 8), "QSPI0001");
    ASSERT_EQ(spProduct->QueryEMMCSerialNumber(bySerial), 0);
    unsigned int nCapability = 0;
    ASSERT_EQ(spProduct->QueryFSBLCapability(nCapability), 0);
    EXPECT_EQ(nCapability, 1u);
    m_sim.Registers().Remove(0x700074);
    EXPECT_EQ(spProduct->QueryFSBLCapability(nCapability), CQsSimSensor::s_nErrNoRegister);
}

TEST(CQsTessilInfoInterfaceTest, FeatureRecord)
{
    CQsTessilInfoInterface info;
    // The standard check value of CRC-16/MODBUS over "123456789".
    EXPECT_EQ(CQsTessilInfoInterface::_CalculateCRC16(reinterpret_cast<const unsigned char*>("123456789"), 9), 0x4B37);
    unsigned char byRecord[255] = {};
    ASSERT_EQ(info.SerializeFeature({1, 2, 90}, byRecord), 14);
    const unsigned char byExpected[14] = {0x55, 0xAA, 0x06, 0x00, 0x01, 0x00, 0x02, 0x00, 0x5A, 0x00, 0x3A, 0xD2, 0xAA, 0x55};
    EXPECT_EQ(std::memcmp(byRecord, byExpected, 14), 0);
    EXPECT_EQ(info.SerializeFeature({1, 2, 90}, nullptr), -1);

    IQsTessilInfoInterface::FeatureData data;
    EXPECT_EQ(info.DeserializeFeature(byExpected, 14, data), 0);
    EXPECT_EQ(data.pupilDistance, 90);
    EXPECT_EQ(info.DeserializeFeature(byExpected, 13, data), -1);
    EXPECT_EQ(info.DeserializeFeature(nullptr, 14, data), -1);
    // Length word 7 needs 15 bytes; from a 255-byte buffer the CRC over 7 bytes no longer matches.
    std::memcpy(byRecord, byExpected, 14);
    byRecord[2] = 7;
    EXPECT_EQ(info.DeserializeFeature(byRecord, 14, data), -1);
    EXPECT_EQ(info.DeserializeFeature(byRecord, 255, data), -1);
    // A wrong CRC: -1, with the values already taken.
    std::memcpy(byRecord, byExpected, 14);
    byRecord[10] ^= 1;
    byRecord[8] = 77;
    data = IQsTessilInfoInterface::FeatureData();
    EXPECT_EQ(info.DeserializeFeature(byRecord, 14, data), -1);
    EXPECT_EQ(data.pupilDistance, 77);
    std::memcpy(byRecord, byExpected, 14);
    byRecord[13] = 0;
    EXPECT_EQ(info.DeserializeFeature(byRecord, 14, data), -1);

    double q[4][4];
    int nDistance = 5;
    EXPECT_EQ(info.QueryQMatrix(nullptr, q), -79995);
    EXPECT_EQ(info.QueryFixedDistance(nullptr, nDistance), -79995);
    EXPECT_EQ(nDistance, 5);
}

TEST_F(CQsMaintenanceServicesTest, CoreDataReader)
{
    CQsAutoRelease<IQsDeviceCoreDataReader> spReader;
    ASSERT_TRUE(QsCreateDeviceCoreDataReader(m_pDevice, spReader.Receive()));
    double arrQ[16] = {};
    double arrDevice[16] = {};
    ASSERT_EQ(spReader->QueryQMatrix(arrQ), m_pDevice->GetQMatrix(arrDevice));
    EXPECT_EQ(std::memcmp(arrQ, arrDevice, sizeof(arrQ)), 0);

    const std::vector<unsigned char> vecKernel = QsPattern(8192, 3);
    m_sim.Store().SetArea(0x48001000u, vecKernel);
    std::vector<unsigned char> vecRead(8192, 0);
    ASSERT_EQ(spReader->QueryKernelData(vecRead.data(), 8192, nullptr), 0);
    EXPECT_EQ(vecRead, vecKernel);

    IQsDeviceCoreDataReader* pNull = nullptr;
    EXPECT_FALSE(QsCreateDeviceCoreDataReader(m_pDevice, nullptr));
    // A device of another family has no such data.
    class CQsOtherDevice : public IQsDevice
    {
    public:
        int GetDeviceType() override { return 5; }
    };
    CQsOtherDevice* pOther = new CQsOtherDevice();
    ASSERT_TRUE(QsCreateDeviceCoreDataReader(pOther, &pNull));
    EXPECT_EQ(pNull->QueryQMatrix(arrQ), -80000);
    EXPECT_EQ(pNull->QueryKernelData(vecRead.data(), 16, nullptr), -80000);
    QsSafeRelease(&pNull);
    pOther->Release();

    // A colour camera of the colour-camera plug-in answers through its own interface.
    class CQsColourCamera : public IQsCorvaneEyeDevice
    {
    public:
        int GetQMatrix(double* pQ) override
        {
            for (int i = 0; i < 16; ++i)
                pQ[i] = i + 0.25;
            return 0;
        }
    };
    CQsColourCamera* pCamera = new CQsColourCamera();
    ASSERT_TRUE(QsCreateDeviceCoreDataReader(pCamera, &pNull));
    ASSERT_EQ(pNull->QueryQMatrix(arrQ), 0);
    EXPECT_EQ(arrQ[0], 0.25);
    EXPECT_EQ(arrQ[15], 15.25);
    EXPECT_EQ(pNull->QueryKernelData(vecRead.data(), 16, nullptr), -80000);
    QsSafeRelease(&pNull);
    pCamera->Release();
}

/** The reader that QsDx_QueryDeviceData hands out for the binocular device of the device plug-in. */
TEST(CQsCoreDataReaderTest, BinocularDeviceAnswersThroughItsOwnInterface)
{
    const int arrInit[1] = {0};
    ASSERT_EQ(QsDx_Init(arrInit), 0);
    void* hDevice = nullptr;
    OpenSimulatedBivane(&hDevice);
    if (hDevice == nullptr) {
        QsDx_Destroy();
        return;
    }
    SQsVideoResolution res{};
    {
        CQsAutoRelease<IQsDevice> spDevice;
        ASSERT_TRUE(QsSDKAppHelper::QueryDevice(hDevice, spDevice.Receive()));
        ASSERT_EQ(spDevice->GetResolution(res), 0);
    }
    void* pOut = nullptr;
    ASSERT_EQ(QsDx_QueryDeviceData(hDevice, &pOut), 0);
    auto* pReader = static_cast<IQsDeviceCoreDataReader*>(pOut);
    // The simulated pair: f = 1000 px, b = 100 mm, principal point in the image centre,
    // Q = [1 0 0 -w/2; 0 1 0 -h/2; 0 0 0 1000; 0 0 1/100 0].
    double arrQ[16] = {};
    ASSERT_EQ(pReader->QueryQMatrix(arrQ), 0);
    const double arrWant[16] = {1, 0, 0, -res.nWidth / 2.0, 0, 1, 0, -res.nHeight / 2.0, 0, 0, 0, 1000, 0, 0, 0.01, 0};
    for (int i = 0; i < 16; ++i)
        EXPECT_DOUBLE_EQ(arrQ[i], arrWant[i]) << i;
    unsigned char arrBuffer[16] = {};
    EXPECT_EQ(pReader->QueryKernelData(arrBuffer, sizeof(arrBuffer), nullptr), -80000);
    pReader->Release();

    // The laser-sensor maintenance functions on a binocular handle answer with their frames' codes.
    EXPECT_EQ(QsDx_GetProjectType(hDevice), 0);
    EXPECT_EQ(QsDx_QueryCurDataMode(hDevice), 0);
    EXPECT_EQ(QsDx_OnlyTransOriImage(hDevice, 1), -79995);
    EXPECT_EQ(QsDx_WriteDebugRegister(hDevice, 0x100, 1), -79995);
    EXPECT_EQ(QsDx_SwitchTessilImageDataMode(hDevice, 1), -80000);
    EXPECT_EQ(QsDx_EnableSwingDebugMode(hDevice, 1), -80000);
    int nStatus = 0;
    EXPECT_EQ(QsDx_GetRTCStatus(hDevice, &nStatus), 0);
    EXPECT_EQ(nStatus, -80000);
    QsDx_CloseDevice(hDevice);
    QsDx_Destroy();
}

} // namespace
