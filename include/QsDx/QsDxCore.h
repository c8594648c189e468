/*
 * QsDxSDK: the core.
 *
 * Status codes, the records shared by every family, and the core functions:
 * initialisation, search, open and close, status notification, the log and
 * error texts. Every other family header includes it. Part of the public
 * header QsDxSDK.h; compiles on its own as C and as C++.
 *
 * Life cycle: QsDx_Init once per process; QsDx_SetDeviceIpList (optional)
 * and QsDx_ResearchDevice find the sensors, QsDx_GetBivaneDeviceInfo lists
 * them; QsDx_OpenDevice gives a handle that every other family takes;
 * QsDx_CloseDevice releases the handle with its tools; QsDx_Destroy closes
 * whatever is still open.
 */
#ifndef QSDX_CORE_H
#define QSDX_CORE_H

#include <stddef.h>
#include <stdint.h>

#if defined(QSDX_EXPORTS)
#define QSDX_API __attribute__((visibility("default")))
#else
#define QSDX_API
#endif

#define QSDX_VERSION_MAJOR 3
#define QSDX_VERSION_MINOR 6
#define QSDX_VERSION_PATCH 20
#define QSDX_VERSION_BUILD 116
#define QSDX_VERSION_TEXT "3.6.20.116"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- status codes ------------------------------------------------------ */
/*
 * A status is 0 (success), a negative code of the library (the names below,
 * each with a text from QsDx_GetErrorInfo), or a positive code from the sensor
 * itself, passed through unchanged from its reply (for instance 259 when the
 * sensor has no such register, 260 when it refuses a value). Test a status
 * for 0, not for a negative value.
 */
#define QSDX_OK 0
#define QSDX_E_NOT_INIT (-60000)          /* the SDK is not initialised */
#define QSDX_E_INVALID_PARAM (-59998)     /* invalid parameter */
#define QSDX_E_CORE_INVALID_HANDLE (-59995) /* null or unknown handle, or no laser device (core functions) */
#define QSDX_E_NULL_OUT (-59985)          /* null out pointer (laser-line tool getters) */
#define QSDX_E_SLOW_NETWORK_CARD (-69987) /* nothing found, and a network card runs at 100 Mbit/s or less */
#define QSDX_E_TRACKING_RATE_BELOW_OUTPUT (-79909) /* tracking-scan frame rate below its output rate */
#define QSDX_E_TRACKING_RATE_TOO_LOW (-79910)      /* tracking-scan frame rate below 1000 frames/s */
#define QSDX_E_TRACKING_ROI_SIZE (-79911)          /* tracking-scan ROI not 64 x 256 pixels */
#define QSDX_E_TRACKING_CALIB_ROI (-79912)         /* tracking scan asked with the calibrated ROI on */
#define QSDX_E_COLOR_CAMERA_OFF (-79913)  /* the colour camera is not enabled */
#define QSDX_E_NO_COLOR_CAMERA (-79917)   /* the device has no colour camera */
#define QSDX_E_ROI_OUTSIDE_SENSOR (-79924) /* ROI pair outside the sensor */
#define QSDX_E_NULL_VALUE (-79931)        /* null value pointer or empty path, or a cover value refused */
#define QSDX_E_INVALID_RECORD (-79939)    /* the found-device record is not valid */
#define QSDX_E_VALUE_BEYOND_LIMIT (-79945) /* value beyond its limit (an angle or speed of the swing motor) */
#define QSDX_E_NO_THRESHOLD (-79961)      /* the tool has no laser threshold */
#define QSDX_E_BUSY (-79971)              /* the device is busy (capturing or detecting) */
#define QSDX_E_NULL_CALLBACK (-79978)     /* null result callback */
#define QSDX_E_NO_DEVICE_OBJECT (-79983)  /* no device object could be made for the record */
#define QSDX_E_NO_RESULT (-79989)         /* no result */
#define QSDX_E_NULL_POINTER (-79993)      /* null pointer */
#define QSDX_E_BAD_RESOLUTION (-79994)    /* resolution index outside 1 to 5 */
#define QSDX_E_INVALID_HANDLE (-79995)    /* null, unknown or closed device handle */
#define QSDX_E_OFFLINE (-79996)           /* the device is offline */
#define QSDX_E_NO_REPLY (-79997)          /* no reply from the device within the time-out */
#define QSDX_E_WRONG_SIZE (-79929)        /* a reply or data of the wrong size */
#define QSDX_E_NOT_SUPPORTED (-80000)     /* not supported by this device or device kind */
#define QSDX_E_TOOL_NOT_BEGUN (-89995)    /* detect tool not begun */
#define QSDX_E_TOOL_NOT_CREATED (-89996)  /* detect tool not created */
#define QSDX_E_MARK_TRACE_RATE (-59984)   /* mark tracing needs a frame rate of 120 */
#define QSDX_E_NO_MEMORY_BLOCK (-79950)   /* no memory block */
#define QSDX_E_NOT_WRITTEN (-89997)       /* damaged record, list or package, or no file written */

