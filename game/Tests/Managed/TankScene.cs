// The tank scene's shared makings for the game probes: the main camera, a main menu that holds
// its mode flags without running its pages, and boxes for rays to hit.
using VorixEngine;

namespace GameTests
{
    public static class TankScene
    {
        // Every game object of an earlier case goes, so that each case has one camera and one scene.
        public static void Clear()
        {
            foreach (Object each in Object.FindObjectsOfType(typeof(GameObject)))
            {
                if (each)
                    Object.DestroyImmediate(each);
            }
        }

        // The tank's camera, looking along +z.
        public static Camera MainCamera(Vector3 position)
        {
            GameObject view = new GameObject("main camera");
            view.tag = "MainCamera";
            view.transform.position = position;
            return (Camera)view.AddComponent(typeof(Camera));
        }

        // A main menu that has woken (its instance is set) but never starts or updates.
        public static MainMenu IdleMenu()
        {
            GameObject holder = new GameObject("menu");
            holder.AddComponent(typeof(Animation));
            MainMenu menu = (MainMenu)holder.AddComponent(typeof(MainMenu));
            menu.enabled = false;
            return menu;
        }

        public static BoxCollider Box(string name, Vector3 position, Vector3 size, int layer)
        {
            GameObject box = new GameObject(name);
            box.layer = layer;
            box.transform.position = position;
            BoxCollider collider = (BoxCollider)box.AddComponent(typeof(BoxCollider));
            collider.size = size;
            return collider;
        }
    }
}
