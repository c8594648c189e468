// A user-setting record file, restored with no sensor attached: any bytes give
// a code, never a fault, a read past the record or a setting applied from a
// record that does not lay out.
#include <cstddef>
#include <cstdint>

#include "services/QsUserProfile.h"
#include "tests/fuzz/QsFuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static CQsUserProfile* s_pProfile = new CQsUserProfile; // no device: nothing can be applied
    const int nRet = s_pProfile->RestoreUserSettingFromFile(CQsFuzzFile::Write(pData, nSize, ".profile").c_str());
    if (nRet != 0 && nRet != CQsUserProfile::QS_PROFILE_DAMAGED && nRet != CQsUserProfile::QS_PROFILE_FILE_FAILED)
        __builtin_trap();
    return 0;
}
