// One full-screen movie on the view-controller movie player: the keyboard's view leaves the
// window while the movie's view covers it, and the movie plays by itself.
#pragma once

#include <memory>

#include "PlatformDependent/iPhonePlayer/MoviePlayerContext.h"

class HostMovieViewController;

class MoviePlayerContext_OS_3_2 : public MoviePlayerContext
{
public:
    using MoviePlayerContext::MoviePlayerContext;
    ~MoviePlayerContext_OS_3_2() override;

    void InitAndPlay() override;
    void ActuallyStartTheMovie() override;
    void MoviePreloadDidFinish(const std::string& error) override;
    void MoviePlayBackDidFinish() override;
    void Stop() override;
    void Finish() override;

private:
    std::unique_ptr<HostMovieViewController> m_MovieController;
};
