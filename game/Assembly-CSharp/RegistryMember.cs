// Enters its game object into the tank registry's members, so that fish may be sent after it.
using VorixEngine;

public class RegistryMember : MonoBehaviour
{
    void Start()
    {
        if (TankRegistry.instance)
            TankRegistry.instance.AddMember(gameObject);
    }
}
