// Fills the scene with catalogue objects when it starts: two fixed ones and a random one at
// once, then up to three random ones from a second list, 2 seconds apart, with their entrance.
using System.Collections;
using VorixEngine;

public class PrefabSpawner : MonoBehaviour
{
    const int kLaterPickCount = 3;
    const int kPickRange = 10;

    public CatalogueItem firstItem;
    public CatalogueItem secondItem;
    public CatalogueItem[] startChoices;
    public CatalogueItem[] laterChoices;
    public int[] laterPicks;

    void Start()
    {
        DrawLaterPicks();
        Spawn(firstItem);
        Spawn(secondItem);
        Spawn(startChoices[Random.Range(0, startChoices.Length)]);
        StartCoroutine(new SpawnSequence(this));
    }

    // Three distinct numbers from 0 to 9.
    void DrawLaterPicks()
    {
        laterPicks = new int[kLaterPickCount];
        for (int i = 0; i < kLaterPickCount; ++i)
            laterPicks[i] = -1;
        for (int i = 0; i < kLaterPickCount; ++i)
        {
            int pick;
            do
                pick = Random.Range(0, kPickRange);
            while (System.Array.IndexOf(laterPicks, pick) >= 0);
            laterPicks[i] = pick;
        }
    }

    static GameObject Instantiate(CatalogueItem item)
    {
        Object prefab = Resources.Load(item.resourcePath);
        if (prefab == null)
            return null;
        return (GameObject)Object.Instantiate(prefab);
    }

    public void Spawn(CatalogueItem item)
    {
        if (item == null)
            return;
        GameObject spawned = Instantiate(item);
        if (spawned == null)
            return;
        spawned.BroadcastMessage("AppearInstantly", SendMessageOptions.DontRequireReceiver);
        spawned.BroadcastMessage("SetItemId", item.itemId, SendMessageOptions.DontRequireReceiver);
    }

    public void SpawnWithEntrance(CatalogueItem item)
    {
        GameObject spawned = Instantiate(item);
        if (spawned == null)
            return;
        spawned.SendMessage("PlayEntrance", SendMessageOptions.DontRequireReceiver);
        spawned.BroadcastMessage("BeginEntrance", SendMessageOptions.DontRequireReceiver);
        spawned.BroadcastMessage("SetItemId", item.itemId, SendMessageOptions.DontRequireReceiver);
    }
}
