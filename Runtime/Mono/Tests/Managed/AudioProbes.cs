// Scripts for the audio tests: sources with a clip handed in by the test (play, pause, stop,
// settings and their clamps, one-shots), the listener's global volume and pause, clip facts,
// filters and reverb zones, and the audio getters; each returns the checks that failed.
using System;
using VorixEngine;

namespace VorixTests
{
    public static class AudioProbes
    {
        static string failures;

        static void Check(bool condition, string what)
        {
            if (!condition)
                failures += what + ";";
        }

        static bool Near(float a, float b)
        {
            return Math.Abs(a - b) < 1e-3f;
        }

        static AudioSource NewSource(string name)
        {
            GameObject gameObject = new GameObject(name);
            return (AudioSource)gameObject.AddComponent(typeof(AudioSource));
        }

        public static string Playback(AudioClip clip)
        {
            failures = "";
            AudioSource source = NewSource("source");
            source.playOnAwake = false;
            Check(source.gameObject.audio == source, "game object audio");
            Check(source.transform.audio == source, "component audio");
            GameObject silent = new GameObject("silent");
            Check(silent.audio == null, "no source, no audio");
            VorixEngine.Object.DestroyImmediate(silent, false);

            source.clip = clip;
            Check(source.clip == clip, "clip reads back");
            source.volume = 2f;
            Check(Near(source.volume, 1f), "volume clamped to 1");
            source.pitch = 0.5f;
            Check(Near(source.pitch, 0.5f), "pitch");
            source.loop = true;
            Check(source.loop, "loop");
            source.time = 0.25f;
            Check(Near(source.time, 0.25f) && source.timeSamples == 11025, "stored time");
            source.timeSamples = 0;
            source.spread = 400f;
            Check(Near(source.spread, 360f), "spread clamped to 360");
            source.spread = 90f;
            Check(Near(source.spread, 90f), "spread 90");
            source.panLevel = 2f;
            Check(Near(source.panLevel, 1f), "pan level clamped to 1");
            source.priority = 300;
            Check(source.priority == 255, "priority clamped");
            source.rolloffMode = AudioRolloffMode.Linear;
            Check(source.rolloffMode == AudioRolloffMode.Linear, "rolloff mode");
            Check(source.rolloffFactor == 0f, "removed rolloff factor reads 0");

            Check(!source.isPlaying, "not playing before Play");
            source.Play();
            Check(source.isPlaying, "playing after Play");
            source.Pause();
            Check(!source.isPlaying, "paused");
            source.Play();
            Check(source.isPlaying, "resumed");
            source.PlayOneShot(null);
            source.PlayOneShot(clip);
            source.Stop();
            Check(!source.isPlaying, "stopped");
            source.Play();
            source.clip = null;
            Check(!source.isPlaying, "clearing the clip stops the source");
            Check(source.GetOutputData(256, 0).Length == 256, "output data array");
            Check(source.GetSpectrumData(256, 0, FFTWindow.Hanning).Length == 256, "spectrum array");
            return failures;
        }

        public static string ListenerAndClip(AudioClip clip)
        {
            failures = "";
            AudioListener.volume = 0.5f;
            Check(Near(AudioListener.volume, 0.5f), "listener volume");
            AudioListener.volume = 1f;
            AudioListener.pause = true;
            Check(AudioListener.pause, "paused");
            AudioListener.pause = false;
            Check(!AudioListener.pause, "unpaused");
            Check(AudioListener.GetOutputData(128, 0).Length == 128, "listener output data");
            Check(AudioSettings.outputSampleRate == 44100, "output rate");
            Check(AudioSettings.speakerMode == AudioSpeakerMode.Stereo, "speaker mode");

            Check(clip.frequency == 44100, "clip frequency");
            Check(clip.channels == 1, "clip channels");
            Check(clip.samples == 22050, "clip samples");
            Check(Near(clip.length, 0.5f), "clip length");
            Check(clip.isReadyToPlay, "clip ready");
            return failures;
        }

        public static string FiltersAndZones()
        {
            failures = "";
            AudioSource source = NewSource("filtered");
            GameObject gameObject = source.gameObject;
            AudioEchoFilter echo = (AudioEchoFilter)gameObject.AddComponent(typeof(AudioEchoFilter));
            echo.delay = 500.7f;
            Check(Near(echo.delay, 500f), "echo delay truncated");
            echo.wetMix = 0.25f;
            Check(Near(echo.wetMix, 0.25f), "echo wet mix");
            AudioLowPassFilter lowPass = (AudioLowPassFilter)gameObject.AddComponent(typeof(AudioLowPassFilter));
            lowPass.lowpassResonaceQ = 3f;
            lowPass.cutoffFrequency = 30000f;
            Check(Near(lowPass.lowpassResonaceQ, 3f) && Near(lowPass.cutoffFrequency, 30000f), "low-pass keeps script values");
            AudioReverbFilter reverb = (AudioReverbFilter)gameObject.AddComponent(typeof(AudioReverbFilter));
            reverb.reverbPreset = AudioReverbPreset.Cave;
            Check(Near(reverb.decayTime, 2.91f) && Near(reverb.room, -1000f), "reverb filter preset");
            reverb.lFReference = 300f;
            Check(reverb.reverbPreset == AudioReverbPreset.Cave, "reverb preset reads back");

            GameObject zoneObject = new GameObject("zone");
            AudioReverbZone zone = (AudioReverbZone)zoneObject.AddComponent(typeof(AudioReverbZone));
            Check(zone.reverbPreset == AudioReverbPreset.Generic && zone.room == -1000, "zone starts generic");
            zone.maxDistance = 5f;
            Check(Near(zone.maxDistance, 10f), "zone max clamped to min");
            zone.reflectionsDelay = 0.2f;
            Check(Near(zone.reflectionsDelay, 0.2f), "zone reflections delay");
            zone.reverbDelay = 0.5f;
            Check(Near(zone.reverbDelay, 0.1f), "zone reverb delay clamped");
            zone.HFReference = 500f;
            Check(Near(zone.HFReference, 1000f), "zone HF reference clamped");
            zone.reverbPreset = AudioReverbPreset.User;
            zone.room = -500;
            Check(zone.room == -500, "zone user room");
            return failures;
        }

        public static string OneShotAt(AudioClip clip)
        {
            failures = "";
            AudioSource.PlayOneShotAt(clip, new Vector3(1f, 2f, 3f));
            GameObject temporary = GameObject.Find("One shot audio");
            Check(temporary != null, "temporary object");
            if (temporary == null)
                return failures;
            AudioSource source = temporary.audio;
            Check(source != null && source.isPlaying, "plays");
            Check(source != null && Near(source.volume, 1f), "volume 1");
            Check(temporary.transform.position == new Vector3(1f, 2f, 3f), "at the position");
            return failures;
        }
    }
}
