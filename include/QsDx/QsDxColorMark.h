/*
 * QsDxSDK: the colour-mark family.
 *
 * Colour marks tracked in the images with their boxes and 3D points. Life
 * cycle: open the device, begin the tool, set up the tracking (margin,
 * number of marks, colour, ROIs), detect once or automatically with the
 * callback until the stop, end. It follows the conventions of the detection
 * families (QsDxDetect.h): Begin binds the tool to a device handle, End
 * releases it, closing the device releases it too; results and everything
 * handed to its callback are lent for the call.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_COLOR_MARK_H
#define QSDX_COLOR_MARK_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SQsDxColorMarkResult;

typedef int (*QsDxColorMarkResultCallBack)(struct SQsDxColorMarkResult* pMarks, int nCount,
                                           SQsDxImageData* pLeft, SQsDxImageData* pRight,
                                           void* pUser);

#ifdef __cplusplus
}
#endif

#endif /* QSDX_COLOR_MARK_H */
