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

/* Detect ROI, exposure, gain and frame rate. A binocular device (kind 1) is
 * served by its plug-in, whose codes pass through; it sets without read-back. */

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
/*
 * What the sensor's programmable logic supports (IsSupport...ByPl) and whether a
 * strobe, PWM, external-light or channel-3 device is installed (flags kept by the
 * sensor). Queries: the byte, 0 when not read; status -60000, -79995 (null handle
 * or not a laser sensor), -80000 (no strobe service) or the sensor's. Installers:
 * the same codes as their result.
 */
QSDX_API unsigned char QsDx_IsSupportStrobeByPl(void* handle, int* status);
QSDX_API int QsDx_SetInstallStrobeDevice(void* handle, int installed);
QSDX_API unsigned char QsDx_IsInstallStrobeDevice(void* handle, int* status);
QSDX_API unsigned char QsDx_IsSupportPwmByPl(void* handle, int* status);
QSDX_API int QsDx_SetInstallPwmDevice(void* handle, int installed);
QSDX_API unsigned char QsDx_IsInstallPwmDevice(void* handle, int* status);
QSDX_API unsigned char QsDx_IsSupportExtLightByPl(void* handle, int* status);
QSDX_API int QsDx_SetInstallExtLightDevice(void* handle, int installed);
QSDX_API unsigned char QsDx_IsInstallExtLightDevice(void* handle, int* status);
QSDX_API unsigned char QsDx_IsSupportCh3ByPl(void* handle, int* status);
QSDX_API int QsDx_SetInstallCh3Device(void* handle, int installed);
QSDX_API unsigned char QsDx_IsInstallCh3Device(void* handle, int* status);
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

/** What a laser-eye sensor sends: laser-line data or images. */
typedef enum EQsDxEyeDataWorkMode
{
    QS_EYE_WORK_LASER = 0,      /* laser-line data */
    QS_EYE_WORK_IMAGE = 1,      /* images */
    QS_EYE_WORK_IMAGE_WIDE = 2, /* images of the wide field */
} EQsDxEyeDataWorkMode;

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
/*
 * Custom commands, the link heartbeat and SPI custom data: a laser sensor has
 * none of them and answers -80000 without sending anything.
 */
/**
 * A custom command of two 16-bit words (the low 16 bits of first and second)
 * and a value.
 * @return -60000; -79995 null handle; -80000 not a laser-eye device or no
 *         custom commands; else the device's status.
 */
QSDX_API int QsDx_SetCustomCommand(void* handle, int first, int second, unsigned int value);
/** Reads the value of a custom command into *value; codes as QsDx_SetCustomCommand; -79993 null value. */
QSDX_API int QsDx_GetCustomCommand(void* handle, int first, int second, unsigned int* value);
/**
 * The link heartbeat: two flags (low byte used) and two values, passed to the
 * device unchanged. No initialisation test.
 * @return -79995 before QsDx_Init, null handle or not a laser-eye device;
 *         -80000 no heartbeat; else the device's status.
 */
QSDX_API int QsDx_EnableHeartBeat(void* handle, int flag1, int flag2, unsigned int value1, unsigned int value2);
/**
 * length bytes of custom data for the sensor's SPI bus. No initialisation test.
 * @return codes as QsDx_EnableHeartBeat; -79993 null data with a length.
 */
QSDX_API int QsDx_SetSPICustomData(void* handle, const unsigned char* data, unsigned int length);
/**
 * Writes the sensor's image-data mode register for mode (an
 * EQsDxEyeDataWorkMode, passed as a 32-bit value); the mode the host
 * keeps in force (QsDx_GetTessilImageDataMode) is not changed.
 * @return 0; -60000; -79995 null handle; -80000 not a laser-eye device;
 *         -59998 mode is none of EQsDxEyeDataWorkMode (nothing sent); a
 *         channel or sensor code.
 */
QSDX_API int QsDx_SwitchTessilImageDataMode(void* handle, int32_t mode);
/**
 * The automatic mode switch (mode an EQsDxEyeDataWorkMode, passed as a 32-bit
 * value): when enable is set the sensor switches to mode at
 * once and again at the end of every automatic detection; when clear, nothing
 * is sent. No initialisation test.
 * @return 0; -79995 before QsDx_Init, null handle or not a laser-eye device;
 *         -59998 unknown mode (nothing kept, nothing sent); the status of the switch.
 */
QSDX_API int QsDx_EnableAutoSwitchMode(void* handle, int enable, int32_t mode);
/**
 * Switching the mode during a detection. A laser sensor has no such switch:
 * the call has no effect. Nothing happens before QsDx_Init, for a null handle
 * or another device.
 */
QSDX_API void QsDx_EnableTessilSwitchModeWhenDetect(void* handle, int enable);
/**
 * The switch of QsDx_EnableTessilSwitchModeWhenDetect (0 on a laser sensor).
 * @param[out] status  optional: 0, -60000, -79995, -80000 (no laser-eye device).
 */
QSDX_API unsigned char QsDx_IsEnableTessilSwitchModeWhenDetect(void* handle, int* status);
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
 * Writes length bytes at offset (bytes) of the sensor's user-data window of
 * 131,072 bytes (0x20000).
 * @return 0; -60000; -79995 null handle or not a laser sensor; -79945 offset +
 *         length beyond the window (nothing sent); -59998 null data with a
 *         length; a channel or sensor code.
 */
QSDX_API int QsDx_WriteUserData(void* handle, unsigned int offset, const unsigned char* data, unsigned int length);
/** Reads length bytes at offset (bytes) of the user-data window into buffer; codes as QsDx_WriteUserData. */
QSDX_API int QsDx_ReadUserData(void* handle, unsigned int offset, unsigned char* buffer, unsigned int length);
/**
 * Sends a coal-function sub-command with length bytes of data: custom message
 * 100 carrying the sub-command as 4 bytes in host byte order, then the data.
 * @return 0; -60000; -79995 null handle or not a laser sensor; -59998 negative
 *         length; -79993 null data with a length; a channel or sensor code.
 */
QSDX_API int QsDx_SendCoalSpecialCommand(void* handle, int sub_command, const unsigned char* data, int length);
/**
 * Reads the answer of a coal-function sub-command into reply (reply_length
 * bytes of room). A longer answer is dropped and reply left as it was.
 * @return 0; -60000; -79995; -79993 null reply or no room; a channel or sensor code.
 */
QSDX_API int QsDx_GetCoalSpecialCommand(void* handle, int sub_command, unsigned char* reply, int reply_length);
/**
 * One chip reading (an EQsDevChipInfo, 1 to 4) of the sensor's status service: three values, in the units
 * the sensor defines for the reading.
 * @return 0; -60000; -79995; -79993 a null out pointer; -80000 no status service;
 *         the service's code.
 */
QSDX_API int QsDx_QueryChipInfo(void* handle, int32_t kind, float* a, float* b, float* c);
/**
 * Writes the trigger-count pair of a laser-eye device as given.
 * @return 0; -60000; -79995; -80000 not a laser-eye device or the sensor has no
 *         such setting; a sensor code.
 */
QSDX_API int QsDx_SetDeviceTriggerN(void* handle, int first, int second);
/**
 * Switches the check of the trigger status on (non-zero) or off. Needs no
 * QsDx_Init test: -79995 for a handle that is not a laser-eye device.
 * @return 0; -79995; -80000 the sensor has no such check; a sensor code.
 */
QSDX_API int QsDx_EnableCheckTriggerStatus(void* handle, int enable);
/**
 * Switches the host listener of a stopped stream on (non-zero) or off; value
 * is handed to the device as it is. Needs no QsDx_Init test: -79995 for a
 * handle that is not a laser sensor.
 * @return 0; -79995; -80000 the device has no listener; the device's code.
 */
QSDX_API int QsDx_EnableStreamListener(void* handle, int enable, unsigned int value);
/**
 * Whether the sensor sends only results (no profile points).
 * @param[out] status  optional: 0, -60000, -79995, or the code of the failed read.
 * @return 1 only results, else 0.
 */
QSDX_API unsigned char QsDx_IsOnlyResult(void* handle, int* status);
/** Only raw images in image mode (a host switch). @return 0; -60000; -79995 null handle or not a laser sensor. */
QSDX_API int QsDx_OnlyTransOriImage(void* handle, int enable);
/**
 * The three sensor-status bytes (left, right, colour sensor; 1 healthy) into
 * three_bytes, as the device found them at open (no request to the sensor).
 * @return 0; -60000; -79995; -79993 null out; the device's code (the bytes are then not set).
 */
QSDX_API int QsDx_GetSensorStatus(void* handle, unsigned char* three_bytes);
/** Whether the sensor outputs the laser line. @return 0; -60000; -79995; a sensor code. */
QSDX_API int QsDx_EnableOutputLaserLine(void* handle, int enable);
/**
 * The switch of QsDx_EnableOutputLaserLine: 1 on, 0 off or not read (0 before
 * QsDx_Init, for a null handle or not a laser sensor, status then untouched).
 * @param[out] status  optional: the read's status (0 or a channel or sensor code).
 */
QSDX_API unsigned char QsDx_IsEnableOutputLaserLine(void* handle, int* status);
/** Whether the sensor outputs its coal data. @return 0; -60000; -79995; a sensor code. */
QSDX_API int QsDx_EnableOutputCoalData(void* handle, int enable);
/** The switch of QsDx_EnableOutputCoalData; as QsDx_IsEnableOutputLaserLine. */
QSDX_API unsigned char QsDx_IsEnableOutputCoalData(void* handle, int* status);
/** 1 when the sensor streams; 0 when it does not, it cannot be read, before QsDx_Init or not a laser sensor. */
QSDX_API unsigned char QsDx_QueryStreamStatus(void* handle);
/** 1 when the sensor supports binning; 0 otherwise (also before QsDx_Init or not a laser sensor). */
QSDX_API unsigned char QsDx_IsSupportBin(void* handle);
/**
 * The host binning switch: 1 on, else 0 (also before QsDx_Init or not a laser sensor, status untouched).
 * @param[out] status  optional: 0; -80002 the sensor has no binning.
 */
QSDX_API unsigned char QsDx_IsEnableBinMode(void* handle, int* status);
/**
 * Writes a debug register: the two words register, value (32-bit each) in that order.
 * @return 0; -60000; -79995 null handle or not a laser sensor; a channel or sensor code.
 */
QSDX_API int QsDx_WriteDebugRegister(void* handle, unsigned int reg, unsigned int value);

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
/**
 * The motor board's log: copies at most *length bytes into log and sets
 * *length to the log's length in bytes as the board holds it (larger than the
 * buffer when the log was cut; 0 for an empty log). log may be NULL to learn
 * the length.
 * @param[in,out] length  in: the capacity of log in bytes; out: the log's length.
 * @return 0; -60000; -79995; -80000 no swing motor, a board below version 30 or
 *         no debug service; -79931 null length; a motor-board or sensor code.
 */
QSDX_API int QsDx_GetSwingDevLog(void* handle, unsigned char* log, unsigned int* length);
/**
 * The swing debug switch of the laser sensor (non-zero on), read when a capture
 * starts and by the receive path; no request is sent.
 * @return 0; -80000 before QsDx_Init, for a null handle or a device that is not a laser sensor.
 */
QSDX_API int QsDx_EnableSwingDebugMode(void* handle, int enable);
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
 * W x H x 8, plus W x H x 8 with C-mode calibration, plus H x 64 and
 * (H / 4 + 1) x 64 with sparse maps (W x H the full resolution in pixels).
 * @return the total in bytes; 0 before QsDx_Init, for a null handle or another device.
 */
QSDX_API unsigned int QsDx_QueryDeviceDebugDataTotleSize(void* handle);
/**
 * Writes what the sensor needs to be reproduced off-line into the sub-folder
 * of folder named after the device id (made when missing, reused and
 * overwritten when present), in this order: ForeQMatrix.xml,
 * AlgoParamFile.txt (the laser-algorithm parameters); with a colour camera
 * ForwardMapDataCenter.txt in folder itself (one colour-map entry a line, two
 * pixel coordinates; empty when the map cannot be read), RGBCalibParam.txt
 * (fu, cu, fv, cv in pixels and the 3 x 4 projection, translation in mm) and
 * RGBASyncParam.txt; ForwardMapDataLeft.txt and ForwardMapDataRight.txt at
 * the map-step resolution (one line per entry: two values in pixels, "-1" for
 * none); with C-mode calibration ForeCModeQMatrix.xml,
 * ForwardCModeMapDataLeft.txt and ForwardCModeMapDataRight.txt (W / 2 x H
 * entries); with sparse maps fittingMapL_Intp.txt, fittingMapR_Intp.txt,
 * fittingMapL.txt, fittingMapR.txt, fittingCModeMapL.txt and
 * fittingCModeMapR.txt (16 values a line; a pair that cannot be read is
 * skipped); Other.txt (resolution and scan settings). A file whose data cannot
 * be read is skipped; a map that cannot be read is written as zeros. The device
 * id is used as one folder name: separators and control characters become "_",
 * an empty id or "." or ".." becomes "device"; a device folder that is a
 * symbolic link is refused, and no file is written through a symbolic link.
 * @param folder       an existing folder (path up to 255 characters in all).
 * @param progress     optional; asked IsContinue and told OnProgress at most once
 *                     per interval_ms between map rows and lines, and once more at
 *                     the end (done = total) unless folder does not exist.
 * @param interval_ms  least time between two reports, in milliseconds (0: every row).
 * @return 0, or the sensor's status when the colour-sync block cannot be read
 *         (the dump goes on); after a cancel the same (the file in hand keeps what
 *         was written and no further file is written); -60000; -79995; -80000 not
 *         a laser sensor; -79931 null or empty folder; -59998 the device folder is
 *         a symbolic link; -1 folder does not exist or the device folder cannot be made.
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
/**
 * The byte bound of the swing scan's ordering cache. In scan mode 1 the host
 * holds the profiles that arrive behind a missing one until the sensor has
 * sent the missing one again; when the held profiles reach this many bytes,
 * the missing profiles in front are given up (counted and logged) and the
 * held ones flow on. A larger bound gives a slow re-send more time and takes
 * more memory: the default, 64 MiB (67108864 bytes), holds about 2,000
 * profiles of 2048 points, about 35 ms at the link's full rate.
 * The device keeps the value for every later scan; a scan takes it when it
 * starts, so a value set while a scan runs applies from the next scan on.
 * @param[in] bytes  1 MiB (1048576) to 4 GiB (4294967296), in bytes.
 * @return 0; -79945 outside that range (nothing changes); -60000; -79995 null,
 *         closed or unknown handle, or not a laser sensor; -80000 a laser
 *         sensor without this cache.
 * Thread-safe.
 */
QSDX_API int QsDx_SetSwingFrameCacheSize(void* handle, unsigned long long bytes);
/**
 * The byte bound that the next swing scan takes (see QsDx_SetSwingFrameCacheSize), in bytes, to *bytes.
 * @return 0; -79993 null bytes; -60000; -79995; -80000 as for the setter.
 */
QSDX_API int QsDx_GetSwingFrameCacheSize(void* handle, unsigned long long* bytes);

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
/* ---- sensor registers, modes and switches ---- */

#define QSDX_E_USER_DATA_RANGE (-79945) /* user-data window: offset + length above 131072 bytes */
#define QSDX_E_NO_BINNING (-80002)      /* the sensor has no binning */

