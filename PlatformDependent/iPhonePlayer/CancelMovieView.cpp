// The movie's cancel view.
#include "PlatformDependent/iPhonePlayer/CancelMovieView.h"

#include "PlatformDependent/iPhonePlayer/MoviePlayerContext.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Tracks the one cancel view on show through a static pointer, which ShowIn sets and Hide clears,
// and stops the movie when a late enough touch ends.
constexpr float kIgnoreTouchesSeconds = 0.5f;
} // namespace

CancelMovieView::CancelMovieView(MoviePlayerContext& context, float startTime)
    : m_Context(context), m_MovieStartTime(startTime)
{
}

CancelMovieView::~CancelMovieView()
{
    Hide();
}

void CancelMovieView::ShowIn(HostView& window)
{
    frame = window.frame;
    window.AddSubview(*this);
    Shown() = this;
}

void CancelMovieView::Hide()
{
    RemoveFromSuperview();
    // Another view may have been shown since; hiding this one must not clear that one's entry.
    if (Shown() == this)
        Shown() = nullptr;
}

bool CancelMovieView::TouchesEnded(float now)
{
    // With a start at 10.0, a touch ending at 10.4 is ignored and one at 10.5 cancels.
    if (now - m_MovieStartTime < kIgnoreTouchesSeconds)
        return false;
    PrintConsole("-> moviePlayBackCancelled()\n");
    Hide();
    m_Context.Stop();
    return true;
}

CancelMovieView*& CancelMovieView::Shown()
{
    static CancelMovieView* shown = nullptr;
    return shown;
}
