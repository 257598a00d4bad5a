// The frame-pacing thread: asks the main thread for one frame, waits until it is done, then
// sleeps what is left of 1/30 s, on the monotonic clock; or, unpaced, asks for the next frame
// at once.
#pragma once

#include "Runtime/Threads/Thread.h"

// The frames per second the player never exceeds.
constexpr double kPlayerFrameInterval = 1.0 / 30.0;

// What the pacing thread sleeps after a frame that took the given seconds: the rest of the
// frame interval; 1 ms when the frame overran by more than 1 ms; nothing when it overran by less.
double FramePacingSleepSeconds(double frameSeconds);

class FramePacer
{
public:
    // Posts one frame to the main thread and returns once the frame ran; false when the main
    // thread takes no more frames.
    using RequestFrame = bool (*)(void* userData);

    FramePacer() = default;
    ~FramePacer() { Stop(); }
    FramePacer(const FramePacer&) = delete;
    FramePacer& operator=(const FramePacer&) = delete;

    // Unpaced, the frames follow each other without sleeping (for a clock that is not real time).
    void Start(RequestFrame request, void* userData, bool paced = true);
    // Joins the thread; the request function must not block for ever meanwhile.
    void Stop();

private:
    static void* PacingThreadMain(void* self);
    void Run();

    Thread m_Thread;
    RequestFrame m_Request = nullptr;
    void* m_UserData = nullptr;
    bool m_Paced = true;
};
