// A stand-in of the device's audio session: the category the output plays under, whether it
// is active, whether other audio (a music player) plays, and the interruption listener.
// One session exists per process.
#pragma once

#include <cstdint>

namespace AudioKit
{

enum AudioSessionCategory : uint32_t
{
    kAudioSessionCategoryNone = 0,
    // Mixes with the other audio.
    kAudioSessionCategoryAmbient = 1,
    // Takes the output for itself.
    kAudioSessionCategorySoloAmbient = 2,
};

class AudioSession
{
public:
    // state: 1 an interruption begins, 0 it ends.
    using InterruptionListener = void (*)(void* userData, uint32_t state);

    static AudioSession& Get();

    // 0 on success, as the device's session calls answer.
    int Initialize(InterruptionListener listener, void* userData);
    // The other-audio-is-playing property, as a 4-byte value.
    int GetOtherAudioIsPlaying(uint32_t* value) const;

    void SetCategory(uint32_t category) { m_Category = category; }
    uint32_t GetCategory() const { return m_Category; }
    void SetActive(bool active) { m_Active = active; }
    bool IsActive() const { return m_Active; }

    // Host and tests: the other audio of the device, and interruptions.
    void SetOtherAudioIsPlaying(bool playing) { m_OtherAudioPlaying = playing; }
    void Interrupt(bool begins);

private:
    AudioSession() = default;

    InterruptionListener m_Listener = nullptr;
    void* m_ListenerData = nullptr;
    uint32_t m_Category = kAudioSessionCategoryNone;
    bool m_Active = false;
    bool m_OtherAudioPlaying = false;
};

} // namespace AudioKit
