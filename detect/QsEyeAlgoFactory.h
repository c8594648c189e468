// The algorithm factory: loads the algorithm plug-ins of the slot table
// (detect/QsEyeAlgoLibUtils.h) and libraries named by the caller, and hands
// out algorithm wrappers by kind. Stateless: every factory shares the table.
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
     * Loads the library file pszName outside the slot table (it stays loaded)
     * and calls its creation entry point ("QsCreateLogisticsSWProc" for the
     * parcel-segmentation library, "QsCreateAIObject" for any other) with a
     * zeroed creation record. On 0 from it, *ppOut gets the object it made
     * (owned by the library) and pszFunctions its 64 bytes of function data.
     * -89991 when the library cannot be loaded, lacks the entry point or the
     * entry point fails (outputs untouched); -79993 for a null name or ppOut.
     */
    virtual int LoadNamedAlgoLibrary(const char* pszName, IQsDevice* pDevice, void** ppOut, char* pszFunctions) = 0;
    /**
     * Loads the slot of algorithm kind nKind (a loaded slot counts as done).
     * 0; -79993 when the device is null or not an eye device; -89991 for a
     * kind without a slot or a library that cannot be loaded.
     */
    virtual int LoadAlgoLibrary(int nKind, IQsDevice* pDevice) = 0;
    /**
     * The wrapper of kind 2 (object centre) or 3 (logistics) with one
     * reference for the caller. -79993 for a null or non-eye device (nothing
     * loaded); -89991 when the slot cannot be loaded, the wrapper cannot be
     * built, or for any other kind (*ppAlgo unchanged).
     */
    virtual int CreateAlgo(int nKind, IQsDevice* pDevice, IQsEyeAlgo** ppAlgo) = 0;
    /** A new product-data reader (writer) with one reference for the caller; false when none is made. */
    virtual bool CreateProductDataReader(IQsEyeProductDataReader** ppReader);
    virtual bool CreateProductDataWriter(IQsEyeProductDataWriter** ppWriter);
};

/** File name of the parcel-segmentation library, whose creation entry point has a name of its own. */
constexpr const char* QS_LOGISTICS_SEGMENT_LIB = "libQsLogisticsSegment.so";

class CQsEyeAlgoFactory : public IQsEyeAlgoFactory
{
public:
    static bool CreateInstance(IQsEyeAlgoFactory** ppFactory);
    int LoadNamedAlgoLibrary(const char* pszName, IQsDevice* pDevice, void** ppOut, char* pszFunctions) override;
    int LoadAlgoLibrary(int nKind, IQsDevice* pDevice) override;
    int CreateAlgo(int nKind, IQsDevice* pDevice, IQsEyeAlgo** ppAlgo) override;

protected:
    CQsEyeAlgoFactory() = default;
    ~CQsEyeAlgoFactory() override;
};

/** Creates and initialises the algorithm factory; true when *ppFactory holds it. */
bool QsCreateEyeAlgoFactory(IQsEyeAlgoFactory** ppFactory);
