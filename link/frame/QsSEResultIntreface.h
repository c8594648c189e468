// Single-eye extras of a laser result (reached by run-time cast).
// Minimal: what the result sink reads, until the result block is built.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>

#include "QsDxSDK.h"

/** Not reference-counted: it lives in the object that also answers as the laser result or block. */
class IQsSEResultIntreface
{
public:
    virtual ~IQsSEResultIntreface() = default;
    virtual bool IsSingleEye() = 0;
    /** Tear points of the left (1) or right (0) camera; nCount gets their number (0 and null without any). */
    virtual SQsDxPointXYZ* GetSingleEyeTearPoint(unsigned char byFirst, unsigned int& nCount) = 0;
    /** Points the left (1) or right (0) camera gave in the last parse. */
    virtual uint16_t GetSingleEyePoint(unsigned char byFirst) = 0;
};