/* ---- exported records ----------------------------------------------------
 * Records are frozen: their sizes and field offsets are pinned by tests. */

/* ---- point records (frame data) ---- */
/*
 * Points of one laser line. x runs along the scan (motion) direction, y along
 * the laser line, z is the depth. Colour words carry the colour in bits 0..23
 * (bits 16..23, 8..15, 0..7 = the sampled pixel's bytes 0, 1, 2; or the low 24
 * bits the sensor sent, its low 8 bits = the grey value without a colour
 * camera); bits 24..31 are 0. Reserved fields are 0.
 */
typedef struct SQsDx3DPoint { double x; double y; double z; } SQsDx3DPoint;                 /* 24 bytes */
typedef struct SQsDx3DPointF { float x; float y; float z; } SQsDx3DPointF;                  /* 12 bytes */
/** nIndex: the record's position in the line before point-step sampling. */
typedef struct SQsDx3DPosition { int32_t nIndex; int32_t nReserved; SQsDx3DPoint point; } SQsDx3DPosition; /* 32 */
typedef struct SQsDx2DPoint { int32_t x; int32_t y; } SQsDx2DPoint;                         /* 8: image pixel */
typedef struct SQsDx2DPointF { float x; float y; } SQsDx2DPointF;                           /* 8: image pixel */
typedef struct SQsDx2DPointD { double x; double y; } SQsDx2DPointD;                         /* 16 */
typedef struct SQsDx2DPointShortU { uint16_t x; uint16_t y; } SQsDx2DPointShortU;           /* 4: colour map entry */
typedef struct SQsDx2DPosition { int32_t nIndex; SQsDx2DPoint left; SQsDx2DPoint right; } SQsDx2DPosition;     /* 20 */
typedef struct SQsDx2DPositionF { int32_t nIndex; SQsDx2DPointF left; SQsDx2DPointF right; } SQsDx2DPositionF; /* 20 */
typedef struct SQsDx2DLRPoint { SQsDx2DPoint left; SQsDx2DPoint right; } SQsDx2DLRPoint;    /* 16 */
typedef struct SQsDxPointXYZ { float x; float y; float z; uint32_t nReserved; } SQsDxPointXYZ;         /* 16 */
typedef struct SQsDxPointXYZRGBA { float x; float y; float z; uint32_t nColor; } SQsDxPointXYZRGBA;    /* 16 */
typedef struct SQsDxPointXYZGray { float x; float y; float z; uint32_t nGray; } SQsDxPointXYZGray;     /* 16 */
typedef struct SQsDxPointXYZI {
    float x; float y; float z;
    uint32_t nColor;
    float fIntensity;
    uint32_t nReserved[3];
} SQsDxPointXYZI;                                                                            /* 32 */
typedef struct SQsDxPointRGBA_D { double x; double y; double z; uint32_t nColor; uint32_t nReserved; } SQsDxPointRGBA_D; /* 32 */

/** The point record a laser result is asked for: the 3D array, then the 2D array of pixels. */
typedef enum EQsResultDataType {
    QS_RESULT_3D_POSITION = 0,  /* SQsDx3DPosition + SQsDx2DPosition */
    QS_RESULT_3D_POINTF = 1,    /* SQsDx3DPointF + SQsDx2DLRPoint */
    QS_RESULT_POINT_XYZ = 2,    /* SQsDxPointXYZ + SQsDx2DLRPoint */
    QS_RESULT_POINT_XYZRGBA = 3,/* SQsDxPointXYZRGBA + SQsDx2DLRPoint */
    QS_RESULT_POINT_XYZGRAY = 4,/* SQsDxPointXYZGray + SQsDx2DLRPoint */
    QS_RESULT_POINT_XYZI = 5,   /* SQsDxPointXYZI + SQsDx2DLRPoint */
    QS_RESULT_POINT_RGBA_D = 6, /* SQsDxPointRGBA_D + SQsDx2DLRPoint */
    QS_RESULT_3D_POSITIONF = 7  /* SQsDx3DPosition + SQsDx2DPositionF */
} EQsResultDataType;
/* ---- end of point records (frame data) ---- */

