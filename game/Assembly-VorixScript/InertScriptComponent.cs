// A script component of the scene with nothing to do.
using VorixEngine;

public class InertScriptComponent : MonoBehaviour
{
    public void Main()
    {
    }

    void Start()
    {
    }

    void Update()
    {
    }
}
