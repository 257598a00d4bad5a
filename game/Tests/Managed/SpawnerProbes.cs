// The prefab spawner for its tests, over the catalogue the contents probes make: the delayed
// spawns for given picks, and a whole start.
using System.Collections.Generic;
using VorixEngine;

namespace GameTests
{
    public static class SpawnerProbes
    {
        static PrefabSpawner s_Spawner;

        static CatalogueItem[] FirstItems(int count)
        {
            List<CatalogueItem> items = new List<CatalogueItem>();
            for (int i = 0; i < count; ++i)
                items.Add(ContentsProbes.ItemAt(i));
            return items.ToArray();
        }

        // "poolSize pickA pickB pickC": the delayed spawns alone, run by another object's coroutine.
        public static string Sequence(string setting)
        {
            int[] values = ProbeText.Ints(setting.Replace(' ', ','));
            s_Spawner = (PrefabSpawner)new GameObject("spawner").AddComponent(typeof(PrefabSpawner));
            s_Spawner.enabled = false;
            s_Spawner.laterChoices = FirstItems(values[0]);
            s_Spawner.laterPicks = new int[] {values[1], values[2], values[3]};
            MonoBehaviour host = (MonoBehaviour)new GameObject("host").AddComponent(typeof(MessageRecorder));
            host.StartCoroutine(new SpawnSequence(s_Spawner));
            return "";
        }

        // A spawner over the whole catalogue: items 0 and 1 fixed, item 2 the only start choice.
        public static string Launch()
        {
            s_Spawner = (PrefabSpawner)new GameObject("spawner").AddComponent(typeof(PrefabSpawner));
            s_Spawner.firstItem = ContentsProbes.ItemAt(0);
            s_Spawner.secondItem = ContentsProbes.ItemAt(1);
            s_Spawner.startChoices = new CatalogueItem[] {ContentsProbes.ItemAt(2)};
            s_Spawner.laterChoices = FirstItems(ContentsProbes.ItemCount);
            return "";
        }

        // Whether the three picks are distinct and within 0 to 9.
        public static string PicksValid()
        {
            int[] picks = s_Spawner.laterPicks;
            bool valid = picks.Length == 3 && picks[0] != picks[1] && picks[0] != picks[2] && picks[1] != picks[2];
            foreach (int pick in picks)
                valid = valid && pick >= 0 && pick <= 9;
            return ProbeText.Of(valid);
        }
    }
}
