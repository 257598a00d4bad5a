// A mesh asset as scripts hold it: the reference that mesh colliders take and give back.
namespace VorixEngine
{
    public class Mesh : Object
    {
        public Mesh()
        {
        }
    }
}
