// A component of the scene with two settings and nothing to do.
using VorixEngine;

public class InertComponent : MonoBehaviour
{
    public int firstSetting;
    public int secondSetting;

    void Start()
    {
    }

    void Update()
    {
    }
}
