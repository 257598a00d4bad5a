// Drives one fish brain for the brain tests: creation, frame steps and events, each
// reporting "state duration lock elapsed" afterwards.
using VorixEngine;

namespace GameTests
{
    public static class BrainProbes
    {
        static FishBrain s_Brain;

        public static string Describe()
        {
            FishState state = s_Brain.Current;
            return state.id + " " + ProbeText.Of(s_Brain.stateDuration) + " " + ProbeText.Of(state.lockTimer) + " " +
                   ProbeText.Of(state.elapsed);
        }

        public static string Create()
        {
            s_Brain = new FishBrain();
            return Describe();
        }

        public static string Step()
        {
            s_Brain.Update();
            return Describe();
        }

        public static string Raise(int eventId)
        {
            s_Brain.Raise(eventId);
            return Describe();
        }

        // Raises the comma-separated events of a fresh brain in order, each after the lock
        // window of the state before has run out.
        public static string Path(string events)
        {
            s_Brain = new FishBrain();
            foreach (int eventId in ProbeText.Ints(events))
            {
                s_Brain.Current.lockTimer = 0.0f;
                s_Brain.Raise(eventId);
            }
            return Describe();
        }
    }
}
