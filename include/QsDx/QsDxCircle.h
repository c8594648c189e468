/*
 * QsDxSDK: the circle family.
 *
 * Circles, concentric circles and steel tubes found by a binocular device.
 * Life cycle: open the device (resolution index 1 to 5), begin the tool,
 * edit its list of circle parameter sets, detect once and copy the circles
 * out (deep copies with paired releases) or detect automatically with the
 * callback until the stop, end. It follows the conventions of the detection
 * families (QsDxDetect.h): Begin binds the tool to a device handle, End
 * releases it, closing the device releases it too; results and everything
 * handed to its callback are lent for the call.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_CIRCLE_H
#define QSDX_CIRCLE_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SQsDx3DCircleObjectResult;
struct SQsDx2DCircleObjectResult;

typedef int (*QsDxCircleResultCallBack)(struct SQsDx3DCircleObjectResult* p3D,
                                        struct SQsDx2DCircleObjectResult* p2D, unsigned int nCount,
                                        SQsDxImageData* pLeft, SQsDxImageData* pRight,
                                        void* pUser);

#ifdef __cplusplus
}
#endif

#endif /* QSDX_CIRCLE_H */
