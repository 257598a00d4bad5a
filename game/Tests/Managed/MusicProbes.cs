// The music continuity for its tests: two sources of the clip the test made, one paused by a
// script at 12.5 s and one stopped at its start, through a pause and two resumes.
using VorixEngine;

namespace GameTests
{
    public static class MusicProbes
    {
        static string Report(AudioSource under, AudioSource idle)
        {
            return ProbeText.Of(under.isPlaying) + ProbeText.Of(idle.isPlaying) + " " + ProbeText.Of(under.time);
        }

        // After the pause, the first resume and the second resume: "playing(under) playing(idle) time(under)".
        // The clip is the one the test made.
        public static string Continue()
        {
            AudioClip clip = (AudioClip)Object.FindObjectOfType(typeof(AudioClip));
            AudioSource under = (AudioSource)new GameObject("under").AddComponent(typeof(AudioSource));
            AudioSource idle = (AudioSource)new GameObject("idle").AddComponent(typeof(AudioSource));
            under.clip = clip;
            idle.clip = clip;
            under.Play();
            under.time = 12.5f;
            under.Pause();
            GameObject keeper = new GameObject("music");
            MusicContinuity continuity = (MusicContinuity)keeper.AddComponent(typeof(MusicContinuity));

            keeper.SendMessage("OnApplicationPause", true);
            string text = Report(under, idle) + " " + continuity.savedStates.Length + "|";
            keeper.SendMessage("OnApplicationPause", false);
            text += Report(under, idle) + "|";
            under.Stop();
            keeper.SendMessage("OnApplicationPause", false);
            return text + Report(under, idle);
        }

        // With no audio source the pause keeps nothing and the resume does nothing.
        public static string Empty()
        {
            GameObject keeper = new GameObject("music");
            MusicContinuity continuity = (MusicContinuity)keeper.AddComponent(typeof(MusicContinuity));
            continuity.savedStates = new AudioSourceState[1];
            keeper.SendMessage("OnApplicationPause", true);
            keeper.SendMessage("OnApplicationPause", false);
            return ProbeText.Of(continuity.savedStates == null);
        }
    }
}