/** Source of the grey value in the output data; the sensor's code, passed unchanged. */
typedef int32_t EQsGrayValueSource;
/** Anti-reflection compensation direction; the sensor's code, passed unchanged. */
typedef int32_t EQsAntiReflectCmpsDirType;
/** Chip reading of QsDx_QueryChipInfo: 1 to 4, three values each, as the sensor defines them. */
typedef int32_t EQsDevChipInfo;

/** Parameters whose range QsDx_QueryParamRange reports. */
typedef enum EQsDeviceParamType
{
    keDeviceParam_FrameRate = 1,      /* frames per second */
    keDeviceParam_Exposure = 2,       /* microseconds: 20 .. 1,000,000 */
    keDeviceParam_Gain = 3,           /* 1 .. 255 */
    keDeviceParam_LaserLevel = 4,     /* raw laser-light level range of the sensor */
    keDeviceParam_FrameRateEx = 5,    /* as 1 */
    keDeviceParam_BaseFrameRate = 6,  /* the sensor's base frame-rate range */
    keDeviceParam_Percent = 7,        /* 0 .. 100 */
    keDeviceParam_LowExposure = 8,    /* microseconds: 4 (with low exposure) or 20 .. 1,000,000 */
    keDeviceParam_SideGain = 9        /* 1 .. 255 */
} EQsDeviceParamType;

/** The sensor's clock (14 bytes, as the sensor keeps it). */
typedef struct SQsDateTime
{
    uint16_t nYear;
    uint16_t nMonth;       /* 1 .. 12 */
    uint16_t nDay;         /* 1 .. 31 */
    uint16_t nHour;        /* 0 .. 23 */
    uint16_t nMinute;
    uint16_t nSecond;
    uint16_t nMillisecond;
} SQsDateTime;

/** Camera-feature record (4 bytes). Flag 0x8: colour sensors; 0x10: short exposure. */
typedef struct SQsFeatureData
{
    uint16_t nFlags;
    uint16_t nPupilDistance; /* distance between the two image sensors, millimetres */
} SQsFeatureData;


/*
 * Codes shared by the functions below: -60000 the SDK is not initialised;
 * -79995 null or unknown handle; a positive code is the sensor's own refusal,
 * passed unchanged. "K4" functions answer -80000 for a device that is not a
 * laser sensor; the others give the code their comment names. Getters with a
 * trailing status pointer (may be null) return their value (0 when not read)
 * and report the status there; "code first" getters return -60000 or -79995
 * themselves (as the value) and leave the status alone. Thread-safe: the
 * requests to one sensor are serialised by its command channel. No reference
 * is handed to the caller; pointers are used during the call only.
 */

/* Image processing, denoise and power modes. */
/**
 * Accelerator of the binocular device (kind 1, its plug-in's switch) and of
 * the laser-eye camera device (kind 2); -79995 also before QsDx_Init; -80000
 * for other kinds.
 */
QSDX_API int QsDx_EnableLaserAccelerator(void* handle, unsigned char on);
/** Denoise of the image sensors (device kinds 1 to 5; a binocular device through its plug-in); -80000 for other kinds. */
QSDX_API int QsDx_EnableDenoiseMode(void* handle, unsigned char on);
/** No device reports its denoise switch: 0 with status -80000 (after -60000, -79995). */
QSDX_API unsigned char QsDx_IsEnableDenoiseMode(void* handle, int* status);
/**
 * Image quality of the binocular device (the plug-in's scale); 0 after the
 * handle checks whatever the device answers, and for every other device
 * (nothing is done).
 */
QSDX_API int QsDx_ConfigImageQuality(void* handle, int quality);
/** Dynamic ROI of the binocular device (kind 1) and the laser-eye camera device (kind 2); -80000 for other kinds. */
QSDX_API int QsDx_ConfigDynamicROI(void* handle, unsigned char on);
/** The dynamic-ROI switch of a kind-2 device; status -80000 for other kinds. */
QSDX_API unsigned char QsDx_IsConfigDynamicROI(void* handle, int* status);
/*
 * Settings of the colour-camera device (kind 3, made by the colour-camera
 * device plug-in): each returns 0 or the camera's status; -60000 before
 * QsDx_Init, -79995 for a null, closed or unknown handle, -80000 for a device
 * of any other kind. The layouts of the white-balance record and of the
 * colour-correction matrix are the plug-in's; the camera reads them during
 * the call and the caller keeps them.
 */
/** The exposure value in the camera's exposure units; only the low 16 bits are passed on. */
QSDX_API int QsDx_ConfigExposureValue(void* handle, int value);
/** Automatic white balance off; value goes with the call (its meaning and scale are the plug-in's). */
QSDX_API int QsDx_DisableAWBInfo(void* handle, double value);
/**
 * Automatic white balance on with the plug-in's white-balance record; null
 * data gives -79993 (after the null-handle test, before the handle is resolved).
 */
QSDX_API int QsDx_EnableAWBInfo(void* handle, void* data);
/** Colour correction on (non-zero) or off. */
QSDX_API int QsDx_EnableColorCortectMatrix(void* handle, unsigned char on);
/** The colour-correction matrix in the plug-in's layout; a null matrix gives -79993 as QsDx_EnableAWBInfo. */
QSDX_API int QsDx_ConfigColorCortectMatrix(void* handle, void* matrix);
/**
 * K4: the range a parameter may take (see EQsDeviceParamType for the units);
 * other types leave *min and *max as they are. -59998 null out pointer; a
 * failed range read of the sensor is returned (frame rate: the range then
 * follows the detect ROI's size).
 */
QSDX_API int QsDx_QueryParamRange(void* handle, EQsDeviceParamType type, unsigned int* min, unsigned int* max);
/** K4: low-power mode of the sensor. */
QSDX_API int QsDx_EnableLowPowerMode(void* handle, unsigned char on);
/** K4: how long the sensor stays idle before it enters low power (the sensor's time unit, passed unchanged). */
QSDX_API int QsDx_EnterLowPowerDuration(void* handle, double duration);
/** K4: the two Gauss filter switches. */
QSDX_API int QsDx_EnableGauss(void* handle, unsigned char first, unsigned char second);
/** K4: the two Gauss filter switches; each out pointer may be null. */
QSDX_API int QsDx_IsEnableGauss(void* handle, unsigned char* first, unsigned char* second);

/* Encoder and laser-output settings. */
/** 1 when the sensor delivers intensity data (capability; no traffic); -79995 not a laser sensor. */
QSDX_API unsigned char QsDx_IsSupportIntensityData(void* handle, int* status);
/** 1 when the sensor triggers on high-frequency falling edges (capability; no traffic); -79995 not a laser sensor. */
QSDX_API unsigned char QsDx_IsSupportHighFrequenceFallingEdge(void* handle, int* status);
/** K4: the source of the grey value in the output data. */
QSDX_API int QsDx_SetGraySource(void* handle, EQsGrayValueSource source);
/** The grey-value source (0 when not read); status -80000 when not a laser sensor. */
QSDX_API EQsGrayValueSource QsDx_GetGraySource(void* handle, int* status);
/** K4: the encoder status: three words (12 bytes) into status3; -59998 when it is null. */
QSDX_API int QsDx_GetEncoderStatus(void* handle, unsigned int* status3);
/** K4: resets the encoder count. */
QSDX_API int QsDx_ResetEncoder(void* handle);
/** K4: laser lines are output every interval-th frame. */
QSDX_API int QsDx_SetOutputLaserInterval(void* handle, unsigned int interval);
/** K4: the output interval in frames; -59998 when interval is null. */
QSDX_API int QsDx_GetOutputLaserInterval(void* handle, unsigned int* interval);
/** K4: the sensor outputs only its tear results. */
QSDX_API int QsDx_EnableOnlyOutputTearResult(void* handle, unsigned char on);
/** The tear-result switch; without SDK, handle or laser sensor 0 and the status is not written. */
QSDX_API unsigned char QsDx_IsEnableOnlyOutputTearResult(void* handle, int* status);
/** Tear data in the results of the handle's laser-line tool: 0; -89995 when no laser-line tool is begun. */
QSDX_API int QsDx_EnableOutputTearData(void* handle, unsigned char on);

/* Laser light: through the swing motor when one is fitted, else the sensor's laser-light registers. */
/** The level range {min, max} ({0, 0} when not read); -79995 not a laser sensor; -80000 no laser-light service. */
QSDX_API SQsDxRange QsDx_GetExtLaserLightRange(void* handle, int* status);
/** The laser level, within QsDx_GetExtLaserLightRange; codes as above. */
QSDX_API int QsDx_SetLaserLightLevel(void* handle, int level);
QSDX_API int QsDx_GetLaserLightLevel(void* handle, int* status);
/** Records whether the light can be switched off / its level changed; a fitted swing motor always can. */
QSDX_API int QsDx_SetIsSupportTurnOffLaserLight(void* handle, unsigned char support);
QSDX_API unsigned char QsDx_IsSupportTurnOffLaserLight(void* handle, int* status);
QSDX_API int QsDx_SetIsSupportChangeLaserLightLevel(void* handle, unsigned char support);
QSDX_API unsigned char QsDx_IsSupportChangeLaserLightLevel(void* handle, int* status);
/** off 1 switches the laser light off, any other value on. */
QSDX_API int QsDx_TurnOffLaserLight(void* handle, int off);
/** 1 while the light is off (also when it cannot be asked: see the status). */
QSDX_API unsigned char QsDx_IsTurnOffLaserLight(void* handle, int* status);

/* Device modes and system functions. */
/** Suspends (1) or resumes (0) the sensor's stream; -79995 not a laser sensor. */
QSDX_API int QsDx_DisableStreamData(void* handle, unsigned char disable);
/** The suspension switch; without SDK, handle or laser sensor 0 and the status is not written. */
QSDX_API unsigned char QsDx_IsDisableStreamData(void* handle, int* status);
/**
 * The link speed of the host network card the sensor was found on, in Mbit/s
 * (*speed unchanged when that card is gone); the result is the status of the
 * sensor's own speed check. -59998 null speed; -89995 not a laser sensor.
 */
QSDX_API int QsDx_CheckNetworkSpeed(void* handle, unsigned int* speed);
/** Distance between the two image sensors, in millimetres; -89995 not a laser sensor. */
QSDX_API int QsDx_SetPupilDistance(void* handle, unsigned int distance);
/** Code first; the distance in millimetres (0 when not read). */
QSDX_API unsigned int QsDx_GetPupilDistance(void* handle, int* status);
/** Modbus baud rate in bit/s; -89995 not a laser sensor. */
QSDX_API int QsDx_SetModbusBaudRate(void* handle, unsigned int baud);
/** Code first; the baud rate in bit/s (0 when not read). */
QSDX_API unsigned int QsDx_GetModbusBaudRate(void* handle, int* status);
/** The sensor's quick mode; -89995 not a laser sensor. */
QSDX_API int QsDx_EnableQuickMode(void* handle, unsigned char on);
QSDX_API unsigned char QsDx_IsEnableQuickMode(void* handle, int* status);
/** The sensor's run time in seconds (0.0 when not read); -79995 not a laser sensor. */
QSDX_API double QsDx_GetSystemRuntime(void* handle, int* status);
/** ROI images in the image output (library-wide; no handle). */
QSDX_API void QsDx_SetOutputROIImage(unsigned char on);
/** Adds / checks a write-permission account of length bytes (passed to the sensor unchanged); -89995 not a laser sensor. */
QSDX_API int QsDx_AddWriteAccount(void* handle, unsigned char* account, unsigned int length);
QSDX_API int QsDx_CheckWriteAccount(void* handle, unsigned char* account, unsigned int length);
/*
 * Anti-reflection compensation: direction, number of dots and the debug switch.
 * -79995 not a laser sensor; -80000 unless a swing motor is enabled or the strobe is supported.
 */
QSDX_API int QsDx_SetAntiReflectCmpsDirType(void* handle, EQsAntiReflectCmpsDirType type);
QSDX_API EQsAntiReflectCmpsDirType QsDx_GetAntiReflectCmpsDirType(void* handle, int* status);
QSDX_API int QsDx_SetAntiReflectCmpsDot(void* handle, unsigned int dots);
QSDX_API unsigned int QsDx_GetAntiReflectCmpsDot(void* handle, int* status);
QSDX_API int QsDx_EnableAntiReflectDebug(void* handle, unsigned char on);
QSDX_API unsigned char QsDx_IsEnableAntiReflectDebug(void* handle, int* status);
/** The working range, nearest and farthest distance in millimetres, kept by the sensor: 0; -79995 not a laser sensor. */
QSDX_API int QsDx_SetMaxWorkRange(void* handle, double min, double max);
/** The working range in millimetres ({0, 0} when never set): 0; -59998 null out pointer; -79995 not a laser sensor. */
QSDX_API int QsDx_GetMaxWorkRange(void* handle, double* min, double* max);
/** RS-485 signal output; -79995 not a laser sensor. */
QSDX_API int QsDx_Enable485Signal(void* handle, unsigned char on);
/** The RS-485 switch; a null handle is reported (-79995) before the initialisation. */
QSDX_API unsigned char QsDx_IsEnable485Signal(void* handle, int* status);
/**
 * Bit depth of the sensor images the host converts, 8 or 16 bits per pixel
 * (kept on the host; any value other than 16 converts as 8): 0; -79995 not a
 * laser sensor.
 */
QSDX_API int QsDx_SetImageBitDepth(void* handle, unsigned int bits);
/** Code first; the bit depth in bits per pixel (8 when not read). */
QSDX_API unsigned int QsDx_GetImageBitDepth(void* handle, int* status);
/**
 * The bit (0 to 15; larger values act as 15) where the kept byte of a 16-bit
 * pixel starts when it is converted to 8 bits (kept on the host): 0; -79995
 * not a laser sensor.
 */
QSDX_API int QsDx_SetImageConvertAlignPos(void* handle, unsigned int bit);
/** Code first; the alignment bit (0 when not read). */
QSDX_API unsigned int QsDx_GetImageConvertAlignPos(void* handle, int* status);

/* The sensor's stored system programs and its embedded operating system. */
/** One stored program as the sensor lists it (64 bytes; its name and version texts lie within). */
typedef struct SQsDxSystemProjectInfo { unsigned char byData[64]; } SQsDxSystemProjectInfo;
/**
 * The sensor's list of stored programs, read afresh; *count receives the
 * number of records. The list belongs to the device: it stays valid until the
 * next call for the same handle or until the device is closed (do not free
 * it; one thread at a time per handle). Null with *count 0 after a failed
 * read, for an empty list, without device or program management; null when
 * count is null.
 */
QSDX_API const SQsDxSystemProjectInfo* QsDx_GetSystemPrjArray(void* handle, int32_t* count);
/** Selects the stored program to run (the sensor's program number): the sensor's status; -80000 without device or program management. */
QSDX_API int QsDx_SwitchSystemPrj(void* handle, int32_t program);
/**
 * The running program's number; -1 when the sensor does not answer; -80000
 * without device or program management.
 */
QSDX_API int QsDx_GetCurrentSystemPrj(void* handle);
/** Switches the embedded operating system on (non-zero) or off: the same as QsDx_ActivePetaLinux. */
QSDX_API int QsDx_EnablePetaLinux(void* handle, int32_t enable);

