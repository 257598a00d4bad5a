// Script classes for the component tests: scripts that require components, an interface
// that several scripts implement, script objects, and scripts that add, get and destroy
// components from managed code.
using System;
using VorixEngine;

namespace VorixTests
{
    public interface IFishProbe
    {
    }

    public class PartnerProbe : MonoBehaviour, IFishProbe
    {
        void OnDisable() { Journal.Add("Partner.OnDisable"); }
        void OnDestroy() { Journal.Add("Partner.OnDestroy"); }
    }

    public class DerivedPartnerProbe : PartnerProbe
    {
    }

    [RequiredComponents(typeof(PartnerProbe))]
    public class NeedsPartnerProbe : MonoBehaviour, IFishProbe
    {
    }

    [RequiredComponents(typeof(Transform))]
    public class NeedsTransformProbe : MonoBehaviour
    {
    }

    [RequiredComponents(typeof(PartnerProbe), typeof(Transform))]
    public class TwoLevelBaseProbe : MonoBehaviour
    {
    }

    [RequiredComponents(typeof(NeedsTransformProbe))]
    [RunsInEditor]
    public class TwoLevelDerivedProbe : TwoLevelBaseProbe
    {
    }

    // Scripts that require each other: adding one adds the other once.
    [RequiredComponents(typeof(CycleBProbe))]
    public class CycleAProbe : MonoBehaviour
    {
    }

    [RequiredComponents(typeof(CycleAProbe))]
    public class CycleBProbe : MonoBehaviour
    {
    }

    public abstract class AbstractPartnerProbe : MonoBehaviour
    {
    }

    public class EditorAssetProbe : ScriptableObject
    {
        void OnEnable() { Journal.Add("EditorAsset.OnEnable"); }
    }

    public class CreatedAssetProbe : ScriptableObject
    {
        public int number = 7;
        void OnEnable() { Journal.Add("CreatedAsset.OnEnable"); }
        void Awake() { Journal.Add("CreatedAsset.Awake"); }
    }

    // Destroys what it is told to, from inside a call-back as scripts do.
    public class DestroyerProbe : MonoBehaviour
    {
        void OnDisable() { Journal.Add("Destroyer.OnDisable"); }

        public void DestroyGameObject(float delay)
        {
            VorixEngine.Object.Destroy(gameObject, delay);
            Journal.Add(gameObject != null ? "alive" : "gone");
        }

        public void DestroyComponent(Component component, float delay)
        {
            VorixEngine.Object.Destroy(component, delay);
        }

        public void DestroyNow(VorixEngine.Object target)
        {
            VorixEngine.Object.DestroyImmediate(target);
        }
    }

    // Destroys itself, or its whole game object, from the OnDisable of its own removal.
    public class SelfDestroyingProbe : MonoBehaviour
    {
        public bool destroyGameObject;

        void OnDisable()
        {
            Journal.Add("SelfDestroying.OnDisable");
            VorixEngine.Object.DestroyImmediate(destroyGameObject ? (VorixEngine.Object)gameObject : this);
        }
    }

    public class ComponentQueryProbe : MonoBehaviour
    {
        static string Check(bool condition, string what)
        {
            return condition ? "" : what + ";";
        }

