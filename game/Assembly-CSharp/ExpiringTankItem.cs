// Food in the tank: drifts along its own negative z axis a fixed step per frame and leaves
// the tank (removed from the registry and destroyed) when its lifetime is over or it has
// sunk below the tank floor.
using VorixEngine;

public class ExpiringTankItem : MonoBehaviour
{
    const float kDriftPerFrame = 0.02f;
    const float kFloorHeight = 5.0f;

    // A fish within this distance may eat the item.
    public float reach;
    // Seconds left before the item expires.
    public float lifetime;
    // Food kind, passed to the fish that eats it and stored as the tool choice.
    public int kind;

    void Update()
    {
        transform.Translate(0.0f, 0.0f, -kDriftPerFrame);
        lifetime -= Time.deltaTime;
        if (lifetime < 0.0f || transform.position.y < kFloorHeight)
            TankRegistry.instance.RemoveItem(gameObject);
    }

    // Called by name, through the message the catalogue sends when the player adds the item.
    public void StoreKind()
    {
        ProgressStore.ToolChoice = kind;
    }

    void AddedByPlayer()
    {
        StoreKind();
    }
}
