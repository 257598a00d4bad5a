// The tank contents for their tests: a catalogue and its prefabs made in code, the
// contents script over them, and what the player preferences and the tank hold.
using System.Collections.Generic;
using System.Globalization;
using VorixEngine;

namespace GameTests
{
    public static class ContentsProbes
    {
        static readonly List<CatalogueItem> s_Items = new List<CatalogueItem>();
        static readonly List<string> s_Resources = new List<string>();
        static TankContents s_Contents;
        static GameObject s_Extra;

        static GameObject MakePrefab(string path, string name, Vector3 position)
        {
            GameObject prefab = new GameObject(name);
            prefab.transform.position = position;
            prefab.AddComponent(typeof(MessageRecorder));
            s_Resources.Add(path + "=" + prefab.GetInstanceID());
            return prefab;
        }

        // The catalogue entry made at that position of the last Catalogue call.
        public static CatalogueItem ItemAt(int index)
        {
            return s_Items[index];
        }

        public static int ItemCount
        {
            get { return s_Items.Count; }
        }

        // A catalogue of "id:kind:unlockPoints[:permanent]" entries separated by commas; the
        // prefab of item id is at (id, 10, 20) under the path "items/<id>" unless the entry
        // ends with ":missing". Returns the resources to register as "path=instanceID;...".
        public static string Catalogue(string entries)
        {
            s_Items.Clear();
            s_Resources.Clear();
            GameObject holder = new GameObject("catalogue");
            foreach (string entry in entries.Split(','))
            {
                string[] fields = entry.Split(':');
                CatalogueItem item = (CatalogueItem)holder.AddComponent(typeof(CatalogueItem));
                item.itemId = int.Parse(fields[0], CultureInfo.InvariantCulture);
                item.kind = int.Parse(fields[1], CultureInfo.InvariantCulture);
                item.unlockPoints = int.Parse(fields[2], CultureInfo.InvariantCulture);
                item.permanent = fields.Length > 3 && fields[3] == "permanent";
                item.resourcePath = "items/" + item.itemId;
                item.displayName = "item " + item.itemId;
                s_Items.Add(item);
                if (fields.Length <= 3 || fields[3] != "missing")
                    MakePrefab(item.resourcePath, "item" + item.itemId, new Vector3(item.itemId, 10.0f, 20.0f));
            }
            MakePrefab("themes/coral", "coral", Vector3.zero);
            MakePrefab("themes/wreck", "wreck", Vector3.zero);
            s_Extra = new GameObject("extra");
            return string.Join(";", s_Resources.ToArray());
        }

        // A contents script over the catalogue, woken now and started at the next frame.
        public static string Launch()
        {
            GameObject scene = new GameObject("contents");
            TankContents contents = (TankContents)scene.AddComponent(typeof(TankContents));
            contents.items = s_Items.ToArray();
            contents.themeNames = new string[] {"coral", "wreck", "lagoon"};
            contents.extraPrefab = s_Extra;
            s_Contents = contents;
            return ProbeText.Of(TankContents.instance == contents);
        }

        // Ends the session: the contents and every object it placed go, the preferences stay.
        public static string Quit()
        {
            foreach (GameObject made in s_Contents.placed)
            {
                if (made)
                    Object.DestroyImmediate(made);
            }
            foreach (Object clone in Object.FindObjectsOfType(typeof(GameObject)))
            {
                if (clone.name == "extra(Clone)")
                    Object.DestroyImmediate(clone);
            }
            Object.DestroyImmediate(s_Contents.gameObject);
            MessageRecorder.Take();
            return "";
        }

        public static string Toggle(int id)
        {
            s_Contents.ToggleItem(id);
            return "";
        }

        public static string SetPoints(int points)
        {
            ProgressStore.Points = points;
            return "";
        }

        public static string SetTheme(int theme)
        {
            ProgressStore.ThemeIndex = theme;
            return "";
        }