/* ---- device records (discovery) ---- */

/* Device types carried in the records below. */
#define QSDX_DEVICE_TYPE_BIVANE 1 /* binocular device of the device plug-in */
#define QSDX_DEVICE_TYPE_LASER 4  /* Ethernet laser line sensor */

/* Sizes that a caller puts into the first field to say which record it passes. */
#define QSDX_BIVANE_INFO_SIZE 492
#define QSDX_BIVANE_INFO_EX_SIZE 736
#define QSDX_EYE_INFO_EX_SIZE 1084

/*
 * The found-device record: one per device found by a search, handed back to
 * open the device. Texts are NUL-terminated within their field. The device is
 * found again by its key (a GUID text for laser sensors), not by its address.
 * The extended records below begin with exactly these fields.
 */
typedef struct SQsDxBivaneInfo
{
    int32_t nSize;          /* 0: 492, or 736 / 1084 as the head of an extended record */
    int32_t nDeviceType;    /* 4: QSDX_DEVICE_TYPE_* */
    char szDeviceName[64];  /* 8 */
    char szDeviceIP[16];    /* 72: "%d.%d.%d.%d" */
    char szDeviceMAC[18];   /* 88: "%02x:%02x:%02x:%02x:%02x:%02x" */
    char szDeviceKey[64];   /* 106: identity of the device across searches */
    char szDeviceID[64];    /* 170: the device's own id text */
    char szMaker[256];      /* 234 */
    uint8_t bValid;         /* 490: non-zero for a found device; 0 cannot be opened */
    uint8_t byReserved;     /* 491 */
} SQsDxBivaneInfo;

/* The binocular device's record: the found-device fields, then the plug-in's own bytes. */
typedef struct SQsDxBivaneDeviceInfoEx
{
    int32_t nSize;          /* 0: 736 */
    int32_t nDeviceType;    /* 4: 1 */
    char szDeviceName[64];  /* 8 */
    char szDeviceIP[16];    /* 72 */
    char szDeviceMAC[18];   /* 88 */
    char szDeviceKey[64];   /* 106 */
    char szDeviceID[64];    /* 170 */
    char szMaker[256];      /* 234 */
    uint8_t bValid;         /* 490 */
    uint8_t byReserved;     /* 491 */
    uint8_t byPluginData[244]; /* 492: belongs to the binocular plug-in */
} SQsDxBivaneDeviceInfoEx;

/*
 * The full record of one laser sensor (1,084 bytes), filled from its
 * device-information reply. Its first 492 bytes are the found-device record.
 */
typedef struct SQsDxEyeDeviceInfoEx
{
    int32_t nSize;             /* 0: 1084 */
    int32_t nDeviceType;       /* 4: 4 */
    char szDeviceName[64];     /* 8 */
    char szDeviceIP[16];       /* 72 */
    char szDeviceMAC[18];      /* 88 */
    char szDeviceKey[64];      /* 106 */
    char szDeviceID[64];       /* 170 */
    char szMaker[256];         /* 234 */
    uint8_t bValid;            /* 490 */
    uint8_t byReserved491;     /* 491 */
    uint32_t nROIFormat;       /* 492: 12578 */
    uint32_t nImageWidth;      /* 496: sensor image width */
    uint32_t nImageHeight;     /* 500: sensor image height */
    int32_t nFixDisparity;     /* 504 */
    uint8_t byFeatureBits;     /* 508: bit 1 features reported, bit 0 and bit 2 the features */
    uint8_t byReserved509[3];  /* 509 */
    uint32_t nReserved512[2];  /* 512 */
    uint32_t nDeviceWord520;   /* 520: device word, stored as reported */
    char szDeviceIP2[64];      /* 524: device IP text (second copy) */
    char szVersion[64];        /* 588: firmware version text */
    uint32_t nIPType;          /* 652: 1 */
    char szEthDeviceIP[16];    /* 656: device IP text used to connect */
    char szEthDeviceMAC[18];   /* 672 */
    char szHostIP[16];         /* 690: host card through which the sensor was found */
    char szHostMAC[18];        /* 706 */
    uint8_t byReserved724[8];  /* 724 */
    char szMakerShort[8];      /* 732: "Quarsel" */
    uint8_t byDeviceID[8];     /* 740: raw device id, the target of addressed datagrams */
    uint32_t nInUse1;          /* 748: the sensor is in use when this or nInUse2 is not 0 */
    uint32_t nInUse2;          /* 752 */
    uint32_t nDeviceWord756;   /* 756: device word, stored as reported */
    char szDeviceText760[32];  /* 760: device text, stored as reported */
    uint32_t nUDPFilter;       /* 792: not 0 when addressed configuration datagrams work */
    uint32_t nDeviceWord796;   /* 796: device word, stored as reported */
    uint8_t byNetCardInfo[284]; /* 800: the host network card record: u32 index, name[256],
                                   IPv4[4], MAC[6], netmask[4], reserved[6], u32 link speed (Mbit/s) */
} SQsDxEyeDeviceInfoEx;

