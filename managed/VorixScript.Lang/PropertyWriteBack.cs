// Writes a modified value type back through the property it was read from.
using System;
using Boo.Lang.Runtime;

namespace VorixScript.Lang
{
    public class PropertyWriteBack : ValueTypeWriteBack
    {
        string m_Name;

        public PropertyWriteBack(object target, string name, object value) : base(target, value)
        {
            m_Name = name;
        }

        public override bool Commit()
        {
            if (!IsValueTypeBox())
                return false;
            try
            {
                RuntimeServices.SetProperty(m_Target, m_Name, m_Value);
                return true;
            }
            catch (MissingFieldException)
            {
                return false;
            }
        }
    }
}
