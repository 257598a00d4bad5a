// The list of every fish in the tank, for the fish to keep their distance from each other.
// Besides the list the school keeps each member's position in a grid of cubes kCellSize wide,
// so that finding a fish close to a position looks at the 27 cubes around it instead of at
// every fish. A member reports each move it makes; the positions are read again from the
// transforms once a frame, for anything else that moved a fish since.
using System.Collections.Generic;
using VorixEngine;

public class FishSchool : MonoBehaviour
{
    // Fish nearer than this count as the fish itself.
    const float kSelfDistance = 0.2f;
    const float kFarAway = 10000000.0f;
    // The widest distance FindCrowding answers for.
    public const float kCellSize = 4.0f;
    // Cube coordinates, and their neighbours', fit 21 bits each, so that three make one key.
    const int kCellLimit = (1 << 20) - 2;

    public static FishSchool instance;

    public List<FishController> fish = new List<FishController>();

    // By member index: the position last read or reported, and the key of its cube.
    readonly List<Vector3> positions = new List<Vector3>();
    readonly List<long> cellKeys = new List<long>();
    readonly Dictionary<long, List<int>> cells = new Dictionary<long, List<int>>();
    int readFrame = -1;

    void Awake()
    {
        if (instance)
            SingletonNotice.ReportDuplicate(this);
        instance = this;
    }

    // The member's index, for its reports of its moves.
    public int Add(FishController member)
    {
        int index = fish.Count;
        fish.Add(member);
        Vector3 position = member.transform.position;
        long key = CellKey(position);
        positions.Add(position);
        cellKeys.Add(key);
        Enter(index, key);
        return index;
    }

    // The member at index now stands at position (its transform's position, read back).
    public void Moved(int index, Vector3 position)
    {
        positions[index] = position;
        long key = CellKey(position);
        if (key == cellKeys[index])
            return;
        cells[cellKeys[index]].Remove(index);
        cellKeys[index] = key;
        Enter(index, key);
    }

    // The position of the nearest other fish, or zero when there is none.
    public Vector3 NearestOtherPosition(Vector3 position)
    {
        float best = kFarAway;
        Vector3 nearest = Vector3.zero;
        foreach (FishController member in fish)
        {
            Vector3 other = member.transform.position;
            float distance = Vector3.Distance(other, position);
            if (distance > kSelfDistance && distance < best)
            {
                best = distance;
                nearest = other;
            }
        }
        return nearest;
    }

    // Whether what NearestOtherPosition answers lies closer to position than radius (at most
    // kCellSize); nearest is then that answer. Any fish closer than radius stands in one of the
    // 27 cubes around position's own, so only those are looked at: the nearest of them, the
    // first in the list among equals, is the walk's answer when it is that close, and when no
    // fish but the ones that count as position's own is anywhere, the answer is zero.
    public bool FindCrowding(Vector3 position, float radius, out Vector3 nearest)
    {
        ReadPositionsOncePerFrame();
        float best = kFarAway;
        int bestIndex = -1;
        int selfCount = 0;
        int x = CellCoordinate(position.x);
        int y = CellCoordinate(position.y);
        int z = CellCoordinate(position.z);
        for (int dx = -1; dx <= 1; ++dx)
        {
            for (int dy = -1; dy <= 1; ++dy)
            {
                for (int dz = -1; dz <= 1; ++dz)
                {
                    List<int> members;
                    if (!cells.TryGetValue(Key(x + dx, y + dy, z + dz), out members))
                        continue;
                    foreach (int index in members)
                    {
                        float distance = Vector3.Distance(positions[index], position);
                        if (distance <= kSelfDistance)
                            ++selfCount;
                        else if (distance < best || (distance == best && index < bestIndex))
                        {
                            best = distance;
                            bestIndex = index;
                        }
                    }
                }
            }
        }
        if (bestIndex >= 0)
        {
            nearest = positions[bestIndex];
            return best < radius;
        }
        nearest = Vector3.zero;
        return fish.Count == selfCount && Vector3.Distance(nearest, position) < radius;
    }

    void ReadPositionsOncePerFrame()
    {
        int frame = Time.frameCount;
        if (frame == readFrame)
            return;
        readFrame = frame;
        for (int index = 0; index < fish.Count; ++index)
            Moved(index, fish[index].transform.position);
    }

    void Enter(int index, long key)
    {
        List<int> members;
        if (!cells.TryGetValue(key, out members))
        {
            members = new List<int>();
            cells.Add(key, members);
        }
        members.Add(index);
    }

    static int CellCoordinate(float value)
    {
        return Mathf.FloorToInt(Mathf.Clamp(value / kCellSize, -kCellLimit, kCellLimit));
    }

    static long CellKey(Vector3 position)
    {
        return Key(CellCoordinate(position.x), CellCoordinate(position.y), CellCoordinate(position.z));
    }

    static long Key(int x, int y, int z)
    {
        const long kBias = 1 << 20;
        return ((x + kBias) << 42) | ((y + kBias) << 21) | (z + kBias);
    }
}
