// One audio source's place at the moment the application went to the background.
using VorixEngine;

public class AudioSourceState
{
    public AudioSource source;
    public float time;
    // Under way: the position was past the start.
    public bool wasPlaying;
}
