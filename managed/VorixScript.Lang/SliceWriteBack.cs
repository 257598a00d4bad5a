// Writes a modified value type back into the list or indexer it was read from.
using System;
using System.Collections;
using Boo.Lang.Runtime;

namespace VorixScript.Lang
{
    public class SliceWriteBack : ValueTypeWriteBack
    {
        object m_Index;

        public SliceWriteBack(object target, object index, object value) : base(target, value)
        {
            m_Index = index;
        }

        public override bool Commit()
        {
            if (!IsValueTypeBox())
                return false;
            IList list = m_Target as IList;
            if (list != null)
            {
                list[RuntimeServices.ToInt32(m_Index)] = m_Value;
                return true;
            }
            try
            {
                RuntimeServices.SetSlice(m_Target, "", new object[] { m_Index, m_Value });
                return true;
            }
            catch (MissingFieldException)
            {
                return false;
            }
        }
    }
}
