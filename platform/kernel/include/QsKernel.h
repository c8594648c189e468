// Umbrella header of the kernel library.
#pragma once

#include "QsUnknown.h"
#include "QsKernelThread.h"
#include "QsMemBlock.h"
#include "QsSurface.h"
#include "QsMemFile.h"
#include "QsFile.h"
#include "QsLogUtils.h"
#include "QsGlobalSetting.h"
#include "QsUtils.h"
#include "QsManagers.h"
