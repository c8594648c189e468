/*
 * QsDxSDK: trigger inputs and output, Ethernet configuration.
 *
 * Trigger inputs, the trigger output and the sensor's network settings.
 *
 * Life cycle: trigger settings are single calls on an open handle; the
 * network settings are changed by datagrams to a found sensor, which then
 * answers at its new address (search again and open it there).
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_TRIGGER_ETHERNET_H
#define QSDX_TRIGGER_ETHERNET_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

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

#ifdef __cplusplus
}
#endif

#endif /* QSDX_TRIGGER_ETHERNET_H */