/* Multi-rate HDR: -79995 when not a laser sensor. Rates and cycles are counted in frames. */
/** 1 when the sensor has multi-rate HDR (known at open). */
QSDX_API unsigned char QsDx_IsSupportMulRate(void* handle, int* status);
QSDX_API int QsDx_EnableMulRateHDR(void* handle, unsigned char on);
QSDX_API int QsDx_SetMulInterRate(void* handle, unsigned int frames);
/** Code first. */
QSDX_API unsigned int QsDx_GetMulInterRate(void* handle, int* status);
QSDX_API int QsDx_SetMulRateCycle(void* handle, unsigned int frames);
/** Code first. */
QSDX_API unsigned int QsDx_GetMulRateCycle(void* handle, int* status);
/** Number of low-exposure frames per cycle. */
QSDX_API int QsDx_SetLowExpNum(void* handle, unsigned int frames);
/** Code first. */
QSDX_API unsigned int QsDx_GetLowExpNum(void* handle, int* status);
/** The three at once: -59998 (nothing written) when cycle < lowCount + 2 x interval. */
QSDX_API int QsDx_SetHDRConfig(void* handle, unsigned int cycle, unsigned int interval, unsigned int lowCount);
/** The three (each out pointer may be null; 0 when not read); the status. */
QSDX_API int QsDx_GetHDRConfig(void* handle, unsigned int* cycle, unsigned int* interval, unsigned int* lowCount);

/* ---- end sensor registers, modes and switches ---- */


/* ---- trigger inputs and output, Ethernet configuration ---- */

#define QSDX_E_NO_ENUMERATOR (-58001)     /* no device enumerator */
#define QSDX_E_NO_DEVICE_MANAGER (-58002) /* no device manager */
#define QSDX_E_IP_IN_USE (-69988)         /* another host answers at the new address */
#define QSDX_E_INVALID_GATEWAY (-69990)
#define QSDX_E_INVALID_IP (-69991)
#define QSDX_E_INVALID_MASK (-69992)
#define QSDX_E_NO_DATAGRAM_REPLY (-69993) /* the sensor did not answer a configuration datagram in time */
#define QSDX_E_DATAGRAM_SEND (-69994)     /* the configuration datagram could not be sent */

/* Mode of the strobe trigger output; the number goes to the sensor unchanged. */
typedef enum EQsStrobeTriggerOutMode {
    QS_STROBE_TRIGGER_OUT_MODE_0 = 0,
    QS_STROBE_TRIGGER_OUT_MODE_1 = 1,
    QS_STROBE_TRIGGER_OUT_MODE_2 = 2,
    QS_STROBE_TRIGGER_OUT_MODE_ANY = 0x7FFFFFFF /* any 32-bit mode the sensor defines */
} EQsStrobeTriggerOutMode;

/* Encoder words latched at the last trigger signal to the camera (20 bytes). */
typedef struct SQsEncoderData
{
    uint32_t nEncoder1;     /* 0: low 16 bits of the first encoder word */
    uint32_t nEncoder2;     /* 4: low 16 bits of the second encoder word */
    uint32_t nEncoderWord3; /* 8: the third encoder word */
    uint32_t nSignalLow;    /* 12: low half of the trigger-signal word, times 10 */
    uint32_t nSignalHigh;   /* 16: high half of the trigger-signal word, times 10 */
} SQsEncoderData;

/* How a sensor obtains its IPv4 address. 1: the static address given with it;
 * the sensor defines the other numbers, which pass through unchanged. */
typedef enum EQsDxEthernetEyeIPType {
    QSDX_IP_TYPE_NONE = 0,
    QSDX_IP_TYPE_STATIC = 1,
    QSDX_IP_TYPE_ANY = 0x7FFFFFFF /* any 32-bit type the sensor defines */
} EQsDxEthernetEyeIPType;

/* The network side of a found laser sensor as the last search saw it (336 bytes). */
typedef struct SQsDxEthernetEyeConfigInfo
{
    uint32_t nType;            /* 0: 1 for a laser sensor */
    uint8_t byDeviceIP[4];     /* 4: first octet first */
    uint8_t byDeviceMAC[6];    /* 8 */
    uint8_t byHostIP[4];       /* 14: the host card through which it answered */
    uint8_t byHostMAC[6];      /* 18 */
    uint8_t byReserved24[8];   /* 24: 0 */
    char szMaker[8];           /* 32: short maker text */
    uint8_t byDeviceID[8];     /* 40: the sensor's raw id */
    uint8_t byFlag;            /* 48: low byte of the UDP configuration word */
    uint8_t byReserved49[3];   /* 49 */
    uint8_t byNetCardInfo[284]; /* 52: the host card record (index at 0, IPv4 at 260, MAC at 264,
                                   netmask at 270, link speed in Mbit/s as u32 at 280) */
} SQsDxEthernetEyeConfigInfo;

/*
 * Trigger functions. A handle is one of QsDx_OpenDevice. Unless a line says
 * otherwise: -60000 before QsDx_Init; -79995 for a null or unknown handle;
 * -80000 when the device has no trigger inputs; else the device's status.
 * Getters return the value (0 when it was not read) and put the status
 * through the optional status pointer. Flags pass their low 8 bits. Delays
 * and the debounce are in the sensor's trigger clock units. Thread-safe.
 */
/** The trigger mode, as the sensor numbers its modes; laser sensors and laser-eye devices (-80000 otherwise). */
QSDX_API int QsDx_SetTriggerMode(void* handle, unsigned int mode);
/** @return the trigger mode, -1 when it was not read; also binocular devices; other kinds status -80000. */
QSDX_API int QsDx_GetTriggerMode(void* handle, int* status);
/** Polarity of the external trigger input: 0 or 1 (any non-zero flag). */
QSDX_API int QsDx_SetTriggerPolar(void* handle, int polarity);
/** @return the polarity, 1 only when the sensor holds exactly 1. */
QSDX_API unsigned char QsDx_GetTriggerPolar(void* handle, int* status);
/** Division coefficient of the external trigger input. */
QSDX_API int QsDx_SetTriggerDivCoe(void* handle, unsigned int coe);
/** @return the division coefficient. */
QSDX_API unsigned int QsDx_GetTriggerDivCoe(void* handle, int* status);
/** One software trigger. */
QSDX_API int QsDx_GenerateTriggerSignal(void* handle);
/** Ignores (non-zero) the external trigger signal. */
QSDX_API int QsDx_IgnoreTriggerExtSignal(void* handle, int on);
/** @return the low byte of the sensor's ignore flag. */
QSDX_API unsigned char QsDx_IsIgnoreTriggerExtSignal(void* handle, int* status);
/** The hardware external-enable input. */
QSDX_API int QsDx_EnableTriggerHwExtEn(void* handle, int on);
/** @return the low byte of the hardware external-enable flag. */
QSDX_API unsigned char QsDx_IsEnableTriggerHwExtEn(void* handle, int* status);
/** The software external-enable level. */
QSDX_API int QsDx_GenerateTriggerSoftExtEn(void* handle, int on);
/** Mode of the strobe trigger output. */
QSDX_API int QsDx_SetStrobeTriggerOutMode(void* handle, EQsStrobeTriggerOutMode mode);
/** @return the output mode (older firmware: from its own register). */
QSDX_API EQsStrobeTriggerOutMode QsDx_GetStrobeTriggerOutMode(void* handle, int* status);
/** Sets the strobe trigger output's manual level. */
QSDX_API int QsDx_GenerateTriggerOutSignal(void* handle, int on);
/** The output's manual level; a laser sensor cannot report it: 0 and status -80000. */
QSDX_API unsigned char QsDx_IsTriggerOutOnSignal(void* handle, int* status);
/**
 * Delay of one trigger mode (laser sensors: modes 2 and 3 share one delay,
 * mode 9 has its own; another mode -80000). Other device kinds -80000.
 */
QSDX_API int QsDx_SetTriggerDelay(void* handle, unsigned int mode, unsigned int delay);
/** @return as QsDx_SetTriggerDelay; -59998 null delay; *delay written only on success. */
QSDX_API int QsDx_GetTriggerDelay(void* handle, unsigned int mode, unsigned int* delay);
/** Debounce of the trigger inputs; laser sensors only (-80000 otherwise). */
QSDX_API int QsDx_SetTriggerDebounce(void* handle, unsigned int debounce);
/** @return the debounce. */
QSDX_API unsigned int QsDx_GetTriggerDebounce(void* handle, int* status);
/** Swaps the two trigger inputs; -80000 for a device that is not a laser sensor. */
QSDX_API int QsDx_SwapTriggerSignal(void* handle, int swap);
/** @return the swap flag; status -79995 also for a device that is not a laser sensor. */
QSDX_API bool QsDx_IsSwapTriggerSignal(void* handle, int* status);
/** Whether the sensor takes a two-phase encoder; status 0 (-79995 not a laser sensor). */
QSDX_API bool QsDx_IsSupportBiPhaseEncoder(void* handle, int* status);
/** The enable-input point signal; -80000 for a device that is not a laser sensor. */
QSDX_API int QsDx_SetEnInPointSignal(void* handle, unsigned int signal);
/** @return the signal, 1 when it was not read; status -80000 also for an unknown handle. */
QSDX_API unsigned int QsDx_GetEnInPointSignal(void* handle, int* status);
/** Whether a trigger signal reached the camera. */
QSDX_API unsigned char QsDx_HasTriggerSignalToCamera(void* handle, int* status);
/** The encoder words at the last camera trigger into *data (must not be null: -1). */
QSDX_API int QsDx_GetCameraTriggerEncoderData(void* handle, SQsEncoderData* data);
/** Whether the sensor has the trigger delay of QsDx_SetTrigDelay; status -79995 not a laser sensor. */
QSDX_API unsigned char QsDx_IsSupportTrigDelay(void* handle, int* status);
/** The sensor's trigger delay, in its trigger clock units; -79995 not a laser sensor. */
QSDX_API int QsDx_SetTrigDelay(void* handle, unsigned int delay);
/**
 * @return the delay (0 when not read); before QsDx_Init -60000 and for a null
 *         handle -79995 as the result, the status left untouched.
 */
QSDX_API int QsDx_GetTrigDelay(void* handle, int* status);

/*
 * Network settings of a found laser sensor (an SQsDxBivaneInfo of the last
 * search; the device need not be open). Addresses are 4 bytes, first octet
 * first. Common codes: -60000 before QsDx_Init; -79995 null record; -58002
 * no device manager; -58001 no enumerator; the enumerator's code for a
 * device the last search did not find. Not with a search at the same time.
 */
/** Copies the search's view of the sensor's network side; *out written only on success; -79993 null argument. */
QSDX_API int QsDx_GetEthernetEyeConfigInfo(const SQsDxBivaneInfo* info, SQsDxEthernetEyeConfigInfo* out);
/**
 * Asks the sensor for its IP type, address, netmask and gateway by datagram
 * (waits up to 1 s: -69993). The outputs are written only on success; none may be null (-79993).
 */
QSDX_API int QsDx_QueryEthernetInfo(const SQsDxBivaneInfo* info, EQsDxEthernetEyeIPType* type, unsigned char* ip,
                                    unsigned char* mask, unsigned char* gateway);
/** Binding to the host is not offered by laser sensors: -80000 after the common checks. */
QSDX_API int QsDx_UnBindEthernetEye(const SQsDxBivaneInfo* info);
/** As QsDx_UnBindEthernetEye. */
QSDX_API int QsDx_BindEthernetEye(const SQsDxBivaneInfo* info);
/**
 * A new static address with netmask 255.255.255.0 and the gateway a.b.c.1.
 * @return 0; -69991/-69992/-69990 invalid address, netmask or gateway; -69994
 *         not sent; -69993 no reply within 1 s; the common codes.
 */
QSDX_API int QsDx_ConfigEthernetEyeConfigInfo(const SQsDxBivaneInfo* info, const unsigned char* ip);
/**
 * A new static address, netmask and gateway by datagram (broadcast, so it
 * reaches a sensor on another subnet). An open device follows the new address.
 * @return as QsDx_ConfigEthernetEyeConfigInfo; -69988 when another host
 *         answers a ping at a new address (waits up to 2 s).
 */
QSDX_API int QsDx_ConfigEthernetInfo(const SQsDxBivaneInfo* info, const unsigned char* ip, const unsigned char* mask,
                                     const unsigned char* gateway);
/** The IP type alone, by datagram; codes as QsDx_ConfigEthernetEyeConfigInfo. */
QSDX_API int QsDx_ChangeEthernetIPType(const SQsDxBivaneInfo* info, EQsDxEthernetEyeIPType type);
/**
 * Changes the IP type (and for type 1 the address, netmask and gateway), by
 * datagram or, where the sensors found cannot take addressed datagrams, over
 * the command channel; then searches again (two searches of about 1 s each).
 * @return 0 when a sensor with the same MAC answers at the new address; else
 *         the configuration's status (also 0 when the sensor was not found);
 *         -69988 new address in use (type 1 only); -1 no enumerator.
 */
QSDX_API int QsDx_ConfigEthernetInfoEx(const SQsDxBivaneInfo* info, EQsDxEthernetEyeIPType type,
                                       const unsigned char* ip, const unsigned char* mask,
                                       const unsigned char* gateway);

/* ---- end trigger inputs and output, Ethernet configuration ---- */

/* ---- calibration and sensor data ---- */
/*
 * Calibration data of a laser sensor. Unless a function says otherwise, each
 * returns 0, -60000 (library not initialised), -79995 (null or unknown
 * handle), -89995 (the device is not a laser sensor), -59998 (a null array
 * or out pointer), or the status of the sensor operation.
 */
#define QSDX_E_BAD_CALIB_DATA (-79918) /* calibration values not finite, a singular matrix, or no plane fit */
#define QSDX_E_NO_MAP_DATA (-79919)    /* no calibration map (the sensor has none or it could not be read) */
#define QSDX_E_NO_MAP_DESC (-79921)    /* no map description was written */
#define QSDX_E_BAD_ROI (-79924)        /* ROI outside the image or against the device's rules */

/**
 * Writes a sparse (fitted) calibration map. cMode: 1 the C-mode map;
 * selector: non-zero the left sensor, 0 the right one; size in bytes.
 * @return 0; -89995 also when the sensor has no calibration store or does not
 *         support sparse maps (nothing is written then); the transfer's status.
 */
QSDX_API int QsDx_WriteSparseMapData(void* handle, unsigned char cMode, unsigned char selector,
                                     const unsigned char* data, unsigned int size);
/** Reads size bytes of a sparse map into buffer; codes as QsDx_WriteSparseMapData. */
QSDX_API int QsDx_ReadSparseMapData(void* handle, unsigned char cMode, unsigned char selector, unsigned char* buffer,
                                    unsigned int size);
/**
 * Stores the ROI offset angles of the left and right sensor (degrees) in the
 * sensor. @return 0; -1 without the sensor's parameter store; -59998 for an
 * angle that is not finite.
 */
QSDX_API int QsDx_SetROIOffsetAngle(void* handle, float left, float right);
/** The stored ROI offset angles in degrees (both 0 when none were stored). */
QSDX_API int QsDx_GetROIOffsetAngle(void* handle, float* left, float* right);
/**
 * Entries of the ROI trace table of a sensor with a swing motor: maximum
 * motor angle (degrees) x 10 + 1, one entry per 0.1 degree. @return 0; -1
 * without a swing motor.
 */
