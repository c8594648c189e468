/*
 * QsDxSDK: host SDK for Ethernet 3D laser line sensors.
 *
 * The public header: an umbrella over one header per family (include/QsDx/),
 * each of which also compiles on its own as C and as C++. Every function
 * returns a status unless its comment says otherwise: 0 for success,
 * a negative code of the library (see "status codes"; QsDx_GetErrorInfo gives
 * its text) or a positive code of the sensor passed through unchanged.
 *
 * Units, unless a comment says otherwise: lengths, distances, steps and
 * point coordinates in millimetres; speeds in millimetres per second; waits
 * and time-outs in milliseconds; time stamps of lines and frames in
 * microseconds; exposure and strobe times in microseconds; angles in degrees;
 * frame rates in frames per second; image sizes and ROIs in pixels.
 *
 * Threads: result and status callbacks run on library workers, never on the
 * caller's thread. Data handed to a callback is valid only until it returns.
 * A stop or close called from inside a callback returns -79971 (busy) rather
 * than waiting for the callback itself.
 */
#ifndef QSDXSDK_H
#define QSDXSDK_H

#include "QsDx/QsDxCore.h"
#include "QsDx/QsDxDetect.h"
#include "QsDx/QsDxDeviceSettings.h"
#include "QsDx/QsDxMaintenance.h"
#include "QsDx/QsDxSwing.h"
#include "QsDx/QsDxSensorRegisters.h"
#include "QsDx/QsDxTriggerEthernet.h"
#include "QsDx/QsDxCalibration.h"
#include "QsDx/QsDxImages.h"
#include "QsDx/QsDxMultiDevice.h"
#include "QsDx/QsDxAlgoPlugins.h"
#include "QsDx/QsDxBivaneMaintenance.h"
#include "QsDx/QsDxLaserAlgo.h"
#include "QsDx/QsDxRecording.h"
#include "QsDx/QsDxUserProfiles.h"
#include "QsDx/QsDxConfigurations.h"
#include "QsDx/QsDxEmulation.h"
#include "QsDx/QsDx3DObject.h"
#include "QsDx/QsDxCircle.h"
#include "QsDx/QsDxCircleMark.h"
#include "QsDx/QsDxAggregate.h"
#include "QsDx/QsDxColorMark.h"
#include "QsDx/QsDxGrains.h"
#include "QsDx/QsDxLogistics.h"
#include "QsDx/QsDxDivRebar.h"
/* ---- new family headers ---- */
#include "QsDx/QsDxIntegralMeter.h"
#include "QsDx/QsDxCounter.h"
#include "QsDx/QsDxGangue.h"
#include "QsDx/QsDxShapes.h"
#include "QsDx/QsDxPlatform.h"
#include "QsDx/QsDxPointCloud.h"
#include "QsDx/QsDxPointCloudTools.h"
/* ---- end new family headers ---- */

#endif /* QSDXSDK_H */
