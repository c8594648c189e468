// The creation record of a library loaded by name (QsDx_QueryAIObject): its
// creation entry point fills the object and a 64-byte block of function data.
#pragma once

#include <cstdint>

struct SQsAICreateParam
{
    void* pObject;             ///< out: the object the library made
    unsigned char arrFunctions[64]; ///< out: function data handed to the caller as it lies
    unsigned char arrReserved[64];
};

extern "C" {
/** 0 on success. "QsCreateAIObject", or "QsCreateLogisticsSWProc" for the parcel-segmentation library. */
typedef int (*PQsCreateAIObject)(SQsAICreateParam* pParam);
}
