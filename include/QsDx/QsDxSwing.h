/*
 * QsDxSDK: swing motor, servo, dust cover and linear actuator.
 *
 * Swing scans, the motor board and its servo, the dust cover and the linear
 * actuator of sensors that have them.
 *
 * Life cycle: on an open handle of a sensor with a swing motor, enable the
 * motor, set the sweep (angles, speed, scan mode) and start the laser-line
 * tool's automatic detection, which sweeps the line; the dust cover opens
 * and closes by its own calls or automatically with capture.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_SWING_H
#define QSDX_SWING_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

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
 * more memory: the default, 128 MiB (134217728 bytes), holds about 4,000
 * profiles of 2048 points, about 50 to 70 ms at a loopback link's full rate.
 * Once the held profiles pass three quarters of the bound, the host reads
 * the link more slowly (a pause before each profile, growing to 1 ms at the
 * bound), so that the sensor, which keeps its profiles for the re-request,
 * is held back and the missing one can come before the bound is reached;
 * the link runs free again as the held profiles flow on.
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
 * checks the file and switches over by itself. The board's program store
 * holds at most 1 MiB (1048576 bytes): a larger file is refused unread.
 * @return 0; -79931 null or empty path; -89981 file cannot be read (missing,
 *         or a FIFO, a folder or a device in its place); -89997 a file larger
 *         than 1 MiB (nothing sent); -60000 the board refused a chunk (the
 *         transfer stops; nothing is committed); an exchange error (e.g.
 *         -79997) when the board stops answering.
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
/** Status 0, -60000, or -79995 for a null handle or a device that is not a laser sensor (initialisation first). */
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
/** Status 0 once the checks pass (-60000, then -79995: initialisation first). */
QSDX_API unsigned char QsDx_IsEnableLinearActuatorCover(void* handle, int* status);
/** Stores the actuator's current position as the closed one. */
QSDX_API int QsDx_LinearActuatorSaveClosePos(void* handle);
/** Status 0, -60000 or -79995 (initialisation first). */
QSDX_API unsigned char QsDx_IsSupportLinearActuatorCover(void* handle, int* status);
/* ---- end swing motor, servo, dust cover and linear actuator ---- */

#ifdef __cplusplus
}
#endif

#endif /* QSDX_SWING_H */