/* ---- end device records (discovery) ---- */

/* ---- core records ---- */

/*
 * Open parameters of QsDx_OpenDevice. nResolution selects the working
 * resolution (0: none, 1: 1280x960, 2: 960x1280, 3: 2048x1520, 4: 1536x2048,
 * 5: 4096x3040); an index outside 0..5 is ignored (0 is used). nMode 0..5 is
 * the device's open mode (outside 0..5 the default 2 is used). byFlag is passed
 * through; a laser sensor stops a running stream at open when it is set.
 * A null record means {0, 2, 1}. The binocular device needs an index 1..5.
 * In C++ a record made without values holds {0, 0, 1}; the three values are
 * written as in C: SQsDxOpenDeviceParam param = {1, 2, 1};
 */
typedef struct _tagSQsDxOpenDeviceParam
{
    int32_t nResolution; /* 0 */
    int32_t nMode;       /* 4 */
    uint8_t byFlag;      /* 8 */
#ifdef __cplusplus
    _tagSQsDxOpenDeviceParam() : nResolution(0), nMode(0), byFlag(1) {}
    _tagSQsDxOpenDeviceParam(int resolution, int mode, int flag)
        : nResolution(resolution), nMode(mode), byFlag(static_cast<uint8_t>(flag)) {}
#endif
} SQsDxOpenDeviceParam;

/* One device IP address, dotted text "%d.%d.%d.%d", NUL-terminated. */
typedef struct SQsDxDeviceIp
{
    char szIP[16];
} SQsDxDeviceIp;

/* Image formats of SQsDxImageData (the global output format, QsDx_SetOutputImageFormat). */
typedef enum EQsDxImageType
{
    QSDX_IMAGE_RGB24 = 1,    /* 3 channels */
    QSDX_IMAGE_BGR24 = 2,    /* 3 channels */
    QSDX_IMAGE_MOSAIC_3 = 3, /* single-channel colour-mosaic layouts of colour sensors */
    QSDX_IMAGE_MOSAIC_4 = 4,
    QSDX_IMAGE_MOSAIC_5 = 5,
    QSDX_IMAGE_MOSAIC_6 = 6,
    QSDX_IMAGE_GRAY8 = 7,    /* monochrome sensor image */
    QSDX_IMAGE_RGBA32 = 9,   /* 4 channels */
    QSDX_IMAGE_PACKED_10 = 10 /* packed colour-camera format, converted before use */
} EQsDxImageType;

/*
 * An image handed out by the library (40 bytes). Records from QsDx_GetEyeImage
 * own their pixels and are freed with QsDx_ReleaseImage; records passed to a
 * raw-capture callback are lent for the call only and must not be freed.
 */
typedef struct SQsDxImageData
{
    unsigned char* pData;   /* 0: pixels */
    uint32_t nSize;         /* 8: bytes in pData */
    uint32_t nX;            /* 12: origin in the sensor image */
    uint32_t nY;            /* 16 */
    uint32_t nWidth;        /* 20 */
    uint32_t nHeight;       /* 24 */
    int32_t nImageType;     /* 28: EQsDxImageType */
    uint8_t nBitsPerChannel; /* 32 */
    uint8_t nChannels;      /* 33 */
    uint8_t byReserved[6];  /* 34 */
} SQsDxImageData;

/*
 * Version record (648 bytes): bit n of nValidFlags says that text slot n is
 * filled. Slot 0 is the SDK version (QSDX_VERSION_TEXT); a laser sensor fills
 * slot 5 (device id) and slot 8 (firmware version).
 */
