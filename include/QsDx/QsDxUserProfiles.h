/*
 * QsDxSDK: user profiles.
 *
 * User settings and configurations saved in the sensor or in files.
 *
 * Life cycle: on an open laser-sensor handle, save the current settings to a
 * slot, a name or a file, and restore them later (in this program or
 * another) from the same slot, name or file.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_USER_PROFILES_H
#define QSDX_USER_PROFILES_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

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
 * symbolic link at path or in its folder's place is not followed). 0; -59998
 * null path; -79931 empty path; -1 the directory does not exist or the file
 * cannot be written (also a FIFO or another file that is not a regular one).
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

#ifdef __cplusplus
}
#endif

#endif /* QSDX_USER_PROFILES_H */
