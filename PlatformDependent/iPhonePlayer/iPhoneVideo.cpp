// Movie playback and vibration: the path becomes a URL, the colour floats, and the context of
// the player this host offers plays it.
#include "PlatformDependent/iPhonePlayer/iPhoneVideo.h"

#include "Platform/Host/HostDevice.h"
#include "Platform/Host/HostMoviePlayer.h"
#include "PlatformDependent/iPhonePlayer/MoviePlayerContext.h"
#include "PlatformDependent/iPhonePlayer/MoviePlayerContext_OS_3_2.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Serialize/PathNameUtility.h"

#include <memory>

namespace
{
constexpr int32_t kVibrateSystemSound = 4095;
constexpr int32_t kControlModeCount = 4;
// By script control mode: the older player's control mode, the view-controller player's
// control style, and whether a touch cancels the movie.
constexpr int32_t kOlderControlModes[kControlModeCount] = {0, 1, 2, 2};
constexpr int32_t kControlStyles[kControlModeCount] = {2, 1, 0, 0};
constexpr bool kCancelOnTouch[kControlModeCount] = {false, false, true, false};

std::unique_ptr<MoviePlayerContext>& CurrentMovie()
{
    static std::unique_ptr<MoviePlayerContext> movie;
    return movie;
}
} // namespace

std::string MovieURLFromPath(const std::string& path, bool isURL)
{
    if (isURL)
        return path;
    return "file://" + AppendPathName(GetApplicationBundlePath(), path);
}

void PlayFullScreenMovie(const std::string& path, ColorRGBA32 color, int32_t controlMode, int32_t scalingMode,
                         bool isURL)
{
    if (MoviePlayerContext::IsPlaying() || path.empty())
        return;
    // A URL or an absolute path is used as it is; other paths lie in the bundle's raw data.
    std::string url;
    if (isURL)
        url = path;
    else if (path[0] == '/')
        url = "file://" + path;
    else
        url = MovieURLFromPath("Data/Raw/" + path, false);
    const ColorRGBAf background(color);
    const float channels[4] = {background.r, background.g, background.b, background.a};
    // The mode indexes the tables; an unknown one shows the full controls.
    const int32_t mode = controlMode >= 0 && controlMode < kControlModeCount ? controlMode : 0;

    std::unique_ptr<MoviePlayerContext>& movie = CurrentMovie();
    if (HostMovieViewController::Available())
        movie = std::make_unique<MoviePlayerContext_OS_3_2>(std::move(url), channels, kControlStyles[mode], scalingMode,
                                                            kCancelOnTouch[mode]);
    else
        movie = std::make_unique<MoviePlayerContext>(std::move(url), channels, kOlderControlModes[mode], scalingMode,
                                                     kCancelOnTouch[mode]);
    movie->InitAndPlay();
}

void Vibrate()
{
    GetHostDevice().PlaySystemSound(kVibrateSystemSound);
}
