// Follows the sound switch of the progress store, checked five times a second, and starts
// its sound again after the application returns.
using VorixEngine;

public class AudioMuteToggle : MonoBehaviour
{
    public AudioSource source;

    void Start()
    {
        source = (AudioSource)GetComponent(typeof(AudioSource));
        InvokeRepeating("RefreshMute", 0.0f, 0.2f);
    }

    public void RefreshMute()
    {
        source.mute = ProgressStore.SoundMuted != 0;
    }

    void OnApplicationPause(bool paused)
    {
        ((AudioSource)GetComponent(typeof(AudioSource))).Play();
    }
}
