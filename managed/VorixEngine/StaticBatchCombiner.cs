// The scripts' front of static batching: merges the meshes of objects that never move, asking
// for triangle strips where the meshes allow them.
namespace VorixEngine
{
    public sealed class StaticBatchCombiner
    {
        public StaticBatchCombiner()
        {
        }

        // The renderers below the root.
        public static void Combine(GameObject batchRoot)
        {
            StaticBatchBuilder.Combine(batchRoot, true);
        }

        // The given objects, parented for the batches under the root.
        public static void Combine(GameObject[] gameObjects, GameObject batchRoot)
        {
            StaticBatchBuilder.Combine(gameObjects, batchRoot, true);
        }
    }
}
