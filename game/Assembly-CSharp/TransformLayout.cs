// One stored placement of a transform: its local scale and position.
using System;
using VorixEngine;

[Serializable]
public class TransformLayout
{
    public Vector3 scale;
    public Vector3 position;
}
