// Laser data files: thin wrappers around the kernel's laser file object,
// which is the caller's handle. No initialisation or device is needed.
#include "api/QsDxGuard.h"

#include <cstddef>

#include "QsDxSDK.h"
#include "QsLaserFile.h"

namespace {

constexpr int QS_NULL_LASER_FILE = QSDX_E_NULL_LASER_FILE;
constexpr int QS_NULL_LASER_DATA = QSDX_E_NULL_LASER_DATA;

// The public records are the kernel's, field for field.
static_assert(sizeof(SQsDxLaserFilePoint) == sizeof(SQsLaserFilePoint), "laser file point layout");
static_assert(offsetof(SQsDxLaserFileLine, nTimeStamp) == offsetof(SQsLaserFileLine, nTimeStamp) &&
                  offsetof(SQsDxLaserFileLine, nEncoder) == offsetof(SQsLaserFileLine, nEncoder) &&
                  offsetof(SQsDxLaserFileLine, nPointCount) == offsetof(SQsLaserFileLine, nPointCount) &&
                  offsetof(SQsDxLaserFileLine, pPoints) == offsetof(SQsLaserFileLine, pPoints) &&
                  offsetof(SQsDxLaserFileLine, nCapacity) == offsetof(SQsLaserFileLine, nCapacity) &&
                  sizeof(SQsDxLaserFileLine) == sizeof(SQsLaserFileLine),
              "laser file line layout");

IQsLaserFile* AsFile(void* file)
{
    return static_cast<IQsLaserFile*>(file);
}

} // namespace

extern "C" {

QSDX_API int QsDx_IsSupportLaserType(const char* path)
{
    return QsDxGuard(__func__, [&]() -> int { return QsIsSupportLaserType(path); });
}

QSDX_API void* QsDx_CreateLaserFile(int type)
{
    return QsDxGuardRet<void*>(__func__, nullptr, [&]() -> void* {
        IQsLaserFile* pFile = nullptr;
        if (!QsCreateLaserFile(type, &pFile)) return nullptr;
        return pFile;
    });
}

QSDX_API int QsDx_SetLaserFileParam(void* file, int key, void* value, int size)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (file == nullptr) return QS_NULL_LASER_FILE;
        return AsFile(file)->SetParam(key, value, size);
    });
}

QSDX_API int QsDx_OpenLaserFile(void* file, const char* path, int mode, int flags)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (file == nullptr) return QS_NULL_LASER_FILE;
        return AsFile(file)->Open(path, flags, mode);
    });
}

QSDX_API int QsDx_WriteLaserFile(void* file, SQsDxLaserFileLine* data)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (file == nullptr) return QS_NULL_LASER_FILE;
        if (data == nullptr) return QS_NULL_LASER_DATA;
        return AsFile(file)->Write(data);
    });
}

QSDX_API long long QsDx_ReadLaserFile(void* file, SQsDxLaserFileLine* data)
{
    return QsDxGuardRet<long long>(__func__, QS_UNEXPECTED_FAILURE, [&]() -> long long {
        if (file == nullptr || data == nullptr) return 0;
        return AsFile(file)->Read(data);
    });
}

QSDX_API int QsDx_CloseLaserFile(void* file)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (file == nullptr) return QS_NULL_LASER_FILE;
        IQsLaserFile* pFile = AsFile(file);
        const int nStatus = pFile->Close();
        pFile->Release();
        return nStatus;
    });
}

} // extern "C"