#define QSDX_VERSION_SLOT_COUNT 10
#define QSDX_VERSION_SLOT_SDK 0
typedef struct SQsDxVersionInfo
{
    uint32_t nValidFlags;                       /* 0: little-endian flag word */
    uint32_t nReserved;                         /* 4 */
    char szVersion[QSDX_VERSION_SLOT_COUNT][64]; /* 8 + 64 n */
} SQsDxVersionInfo;

/* Frame properties sent with raw-capture images. */
typedef struct SQsOutputFrameProps
{
    int64_t nFrameIndex; /* 0 */
    int64_t nTimeStamp;  /* 8 */
} SQsOutputFrameProps;

/* Work statuses reported to the device status callbacks. */
typedef enum EQsDeviceWorkStatus
{
    QSDX_STATUS_ONLINE = 2,            /* the device is online again */
    QSDX_STATUS_OFFLINE = 4,           /* the device went offline */
    QSDX_STATUS_AUTO_STOPPED = 9,      /* automatic detection stopped: a stop signal fired */
    QSDX_STATUS_POST_STOP_DONE = 10,   /* the device finished its work after such a stop */
    QSDX_STATUS_SWING_END_TIMEOUT = 18, /* swing motor timed out at the end of a sweep */
    QSDX_STATUS_DATA_100 = 19,         /* extended callback only: sensor data (push 100) */
    QSDX_STATUS_FILE_DATA = 20,        /* extended callback only: a file from the sensor */
    QSDX_STATUS_SENSOR_ERROR = 21,     /* the sensor reported an error word */
    QSDX_STATUS_PUSH_10004 = 22,
    QSDX_STATUS_SWING_CMD_TIMEOUT = 23, /* swing motor timed out while moving */
    QSDX_STATUS_PUSH_10008 = 24,
    QSDX_STATUS_OTHER_CLIENT = 25,     /* another client connected to the sensor */
    QSDX_STATUS_SWING_WARNING = 26     /* the swing motor reports a warning */
} EQsDeviceWorkStatus;

/* Device status callback: runs on a library worker; user is the pointer given at registration. */
typedef void (*QsDxDeviceStatusCallBack)(EQsDeviceWorkStatus status, void* user);
/* Extended form: data/size are set for statuses 19 and 20 only, lent for the call. */
typedef void (*QsDxDeviceStatusCallBackEx)(EQsDeviceWorkStatus status, void* data, unsigned int size,
                                           void* user);
/*
 * Raw-capture callback: left/right images (both or neither), the colour image
 * or null, the frame properties. Every record is lent for the call only.
 */
typedef void (*QsDxCaptureCallBack)(SQsDxImageData* left, SQsDxImageData* right, SQsDxImageData* colour,
                                    const SQsOutputFrameProps* props, void* user);

/* ---- end core records ---- */

/* ---- result callback records (result sink) ---- */
/*
 * What the result callbacks of automatic detection receive. Everything handed
 * to a callback (records, point arrays, images) is lent for the call only: a
 * caller copies what it keeps. Laser-line callbacks run on the device's
 * process worker, tool callbacks on the worker of their tool. */

/** One laser line (72 bytes). The point arrays hold the records of the data type of the call. */
typedef struct SQsLaserLineData
{
    void* p3DPoints;          /* 0 */
    void* p2DPoints;          /* 8 */
    int32_t nPointCount;      /* 16 */
    uint32_t nReserved20;     /* 20 */
    double dXOffset;          /* 24: offset added to every point's x */
    double dXOffsetStep;      /* 32: scan distance added for this line */
    uint64_t nFrameIndex;     /* 40 */
    uint64_t nTimeStamp;      /* 48: converted 64-bit time */
    uint32_t nEncoderNumber;  /* 56 */
    float fSwingAngle;        /* 60 */
    uint8_t bEndOfScan;       /* 64 */
    uint8_t byReserved65[7];  /* 65 */
} SQsLaserLineData;

/** Extension with images (tear data off). */
typedef struct SQsLaserLineImageExt
{
    SQsDxImageData* pLeftImage;  /* 72: null when the line has none */
    SQsDxImageData* pRightImage; /* 80 */
    SQsDxImageData* pColorImage; /* 88 */
    void* pLaserResult;                 /* 96: the internal line result; null in a batched delivery */
} SQsLaserLineImageExt;

