// The movie player stand-in: loading checks a file URL's file, playing takes the movie's
// duration, and the notifications go through the host run loop.
#include "Platform/Host/HostMoviePlayer.h"

#include <sys/stat.h>

namespace
{
constexpr const char* kFileScheme = "file://";

bool MovieSourceExists(const std::string& url)
{
    // Matching at position 0 tells file URLs apart; for every other scheme a URL that is not empty
    // counts as found, as nothing is looked up on the network.
    if (url.rfind(kFileScheme, 0) != 0)
        return !url.empty();
    struct stat status;
    return stat(url.c_str() + std::char_traits<char>::length(kFileScheme), &status) == 0 && S_ISREG(status.st_mode);
}
} // namespace

HostMoviePlayer::HostMoviePlayer(std::string url) : m_URL(std::move(url))
{
    ++CreatedCount();
    // Posting the result, even without a delay, gives the owner time to set preloadDidFinish after
    // construction, as HostMovieViewController does.
    m_PreloadToken = GetHostRunLoop().Schedule(0.0, [this] {
        m_PreloadToken = 0;
        const std::string error = MovieSourceExists(m_URL) ? std::string() : "The movie could not be found: " + m_URL;
        if (preloadDidFinish)
            preloadDidFinish(error);
    });
}

HostMoviePlayer::~HostMoviePlayer()
{
    // The posted work holds a bare pointer to this player, so none of it may stay in the loop
    // after the player is gone.
    CancelPosted();
}

void HostMoviePlayer::Play()
{
    // A finished movie does not play again; m_Finished is never reset.
    if (m_Playing || m_Finished)
        return;
    m_Playing = true;
    PostPlaybackFinished(DefaultDuration());
}

void HostMoviePlayer::Pause()
{
    m_Playing = false;
    // The time already played is not kept: Play after a pause waits the full duration again.
    if (m_FinishToken != 0)
        GetHostRunLoop().Cancel(m_FinishToken);
    m_FinishToken = 0;
}

void HostMoviePlayer::Stop()
{
    if (m_Finished)
        return;
    // Pause first drops the end that Play scheduled, so only the immediate one remains.
    Pause();
    PostPlaybackFinished(0.0);
}

void HostMoviePlayer::PostPlaybackFinished(double delay)
{
    if (m_FinishToken != 0)
        GetHostRunLoop().Cancel(m_FinishToken);
    m_FinishToken = GetHostRunLoop().Schedule(delay, [this] {
        // The state changes before the callback, which therefore sees IsPlaying() as false.
        m_FinishToken = 0;
        m_Playing = false;
        m_Finished = true;
        if (playbackDidFinish)
            playbackDidFinish();
    });
}

void HostMoviePlayer::CancelPosted()
{
    HostRunLoop& loop = GetHostRunLoop();
    if (m_PreloadToken != 0)
        loop.Cancel(m_PreloadToken);
    if (m_FinishToken != 0)
        loop.Cancel(m_FinishToken);
    m_PreloadToken = m_FinishToken = 0;
}

double& HostMoviePlayer::DefaultDuration()
{
    static double duration = 0.0;
    return duration;
}

int& HostMoviePlayer::CreatedCount()
{
    static int count = 0;
    return count;
}

HostMovieViewController::HostMovieViewController(std::string url) : m_Player(std::move(url))
{
    m_View.AddSubview(m_Player.view);
    // The controller plays by itself; a movie that cannot load ends at once.
    m_Player.preloadDidFinish = [this](const std::string& error) {
        // Stop still posts the end of playback, so an owner waiting for playbackDidFinish hears of
        // a failed load too.
        if (error.empty())
            m_Player.Play();
        else
            m_Player.Stop();
    };
}

bool& HostMovieViewController::Available()
{
    static bool available = true;
    return available;
}
