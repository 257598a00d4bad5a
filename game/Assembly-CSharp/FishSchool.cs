// The list of every fish in the tank, for the fish to keep their distance from each other.
// Besides the list the school keeps each member's position in a grid of cubes kCellSize wide,
// so that finding a fish close to a position looks at the few cubes around it instead of at
// every fish. A member reports each move it makes; the positions are read again from the
// transforms once a frame, for anything else that moved a fish since.
using System.Collections.Generic;
using VorixEngine;

public class FishSchool : MonoBehaviour
{
    // Fish nearer than this count as the fish itself.
    const float kSelfDistance = 0.2f;
    const float kFarAway = 10000000.0f;
    // The width of a cube. A search within half of it reads the two cubes along each axis that
    // the search's reach overlaps: 8 cubes, where cubes as wide as the reach would take 27, and
    // a cube is dearer to find than the fish it holds are to measure.
    public const float kCellSize = 8.0f;
    // How much a search reaches beyond its radius, so that rounding keeps every fish closer
    // than the radius in: a share of the radius, and of the coordinates' size.
    const float kReachSlack = 1e-3f;
    const float kCoordinateSlack = 1e-6f;
    // Cube coordinates fit 21 bits each, so that three make one key.
    const int kCellLimit = (1 << 20) - 2;
    const int kInitialMembers = 16;
    // The cube table doubles when half full; keys are never negative, so this marks a free place.
    const int kInitialTableSize = 64;
    const long kNoCell = -1;

    public static FishSchool instance;

    public List<FishController> fish = new List<FishController>();

