// The base interfaces of every pushed data block.
#pragma once

#include "core/QsObjectModel.h"

#include <cstdint>

#include "QsSurface.h"

/** Base of every data block a device pushes (laser result, logistics, infrared marks). */
class IQsDataBlock : public IQsUnknown
{
};

/** A data block with images, a frame index and a time stamp. */
class IQsBaseDataBlock : public IQsDataBlock
{
public:
    /** Both images with a reference each; false (nothing written) unless both exist. */
    virtual bool QuerySurface(IQsSurface** ppLeft, IQsSurface** ppRight) = 0;
    /** The colour image with a reference (null when there is none). */
    virtual void QueryColorSurface(IQsSurface** ppColor) = 0;
    virtual uint64_t GetFrameIndex() = 0;
    virtual uint64_t GetTimeStamp() = 0;
};
