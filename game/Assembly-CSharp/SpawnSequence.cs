// The delayed spawns of a PrefabSpawner: for each later pick inside the pool (and not 0),
// a 2-second wait and then the spawn with its entrance.
using System;
using System.Collections;
using System.Collections.Generic;
using VorixEngine;

public class SpawnSequence : IEnumerator<object>
{
    const int kFinished = -1;
    const int kNotStarted = 0;
    const int kWaiting = 1;
    const float kPause = 2.0f;

    PrefabSpawner m_Owner;
    int m_Index;
    object m_Current;
    int m_State = kNotStarted;

    public SpawnSequence(PrefabSpawner owner)
    {
        m_Owner = owner;
    }

    public object Current
    {
        get { return m_Current; }
    }

    object IEnumerator.Current
    {
        get { return m_Current; }
    }

    public bool MoveNext()
    {
        if (m_State == kFinished)
            return false;
        if (m_State == kWaiting)
        {
            m_Owner.SpawnWithEntrance(m_Owner.laterChoices[m_Owner.laterPicks[m_Index]]);
            ++m_Index;
        }
        for (; m_Index < m_Owner.laterPicks.Length; ++m_Index)
        {
            int pick = m_Owner.laterPicks[m_Index];
            if (pick > 0 && pick < m_Owner.laterChoices.Length)
            {
                m_Current = new WaitForSeconds(kPause);
                m_State = kWaiting;
                return true;
            }
        }
        m_State = kFinished;
        return false;
    }

    public void Dispose()
    {
        m_State = kFinished;
    }

    public void Reset()
    {
        throw new NotSupportedException();
    }
}
