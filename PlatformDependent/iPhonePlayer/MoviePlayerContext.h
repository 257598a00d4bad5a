// One full-screen movie on the older movie player: the player is paused while it plays, a
// movie that follows the previous one within 0.75 s waits so the two players do not overlap,
// and the end (or a cancel) resumes the player and rebuilds the audio system.
#pragma once

#include <memory>
#include <string>

#include "Platform/Host/HostRunLoop.h"

class CancelMovieView;
class HostMoviePlayer;

class MoviePlayerContext
{
public:
    MoviePlayerContext(std::string url, const float (&backgroundColor)[4], int movieControlMode, int scalingMode,
                       bool cancelOnTouch);
    virtual ~MoviePlayerContext();
    MoviePlayerContext(const MoviePlayerContext&) = delete;
    MoviePlayerContext& operator=(const MoviePlayerContext&) = delete;

    // Sets the movie-playing flag, pauses the player and starts the movie, now or after the
    // delay that keeps it from overlapping the previous one.
    virtual void InitAndPlay();
    virtual void ActuallyStartTheMovie();
    virtual void MoviePreloadDidFinish(const std::string& error);
    virtual void MoviePlayBackDidFinish();
    virtual void Stop();
    virtual void Finish();

    static bool IsPlaying();
    // The time since start-up at which the last movie ended.
    static double& LastMovieEndTime();

protected:
    // Sets the movie-playing flag and pauses the player.
    void MarkStarted();
    // Resumes the player, records the end time and clears the flag.
    void MarkEnded();
    // Takes the cancel view off the window; it may be inside its own touch handling, so it is
    // freed on the next turn of the run loop.
    void ReleaseCancelView();

    std::string m_URL;
    float m_BackgroundColor[4];
    int m_MovieControlMode;
    int m_ScalingMode;
    bool m_CancelOnTouch;
    std::unique_ptr<CancelMovieView> m_CancelView;

private:
    std::unique_ptr<HostMoviePlayer> m_MoviePlayer;
    HostRunLoop::Token m_DelayedStart = 0;
};
