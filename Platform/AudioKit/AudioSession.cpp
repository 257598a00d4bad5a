// The process's audio session stand-in.
#include "Platform/AudioKit/AudioSession.h"

namespace AudioKit
{

// Keeps one session object per process, created on first use, and forwards interruptions to the
// listener registered last.
AudioSession& AudioSession::Get()
{
    static AudioSession session;
    return session;
}

int AudioSession::Initialize(InterruptionListener listener, void* userData)
{
    m_Listener = listener;
    m_ListenerData = userData;
    return 0;
}

int AudioSession::GetOtherAudioIsPlaying(uint32_t* value) const
{
    // A null destination answers -50; otherwise exactly 1 or 0 is written.
    if (value == nullptr)
        return -50;
    *value = m_OtherAudioPlaying ? 1 : 0;
    return 0;
}

void AudioSession::Interrupt(bool begins)
{
    if (m_Listener != nullptr)
        m_Listener(m_ListenerData, begins ? 1 : 0);
}

} // namespace AudioKit
