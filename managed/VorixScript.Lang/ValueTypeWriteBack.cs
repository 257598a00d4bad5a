// A value type a script modified after reading it from a property or an indexer, to be stored
// back into its owner.
namespace VorixScript.Lang
{
    public abstract class ValueTypeWriteBack
    {
        protected object m_Target;
        protected object m_Value;

        protected ValueTypeWriteBack(object target, object value)
        {
            m_Target = target;
            m_Value = value;
        }

        // Only a boxed value type needs writing back.
        protected bool IsValueTypeBox()
        {
            return m_Value is System.ValueType;
        }

        // False when nothing could be written; later records are then not tried.
        public abstract bool Commit();
    }
}