        public static string SetSavedX(string setting)
        {
            string[] parts = setting.Split(' ');
            PlayerPrefs.SetFloat(TankContents.PositionKey(int.Parse(parts[0])),
                                 float.Parse(parts[1], CultureInfo.InvariantCulture));
            return "";
        }

        public static string Messages()
        {
            return MessageRecorder.Take();
        }

        // The placed list: "name[tag id/kind]@position" per object, "-" for a destroyed one.
        public static string Placed()
        {
            List<string> parts = new List<string>();
            foreach (GameObject made in s_Contents.placed)
            {
                if (!made)
                {
                    parts.Add("-");
                    continue;
                }
                TankItemTag tag = (TankItemTag)made.GetComponent(typeof(TankItemTag));
                string tagText = tag ? "[" + tag.itemId + "/" + tag.kind + "]" : "";
                parts.Add(made.name + tagText + "@" + ProbeText.Of(made.transform.position));
            }
            return string.Join(" ", parts.ToArray());
        }

        // The placed, added-at and unlock keys of the listed ids, as "id:placed/addedAt/unlock"
        // ("-" for a missing key), then the kind-2, new-unlock and initialised flags.
        public static string Keys(string ids)
        {
            List<string> parts = new List<string>();
            foreach (int id in ProbeText.Ints(ids))
            {
                parts.Add(id + ":" + Key(TankContents.PlacedKey(id)) + "/" + Key(TankContents.AddedAtKey(id)) + "/" +
                          Key(TankContents.UnlockKey(id)));
            }
            parts.Add("k2=" + Key(TankContents.kKind2FlagKey));
            parts.Add("new=" + Key(TankContents.kNewUnlockFlagKey));
            parts.Add("init=" + Key(TankContents.kUnlocksInitialisedKey));
            return string.Join(" ", parts.ToArray());
        }

        static string Key(string key)
        {
            return PlayerPrefs.HasKey(key) ? PlayerPrefs.GetInt(key).ToString() : "-";
        }

        public static string ExtraCount()
        {
            int count = 0;
            foreach (Object clone in Object.FindObjectsOfType(typeof(GameObject)))
            {
                if (clone.name == "extra(Clone)")
                    ++count;
            }
            return count.ToString();
        }

        static string ItemText(CatalogueItem item)
        {
            return item == null ? "null" : item.itemId.ToString();
        }

        public static string Unlocks()
        {
            return ItemText(s_Contents.NextUnlock()) + " " + ItemText(s_Contents.LatestUnlock());
        }

        // Refreshes the unlocks with an unlock queue in the scene: the queued ids and whether
        // an unlock is pending.
        public static string Refresh()
        {
            UnlockQueue queue = UnlockQueue.instance;
            if (!queue)
                queue = (UnlockQueue)new GameObject("queue").AddComponent(typeof(UnlockQueue));
            s_Contents.RefreshUnlocks();
            List<string> ids = new List<string>();
            foreach (CatalogueItem item in queue.queue)
                ids.Add(item.itemId.ToString());
            return "[" + string.Join(",", ids.ToArray()) + "] " + ProbeText.Of(queue.pending);
        }

        public static string MarkSeen()
        {
            s_Contents.MarkUnlocksSeen();
            return "";
        }

        // Per category 0 to 6, the kinds 1 to 12 it holds.
        public static string Categories()
        {
            CatalogueItem probe = s_Items[0];
            int savedKind = probe.kind;
            List<string> categories = new List<string>();
            for (int category = 0; category <= 7; ++category)
            {
                List<string> kinds = new List<string>();
                for (int kind = 1; kind <= 12; ++kind)
                {
                    probe.kind = kind;
                    if (s_Contents.IsInCategory(category, probe))
                        kinds.Add(kind.ToString());
                }
                categories.Add(category + ":" + string.Join(",", kinds.ToArray()));
            }
            probe.kind = savedKind;
            return string.Join(" ", categories.ToArray());
        }

        // Destroys the newest placed object while its delayed identification is pending.
        public static string DestroyNewest()
        {
            Object.DestroyImmediate(s_Contents.placed[s_Contents.placed.Count - 1]);
            return "";
        }
    }
}
