// Questions about an open laser sensor named by its exported handle, and the
// 14-byte camera-feature record.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>

/**
 * Not reference-counted and stateless: the interface query hands one out
 * with new (the caller deletes it), and the device object keeps one on its
 * stack. The queries take a device handle and return 0, -79995 when the
 * handle names no open device, -1 when the device has no such value, or the
 * device's status.
 */
class IQsTessilInfoInterface
{
public:
    /** The three values of the camera-feature record. */
    struct FeatureData
    {
        uint16_t kind = 0;          ///< the device object writes 1
        uint16_t flags = 0;         ///< camera feature flags
        uint16_t pupilDistance = 0; ///< distance between the two camera pupils
    };

    /** The current 4 x 4 reprojection matrix. */
    virtual int QueryQMatrix(void* hDevice, double q[4][4]) = 0;
    /** The matrix as stored in the sensor (the current one without the calibration interface). */
    virtual int QueryOriQMatrix(void* hDevice, double q[4][4]) = 0;
    /** The fixed distance of the information record for device types 2 and 4. */
    virtual int QueryFixedDistance(void* hDevice, int& nDistance) = 0;
    /** The calibration interface's parallax offset, else the record's for type 2. */
    virtual int QueryOriFixedDistance(void* hDevice, int& nDistance) = 0;
    /** Writes the 14 record bytes to pOut and returns 14; -1 for a null pOut. */
    virtual int SerializeFeature(const FeatureData& data, unsigned char* pOut) = 0;
    /**
     * 0 for a valid record of nLength bytes at pIn, else -1. The three values
     * are copied before the checksum and tail checks, so data may hold them
     * after a -1.
     */
    virtual int DeserializeFeature(const unsigned char* pIn, int nLength, FeatureData& data) = 0;
    /** The caller deletes the helper through this interface. */
    virtual ~IQsTessilInfoInterface() = default;
};

class CQsTessilInfoInterface final : public IQsTessilInfoInterface
{
public:
    static constexpr int s_nFeatureSize = 14;

    int QueryQMatrix(void* hDevice, double q[4][4]) override;
    int QueryOriQMatrix(void* hDevice, double q[4][4]) override;
    int QueryFixedDistance(void* hDevice, int& nDistance) override;
    int QueryOriFixedDistance(void* hDevice, int& nDistance) override;
    int SerializeFeature(const FeatureData& data, unsigned char* pOut) override;
    int DeserializeFeature(const unsigned char* pIn, int nLength, FeatureData& data) override;
    virtual ~CQsTessilInfoInterface() = default;

    /** CRC-16/MODBUS: start 0xFFFF, reflected polynomial 0xA001, no final XOR. */
    static uint16_t _CalculateCRC16(const unsigned char* pData, int nLength);
};