QSDX_API int QsDx_GetROITraceTableSize(void* handle, unsigned int* size);
/**
 * The ROI trace table: for the motor angles 0, 0.1, 0.2, ... degrees, the
 * column offsets (pixels) of the laser line in the left (first) and right
 * (second) image. length: the entries the two arrays hold.
 * @return 0; -1 without a swing motor or when length is below the table size.
 */
QSDX_API int QsDx_GetROITraceTable(void* handle, unsigned int* first, unsigned int* second, unsigned int length);
/**
 * Keeps the sensor's stereo calibration maps in the local file
 * "./MapData/<device id>_SMap.dat" (enable non-zero), stored in the sensor.
 * The file is written the first time the maps are read with the switch on
 * and used instead of the sensor from then on; it is never refreshed: after
 * a new calibration of the sensor delete the file (or switch this off).
 * A file that does not hold valid maps of the sensor's map size is ignored.
 */
QSDX_API int QsDx_EnableLocalMapDataLoad(void* handle, unsigned char enable);
/** The local-map switch; 0 and the code in *status (may be null) after a failure. */
QSDX_API unsigned char QsDx_IsEnableLocalMapDataLoad(void* handle, int* status);
/** Points in the left eye's frame (enable non-zero), stored in the sensor; the switch changes even when the store fails. */
QSDX_API int QsDx_EnableLeftEyeOrigin(void* handle, unsigned char enable);
/** The left-eye origin switch; 0 and the code in *status (may be null) after a failure. */
QSDX_API unsigned char QsDx_IsEnableLeftEyeOrigin(void* handle, int* status);
/** Stores the left eye's calibration data, 14 doubles, in the sensor; -1 without the sensor's parameter store. */
QSDX_API int QsDx_SaveLeftEyeCalibData(void* handle, double* data);
/** Reads the left eye's calibration data, 14 doubles. */
QSDX_API int QsDx_QueryLeftEyeCalibData(void* handle, double* data);
/**
 * Stores the 4 x 4 rigid transform (16 doubles, row after row, translation
 * in mm) from the left eye's frame to the stereo frame; the device's copy
 * changes only when the whole matrix was stored.
 */
QSDX_API int QsDx_SaveLeftEye2StereoMatrix(void* handle, double* matrix);
/** Stores the 4 x 4 transform from the stereo frame to the left eye's frame (as QsDx_SaveLeftEye2StereoMatrix). */
QSDX_API int QsDx_SaveStereo2LeftEyeMatrix(void* handle, double* matrix);
/** The left-eye-to-stereo transform (16 doubles; all 0 when the sensor holds none). */
QSDX_API int QsDx_QueryLeftEye2StereoMatrix(void* handle, double* matrix);
/** The stereo-to-left-eye transform (16 doubles; all 0 when the sensor holds none). */
QSDX_API int QsDx_QueryStereo2LeftEyeMatrix(void* handle, double* matrix);
/**
 * The laser filter table along y (two doubles, mm). @return 0; -79995 also
 * when the device is not a laser sensor; -80000 without a calibration store.
 */
QSDX_API int QsDx_SetLaserFilterYData(void* handle, double* table);
/** Reads the laser filter table along y (two doubles, mm); codes as QsDx_SetLaserFilterYData. */
QSDX_API int QsDx_GetLaserFilterYData(void* handle, double* table);
/** The laser filter table along z (two doubles, mm); codes as QsDx_SetLaserFilterYData. */
QSDX_API int QsDx_SetLaserFilterZData(void* handle, double* table);
/** Reads the laser filter table along z (two doubles, mm); codes as QsDx_SetLaserFilterYData. */
QSDX_API int QsDx_GetLaserFilterZData(void* handle, double* table);
/** Writes the sensor colour map, 4096 bytes; -79995 also when the device is not a laser sensor. */
QSDX_API int QsDx_SetSensorColorMapData(void* handle, unsigned char* data);
/** Reads the sensor colour map into 4096 bytes; -79995 also when the device is not a laser sensor. */
QSDX_API int QsDx_GetSensorColorMapData(void* handle, unsigned char* data);

/** Lens types of the image sensors; the sensor defines what each one means. */
typedef enum EQsSensorLenType
{
    QS_SENSOR_LEN_TYPE_0 = 0,
    QS_SENSOR_LEN_TYPE_1 = 1,
    QS_SENSOR_LEN_TYPE_2 = 2
} EQsSensorLenType;

/** Which image sensors of a laser sensor are colour sensors. */
typedef enum EQsLRSensorType
{
    QSDX_LR_SENSOR_GRAY = 0,      /* both sensors monochrome */
    QSDX_LR_SENSOR_COLOR_LEFT = 1 /* a colour (mosaic) sensor on the left */
} EQsLRSensorType;

/**
 * Writes the lens type of the image sensors into the sensor.
 * @return 0; -80000 when the handle is not an open laser sensor (null,
 *         unknown, or the library not initialised) or it has no image-sensor
 *         service; else the sensor's status for the write.
 */
QSDX_API int QsDx_SetSensorLenType(void* handle, EQsSensorLenType type);
/**
 * The lens type the sensor holds; QS_SENSOR_LEN_TYPE_0 and the code in
 * *status (may be null) after a failure; codes as QsDx_SetSensorLenType.
 */
QSDX_API EQsSensorLenType QsDx_GetSensorLenType(void* handle, int* status);
/**
 * Whether the sensor's boot loader supports the calibration tool (bit 0 of
 * its capability word). false also when the word cannot be read, the library
 * is not initialised, or the handle is not an open laser sensor.
 */
QSDX_API bool QsDx_HasCalibToolCap(void* handle);
/**
 * Keeps the unprocessed sensor data of each frame as well (enable non-zero),
 * a host switch of the device object. @return 0; -89995 when the device is
 * not a laser sensor.
 */
QSDX_API int QsDx_EnableSaveOriData(void* handle, unsigned char enable);
/** The switch of QsDx_EnableSaveOriData; false and the code in *status (may be null) after a failure. */
QSDX_API bool QsDx_IsEnableSaveOriData(void* handle, int* status);
/**
 * The laser contrast ratio as the sensor measures it: two unsigned 32-bit
 * words into ratio (ratio[0], ratio[1]; no unit).
 * @return 0; -79995 also when the device is not a laser sensor; -59998 for
 *         a null ratio; the sensor's status for the read.
 */
QSDX_API int QsDx_GetLaserContrastRatio(void* handle, unsigned int* ratio);
/**
 * The pixel formats the library decodes the left and right sensor images
 * with (a host setting, nothing is sent). @return 0; -79995 also when the
 * device is not a laser sensor.
 */
QSDX_API int QsDx_SetLRSensorImageType(void* handle, EQsDxImageType left, EQsDxImageType right);
/**
 * Writes which image sensors are colour sensors; the image formats of later
 * images follow it. @return 0; -79995 also when the device is not a laser
 * sensor; the sensor's status for the write.
 */
QSDX_API int QsDx_SetLRSensorType(void* handle, EQsLRSensorType type);
/**
 * The sensor type the sensor holds; QSDX_LR_SENSOR_GRAY and the code in
 * *status (may be null) after a failure: -79995 for a null handle (even
 * before QsDx_Init), -60000, -79995 when the device is not a laser sensor,
 * or the sensor's status.
 */
QSDX_API EQsLRSensorType QsDx_GetLRSensorType(void* handle, int* status);
/**
 * Whether the sensor holds a camera-feature record (found at open): 1 or 0;
 * 0 and the code in *status (may be null) after a failure, -79995 also when
 * the device is not a laser sensor.
 */
QSDX_API unsigned char QsDx_IsSupportCamFeatureData(void* handle, int* status);
/**
 * Writes the camera-feature record (flags, pupil distance in mm) into the
 * sensor; with flag 0x10 (short exposure) the exposure goes to manual, 100 microseconds,
 * and both gains to 1. @return 0; -79995 also when the device is not a laser
 * sensor; the sensor's status for the write (the device's copy is kept then).
 */
QSDX_API int QsDx_SetCamFeatureData(void* handle, SQsFeatureData data);
/**
 * The camera-feature record read at open or written since.
 * @return 0; -79995 also when the device is not a laser sensor; -59998 for a
 *         null data.
 */
QSDX_API int QsDx_GetCamFeatureData(void* handle, SQsFeatureData* data);

/* ---- end calibration and sensor data ---- */


/* ---- colour camera and images ---- */

/*
 * Codes of the image and colour-camera functions (besides the common ones):
 * an image whose size, width, height or bytes do not match, or a kind or
 * pixel format the host does not know, is refused by the library and never
 * reaches a callback; the stream goes on with the next frame.
 */
#define QSDX_E_NO_IMAGE (-1)                /* the sensor sent no image, or no laser line */
#define QSDX_E_NULL_IMAGE_CALLBACK (-59993) /* null colour image callback */
#define QSDX_E_COLOR_CAMERA_OFF (-79913)    /* the colour camera could not be prepared (switched on, capture mode) */
#define QSDX_E_NO_COLOR_CAMERA (-79917)     /* the device has no colour camera */
#define QSDX_E_ROI_NOT_VALID (-79924)       /* a ROI outside the image or narrower than the device's minimum */
#define QSDX_E_IMAGE_SIZE (-79926)          /* image size, width, height or bytes do not match */
#define QSDX_E_IMAGE_KIND (-79927)          /* image kind or pixel format not known */
#define QSDX_E_NO_IMAGE_MEMORY (-79928)     /* a frame without memory */
#define QSDX_E_OUT_OF_MEMORY (-79992)
#define QSDX_E_MODE_NOT_SUPPORTED (-79993)  /* an HDR image mode above 3 (the same value as the null-pointer code) */

/* Rotation types of the colour image (QsDx_SetRGBRotateType). */
#define QSDX_ROTATE_NONE 0
#define QSDX_ROTATE_180 1
#define QSDX_ROTATE_90_CW 2  /* a quarter turn clockwise */
#define QSDX_ROTATE_90_CCW 3 /* a quarter turn counter-clockwise */
#define QSDX_ROTATE_FLIP_H 4 /* mirrored left to right */
#define QSDX_ROTATE_FLIP_V 5 /* mirrored top to bottom */

/* Width and height of the colour image, in pixels (8 bytes). */
typedef struct SQsDxVideoResolution
{
    int32_t nWidth;  /* 0 */
    int32_t nHeight; /* 4 */
} SQsDxVideoResolution;

/*
 * Colour capture callback: one colour image with its frame index and time
 * stamp. It runs on a library worker; the image is lent for the call only.
 * The return value is not used.
 */
typedef int (*QsDxRGBImageCallBack)(SQsDxImageData* image, const SQsOutputFrameProps* props, void* user);

/*
 * Colour camera settings of a laser sensor. Unless a comment says otherwise
 * each returns 0; -60000 not initialised; -79995 null or unknown handle;
 * -80000 the device is not a laser sensor or has no colour camera; -79971
 * where noted while automatic detection runs; or the sensor's own code.
 * Getters return the value (0 when it was not read) and put that status into
 * the optional status pointer.
 */

/** 1 when the device has a colour camera (status: the query's code); 0 also when it captures from the side. */
QSDX_API unsigned char QsDx_IsSupportRGBCamera(void* handle, int* status);
/** The colour image's width and height (pixels); -59998 null out. */
QSDX_API int QsDx_GetRGBResolution(void* handle, SQsDxVideoResolution* resolution);
/**
 * Switches the colour camera (low byte of on); -79971 while automatic detection
 * runs. A sensor without capture modes then records capture mode 2 (on) or 0.
 */
QSDX_API int QsDx_EnableRGB(void* handle, int on);
QSDX_API unsigned char QsDx_IsEnableRGB(void* handle, int* status);
/** Aligns a colour ROI in place to the device's rules; 0; -59998 null ROI. */
QSDX_API int QsDx_FormatRGBROI(void* handle, SQsDxROIRect* roi);
/** The colour ROI (colour-image pixels); -59998 null ROI; -79924 not inside the image; -79971 while detecting. */
QSDX_API int QsDx_SetRGBROI(void* handle, const SQsDxROIRect* roi);
QSDX_API int QsDx_GetRGBROI(void* handle, SQsDxROIRect* roi);
/** The camera's own automatic white balance and automatic exposure switches. */
QSDX_API int QsDx_EnableRGBAWB(void* handle, int on);
QSDX_API unsigned char QsDx_IsEnableRGBAWB(void* handle, int* status);
QSDX_API int QsDx_EnableRGBAutoExpose(void* handle, int on);
QSDX_API unsigned char QsDx_IsEnableRGBAutoExpose(void* handle, int* status);
/** Red, green and blue gains (factors, kept by the sensor in steps of 1/256; a negative gain gives 0). */
QSDX_API int QsDx_SetRGBRValue(void* handle, float value);
QSDX_API float QsDx_GetRGBRValue(void* handle, int* status);
QSDX_API int QsDx_SetRGBGValue(void* handle, float value);
QSDX_API float QsDx_GetRGBGValue(void* handle, int* status);
QSDX_API int QsDx_SetRGBBValue(void* handle, float value);
QSDX_API float QsDx_GetRGBBValue(void* handle, int* status);
/** Frame rate (frames per second). */
QSDX_API int QsDx_SetRGBFrameRate(void* handle, unsigned int rate);
QSDX_API unsigned int QsDx_GetRGBFrameRate(void* handle, int* status);
/** Exposure time (microseconds). */
QSDX_API int QsDx_SetRGBExpose(void* handle, unsigned int exposure);
QSDX_API unsigned int QsDx_GetRGBExpose(void* handle, int* status);
/** Gain (the sensor's steps). */
QSDX_API int QsDx_SetRGBGain(void* handle, unsigned int gain);
QSDX_API unsigned int QsDx_GetRGBGain(void* handle, int* status);
/** Trigger mode (the sensor's codes); the getter returns 0xFFFFFFFF when it cannot read. */
QSDX_API int QsDx_SetRGBTriggerMode(void* handle, unsigned int mode);
QSDX_API unsigned int QsDx_GetRGBTriggerMode(void* handle, int* status);
/** Images per trigger. */
QSDX_API int QsDx_SetRGBTriggerCount(void* handle, unsigned int count);
QSDX_API unsigned int QsDx_GetRGBTriggerCount(void* handle, int* status);
/** A software trigger of the colour camera. */
QSDX_API int QsDx_GenRGBSoftSignal(void* handle);
/** Colour-correction matrix of the camera, 3 x 3 row by row; -59998 null matrix. */
QSDX_API int QsDx_SetRGBColorCortectMatrix(void* handle, const double matrix[3][3]);
QSDX_API int QsDx_GetRGBColorCortectMatrix(void* handle, double matrix[3][3]);
/** Delayed snapshot: two words passed to the sensor as they are; -59998 null array. */
QSDX_API int QsDx_SetRGBDelaySnapShot(void* handle, const unsigned int* values);
QSDX_API int QsDx_GetRGBDelaySnapShot(void* handle, unsigned int* values);
/** Threshold of the camera's automatic exposure; the getter returns -1.0 when it cannot read. */
QSDX_API int QsDx_SetRGBAutoExposeThres(void* handle, float threshold);
QSDX_API float QsDx_GetRGBAutoExposeThres(void* handle, int* status);
/** Colour/depth synchronisation (the detect ROI is applied again when camera and sync are on); -79971 while detecting. */
QSDX_API int QsDx_EnableSyncRGBD(void* handle, int on);
QSDX_API unsigned char QsDx_IsEnableSyncRGBD(void* handle, int* status);
/** HDR of the colour camera: whether it is supported (stored in the sensor), on, its two exposures (microseconds). */
QSDX_API unsigned char QsDx_IsSupportRGBHDR(void* handle, int* status);
QSDX_API int QsDx_SetIsSupportRGBHDR(void* handle, int supported);
QSDX_API int QsDx_EnableRGBHDR(void* handle, int on);
QSDX_API unsigned char QsDx_IsEnableRGBHDR(void* handle, int* status);
QSDX_API int QsDx_SetRGBHDRHighExpose(void* handle, unsigned int exposure);
QSDX_API unsigned int QsDx_GetRGBHDRHighExpose(void* handle, int* status);
QSDX_API int QsDx_SetRGBHDRLowExpose(void* handle, unsigned int exposure);
QSDX_API unsigned int QsDx_GetRGBHDRLowExpose(void* handle, int* status);
/** The molten-pool ROI (colour-image pixels) that HDR copies from every frame; -59998 null ROI. */
QSDX_API int QsDx_ConfigMoltenPoolROI(void* handle, const SQsDxROIRect* roi);
QSDX_API int QsDx_GetConfigMoltenPoolROI(void* handle, SQsDxROIRect* roi);
/**
 * HDR output image mode 0 to 3 (0 every frame, 1 the low-exposure frame with the
 * pool of each later frame, 2 all but the low-exposure frame, 3 only that one).
 * @return as above; -79993 for a mode above 3, before any other check.
 */
