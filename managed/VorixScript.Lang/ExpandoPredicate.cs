// A test on one expando of the registry's list.
namespace VorixScript.Lang
{
    public delegate bool ExpandoPredicate(Expando expando);
}
