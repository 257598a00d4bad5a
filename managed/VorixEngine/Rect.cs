// An axis-aligned rectangle: the corner (x, y) from which width and height extend. Width and
// height may be negative; equality is exact, without the vectors' tolerance.
using System.Runtime.InteropServices;

namespace VorixEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public struct Rect
    {
        float m_XMin;
        float m_YMin;
        float m_Width;
        float m_Height;

        public Rect(float left, float top, float width, float height)
        {
            m_XMin = left;
            m_YMin = top;
            m_Width = width;
            m_Height = height;
        }

        public Rect(Rect source)
        {
            m_XMin = source.m_XMin;
            m_YMin = source.m_YMin;
            m_Width = source.m_Width;
            m_Height = source.m_Height;
        }

        public static Rect MinMaxRect(float left, float top, float right, float bottom)
        {
            return new Rect(left, top, right - left, bottom - top);
        }

        public float x { get { return m_XMin; } set { m_XMin = value; } }
        public float y { get { return m_YMin; } set { m_YMin = value; } }
        public float width { get { return m_Width; } set { m_Width = value; } }
        public float height { get { return m_Height; } set { m_Height = value; } }

        public float left { get { return m_XMin; } }
        public float top { get { return m_YMin; } }
        public float right { get { return m_XMin + m_Width; } }
        public float bottom { get { return m_YMin + m_Height; } }

        // Moving the near edge keeps the far one.
        public float xMin
        {
            get { return m_XMin; }
            set
            {
                float farEdge = m_Width + m_XMin;
                m_XMin = value;
                m_Width = farEdge - value;
            }
        }

        public float yMin
        {
            get { return m_YMin; }
            set
            {
                float farEdge = m_Height + m_YMin;
                m_YMin = value;
                m_Height = farEdge - value;
            }
        }

        // Moving the far edge keeps the corner.
        public float xMax
        {
            get { return m_Width + m_XMin; }
            set { m_Width = value - m_XMin; }
        }

        public float yMax
        {
            get { return m_Height + m_YMin; }
            set { m_Height = value - m_YMin; }
        }

        public override string ToString()
        {
            return string.Format("(left:{0:F2}, top:{1:F2}, width:{2:F2}, height:{3:F2})", x, y, width, height);
        }

        public string ToString(string format)
        {
            return string.Format("(left:{0}, top:{1}, width:{2}, height:{3})", x.ToString(format), y.ToString(format),
                                 width.ToString(format), height.ToString(format));
        }

        // The left and top edges belong to the rectangle, the right and bottom edges do not.
        public bool Contains(Vector2 point)
        {
            return point.x >= m_XMin && point.x < m_XMin + m_Width && point.y >= m_YMin && point.y < m_YMin + m_Height;
        }

        // z is ignored.
        public bool Contains(Vector3 point)
        {
            return Contains(new Vector2(point.x, point.y));
        }

        public override int GetHashCode()
        {
            return x.GetHashCode() ^ (width.GetHashCode() << 2) ^ (y.GetHashCode() >> 2) ^ (height.GetHashCode() >> 1);
        }

        public override bool Equals(object other)
        {
            if (!(other is Rect))
                return false;
            Rect rhs = (Rect)other;
            return x.Equals(rhs.x) && y.Equals(rhs.y) && width.Equals(rhs.width) && height.Equals(rhs.height);
        }

        // A NaN field makes two rectangles different even when their bits are the same.
        public static bool operator !=(Rect lhs, Rect rhs)
        {
            return lhs.x != rhs.x || lhs.y != rhs.y || lhs.width != rhs.width || lhs.height != rhs.height;
        }

        public static bool operator ==(Rect lhs, Rect rhs)
        {
            return lhs.x == rhs.x && lhs.y == rhs.y && lhs.width == rhs.width && lhs.height == rhs.height;
        }
    }
}
