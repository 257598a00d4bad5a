// Walks a list by index and lets the current element be replaced.
using System.Collections;

namespace VorixScript.Lang
{
    public class IndexedEnumerator : IEnumerator
    {
        IList m_List;
        int m_Index;

        public IndexedEnumerator(IList list)
        {
            m_List = list;
            m_Index = -1;
        }

        // The length is read at every step: elements added while walking are visited.
        public bool MoveNext()
        {
            m_Index = checked(m_Index + 1);
            return m_Index < m_List.Count;
        }

        public object Current
        {
            get { return m_List[m_Index]; }
            set { m_List[m_Index] = value; }
        }

        public void Reset()
        {
            m_Index = -1;
        }
    }
}