QSDX_API int QsDx_SetRGBHDRImageMode(void* handle, int mode);
QSDX_API int QsDx_GetRGBHDRImageMode(void* handle, int* status);
/**
 * One colour image in the output format (QsDx_SetOutputImageFormat) at the
 * camera's size (its own size in the output-ROI-picture mode).
 * @param[out] image  a new record (free it with QsDx_ReleaseImage); untouched on failure.
 * @return 0; -60000; -79995 null or unknown handle or not a laser sensor; -59998 null
 *         image; -80000 no colour camera; -1 the sensor sent no image; -79992 no memory;
 *         the grab's code.
 */
QSDX_API int QsDx_GetRGBImage(void* handle, SQsDxImageData** image);

/*
 * Colour capture stream: switches the colour camera on and the sensor to
 * capture mode 1, and hands each colour image of the raw capture
 * (QsDx_StartCapture) to callback. One stream at a time in the library.
 * @return the raw capture's status; -60000; -79995; -59993 null callback; -80000
 *         not a laser sensor; -79971 automatic detection runs; -79917 no colour
 *         camera; -79913 the camera or the capture mode could not be prepared.
 */
QSDX_API int QsDx_StartRGBCapture(void* handle, QsDxRGBImageCallBack callback, void* user);
/**
 * Stops the colour stream and restores the camera switch and the capture mode
 * found at the start. 0 without a running stream.
 * @return the raw capture stop's status; -60000; -79995; -80000; -79917.
 */
QSDX_API int QsDx_StopRGBCapture(void* handle);

/*
 * Colour extras of a laser sensor. The rotation functions answer -89995 when
 * the device is not a laser sensor; the others -79995 unless noted.
 */
/** The sensor turns its colour image by 180 degrees (low byte of rotate). */
QSDX_API int QsDx_SetRgbImageRotate180(void* handle, int rotate);
QSDX_API unsigned char QsDx_IsRgbImageRotate180(void* handle, int* status);
/** The host turns colour images by the rotation type on output (on by default). */
QSDX_API int QsDx_EnableRotateRGBImage(void* handle, int enable);
QSDX_API unsigned char QsDx_IsEnableRotateRGBImage(void* handle, int* status);
/** Whether the sensor reports a rotation type; false without a library, handle or laser sensor. */
QSDX_API bool QsDx_IsSupportRGBRotateType(void* handle);
/** Rotation type (QSDX_ROTATE_...) of colour images; -80000 not a laser sensor or no rotation type. */
QSDX_API int QsDx_SetRGBRotateType(void* handle, int type);
/** The rotation type; -1 (status -60000, -79995 or -80000) when it cannot be read. */
QSDX_API int QsDx_GetRGBRotateType(void* handle, int* status);
/** Time-out of the camera's automatic exposure adjustment (milliseconds); -80000 no colour camera. */
QSDX_API int QsDx_SetRGBAutoAdjustTimeOut(void* handle, unsigned int timeout);
/** @param[out] timeout  milliseconds; -59998 when null. */
QSDX_API int QsDx_GetRGBAutoAdjustTimeOut(void* handle, unsigned int* timeout);
/** Colour output channel of the sensor (its codes). */
QSDX_API int QsDx_SetRGBOutputChannel(void* handle, int channel);
QSDX_API int QsDx_GetRGBOutputChannel(void* handle, int* status);
/**
 * Exposure (microseconds) of a colour left/right sensor for its full-frame colour image,
 * kept on the sensor. Setter: 0; -60000; -79995 null handle or not a laser sensor; the
 * sensor's code (the host keeps the value even then). Getter: the exposure, 0 with the
 * status -60000 or -79995 when it cannot be read.
 */
QSDX_API int QsDx_SetLRRGBExpose(void* handle, unsigned int exposure);
QSDX_API unsigned int QsDx_GetLRRGBExpose(void* handle, int* status);
/** Writes the raw bytes of the last left and right sensor images to the two files (replaced). */
QSDX_API int QsDx_SaveLRBayerImage(void* handle, const char* leftPath, const char* rightPath);
/**
 * The colour-image columns that the laser line's asynchronous colour covers, from the
 * line ends stored by the automatic asynchronous calibration and the camera's
 * colour-sync parameters, for the laser-line tool's run direction.
 * @param[out] rects  two rectangles; both the colour ROI when no line ends are stored.
 * @return 0; -60000; -79995; -59998 null rects; -89995 not a laser sensor or no
 *         laser-line tool begun; -80000 no colour camera.
 */
QSDX_API int QsDx_GetRGBAsyncRect(void* handle, SQsDxROIRect* rects);
/**
 * The colour view width (colour-image pixels) of one detected laser line: the camera's
 * offsets of its two ends, one per run direction. Leaves the tool at laser interval 1.
 * @return 0; -60000; -79995; -59998 null out; -89995 not a laser sensor or no
 *         laser-line tool begun; the detection's code; -1 no line; -80000 no colour camera.
 */
QSDX_API int QsDx_GetRGBViewXSize(void* handle, unsigned int* width);
/**
 * Colour-to-depth offset distance of a laser sensor (a float kept by the sensor, in
 * colour-image columns like the camera's line-end offsets; the automatic asynchronous
 * calibration adds it to them). Setter: 0; -60000; -79995; -80000 not a laser sensor;
 * the sensor's code. Getter: the distance; 0.0 after a failure. The status gets 0,
 * -80000 (not a laser sensor) or the sensor's code; without the library or a valid
 * handle it is not written.
 */
QSDX_API int QsDx_SetRGBOffsetDistance(void* handle, float distance);
QSDX_API float QsDx_GetRGBOffsetDistance(void* handle, int* status);
/**
 * The sensor sends its colour image with the 3D data: with the switch on (low byte of
 * enable not 0) a sensor with a colour camera pushes one colour image with every laser
 * frame of the stream, which reaches the frame's result as its colour image in capture
 * mode 2. Setter: 0; -60000; -79995 null or unknown handle, or not a laser sensor; the
 * sensor's code. Query: the switch; false without the library, a handle or a laser
 * sensor (status not written), else the status gets 0 or the sensor's code.
 */
QSDX_API int QsDx_EnableTrans3DRGBImage(void* handle, int enable);
QSDX_API bool QsDx_IsEnableTrans3DRGBImage(void* handle, int* status);

/*
 * Asynchronous colour of a laser sensor's colour camera: the colour-sync block (a value,
 * two pairs and a word, passed to the sensor as they are), the colour-image coordinates
 * of 3D points (mm), and the centre sensor's image type (1 grey). Codes: 0; -60000;
 * -79995 null or unknown handle; -80000 not a laser sensor or no colour camera; -59998
 * a null pointer; the sensor's code.
 */
QSDX_API int QsDx_SetRGBASyncParamData(void* handle, float value, const float* first, const float* second,
                                       unsigned int word);
QSDX_API int QsDx_GetRGBASyncParamData(void* handle, float* value, float* first, float* second, unsigned int* word);
/**
 * Measures the asynchronous colour parameters and hands them to the colour camera: one
 * detection of the laser-line tool (left at laser interval 1), the line's two ends (first
 * point of smallest and of largest x, kept in the sensor's application data for
 * QsDx_GetRGBAsyncRect), the camera's offsets dx0 and dx1 of the two ends for the run
 * directions 0 and 1 (absolute values, colour-image columns), and with the offset
 * distance d (QsDx_GetRGBOffsetDistance) the colour-sync block {d, {(dx0 + d) / 2,
 * (dx1 + d) / 2}, {dx0, dx1}, 10}.
 * @return 0; -60000; -79995; -89995 not a laser sensor or no laser-line tool begun; the
 *         detection's code; -1 no result or an empty line; -80000 no colour camera; the
 *         sensor's code for the offset distance or the colour-sync block.
 */
QSDX_API int QsDx_AutoCalcRGBAsyncParam(void* handle);
/**
 * Colour-image coordinates of count points: a signed 32-bit pair (column, row) per point,
 * inside the camera's last answer (valid until the next call on this device); null on
 * any failure.
 */
QSDX_API const void* QsDx_CalcRGBUV(void* handle, const SQsDx3DPointF* points, int count);
QSDX_API int QsDx_SetCenterSensorImageType(void* handle, int type);
QSDX_API unsigned char QsDx_GetCenterSensorImageType(void* handle, int* status);

/*
 * Colour calibration of a laser sensor's colour camera, kept in the sensor's calibration
 * store. Camera parameters: 4 floats fu, cu, fv, cv (colour-image pixels). Projection:
 * 12 floats, a 3 x 4 matrix in row order from laser-sensor millimetres to the colour
 * camera (translation in mm). Codes: 0; -60000 not initialised; -79995 null or unknown
 * handle; -80000 not a laser sensor or no calibration store; -59998 null array; the
 * sensor's code.
 */
QSDX_API int QsDx_SetRGBCalibCamInfo(void* handle, float* values);
QSDX_API int QsDx_GetRGBCalibCamInfo(void* handle, float* values);
QSDX_API int QsDx_SetRGBCalibRTMatrixData(void* handle, float* values);
QSDX_API int QsDx_GetRGBCalibRTMatrixData(void* handle, float* values);
/**
 * The first length bytes of the sensor's colour calibration block.
 * @return the codes above; -79993 null buffer with a length; -1 a block that is not
 *         valid or shorter than length.
 */
QSDX_API int QsDx_ReadColorCalibInfo(void* handle, unsigned char* buffer, unsigned int length);
/** Whether the stereo calibration maps are on the sensor; false with -80000 without a calibration store. */
QSDX_API bool QsDx_IsDownloadMap(void* handle, int* status);

/*
 * Colour/depth pairing of a laser sensor (device kind 4): the frames the colour image
 * may follow its depth line by, and the fine tune of the pairing (the sensor's unit).
 * Setters: 0; -60000; -79995 null or unknown handle; -80000 not a laser sensor; the
 * sensor's code. Getters give the value and the status through the optional pointer.
 */
QSDX_API int QsDx_SetRGBDPostFrameNum(void* handle, unsigned int count);
/** The frame count; 0xFFFFFFFF when it cannot be read. */
QSDX_API unsigned int QsDx_GetRGBDPostFrameNum(void* handle, int* status);
QSDX_API int QsDx_SetRGBDFineTune(void* handle, float value);
/** The fine tune; 0.0 when it cannot be read. */
QSDX_API float QsDx_GetRGBDFineTune(void* handle, int* status);
/** Whether the laser sensor pairs colour asynchronously; false on any failure. */
QSDX_API bool QsDx_IsSupportAsyncRGB(void* handle);

/**
 * On (non-zero) the laser sensor gives every later result point its colour-image pixel,
 * from the colour camera's calibration.
 * @return 0, also for a handle that is null or not a laser sensor; -80000 no colour
 *         camera; -79918 a colour calibration that is not finite; -1 the coordinates could
 *         not be set up; the sensor's code.
 */
QSDX_API int QsDx_EnableOutputColor2D(void* handle, int on);
/**
 * The colour-image pixel (column, row) of the point (x, y, z) in mm of the laser sensor;
 * (-1, -1) when it falls outside the colour image.
 * @return 0, also for a handle that is not a laser sensor (pixel untouched); -79995 null
 *         handle or pixel; -80000 colour coordinates were never switched on
 *         (QsDx_EnableOutputColor2D, or the sensor's own set-up at open).
 */
QSDX_API int QsDx_CalcColor2DFrom3D(void* handle, SQsDx2DPoint* pixel, double x, double y, double z);
/**
 * The colour camera's calibration as used for colour coordinates.
 * @param[out] k     9 floats: the camera matrix {fu, 0, cu, 0, fv, cv, 0, 0, 1} (pixels).
 * @param[out] rt    16 floats: the 3 x 4 projection (translation in mm) and 0, 0, 0, 1.
 * @param[out] size  the colour map's size (pixels).
 * @param[out] map   a copy of the colour map, width x height entries column by column
 *                   (entry x * height + y); the caller owns it and frees it with
 *                   QSDX_ReleaseRGBMapData.
 * @return 0, also for a handle that is not a laser sensor; -79995 null handle, size or
 *         map; -79993 null k or rt; -80000 colour coordinates were never switched on; -79919 no colour
 *         map; -79992 no memory.
 */
QSDX_API int QSDX_GetRGBCalibParam(void* handle, float* k, float* rt, SQsDxVideoResolution* size,
                                   SQsDx2DPointShortU** map);
/** Frees a map of QSDX_GetRGBCalibParam and sets *map to null. @return 0; -79995 null handle or map. */
QSDX_API int QSDX_ReleaseRGBMapData(void* handle, SQsDx2DPointShortU** map);

/* ---- end colour camera and images ---- */

/* ---- several sensors at once (multi-device laser tool and multi-device data) ---- */

#define QSDX_E_VALUE_REFUSED (-79945)    /* a negative run speed */
#define QSDX_E_NULL_DATA (-79931)        /* null out pointer of a multi-device getter */
#define QSDX_E_LASER_THRESHOLD (-79960)  /* laser threshold above 255 */
#define QSDX_E_NO_REFERENCE_LINE (-79986) /* no reference laser line found */
#define QSDX_E_NULL_OUT_RECORD (-79979)  /* null output record of a re-fusion */
#define QSDX_E_NULL_TOOL (-79980)        /* null or unknown multi-device tool */

/*
 * One sensor's fusion data for a re-fusion, in the order of the device array
 * given with it (120 bytes, host byte order). Lengths in millimetres.
 */
typedef struct SQsDxDeviceFusionData
{
    uint8_t arrReserved[8];  /* 0: not read by the library */
    double dMatrix[3][4];    /* 8: to master coordinates, row-major: x' = m[0][0]x + m[0][1]y + m[0][2]z + m[0][3] */
    double dYMin;            /* 104: the sensor's valid Y band in the master frame */
    double dYMax;            /* 112 */
} SQsDxDeviceFusionData;

