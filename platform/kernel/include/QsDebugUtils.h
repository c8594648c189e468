// Debug-file writers and readers of dump and emulation folders: the 4 x 4
// reprojection matrix and the scan-settings record.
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
 * The colour calibration of an emulation folder: a text file of 16 numbers
 * separated by white space, the camera intrinsics (fx, fy, cx, cy; 4 into
 * pK) and then the colour RT (3 x 4 row by row; 12 into pRT). 0; -1 a missing
 * or unreadable file; -89997 a file with fewer or more numbers, or text that
 * is not a number (outputs untouched).
 */
int LoadRGBCalibParam(const char* pszPath, float* pK, float* pRT);
/**
 * The colour-sync values of an emulation folder: a text file of 6 numbers,
 * the value, the first pair, the second pair and the word (an unsigned
 * integer). Codes as LoadRGBCalibParam.
 */
int LoadRGBASyncParam(const char* pszPath, float& fValue, float* pFirst, float* pSecond, unsigned int& nWord);

/**
 * The swing-panel table of an emulation folder: a text file of numbers
 * separated by white space, the table's value first, then five a panel (motor
 * angle in degrees, plane a, b, c, d). 0 (vecEntries replaced; it may be
 * empty); -1 a missing or unreadable file; -89997 a file larger than 4 MiB,
 * without its value, with a cut panel or with text that is not a number.
 */
int LoadStaticPanelParam(const char* pszPath, float& fValue, std::vector<SQsPanelCalibData>& vecEntries);

/**
 * Opens pszPath for writing (created or truncated) without following a
 * symbolic link in its last component; null when that fails.
 */
std::FILE* OpenNoFollow(const char* pszPath);

} // namespace QsDebugUtils
