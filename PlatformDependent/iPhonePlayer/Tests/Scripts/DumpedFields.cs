// A script with fields of each kind the player's state dump writes, for its test.
using VorixEngine;

public enum DumpedMood
{
    Calm,
    Curious,
    Hungry,
}

public class DumpedFields : MonoBehaviour
{
    public int count = 7;
    public string label = "say \"hi\"";
    public bool awake = true;
    public Vector3 offset = new Vector3(1.5f, -2f, 3f);
    public DumpedMood mood = DumpedMood.Hungry;
    public GameObject nothing;
    int m_Frames;

    void Update()
    {
        ++m_Frames;
    }
}