/* The re-fused lines of a multi-device scan (16 bytes); owned by the tool until released. */
typedef struct SQsLaserLineCacheData
{
    int32_t nLineCount;          /* 0 */
    int32_t eDataType;           /* 4: EQsResultDataType of every line */
    SQsLaserLineData* pLines;    /* 8: nLineCount lines */
} SQsLaserLineCacheData;

/*
 * The multi-device laser tool. Several sensors scan one object together;
 * their profiles are fused into one line in the coordinates of the master.
 * The master is the sensor whose multi-device calibration index is 0 (read
 * from each sensor's product data, see QsDx_WriteMultiDevData), not the
 * first handle given. Every sensor of the set carries its index, its 3 x 4
 * matrix into the master frame, its valid Y band and its order; a sensor
 * without that data, a colour camera or a slave with a singular matrix is
 * left out of the set (and logged). Frames of one trigger are paired by
 * frame index; a pair whose time stamps lie more than three frame periods
 * apart is logged (a sensor's counter is offset). Each sensor's frame list
 * holds at most 1000 frames: while one sensor is silent the others' oldest
 * frames are dropped (counted and logged), and pairing goes on when it
 * returns. A sensor that drops out reports offline (status 4) through its
 * own status callback; the fused output pauses until it returns or the
 * detection is stopped, and stop and close return.
 *
 * Tool handle: QsDx_BeginMultiDeviceDetectLaser returns the tool with one
 * reference that belongs to the caller; QsDx_EndMultiDeviceDetectLaser
 * releases it. Every other function takes it. Unless stated, a function
 * returns -60000 without the SDK, -79980 for a null or unknown tool, else the
 * tool's status. Results and status changes arrive on library workers; stop
 * automatic detection before ending the tool.
 */

/** The tool over count device handles, or null; *status (when given): 0, -60000, or -89996 when it cannot be made. */
QSDX_API void* QsDx_BeginMultiDeviceDetectLaser(void** handles, int count, int* status);
/** Releases the tool and clears *tool; 0, or -1 for a null pointer. */
QSDX_API int QsDx_EndMultiDeviceDetectLaser(void** tool);
/** 1 when the handle's device is the set's master; 0 otherwise and on any failure. */
QSDX_API int QsDx_IsMasterDev(void* tool, void* handle);
/**
 * Fits the master's reference laser line on a standard of known dimension
 * value (mm) from the points inside the two ROI lists (count rectangles each)
 * and stores it in the master; -79993 for a null list with a count above 0,
 * -79986 when no line is found.
 */
QSDX_API int QsDx_SetMulDevLaserStandard(void* tool, const SQsDxROIRect* first, int firstCount,
                                         const SQsDxROIRect* second, int secondCount, double value);
QSDX_API int QsDx_ClearMulDevLaserStandard(void* tool);
/** The master's laser threshold, 0..255 (-79960 above). */
QSDX_API int QsDx_SetMulDevLaserThres(void* tool, unsigned int threshold);
/** Keeps the points whose z (mm) lies below height. */
QSDX_API int QsDx_ConfigMulDevLaserLineFilterHeight(void* tool, double height);
/** Fake-point limit of the reference line (mm). */
QSDX_API int QsDx_ConfigMulDevLaserMaxDeviation(void* tool, double deviation);
/** The scan offset (mm) at which the next scan starts. */
QSDX_API int QsDx_ConfigMulDevLaserBeginOffsetValue(void* tool, double offset);
/** How the scan offset is found: 1 time x run speed, 2 encoder, 3 fixed step. */
QSDX_API int QsDx_SetMulDevPointCloudProcMode(void* tool, unsigned int mode);
/** The scan distance per frame in mode 3 (mm). */
QSDX_API int QsDx_SetMulDevFixedStep(void* tool, double step);
/** Run direction (0 forward, 1 reverse), then run speed (mm/s; -79945 when negative; the direction is set anyway). */
QSDX_API int QsDx_ConfigMulDevLaserObjRunSpeedValue(void* tool, unsigned int direction, double speed);
/** Encoder roller radius (mm). */
QSDX_API int QsDx_ConfigMulDevLaserRollerRadius(void* tool, double radius);
/** -79993 for a null pointer. */
QSDX_API int QsDx_GetMulDevLaserRollerRadius(void* tool, double* radius);
/** Encoder pulses per turn; 0. */
QSDX_API int QsDx_SetMulDevLaserEncoderResolution(void* tool, unsigned int resolution);
QSDX_API int QsDx_GetMulDevLaserEncoderResolution(void* tool, int* resolution);
/** One fused line now (every sensor's single shot); the tool's current result. */
QSDX_API int QsDx_MulDevDetectLaser(void* tool);
/** Trigger work mode: 0 master free run, slaves external; 1 all external; 2 high-frequency falling edge; 0. */
QSDX_API int QsDx_SwitchMulDevExternTrigger(void* tool, unsigned int mode);
/** Whether slave points are moved into the master frame by their matrix (default on); 0. */
QSDX_API int QsDx_EnableMulDevCalcMatrix(void* tool, unsigned int on);
/** Every sensor's points output as they are, without overlap treatment; 0. */
QSDX_API int QsDx_EnableMulDevUseAllPoint(void* tool, unsigned int on);
/** Overlap of neighbouring profiles: 0 cut in sequence, 1 the side with more points, 2 merged point by point; 0. */
QSDX_API int QsDx_SetMulDevOverlayProcessType(void* tool, unsigned int type);
QSDX_API int QsDx_GetMulDevOverlayProcessType(void* tool, int* type);
/** The range of a device parameter (1 frame rate, frames/s) that every sensor accepts; 0; -79993 for null. */
QSDX_API int QsDx_QueryMulDevParamRange(void* tool, unsigned int type, unsigned int* minimum, unsigned int* maximum);
/** Reads every sensor's matrix and Y band again; 0. */
QSDX_API int QsDx_UpdateMulDevCalibration(void* tool);
/**
 * Copies the current fused line: *count holds the capacity on entry and the
 * line's point count on return (coordinates in mm). 0; -1 without a result;
 * -79993 for a null count.
 */
QSDX_API int QsDx_GetMulDevLaser2DResult(void* tool, SQsDx2DPosition* buffer, int* count);
QSDX_API int QsDx_GetMulDevLaser3DResult(void* tool, SQsDx3DPosition* buffer, int* count);
/** Automatic detection, every fused line to callback (positions); the status of the start. */
QSDX_API int QsDx_StartMulDeviceAutoDetect(void* tool, QsDxLaserResultCallBack callback, void* user);
/** The same with lines of dataType; -79978 null callback, -79971 already running, -89995 no surface pool. */
QSDX_API int QsDx_StartMulDeviceAutoDetectEx(void* tool, int dataType, QsDxLaserLineCallBack callback, void* user);
/** Stops automatic detection; -79971 when called from inside a result callback (nothing is stopped then). */
QSDX_API int QsDx_StopMulDeviceAutoDetect(void* tool);
/** Multi-device type: 0 all sensors at once, frames paired; 1 static sets. -79931 for a null pointer. */
QSDX_API int QsDx_SetMulDevType(void* tool, unsigned int type);
QSDX_API int QsDx_GetMulDevType(void* tool, int* type);
/** Static scan mode: 0 one sensor after another, 1 all at once. -79931 for a null pointer. */
QSDX_API int QsDx_SetMulStaticDevScanMode(void* tool, unsigned int mode);
QSDX_API int QsDx_GetMulStaticDevScanMode(void* tool, int* mode);
/** Work-status callback (null removes it); 0; -79995 for a null or unknown tool. */
QSDX_API int QsDx_SetMulDevStatusNotify(void* tool, QsDxMulDevStatusCallBack callback, void* user);
/** 1 when every sensor supports it; *status (when given) 0, -60000 or -79980. */
QSDX_API int QsDx_IsMulDevSupportHighFrequenceFallingEdge(void* tool, int* status);
/** Keeps every fused line for re-fusion (off drops them). */
QSDX_API int QsDx_EnableMulDevPointCloudCache(void* tool, unsigned int on);
QSDX_API int QsDx_IsEnableMulDevPointCloudCache(void* tool, int* status);
/**
 * Fuses the cached lines again with fusion[k] for the device of handles[k]
 * (a handle that does not resolve matches nothing). The lines belong to the
 * tool until QsDx_ReleaseMulDevReFusionPointCloud; their points stay valid
 * while the lines are cached. -79979 null out, -79989 cache off or empty.
 */
QSDX_API int QsDx_RedoMulDevPointCloudFusion(void* tool, unsigned int count, void** handles,
                                            SQsDxDeviceFusionData* fusion, SQsLaserLineCacheData* out);
/** Frees the lines of a re-fusion (a null record is ignored); 0; no SDK check. */
QSDX_API int QsDx_ReleaseMulDevReFusionPointCloud(void* tool, SQsLaserLineCacheData* data);

/*
 * Multi-device data in the sensor's product data (no SDK or handle checks of
 * their own; -80000 when the handle's device cannot be reached). matrix is
 * 4 x 4 doubles, row-major, of which the top 3 rows (into the master frame,
 * mm) are stored; yRange is {minimum, maximum} in mm.
 */
/** Stores index (0 = master), matrix and Y band; the device's status. */
QSDX_API int QsDx_WriteMultiDevData(void* handle, unsigned int index, const double* matrix, const double* yRange);
/** *index -1 when the sensor holds none; 0 whatever the reads report (-79993 for a null pointer). */
QSDX_API int QsDx_ReadMultiDevData(void* handle, int* index, double* matrix, double* yRange);
/** The sensor's place in the fused profile's order; the device's status. */
QSDX_API int QsDx_WriteMultiDevOrder(void* handle, int order);
/** order (may be null) untouched when none is stored; 0. */
QSDX_API int QsDx_ReadMultiDevOrder(void* handle, int* order);

/* Shortcuts to the handle's laser-line tool: -60000, -79995, -89995 without the tool, else its status. */
QSDX_API int QsDx_SetLocalLaserMode(void* handle, int mode);
QSDX_API int QsDx_EnableLocalDetect(void* handle, unsigned char enable);
QSDX_API int QsDx_SetCacheSize(void* handle, unsigned int size);
/** Drops the points whose y (mm) lies within [lower, upper]. */
QSDX_API int QsDx_SetLaserFilterExceptYRange(void* handle, double lower, double upper);
/** Saves the tool's current result to path; nothing happens without the SDK, handle or tool. */
QSDX_API void QsDx_SaveLaserResult(void* handle, const char* path);
/** Debug save of the laser-line tool's current result into path; 0 whatever the save reports, -79989 without one. */
QSDX_API int QsDx_SaveLaserFile(void* handle, const char* path);
/**
 * The largest radius deviation of the handle's circle tool (detect type 12),
 * in pixels. This library makes no circle tool: -60000 without the SDK,
 * -79995 for a null handle, else -79980 (no circle tool).
 */
QSDX_API int QsDx_SetCircleMaxRDeviation(void* handle, int deviation);
/**
 * The inverse calibration matrix of the handle's logistics tool (detect type
 * 22), 4 x 4 doubles row-major into matrix[16], translations in mm. This
 * library makes no logistics tool: -60000 without the SDK, -79995 for a null
 * handle, else -89995 (no tool begun); the matrix is not written.
 */
QSDX_API int QsDx_QueryLogisticsInverseRT(void* handle, double* matrix);
/**
 * The inverse of the sensor's calibration matrix (the transform from the
 * calibrated frame back to the sensor's own), 4 x 4 doubles row-major into
 * matrix[16], translations in mm. When the sensor's matrix cannot be read or
 * has no inverse, the identity is written.
 * @return 0; -60000; -79995 null handle, a device that is not a laser sensor
 *         or one without calibration; -79993 null matrix.
 */
QSDX_API int QsDx_QueryInverseRT(void* handle, double* matrix);
/** The sensor's reference 3D point (mm); -80000 when the device is not a laser sensor; -79993 for null. */
QSDX_API int QsDx_Read3DRef(void* handle, SQsDx3DPoint* point);
QSDX_API int QsDx_Write3DRef(void* handle, const SQsDx3DPoint* point);

/* ---- end several sensors at once ---- */


/* ---- algorithm plug-ins ---- */

/** An algorithm library could not be loaded, lacks its entry point, or its creation failed. */
#define QSDX_E_ALGO_LIBRARY (-89991)

/**
 * Loads the algorithm library file `name` (a bare file name is searched along
 * the SDK's run path and the system's library path, never in the current
 * folder; a name with a slash is taken as that path) and calls its creation
 * entry point "QsCreateAIObject" ("QsCreateLogisticsSWProc" for
 * "libQsLogisticsSegment.so"). The library stays loaded for the process.
 * Thread-safe.
 * @param out gets the object the library made; it belongs to the library
 *        (the library's own functions free it), the SDK keeps no reference.
 * @return 0; -60000 not initialised; -79995 null handle; -80000 the handle has
 *         no device; -79993 null name or out; -89991 the library cannot be
 *         loaded, lacks the entry point or its creation failed (out untouched).
 */
QSDX_API int QsDx_QueryAIObject(void* handle, char* name, void** out);

/**
 * QsDx_QueryAIObject that also copies the library's 64 bytes of function
 * data into `text` (room for 64 bytes; may be null).
 */
QSDX_API int QsDx_QueryAIObjectEx(void* handle, char* name, void** out, char* text);

/* ---- end algorithm plug-ins ---- */


/* ---- binocular device maintenance ---- */
/*
 * Settings and maintenance of a binocular device (device kind 1), handed to
 * its plug-in as they are: the SDK neither checks nor converts the arguments,
 * and the plug-in fixes their meaning, units and the room of text buffers.
 * Unless a function says otherwise: returns 0 or the plug-in's code; -60000
 * not initialised; -79995 null handle; -80000 the device is not a binocular
 * device. Thread-safe; each blocks while the plug-in works.
 */

