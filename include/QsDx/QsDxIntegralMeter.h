/*
 * QsDxSDK: the laser-line integral meter.
 *
 * A calculator of the volume of material that passes under a laser line on a
 * conveyor, handed out by QsDx_QueryInterface with id 50001 (C++ only).
 * Life cycle: get a meter, set the base and the band, ResetStreamVolume, then
 * UpdateLineData once per profile, Release. Part of the public header
 * QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_INTEGRAL_METER_H
#define QSDX_INTEGRAL_METER_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- laser-line integral meter ---- */
/* Id of QsDx_QueryInterface that hands out a new meter (works before QsDx_Init). */
#define QSDX_INTERFACE_INTEGRAL_METER 50001

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
/*
 * The caller describes the empty belt (a flat base height, or a measured base
 * profile) and the band of interest across it (a Y range, mm), fixes them with
 * ResetStreamVolume, then feeds every profile with the distance the belt moved
 * since the last one: the cross-section of material between the base and the
 * profile, times that distance, is added to the stream volume.
 *
 * Cross-section of a profile over [ymin, ymax]: the points are sorted by Y
 * (equal Y by Z); from the first point with Y > ymin the area is the
 * rectangle from ymin to it at its Z, the trapezoids between the points that
 * follow up to ymax, and the rectangle from the last of them to ymax at its
 * Z. A profile adds (base area - its area) x step, nothing when that is below
 * the noise threshold ((ymax - ymin) x 0.2) or the profile lies above the
 * base; a profile without a point beyond ymin adds nothing. Points with a
 * non-finite Y or Z are left out; null points or a count of 0 or less are an
 * empty profile. Z is the height above the belt.
 *
 * QsDx_QueryInterface(50001, &p) gives a new meter with one reference owned by
 * the caller, who ends it with Release(). One thread at a time; operations in
 * this slot order (the library's object model).
 */
class IQsLaserLineIntegralMeter
{
public:
    virtual ~IQsLaserLineIntegralMeter() {}
    /** Adds a reference; the count before. */
    virtual unsigned int AddRef() = 0;
    /** Drops a reference (the meter is freed at 0); the count after. */
    virtual unsigned int Release() = 0;
    /** Flat base at height h; takes effect at the next ResetStreamVolume. */
    virtual void SettingBasicHeight(double h) = 0;
    /** The band [ymin, ymax]; takes effect at the next ResetStreamVolume. */
    virtual void SettingRangeY(double ymin, double ymax) = 0;
    /** A measured base profile (copied) instead of the flat height, for good; takes effect at the next reset. */
    virtual void SettingBasicLine(SQsDx3DPosition* points, int count) = 0;
    /** Stream volume = volume; fixes the base area and the noise threshold from the settings. */
    virtual void ResetStreamVolume(double volume) = 0;
    /** Adds one profile moved by step; the new stream volume. */
    virtual double UpdateLineData(SQsDx3DPosition* points, int count, double step) = 0;
};
#endif

/* ---- end laser-line integral meter ---- */

#endif /* QSDX_INTEGRAL_METER_H */
