/*
 * QsDxSDK: the platform check, depth maps and image files.
 *
 * QsDx_CheckPlatform searches for laser sensors and reports what in the
 * host's network set-up can disturb them (slow cards, shared MAC addresses,
 * sensors outside their card's subnet, jumbo frames, administrator rights).
 * Depth-map and grey images are top views of a point cloud (a point format
 * of EQsResultDataType, types 0 to 6): column int((X - xMin) / pixel), row
 * int((Y - yMin) / pixel), over int(range / pixel) + 1 pixels each way. Image
 * files load by their first bytes: PNG, TIFF or BMP. A depth-map TIFF holds
 * three 32-bit float samples per pixel: X, Y and Z of one point.
 * The USB serial relay functions are not supported by this library.
 *
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_PLATFORM_H
#define QSDX_PLATFORM_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- platform check ---- */

#define QSDX_PLATFORM_SLOW_CARD 0x02u     /* a found sensor's host card runs at 100 Mbit/s or less */
#define QSDX_PLATFORM_SAME_MAC 0x04u      /* two found sensors share one MAC address */
#define QSDX_PLATFORM_SUBNET 0x08u        /* a found sensor and its host card lie in different subnets */
#define QSDX_PLATFORM_ADMINISTRATOR 0x10u /* the program runs with administrator rights (user id 0) */
#define QSDX_PLATFORM_JUMBO 0x20u         /* jumbo frames (an MTU over 1500) on a found sensor's host card */

/* A network card of the host (284 bytes). */
typedef struct SQsDxNetCardInfo
{
    uint32_t nIndex;        /* 0: the system's interface index */
    char szName[256];       /* 4: interface name, NUL-terminated */
    uint8_t byIP[4];        /* 260 */
    uint8_t byMAC[6];       /* 264 */
    uint8_t byMask[4];      /* 270 */
    uint8_t byReserved[6];  /* 274 */
    uint32_t nLinkSpeed;    /* 280: Mbit/s; 0xFFFFFFFF when the system reports none (not counted as slow) */
} SQsDxNetCardInfo;

/* What QsDx_CheckPlatform found (64 bytes). The lists belong to the library and stay valid until the next check. */
typedef struct SQsDxPlatformInfo
{
    uint32_t nFlags;                         /* 0: QSDX_PLATFORM_... bits */
    uint32_t nNetCardCount;                  /* 4 */
    const SQsDxNetCardInfo* pNetCards;       /* 8 */
    uint32_t nSameMACCount;                  /* 16 */
    const SQsDxBivaneInfo* pSameMACDevices;  /* 24: the later sensors of each shared MAC address */
    uint32_t nSubnetCount;                   /* 32 */
    const SQsDxBivaneInfo* pSubnetDevices;   /* 40 */
    uint32_t nIPConflictCount;               /* 48: always 0 */
    const SQsDxBivaneInfo* pIPConflictDevices; /* 56: always null */
} SQsDxPlatformInfo;

/**
 * Searches for laser sensors (as QsDx_ResearchDevice(0x10); with a device list
 * only its addresses are asked) and checks the host's network set-up for them.
 * @return 1 when no flag is set, 0 when one is; -60000 not initialised;
 *         -79993 null info (nothing written).
 * Not at the same time as another check or a search.
 */
QSDX_API int QsDx_CheckPlatform(SQsDxPlatformInfo* info);

/* ---- depth maps and image files ---- */

/* The depth-map control record (32 bytes). */
typedef struct SQsDepthMapImgCtlPara
{
    float fPixelSize;      /* 0: millimetres per pixel, above 0 */
    uint32_t nReserved4;   /* 4 */
    uint32_t nBitDepth;    /* 8: 8 or 16; another depth makes a record without pixels */
    uint32_t nReserved[5]; /* 12 */
} SQsDepthMapImgCtlPara;

