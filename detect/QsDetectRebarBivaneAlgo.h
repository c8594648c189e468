// The counting of a binocular device, wrapped as an algorithm object of the
// rebar and label tool: the device's commands 96 to 108 and its count record.
#pragma once

#include "detect/QsEyeAlgo.h"

#include <string>
#include <utility>
#include <vector>

#include "core/QsDeviceInterface.h"
#include "QsDxSDK.h"

class IQsDetectRebarResult;

class IQsDetectRebarBivaneAlgo : public IQsEyeAlgo
{
public:
    virtual int BeginProcess() = 0;
    virtual int Process(IQsDetectResult** ppResult) = 0;
    virtual void EndProcess() = 0;
    /** Detection window: bars from front mm before the line to back mm behind it. */
    virtual int SetDetectDistance(unsigned int nFront, unsigned int nBack) = 0;
    virtual int SetCounterTimeOut(unsigned int nMs) = 0;
    /** The count while the device counts: direction to the device (108), then its count record. */
    virtual int GetResult(int nDirection, IQsDetectRebarResult** ppResult) = 0;
    virtual int SetRunSpeedValue(double dSpeed) = 0;
    virtual int SetDetectMarkSize(SQsDxSize size) = 0;
    virtual int GetStatus() = 0;
};

/**
 * Holds the binocular device without a reference of its own (the tool holds
 * it). Commands go with the wait flag and the plug-in's own time-out.
 */
class CQsDetectRebarBivaneAlgo : public IQsDetectRebarBivaneAlgo
{
public:
    /** Switches the device into the counting mode nCode (17 rebar, 20 label); the status is not used. */
    CQsDetectRebarBivaneAlgo(IQsBivaneDevice* pDevice, int nCode);

    void GetAlgoVersion(char* pszText) override { (void)pszText; }
    void* QueryCoreAPI() override { return nullptr; }
    int BeginProcess() override { return 1; }
    int Process(IQsDetectResult** ppResult) override
    {
        (void)ppResult;
        return 1;
    }
    void EndProcess() override {}
    int SetDetectDistance(unsigned int nFront, unsigned int nBack) override;
    int SetCounterTimeOut(unsigned int nMs) override;
    int GetResult(int nDirection, IQsDetectRebarResult** ppResult) override;
    int SetRunSpeedValue(double dSpeed) override;
    int SetDetectMarkSize(SQsDxSize size) override;
    int GetStatus() override { return 1; }

    /** The device's configuration document of algorithm items {id, name, value} (all texts). */
    static std::string MakeConfigDocument(const std::vector<std::pair<std::string, std::string>>& vecItems,
                                          const std::vector<std::string>& vecIds);

private:
    ~CQsDetectRebarBivaneAlgo() override = default;
    int _SendConfig(const std::string& strDocument);
    IQsBivaneDevice* m_pDevice;
};
