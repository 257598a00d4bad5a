// One entry of the theme carousel: the object that shows its picture, and its theme value.
using VorixEngine;

public class PictureEntry : MonoBehaviour
{
    public GameObject picture;
    public int value;
}
