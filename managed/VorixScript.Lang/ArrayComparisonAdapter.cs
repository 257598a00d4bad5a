// Sorts a ScriptArray through a script comparison.
using System.Collections;

namespace VorixScript.Lang
{
    public class ArrayComparisonAdapter : IComparer
    {
        ScriptComparison m_Comparison;

        public ArrayComparisonAdapter(ScriptComparison comparison)
        {
            m_Comparison = comparison;
        }

        public int Compare(object left, object right)
        {
            return m_Comparison(left, right);
        }
    }
}