        public string UseComponentQueries()
        {
            string failures = "";
            GameObject made = new GameObject("Made", typeof(PartnerProbe), typeof(NeedsPartnerProbe));
            Component[] all = made.GetComponents(typeof(Component));
            failures += Check(all.GetType() == typeof(Component[]) && all.Length == 3, "all " + all.Length);
            failures += Check(all[0] == made.transform && all[1] is PartnerProbe && all[2] is NeedsPartnerProbe, "order");

            Component[] fish = made.GetComponentsWithCorrectReturnType(typeof(IFishProbe));
            failures += Check(fish.GetType() == typeof(IFishProbe[]) && fish.Length == 2, "interface " + fish.Length);
            Component[] untyped = made.transform.GetComponents(typeof(PartnerProbe));
            failures += Check(untyped.GetType() == typeof(Component[]) && untyped.Length == 1, "untyped");
            PartnerProbe[] partners = made.GetComponents<PartnerProbe>();
            failures += Check(partners.Length == 1 && partners[0] == all[1], "generic");
            Transform[] transforms = made.transform.GetComponents<Transform>();
            failures += Check(transforms.Length == 1 && transforms[0] == made.transform, "transforms");
            failures += Check(made.GetComponents(typeof(MonoBehaviour)).Length == 2, "behaviours");
            failures += Check(made.GetComponents(null) == null && made.GetComponent((Type)null) == null, "null type");

            failures += Check(made.GetComponent("Transform") == made.transform, "by engine name");
            failures += Check(made.GetComponent("NeedsPartnerProbe") == all[2], "by script name");
            failures += Check(made.transform.GetComponent("PartnerProbe") == all[1], "component by name");
            failures += Check(made.GetComponent("NoSuchProbe") == null, "unknown name");

            DerivedPartnerProbe derived = made.AddComponent<DerivedPartnerProbe>();
            failures += Check(derived != null && made.GetComponents<PartnerProbe>().Length == 2, "derived added");
            failures += Check(made.AddComponent("PartnerProbe") is PartnerProbe, "by name added");
            failures += Check(made.AddComponent("NoSuchProbe") == null, "unknown added");
            failures += Check(made.AddComponent(typeof(Transform)) == null, "second transform");
            failures += Check(made.AddComponent(typeof(AbstractPartnerProbe)) == null, "abstract");
            VorixEngine.Object.DestroyImmediate(made);
            return failures;
        }

        public string UseFinds()
        {
            string failures = "";
            GameObject made = new GameObject("Finds", typeof(PartnerProbe), typeof(DerivedPartnerProbe),
                typeof(NeedsTransformProbe));
            VorixEngine.Object[] partners = VorixEngine.Object.FindObjectsOfType(typeof(PartnerProbe));
            failures += Check(partners is PartnerProbe[] && partners.Length == 2, "partners " + partners.Length);
            VorixEngine.Object[] behaviours = VorixEngine.Object.FindObjectsOfType(typeof(MonoBehaviour));
            failures += Check(behaviours.Length == 4, "behaviours " + behaviours.Length);

            made.hideFlags = 4;
            failures += Check(VorixEngine.Object.FindObjectsOfType(typeof(NeedsTransformProbe)).Length == 0, "kept");
            VorixEngine.Object[] everything = Resources.FindObjectsOfTypeAll(typeof(NeedsTransformProbe));
            failures += Check(everything is NeedsTransformProbe[] && everything.Length == 1, "all " + everything.Length);
            failures += Check(Resources.FindObjectsOfTypeAll(null) == null, "null type");
            failures += Check(Resources.GetBuiltinResource(typeof(TextAsset), "no such resource") == null, "builtin");
            VorixEngine.Object.DestroyImmediate(made);
            return failures;
        }

        public string UseScriptObjects()
        {
            string failures = "";
            ScriptableObject byName = ScriptableObject.CreateInstance("CreatedAssetProbe");
            failures += Check(byName is CreatedAssetProbe && ((CreatedAssetProbe)byName).number == 7, "by name");
            CreatedAssetProbe byType = ScriptableObject.CreateInstance<CreatedAssetProbe>();
            failures += Check(byType != null && byType != byName, "by type");
            failures += Check(ScriptableObject.CreateInstance("NoSuchAsset") == null, "unknown");
            failures += Check(ScriptableObject.CreateInstance("PartnerProbe") == null, "behaviour by name");
            failures += Check(ScriptableObject.CreateInstance(typeof(PartnerProbe)) == null, "behaviour by type");
            failures += Check(ScriptableObject.CreateInstance("EditorAssetProbe") == null, "editor by name");
            ScriptableObject editor = ScriptableObject.CreateInstance(typeof(EditorAssetProbe));
            failures += Check(editor is EditorAssetProbe, "editor by type");
            CreatedAssetProbe made = new CreatedAssetProbe();
            failures += Check(made != null && made.GetInstanceID() != 0, "new");
            VorixEngine.Object.DestroyImmediate(byName);
            VorixEngine.Object.DestroyImmediate(byType);
            VorixEngine.Object.DestroyImmediate(made);
            VorixEngine.Object.DestroyImmediate(editor);
            failures += Check(byName == null && made == null, "destroyed");
            return failures;
        }
    }
}