/** Extension with single-eye tear data (tear data on); all zero without single-eye data. */
typedef struct SQsLaserLineTearExt
{
    uint32_t nLeftPointCount;  /* 72: points of the left camera */
    uint32_t nRightPointCount; /* 76 */
    float* pLeftTearPoints;    /* 80: pairs of floats */
    float* pRightTearPoints;   /* 88 */
    uint32_t nLeftTearCount;   /* 96 */
    uint32_t nRightTearCount;  /* 100 */
} SQsLaserLineTearExt;

/** The 104-byte record a laser-line-data callback receives: the line, then one extension form. */
typedef struct SQsLaserLineDataEx
{
    SQsLaserLineData line;
    union
    {
        SQsLaserLineImageExt image;
        SQsLaserLineTearExt tear;
    } ext;
} SQsLaserLineDataEx;

/* Result callbacks; integer results are ignored; the user pointer comes last. */
typedef int (*QsDxLaserResultCallBack)(SQsDx3DPosition* pPoints, SQsDx2DPosition* pPixels,
                                       int nCount, unsigned long long nTimeStamp, double dXOffset,
                                       double dXOffsetStep, SQsDxImageData* pLeft,
                                       SQsDxImageData* pRight, void* pUser);
/* pLine points to an SQsLaserLineDataEx. */
typedef void (*QsDxLaserLineCallBack)(EQsResultDataType eType, SQsLaserLineData* pLine, void* pUser);

/* ---- end result callback records (result sink) ---- */

/* ---- capture and laser detection records ---- */
/** Image rectangle; right and bottom lie one past the last column and row. ROIs travel as left/right pairs. */
typedef struct SQsDxROIRect
{
    int32_t nLeft;   /* 0 */
    int32_t nRight;  /* 4 */
    int32_t nTop;    /* 8 */
    int32_t nBottom; /* 12 */
} SQsDxROIRect;
/* ---- end capture and laser detection records ---- */

/* ---- core functions ------------------------------------------------------ */

/*
 * Conventions of the core functions. "Thread-safe" functions may be called
 * from any thread; QsDx_Init and QsDx_Destroy must not run at the same time as
 * any other function. A handle is what QsDx_OpenDevice returned; a handle
 * that was closed or never made is refused like a null one (its family's
 * invalid-handle code), never dereferenced. Status callbacks run on library
 * workers; from inside a callback, do not call QsDx_Destroy or QsDx_CloseDevice
 * on the device that reports.
 */
#ifndef __cplusplus
#include <stdbool.h>
#endif

/**
 * Initialises the library: kernel, log, the application object and its two
 * workers. A second call while initialised returns 0 and changes nothing.
 * @param[in] init  init[0] is the application word handed to every device open; must not be null.
 * @return 0; -59998 null init; -60000 the library could not be built.
 * Thread: not with any other function.
 */
QSDX_API int QsDx_Init(const int* init);

/**
 * Closes every open device and tool, stops the workers (after every job they
 * started has finished) and releases the library. Handles become invalid.
 * Harmless without QsDx_Init. Thread: not with any other function; never from a callback.
 */
QSDX_API void QsDx_Destroy(void);

/**
 * The SDK version text ("3.6.20.116", equal to QSDX_VERSION_TEXT); needs no
 * initialisation. The text is static: do not free it. Thread-safe.
 */
QSDX_API const char* QsDx_GetSDKVersionText(void);

/**
 * Sets the device IP addresses that a laser-sensor search asks directly (over
 * TCP) before it broadcasts; the list is copied. A null list or count 0 clears it.
 * @return 0; -60000 not initialised. Thread-safe.
 */
QSDX_API int QsDx_SetDeviceIpList(SQsDxDeviceIp* list, unsigned int count);

/**
 * Searches devices: mask 0x1 binocular devices (needs the binocular plug-in),
 * 0x10 laser sensors. Replaces the found list (QsDx_GetBivaneDeviceInfo).
 * Blocks for the search window (about 800 ms).
 * @return 0; -60000 not initialised; -69987 nothing found and a network card runs at 100 Mbit/s or less.
 * Thread: one search at a time.
 */
QSDX_API int QsDx_ResearchDevice(unsigned int mask);

/**
 * Fills the version record: slot 0 is the SDK version; the device fills its
 * slots (laser sensor: 5 device id, 8 firmware).
 * @param[in]  handle  device handle (an unknown handle gives only slot 0).
 * @param[out] info    zeroed, then filled; owned by the caller.
 * @return 0; -60000 not initialised; -59995 null handle; -59998 null info. Thread-safe.
 */
