// Bursts particles at one of its spots, picked at random, a little in front of it.
using VorixEngine;

public class ParticlePlacer : MonoBehaviour
{
    const string kEmitterType = "ParticleEmitter";
    const float kForward = 3.0f;

    public GameObject[] spots;
    public ParticleEmitter emitter;

    public void Main()
    {
    }

    void Start()
    {
        emitter = (ParticleEmitter)GetComponent(kEmitterType);
    }

    // With no spots the pick fails with the runtime's index error.
    public void PlaceAndEmit()
    {
        int spot = Random.Range(0, spots.Length);
        transform.position = spots[spot].transform.position;
        Vector3 position = transform.position;
        position.z += kForward;
        transform.position = position;
        emitter.Emit();
    }
}
