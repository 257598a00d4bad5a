// The player's application delegate on this host.
#include "PlatformDependent/iPhonePlayer/AppController.h"

#include "PlatformDependent/iPhonePlayer/OnScreenKeyboard.h"
#include "PlatformDependent/iPhonePlayer/PlayerFront.h"
#include "Runtime/Input/FixedStepClock.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Utilities/LogAssert.h"

// Runs the player from launch to termination around one frame routine, Repaint. The pacer calls
// RequestFrame, which passes the request to the dispatcher; the host's main loop picks it up in
// ServeFrameRequest, repaints and marks it finished. Launch starts the engine before anything
// draws, then runs two frames directly, without a request. Termination and destruction both call
// StopRendering, so it must tolerate being called twice.
AppController::~AppController()
{
    StopRendering();
    DestroyPlayerWindow();
}

void AppController::ApplicationDidFinishLaunching(const std::string& bundlePath)
{
    PrintConsole("-> applicationDidFinishLaunching()\n");
    StartVorix(bundlePath);
    RegisterAccelerometer();
    CreateKeyboardController();
    StartRendering();
    Repaint();
    Repaint();
}

void AppController::StartVorix(const std::string& bundlePath)
{
    PlayerStartEngine(bundlePath.c_str());
}

void AppController::StartRendering()
{
    m_Pacer.Start(&AppController::RequestFrame, this, m_Paced);
}

void AppController::StopRendering()
{
    // The pacer's callback waits on this dispatcher, so the dispatcher is closed before the pacer
    // is told to stop.
    m_Dispatcher.Close();
    m_Pacer.Stop();
}

bool AppController::RequestFrame(void* self)
{
    return static_cast<AppController*>(self)->m_Dispatcher.PerformAndWait();
}

bool AppController::ServeFrameRequest(double timeoutSeconds)
{
    if (!m_Dispatcher.WaitForRequest(timeoutSeconds))
        return false;
    Repaint();
    // Finished only after the repaint, since the requester is waiting for the frame.
    m_Dispatcher.FinishRequest();
    return true;
}

void AppController::Repaint()
{
    ++m_RepaintCount;
    // The clock moves before the frame is run, and the audio mixed afterwards covers that same
    // step; without a clock, neither happens.
    if (m_FrameClock != nullptr)
        m_FrameClock->Advance();
    AgeTouchesIfRunning();
    PlayerRepaintFrame();
    if (m_FrameClock != nullptr)
        MixHeadlessAudio(m_FrameClock->GetStep());
    CheckAccelerometer();
}

// Re-registers at the first frame without samples and then every 90 frames while none
// arrives or the accelerometer lost its delegate.
void AppController::CheckAccelerometer()
{
    if (m_SampleSeen && m_AccelerometerDelegate)
        return;
    // The counter starts at 0, so frame 1 registers, sets 90 and leaves 89; it reaches 0 after
    // frame 90, and frame 91 registers again.
    if (m_AccelerometerWatchdog <= 0)
    {
        PrintConsole("-> force accelerometer registration\n");
        RegisterAccelerometer();
        m_AccelerometerWatchdog = kAccelerometerWatchdogFrames;
    }
    --m_AccelerometerWatchdog;
}

void AppController::RegisterAccelerometer()
{
    m_AccelerometerDelegate = false;
    m_AccelerometerUpdateInterval = kAccelerometerInterval;
    m_AccelerometerDelegate = true;
}

void AppController::AccelerometerDidAccelerate(double x, double y, double z, double timestamp)
{
    HandleAcceleration(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), timestamp);
    m_SampleSeen = true;
}

void AppController::ApplicationWillResignActive()
{
    PrintConsole("-> applicationDidResignActive()\n");
    PlayerPause(true);
    m_ResignPaused = true;
}

void AppController::ApplicationDidBecomeActive()
{
    PrintConsole("-> applicationDidBecomeActive()\n");
    // An activation with no resign before it, such as the first after launch, leaves the pause
    // state alone.
    if (m_ResignPaused)
        PlayerPause(false);
    m_ResignPaused = false;
}

void AppController::ApplicationDidEnterBackground()
{
    PrintConsole("-> applicationDidEnterBackground()\n");
}

void AppController::ApplicationWillEnterForeground()
{
    SetReturnedFromBackground(true);
    PrintConsole("-> applicationWillEnterForeground()\n");
}

void AppController::ApplicationWillTerminate()
{
    PrintConsole("-> applicationWillTerminate()\n");
    // Frames stop first, so the hook runs with the engine still up but no more frames being
    // requested.
    StopRendering();
    if (m_WillTerminateHook)
        m_WillTerminateHook();
    PlayerQuit();
    m_Terminated = true;
}

void AppController::ApplicationDidReceiveMemoryWarning()
{
    PrintConsole("WARNING -> applicationDidReceiveMemoryWarning()\n");
}
