// The tank registry and the item scripts for their tests: a registry with items and
// members made in code, its tap state, and the drift, expiry and growth of items.
using VorixEngine;

namespace GameTests
{
    public static class RegistryProbes
    {
        static TankRegistry s_Registry;
        static GameObject s_Item;
        static RotationTween s_Tween;

        public static string Create()
        {
            s_Registry = (TankRegistry)new GameObject("registry").AddComponent(typeof(TankRegistry));
            return ProbeText.Of(TankRegistry.instance == s_Registry);
        }

        public static string RequestGather()
        {
            s_Registry.gatherRequest = true;
            return "";
        }

        public static string BlockTank(int blocked)
        {
            MainMenu menu = MainMenu.instance;
            if (!menu)
                menu = (MainMenu)new GameObject("menu").AddComponent(typeof(MainMenu));
            menu.tankBlocked = blocked != 0;
            return "";
        }

        // "count single many gatherRequest gatherTimer"
        public static string TapState()
        {
            return s_Registry.tapCount + " " + ProbeText.Of(s_Registry.SingleTap()) + " " +
                   ProbeText.Of(s_Registry.ManyTaps()) + " " + ProbeText.Of(s_Registry.gatherRequest) + " " +
                   ProbeText.Of(s_Registry.gatherTimer);
        }

        static GameObject MakeItem(string name, Vector3 position, float reach, float lifetime)
        {
            GameObject item = new GameObject(name);
            item.transform.position = position;
            ExpiringTankItem expiring = (ExpiringTankItem)item.AddComponent(typeof(ExpiringTankItem));
            expiring.reach = reach;
            expiring.lifetime = lifetime;
            return item;
        }

        // Items given as "distance/reach" pairs separated by commas, each placed that far from
        // the query point along x; the name of the found item or "none".
        public static string Nearest(string items)
        {
            Create();
            Vector3 query = new Vector3(0.0f, 20.0f, 30.0f);
            if (items.Length > 0)
            {
                string[] entries = items.Split(',');
                for (int i = 0; i < entries.Length; ++i)
                {
                    string[] pair = entries[i].Split('/');
                    float distance = float.Parse(pair[0], System.Globalization.CultureInfo.InvariantCulture);
                    float reach = float.Parse(pair[1], System.Globalization.CultureInfo.InvariantCulture);
                    s_Registry.AddItem(MakeItem("item" + i, query + new Vector3(distance, 0.0f, 0.0f), reach, 100.0f));
                }
            }
            GameObject found = s_Registry.FindNearestItem(query);
            return found ? found.name : "none";
        }

        // Members: an empty registry's pick, then picks among two members, the removal of one
        // (not destroyed), and a destroyed member that stays listed.
        public static string Members()
        {
            Create();
            string empty = s_Registry.RandomMember() == null ? "null" : "member";
            GameObject a = new GameObject("a");
            GameObject b = new GameObject("b");
            s_Registry.AddMember(a);
            s_Registry.AddMember(b);
            bool picksListed = true;
            for (int i = 0; i < 20; ++i)
            {
                GameObject picked = s_Registry.RandomMember();
                picksListed = picksListed && (picked == a || picked == b);
            }
            s_Registry.RemoveMember(a);
            string afterRemove = s_Registry.members.Count + " " + ProbeText.Of(a) + " " +
                                 ((GameObject)s_Registry.members[0]).name;
            Object.DestroyImmediate(b);
            return empty + " " + ProbeText.Of(picksListed) + " " + afterRemove + " " + s_Registry.members.Count + " " +
                   ProbeText.Of((GameObject)s_Registry.members[0]);
        }

        // RemoveItem of an unlisted object, then of a listed one: "count alive" after each.
        public static string RemoveItems()
        {
            Create();
            GameObject listed = MakeItem("listed", new Vector3(0, 20, 30), 1, 100);
            GameObject other = MakeItem("other", new Vector3(0, 20, 30), 1, 100);
            s_Registry.AddItem(listed);
            s_Registry.RemoveItem(other);
            string unlisted = s_Registry.items.Count + " " + ProbeText.Of(other);
            s_Registry.RemoveItem(listed);
            return unlisted + " " + s_Registry.items.Count;
        }

        public static string AddMember()
        {
            new GameObject("member").AddComponent(typeof(RegistryMember));
            return "";
        }

        public static string MemberCount()
        {
            return s_Registry.members.Count.ToString();
        }

        // An item dropped into the registry at "x y z", turned about x by the given angle.
        public static string Drop(string setting)
        {
            string[] parts = setting.Split(' ');
            System.Globalization.CultureInfo invariant = System.Globalization.CultureInfo.InvariantCulture;
            Vector3 position = new Vector3(float.Parse(parts[0], invariant), float.Parse(parts[1], invariant),
                                           float.Parse(parts[2], invariant));
            s_Item = MakeItem("food", position, 1.0f, float.Parse(parts[3], invariant));
            s_Item.transform.rotation = Quaternion.AngleAxis(float.Parse(parts[4], invariant), Vector3.right);
            s_Registry.AddItem(s_Item);
            return "";
        }

        // "listed alive position" of the dropped item.
        public static string ItemState()
        {
            string position = s_Item ? ProbeText.Of(s_Item.transform.position) : "-";
            return s_Registry.items.Count + " " + ProbeText.Of(s_Item) + " " + position;
        }

        public static string StoreKind(int kind)
        {
            ExpiringTankItem item = (ExpiringTankItem)new GameObject("kind").AddComponent(typeof(ExpiringTankItem));
            item.lifetime = 100.0f;
            item.kind = kind;
            item.StoreKind();
            return ProgressStore.ToolChoice.ToString();
        }

        // "points addedAt offset axes" with axes a string of x, y and z; full growth at 100
        // points and factor 2; sends the item id 7.
        public static string Grow(string setting)
        {
            string[] parts = setting.Split(' ');
            ProgressStore.Points = int.Parse(parts[0]);
            PlayerPrefs.SetInt(TankContents.AddedAtKey(7), int.Parse(parts[1]));
            GameObject decor = new GameObject("decor");
            s_Tween = (RotationTween)decor.AddComponent(typeof(RotationTween));
            s_Tween.pointsOffset = int.Parse(parts[2]);
            s_Tween.fullGrowthPoints = 100.0f;
            s_Tween.growFactor = 2.0f;
            s_Tween.growX = parts[3].Contains("x");
            s_Tween.growY = parts[3].Contains("y");
            s_Tween.growZ = parts[3].Contains("z");
            s_Tween.SetItemId(7);
            return ProbeText.Of(decor.transform.localScale);
        }

        public static string GrownScale()
        {
            return ProbeText.Of(s_Tween.transform.localScale);
        }
    }
}
