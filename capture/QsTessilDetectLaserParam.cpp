/*
 * Converts the laser filter and the reference line to and from the byte blocks kept in the device,
 * and loads the detector's stored settings. The filter has two layouts: a short block with the X
 * range under a key of its own, and a long block that contains it. Storing uses the short layout,
 * while Load tries the long one first and falls back to the short one. Load also writes back a
 * default for a point step or line number that is out of range.
 */
#include "capture/QsTessilDetectLaserParam.h"

#include <cstring>

#include "QsUtils.h"

void CQsTessilDetectLaserParam::PackFilterInfo(const SQsLaserFilterInfo& info, unsigned char (&arr)[s_nFilterShort])
{
    // Clears the bytes that the copies below do not reach. The Y range takes bytes 0 to 15, the Z
    // range 16 to 31 and the flags 32 to 35.
    std::memset(arr, 0, sizeof(arr));
    std::memcpy(arr + 0, info.dYRange, 16);
    std::memcpy(arr + 16, info.dZRange, 16);
    std::memcpy(arr + 32, &info.nFlags, 4);
}

void CQsTessilDetectLaserParam::PackXRange(const SQsLaserFilterInfo& info, unsigned char (&arr)[s_nXRange])
{
    std::memcpy(arr, info.dXRange, 16);
}

bool CQsTessilDetectLaserParam::UnpackFilterInfo(const unsigned char* pData, unsigned int nLength,
                                                 SQsLaserFilterInfo& info)
{
    // Only the two exact lengths are accepted, and on false info is left untouched.
    if (pData == nullptr || (nLength != s_nFilterShort && nLength != s_nFilterLong)) return false;
    std::memcpy(info.dYRange, pData + 0, 16);
    std::memcpy(info.dZRange, pData + 16, 16);
    std::memcpy(&info.nFlags, pData + 32, 4);
    // The X range starts at byte 40, so bytes 36 to 39 are not read. From a short block dXRange
    // keeps its value, and the caller fills it through UnpackXRange.
    if (nLength == s_nFilterLong) std::memcpy(info.dXRange, pData + 40, 16);
    return true;
}

void CQsTessilDetectLaserParam::UnpackXRange(const unsigned char (&arr)[s_nXRange], SQsLaserFilterInfo& info)
{
    std::memcpy(info.dXRange, arr, 16);
}

void CQsTessilDetectLaserParam::PackReferenceLine(const SQsReferenceLaserLine& line,
                                                  unsigned char (&arr)[s_nRefLineArea])
{
    std::memcpy(arr, line.arrValue, 104);
    // The check value covers the 104 data bytes and sits right behind them, where
    // UnpackReferenceLine compares it before taking the line.
    arr[104] = QsVerifyUtils::CalcXOR(arr, 104);
    arr[105] = arr[106] = arr[107] = 0x01;
}

void CQsTessilDetectLaserParam::PackClearedReferenceLine(unsigned char (&arr)[s_nRefLineArea])
{
    // The fill also marks the area as holding no line. A plain XOR over 104 equal bytes is 0, as
    // the count is even, while byte 104 holds 0x01, so the comparison in UnpackReferenceLine
    // fails.
    std::memset(arr, 0x01, sizeof(arr));
}

bool CQsTessilDetectLaserParam::UnpackReferenceLine(const unsigned char* pData, unsigned int nLength,
                                                    SQsReferenceLaserLine& line)
{
    // 105 bytes are enough, the data and its check value; the filler bytes that PackReferenceLine
    // adds after them are not looked at.
    if (pData == nullptr || nLength < 105) return false;
    if (pData[104] != QsVerifyUtils::CalcXOR(pData, 104)) return false;
    std::memcpy(line.arrValue, pData, 104);
    return true;
}

