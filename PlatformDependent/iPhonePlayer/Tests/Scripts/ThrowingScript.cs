// A script that fails at every frame inside the engine's managed code, for the test of the
// player's exception log. Its methods are not inlined, so that each shows as a frame.
using System.Runtime.CompilerServices;
using VorixEngine;

public class ThrowingScript : MonoBehaviour
{
    [MethodImpl(MethodImplOptions.NoInlining)]
    void Update()
    {
        ReadPastTheEnd();
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    float ReadPastTheEnd()
    {
        Vector3 point = Vector3.zero;
        return point[3];
    }
}