QSDX_API int QsDx_GetVersion(void* handle, SQsDxVersionInfo* info);

/**
 * Copies the device's record into the caller's. The caller's first field
 * selects the size: 1084 (SQsDxEyeDeviceInfoEx, laser sensors) or 736
 * (SQsDxBivaneDeviceInfoEx, binocular devices); any other value gives the
 * 492-byte SQsDxBivaneInfo. On return the first field holds the size copied.
 * @return 0; -60000 not initialised; -59998 null record; -59995 null or unknown handle;
 *         -80000 the device has no record. Thread-safe.
 */
QSDX_API int QsDx_GetDeviceInfo(void* handle, int* record);

/**
 * Sets the format of every image the library hands out. Needs no initialisation.
 * @return 0. Thread-safe (takes effect for images made afterwards).
 */
QSDX_API int QsDx_SetOutputImageFormat(EQsDxImageType format);

/**
 * Copies the records of the last search (492 bytes each, nSize 492). Call with
 * a null array to learn the count, then with room for that many.
 * @param[out]   info   room for *count records, or null.
 * @param[inout] count  in: room of info; out: the number found. Null: nothing done, 0.
 * @return 0; -60000 not initialised. Thread-safe against everything but a running search.
 */
QSDX_API int QsDx_GetBivaneDeviceInfo(SQsDxBivaneInfo* info, int* count);

/**
 * Lists the open devices. For each binocular device the record is written at
 * its position in the list; other positions are left as they are. Call with
 * a null array first to learn the count.
 * @param[out]   info   room for *count records, or null.
 * @param[inout] count  in: room of info (nothing is written at or beyond it); out: devices open.
 * @return 0; -60000 not initialised. Thread-safe.
 */
QSDX_API int QsDx_GetAllOpenDevice(SQsDxBivaneInfo* info, int* count);

/**
 * Whether a found laser sensor is in use by another client (asks it directly).
 * @param[out] status  0 once the device was looked up, otherwise the lookup's code;
 *                     -59998 null info; -60000 not initialised. May be null.
 * @return 1 in use (also when it cannot be told), 0 free. Thread-safe.
 */
QSDX_API int QsDx_IsDeviceInUse(const SQsDxBivaneInfo* info, int* status);

/**
 * Opens a found device and returns a new handle. Opening a device that is
 * already open gives a second handle on the same device (the parameters are
 * then ignored); closing either closes the device.
 * @param[in]  info   a record from QsDx_GetBivaneDeviceInfo (or a full 1,084/736-byte record).
 * @param[in]  param  open parameters, or null for {0, 2, 1}.
 * @param[out] err    0 or the code, when not null: -59998 not initialised or null info;
 *                    -79939 record not valid; -79983 no device object; -79994 binocular
 *                    index outside 1..5; -80000 device not supported; a device's open code.
 * @return the handle, or null. Ownership: close it with QsDx_CloseDevice. Thread-safe.
 */
QSDX_API void* QsDx_OpenDevice(const SQsDxBivaneInfo* info, const SQsDxOpenDeviceParam* param, int* err);

/**
 * Closes the handle's device (its tools are released) and frees the handle.
 * One of two handles whose device was closed through the other is only freed.
 * @return 0; -60000 not initialised; -79995 null handle, a handle the library
 *         never issued or one already closed. Thread-safe; never from a callback of the device.
 */
QSDX_API int QsDx_CloseDevice(void* handle);

/**
 * The text of a status code.
 * @param[out] text  a buffer of 256 characters; gets "No Init SDK" before QsDx_Init.
 * @return 0; -59998 null text. Thread-safe.
 */
QSDX_API int QsDx_GetErrorInfo(int code, char* text);

/**
 * Registers (or, with a null callback, removes) the device status callback.
 * It runs on library workers (device workers, the stop jobs); statuses:
 * EQsDeviceWorkStatus. Replaces what either notify function set before.
 * @return 0; -60000 not initialised; -79995 null handle; -80000 unknown handle. Thread-safe.
 */
QSDX_API int QsDx_SetDeviceStatusNotify(void* handle, QsDxDeviceStatusCallBack callback, void* user);

/**
 * As QsDx_SetDeviceStatusNotify, with the extended callback: status changes
 * arrive as (status, NULL, 0, user); sensor data as status 19 or 20 with the
 * data, lent for the call. Same codes and threads as QsDx_SetDeviceStatusNotify.
 */
