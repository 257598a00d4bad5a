// A plain-data stand-in for the device the player runs on: the current device's orientation
// and its orientation notifications, the OpenGL view's multiple-touch setting, the idle timer,
// the system sounds played, the device strings and machine name, and what the network and the
// location hardware report. The front and tests set what the host knows; the player reads it.
#pragma once

#include <cstdint>
#include <string>

class HostView;

class HostDevice
{
public:
    enum Orientation : int32_t
    {
        kOrientationUnknown = 0,
        kPortrait = 1,
        kPortraitUpsideDown = 2,
        kLandscapeLeft = 3,
        kLandscapeRight = 4,
        kFaceUp = 5,
        kFaceDown = 6,
    };

    // Reachability flags as the network configuration reports them.
    static constexpr uint32_t kReachable = 0x2;
    static constexpr uint32_t kConnectionRequired = 0x4;
    static constexpr uint32_t kIsWWAN = 0x40000;

    HostDevice();

    // Current device.
    int32_t orientation = kPortrait;
    bool generatesOrientationNotifications = false;
    std::string systemName = "iPhone OS";
    std::string systemVersion = "3.1.3";
    std::string model = "iPhone";
    // The host's name.
    std::string name;
    // Forty hexadecimal digits, stable for this machine.
    std::string uniqueIdentifier;
    // The hardware machine name.
    std::string machine = "iPhone2,1";

    // The application's key window (the front's main window) and its status bar.
    HostView* keyWindow = nullptr;
    bool statusBarHidden = true;

    // The OpenGL view of the main window; without it multiple touch cannot be set.
    bool hasOpenGLView = false;
    bool multipleTouchEnabled = false;

    // The application's idle timer; while disabled the screen does not dim.
    bool idleTimerDisabled = false;

    // System sounds played so far (4095 is the vibration).
    int32_t lastSystemSound = 0;
    int32_t systemSoundsPlayed = 0;

    // Flags of the network reachability of address 0.0.0.0, and whether they can be read.
    bool reachabilityReadable = true;
    uint32_t reachabilityFlags = 0;

    // Location services as the user set them, and the location manager's updates.
    bool locationServicesEnabled = false;
    bool locationUpdating = false;
    double locationDesiredAccuracy = 0.0;
    double locationDistanceFilter = 0.0;

    // URLs handed to the system, the last one kept; a windowed host also opens them with the
    // desktop's handler.
    std::string lastOpenedURL;
    int32_t urlsOpened = 0;
    bool opensURLsOnDesktop = false;

    // The orientation follows the accelerometer as the device's sensors settle on it: the
    // device axis that gravity (x, y, z in g: x to the right, y to the top, z out of the
    // screen) pulls along most names the orientation. A sample far from one g (a shake, a
    // throw) leaves the orientation as it is.
    void FollowGravity(float x, float y, float z);

    void PlaySystemSound(int32_t sound);
    void OpenURL(const std::string& url);
    // Reads the reachability flags from the host's network interfaces: the local area network
    // is reachable when an interface other than the loopback is up.
    void RefreshReachabilityFromHost();
};

// The one device of the process.
HostDevice& GetHostDevice();
