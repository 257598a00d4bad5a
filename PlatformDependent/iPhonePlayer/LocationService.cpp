// The location service over the host device's location manager, and the reachability of the
// internet from the host's network flags.
#include "PlatformDependent/iPhonePlayer/LocationService.h"

#include "Platform/Host/HostDevice.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Keeps one process-wide location state and moves it between stopped, initializing, running and
// failed. Start sets up the host device and leaves the service initializing; the first
// DidUpdateToLocation makes it running and DidFailWithError marks it failed. Scripts poll the
// status and the last location from that same state. Reachability is separate and is worked out
// from the device's network flags at each call.
struct LocationState
{
    int32_t status = LocationService::kStopped;
    float desiredAccuracy = 0.0f;
    float distanceFilter = 0.0f;
    LocationInfo lastLocation;
};

LocationState& GetLocationState()
{
    static LocationState state;
    return state;
}
} // namespace

void LocationService::Start(float desiredAccuracy, float distanceFilter)
{
    LocationState& state = GetLocationState();
    state.desiredAccuracy = desiredAccuracy;
    state.distanceFilter = distanceFilter;
    // A stopped, failed or still initializing service goes on and hands the values to the device,
    // so calling Start again after a failure begins anew.
    if (state.status == kRunning)
        return;
    HostDevice& device = GetHostDevice();
    device.locationDesiredAccuracy = static_cast<double>(state.desiredAccuracy);
    device.locationDistanceFilter = static_cast<double>(state.distanceFilter);
    device.locationUpdating = true;
    state.status = kInitializing;
}

void LocationService::Stop()
{
    LocationState& state = GetLocationState();
    if (state.status != kRunning)
        return;
    GetHostDevice().locationUpdating = false;
    state.status = kStopped;
}

int32_t LocationService::GetStatus()
{
    return GetLocationState().status;
}

bool LocationService::IsEnabledByUser()
{
    return GetHostDevice().locationServicesEnabled;
}

void LocationService::GetLastLocation(LocationInfo& location)
{
    const LocationState& state = GetLocationState();
    // The message does not end the call: the caller still gets the last stored location, or zeros
    // if none has arrived.
    if (state.status != kRunning)
        PrintConsole("Location service updates are not enabled. Check iPhoneSettings.locationServiceStatus before "
                     "querying last location.\n");
    location = state.lastLocation;
}

void LocationService::DidUpdateToLocation(double latitude, double longitude, double altitude, double horizontalAccuracy,
                                          double verticalAccuracy, double timestamp)
{
    LocationState& state = GetLocationState();
    // An update is what proves the service works, so it sets running whatever the status was,
    // including after a failure.
    state.status = kRunning;
    state.lastLocation.latitude = static_cast<float>(latitude);
    state.lastLocation.longitude = static_cast<float>(longitude);
    state.lastLocation.altitude = static_cast<float>(altitude);
    state.lastLocation.horizontalAccuracy = static_cast<float>(horizontalAccuracy);
    state.lastLocation.verticalAccuracy = static_cast<float>(verticalAccuracy);
    // The time stays a double: near 1.7 billion seconds, neighbouring floats are 128 seconds
    // apart.
    state.lastLocation.timestamp = timestamp;
}

void LocationService::DidFailWithError()
{
    // The last location is kept, so GetLastLocation can still return it.
    GetLocationState().status = kFailed;
}

int32_t GetInternetReachability()
{
    const HostDevice& device = GetHostDevice();
    // Flags that cannot be read count as not reachable.
    if (!device.reachabilityReadable)
        return 0;
    const uint32_t flags = device.reachabilityFlags;
    // A connection that must first be set up counts as unreachable unless it is on the carrier's
    // network. Reachable alone gives 2, reachable with connection required gives 0, and adding the
    // carrier flag to those two gives 1.
    const bool reachable = (flags & HostDevice::kReachable) != 0 &&
                           ((flags & HostDevice::kConnectionRequired) == 0 || (flags & HostDevice::kIsWWAN) != 0);
    if (!reachable)
        return 0;
    return (flags & HostDevice::kIsWWAN) != 0 ? 1 : 2;
}