QSDX_API int QsDx_SetDeviceStatusNotifyEx(void* handle, QsDxDeviceStatusCallBackEx callback, void* user);

/**
 * Reconnects a binocular device.
 * @return its result; -60000 not initialised; -79995 null handle; -80000 not a binocular device.
 * Thread-safe; blocks while the device reconnects.
 */
QSDX_API int QsDx_ReConnectDevice(void* handle);

/**
 * Reboots a laser sensor through its debug service.
 * @return its result; -60000 not initialised; -79995 null handle; -80000 no debug service.
 * Thread-safe. The device goes offline; close its handle afterwards.
 */
QSDX_API int QsDx_RebootDevice(void* handle);

/**
 * The device's original 4 x 4 reprojection matrix.
 * @param[out] q  16 doubles.
 * @return the device's result; -79995 no camera device behind the handle (also before
 *         QsDx_Init); -59998 null q. Thread-safe.
 */
QSDX_API int QsDx_GetImageCalibMatrix(void* handle, double* q);

/**
 * The device's fixed disparity.
 * @return 0; -79995 null handle, null out or no camera device; -1 a device without one. Thread-safe.
 */
QSDX_API int QsDx_GetFixDisparity(void* handle, int* disparity);

/**
 * Switches calibrated-ROI mode.
 * @return 0; -60000 not initialised; -79995 null handle; -80000 no device or no calibration interface.
 * Thread-safe.
 */
QSDX_API int QsDx_EnableCalibROI(void* handle, int on);

/**
 * Whether calibrated-ROI mode is on.
 * @param[out] status  0, or -60000 / -79995 / -80000 as for QsDx_EnableCalibROI; may be null.
 * @return the mode; false on any failure. Thread-safe.
 */
QSDX_API bool QsDx_IsEnableCalibROI(void* handle, int* status);

/**
 * Grabs one image pair in the output image format.
 * @param[out] left, right  each gets a new record when the device delivered that image
 *                          (otherwise left as set); either may be null, not both.
 *                          Ownership: free each with QsDx_ReleaseImage.
 * @param[in]  timeoutMs    longest wait for the images (ms).
 * @return 0 or the device's code; -60000 not initialised; -79995 null or unknown handle;
 *         -59998 both outs null; -80000 device cannot grab images.
 * Thread-safe; blocks up to timeoutMs.
 */
QSDX_API int QsDx_GetEyeImage(void* handle, SQsDxImageData** left, SQsDxImageData** right, int timeoutMs);

/**
 * Frees a record from QsDx_GetEyeImage with its pixels and sets *image to
 * null (a second call finds null and returns 0). Never for callback records.
 * @return 0; -60000 not initialised; -1 null image. Reentrant (one record per call).
 */
QSDX_API int QsDx_ReleaseImage(SQsDxImageData** image);

/**
 * Starts raw capture: every frame reaches the callback (on the capture's
 * delivery thread) with records lent for the call. With automatic cover
 * control the dust cover opens first and the colour camera's exposure is
 * given up to its configured time to settle (this call blocks meanwhile).
 * @return the capture's result; -60000 not initialised; -79995 null handle; -1 no capture
 *         engine; -79917 capture mode 1 or 2 without a colour camera; -79913 its colour
 *         camera is off; -79993 unknown handle.
 * Ownership: the library keeps its own adapter until QsDx_StopCapture or close.
 * Thread-safe; not from inside the capture callback.
 */
QSDX_API int QsDx_StartCapture(void* handle, QsDxCaptureCallBack callback, void* user);

/**
 * Whether the laser sensor streams images (automatic detection in image-data mode 1 or 2).
 * @param[out] status  0, -60000 not initialised, -79995 null handle, -59995 no laser device; may be null.
 * Thread-safe.
 */
QSDX_API bool QsDx_IsCapturing(void* handle, int* status);

/**
 * Stops raw capture; with automatic cover control, switches the colour
 * camera's automatic exposure and white balance off and closes the cover.
 * @return the capture's result; -60000 not initialised; -79995 null handle; -1 no capture engine.
 * Thread-safe; not from inside the capture callback. Blocks while the cover closes.
 */
QSDX_API int QsDx_StopCapture(void* handle);

/* ---- end core functions ---- */

#ifdef __cplusplus
}
#endif

#endif /* QSDX_CORE_H */
