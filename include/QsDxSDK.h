/*
 * QsDxSDK: host SDK for Ethernet 3D laser line sensors.
 *
 * The one public header. It compiles on its own as C and as C++. Every
 * function returns a status unless its comment says otherwise: 0 for success,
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
 */
typedef struct _tagSQsDxOpenDeviceParam
{
    int32_t nResolution; /* 0 */
    int32_t nMode;       /* 4 */
    uint8_t byFlag;      /* 8 */
#ifdef __cplusplus
    _tagSQsDxOpenDeviceParam() : nResolution(0), nMode(0), byFlag(1) {}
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

/* Work statuses of a multi-device detection. */
typedef enum EQsMulDevWorkStatus
{
    QSDX_MULDEV_STATUS_SCAN_END = 1 /* the one-after-another scan of the set has ended */
} EQsMulDevWorkStatus;

/* Device status callback: runs on a library worker; user is the pointer given at registration. */
typedef void (*QsDxDeviceStatusCallBack)(EQsDeviceWorkStatus status, void* user);
/* Extended form: data/size are set for statuses 19 and 20 only, lent for the call. */
typedef void (*QsDxDeviceStatusCallBackEx)(EQsDeviceWorkStatus status, void* data, unsigned int size,
                                           void* user);
/* Multi-device status callback. */
typedef void (*QsDxMulDevStatusCallBack)(EQsMulDevWorkStatus status, void* user);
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

/* Records of the detection tools, defined with their families. */
struct SQsDxColorMarkResult;
struct SQsCircleMarkPosInfo;
struct SQsDx3DCircleObjectResult;
struct SQsDx2DCircleObjectResult;
struct SQsLaserGrainsData;
struct SQsLogisticsObjInfo;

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

/** Work status of a logistics line (also the addition data's status). */
typedef enum EQsLogisticsResultStatus
{
    QS_LOGISTICS_OBJ_BEGIN = 1, /* an object begins */
    QS_LOGISTICS_OBJ_LINE = 2,  /* a line inside an object */
    QS_LOGISTICS_OBJ_END = 3    /* an object ends; object results come with it */
} EQsLogisticsResultStatus;

#define QSDX_LOGISTICS_HAS_POINTS 0x1u
#define QSDX_LOGISTICS_HAS_OBJECTS 0x2u
#define QSDX_LOGISTICS_HAS_COLOR 0x4u

/** One logistics line (88 bytes); fields not flagged are zero. */
typedef struct SQsLogisticsResultData
{
    uint32_t nFlags;                     /* 0: QSDX_LOGISTICS_HAS_... */
    uint32_t nReserved4;                 /* 4 */
    uint64_t nTimeStamp;                 /* 8: with HAS_POINTS */
    uint64_t nEncoderNumber;             /* 16: with HAS_POINTS */
    SQsDx3DPosition* pPoints;     /* 24 */
    int32_t nPointCount;                 /* 32 */
    uint32_t nReserved36;                /* 36 */
    double dXOffset;                     /* 40 */
    int32_t nObjectCount;                /* 48: with HAS_OBJECTS */
    uint32_t nReserved52;                /* 52 */
    struct SQsLogisticsObjInfo* pObjects; /* 56: with HAS_OBJECTS */
    uint8_t bResetOffset;                /* 64 */
    uint8_t byReserved65[7];             /* 65 */
    SQsDxImageData* pColorImage;  /* 72: with HAS_COLOR */
    uint32_t nColorTimeStamp;            /* 80: with HAS_COLOR */
    uint32_t nReserved84;                /* 84 */
} SQsLogisticsResultData;

/** Status of a grain or aggregate line. */
typedef enum EQsGrainLaserStatus
{
    QS_GRAIN_LASER_NONE = 0,
    QS_GRAIN_LASER_BEGIN = 1,
    QS_GRAIN_LASER_WORK = 2,
    QS_GRAIN_LASER_END = 3
} EQsGrainLaserStatus;

typedef enum EQsAggerateLaserStatus
{
    QS_AGGREGATE_LASER_NONE = 0,
    QS_AGGREGATE_LASER_BEGIN = 1,
    QS_AGGREGATE_LASER_WORK = 2,
    QS_AGGREGATE_LASER_END = 3
} EQsAggerateLaserStatus;

/** Points of a grain line (16 bytes). */
typedef struct SQsDetectGrainsLaserResult
{
    SQsDx3DPosition* pPoints; /* 0 */
    int32_t nCount;                  /* 8 */
    uint32_t nReserved12;            /* 12 */
} SQsDetectGrainsLaserResult;

/** Grains found (16 bytes). */
typedef struct SQsDetectGrainResult
{
    struct SQsLaserGrainsData* pGrains; /* 0 */
    int32_t nCount;                     /* 8 */
    uint32_t nReserved12;               /* 12 */
} SQsDetectGrainResult;

/** A block of divided-rebar lines (24 bytes). */
typedef struct SQsDxDivRebarBlockData
{
    uint32_t nReserved0;       /* 0: always 0 */
    uint32_t nReserved4;       /* 4 */
    SQsLaserLineData* pLines;  /* 8 */
    uint32_t nLineCount;       /* 16 */
    uint32_t nReserved20;      /* 20 */
} SQsDxDivRebarBlockData;

/** An edge of a 3D object: two point indices (8 bytes). */
typedef struct SQsDx3DObjectLine
{
    uint32_t nStart;
    uint32_t nEnd;
} SQsDx3DObjectLine;

/** A face of a 3D object (16 bytes). */
typedef struct SQsDx3DObjectPanel
{
    uint32_t nIndexCount; /* 0 */
    uint32_t nReserved4;  /* 4 */
    uint32_t* pIndices;   /* 8: nIndexCount point indices */
} SQsDx3DObjectPanel;

/** One 3D object (72 bytes); all zero when the tool gave no 3D record for it. */
typedef struct SQsDx3DObjectDesc
{
    uint64_t nReserved0;              /* 0 */
    SQsDx3DPoint* pRefPoint;   /* 8: one point */
    uint32_t nValid;                  /* 16 */
    uint32_t nReserved20;             /* 20 */
    SQsDx3DPoint* pPoints;     /* 24 */
    uint32_t nPointCount;             /* 32 */
    uint32_t nReserved36;             /* 36 */
    SQsDx3DObjectLine* pLines;        /* 40 */
    uint32_t nLineCount;              /* 48 */
    uint32_t nReserved52;             /* 52 */
    SQsDx3DObjectPanel* pPanels;      /* 56 */
    uint32_t nPanelCount;             /* 64 */
    uint32_t nReserved68;             /* 68 */
} SQsDx3DObjectDesc;

/** One 3D object in the images (80 bytes); all zero when the tool gave no 2D record for it. */
typedef struct SQsDx3DObject2DResult
{
    SQsDx2DPoint* pLeftRefPixel;  /* 0: one pixel */
    SQsDx2DPoint* pRightRefPixel; /* 8: one pixel */
    uint32_t nValid;                     /* 16 */
    uint32_t nReserved20;                /* 20 */
    SQsDx2DPoint* pLeftPixels;    /* 24 */
    SQsDx2DPoint* pRightPixels;   /* 32 */
    uint32_t nPixelCount;                /* 40: entries of pLeftPixels */
    uint32_t nReserved44;                /* 44 */
    SQsDx3DObjectLine* pLines;           /* 48 */
    uint32_t nLineCount;                 /* 56 */
    uint32_t nReserved60;                /* 60 */
    SQsDx3DObjectPanel* pPanels;         /* 64 */
    uint32_t nPanelCount;                /* 72 */
    uint32_t nReserved76;                /* 76 */
} SQsDx3DObject2DResult;

/* Result callbacks; integer results are ignored; the user pointer comes last. */
typedef int (*QsDxLaserResultCallBack)(SQsDx3DPosition* pPoints, SQsDx2DPosition* pPixels,
                                       int nCount, unsigned long long nTimeStamp, double dXOffset,
                                       double dXOffsetStep, SQsDxImageData* pLeft,
                                       SQsDxImageData* pRight, void* pUser);
/* pLine points to an SQsLaserLineDataEx. */
typedef void (*QsDxLaserLineCallBack)(EQsResultDataType eType, SQsLaserLineData* pLine, void* pUser);
typedef int (*QsDx3DObjectResultCallBack)(SQsDx3DObjectDesc* pObjects, SQsDx3DObject2DResult* pPixels,
                                          int nCount, void* pUser);
typedef void (*QsDxCircleMarkResultCallBack)(struct SQsCircleMarkPosInfo* pMarks, int nCount, void* pUser);
typedef int (*QsDxColorMarkResultCallBack)(struct SQsDxColorMarkResult* pMarks, int nCount,
                                           SQsDxImageData* pLeft, SQsDxImageData* pRight,
                                           void* pUser);
typedef int (*QsDxGrainResultCallBack)(SQsDetectGrainsLaserResult* pLaser, SQsDetectGrainsLaserResult* pProcessed,
                                       EQsGrainLaserStatus eStatus, SQsDetectGrainResult* pGrains, void* pUser);
typedef void (*QsDxAggregateResultCallBack)(EQsAggerateLaserStatus eStatus, SQsDx3DPosition* pPoints,
                                            unsigned int nCount, void* pUser);
typedef int (*QsDxCircleResultCallBack)(struct SQsDx3DCircleObjectResult* p3D,
                                        struct SQsDx2DCircleObjectResult* p2D, unsigned int nCount,
                                        SQsDxImageData* pLeft, SQsDxImageData* pRight,
                                        void* pUser);
typedef int (*QsDxLogisticsResultCallBack)(EQsLogisticsResultStatus eStatus, SQsLogisticsResultData* pData,
                                           void* pUser);
typedef void (*QsDxDivRebarResultCallBack)(SQsDxDivRebarBlockData* pBlock, void* pUser);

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
 * Copies the records of the last search. Call with a null array to learn the
 * count, then with room for that many.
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

/* ---- detection families -------------------------------------------------- */

/*
 * Conventions of the detection families. A family drives one detection tool
 * bound to a device handle: Begin binds a new tool (a tool bound before is
 * released), End releases it; closing the device releases every tool of its
 * handle. Checks run in this order: -60000 not initialised, -79995 null
 * handle (a closed or never-made handle is refused the same way and never
 * read), -79978 null callback, the null-pointer code, -89995 no tool begun.
 * Functions marked "no checks" skip the first two and answer a missing tool,
 * library or handle with their no-result code. A failing call leaves the
 * caller's buffers, counts and out pointers untouched (a status pointer, when
 * given, always receives the status).
 *
 * Copy rule of the copy functions: *count holds the room of the buffer on
 * entry; min(room, n) records are copied and *count gets n, the number the
 * result holds. Call with *count = 0 to learn n. A null count copies nothing.
 *
 * Threads: every family function may be called from any thread; the tool's
 * operations run on the caller's thread. Do not end a tool or close its
 * device while another thread is inside a family call on that handle.
 */

/*
 * Laser-line family: the laser-line tool (detect type 0) of a laser sensor
 * or binocular device. Points are handed out as SQsDx3DPosition (32 bytes)
 * with one SQsDx2DPosition (20 bytes) of pixels per point.
 */

/**
 * Begins the laser-line tool on the handle; its saved settings are loaded from the device.
 * @param[in] handle  device handle.
 * @return 0; -60000 not initialised; -79995 null or unknown handle; -89996 the tool cannot be
 *         made for this device. Thread-safe.
 */
QSDX_API int QsDx_BeginDetectLaser(void* handle);

/**
 * Releases the handle's laser-line tool. Stop automatic detection first; this
 * does not switch it off. Does nothing when no tool was begun or the library
 * is not initialised. Thread-safe.
 */
QSDX_API void QsDx_EndDetectLaser(void* handle);

/**
 * One measurement now: sets the tool's laser interval, then detects; the line
 * becomes the tool's current result (read it with the getters below).
 * @param[in] handle    device handle with a begun laser-line tool.
 * @param[in] interval  laser interval handed to the tool first (1 for a one-shot measurement).
 * @return the detection's status (0, or the device's code); -60000 not initialised; -79995 null
 *         or unknown handle; -89995 no laser-line tool begun (the device is not touched).
 * Thread-safe; blocks until the device delivered the line.
 */
QSDX_API int QsDx_DetectLaser(void* handle, int interval);

/**
 * The number of points of the current line (no checks).
 * @return the count; 0 without library, handle, tool or current line. Thread-safe.
 */
QSDX_API int QsDx_GetLaserResultPointCount(void* handle);

/**
 * Copies the pixels of the current line with the copy rule (no checks).
 * @param[out]   pixels  room for *count records, or null to ask for the count.
 * @param[inout] count   room on entry; the line's point count on return. Null: nothing copied.
 * @return 0 (also for a null count); -79989 no tool or no current line. Thread-safe.
 */
QSDX_API int QsDx_GetLaser2DResult(void* handle, SQsDx2DPosition* pixels, int* count);

/**
 * Copies the 3D points of the current line with the copy rule (no checks).
 * @param[out]   points  room for *count records, or null to ask for the count.
 * @param[inout] count   room on entry; the line's point count on return. Null: nothing copied.
 * @return 0 (also for a null count); -79989 no tool or no current line. Thread-safe.
 */
QSDX_API int QsDx_GetLaser3DResult(void* handle, SQsDx3DPosition* points, int* count);

/**
 * The images of the current line in the output image format at the device's
 * working resolution (no checks).
 * @param[out] left, right  each set one gets a new record when the line has that image
 *                          (otherwise left as it was); either may be null.
 *                          Ownership: free each with QsDx_ReleaseImage.
 * @return 0; -79989 no tool, no current line or the line has no left image. Thread-safe.
 */
QSDX_API int QsDx_GetLaserImageResult(void* handle, SQsDxImageData** left, SQsDxImageData** right);

/**
 * Sets the minimum depth of a slot for the peak/valley analysis; a change
 * drops the analysis made so far.
 * @param[in] depth  in the unit of the points' z.
 * @return the tool's status; -60000 not initialised; -79995 null or unknown handle;
 *         -89995 no laser-line tool begun. Thread-safe.
 */
QSDX_API int QsDx_SetLaserMinSlotDeep(void* handle, double depth);

/**
 * The number of 3D peak points of the current line's peak/valley analysis
 * (made on first request, kept until the next one-shot detection or a depth
 * change; no checks).
 * @return the count; 0 without library, handle, tool or analysis. Thread-safe.
 */
QSDX_API int QsDx_GetLaserSlotResultPeakPonitCount(void* handle);

/** As QsDx_GetLaserSlotResultPeakPonitCount for the valley points. */
QSDX_API int QsDx_GetLaserSlotResultValleyPonitCount(void* handle);

/**
 * Copies the pixels of the peaks and valleys with the copy rule, each list on
 * its own count (no checks).
 * @param[out]   peaks, valleys            room for *peakCount / *valleyCount records, or null.
 * @param[inout] peakCount, valleyCount    room on entry; the number held on return. Null: that list is not copied.
 * @return 0; -79989 no tool; -1 no current line; the tool's status when it gives no analysis.
 * Thread-safe.
 */
QSDX_API int QsDx_GetLaserSlot2DResult(void* handle, SQsDx2DPosition* peaks, int* peakCount, SQsDx2DPosition* valleys,
                                       int* valleyCount);

/** As QsDx_GetLaserSlot2DResult with the 3D points of the peaks and valleys. */
QSDX_API int QsDx_GetLaserSlot3DResult(void* handle, SQsDx3DPosition* peaks, int* peakCount, SQsDx3DPosition* valleys,
                                       int* valleyCount);

/**
 * Whether the handle's laser device runs automatic laser detection (streaming
 * results, not images).
 * @param[out] status  0; -60000 not initialised; -79995 null or unknown handle; -59995 not a
 *                     laser-eye device. May be null.
 * @return the state; false on every failure. Thread-safe.
 */
QSDX_API bool QsDx_IsAutoDetecting(void* handle, int* status);

/**
 * The device's last laser result image.
 * @param[out] image  gets a new record (free it with QsDx_ReleaseImage); untouched on failure.
 * @return 0; -60000 not initialised; -79995 null or unknown handle, or not a laser sensor;
 *         -59985 null image; -79989 the device has no result image. Thread-safe.
 */
QSDX_API int QsDx_GetAutoDetectResultSurface(void* handle, SQsDxImageData** image);

/**
 * Mean, minimum and maximum of the points' z. Each out pointer may be null;
 * with no points (null array or count 0 or less) nothing is written. Needs no
 * initialisation. Reentrant.
 */
QSDX_API void QsDx_CalcLaserZHeight(SQsDx3DPosition* points, int count, double* mean, double* minimum, double* maximum);

/* ---- end detection families ---- */

/* ---- configuration, maintenance and diagnostics ---------------------------- */

/* ---- device settings and laser-line tool settings ------------------------ */

/*
 * Conventions of the settings functions. Status functions return 0 or a
 * negative code: -60000 not initialised, then -79995 null or unknown handle,
 * then the function's own checks. Value getters return the value and write
 * the status into the trailing status pointer last, when it is not null; on
 * a failure they return their default (0 unless stated). An on/off argument
 * passes only its low byte. Every function is thread-safe and runs on the
 * caller's thread; the device serialises its command channel. None of them
 * may be called for a handle that another thread is closing.
 */

/** Exposure modes; a laser sensor keeps only the value. */
typedef enum EQsDxExposeMode
{
    keExposeMode_Manual = 0,
    keExposeMode_Auto = 1,
    keExposeMode_Force32 = 0x7FFFFFFF /* passed on as a 32-bit value */
} EQsDxExposeMode;

/** The tracking-scan settings of a laser sensor (64 bytes, frozen layout). */
typedef struct SQsTrackingScanPara
{
    uint8_t bIsEnableCalibROI;          /* 0: must be 0 */
    uint8_t byReserved[3];              /* 1 */
    int32_t eExposeMode;                /* 4: EQsDxExposeMode */
    uint32_t nExposeTime;               /* 8 */
    uint16_t nLeftCameraGain;           /* 12 */
    uint16_t nRightCameraGain;          /* 14 */
    uint16_t nDynamicScanAngle;         /* 16: swing-motor stop angle */
    uint16_t nFltrRgnTh;                /* 18 */
    SQsDxROIRect sLeftROI;              /* 20: 64 x 256 */
    SQsDxROIRect sRightROI;             /* 36: 64 x 256 */
    uint32_t nFrameRate;                /* 52: at least 1000 */
    uint32_t nOutputFrameRate;          /* 56: at most nFrameRate */
    uint8_t bIsSwingEnable;             /* 60 */
    uint8_t bIsRGBEnable;               /* 61 */
    uint8_t bIsStrobeEnable;            /* 62 */
    uint8_t bIsAntiReflectGainEnable;   /* 63 */
} SQsTrackingScanPara;

/** Detection environments of QsDx_ConfigDetectEnvLevel. */
typedef enum EQsEnvType
{
    keEnvType_0 = 0,
    keEnvType_1 = 1,
    keEnvType_Force32 = 0x7FFFFFFF /* any 32-bit value may be passed (and is refused) */
} EQsEnvType;

/** An environment and its level (8 bytes). */
typedef struct SQsEnvLevel
{
    int32_t eEnvType; /* 0: EQsEnvType, -1 when never set */
    uint32_t nLevel;  /* 4: 0 to 4 */
} SQsEnvLevel;

/** A range of integers, minimum then maximum (8 bytes). */
typedef struct SQsDxRange
{
    int32_t nMin; /* 0 */
    int32_t nMax; /* 4 */
} SQsDxRange;

/* Detect ROI, exposure, gain and frame rate. */

/**
 * Aligns a ROI pair in place to the device's rules (resolution, minimum width).
 * @param[inout] left, right  the pair; must not be null.
 * @param[in]    format       flag handed to the formatting (low byte).
 * @return 0; -60000; -79995; -59998 null ROI.
 */
QSDX_API int QsDx_FormatDetectROI(void* handle, SQsDxROIRect* left, SQsDxROIRect* right, int format);

/**
 * Sets the detect ROI pair; a laser sensor reads it back and, when it applied
 * something else, is set once more (that status is returned).
 * @return 0; -60000; -79995; -59998 null ROI; -80000 device kind not served;
 *         -79971 automatic detection runs; -79924 pair outside the sensor; the device's code.
 */
QSDX_API int QsDx_ConfigDetectROI(void* handle, const SQsDxROIRect* left, const SQsDxROIRect* right);

/**
 * Reads the detect ROI pair.
 * @return 0; -60000; -79995; -59998 null out; -80000 device kind not served; the read's code.
 */
QSDX_API int QsDx_GetConfigDetectROI(void* handle, SQsDxROIRect* left, SQsDxROIRect* right);

/** Formats the pair in place (flag 0) and sets it without read-back; codes as QsDx_ConfigDetectROI. */
QSDX_API int QsDx_ConfigDetectROIWithFormat(void* handle, SQsDxROIRect* left, SQsDxROIRect* right);

/**
 * The distances the detect ROI pair covers, from the reprojection matrix and
 * the fixed disparity: first the near one, then the far one (the unit of the
 * matrix, mm for a laser sensor).
 * @return 0; -60000; -79995 null handle or not a camera; -59998 null out or a matrix
 *         without baseline; the device's read code.
 */
QSDX_API int QsDx_CalcWorkRangeFromROI(void* handle, double* first, double* second);

/**
 * Chooses and sets the detect ROI pair that sees the distances far - depth to
 * far (the unit of the reprojection matrix). The rows come from top and
 * bottom when both are given, else from the pair in force. A sensor whose
 * swing motor is switched on takes the columns that the motor's current angle
 * crosses (from the sensor's ROI trace table) and the width of the distance
 * range's disparity band. A sensor whose swing motor is fitted but switched off
 * learns the columns from one measurement over the full frame with the
 * laser-line tool (one is made for the call when none is begun); a failing
 * measurement leaves the ROI pair and the calibrated-ROI switch as they were.
 * Stop automatic detection first.
 * @return 0; -60000; -79995 null handle or not a camera; -59998 a range that is not
 *         0 < far - depth < far; -80000 not a laser device, or a sensor without
 *         the ROI trace table of its swing motor; -89995 no laser-line tool;
 *         -79989 the measurement found no laser point; the motor's or the
 *         device's code.
 */
QSDX_API int QsDx_AutoConfigDetectROI(void* handle, int* top, int* bottom, double far, double depth);

/**
 * Sets the exposure; a laser sensor with a strobe copies the value into the strobe time.
 * @return 0; -60000; -79995; -80000 device kind not served; the device's code.
 */
QSDX_API int QsDx_ConfigEyeExpose(void* handle, EQsDxExposeMode mode, unsigned int value);

/** Reads the exposure into *mode and *value; codes as QsDx_ConfigEyeExpose. */
QSDX_API int QsDx_GetConfigEyeExpose(void* handle, EQsDxExposeMode* mode, unsigned int* value);

/** Side-capture exposure of a laser sensor: 0; -60000; -79995; -89995 not a laser sensor; the device's code. */
QSDX_API int QsDx_ConfigSideCaptureExpose(void* handle, EQsDxExposeMode mode, unsigned int value);

/** Reads the side-capture exposure; codes as QsDx_ConfigSideCaptureExpose. */
QSDX_API int QsDx_GetSideCaptureExpose(void* handle, EQsDxExposeMode* mode, unsigned int* value);

/** Whether the sensor has side capture; status -60000, -79995 (also: not a laser sensor) or the device's. */
QSDX_API unsigned char QsDx_IsSupportSideCapture(void* handle, int* status);

/**
 * Gain of image sensor 1 (left) or 2 (right); the low 16 bits of gain are used.
 * @return 0; -60000; -79995; -80000 another sensor or device kind; the device's code.
 */
QSDX_API int QsDx_SetCameraGain(void* handle, int camera, int gain);

/** Reads a sensor's gain: 0; -79931 null gain (tested first); -60000; -79995; -80000; the device's code. */
QSDX_API int QsDx_GetCameraGain(void* handle, int camera, unsigned short* gain);

/** Frame rate (low 16 bits used): 0; -60000; -79995; -80000 device kind not served; the device's code. */
QSDX_API int QsDx_SetFrameRate(void* handle, int rate);

/** The frame rate set last: 0; -60000; -79995; -79993 null out. */
QSDX_API int QsDx_GetFrameRate(void* handle, int* rate);

/** The measured frame rate (low 16 bits); -1 on failure; status -60000, -79995 or the device's. */
QSDX_API int QsDx_QueryRunningFPS(void* handle, int* status);

/*
 * Strobe laser, PWM, external light and channel 3 of a laser sensor. Each
 * resolves the sensor (-79995 when the handle is not one) and its strobe
 * service (-80000 when it has none); the service's status is returned or
 * reported. Getters return 0 on failure.
 */
QSDX_API unsigned char QsDx_IsSupportStrobe(void* handle, int* status);
QSDX_API int QsDx_EnableStrobe(void* handle, int on);
QSDX_API unsigned char QsDx_IsEnableStrobe(void* handle, int* status);
QSDX_API int QsDx_TurnOnStrobeLaser(void* handle, int on);
QSDX_API unsigned char QsDx_IsTurnOnStrobeLaser(void* handle, int* status);
QSDX_API int QsDx_SetStrobeTime(void* handle, unsigned int time);
QSDX_API unsigned int QsDx_GetStrobeTime(void* handle, int* status);
QSDX_API int QsDx_SetStrobeTimeOffset(void* handle, int offset);
QSDX_API int QsDx_GetStrobeTimeOffset(void* handle, int* status);
/** Not offered: -80000 after the checks for every open laser sensor. */
QSDX_API int QsDx_SetStrobeTimeRatio(void* handle, float ratio);
/** The duty ratio in percent (exposure x frame rate / 10000, at most 100). */
QSDX_API float QsDx_GetStrobeTimeRatio(void* handle, int* status);
QSDX_API unsigned char QsDx_IsSupportPwmControl(void* handle, int* status);
QSDX_API int QsDx_SetPwmFreq(void* handle, unsigned int freq);
QSDX_API unsigned int QsDx_GetPwmFreq(void* handle, int* status);
QSDX_API int QsDx_SetPwmRatio(void* handle, unsigned int ratio);
QSDX_API unsigned int QsDx_GetPwmRatio(void* handle, int* status);
QSDX_API unsigned char QsDx_IsSupportExtLight(void* handle, int* status);
QSDX_API int QsDx_TurnOnExtLight(void* handle, int on);
QSDX_API unsigned char QsDx_IsTurnOnExtLight(void* handle, int* status);
QSDX_API int QsDx_EnableAutoControlExtLight(void* handle, int on);
QSDX_API unsigned char QsDx_IsEnableAutoControlExtLight(void* handle, int* status);
QSDX_API int QsDx_SetAutoControlWaitTime(void* handle, unsigned int time);
QSDX_API unsigned int QsDx_GetAutoControlWaitTime(void* handle, int* status);
QSDX_API unsigned char QsDx_IsSupportCh3(void* handle, int* status);
QSDX_API int QsDx_EnableCh3(void* handle, int on);
QSDX_API unsigned char QsDx_IsEnableCh3(void* handle, int* status);
/** 10 to 50000; else -59998 and nothing is written. */
QSDX_API int QsDx_SetCh3Freq(void* handle, unsigned int freq);
QSDX_API unsigned int QsDx_GetCh3Freq(void* handle, int* status);
QSDX_API int QsDx_SetCh3Ratio(void* handle, unsigned int ratio);
QSDX_API unsigned int QsDx_GetCh3Ratio(void* handle, int* status);
/** Minutes after which the strobe laser is switched off by itself; 0 gives -59998. */
QSDX_API int QsDx_SetAutoTurnOffStrobeLaserTime(void* handle, unsigned int minutes);
QSDX_API unsigned int QsDx_GetAutoTurnOffStrobeLaserTime(void* handle, int* status);
/** Anti-reflection gain type: -80000 unless a swing motor is enabled or the strobe is supported. */
QSDX_API int QsDx_SetAntiReflectGainType(void* handle, int type);
/** The anti-reflection gain type; 1 on failure. */
QSDX_API int QsDx_GetAntiReflectGainType(void* handle, int* status);

/*
 * Capture, tracking-scan, image-processing, time-stamp and swing settings of
 * a laser sensor. Where the handle is not a laser sensor the code is -89995
 * for the capture-mode and compression functions and -79995 for the others.
 * Getters marked "handle first" test the handle before the initialisation.
 */
QSDX_API int QsDx_SetCaptureMode(void* handle, int mode);
QSDX_API int QsDx_GetCaptureMode(void* handle, int* status);
QSDX_API bool QsDx_IsSupportCaptureMode(void* handle, int* status);
/**
 * Sets exposure, both gains and the algorithm's environment register from the
 * table of environment (0 or 1) and level (0 to 4), and keeps both in the sensor.
 * @return 0; -59998 environment or level out of range; -89995 not a laser sensor;
 *         the first failing step's code.
 */
QSDX_API int QsDx_ConfigDetectEnvLevel(void* handle, EQsEnvType type, unsigned int level);
/** The environment and level set last ({-1, 0} when never set; zero on failure). */
QSDX_API SQsEnvLevel QsDx_GetConfigDetectEnvLevel(void* handle, int* status);
/** The levels an environment offers: {0, 4} (zero on failure). */
QSDX_API SQsDxRange QsDx_GetDetectEnvLevelRange(void* handle, EQsEnvType type, int* status);
QSDX_API int QsDx_EnableSideCapture(void* handle, int on);
/** Handle first. */
QSDX_API unsigned char QsDx_IsEnableSideCapture(void* handle, int* status);
QSDX_API int QsDx_EnableCompress(void* handle, int on);
/** 1 when not read. */
QSDX_API unsigned char QsDx_IsEnableCompress(void* handle, int* status);
/**
 * Stores tracking-scan settings in the sensor (null: the current settings with
 * outputFrameRate). -79912 calibrated ROI set; -79911 ROI not 64 x 256;
 * -79910 frame rate below 1000; -79909 frame rate below the output rate.
 */
QSDX_API int QsDx_SetTrackingScanPara(void* handle, SQsTrackingScanPara* para, unsigned int outputFrameRate);
/** The stored settings; -79993 null or none stored. */
QSDX_API int QsDx_GetTrackingScanPara(void* handle, SQsTrackingScanPara* para);
/** Applies the stored settings (the current ones are kept for the restore); -79993 none stored or refused. */
QSDX_API int QsDx_SetToTrackingScanMode(void* handle, SQsTrackingScanPara* para);
/** Applies the settings kept by the last QsDx_SetToTrackingScanMode; -79993 none stored. */
QSDX_API int QsDx_RestoreToNonTrackingScanMode(void* handle, SQsTrackingScanPara* para);
QSDX_API unsigned char QsDx_IsSupportLowExp(void* handle, int* status);
QSDX_API int QsDx_EnableLowExp(void* handle, int on);
/** Handle first. */
QSDX_API unsigned char QsDx_IsEnableLowExp(void* handle, int* status);
QSDX_API int QsDx_EnableISPAWB(void* handle, int on);
/** Handle first. */
QSDX_API unsigned char QsDx_IsEnableISPAWB(void* handle, int* status);
QSDX_API int QsDx_EnableISPCCM(void* handle, int on);
/** Handle first. */
QSDX_API unsigned char QsDx_IsEnableISPCCM(void* handle, int* status);
QSDX_API int QsDx_EnableISPBeautify(void* handle, int on);
/** Handle first. */
QSDX_API unsigned char QsDx_IsEnableISPBeautify(void* handle, int* status);
/** Handle first. */
QSDX_API unsigned char QsDx_IsSupportTimeStamp(void* handle, int* status);
QSDX_API int QsDx_EnableTimeStamp(void* handle, int on);
/** Handle first. */
QSDX_API unsigned char QsDx_IsEnableTimeStamp(void* handle, int* status);
/** The device time stamp (raw count / 100); 0 while time stamps are off. Handle first. */
QSDX_API unsigned long long QsDx_GetTimeStamp(void* handle, int* status);
/** Whether a swing motor is fitted. Handle first. */
QSDX_API unsigned char QsDx_FindSwing(void* handle, int* status);
/** The swing motor's end-angle threshold; status -80000 without a swing motor. */
QSDX_API float QsDx_GetSwingEndAngleThres(void* handle, int* status);
/**
 * The swing motor's zero position (motor boards of version 311 and later).
 * @return the zero; 0 with status -80000 without a swing motor or on an older board.
 */
QSDX_API int QsDx_QueryMotorZero(void* handle, int* status);
/**
 * Sets the swing motor's end-angle threshold (degrees) and keeps it in the sensor.
 * @return 0; -79945 above the span between start and end angle; -80000 without a swing motor.
 */
QSDX_API int QsDx_SetSwingEndAngleThres(void* handle, float threshold);
/** True with status 0 for a sensor with a swing motor and static panel calibration; else false, -80000. */
QSDX_API bool QsDx_IsSupportEndAngleThres(void* handle, int* status);

/*
 * Laser-line tool settings: the tool of QsDx_BeginDetectLaser (-89995 when
 * none is begun). Filter ids: 0x1/0x2 Y, 0x10/0x20 Z, 0x100/0x200 X; the
 * first of each pair keeps the points inside its range, the second cuts
 * them; a range is {lower, upper}. Processing modes: 1 time and speed,
 * 2 encoder, 3 fixed step.
 */
QSDX_API int QsDx_SetLaserThres(void* handle, int threshold);
/** 0; -79993 null out (before the tool); -79961 the tool has no threshold (out untouched). */
QSDX_API int QsDx_GetLaserThres(void* handle, int* threshold);
/** -79993 unless both lists are given with non-zero counts. */
QSDX_API int QsDx_SetLaserStandard(void* handle, double standard, const SQsDxROIRect* left, int leftCount,
                                   const SQsDxROIRect* right, int rightCount);
QSDX_API int QsDx_ClearLaserStandard(void* handle);
QSDX_API bool QsDx_LaserIsCalibration(void* handle, int* status);
/** Scan length after which automatic detection ends by itself (status 9); 0: no limit. */
QSDX_API int QsDx_SetLaserCaptureDistance(void* handle, double distance); /* mm */
/** -59985 null out. */
QSDX_API int QsDx_GetLaserCaptureDistance(void* handle, double* distance);
QSDX_API int QsDx_EnablePointCloudCache(void* handle, int on);
QSDX_API bool QsDx_IsEnablePointCloudCache(void* handle, unsigned int* status);
/** -59985 null out. */
QSDX_API int QsDx_GetCached3DPointBy2DPos(void* handle, SQsDx2DPoint pixel, SQsDx3DPoint* point);
QSDX_API int QsDx_SetKeepFrontPoint(void* handle, int keep);
/** -59985 null out. */
QSDX_API int QsDx_GetKeepFrontPoint(void* handle, unsigned char* keep);
/** Copies the current line's float pixels with the copy rule; -79989 no tool or line (no other checks). */
QSDX_API int QsDx_GetLaser2DFResult(void* handle, SQsDx2DPositionF* pixels, int* count);

/** Height filter {-99999999999, height} on Z filter 16 (32 on a calibrated tool). */
QSDX_API int QsDx_ConfigLaserLineFilterHeight(void* handle, double height);
/** -79931 null out. */
QSDX_API int QsDx_GetLaserLineFilterHeight(void* handle, double* height);
/** For filter 16 the range must lie in the sensor's work range when one is set (-79993). */
QSDX_API int QsDx_SetLaserLineFilterRange(void* handle, int filter, double* range);
QSDX_API int QsDx_GetLaserLineFilterRange(void* handle, int filter, double* range);
QSDX_API int QsDx_EnableLaserLineFilter(void* handle, int filter, int on);
QSDX_API bool QsDx_IsEnableLaserLineFilter(void* handle, int filter, int* status);
QSDX_API int QsDx_EnableLaserLineFilterHeight(void* handle, int on);
QSDX_API bool QsDx_IsEnableLaserLineFilterHeight(void* handle, int* status);
QSDX_API int QsDx_ConfigLaserLineMaxDeviation(void* handle, double deviation);
/** Position of the first line of a scan. */
QSDX_API int QsDx_ConfigLaserBeginOffsetValue(void* handle, double offset);
QSDX_API int QsDx_ConfigLaserObjRunSpeedValue(void* handle, double speed); /* mm/s */
/* The getters below return 0 after the checks; -59985 for a null out pointer (tested first). */
QSDX_API int QsDx_GetLaserObjRunSpeedValue(void* handle, double* speed);
QSDX_API int QsDx_ConfigLaserRollerRadius(void* handle, double radius);
QSDX_API int QsDx_GetLaserRollerRadius(void* handle, double* radius);
QSDX_API int QsDx_SetPointCloudProcMode(void* handle, int mode);
QSDX_API int QsDx_GetPointCloudProcMode(void* handle, int* mode);
QSDX_API int QsDx_SetLaserObjRunDirection(void* handle, int direction);
QSDX_API int QsDx_GetLaserObjRunDirection(void* handle, int* direction);
QSDX_API int QsDx_SetLaserLineFixedStep(void* handle, double step);
QSDX_API int QsDx_GetLaserLineFixedStep(void* handle, double* step);
QSDX_API int QsDx_SetLaserEncoderParamType(void* handle, int type);
QSDX_API int QsDx_GetLaserEncoderParamType(void* handle, int* type);
QSDX_API int QsDx_SetLaserEncoderResolution(void* handle, int resolution);
QSDX_API int QsDx_GetLaserEncoderResolution(void* handle, int* resolution);
QSDX_API int QsDx_SetLaserEncoderDistancePerPulse(void* handle, double distance);
QSDX_API int QsDx_GetLaserEncoderDistancePerPulse(void* handle, double* distance);
QSDX_API int QsDx_SetLaserCaptureInterval(void* handle, int interval);
QSDX_API int QsDx_GetLaserCaptureInterval(void* handle, int* interval);
QSDX_API int QsDx_EnableFillLaserPoint(void* handle, int on);
QSDX_API int QsDx_IsEnableFillLaserPoint(void* handle, unsigned char* on);
/** Lines per delivery; -59998 above 10000; -79971 while the device detects. */
QSDX_API int QsDx_SetOutputLaserLinesEachTime(void* handle, int lines);
QSDX_API int QsDx_GetOutputLaserLinesEachTime(void* handle, int* lines);

/* Laser-line automatic detection. */

/**
 * Starts automatic detection of the laser-line tool; every line goes to
 * callback until the stop or until the capture distance ends the scan (the
 * status callback then gets 9, and 10 when the device has wound down).
 * With automatic dust-cover control the cover is opened first and the call
 * waits until the colour camera's exposure has settled (bounded by the
 * sensor's settle time).
 * @param[in] callback  runs on the device's process worker, frames in order; the
 *                      points are lent until it returns; must not be null. Do not
 *                      stop, end or close from inside it (-79971).
 * @return the tool's start status; -60000; -79995; -79978 null callback; -89995 no
 *         tool begun; -79971 automatic detection already running.
 */
QSDX_API int QsDx_StartAutoDetect(void* handle, int unused, QsDxLaserResultCallBack callback, void* user);

/**
 * As QsDx_StartAutoDetect, each line as an SQsLaserLineDataEx in point type
 * dataType (3 to 6 switch the device's colour data on); flip 1 negates y.
 */
QSDX_API int QsDx_StartAutoDetectEx(void* handle, int dataType, int flip, QsDxLaserLineCallBack callback, void* user);

/**
 * Stops automatic detection (stream stop) and waits, bounded, for the device
 * to wind down. No result callback runs after it returns.
 * @return the stop's status; -60000; -79995; -59995 no tool begun; -79971 a swing
 *         motor in scan mode 1 is scanning (the scan ends the detection itself), or
 *         called from inside a result callback.
 */
QSDX_API int QsDx_StopAutoDetect(void* handle);

/**
 * QsDx_StartAutoDetectEx inside the device's tracking-scan mode: the stored
 * tracking-scan settings are applied first (their code is returned when that
 * fails); a failing start leaves the device out of tracking-scan mode again.
 */
QSDX_API int QsDx_StartAutoDetectForTracking(void* handle, int dataType, int flip, QsDxLaserLineCallBack callback,
                                             void* user);

/** QsDx_StopAutoDetect, then the settings from before the tracking start; the stop's status. */
QSDX_API int QsDx_StopAutoDetectForTracking(void* handle);

/* ---- end device settings and laser-line tool settings ---- */

/* ---- maintenance, debug and device debug-data dump ---- */
/*
 * Maintenance forwarders, debug switches and the debug-data dump of a laser
 * sensor. Unless a function says otherwise it blocks on the caller's thread
 * for one request to the sensor (bounded by the reply wait, 5000 ms), is
 * thread-safe, and returns 0, a negative library code, or the sensor's own
 * (positive) code unchanged; test for 0. Codes of the command channel:
 * -79996 offline, -79997 no reply in time, -79929 reply of the wrong size.
 * Flags are passed as int; only their low byte is used.
 */
#define QSDX_E_NULL_DATA (-79931)       /* null or empty path, or null data with a length */
#define QSDX_E_DAMAGED (-89997)         /* damaged record, list or package */

/**
 * Writes length bytes to the device's custom-data area 4.
 * @return 0; -60000; -79995 null handle; -79993 null data with a length; -80000
 *         the device has no such area (a laser sensor has none); the device's status.
 */
QSDX_API int QsDx_WriteCustomData(void* handle, const unsigned char* data, int length);
/**
 * Reads at most *length bytes of custom-data area 4 into buffer; *length keeps
 * the count asked for.
 * @return as QsDx_WriteCustomData; -79993 for a null length pointer.
 */
QSDX_API int QsDx_ReadCustomData(void* handle, unsigned char* buffer, unsigned int* length);
/**
 * The image-data mode in force (0 laser data, 1 images, ...), a host value.
 * @param[out] status  optional: 0, -60000, -79995, -80000 (no laser-eye device).
 * @return the mode, 0 when it cannot be read.
 */
QSDX_API int QsDx_GetTessilImageDataMode(void* handle, int* status);
/** The image-data mode in force; 0 before QsDx_Init, for a null handle or another device. */
QSDX_API int QsDx_QueryCurDataMode(void* handle);
/**
 * Whether the swing motor turns back to its stop angle by itself at the end of a
 * scan (a host switch, on at open).
 * @return 0; -60000; -79995; -80000 no laser-eye device.
 */
QSDX_API int QsDx_EnableAutoRotateSwingToStopAngle(void* handle, int enable);
/**
 * The switch of QsDx_EnableAutoRotateSwingToStopAngle (1 on, 0 off).
 * @param[out] status  optional; written only on failure: -60000, -79995, -80000.
 */
QSDX_API unsigned char QsDx_IsEnableAutoRotateSwingToStopAngle(void* handle, int* status);
/** The sensor's project type; -60000; -79995; 0 when the device is not a laser sensor. */
QSDX_API int QsDx_GetProjectType(void* handle);
/**
 * Sends length bytes to the sensor's embedded Linux system (message 20).
 * @return 0; -60000; -79995 null handle or not a laser sensor; -79931 null data
 *         with a length; a channel or sensor code.
 */
QSDX_API int QsDx_SendDataToPeta(void* handle, const unsigned char* data, unsigned int length);
/** Switches the sensor's embedded Linux system on (non-zero) or off; codes as QsDx_SendDataToPeta. */
QSDX_API int QsDx_ActivePetaLinux(void* handle, int enable);
/**
 * Sends length bytes to the sensor's processing system in chunks of 2 MiB
 * (2,097,152 bytes) between a begin and an end; a refused chunk ends the
 * transfer with its code. Codes as QsDx_SendDataToPeta.
 */
QSDX_API int QsDx_SendCustomDataToPS(void* handle, const unsigned char* data, unsigned int length);
/** Switches the processing-system channel on (non-zero) or off; codes as QsDx_SendDataToPeta. */
QSDX_API int QsDx_ActivePSChannel(void* handle, int enable);

/**
 * Debug functions. Without the sensor's debug service (before QsDx_Init, null
 * handle, not a laser sensor) they return -80000 unless stated.
 */
/** Free frame rate on (non-zero) or off. @return 0; -60000; -79995; -80000; -79971 while detecting; a sensor code. */
QSDX_API int QsDx_EnableFreeFrameRate(void* handle, int enable);
/** C-mode image display on or off. @return 0; -60000; -79995; -80000; a sensor code. */
QSDX_API int QsDx_EnableCModeImage(void* handle, int enable);
/** The sensor's Ethernet send data length in bytes. @return 0; -80000; a sensor code. */
QSDX_API int QsDx_SetEthSendDataLength(void* handle, unsigned int length);
/** The three swing interrupt counters into counters[3]. @return 0; -80000; -59998 null counters; a sensor code. */
QSDX_API int QsDx_GetSwingInterruptInfo(void* handle, unsigned int* counters);
/** The sensor's swing log on or off. @return 0; -80000; a sensor code. */
QSDX_API int QsDx_EnableSwingLog(void* handle, int enable);
/** Writes every swing log line to the library's log (level 3), the newest first; one request per line. */
QSDX_API void QsDx_PrintSwingLog(void* handle);
/** The number of swing log lines (32 when the sensor does not answer); 0 without the debug service. */
QSDX_API int QsDx_GetSwingLogCount(void* handle);
/**
 * Swing log line index into text, a buffer of at least 256 bytes; a longer line
 * is cut to 255 characters and always terminated.
 * @return 0; -80000; -59998 null text; a sensor code.
 */
QSDX_API int QsDx_GetPSSwingLog(void* handle, int index, char* text);
/**
 * The sensor's real-time clock status word (0 when it cannot be read).
 * @param[out] status  optional: the read's status; -80000 without the debug service.
 * @return the status word; 0 without the debug service.
 */
QSDX_API int QsDx_GetRTCStatus(void* handle, int* status);
/** Sets the host's debug-mode switch of the sensor (no request). @return 0; -80000. */
QSDX_API int QsDx_EnterDebugMode(void* handle, int enter);
/** The debug-mode switch (1 on). @param[out] status  optional: 0 or -80000. */
QSDX_API unsigned char QsDx_IsEnterDebugMode(void* handle, int* status);

/*
 * Progress and cancel receiver of debug-data saves, implemented by the caller;
 * not reference-counted and never released by the library. Both operations are
 * called on the saving thread (the caller's, for the device dump).
 */
#ifdef __cplusplus
class IQsDebugSaveProgress
{
public:
    /** Bytes done of the total (both from the save's estimate; done is not clamped). */
    virtual void OnProgress(unsigned int done, unsigned int total) = 0;
    /** False asks the save to stop. */
    virtual bool IsContinue() = 0;
    virtual ~IQsDebugSaveProgress() {}
};
#else
typedef struct IQsDebugSaveProgress IQsDebugSaveProgress;
#endif

/**
 * The byte total of QsDx_SaveDeviceDebugInfo for this sensor, its progress
 * total: 128, plus W x H x 4 with a colour camera, plus two forward maps of
 * W x H x 8 (W x H the full resolution in pixels).
 * @return the total in bytes; 0 before QsDx_Init, for a null handle or another device.
 */
QSDX_API unsigned int QsDx_QueryDeviceDebugDataTotleSize(void* handle);
/**
 * Writes what the sensor needs to be reproduced off-line into the sub-folder
 * of folder named after the device id (made when missing, reused and
 * overwritten when present): ForeQMatrix.xml, ForwardMapDataLeft.txt,
 * ForwardMapDataRight.txt (one line per pixel: two values in pixels, "-1" for
 * none), Other.txt (resolution and scan settings), and with a colour camera
 * ForwardMapDataCenter.txt in folder itself. The device id is used as one
 * folder name: separators and control characters become "_", an empty id or
 * "." or ".." becomes "device"; a device folder that is a symbolic link is
 * refused, and no file is written through a symbolic link.
 * @param folder       an existing folder (path up to 255 characters in all).
 * @param progress     optional; asked IsContinue and told OnProgress at most once
 *                     per interval_ms between map rows, and once more at the end
 *                     (done = total) unless folder does not exist.
 * @param interval_ms  least time between two reports, in milliseconds (0: every row).
 * @return 0 (also after a cancel: the file in hand keeps what was written and no
 *         further file is written); -60000; -79995; -80000 not a laser sensor;
 *         -79931 null or empty folder; -59998 the device folder is a symbolic link;
 *         -1 folder does not exist or the device folder cannot be made.
 * Thread: the caller's; blocks for the whole dump.
 */
QSDX_API int QsDx_SaveDeviceDebugInfo(void* handle, const char* folder, IQsDebugSaveProgress* progress,
                                      double interval_ms);

/* ---- end maintenance, debug and device debug-data dump ---- */


/* ---- swing motor, servo, dust cover and linear actuator ---- */
/*
 * The swing motor sweeps the laser line over the scene; a dust cover in front
 * of the cameras is moved by a servo (device registers) or by a linear
 * actuator on the swing motor's board. Units: angles in degrees (the motor's
 * position in tenths of a degree where said), angle speeds in the motor's
 * speed units (QsDx_GetSwingAngleSpeedRange gives the range), times in
 * milliseconds, distances in the unit of the sensor's working range (mm).
 * Servo pulse widths and the servo cycle are counts of the servo register
 * (construction values: closed 200000, open 50000, cycle 2000000).
 *
 * Common codes: -60000 not initialised; -79995 null, closed or unknown handle,
 * or a device that is not a laser sensor; -80000 no swing motor (swing
 * functions) or no linear actuator; -79971 busy (automatic detection runs);
 * -79942 the motor or cover did not become idle within 8000 ms; -79945 a value
 * beyond the motor's limits. Codes of the motor board, the sensor and the
 * app-data store pass through unchanged. Getters that return a value write the
 * status to the optional trailing status pointer.
 * Threads: reentrant; calls on one device are serialised by the device. Calls
 * that wait for the motor (rotate, reboot, cover moves) block the caller; do
 * not call them from inside a result callback.
 */
#define QSDX_E_SWING_OTHER (-79943)          /* motor driver reports another fault */
#define QSDX_E_SWING_NOT_IDLE (-79942)       /* motor or cover not idle in time */
#define QSDX_E_SWING_ENCODER (-79941)        /* encoder fault */
#define QSDX_E_SWING_PROTECT (-79940)        /* motor driver protection */
#define QSDX_E_SWING_MOTOR (-79936)          /* motor fault */
#define QSDX_E_SWING_LINK_CHECK (-79916)     /* the motor board's link check failed */
#define QSDX_E_COVER_NOT_CLOSED (-79908)     /* cover reply 1 to a move */
#define QSDX_E_COVER_FAULT (-79907)          /* the cover reports a fault */
#define QSDX_E_COVER_SCANNING (-79906)       /* cover move refused while a swing scan runs */
#define QSDX_E_COVER_OPEN_BLOCKED (-79905)   /* the cover could not open */
#define QSDX_E_COVER_CLOSE_BLOCKED (-79904)  /* the cover could not close */
#define QSDX_E_COVER_MOVING (-79903)         /* the cover is still moving */
#define QSDX_E_COVER_GROUP (-79902)          /* cover fault group, other */
#define QSDX_E_COVER_GROUP_1 (-79901)
#define QSDX_E_COVER_GROUP_2 (-79900)
#define QSDX_E_COVER_GROUP_4 (-79899)
#define QSDX_E_COVER_GROUP_8 (-79898)
#define QSDX_E_FILE_UNREADABLE (-89981)      /* a file that cannot be read */

/** Motor limits, angles (degrees) and speeds (motor units). 36 bytes. */
typedef struct SQsSwingMotorDevInfo {
    int32_t nMotorRange;     /* travel, degrees */
    int32_t nMaxAngle;       /* largest angle, degrees */
    int32_t nMinAngleSpeed;
    int32_t nMaxAngleSpeed;
    int32_t nStartAngle;     /* scan start, degrees */
    int32_t nEndAngle;       /* scan end, degrees */
    int32_t nAngleSpeed;     /* scan speed */
    int32_t nStopAngle;      /* parking angle while scanning is off, degrees */
    float fEndAngleThres;    /* degrees */
} SQsSwingMotorDevInfo;

/** Colour-camera settle after the cover opens (12 bytes). Construction values 500, 2000, 10. */
typedef struct SQsAutoCoverControlParam {
    unsigned int nStepTimeMs;    /* ms between two exposure checks */
    unsigned int nTimeLimitMs;   /* ms after which waiting stops */
    unsigned int nStablePercent; /* percent of exposure change under which the camera counts as settled */
} SQsAutoCoverControlParam;

/** Servo status: which pulse width a setting addresses. */
typedef enum EQsServoStatusType { keServoStatus_Close = 0, keServoStatus_Open = 1 } EQsServoStatusType;

/* -- swing motor -- */
/** 1 when the sensor has a swing motor; the query's code to status (-80000 without one). */
QSDX_API unsigned char QsDx_IsSupportSwingMotor(void* handle, int* status);
/**
 * Sets the working distance range (mm) the motor's scan fits the detect ROI to.
 * @return 0; -79993 outside the sensor's maximum working range (when it states one).
 */
QSDX_API int QsDx_SetSwingMotorWorkRange(void* handle, double nearDistance, double farDistance);
/** The working distance range (mm); -79993 null out. */
QSDX_API int QsDx_GetSwingMotorWorkRange(void* handle, double* nearDistance, double* farDistance);
/** Scanning on (non-zero) or off; -79971 while detecting. */
QSDX_API int QsDx_EnableSwingMotor(void* handle, int on);
/** As QsDx_EnableSwingMotor with the second switch of the service passed as given. */
QSDX_API int QsDx_EnableSwingMotorEx(void* handle, int on, int param);
QSDX_API unsigned char QsDx_IsEnableSwingMotor(void* handle, int* status);
/** The motor board's laser line on or off (waits, bounded, until the board follows). */
QSDX_API int QsDx_EnableLaserLight(void* handle, int on);
/** The laser line's switch; 0 also when the query fails (no status). */
QSDX_API unsigned char QsDx_IsEnableLaserLight(void* handle);
/** Laser level 0..1000; -79945 above. */
QSDX_API int QsDx_SetLaserLight(void* handle, unsigned int level);
QSDX_API unsigned int QsDx_GetLaserLight(void* handle, int* status);
/** Scan speed (motor units, see QsDx_GetSwingAngleSpeedRange); -79945 outside the range. */
QSDX_API int QsDx_SetSwingAngleSpeed(void* handle, int speed);
/** -79993 null out. */
QSDX_API int QsDx_GetSwingAngleSpeed(void* handle, int* speed);
/** -79993 null out. */
QSDX_API int QsDx_GetSwingAngleSpeedRange(void* handle, int* minSpeed, int* maxSpeed);
/** Start and end angle of the scan (degrees, at least 10 apart, at most the largest angle); -79945 otherwise. */
QSDX_API int QsDx_SetSwingMotorAngle(void* handle, int startAngle, int endAngle);
/** -79993 null out. */
QSDX_API int QsDx_GetSwingMotorAngle(void* handle, int* startAngle, int* endAngle);
QSDX_API int QsDx_SetSwingCurPosToMotorStartPos(void* handle);
QSDX_API int QsDx_SetSwingCurPosToMotorEndPos(void* handle);
/** Turns to an angle (degrees) and waits until the motor is idle; -79945 beyond the largest angle. */
QSDX_API int QsDx_RotateSwing(void* handle, float angle);
/** Turns to the scan's home side and waits until the motor is idle. */
QSDX_API int QsDx_RotateSwingToStartPos(void* handle);
/** Scan mode 0 to 2 (-59998 otherwise); -79971 while detecting. */
QSDX_API int QsDx_SetSwingScanMode(void* handle, int mode);
/** The scan mode; 0 when the query fails. */
QSDX_API int QsDx_GetSwingScanMode(void* handle);
/** -79993 null out. */
QSDX_API int QsDx_GetSwingMotorInfo(void* handle, SQsSwingMotorDevInfo* info);
/** The motor's angle in degrees; 0.0 after a failure. */
QSDX_API float QsDx_GetSwingCurAngle(void* handle, int* status);
/** Pause at each end of the sweep, ms (at least 500; -79945 below). */
QSDX_API int QsDx_SetSwingStopTime(void* handle, unsigned int timeMs);
/** One step of the board to the left / right. */
QSDX_API int QsDx_SwingMoveLeft(void* handle);
QSDX_API int QsDx_SwingMoveRight(void* handle);
/** The current position becomes the zero / the left limit / the right limit. */
QSDX_API int QsDx_SetSwingZeroPos(void* handle);
QSDX_API int QsDx_SetSwingLeftLimit(void* handle);
QSDX_API int QsDx_SetSwingRightLimit(void* handle);
/** Parking angle while scanning is off (degrees; -79945 above the largest angle). */
QSDX_API int QsDx_SetSwingStopAngle(void* handle, int angle);
/** Degrees; 0 when the query fails. */
QSDX_API int QsDx_GetSwingStopAngle(void* handle, int* status);
/** Home side of the scan: 0 the start angle, any other value the end angle; the query's code. */
QSDX_API int QsDx_SetSwingRotateDirect(void* handle, int direction);
/** -79993 null out (tested first); else the query's code. */
QSDX_API int QsDx_GetSwingRotateDirect(void* handle, int* direction);
/** The motor board's version code; 0 when the query fails. */
QSDX_API int QsDx_GetSwingVersionCode(void* handle);
/**
 * The raw status word of the motor board, the exchange's status to swingStatus.
 * When the query fails: its code to swingStatus and 0, or the code itself when
 * swingStatus is null.
 */
QSDX_API int QsDx_QuerySwingStatus(void* handle, int* swingStatus);
/** Motor settings are kept in the board's flash (non-zero) or not. */
QSDX_API int QsDx_EnableSaveSwingParam(void* handle, int on);
/** The check of scan speeds against the fast limit of newer boards; 0. */
QSDX_API int QsDx_EnableCheckSwingAngleSpeed(void* handle, int on);
/** 0 with the switch; -79993 null out. */
QSDX_API int QsDx_IsEnableCheckSwingAngleSpeed(void* handle, unsigned char* on);
/** Speed of the turns to the parking and start positions (motor units); -79945 outside the range. */
QSDX_API int QsDx_SetSwingBackAngleSpeed(void* handle, int speed);
/** -79993 null out. */
QSDX_API int QsDx_GetSwingBackAngleSpeed(void* handle, int* speed);
/** The parking turn is skipped when the motor is closer than this to the parking angle (degrees). */
QSDX_API int QsDx_SetRoateAngleThres(void* handle, float threshold);
QSDX_API float QsDx_GetRoateAngleThres(void* handle, int* status);
/** The swing encoder's count (register). Handle first. */
QSDX_API unsigned int QsDx_GetSwingEncode(void* handle, int* status);

/* -- motor board maintenance (-80000 without the board's maintenance side) -- */
/** Speed-loop gains (low 8 bits of each); waits until the motor is idle. */
QSDX_API int QsDx_SetSpeedPI(void* handle, int p, int i);
/** Either out may be null. */
QSDX_API int QsDx_GetSpeedPI(void* handle, unsigned char* p, unsigned char* i);
/** Current-loop gains (low 8 bits of each); waits until the motor is idle. */
QSDX_API int QsDx_SetCurrentPI(void* handle, int p, int i);
QSDX_API int QsDx_GetCurrentPI(void* handle, unsigned char* p, unsigned char* i);
/** The board's own gain adjustment: 1 on, any other value off. */
QSDX_API int QsDx_EnableSwingAdjustPI(void* handle, int on);
/** Turns to the end angle (waiting), then reboots the board; the reboot's status. */
QSDX_API int QsDx_RebootSwing(void* handle);
/**
 * Sends a firmware file (path) to the motor board in chunks of 32 bytes; an
 * empty file sends only the begin and the end. No progress report. The board
 * checks the file and switches over by itself.
 * @return 0; -79931 null or empty path; -89981 file cannot be read; -60000 the
 *         board refused a chunk (the transfer stops; nothing is committed); an
 *         exchange error (e.g. -79997) when the board stops answering.
 */
QSDX_API int QSDX_UpdateSwing(void* handle, const char* path);
QSDX_API int QSDX_ResetSwing(void* handle);
/** Starts the motor's zero search. */
QSDX_API int QSDX_FindMotorZero(void* handle);
QSDX_API int QSDX_MotorSelfCheck(void* handle);
/** Speed factor (the board keeps it in 1/1024); waits until the motor is idle; -79945 not finite. */
QSDX_API int QsDx_SetSwingSpeedFactor(void* handle, float factor);
/** 0 when the board answers the link check; -79916 otherwise. */
QSDX_API int QsDx_CheckSwingSPIComm(void* handle);

/* -- dust cover and IO control -- */
/** 1 when the sensor has a cover (servo or linear actuator). Initialisation first. */
QSDX_API unsigned char QsDx_IsSupportCoverCamera(void* handle, int* status);
/**
 * Closes (non-zero) or opens (0) the cover and waits until it stands still
 * (the servo move takes about 550 ms with the construction values).
 * @return 0; -79906 with a linear actuator while a swing scan runs; cover fault codes.
 */
QSDX_API int QsDx_CoverCamera(void* handle, int close);
/** 1 when the cover is closed. Handle first (null handle: -79995 even before initialisation). */
QSDX_API unsigned char QsDx_IsCoverCamera(void* handle, int* status);
/** Closes the cover at the end of each automatic detection and waits for the colour camera after opening. */
QSDX_API int QsDx_EnableAutoCoverControl(void* handle, int on);
QSDX_API unsigned char QsDx_IsEnableAutoCoverControl(void* handle, int* status);
/** Whether the sensor has the cover input. */
QSDX_API unsigned char QsDx_IsSupportIOControl(void* handle, int* status);
/** The cover follows the sensor's input (non-zero) or not. */
QSDX_API int QsDx_EnableIOControl(void* handle, int on);
/** The switch; 1 together with the error when the sensor refuses the read. */
QSDX_API unsigned char QsDx_IsEnableIOControl(void* handle, int* status);
/** Debounce threshold of the cover input (sensor counts). */
QSDX_API int QsDx_SetIOControlDbcTh(void* handle, unsigned int threshold);
/** 1000 on failure. */
QSDX_API unsigned int QsDx_GetIOControlDbcTh(void* handle, int* status);
/** Stores the current servo settings as cover configuration type 0..2 (-59998 otherwise) and selects it. */
QSDX_API int QsDx_SaveDustCoverConfigType(void* handle, int type);
/** Applies cover configuration type 0..2 (-59998 otherwise); the cover keeps its state. */
QSDX_API int QsDx_ApplyDustCoverConfigType(void* handle, int type);
/** The configuration type in use. */
QSDX_API int QsDx_QueryDustCoverConfigType(void* handle, int* status);
/** 1 when a configuration type is stored (status 0). */
QSDX_API unsigned char QsDx_IsSupportApplyDustCoverConfig(void* handle, int* status);

/* -- camera servo (pulse widths and cycle in servo counts; outs: -59998 when null) -- */
QSDX_API int QsDx_SetCameraServoPola(void* handle, unsigned int polarity);
QSDX_API int QsDx_GetCameraServoPola(void* handle, unsigned int* polarity);
/** The pulse width of servo status 0 (closed) or 1 (open); -79993 other statuses. */
QSDX_API int QsDx_SetCameraServoStatusPlusWidth(void* handle, int status, unsigned int width);
QSDX_API int QsDx_GetCameraServoStatusPlusWidth(void* handle, int status, unsigned int* width);
/** The servo cycle (pulse period, counts). */
QSDX_API int QsDx_SetCameraServoSpeedCycle(void* handle, unsigned int cycle);
QSDX_API int QsDx_GetCameraServoSpeedCycle(void* handle, unsigned int* cycle);
/** Step delay at the start and end of a cover move, ms. */
QSDX_API int QsDx_SetCameraServoWaitTime(void* handle, unsigned int timeMs);
QSDX_API int QsDx_GetCameraServoWaitTime(void* handle, unsigned int* timeMs);
/** Steps of a cover move (0: straight to the end width). */
QSDX_API int QsDx_SetCameraServoMoveCount(void* handle, unsigned int count);
QSDX_API int QsDx_GetCameraServoMoveCount(void* handle, unsigned int* count);
/** Sets the servo's current pulse width. */
QSDX_API int QsDx_SetCameraServoPlusWidth(void* handle, int width);
QSDX_API int QsDx_SetCameraServoDefaultPlusWidth(void* handle, unsigned int width);
QSDX_API int QsDx_GetCameraServoDefaultPlusWidth(void* handle, unsigned int* width);
/** Records that a servo is fitted (kept in the sensor). */
QSDX_API int QsDx_InstallServoMotor(void* handle, int installed);
QSDX_API bool QsDx_IsInstallServoMotor(void* handle, int* status);
QSDX_API int QsDx_SetAutoCoverControlParam(void* handle, SQsAutoCoverControlParam param);
/** 0; -59998 null out. */
QSDX_API int QsDx_GetAutoCoverControlParam(void* handle, SQsAutoCoverControlParam* param);

/* -- linear actuator (-80000 without one; getters return -1 when not read, handle first) -- */
/** The rounds are fixed by the actuator: -79931. */
QSDX_API int QsDx_SetOpenCoverRound(void* handle, int rounds);
QSDX_API int QsDx_GetOpenCoverRound(void* handle, int* status);
/** Opening angle in percent of the travel, 1..100 (-79931 otherwise). */
QSDX_API int QsDx_SetDustOpenAngle(void* handle, int angle);
QSDX_API int QsDx_GetDustOpenAngle(void* handle, int* status);
/** Offset of the closed position in actuator steps (16 bits, signed). */
QSDX_API int QsDx_SetCloseCoverOffset(void* handle, int offset);
QSDX_API int QsDx_GetCloseCoverOffset(void* handle, int* status);
/** Tells the motor board that an actuator is fitted (non-zero) or not. */
QSDX_API int QsDx_SetSupportLinearActuatorDevice(void* handle, int supported);
/** Starts the actuator's zero search (no wait) / the manual zero search. */
QSDX_API int QsDx_LinearActuatorFindZero(void* handle);
QSDX_API int QsDx_LinearActuatorMFindZero(void* handle);
/** The actuator's cover switch; 0 (the device's answer is not reported). */
QSDX_API int QsDx_EnableLinearActuatorCover(void* handle, int on);
/** Status 0 once the checks pass. */
QSDX_API unsigned char QsDx_IsEnableLinearActuatorCover(void* handle, int* status);
/** Stores the actuator's current position as the closed one. */
QSDX_API int QsDx_LinearActuatorSaveClosePos(void* handle);
QSDX_API unsigned char QsDx_IsSupportLinearActuatorCover(void* handle, int* status);
/* ---- end swing motor, servo, dust cover and linear actuator ---- */


/* ---- recording and diagnostics: library objects and switches ---- */
#define QSDX_E_ALGO_LIB_NOT_LOADED (-89991) /* the algorithm library cannot be loaded */

/** Width and height of an image, in pixels. */
typedef struct SQsDxResolution
{
    int32_t nWidth;
    int32_t nHeight;
} SQsDxResolution;

/**
 * Hands out one of the library's own objects by id (C++ callers cast *out):
 * 50000 the debug profile (IQsDebugProfile; owned by the library: neither
 * release nor delete it), 50002 a new algorithm factory, 50004 a new device
 * enumerator, 50006 a new TCP server, 50007 a new TCP client (each with one
 * reference for the caller), 50003 a new device-information helper (the caller
 * deletes it), 50005 the memory-block pool and 50008 the surface pool (a
 * reference added). 50000 and 50004..50009 need QsDx_Init (-60000 otherwise).
 * 0 with *out written; -59998 for a null out; -80000 for an unknown id (*out
 * untouched) or when nothing could be made (50001, the integral meter, and
 * 50009, the Ethernet configuration, are not part of this library).
 */
QSDX_API int QsDx_QueryInterface(int id, void** out);
/** The handle's device object with a reference (the caller releases it); null before QsDx_Init or for a null or unknown handle. */
QSDX_API void* QsDx_QueryHandle(void* handle);
/** The device's core object without a reference; null when it has none (the laser sensor has none). */
QSDX_API void* QsDx_QueryEyeHandle(void* handle);
/** A new core-data reader of the device with one reference in *reader; 0, -60000, -79995, -59998 for a null out, -80000 when none is made. */
QSDX_API int QsDx_QueryDeviceData(void* handle, void** reader);
/**
 * The named entry of the application's algorithm library for the device.
 * -60000, -79995, -80000 for a device not found; otherwise -89991: no
 * algorithm library can be loaded (*out set to null). text: 64 bytes or null.
 */
QSDX_API int QsDx_QueryAIObject(void* handle, const char* name, void** out);
QSDX_API int QsDx_QueryAIObjectEx(void* handle, const char* name, void** out, char* text);
/** The core object of the algorithm of the handle's tool of detectType, no reference; null without such a tool or algorithm. */
QSDX_API void* QsDx_QueryAlgoCore(void* handle, unsigned int detectType);
/** The working image size (pixels); 0, -60000, -79995, -59998 for a null out. */
QSDX_API int QsDx_GetResolution(void* handle, SQsDxResolution* res);
/** The sensor's full image size (pixels); 0, -60000, -79995, -59998 for a null out. */
QSDX_API int QsDx_GetOriResolution(void* handle, SQsDxResolution* res);
/** No device is reset: -60000, -79995, otherwise -80000. */
QSDX_API int QsDx_ResetDevice(void* handle);
/** The full record of a found device (by its key); -60000, -59998 for a null pointer, else the lookup's status (0 with detail untouched when no search has run). */
QSDX_API int QsDx_QueryDeviceDetailDesc(const SQsDxBivaneInfo* info, SQsDxEyeDeviceInfoEx* detail);
/** Resets a binocular device through its plug-in; -60000, else the plug-in's status. */
QSDX_API int QsDx_ResetBivaneDevice(SQsDxBivaneDeviceInfoEx* info);
/** Frees memory blocks the library no longer uses; 0 or -60000. */
QSDX_API int QsDx_SysIdleProc(void);
/** Bytes held by the library's memory-block pool; status (optional) 0, -60000 or -1. */
QSDX_API unsigned long long QsDx_GetUsingMemorySize(int* status);
/**
 * Log lines up to level are written to standard error (1 error, 2 warning,
 * 3 information, 4 detail; 0 writes none). flags is reserved. Nothing before
 * QsDx_Init; QsDx_Init sets level 2.
 */
QSDX_API void QsDx_SetLogLevel(int level, int flags);
/** The device search goes out on every network card (non-zero) or not; 0 or -60000. */
QSDX_API int QsDx_EnableSDKEveryNetSearch(unsigned char enable);
/** Kept switch of the automatic swing-ROI change; the library does not read it. */
QSDX_API void QsDx_EnableAutoChangeSwingROI(unsigned char enable);
/** Keeps the caller's pointer (replacing an earlier one); the library never calls it. */
QSDX_API void QsDx_RegisterDumpCB(void* callback);
/* ---- end recording and diagnostics: library objects and switches ---- */

/* ---- recording and diagnostics: laser data files ---- */
#define QSDX_E_NULL_LASER_FILE (-89974) /* null laser file object */
#define QSDX_E_NULL_LASER_DATA (-89973) /* null laser line to write */
#define QSDX_E_LASER_FILE_WRITE (-89970) /* the laser file could not be written whole */

/** Laser file types (the extension tells them apart). */
#define QSDX_LASER_FILE_BINARY 1 /* ".qslf" */
#define QSDX_LASER_FILE_TEXT 2   /* ".qslt" */

/** One laser point: x, y, z in mm and a colour word (bytes R, G, B, A from bit 0). */
typedef struct SQsDxLaserFilePoint { float x; float y; float z; uint32_t nColor; } SQsDxLaserFilePoint;

/**
 * One recorded laser line. Writing takes nPointCount points from pPoints;
 * reading fills at most nCapacity points into the caller's pPoints and sets
 * nPointCount to the line's own count.
 */
typedef struct SQsDxLaserFileLine
{
    uint64_t nTimeStamp;          /* in the sensor's time-stamp steps */
    uint32_t nEncoder;            /* encoder count */
    int32_t nPointCount;
    SQsDxLaserFilePoint* pPoints;
    int32_t nCapacity;            /* reading: points that pPoints holds */
} SQsDxLaserFileLine;

/** The laser file type of a path by its extension; 0 when it is not one. */
QSDX_API int QsDx_IsSupportLaserType(const char* path);
/** A new laser file object of type (QSDX_LASER_FILE_...), closed by QsDx_CloseLaserFile; null for another type. */
QSDX_API void* QsDx_CreateLaserFile(int type);
/**
 * key 1 sets the scan speed (a double at value, size 8, mm/s) that the next
 * file written holds; key 2 copies the speed of the file read into the double
 * at value. 0; -89974 null file; -59998 another key or size, or null value.
 */
QSDX_API int QsDx_SetLaserFileParam(void* file, int key, void* value, int size);
/**
 * mode 0 reads, 1 writes (created or truncated; a symbolic link is not
 * followed); flags reserved (0). 0; -89974 null file; -59998 bad mode or
 * null path; -89981 the file cannot be opened; -89997 not a laser file of this type.
 */
QSDX_API int QsDx_OpenLaserFile(void* file, const char* path, int mode, int flags);
/** Appends one line; 0; -89974 null file; -89973 null data; -59998 bad count; -89981 not open for writing; -89970 write failed. */
QSDX_API int QsDx_WriteLaserFile(void* file, SQsDxLaserFileLine* data);
/**
 * Reads the next line: its number from 1; 0 at the end of the file, and for
 * a null file or data; -59998 when the line has more points than nCapacity
 * (nPointCount tells how many; the line is skipped); -89997 a cut or damaged
 * line (the file is never read past its end; later reads answer the same);
 * -89981 not open for reading.
 */
QSDX_API long long QsDx_ReadLaserFile(void* file, SQsDxLaserFileLine* data);
/** Closes and frees the file object (do not use it afterwards); 0, -89974 null file, -89970 what was written did not reach the file whole. */
QSDX_API int QsDx_CloseLaserFile(void* file);
/* ---- end recording and diagnostics: laser data files ---- */

#ifdef __cplusplus
}
#endif

#endif /* QSDXSDK_H */
