// The plain functions of the player's front: frames and touch ageing while the player runs,
// input hand-over, pause and quit, and the screen surface with its graphics device.
#pragma once

#include <span>
#include <string>

#include "Platform/Host/HostTouch.h"

class GfxDevice;
class HostSurface;
class HostView;
class WindowSurface;

// Installs the player's entries into the subsystems this front links: the window, the
// keyboard, the input manager, touch and accelerometer input, the native messages to scripts and
// the quality settings' preferences.
void InstallPlayerHooks();

// Runs one frame unless the player is paused.
void PlayerRepaintFrame();
// Ages the touch phases unless the player is paused.
void AgeTouchesIfRunning();
void HandleAcceleration(float x, float y, float z, double timestamp);
// The view's touch events: each hands its touches and all of the event's touches to the input.
void ForwardTouchesBegan(std::span<const HostTouch> touches, std::span<const HostTouch> allTouches);
void ForwardTouchesMoved(std::span<const HostTouch> touches, std::span<const HostTouch> allTouches);
void ForwardTouchesEnded(std::span<const HostTouch> touches, std::span<const HostTouch> allTouches);
void ForwardTouchesCancelled(std::span<const HostTouch> touches, std::span<const HostTouch> allTouches);
// The headless player's sound is mixed into nothing by the frames themselves: each frame mixes
// its own time's worth, so sounds play for the same frames however fast the frames run.
void MixHeadlessAudio(double seconds);
// From the next headless mix on, the mixed sound also goes into a 16-bit stereo WAV file at the
// path; the file is complete once FinishHeadlessSound returns true.
void RecordHeadlessSound(const std::string& wavPath);
bool FinishHeadlessSound();
// Pauses or resumes the player and writes the preferences to disk.
void PlayerPause(bool paused);
void PlayerQuit();

// The screen the front makes: headless (EGL without a window) or an SDL2 window.
struct PlayerWindowSettings
{
    bool windowed = false;
    int width = 320;
    int height = 480;
};
void SetPlayerWindowSettings(const PlayerWindowSettings& settings);

// Creates the screen surface and the main window's view, and a graphics device on it; null
// when the surface or its OpenGL ES 1.x context cannot be made.
GfxDevice* InitPlayerWindow();
// Releases the device and then the surface it draws on.
void DestroyPlayerWindow();
HostSurface* GetPlayerSurface();
// The surface when it is a window; null when headless.
WindowSurface* GetPlayerWindowSurface();
HostView* GetMainWindow();

// Only OpenGL ES 1.1 (API 1) is supported.
bool IsRendererApiSupported(int api);
// The view's content scale, kept by the screen manager; this host's screens stay at 1.
void SetContentScale(float scale);
float GetContentScale();
// The player settings' target resolution (0 before they are loaded).
int GetTargetResolution();
// The multisampling switch of the screen surface.
void EnableMultisampleSurface(bool enable, int samples);

// Writes what the last frame drew (not yet presented) as a PNG file; false with an error logged.
bool WritePlayerScreenshot(const std::string& path);