    // By member index: its transform, the position last read or reported, the key of its cube,
    // and its neighbours in the chain of its cube's members (-1 ends a chain). Plain arrays
    // rather than generic collections: the spacing step reads them for every fish every frame.
    Transform[] transforms = new Transform[kInitialMembers];
    Vector3[] positions = new Vector3[kInitialMembers];
    long[] cellKeys = new long[kInitialMembers];
    int[] nextInCell = new int[kInitialMembers];
    int[] previousInCell = new int[kInitialMembers];
    // The cubes that have held a member: an open-addressed table of keys (kNoCell where
    // empty) and the first member of each cube's chain (-1 when it has none now).
    long[] tableKeys;
    int[] tableFirst;
    int tableCount;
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
        GrowMembers(index + 1);
        transforms[index] = member.transform;
        Vector3 position = transforms[index].position;
        positions[index] = position;
        Enter(index, CellKey(position));
        return index;
    }

    // The member at index now stands at position (its transform's position, read back).
    public void Moved(int index, Vector3 position)
    {
        positions[index] = position;
        long key = CellKey(position);
        if (key == cellKeys[index])
            return;
        Leave(index);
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

    // Whether what NearestOtherPosition answers lies closer to position than radius; nearest is
    // then that answer. Any fish closer than radius stands in a cube that the box of that
    // half-width around position overlaps, so only those cubes are looked at, and only their
    // fish within radius are measured: the nearest of those, the first in the list among
    // equals, is the walk's answer when it is that close, and when no fish but the ones that
    // count as position's own is anywhere, the answer is zero.
    public bool FindCrowding(Vector3 position, float radius, out Vector3 nearest)
    {
        ReadPositionsOncePerFrame();
        float reach = radius * radius * (1.0f + 2.0f * kReachSlack);
        float best = kFarAway;
        int bestIndex = -1;
        int selfCount = 0;
        float marginX = Margin(radius, position.x);
        float marginY = Margin(radius, position.y);
        float marginZ = Margin(radius, position.z);
        int lowX = CellCoordinate(position.x - marginX);
        int lowY = CellCoordinate(position.y - marginY);
        int lowZ = CellCoordinate(position.z - marginZ);
        int highX = CellCoordinate(position.x + marginX);
        int highY = CellCoordinate(position.y + marginY);
        int highZ = CellCoordinate(position.z + marginZ);
        for (int x = lowX; x <= highX; ++x)
        {
            for (int y = lowY; y <= highY; ++y)
            {
                for (int z = lowZ; z <= highZ; ++z)
                {
                    for (int index = FirstInCell(Key(x, y, z)); index >= 0; index = nextInCell[index])
                    {
                        // Vector3.Distance, worked out in place and only for the fish within
                        // reach: this runs for every fish near every fish.
                        Vector3 other = positions[index];
                        float ex = other.x - position.x;
                        float ey = other.y - position.y;
                        float ez = other.z - position.z;
                        float squared = ex * ex + ey * ey + ez * ez;
                        if (squared > reach)
                            continue;
                        float distance = (float)System.Math.Sqrt(squared);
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

    // How far from a coordinate a search of the radius reaches along its axis.
    static float Margin(float radius, float coordinate)
    {
        return radius * (1.0f + kReachSlack) + (coordinate < 0.0f ? -coordinate : coordinate) * kCoordinateSlack;
    }

    void ReadPositionsOncePerFrame()
    {
        int frame = Time.frameCount;
        if (frame == readFrame)
            return;
        readFrame = frame;
        for (int index = 0; index < fish.Count; ++index)
            Moved(index, transforms[index].position);
    }

    void GrowMembers(int count)
    {
        if (count <= positions.Length)
            return;
        int size = positions.Length * 2;
        System.Array.Resize(ref transforms, size);
        System.Array.Resize(ref positions, size);
        System.Array.Resize(ref cellKeys, size);
        System.Array.Resize(ref nextInCell, size);
        System.Array.Resize(ref previousInCell, size);
    }

    // The member joins the front of its cube's chain.
    void Enter(int index, long key)
    {
        int place = TablePlace(key);
        if (tableKeys[place] == kNoCell)
        {
            tableKeys[place] = key;
            tableFirst[place] = -1;
            ++tableCount;
            if (2 * tableCount > tableKeys.Length)
            {
                GrowTable();
                place = TablePlace(key);
            }
        }
        int first = tableFirst[place];
        cellKeys[index] = key;
        previousInCell[index] = -1;
        nextInCell[index] = first;
        if (first >= 0)
            previousInCell[first] = index;
        tableFirst[place] = index;
    }

    // The member leaves the chain of the cube it was in.
    void Leave(int index)
    {
        int previous = previousInCell[index];
        int next = nextInCell[index];
        if (previous >= 0)
            nextInCell[previous] = next;
        else
            tableFirst[TablePlace(cellKeys[index])] = next;
        if (next >= 0)
            previousInCell[next] = previous;
    }

    // The first member in the cube, or -1 when it holds none. The probe of TablePlace is
    // repeated here: this is asked 27 times per fish per frame.
    int FirstInCell(long key)
    {
        if (tableKeys == null)
            return -1;
        int mask = tableKeys.Length - 1;
        for (int place = Hash(key) & mask;; place = (place + 1) & mask)
        {
            long found = tableKeys[place];
            if (found == key)
                return tableFirst[place];
            if (found == kNoCell)
                return -1;
        }
    }

    // Where the key is in the table, or the free place where it would go.
    int TablePlace(long key)
    {
        if (tableKeys == null)
            MakeTable(kInitialTableSize);
        int mask = tableKeys.Length - 1;
        int place = Hash(key) & mask;
        while (tableKeys[place] != kNoCell && tableKeys[place] != key)
            place = (place + 1) & mask;
        return place;
    }

    static int Hash(long key)
    {
        return (int)((key ^ (key >> 21) ^ (key >> 42)) * 0x9E3779B1L >> 16);
    }

    void MakeTable(int size)
    {
        tableKeys = new long[size];
        tableFirst = new int[size];
        for (int place = 0; place < size; ++place)
            tableKeys[place] = kNoCell;
        tableCount = 0;
    }

    void GrowTable()
    {
        long[] keys = tableKeys;
        int[] firsts = tableFirst;
        MakeTable(keys.Length * 2);
        for (int place = 0; place < keys.Length; ++place)
        {
            if (keys[place] == kNoCell)
                continue;
            int moved = TablePlace(keys[place]);
            tableKeys[moved] = keys[place];
            tableFirst[moved] = firsts[place];
            ++tableCount;
        }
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
