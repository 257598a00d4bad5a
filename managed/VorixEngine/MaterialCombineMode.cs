// How the friction or bounce values of two touching physic materials combine.
namespace VorixEngine
{
    public enum MaterialCombineMode
    {
        Average = 0,
        Minimum = 1,
        Multiply = 2,
        Maximum = 3,
    }
}
