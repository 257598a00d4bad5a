// The view-controller movie player's context.
#include "PlatformDependent/iPhonePlayer/MoviePlayerContext_OS_3_2.h"

#include "Platform/Host/HostDevice.h"
#include "Platform/Host/HostMoviePlayer.h"
#include "PlatformDependent/iPhonePlayer/CancelMovieView.h"
#include "PlatformDependent/iPhonePlayer/OnScreenKeyboard.h"
#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Misc/Player.h"

#include <algorithm>

namespace
{
// The control style the player shows before the mapped one is applied.
constexpr int kInitialControlStyle = 1;
} // namespace

// A controller is still owned here only if Finish did not run after the last start, so its view is
// taken off the window before the member frees it.
MoviePlayerContext_OS_3_2::~MoviePlayerContext_OS_3_2()
{
    if (m_MovieController != nullptr)
        m_MovieController->GetView().RemoveFromSuperview();
}

void MoviePlayerContext_OS_3_2::InitAndPlay()
{
    // The keyboard's view leaves the window before the movie's view is added; Finish puts it back.
    GetOnScreenKeyboard().DetachKeyboardView();
    MarkStarted();
    m_MovieController.reset();
    ReleaseCancelView();
    // This override starts the movie within the same call, with no delay after a previous one.
    ActuallyStartTheMovie();
}

void MoviePlayerContext_OS_3_2::ActuallyStartTheMovie()
{
    HostView* keyWindow = GetHostDevice().keyWindow;
    if (!HostMovieViewController::Available())
        return;
    m_MovieController = std::make_unique<HostMovieViewController>(m_URL);
    HostMoviePlayer& player = m_MovieController->GetMoviePlayer();
    std::copy(std::begin(m_BackgroundColor), std::end(m_BackgroundColor), player.backgroundColor);
    player.controlStyle = kInitialControlStyle;
    player.controlStyle = m_MovieControlMode;
    player.scalingMode = m_ScalingMode;
    // The callback holds a bare this, so Finish clears it before the controller outlives this
    // call.
    player.playbackDidFinish = [this] { MoviePlayBackDidFinish(); };
    if (keyWindow != nullptr)
    {
        keyWindow->AddSubview(m_MovieController->GetView());
        if (m_CancelOnTouch)
        {
            // The cancel view is made after the movie's view is in the window, and only when there
            // is a key window to show it in.
            m_CancelView =
                std::make_unique<CancelMovieView>(*this, static_cast<float>(GetRealTimeClock().GetTimeSinceStartup()));
            m_CancelView->ShowIn(*keyWindow);
        }
    }
}

// Nothing in this context waits for a preload, so the result and its error are ignored.
void MoviePlayerContext_OS_3_2::MoviePreloadDidFinish(const std::string&)
{
}

void MoviePlayerContext_OS_3_2::MoviePlayBackDidFinish()
{
    Finish();
}

void MoviePlayerContext_OS_3_2::Stop()
{
    Finish();
}

void MoviePlayerContext_OS_3_2::Finish()
{
    ReleaseCancelView();
    if (m_MovieController != nullptr)
    {
        HostMoviePlayer& player = m_MovieController->GetMoviePlayer();
        // Cleared first, so that neither Pause nor Stop can lead back into Finish through the
        // callback.
        player.playbackDidFinish = nullptr;
        player.Pause();
        player.Stop();
        m_MovieController->GetView().RemoveFromSuperview();
        // The controller may be inside its player's notification: it goes on the next turn.
        HostMovieViewController* controller = m_MovieController.release();
        // release() has already emptied the member, so a second Finish skips this block and the
        // controller is deleted once.
        GetHostRunLoop().Schedule(0.0, [controller] { delete controller; });
    }
    MarkEnded();
    GetOnScreenKeyboard().AttachKeyboardView();
}
