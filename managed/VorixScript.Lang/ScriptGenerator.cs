// The generator support behind the script language's coroutines: a generator object holds
// what the coroutine works on and makes a fresh enumerator for every enumeration; the
// enumerator runs one step per MoveNext from its state number.
using System;
using System.Collections;
using System.Collections.Generic;

namespace VorixScript.Lang
{
    public abstract class ScriptGenerator<T> : IEnumerable<T>
    {
        public abstract IEnumerator<T> GetEnumerator();

        IEnumerator IEnumerable.GetEnumerator()
        {
            return GetEnumerator();
        }
    }

    public abstract class ScriptGeneratorEnumerator<T> : IEnumerator<T>
    {
        // The state after the last step.
        public const int kFinished = 1;

        protected int m_State;
        protected T m_Current;

        public T Current
        {
            get { return m_Current; }
        }

        object IEnumerator.Current
        {
            get { return m_Current; }
        }

        // Runs the step of the current state.
        public abstract bool MoveNext();

        public void Reset()
        {
            throw new NotSupportedException();
        }

        public void Dispose()
        {
        }

        // Ends a step with a value: the state the next step resumes at, and the value to yield.
        protected bool Yield(int nextState, T value)
        {
            m_State = nextState;
            m_Current = value;
            return true;
        }

        // Ends the coroutine.
        protected bool Finish()
        {
            m_State = kFinished;
            return false;
        }
    }
}
