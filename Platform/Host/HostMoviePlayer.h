// A stand-in for the platform's full-screen movie player. This host has no video decoder: a
// movie "plays" for its duration (0 unless the host or a test sets one) and then reports the
// end of playback. Notifications arrive through the host run loop, as the platform posts them.
#pragma once

#include <functional>
#include <string>

#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostView.h"

class HostMoviePlayer
{
public:
    // Starts loading the movie at once; the preload notification follows on the run loop, with
    // an error text when a file URL names no file.
    explicit HostMoviePlayer(std::string url);
    ~HostMoviePlayer();
    HostMoviePlayer(const HostMoviePlayer&) = delete;
    HostMoviePlayer& operator=(const HostMoviePlayer&) = delete;

    const std::string& GetURL() const { return m_URL; }
    void Play();
    void Pause();
    // Ends playback; the end notification follows when the movie was playing or loaded.
    void Stop();
    bool IsPlaying() const { return m_Playing; }

    // Settings the player shows the movie with.
    float backgroundColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    int controlMode = 0;
    int controlStyle = 0;
    int scalingMode = 0;
    HostView view;
    HostView backgroundView;

    std::function<void(const std::string& error)> preloadDidFinish;
    std::function<void()> playbackDidFinish;

    // The length every new movie plays for, in seconds.
    static double& DefaultDuration();
    // Movies created so far, for the host's own bookkeeping and tests.
    static int& CreatedCount();

private:
    void PostPlaybackFinished(double delay);
    void CancelPosted();

    std::string m_URL;
    bool m_Playing = false;
    bool m_Finished = false;
    HostRunLoop::Token m_PreloadToken = 0;
    HostRunLoop::Token m_FinishToken = 0;
};

// The view-controller form of the player: it holds its movie player and a view to put into a
// window, and starts playing by itself once created.
class HostMovieViewController
{
public:
    explicit HostMovieViewController(std::string url);
    HostMoviePlayer& GetMoviePlayer() { return m_Player; }
    HostView& GetView() { return m_View; }

    // Whether this host offers the view-controller player.
    static bool& Available();

private:
    HostMoviePlayer m_Player;
    HostView m_View;
};
