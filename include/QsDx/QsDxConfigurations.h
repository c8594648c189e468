/*
 * QsDxSDK: named parameter configurations.
 *
 * Named parameter configurations kept in the sensor.
 *
 * Life cycle: on an open laser-sensor handle, save the current settings
 * under a name (or to a file) with extra data of the caller's own, list the
 * names, restore one by name (its extra data is handed back and freed with
 * QsDx_ReleaseUserConfigExtData), remove it.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_CONFIGURATIONS_H
#define QSDX_CONFIGURATIONS_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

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
 * symbolic link at the name or in the folder's place is not followed.
 * @return common codes; -59998 null path or bad extra data (as QsDx_SaveUserConfig);
 *         -79931 empty path; -1 the directory does not exist or the file cannot be written
 *         (also a link, a FIFO or another file that is not a regular one in its place).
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
 *         not exist; -89981 the file cannot be read (also a FIFO, a folder or a
 *         device in its place: never waited on); -89997 a damaged, truncated or
 *         oversized file, or one with an enumeration value outside its range
 *         (nothing applied).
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

#ifdef __cplusplus
}
#endif

#endif /* QSDX_CONFIGURATIONS_H */
