/*
 * save_restore: the two ways to keep a sensor's settings and have them back.
 *
 * - User profiles (QsDxUserProfiles.h): ten numbered slots, each with a name,
 *   holding the settings only. For a few presets an operator picks by number
 *   or name, and for a file that moves settings to another sensor.
 * - Configurations (QsDxConfigurations.h): up to 200 named records with a
 *   description and a block of the application's own bytes (its recipe data),
 *   handed back on restore. For many named recipes with data of their own.
 *
 * Both store the sensor's settings and those of the laser-line tool begun on
 * the handle. The example saves the exposure 1500 us both ways, changes it,
 * restores each and reads it back.
 *
 * Exit code 0 when both restores bring the exposure back.
 */
#include <stdio.h>
#include <string.h>

#include "example_common.h"

static unsigned int exposure_of(void* handle)
{
    EQsDxExposeMode mode = keExposeMode_Manual;
    unsigned int value = 0;
    example_report("QsDx_GetConfigEyeExpose", QsDx_GetConfigEyeExpose(handle, &mode, &value));
    return value;
}

static int run(void* handle)
{
    const char recipe[] = "belt 3, parcel sizes S-M";
    SQsUserConfigInfo info;
    void* extra = NULL;
    unsigned int extra_size = 0;
    int failures = 0;

    if (example_report("QsDx_ConfigEyeExpose", QsDx_ConfigEyeExpose(handle, keExposeMode_Manual, 1500)) != 0) return -1;

    /* A user profile: slot 2 under a name. */
    if (example_report("QsDx_SaveUserSetting", QsDx_SaveUserSetting(handle, 2, "bright parts")) != 0) return -1;
    /* A configuration: a name, a description and the recipe's own bytes. */
    memset(&info, 0, sizeof(info));
    strcpy(info.szName, "recipe-S-M");
    strcpy(info.szDescription, "exposure for small and medium parcels");
    if (example_report("QsDx_SaveUserConfig", QsDx_SaveUserConfig(handle, &info, recipe, (int)sizeof(recipe))) != 0)
        return -1;

    QsDx_ConfigEyeExpose(handle, keExposeMode_Manual, 9000);
    if (example_report("QsDx_RestoreUserSettingFromName", QsDx_RestoreUserSettingFromName(handle, "bright parts")) != 0)
        return -1;
    printf("profile \"bright parts\" restored: exposure %u us\n", exposure_of(handle));
    failures += exposure_of(handle) != 1500;

    QsDx_ConfigEyeExpose(handle, keExposeMode_Manual, 9000);
    if (example_report("QsDx_RestoreUserConfigFromName",
                       QsDx_RestoreUserConfigFromName(handle, "recipe-S-M", &extra, &extra_size)) != 0)
        return -1;
    printf("configuration \"recipe-S-M\" restored: exposure %u us, its data \"%.*s\"\n", exposure_of(handle),
           (int)extra_size, extra != NULL ? (const char*)extra : "");
    failures += exposure_of(handle) != 1500;
    failures += extra == NULL || extra_size != sizeof(recipe) || memcmp(extra, recipe, sizeof(recipe)) != 0;
    QsDx_ReleaseUserConfigExtData(&extra);
    QsDx_RemoveUserConfigFromName(handle, "recipe-S-M");

    if (failures != 0) fprintf(stderr, "%d restore(s) did not bring the settings back\n", failures);
    return failures == 0 ? 0 : -1;
}

int main(void)
{
    return example_main_on_first_sensor(run);
}