/**
 * A depth map of the cloud: a grey image (type QSDX_IMAGE_GRAY8, 8 or 16 bits
 * per pixel, 16-bit pixels in host byte order) whose pixel under a point holds
 * (Z - zMin) / (zMax - zMin) x (2^bits - 1), truncated (0 for a cloud of one
 * depth); pixels without a point are 0, a later point overwrites an earlier
 * one. Free the record with QsDx_ReleaseImage.
 * @return 0 (a bit depth other than 8 and 16 gives a record without pixels);
 *         -59998 null points, control or image, no points, a pixel size not
 *         above 0, a point type outside 0 to 6 or an image over 65535 pixels
 *         a side (*image untouched).
 */
QSDX_API int QsDx_CreateDepthMapImage(int type, const void* points, unsigned int count,
                                      const SQsDepthMapImgCtlPara* control, SQsDxImageData** image);
/**
 * A grey image of the cloud at pixel size value: 255 under a point, 0 elsewhere
 * (8 bits, QSDX_IMAGE_GRAY8). Free it with QsDx_ReleaseImage.
 * @return 0; -59998 not initialised, or as QsDx_CreateDepthMapImage.
 */
QSDX_API int QsDx_CreateGrayImage(int type, const void* points, unsigned int count, float value,
                                  SQsDxImageData** image);
/**
 * Loads a PNG, TIFF or BMP file: grey PNG and TIFF images as 8-bit grey
 * (QSDX_IMAGE_GRAY8), other PNG and TIFF images as RGB24 (alpha dropped),
 * BMP files (24 or 32 bits, uncompressed) as BGR24. Needs no
 * initialisation; free the record with QsDx_ReleaseImage, which does.
 * @return 0; -59998 null path or image; -89981 a file that cannot be read,
 *         is not a regular file or is larger than 256 MiB; -89997 not such an
 *         image, a damaged one or one over 65535 pixels a side; -79992 no memory.
 */
QSDX_API int QsDx_LoadImageFromFile(const char* path, SQsDxImageData** image);
/**
 * Reads a depth-map TIFF. With points null only *width, *height and *count
 * (width x height) are written. Otherwise *count holds the room of points on
 * entry: min(room, width x height) points are copied, row after row, and
 * *count gets width x height.
 * @return 0; -60000 not initialised; -59998 null path, width, height or count;
 *         -89981 a file that cannot be read; -89997 not a depth-map TIFF
 *         (three 32-bit float samples a pixel) or a damaged one.
 */
QSDX_API int QsDx_LoadDepthMapTiffImage(const char* path, unsigned int* width, unsigned int* height,
                                        SQsDx3DPointF* points, unsigned int* count);
/**
 * Writes width x height points (row after row, of point type 0 to 6) as a
 * depth-map TIFF. The file is created without following a symbolic link.
 * @return 0; -60000 not initialised; -59998 null path or points, width or
 *         height 0 or over 65535, a point type outside 0 to 6; -89997 the file
 *         cannot be written.
 */
QSDX_API int QsDx_SaveDepthMapTiffImage(const char* path, unsigned int width, unsigned int height, int type,
                                        const void* points);

/* ---- USB serial relays: not supported (every function but the open test answers -80000) ---- */

QSDX_API int QsDx_SearchUSBSerialRelay(void* list, void* count);
QSDX_API int QsDx_GetUSBSerialRelayCfgPara(void* relay, void* param);
/** @return 1, whatever it is given. */
QSDX_API int QsDx_IsUSBSerialRelayOpen(void* relay);
QSDX_API int QsDx_OpenUSBSerialRelay(void* relay);
QSDX_API int QsDx_CloseUSBSerialRelay(void* relay);
QSDX_API int QsDx_GetOpenedUSBSerialRelayList(void* list, void* count);
QSDX_API int QsDx_GetUSBSerialRelayChannelOnOffState(void* relay, int channel, void* state);
QSDX_API int QsDx_SetUSBSerialRelayChannelOnOff(void* relay, unsigned char on, int channel, void* state);
QSDX_API int QsDx_GetUSBSerialRelayAllChannelOnOffState(void* relay, void* state);
QSDX_API int QsDx_SetUSBSerialRelayAllChannelOnOff(void* relay, unsigned char on, void* state);

/* ---- end platform check, depth maps and image files ---- */

#ifdef __cplusplus
}
#endif

#endif /* QSDX_PLATFORM_H */
