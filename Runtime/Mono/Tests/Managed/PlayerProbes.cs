// A script that keeps its game object across level loads and notes the loads it sees.
using VorixEngine;

namespace VorixTests
{
    public class LevelKeeperProbe : MonoBehaviour
    {
        void OnLevelWasLoaded(int level) { Journal.Add("OnLevelWasLoaded " + level + " " + name); }

        public void Keep()
        {
            DontDestroyOnLoad(gameObject);
            // Null and destroyed objects are ignored.
            DontDestroyOnLoad(null);
        }
    }
}