/** Two detection thresholds (thres[0], thres[1]); -59998 for a null array. */
QSDX_API int QsDx_ConfigThres(void* handle, const unsigned int* thres);
QSDX_API int QsDx_GetDetectThres(void* handle, unsigned int* first, unsigned int* second);
/** Eye ROI on or off (any non-zero value is passed as 1). */
QSDX_API int QsDx_EnableEyeROI(void* handle, int enable);
/** *on gets 0 or 1 (may be null). */
QSDX_API int QsDx_IsEnableEyeROI(void* handle, int* on);
/** Edge image on or off (any non-zero value is passed as 1). */
QSDX_API int QsDx_EnableEdgeImage(void* handle, int enable);
QSDX_API int QsDx_IsEnableEdgeImage(void* handle, int* on);
QSDX_API int QsDx_SetExposeThres(void* handle, unsigned int first, unsigned int second);
QSDX_API int QsDx_GetExposeThres(void* handle, unsigned int* first, unsigned int* second);
/** The device's own network: dotted IPv4 address, mask and gateway texts. */
QSDX_API int QsDx_ConfigEyeNetWork(void* handle, const char* ip, const char* mask, const char* gateway);
QSDX_API int QsDx_GetConfigEyeNetWork(void* handle, char* ip, char* mask, char* gateway);
/** The address of the device's network adapter `adapter`. */
QSDX_API int QsDx_ConfigBivaneNetWorkAdapterIP(void* handle, unsigned int adapter, const char* ip);
QSDX_API int QsDx_GetBivaneNetWorkAdapterIP(void* handle, unsigned int adapter, char* ip);
/** A third network: its text, a value and a switch (non-zero on). */
QSDX_API int QsDx_ConfigThridNetWorkInfo(void* handle, const char* info, unsigned int value, int on);
/** *on gets 0 or 1 (may be null). */
QSDX_API int QsDx_GetConfigThridNetWorkInfo(void* handle, char* info, unsigned int* value, int* on);
/** Wi-Fi settings: four texts of the plug-in. */
QSDX_API int QsDx_ConfigWifiInfo(void* handle, const char* p1, const char* p2, const char* p3, const char* p4);
QSDX_API int QsDx_GetConfigWifiInfo(void* handle, char* p1, char* p2, char* p3, char* p4);
QSDX_API int QsDx_SetBivaneDebugCode(void* handle, double code);
QSDX_API int QsDx_SetBivaneLogType(void* handle, int type);
QSDX_API int QsDx_SetCounterDetectMode(void* handle, int mode);
QSDX_API int QsDx_EnableEnhancedDetection(void* handle, unsigned char enable);
/**
 * The enhanced-detection switch. status (may be null) gets the plug-in's code;
 * on -60000, -79995 or -80000 the result is 0 and status gets that code.
 */
QSDX_API unsigned char QsDx_IsEnableEnhancedDetection(void* handle, int* status);
QSDX_API int QsDx_EnableDetectLowLevelLaser(void* handle, unsigned char enable);
/** The low-level laser switch; status as QsDx_IsEnableEnhancedDetection. */
QSDX_API unsigned char QsDx_IsEnableDetectLowLevelLaser(void* handle, int* status);
/**
 * The robot calibration matrix: 16 doubles, 4 x 4 row by row (the plug-in's
 * units). These five check no initialisation: -79995 for a null handle or a
 * device that is not binocular.
 */
QSDX_API int QsDx_SetRobotCalibParam(void* handle, const double* matrix);
/** Sets the 4 x 4 identity matrix; 0 whatever the device answers (-79995 as above). */
QSDX_API int QsDx_ResetRobotCalibParam(void* handle);
QSDX_API int QsDx_GetRobotCalibParam(void* handle, double* matrix);
/** The frame rate of the device's processor board, frames per second, into *rate (may be null). */
QSDX_API int QsDx_Get3399FrameRate(void* handle, int* rate);
QSDX_API int QsDx_SetGangueTargetCount(void* handle, unsigned int count);
/**
 * Image transfer with the results on or off: a binocular device through its
 * plug-in, a laser sensor (kinds 2 and 4) by its own switch.
 * @return 0 or the device's code; -60000; -79995 null or unknown handle; -80000 other kinds.
 */
QSDX_API int QsDx_EnableTransPicMode(void* handle, unsigned char enable);
/*
 * Identity of a binocular device (through its plug-in) or a laser sensor
 * (kind 4). Return 0 or the device's code; -60000; -79995 null or unknown
 * handle; -80000 for other kinds; -59998 for a null text.
 */
/** The device id text; a laser sensor keeps at most 16 characters. */
QSDX_API int QsDx_SetDeviceID(void* handle, char* id);
/**
 * The device name. A binocular device gets a 32-byte record: the first 32
 * bytes of the name, zero-padded when it is shorter. A laser sensor gets the
 * whole name with its terminating zero.
 */
QSDX_API int QsDx_RenameDeviceName(void* handle, char* name);
/**
 * The gap between devices, in the unit the device's plug-in fixes; only the
 * low 16 bits of `gap` are passed (70000 gives 4464). A laser sensor has none
 * (-80000); a binocular device takes it through its plug-in.
 */
QSDX_API int QsDx_SetDeviceGap(void* handle, int gap);

/* ---- end binocular device maintenance ---- */


/* ---- laser-line algorithm registers and JSON parameters ---- */
/*
 * The sensor extracts the laser line in its own hardware under parameters kept
 * in its registers. They are reached as automatic registers: indexes 0 to 37
 * are the fixed registers (all 32-bit integers, type 1), from 38 on the
 * registers the sensor lists itself, each with a name of at most 63
 * characters, a type (1 = signed 32-bit integer, 2 = 32-bit float, the 4
 * value bytes holding the float's bits; other types are carried but have no
 * JSON form) and a 4-byte value in host byte order (little-endian).
 * Register values have the sensor's own units (pixels, grey levels or plain
 * counts): the library moves them unchanged.
 *
 * Unless stated otherwise each function returns 0, a positive code from the
 * sensor (it refuses a value outside the register's range, or a write to a
 * read-only register), -60000 not initialised, -79995 null or unknown
 * handle, -80000 not a laser sensor, no algorithm service, or (the
 * name-keyed functions) no register of that name. Getters that return a
 * value return 0 (or the default stated) on failure and write the status to
 * status when it is not null. Thread-safe: each access is one command on the
 * device's command channel.
 */
#define QSDX_E_ALGO_BUFFER_TOO_SMALL (-79944) /* the JSON answer does not fit the caller's buffer */
#define QSDX_E_ALGO_NO_REGISTER (-80021)      /* no automatic register of that name */

/* Register-by-name functions: the first automatic register whose name begins with the name given. */
/** Global denoise ("PickRgnEna"): writes 1 when the low byte of enable is not 0, else 0. */
QSDX_API int QsDx_EnableGlobalDenoise(void* handle, int enable);
/** enable (may be null) gets 1 when the register reads non-zero, else 0 (on every path). */
QSDX_API int QsDx_IsEnableGlobalDenoise(void* handle, unsigned char* enable);
/**
 * Scan denoise threshold ("FltrRgnTh"), 0 to 255 grey levels.
 * @return -59998 when threshold, taken as unsigned, is above 255 (checked first, even before QsDx_Init).
 */
QSDX_API int QsDx_SetScanDenoiseTh(void* handle, int threshold);
/** value may be null; it is written only when the read succeeds. */
QSDX_API int QsDx_GetScanDenoiseTh(void* handle, int* value);
/** Smoothing threshold along the line ("YDirSmoothingTh"), in pixels. */
QSDX_API int QsDx_SetSmoothingTh(void* handle, int threshold);
QSDX_API int QsDx_GetSmoothingTh(void* handle, int* value);
/** Multi-line mode ("MLineMode"). */
QSDX_API int QsDx_SetMLineMode(void* handle, int mode);
QSDX_API int QsDx_GetMLineMode(void* handle, int* value);

/* Fixed parameters: setters return the status, getters the value (status as above). */
/** Saturation support (bit 0 of the support register; the other bits are kept). */
QSDX_API int QsDx_EnableSupportSS(void* handle, int enable);
QSDX_API unsigned char QsDx_IsEnableSupportSS(void* handle, int* status);
/** Single-reflection support (bit 1 of the support register). */
QSDX_API int QsDx_EnableSupportSingleReflect(void* handle, int enable);
QSDX_API unsigned char QsDx_IsEnableSupportSingleReflect(void* handle, int* status);
/** Distance variance threshold of the point generation, in pixels. */
QSDX_API int QsDx_SetDistVarth(void* handle, unsigned int threshold);
QSDX_API int QsDx_GetDistVarth(void* handle, int* status);
/** Calibration region point-count threshold (points). */
QSDX_API int QsDx_SetCalibBetterRgnPtNumTh(void* handle, unsigned int threshold);
QSDX_API int QsDx_GetCalibBetterRgnPtNumTh(void* handle, int* status);
/** Maximum laser line width, in pixels. */
QSDX_API int QsDx_SetMaxLineWidth(void* handle, unsigned int width);
QSDX_API int QsDx_GetMaxLineWidth(void* handle, int* status);
/** Smoothing window size, in points. */
QSDX_API int QsDx_SetSmoothingLL(void* handle, unsigned int size);
QSDX_API int QsDx_GetSmoothingLL(void* handle, int* status);
/**
 * Smoothing digital gain (a factor).
 * @return -79945 (nothing written) when the smoothing window size is 1 and gain is 2 or more.
 */
QSDX_API int QsDx_SetSmoothingDigiGain(void* handle, unsigned int gain);
QSDX_API int QsDx_GetSmoothingDigiGain(void* handle, int* status);

/*
 * Single-camera calibration and single-eye 3D. -60000 not initialised;
 * -79995 null handle or not a laser sensor; without an algorithm service the
 * switches answer -79995 and the parameter functions 0 (changing nothing).
 */
/** Use the single-camera (dynamic) calibration parameters: the low byte of use. */
QSDX_API int QsDx_UseSingleCameraCalibParam(void* handle, int use);
/** The switch; 0 on any failure (status gets the code when not null). */
QSDX_API unsigned char QsDx_IsUseSingleCameraCalibParam(void* handle, int* status);
/** Reference-plane calibration parameters: 5 doubles (param, 40 bytes; -79993 when null). */
QSDX_API int QsDx_SetSingleCameraRefPlaneCalibParam(void* handle, double* param);
QSDX_API int QsDx_GetSingleCameraRefPlaneCalibParam(void* handle, double* param);
/** Single-eye 3D computation on or off: the low byte of enable. */
QSDX_API int QsDx_EnableCompute3DSingleEye(void* handle, int enable);
QSDX_API unsigned char QsDx_IsEnableCompute3DSingleEye(void* handle, int* status);
/** Single-eye 3D parameters: 4 floats (param, 16 bytes; -79993 when null). */
QSDX_API int QsDx_SetCompute3DSEParam(void* handle, float* param);
QSDX_API int QsDx_GetCompute3DSEParam(void* handle, float* param);

/**
 * Switches the sensor's test pattern (0 is the live image; other values are
 * the sensor's own patterns). @return the sensor's status; -80000 when the
 * handle's device has no debug service (also for a null or unknown handle).
 */
QSDX_API int QsDx_SetTestPatten(void* handle, unsigned int pattern);

/*
 * JSON parameters: an object whose member names are parameter names and whose
 * values are numbers, handled in ascending name order. "SupportSSPT" (0/1,
 * the saturation support bit), "DistVarTh" and "MultiMatch" reach their own
 * operations; any other name is looked up among the automatic register names
 * (exact, case-sensitive). An integer is written to an integer register as it
 * is and to a float register as a float; a fractional number is written to a
 * float register as a float and to an integer register truncated toward zero.
 */
/**
 * Writes the members of json (zero-terminated). A member that is not a number
 * (or a number no 32-bit word holds) is skipped, a name that is neither
 * special nor a register is ignored; each gets a log line.
 * @return 0; the first non-zero status of a write (later members are not
 *         written, earlier ones stay written); -59998 when json is null, not
 *         valid JSON or not an object (nothing is written).
 */
QSDX_API int QsDx_SetAlgoParam(void* handle, const char* json);
/**
 * Reads the parameters that request names (its values are not used) into an
 * answer object with the same names: "SupportSSPT" as 0 or 1, integers as
 * integers, float registers as numbers. Names that match nothing, registers
 * of another type and values that cannot be read are left out (with a log
 * line); an answer without members is the text "null".
 * @param answer   the caller's buffer, capacity bytes; may be null when *capacity is 0.
 * @param capacity in: the buffer's size in bytes; out: the answer's length without its
 *                 terminating zero, or on -79944 the size needed with the terminator.
 * @return 0 with the answer and its terminating zero copied; -79944 the answer and its
 *         terminator do not fit (nothing copied); -59998 request not valid JSON or not an
 *         object, or capacity null, or answer null with a non-zero capacity; -80000 no service.
 */
QSDX_API int QsDx_GetAlgoParam(void* handle, const char* request, char* answer, unsigned int* capacity);

/* Automatic registers by index (0 to count - 1). */
/** @return the count (38 + the sensor's own; 38 when the sensor lists none), or a code (status untouched). */
QSDX_API int QsDx_GetAutoRegCount(void* handle, int* status);
/** name: a 64-byte buffer, gets the name and its terminator. @return status; -59998 bad index or null name. */
QSDX_API int QsDx_GetAutoRegName(void* handle, int index, char* name);
/** @return the type (1 integer, 2 float, 0 when it cannot be read), or a code of the frame. */
QSDX_API int QsDx_GetAutoRegType(void* handle, int index, int* status);
/** value: 4 bytes, written only on success. @return status; -59998 bad index or null value. */
QSDX_API int QsDx_GetAutoRegVal(void* handle, int index, unsigned char* value);
/** Writes count value bytes. @return status; -59998 bad index, null value or count other than 4. */
QSDX_API int QsDx_SetAutoRegVal(void* handle, int index, const unsigned char* value, unsigned int count);

/* Switches through the algorithm service. */
/** Multi-match of the point generation: the low byte of enable. */
QSDX_API int QsDx_EnableMultiMatch(void* handle, int enable);
QSDX_API unsigned char QsDx_IsEnableMultiMatch(void* handle, int* status);
/** Preset object profile 0 to 3; -1 changes nothing and returns 0; other values -59998. */
QSDX_API int QsDx_SetDetectObjectType(void* handle, int profile);
/** @return the profile; -1 when the service cannot be had or the read fails. */
QSDX_API int QsDx_GetDetectObjectType(void* handle, int* status);
/** The laser emitter sits on the camera (custom plane flag 1 when on is not 0, else 0). */
QSDX_API int QsDx_LaserEmitterOnCamera(void* handle, int on);
/** @return true when the custom plane flag reads 1. */
QSDX_API bool QsDx_HasLaserEmitterOnCamera(void* handle, int* status);
/** @return whether the sensor supports static calibration parameters (no device access; status 0). */
QSDX_API bool QsDx_IsSupportStaticCalibParam(void* handle, int* status);
/** Use the static calibration parameters: the low byte of use. */
QSDX_API int QsDx_UseStaticCalibParam(void* handle, int use);
QSDX_API unsigned char QsDx_IsUseStaticCalibParam(void* handle, int* status);

/* ---- end laser-line algorithm registers and JSON parameters ---- */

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
 * deletes it), 50005 the memory-block pool, 50008 the surface pool and 50009
 * the Ethernet configuration object (made on first use; a reference added).
 * 50000 and 50004..50009 need QsDx_Init (-60000 otherwise). 0 with *out
 * written; -59998 for a null out; -80000 for an unknown id (*out untouched) or
 * when nothing could be made (50001, the integral meter, is not part of this
 * library).
 */
QSDX_API int QsDx_QueryInterface(int id, void** out);
/** The handle's device object with a reference (the caller releases it); null before QsDx_Init or for a null or unknown handle. */
QSDX_API void* QsDx_QueryHandle(void* handle);
/** The device's core object without a reference; null when it has none (the laser sensor has none). */
QSDX_API void* QsDx_QueryEyeHandle(void* handle);
/** A new core-data reader of the device with one reference in *reader; 0, -60000, -79995, -59998 for a null out, -80000 when none is made. */
QSDX_API int QsDx_QueryDeviceData(void* handle, void** reader);
/* QsDx_QueryAIObject and QsDx_QueryAIObjectEx: see the algorithm plug-ins. */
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

