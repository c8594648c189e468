// Debug-file writers and readers of dump and emulation folders: the 4 x 4
// reprojection matrix, the scan-settings record, the colour camera's
// calibration and its asynchronous colour-sync block.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "QsCalibrationUtils.h"

namespace QsMatrixUtils {

/** Writes the 16 doubles (row after row) as a small XML file; 0, or -1 when the file cannot be written. */
int SaveQMatrix(const char* pszPath, const double* pQ);
/** Reads what SaveQMatrix wrote; 0, or -1 (pQ untouched) for a missing or malformed file. */
int LoadQMatrix(const char* pszPath, double* pQ);

} // namespace QsMatrixUtils

namespace QsDebugUtils {

/** The scan settings of a dump folder. */
struct OtherParam
{
    int32_t nRunDirection = 0;
    int32_t nPointCloudProcMode = 0;
    double dRunSpeed = 0.0;         ///< mm/s
    double dFixedStep = 0.0;        ///< mm per line
    int32_t nEncoderParamType = 0;
    double dRollerRadius = 0.0;     ///< mm
    int32_t nEncoderResolution = 0; ///< pulses per turn
    double dDistancePerPulse = 0.0; ///< mm
};

/** Writes the full resolution (pixels) and the record as key=value lines; 0 or -1. */
int SaveOtherParam(const char* pszPath, int nWidth, int nHeight, const OtherParam& param);
/** Reads what SaveOtherParam wrote; 0, or -1 (outputs untouched) when a key is missing. */
int LoadOtherParam(const char* pszPath, int& nWidth, int& nHeight, OtherParam& param);

/**
 * Writes the colour camera's calibration: fu, cu, fv, cv (4 floats, pixels)
 * and its 3 x 4 projection (12 floats, row after row, translation in mm) as
 * key=value lines; 0, or -1 for a null array or a file that cannot be written.
 */
int SaveRGBCalibParam(const char* pszPath, const float* pCamInfo, const float* pRT);
/** Reads what SaveRGBCalibParam wrote; 0, -1 a missing or unreadable file, -89997 a malformed one (outputs untouched). */
int LoadRGBCalibParam(const char* pszPath, float* pCamInfo, float* pRT);

/** Writes the asynchronous colour-sync block (a value, two pairs, a word); 0 or -1. */
int SaveRGBASyncParam(const char* pszPath, float fValue, const float* pFirst, const float* pSecond, unsigned int nWord);
/** Reads what SaveRGBASyncParam wrote; codes as LoadRGBCalibParam. */
int LoadRGBASyncParam(const char* pszPath, float& fValue, float* pFirst, float* pSecond, unsigned int& nWord);

/**
 * Writes the swing-panel table as LoadStaticPanelParam reads it; 0, or -1
 * for a null table with a count or a file that cannot be written.
 */
int SaveStaticPanelParam(const char* pszPath, float fValue, const SQsPanelCalibData* pEntries, unsigned int nCount);
/**
 * The swing-panel table of an emulation folder (as the debug dump writes it): a text file of numbers
 * separated by white space, the table's value first, then five a panel (motor
 * angle in degrees, plane a, b, c, d). 0 (vecEntries replaced; it may be
 * empty); -1 a missing or unreadable file; -89997 a file larger than 4 MiB,
 * without its value, with a cut panel or with text that is not a number.
 */
int LoadStaticPanelParam(const char* pszPath, float& fValue, std::vector<SQsPanelCalibData>& vecEntries);

/**
 * Opens pszPath for writing (created or emptied) as every writer of the SDK
 * does (core/QsSafeFile.h): no symbolic link followed at the name, no folder
 * link, only a regular file; null when that fails.
 */
std::FILE* OpenNoFollow(const char* pszPath);

} // namespace QsDebugUtils
