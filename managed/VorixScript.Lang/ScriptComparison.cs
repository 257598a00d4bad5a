// The order of two elements for ScriptArray.sort: negative, zero or positive.
namespace VorixScript.Lang
{
    public delegate int ScriptComparison(object left, object right);
}
