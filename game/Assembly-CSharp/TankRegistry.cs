// The tank's shared directory: its members and edible items, the nearest-item and
// random-member queries of the fish, the tap flags and the gather timer.
using System.Collections;
using VorixEngine;

public class TankRegistry : MonoBehaviour
{
    const float kTapWindowSeconds = 0.25f;
    // More taps than this in one window make a burst.
    const int kManyTapsAbove = 4;
    const float kGatherSeconds = 2.0f;
    const float kNoItemDistance = 100000.0f;

    public static TankRegistry instance;

    // Game objects, in registration order; destroyed members stay listed.
    [System.NonSerialized]
    public ArrayList members;
    // Game objects carrying an ExpiringTankItem, in the order they were added.
    [System.NonSerialized]
    public ArrayList items;

    [System.NonSerialized]
    public int tapCount;
    [System.NonSerialized]
    public float tapWindow;
    [System.NonSerialized]
    public bool manyTaps;
    [System.NonSerialized]
    public bool singleTap;
    // Set in the scene only: arms a gather at the next update.
    public bool gatherRequest;
    // Time left of the current gather; the fish count it down.
    [System.NonSerialized]
    public float gatherTimer;

    void Awake()
    {
        members = new ArrayList();
        items = new ArrayList();
        if (instance)
            SingletonNotice.ReportDuplicate(this);
        instance = this;
        gatherTimer = 0.0f;
    }

    // Every tap restarts the window, so a burst with gaps under the window keeps counting;
    // the flags stay set until the window ends.
    void Update()
    {
        if (tapWindow > 0.0f)
        {
            tapWindow -= Time.deltaTime;
            if (tapWindow <= 0.0f)
            {
                tapCount = 0;
                manyTaps = false;
                singleTap = false;
            }
        }
        if (!MainMenu.IsTankBlocked() && Input.GetMouseButtonDown(0))
        {
            tapCount += 1;
            tapWindow = kTapWindowSeconds;
        }
        if (tapCount == 1)
            singleTap = true;
        if (tapCount > kManyTapsAbove)
            manyTaps = true;
        if (gatherRequest)
        {
            gatherRequest = false;
            gatherTimer = kGatherSeconds;
        }
    }

    // Only the single nearest item is tested against its reach, so a nearer item out of
    // its reach hides a farther one within reach; a tie keeps the earlier item.
    public GameObject FindNearestItem(Vector3 position)
    {
        if (items.Count == 0)
            return null;
        ExpiringTankItem best = null;
        float bestDistance = kNoItemDistance;
        foreach (object element in items)
        {
            ExpiringTankItem item = (ExpiringTankItem)((GameObject)element).GetComponent(typeof(ExpiringTankItem));
            float distance = Vector3.Distance(position, item.transform.position);
            if (distance < bestDistance)
            {
                best = item;
                bestDistance = distance;
            }
        }
        if (best && best.reach >= bestDistance)
            return best.gameObject;
        return null;
    }

    public void AddItem(GameObject item)
    {
        items.Add(item);
    }

    // Removes the first listed match and destroys it; an unlisted object is ignored.
    public void RemoveItem(GameObject item)
    {
        for (int i = 0; i < items.Count; ++i)
        {
            GameObject listed = (GameObject)items[i];
            if (listed == item)
            {
                items.RemoveAt(i);
                Destroy(listed);
                return;
            }
        }
    }

    public bool ManyTaps()
    {
        return manyTaps;
    }

    public bool SingleTap()
    {
        return singleTap;
    }

    public void AddMember(GameObject member)
    {
        members.Add(member);
    }

    // Unlists the first match without destroying it.
    public void RemoveMember(GameObject member)
    {
        for (int i = 0; i < members.Count; ++i)
        {
            if ((GameObject)members[i] == member)
            {
                members.RemoveAt(i);
                return;
            }
        }
    }

    public GameObject RandomMember()
    {
        if (members.Count == 0)
        {
            Print("The tank has no members to pick from");
            return null;
        }
        return (GameObject)members[Random.Range(0, members.Count)];
    }
}