void CQsTessilDetectLaserParam::Load(IQsDeviceAppDataStore* pStore, unsigned int nImageHeight,
                                     SQsTessilDetectLaserStored& stored)
{
    if (pStore == nullptr) return;
    int32_t nValue = 0;
    if (Read(pStore, QsLaserAppParam::RunDirection, nValue))
        stored.eRunDirection = static_cast<EQsObjRunDirect>(nValue);
    if (Read(pStore, QsLaserAppParam::ProcMode, nValue)) stored.eProcMode = static_cast<EQsPointCloudProcMode>(nValue);
    Read(pStore, QsLaserAppParam::RunSpeed, stored.dRunSpeed);
    Read(pStore, QsLaserAppParam::CaptureDistance, stored.dCaptureDistance);
    // The flag keeps whether the read succeeded, so that a stored value can be told from a
    // default.
    stored.bRollerRadius = Read(pStore, QsLaserAppParam::RollerRadius, stored.dRollerRadius);
    stored.bResolution = Read(pStore, QsLaserAppParam::EncoderResolution, stored.nResolution);
    stored.bDistancePerPulse = Read(pStore, QsLaserAppParam::DistancePerPulse, stored.dDistancePerPulse);
    if (Read(pStore, QsLaserAppParam::EncodeParamType, nValue)) {
        stored.eParamType = static_cast<EQsEncodeParamType>(nValue);
        stored.bParamType = true;
    }
    Read(pStore, QsLaserAppParam::FixedStep, stored.dFixedStep);

    unsigned char arrFilter[s_nFilterLong] = {};
    int nRet = pStore->ReadAppParam(QsLaserAppParam::FilterInfo, arrFilter, s_nFilterLong);
    if (nRet == 0) {
        // The long layout is tried first. Only the code -59986 leads on to the short layout; any
        // other error leaves the filter as not stored.
        stored.bFilter = UnpackFilterInfo(arrFilter, s_nFilterLong, stored.filter);
    } else if (nRet == -59986) {
        if (pStore->ReadAppParam(QsLaserAppParam::FilterInfo, arrFilter, s_nFilterShort) == 0) {
            SQsLaserFilterInfo info;
            UnpackFilterInfo(arrFilter, s_nFilterShort, info);
            unsigned char arrX[s_nXRange] = {};
            // The X range is optional here: if its key cannot be read, info keeps its initial X
            // range and the filter still counts as stored.
            if (pStore->ReadAppParam(QsLaserAppParam::FilterXRange, arrX, s_nXRange) == 0) UnpackXRange(arrX, info);
            stored.filter = info;
            stored.bFilter = true;
        }
    }

    Read(pStore, QsLaserAppParam::FillPoint, stored.bFillPoint);
    Read(pStore, QsLaserAppParam::KeepFront, stored.bKeepFront);
    Read(pStore, QsLaserAppParam::PointStep, stored.nPointStep);
    // The step must be smaller than the image height. At a height of 1200 a step of 1199 is kept,
    // while 1200 becomes 1 and is written back, so the next load finds a valid value.
    if (stored.nPointStep >= nImageHeight) {
        stored.nPointStep = 1;
        Store(pStore, QsLaserAppParam::PointStep, stored.nPointStep);
    }
    Read(pStore, QsLaserAppParam::OutputLineNumber, stored.nOutputLineNumber);
    // The maximum itself is accepted; only a larger number is replaced by 1 and written back.
    if (stored.nOutputLineNumber > s_nMaxOutputLineNumber) {
        stored.nOutputLineNumber = 1;
        Store(pStore, QsLaserAppParam::OutputLineNumber, stored.nOutputLineNumber);
    }
}

int CQsTessilDetectLaserParam::StoreFilterInfo(IQsDeviceAppDataStore* pStore, const SQsLaserFilterInfo& info)
{
    if (pStore == nullptr) return 0;
    unsigned char arrFilter[s_nFilterShort];
    PackFilterInfo(info, arrFilter);
    const int nRet = pStore->WriteAppParam(QsLaserAppParam::FilterInfo, arrFilter, s_nFilterShort);
    unsigned char arrX[s_nXRange];
    PackXRange(info, arrX);
    const int nRetX = pStore->WriteAppParam(QsLaserAppParam::FilterXRange, arrX, s_nXRange);
    // The X range is written even when the first write failed, and the first error is the one
    // reported. 0 therefore means that both parts were written, or that there is no store.
    return nRet != 0 ? nRet : nRetX;
}
