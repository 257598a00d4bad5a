// The location service for scripts: start and stop updates with an accuracy and a distance
// filter, the status, and the last location the host's location manager reported through its
// delegate entries.
#pragma once

#include <cstdint>

// The script-visible location record, 28 bytes: five floats, then the timestamp in seconds
// since 1970 on a 4-byte boundary.
#pragma pack(push, 4)
struct LocationInfo
{
    float latitude = 0.0f;
    float longitude = 0.0f;
    float altitude = 0.0f;
    float horizontalAccuracy = 0.0f;
    float verticalAccuracy = 0.0f;
    double timestamp = 0.0;
};
#pragma pack(pop)
static_assert(sizeof(LocationInfo) == 28, "the script-visible location record is 28 bytes");

class LocationService
{
public:
    enum Status : int32_t
    {
        kStopped = 0,
        kInitializing = 1,
        kRunning = 2,
        kFailed = 3,
    };

    // Metres. While running, new values are kept but not applied.
    static void Start(float desiredAccuracy, float distanceFilter);
    // Only a running service stops.
    static void Stop();
    static int32_t GetStatus();
    static bool IsEnabledByUser();
    // Prints a console line first when the service is not running.
    static void GetLastLocation(LocationInfo& location);

    // The location manager's delegate entries.
    static void DidUpdateToLocation(double latitude, double longitude, double altitude, double horizontalAccuracy,
                                    double verticalAccuracy, double timestamp);
    static void DidFailWithError();
};

// 0 not reachable, 1 through the carrier's data network, 2 through the local area network.
int32_t GetInternetReachability();
