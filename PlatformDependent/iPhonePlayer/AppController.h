// The application delegate of the player: launch, the frame requests of the pacing thread,
// the accelerometer watchdog and the life-cycle events (pause on resign, resume on activation,
// shutdown on termination).
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "PlatformDependent/iPhonePlayer/FramePacer.h"
#include "PlatformDependent/iPhonePlayer/MainThreadDispatcher.h"

class FixedStepClock;

class AppController
{
public:
    // Frames between forced accelerometer registrations while no sample arrives.
    static constexpr int kAccelerometerWatchdogFrames = 90;
    static constexpr double kAccelerometerInterval = 1.0 / 60.0;

    AppController() = default;
    // Stops the pacing thread, then releases the graphics device and the screen surface.
    ~AppController();
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    // A clock the host advances by one step at every frame; null leaves real time.
    void SetFrameClock(FixedStepClock* clock) { m_FrameClock = clock; }
    // Unpaced, frames are asked for one after the other instead of 30 a second; set before
    // the launch.
    void SetPaced(bool paced) { m_Paced = paced; }
    // Runs when the application is about to terminate, before the engine shuts down.
    void SetWillTerminateHook(std::function<void()> hook) { m_WillTerminateHook = std::move(hook); }

    // Starts the engine, the accelerometer, the keyboard controller and the pacing thread, and
    // runs two frames at once. Start-up failures end the process.
    void ApplicationDidFinishLaunching(const std::string& bundlePath);
    void StartVorix(const std::string& bundlePath);
    void StartRendering();
    // Ends the pacing thread (the host's run loop stops taking frames).
    void StopRendering();
    void Repaint();
    void RegisterAccelerometer();
    void AccelerometerDidAccelerate(double x, double y, double z, double timestamp);

    void ApplicationWillResignActive();
    void ApplicationDidBecomeActive();
    void ApplicationDidEnterBackground();
    void ApplicationWillEnterForeground();
    void ApplicationWillTerminate();
    void ApplicationDidReceiveMemoryWarning();

    // Main thread: runs the frame the pacing thread asks for when it asks within the timeout.
    bool ServeFrameRequest(double timeoutSeconds);

    int GetRepaintCount() const { return m_RepaintCount; }
    bool IsTerminated() const { return m_Terminated; }
    bool HasAccelerometerDelegate() const { return m_AccelerometerDelegate; }

private:
    static bool RequestFrame(void* self);
    void CheckAccelerometer();

    MainThreadDispatcher m_Dispatcher;
    FramePacer m_Pacer;
    FixedStepClock* m_FrameClock = nullptr;
    bool m_Paced = true;
    std::function<void()> m_WillTerminateHook;
    // The host's accelerometer: whether this controller is its delegate, and its interval.
    bool m_AccelerometerDelegate = false;
    double m_AccelerometerUpdateInterval = 0.0;
    bool m_SampleSeen = false;
    int m_AccelerometerWatchdog = 0;
    // The last pause came from resigning active.
    bool m_ResignPaused = false;
    int m_RepaintCount = 0;
    bool m_Terminated = false;
};
