// Keeps the music and sounds at their place across a trip to the background: every audio
// source's position is recorded and the source stopped at the pause, and the sources that
// were under way play on from there at the resume.
using VorixEngine;

public class MusicContinuity : MonoBehaviour
{
    public AudioSourceState[] savedStates;

    void OnApplicationPause(bool paused)
    {
        if (paused)
            Capture();
        else
            Restore();
    }

    // The second parameterless entry of the component; there is nothing for it to do.
    void Refresh()
    {
    }

    void Capture()
    {
        AudioSource[] sources = (AudioSource[])FindObjectsOfType(typeof(AudioSource));
        if (sources == null || sources.Length == 0)
        {
            savedStates = null;
            return;
        }
        savedStates = new AudioSourceState[sources.Length];
        for (int i = 0; i < sources.Length; ++i)
        {
            AudioSourceState state = new AudioSourceState();
            savedStates[i] = state;
            state.source = sources[i];
            state.time = sources[i].time;
            state.wasPlaying = state.time > 0.0f;
            sources[i].Stop();
        }
    }

    // The states stay: a second resume without a pause restores the same places again.
    void Restore()
    {
        if (savedStates == null || savedStates.Length == 0)
            return;
        foreach (AudioSourceState state in savedStates)
        {
            if (!state.wasPlaying)
                continue;
            state.source.time = state.time;
            state.source.Play();
        }
    }
}
