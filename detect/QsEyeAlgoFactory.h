// The algorithm factory: loads the algorithm plug-ins for devices.
// Minimal until the algorithm wrappers are built: no plug-in is known, so
// every creation and lookup reports "not supported".
#pragma once

#include "core/QsDeviceInterface.h"
#include "core/QsInternal.h"
#include "detect/QsEyeAlgo.h"

class IQsEyeProductDataReader;
class IQsEyeProductDataWriter;

class IQsEyeAlgoFactory : public IQsUnknown
{
public:
    /**
     * Looks up a named object or entry point of the device's algorithm plug-in
     * into *ppOut; may write a message into pszText (64 bytes). Status passed on.
     */
    virtual int LoadNamedAlgoLibrary(const char* pszName, IQsDevice* pDevice, void** ppOut, char* pszText) = 0;
    /** The algorithm of nKind for the device with one reference; 0 or a negative code. */
    virtual int CreateAlgo(int nKind, IQsDevice* pDevice, IQsEyeAlgo** ppAlgo) = 0;
    /** A new product-data reader (writer) with one reference for the caller; false when none is made. */
    virtual bool CreateProductDataReader(IQsEyeProductDataReader** ppReader);
    virtual bool CreateProductDataWriter(IQsEyeProductDataWriter** ppWriter);
};

class CQsEyeAlgoFactory : public IQsEyeAlgoFactory
{
public:
    static bool CreateInstance(IQsEyeAlgoFactory** ppFactory);
    int LoadNamedAlgoLibrary(const char* pszName, IQsDevice* pDevice, void** ppOut, char* pszText) override;
    int CreateAlgo(int nKind, IQsDevice* pDevice, IQsEyeAlgo** ppAlgo) override;

protected:
    CQsEyeAlgoFactory() = default;
    ~CQsEyeAlgoFactory() override;
};

/** Creates and initialises the algorithm factory; true when *ppFactory holds it. */
bool QsCreateEyeAlgoFactory(IQsEyeAlgoFactory** ppFactory);
