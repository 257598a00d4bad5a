// The script component of the builder's every-kind content: one field of each kind the
// builder sets (numbers, texts, a vector, a list, assets of every class, a prefab, scene
// objects), and the receiver of the animation clip's event, which notes what it was given.
using VorixEngine;

public class ContentProbe : MonoBehaviour
{
    public int count;
    public float speed;
    public string title;
    public Vector3 offset;
    public string[] words;

    public Texture2D picture;
    public Texture2D checker;
    public Font font;
    public AnimationClip clip;
    public AudioClip wav;
    public AudioClip ogg;
    public RenderTexture target;
    public TextAsset note;
    public PhysicMaterial bouncy;
    public GameObject prefab;

    public GameObject other;
    public Transform arm;

    public int pulses;
    public string pulseText = "";

    void Pulse(string text)
    {
        pulses++;
        pulseText = text;
    }
}
