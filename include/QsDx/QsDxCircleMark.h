/*
 * QsDxSDK: the circle-mark family.
 *
 * Infrared circle marks found in the images, for tracing. Life cycle: open
 * the device, begin the tool in one of its modes, set the mark diameter and
 * saturation, detect once and copy the marks out or detect automatically
 * with the callback until the stop, end. It follows the conventions of the
 * detection families (QsDxDetect.h): Begin binds the tool to a device
 * handle, End releases it, closing the device releases it too; results and
 * everything handed to its callback are lent for the call.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_CIRCLE_MARK_H
#define QSDX_CIRCLE_MARK_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SQsCircleMarkPosInfo;

typedef void (*QsDxCircleMarkResultCallBack)(struct SQsCircleMarkPosInfo* pMarks, int nCount, void* pUser);

#ifdef __cplusplus
}
#endif

#endif /* QSDX_CIRCLE_MARK_H */
