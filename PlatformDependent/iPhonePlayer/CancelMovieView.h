// A transparent view over the key window while a movie plays that a touch may cancel: a touch
// that ends at least half a second after the view appeared stops the movie.
#pragma once

#include "Platform/Host/HostView.h"

class MoviePlayerContext;

class CancelMovieView : public HostView
{
public:
    CancelMovieView(MoviePlayerContext& context, float startTime);
    ~CancelMovieView() override;

    // Covers the window, which then hands this view the touches that end.
    void ShowIn(HostView& window);
    void Hide();
    // True when the touch stopped the movie.
    bool TouchesEnded(float now);

    // The view covering the key window, if any.
    static CancelMovieView* GetShown() { return Shown(); }

private:
    static CancelMovieView*& Shown();

    MoviePlayerContext& m_Context;
    float m_MovieStartTime;
};