/* ---- user profiles ---- */
/*
 * A laser sensor keeps ten numbered settings profiles (slots 0 to 9), each
 * under a name, and one default settings profile in its flash. A profile
 * holds the sensor's acquisition, trigger, swing-motor, colour-camera,
 * line-algorithm and strobe settings and those of the laser-line tool begun
 * on the handle (when there is one). Besides them the sensor offers raw data
 * areas of at most 524288 bytes each (ten profile areas, a head block,
 * default data, runtime data) that the library neither frames nor checks.
 * Common codes of every function here: -60000 not initialised; -79995 null
 * or unknown handle; -80000 the device is not a laser sensor; a sensor's own
 * code or a link code when the flash transfer fails. Saves on one sensor
 * must not run at the same time (each rewrites the whole name list).
 */
#define QSDX_PROFILE_COUNT 10
#define QSDX_PROFILE_MAX_LENGTH 0x80000 /* bytes of one raw area */
#define QSDX_PROFILE_NAME_SIZE 64      /* a name field: at most 63 characters and a terminator */

/**
 * The names of the ten profiles into names[slot] (10 x 64 bytes, zeroed first;
 * an empty slot stays all zeros). 0; -59998 null names.
 */
QSDX_API int QsDx_ReadProfileNameList(void* handle, char (*names)[64]);
/**
 * Saves the current settings as profile slot under name (a longer name is cut
 * to 63 characters). The slot's old name is replaced; a name that another slot
 * held moves to this slot (that slot keeps its settings, without a name).
 * 0; -59998 null name; -79945 slot above 9.
 */
QSDX_API int QsDx_SaveUserSetting(void* handle, unsigned int slot, const char* name);
/**
 * Writes the current settings record to a host file, created or replaced (a
 * symbolic link at path is not followed). 0; -59998 null path; -79931 empty
 * path; -1 the directory does not exist or the file cannot be written.
 */
QSDX_API int QsDx_SaveUserSettingToFile(void* handle, const char* path);
/**
 * Applies profile slot. Settings that the sensor refuses are left as they are
 * (the others are still applied); a record that is damaged or cut is refused
 * before any setting changes. 0; -79945 slot above 9; -89997 no valid record.
 */
QSDX_API int QsDx_RestoreUserSettingFromIndex(void* handle, unsigned int slot);
/** Applies the profile of that name as QsDx_RestoreUserSettingFromIndex. 0; -59998 null name; -89981 no profile has the name; -89997. */
QSDX_API int QsDx_RestoreUserSettingFromName(void* handle, const char* name);
/**
 * Applies a settings record from a host file written by
 * QsDx_SaveUserSettingToFile (of this or another sensor). 0; -59998 null path;
 * -79931 empty path; -1 no such regular file, or it cannot be read; -89997
 * damaged, cut or larger than 524288 bytes (nothing is applied).
 */
QSDX_API int QsDx_RestoreUserSettingFromFile(void* handle, const char* path);
/** Saves the current settings as the default profile. 0 or a common code. */
QSDX_API int QsDx_SaveDefaultSetting(void* handle);
/** Applies the default profile. 0; -89997 none saved, or damaged (nothing is applied). */
QSDX_API int QsDx_RestoreDefaultSetting(void* handle);

/** Raw default data: length bytes (at most 524288) to or from the sensor. 0; -59985 null data; -79945 length above 524288. */
QSDX_API int QsDx_WriteDefaultData(void* handle, unsigned char* data, unsigned int length);
QSDX_API int QsDx_ReadDefaultData(void* handle, unsigned char* data, unsigned int length);
/** Raw runtime data, as the default data. */
QSDX_API int QsDx_WriteRuntimeData(void* handle, unsigned char* data, unsigned int length);
QSDX_API int QsDx_ReadRuntimeData(void* handle, unsigned char* data, unsigned int length);
/** The number of raw profile areas (10) into *count. 0; -59998 null count. */
QSDX_API int QsDx_QueryUserProfileCount(void* handle, int* count);
/** The size of one raw area in bytes (524288) into *length. 0; -59998 null length. */
QSDX_API int QsDx_QueryUserProfileMaxLength(void* handle, int* length);
/**
 * Raw profile area slot: length bytes (at most 524288) from its start. A read
 * gives back what was written; bytes never written read as the sensor's erased
 * flash. 0; -79945 slot above 9 or length above 524288; -79931 null data.
 */
QSDX_API int QsDx_ReadUserProfile(void* handle, unsigned int slot, unsigned char* data, unsigned int length);
QSDX_API int QsDx_WriteUserProfile(void* handle, unsigned int slot, unsigned char* data, unsigned int length);
/** The raw profile head block: length bytes (at most 524288). 0; -79945 length above 524288; -79993 null data with a length. */
QSDX_API int QsDx_WriteUseProfileHeadBlock(void* handle, unsigned char* data, unsigned int length);
QSDX_API int QsDx_ReadUseProfileHeadBlock(void* handle, unsigned char* data, unsigned int length);
/* ---- end user profiles ---- */

/* ---- named parameter configurations ---- */
/*
 * A laser sensor keeps up to 200 named parameter configurations and one
 * default configuration in its flash. Each is a record of the sensor's
 * current settings (exposure, gains, ROIs, trigger and encoder, swing motor,
 * colour camera, laser light and strobe outputs, laser-line algorithm
 * registers, output switches and, when a laser-line tool is begun on the
 * handle, its scan settings) with a block of the caller's own bytes (the
 * extra data), which the library stores unchanged and hands back on restore.
 *
 * Every function builds the store for the one call: the name list is read
 * from the sensor each time. Calls that change the configurations of one
 * sensor are serialised inside the library. A restore applies the record
 * setting by setting: a setting the sensor refuses is left as it was (and
 * logged) while the others are applied. A record whose layout is damaged is
 * refused before any setting is applied.
 *
 * Common codes: 0; -60000 not initialised; -79995 null, unknown or closed
 * handle; -80000 the device is not a laser sensor; a negative code of the
 * command channel or a positive code of the sensor when a flash transfer fails.
 */
#define QSDX_E_CONFIG_STORE_FULL (-79897) /* all 200 configuration slots are in use */
#define QSDX_E_CONFIG_NOT_LISTED (-89981) /* no configuration of that name */
#define QSDX_E_CONFIG_DAMAGED (-89997)    /* damaged configuration record, list or file */
#define QSDX_E_CONFIG_NO_PATH (-79931)    /* empty file path */
#define QSDX_E_CONFIG_SLOT (-79945)       /* configuration slot 200 or above */

/** Name and description of one configuration (320 bytes). */
typedef struct SQsUserConfigInfo
{
    char szName[64];         /* 0: at most 63 characters and a terminating zero */
    char szDescription[256]; /* 64: free text, stored and handed back as 256 bytes */
} SQsUserConfigInfo;

/**
 * The names of the stored configurations, oldest first: infos[0] is the
 * configuration saved first; *count (may be null) gets their number. infos
 * must hold 200 records; all 200 are zeroed first. A sensor whose list area
 * holds no valid list has no configurations.
 * @return common codes; -59998 null infos.
 */
QSDX_API int QsDx_ReadConfigNameList(void* handle, SQsUserConfigInfo* infos, int* count);
/**
 * Saves the current settings and extraSize bytes of extraData (copied; may be
 * null when extraSize is 0) as the configuration info->szName with its
 * description. A name already listed keeps its slot and place in the list
 * (its record and description are replaced); a new name takes the lowest
 * free slot.
 * @return common codes; -59998 null info, empty name, a name without a
 *         terminator in its 64 bytes, a negative extraSize, null extraData
 *         with a size, or extra data too large for the record (a record holds
 *         at most 131072 bytes: the settings take about 2 KB of them);
 *         -79897 all 200 slots are in use (an existing name can still be saved).
 */
QSDX_API int QsDx_SaveUserConfig(void* handle, const SQsUserConfigInfo* info, const void* extraData, int extraSize);
/**
 * Writes the current settings and the extra data to the host file path, the
 * same bytes as a configuration record in the sensor's flash (a multiple of
 * 512 bytes, zeros after the record). The file is created or replaced; a
 * symbolic link in its last component is not followed.
 * @return common codes; -59998 null path or bad extra data (as QsDx_SaveUserConfig);
 *         -79931 empty path; -1 the directory does not exist or the file cannot be written.
 */
QSDX_API int QsDx_SaveUserConfigToFile(void* handle, const char* path, const void* extraData, int extraSize);
/**
 * Applies the configuration name. When both extraData and extraSize are set,
 * *extraData gets a new block with the record's extra data (null when it has
 * none; release it with QsDx_ReleaseUserConfigExtData) and *extraSize its size
 * in bytes; after a failure they hold null and 0.
 * @return common codes; -59998 null or empty name; -89981 no configuration of
 *         that name; -89997 the record in flash is damaged (nothing applied).
 */
QSDX_API int QsDx_RestoreUserConfigFromName(void* handle, const char* name, void** extraData,
                                            unsigned int* extraSize);
/**
 * Removes the name from the list (the record stays in flash until its slot is
 * used again); the configurations saved after it move up one place.
 * @return common codes; -59998 null or empty name; -89981 no configuration of that name.
 */
QSDX_API int QsDx_RemoveUserConfigFromName(void* handle, const char* name);
/** Empties the list of configurations. @return common codes. */
QSDX_API int QsDx_RemoveAllUserConfig(void* handle);
/**
 * Applies the record in the host file path (written by
 * QsDx_SaveUserConfigToFile, possibly on another sensor of the same kind);
 * extra data as QsDx_RestoreUserConfigFromName.
 * @return common codes; -59998 null path; -79931 empty path; -1 the file does
 *         not exist; -89981 the file cannot be read; -89997 a damaged,
 *         truncated or oversized file (nothing applied).
 */
QSDX_API int QsDx_RestoreUserConfigFromFile(void* handle, const char* path, void** extraData,
                                            unsigned int* extraSize);
/**
 * Applies the default configuration (saved with QsDx_SaveDefaultConfig);
 * extra data as QsDx_RestoreUserConfigFromName.
 * @return common codes; -89997 no valid default configuration in flash (nothing applied).
 */
QSDX_API int QsDx_RestoreDefaultConfig(void* handle, void** extraData, unsigned int* extraSize);
/**
 * Saves the current settings with the extra data (as QsDx_SaveUserConfig) as
 * the default configuration.
 * @return common codes; -59998 bad extra data (as QsDx_SaveUserConfig).
 */
QSDX_API int QsDx_SaveDefaultConfig(void* handle, const void* extraData, int extraSize);
/**
 * Frees a block of extra data handed out by a restore and sets *extraData to
 * null. A null extraData or *extraData does nothing.
 * @return 0; -60000 not initialised.
 */
QSDX_API int QsDx_ReleaseUserConfigExtData(void** extraData);
/* ---- end named parameter configurations ---- */

/* ---- emulation mode ---- */
/*
 * A laser sensor in emulation mode runs its laser-line algorithm on an image
 * pair pushed from the host instead of on its own images. A recording for it:
 * QsDx_SaveLaserFile of a detected line with its images writes "<prefix>_L.bmp",
 * "<prefix>_R.bmp" and "<prefix>_para_verilog.txt"; QsDx_SaveDeviceDebugInfo
 * writes the parameter folder. Every function checks first: -60000 not
 * initialised, -79995 null or unknown handle; -80000 when the handle is not a
 * laser sensor. Files are outside input: a missing, short or malformed one
 * gives a code, never a read past its end.
 */
#define QSDX_E_RESTART_NEEDED (-79914) /* emulated resolution written: restart the sensor, then load again */

/** true when the sensor offers emulation mode; false without library, handle or laser sensor. */
QSDX_API bool QsDx_IsSupportEmulationMode(void* handle);
/**
 * Switches emulation mode on (enable non-zero) or off. Switching on saves the
 * trigger mode and sets trigger mode 6 (triggered by each pushed pair);
 * switching off sets the saved mode again (1 when none was saved).
 * @return the switch write's failure, else the trigger-mode write's status.
 */
QSDX_API int QsDx_EnableEmulationMode(void* handle, unsigned char enable);
/**
 * The emulation switch (the low byte of the sensor's register).
 * @param[out] status  optional: the sensor's status, -80000 when not a laser
 *                     sensor; not written without library or handle.
 * @return the switch; 0 without library or handle.
 */
QSDX_API unsigned char QsDx_IsEnableEmulationMode(void* handle, int* status);
/** The emulated sensor resolution: resolution[0] width, resolution[1] height (pixels); the status (-59998 null). */
QSDX_API int QsDx_ConfigEmulationResolution(void* handle, unsigned int* resolution);
/** Reads the emulated sensor resolution into resolution[0] (width) and [1] (height), pixels; the status. */
QSDX_API int QsDx_GetEmulationResolution(void* handle, unsigned int* resolution);
/**
 * Loads a recorded configuration into the sensor (emulation mode on): from
 * paramFolder, each optional, Other.txt (emulated resolution and scan
 * settings), AlgoParamFile.txt, ForeQMatrix.xml, ForwardMapDataLeft.txt and
 * ForwardMapDataRight.txt ("x, y" pixels a line), fittingMapL.txt and
 * fittingMapR.txt (16 numbers a line), AlgoSwingPlaneTable.txt (a value, then
 * five numbers a panel: motor angle in degrees, plane a, b, c, d),
 * RGBCalibParam.txt (16 numbers: fx, fy, cx, cy, then the colour RT 3 x 4)
 * and RGBASyncParam.txt (6 numbers); and the
 * ROIs and reference point of "<paramFile>_para_verilog.txt" (required).
 * When the load succeeded, the laser-line tool of the handle exists and the
 * loaded point-cloud processing mode is not 0, the scan settings of Other.txt
 * (run direction, processing mode, speed mm/s, fixed step mm, encoder type,
 * roller radius mm, encoder resolution, distance per pulse mm) are set on the tool.
 * @param folder       a folder that must exist.
 * @param paramFolder  the folder in the layout QsDx_SaveDeviceDebugInfo writes.
 * @param paramFile    path prefix of the parameter file.
 * @return 0; -1 emulation mode off; -1 a folder that does not exist; -79914
 *         Other.txt changed the emulated resolution (restart the sensor and
 *         call again); -89997 the parameter file is missing, cut or not
 *         numbers; a failing sensor write's status (a malformed map file is
 *         logged and skipped).
 */
QSDX_API int QsDx_ConfigEmulationParam(void* handle, const char* folder, const char* paramFolder,
                                       const char* paramFile);
/**
 * Pushes the recorded image pair "<prefix>_L.bmp" and "<prefix>_R.bmp" (BMP,
 * 24 or 32 bits; sent as 8-bit grey, turned a half turn as the sensor takes
 * them) with the parameters of "<prefix>_para_verilog.txt", and triggers the
 * sensor once; the line comes out as a live one (automatic detection or a
 * data callback receives it).
 * @return 0; -1 emulation off or a missing file; -89997 a malformed image or
 *         parameter file; the push's or the trigger's status.
 */
QSDX_API int QsDx_PushEmulationDetectImageData(void* handle, const char* prefix);
/**
 * Pushes the pair of prefix as QsDx_PushEmulationDetectImageData but without
 * the trigger, then detects with the handle's laser-line tool: the line
 * becomes the tool's current result.
 * @return the push's failure; -89995 no laser-line tool begun (the data was
 *         pushed); else the detection's status.
 */
QSDX_API int QsDx_EmulationDetectLaser(void* handle, const char* prefix);
/* ---- end emulation mode ---- */

#ifdef __cplusplus
}
#endif

#endif /* QSDXSDK_H */
