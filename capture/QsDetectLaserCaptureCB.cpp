#include "capture/QsDetectLaserCaptureCB.h"

#include "capture/QsTessilDetectLaser.h"

// The callback's operations, made here where the detector is complete.
template class CQsToolCaptureCB<CQsTessilDetectLaser>;
