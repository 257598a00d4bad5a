// Internal calls of VorixEngine.iPhoneUtils, iPhoneSettings and iPhoneInput: movies and
// vibration, the screen orientation and dimming, the device's facts, the location service and
// reachability, and the device's last location. iPhoneInput's touches, samples, orientation and
// multiple-touch setting are Input's calls under a second name.
#include "PlatformDependent/iPhonePlayer/LocationService.h"
#include "PlatformDependent/iPhonePlayer/iPhoneDeviceInfo.h"
#include "PlatformDependent/iPhonePlayer/iPhoneVideo.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Mono/ManagedStrings.h"

namespace
{
// Both numbers must agree with those of the screen manager: the vertical-orientation setter passes
// them on, and its getter compares the manager's answer with kPortrait.
constexpr int32_t kPortrait = 1;
constexpr int32_t kLandscapeLeft = 3;

// Shared by the URL and the path call, which differ only in isURL. The control and scaling modes
// go through as the script's integers, unchanged.
void PlayMovie(MonoString* path, const ColorRGBAf* color, int32_t controlMode, int32_t scalingMode, bool isURL)
{
    // Without a colour the background is opaque black, with alpha 255; a given float colour is
    // converted to the four-channel form that the player takes.
    const ColorRGBA32 background = color != nullptr ? ColorRGBA32(*color) : ColorRGBA32(0, 0, 0, 255);
    PlayFullScreenMovie(ManagedStringToString(path), background, controlMode, scalingMode, isURL);
}
} // namespace

void iPhoneUtils_Vibrate()
{
    Vibrate();
}

void iPhoneUtils_INTERNAL_CALL_PlayMovieURL(MonoString* url, const ColorRGBAf* color, int32_t controlMode,
                                            int32_t scalingMode)
{
    PlayMovie(url, color, controlMode, scalingMode, true);
}

void iPhoneUtils_INTERNAL_CALL_PlayMovie(MonoString* path, const ColorRGBAf* color, int32_t controlMode,
                                         int32_t scalingMode)
{
    PlayMovie(path, color, controlMode, scalingMode, false);
}

int32_t iPhoneSettings_get_internetReachability()
{
    return GetInternetReachability();
}

void iPhoneSettings_StopLocationServiceUpdates()
{
    LocationService::Stop();
}

void iPhoneSettings_StartLocationServiceUpdates(float desiredAccuracy, float updateDistance)
{
    // Accuracy comes first and distance second; both are floats, so swapping them would still
    // compile.
    LocationService::Start(desiredAccuracy, updateDistance);
}

MonoBoolean iPhoneSettings_get_locationServiceEnabledByUser()
{
    return LocationService::IsEnabledByUser();
}

int32_t iPhoneSettings_get_locationServiceStatus()
{
    return LocationService::GetStatus();
}

int32_t iPhoneSettings_get_generation()
{
    return GetDeviceGeneration();
}

MonoString* iPhoneSettings_get_systemVersion()
{
    return CreateManagedString(GetSystemVersion());
}

MonoString* iPhoneSettings_get_systemName()
{
    return CreateManagedString(GetSystemName());
}

MonoString* iPhoneSettings_get_model()
{
    return CreateManagedString(GetDeviceModel());
}

MonoString* iPhoneSettings_get_name()
{
    return CreateManagedString(GetDeviceName());
}

MonoString* iPhoneSettings_get_uniqueIdentifier()
{
    return CreateManagedString(GetUniqueIdentifier());
}

void iPhoneSettings_set_screenCanDarken(MonoBoolean value)
{
    // The managed boolean arrives as a number, so any value other than 0 counts as true.
    SetScreenCanDarken(value != 0);
}

MonoBoolean iPhoneSettings_get_screenCanDarken()
{
    return GetScreenCanDarken();
}

void iPhoneSettings_set_verticalOrientation(MonoBoolean value)
{
    // True asks for orientation 1 and false for orientation 3; any other orientation has to be
    // requested through the screenOrientation setter.
    SetScreenOrientation(value != 0 ? kPortrait : kLandscapeLeft);
}

MonoBoolean iPhoneSettings_get_verticalOrientation()
{
    // Only portrait counts as vertical. False therefore does not prove landscape left: orientation
    // 2 or 4 reads as false as well.
    return GetScreenManager().GetOrientation() == kPortrait;
}

void iPhoneSettings_set_screenOrientation(int32_t value)
{
    // The cast keeps the bits and does not check the range: -1 would be passed on as 4294967295.
    SetScreenOrientation(static_cast<uint32_t>(value));
}

int32_t iPhoneSettings_get_screenOrientation()
{
    // This reads the screen manager's current orientation, not a value remembered from the setter.
    return GetScreenManager().GetOrientation();
}

LocationInfo iPhoneInput_get_lastLocation()
{
    LocationInfo location;
    // The service fills a local record that is returned by value, so the script holds a snapshot,
    // not a view of the service's own state.
    LocationService::GetLastLocation(location);
    return location;
}
