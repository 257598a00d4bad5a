// The catalogue items unlocked in this scene, queued for the home page to announce.
using System.Collections.Generic;
using VorixEngine;

public class UnlockQueue : MonoBehaviour
{
    // Items at or below this threshold unlock without an announcement.
    const int kAnnouncedAbovePoints = 3;

    public static UnlockQueue instance;

    [System.NonSerialized]
    public List<CatalogueItem> queue = new List<CatalogueItem>();
    // Set whenever an unlock has been reported in this scene; nothing clears it.
    public bool pending;

    void Awake()
    {
        if (instance)
            SingletonNotice.ReportDuplicate(this);
        instance = this;
    }

    public void AddNewUnlock(CatalogueItem item)
    {
        if (item != null && item.unlockPoints > kAnnouncedAbovePoints)
            queue.Add(item);
        pending = true;
    }

    public int QueueCount
    {
        get { return queue.Count; }
    }

    // The first item, taken off the queue; null when it is empty.
    public CatalogueItem PopFirst()
    {
        if (queue.Count == 0)
            return null;
        CatalogueItem first = queue[0];
        queue.RemoveAt(0);
        return first;
    }

    public void ClearQueue()
    {
        queue.Clear();
    }
}
