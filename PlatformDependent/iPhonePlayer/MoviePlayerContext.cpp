// The older movie player's context: it waits for the movie to load, then plays it, covering
// the window with a cancel view when a touch may end it.
#include "PlatformDependent/iPhonePlayer/MoviePlayerContext.h"

#include "Platform/Host/HostDevice.h"
#include "Platform/Host/HostMoviePlayer.h"
#include "PlatformDependent/iPhonePlayer/CancelMovieView.h"
#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerHooks.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace
{
// Runs one movie from request to end while the player is paused. InitAndPlay pauses at once and
// creates the movie player, after a delay if another movie has just ended; the preload callback
// then starts playback. A load error and the end of playback both lead to Finish, which tears down
// the views and player, resumes the game and reloads the audio system. The playing flag and the
// last end time are shared by all contexts. Callbacks and the delayed start hold a plain pointer
// to the context, so it must not be moved or destroyed while they can run.
constexpr double kMinimumGapSeconds = 0.75;
constexpr double kDelayedStartSeconds = 0.85;

bool& MoviePlayingFlag()
{
    static bool playing = false;
    return playing;
}

double TimeSinceStartup()
{
    return GetRealTimeClock().GetTimeSinceStartup();
}
} // namespace

MoviePlayerContext::MoviePlayerContext(std::string url, const float (&backgroundColor)[4], int movieControlMode,
                                       int scalingMode, bool cancelOnTouch)
    : m_URL(std::move(url)), m_MovieControlMode(movieControlMode), m_ScalingMode(scalingMode),
      m_CancelOnTouch(cancelOnTouch)
{
    // The colour is copied because the movie player may be created later, when the caller's array
    // may be gone.
    std::copy(std::begin(backgroundColor), std::end(backgroundColor), m_BackgroundColor);
}

// A context is replaced only after its movie finished; one still playing goes at process exit,
// when the engine is gone, so only its own objects are released.
MoviePlayerContext::~MoviePlayerContext()
{
    // The scheduled start captures this object and would otherwise run on a destroyed context.
    if (m_DelayedStart != 0)
        GetHostRunLoop().Cancel(m_DelayedStart);
}

void MoviePlayerContext::InitAndPlay()
{
    // Done before any delay, so the game is paused and IsPlaying is true during the wait as well.
    MarkStarted();
    const double elapsed = TimeSinceStartup() - LastMovieEndTime();
    if (elapsed < kMinimumGapSeconds)
    {
        // If the last movie ended 0.5 s ago, this waits 0.35 s, which puts the start 0.85 s after
        // that end. At 0.8 s the gap is already long enough and the movie starts at once.
        m_DelayedStart = GetHostRunLoop().Schedule(kDelayedStartSeconds - elapsed, [this] {
            // Zero means no start is pending, so the destructor does not cancel a call that has
            // already run.
            m_DelayedStart = 0;
            ActuallyStartTheMovie();
        });
        return;
    }
    ActuallyStartTheMovie();
}

void MoviePlayerContext::ActuallyStartTheMovie()
{
    m_MoviePlayer = std::make_unique<HostMoviePlayer>(m_URL);
    m_MoviePlayer->preloadDidFinish = [this](const std::string& error) { MoviePreloadDidFinish(error); };
    std::copy(std::begin(m_BackgroundColor), std::end(m_BackgroundColor), m_MoviePlayer->backgroundColor);
    m_MoviePlayer->controlMode = m_MovieControlMode;
    m_MoviePlayer->scalingMode = m_ScalingMode;
    // Playback is not started here; that waits for MoviePreloadDidFinish.
    m_MoviePlayer->playbackDidFinish = [this] { MoviePlayBackDidFinish(); };
}

void MoviePlayerContext::MoviePreloadDidFinish(const std::string& error)
{
    PrintConsole("-> moviePreloadDidFinish()\n");
    if (!error.empty())
    {
        // A movie that fails to load takes the same exit as one that ended; otherwise the player
        // would stay paused.
        ErrorString(error);
        Finish();
        return;
    }
    m_MoviePlayer->Play();
    if (m_CancelOnTouch)
    {
        // Without a key window the movie still plays, but no cancel view covers it.
        if (HostView* window = GetHostDevice().keyWindow)
        {
            m_CancelView = std::make_unique<CancelMovieView>(*this, static_cast<float>(TimeSinceStartup()));
            m_CancelView->ShowIn(*window);
        }
    }
}

void MoviePlayerContext::MoviePlayBackDidFinish()
{
    PrintConsole("-> moviePlayBackDidFinish()\n");
    Finish();
}

void MoviePlayerContext::Stop()
{
    if (m_MoviePlayer != nullptr)
        m_MoviePlayer->Stop();
}

void MoviePlayerContext::Finish()
{
    ReleaseCancelView();
    if (m_MoviePlayer != nullptr)
    {
        // Both callbacks are cleared before Stop, so stopping cannot call back into Finish.
        m_MoviePlayer->preloadDidFinish = nullptr;
        m_MoviePlayer->playbackDidFinish = nullptr;
        m_MoviePlayer->Stop();
        // The player may be inside its own notification: it goes on the next turn.
        HostMoviePlayer* player = m_MoviePlayer.release();
        GetHostRunLoop().Schedule(0.0, [player] { delete player; });
    }
    // Comes after the movie is stopped, so the game does not resume underneath it.
    MarkEnded();
    GetPlayerHooks().reloadAudioSystem();
}

void MoviePlayerContext::ReleaseCancelView()
{
    if (m_CancelView == nullptr)
        return;
    m_CancelView->Hide();
    // Releasing the pointer makes a second call return at the null check, while the hidden view is
    // deleted later from the run loop.
    CancelMovieView* view = m_CancelView.release();
    GetHostRunLoop().Schedule(0.0, [view] { delete view; });
}

void MoviePlayerContext::MarkStarted()
{
    MoviePlayingFlag() = true;
    SetPlayerPause(kPlayerPaused);
}

void MoviePlayerContext::MarkEnded()
{
    SetPlayerPause(kPlayerRunning);
    // InitAndPlay of the next context measures its gap from this moment, including after a failed
    // load.
    LastMovieEndTime() = TimeSinceStartup();
    MoviePlayingFlag() = false;
}

bool MoviePlayerContext::IsPlaying()
{
    return MoviePlayingFlag();
}

double& MoviePlayerContext::LastMovieEndTime()
{
    // Far enough in the past that the first movie sees a gap of at least 1000 s and starts without
    // delay.
    static double endTime = -1000.0;
    return endTime;
}
