// Names up to two freshly unlocked items, with a marker when there are more; the parts fade
// in one after another.
using VorixEngine;

public class UnlockAnnouncement : MonoBehaviour
{
    const float kFadeStep = 0.015f;

    public TextMesh firstLabel;
    public TextMesh secondLabel;
    public QuadFrameSelector firstIcon;
    public QuadFrameSelector secondIcon;
    public GameObject moreMarker;
    public float firstFade;
    public float secondFade;
    public float moreFade;

    // Empties the unlock queue.
    public void ShowAnnouncement()
    {
        // The first name shows at once and fades in; the others follow it.
        firstFade = 0.0f;
        secondFade = -0.3f;
        moreFade = -0.6f;
        UnlockQueue queue = UnlockQueue.instance;
        moreMarker.active = queue.QueueCount > 2;
        CatalogueItem first = queue.PopFirst();
        CatalogueItem second = queue.PopFirst();
        queue.ClearQueue();
        if (first != null)
            Name(firstLabel, firstIcon, first);
        // An earlier announcement of one item hid the second name; a second item shows it again.
        if (second != null)
        {
            secondLabel.gameObject.active = true;
            secondIcon.gameObject.active = true;
            Name(secondLabel, secondIcon, second);
        }
        else
        {
            secondLabel.gameObject.active = false;
            secondIcon.gameObject.active = false;
        }
    }

    static void Name(TextMesh label, QuadFrameSelector icon, CatalogueItem item)
    {
        label.text = item.displayName;
        icon.frameIndex = Catalogue.CategoryOf(TankContents.instance, item);
    }

    void Update()
    {
        firstFade = Fade(firstFade, firstIcon, firstLabel.renderer);
        secondFade = Fade(secondFade, secondIcon, secondLabel.renderer);
        if (moreFade < 1.0f)
        {
            moreFade += kFadeStep;
            moreMarker.renderer.material.SetColor(ShaderNames.kTint, new Color(1.0f, 1.0f, 1.0f, moreFade));
        }
    }

    static float Fade(float fade, QuadFrameSelector icon, Renderer label)
    {
        if (fade >= 1.0f)
            return fade;
        fade += kFadeStep;
        ((ColoredQuadMeshBuilder)icon.GetComponent(typeof(ColoredQuadMeshBuilder))).SetAlpha(fade);
        label.material.SetColor(ShaderNames.kTint, new Color(1.0f, 1.0f, 1.0f, fade));
        return fade;
    }
}
