// Facet3D: the flat face of every 3D model and mesh: four corners (a triangle
// repeats one of them), a packed word of code, edge and display flags, and a
// tag that the maker hands on.
#ifndef VOK_GEOMETRY_FACET3D_H
#define VOK_GEOMETRY_FACET3D_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"

class Matrix3D;
class Rect3D;

class Facet3D
{
public:
    // Layout of the flags word.
    static constexpr uint32_t CodeMask = 0x3FFF;
    static constexpr uint32_t FirstFlagBit = 0x1;
    static constexpr uint32_t SecondFlagBit = 0x2;
    static constexpr uint32_t AttributeShift = 2;
    static constexpr uint32_t Edges1Shift = 14;
    static constexpr uint32_t Edges2Shift = 18;
    static constexpr uint32_t Edges3Shift = 22;
    static constexpr uint32_t SecondGroupBit = 0x4000000;
    static constexpr uint32_t MarkShift = 27;
    static constexpr uint32_t TopFlagBit = 0x80000000;

    explicit Facet3D(uint32_t flags = 0);
    ~Facet3D();

    // Fills the whole facet. edges2 -1 takes edges1. Unless keepAsGiven is
    // set, the first pair of neighbouring corners within 0.001 folds the
    // quad into a triangle whose corner 3 repeats corner 0.
    Facet3D* Set(Point3D p0, Point3D p1, Point3D p2, Point3D p3, uint32_t edges1,
                 int32_t edges2 = -1, int32_t secondGroup = 0, int32_t keepAsGiven = 0,
                 int32_t edges3 = 0, uint32_t code = 0, int32_t unused = 0, int32_t tag = 0);
    void SetCorners(const Point3D* p0, const Point3D* p1, const Point3D* p2, const Point3D* p3);
    // Corner 3 repeats the third point.
    void SetTriangle(const Point3D* p0, const Point3D* p1, const Point3D* p2);
    // Indexes outside 0-3 change nothing.
    void SetCorner(int32_t index, const Point3D* p);
    // (0, 0, 0) for an index outside 0-3.
    Point3D GetCorner(int32_t index) const;
    // Coordinates in place for writers; the index is not checked.
    double* CornerX(int32_t index) { return &m_corners[index][0]; }
    double* CornerY(int32_t index) { return &m_corners[index][1]; }
    double* CornerZ(int32_t index) { return &m_corners[index][2]; }

    // Flags and corners; the tag stays.
    void Assign(const Facet3D& other);
    // Flags and corners with tag 0; null when memory is short.
    Facet3D* Clone() const;
    // Flags and all coordinates exactly equal; tags are not compared.
    bool IsEqual(const Facet3D& other) const;
    // Reverses the corner order; edge set 1 follows the corners.
    void Flip();
    // Edge set s renumbered after folding pair k (1-4) into a triangle.
    static uint32_t RemapEdges(uint32_t s, int32_t k);

    // ---- coordinate extremes and averages (axis 0 x, 1 y, 2 z) ----------
    // Another axis gives 0.
    double MinCoordinate(int32_t axis) const;
    double MaxCoordinate(int32_t axis) const;
    double MinX() const { return MinCoordinate(0); }
    double MinY() const { return MinCoordinate(1); }
    double MinZ() const { return MinCoordinate(2); }
    double MaxX() const { return MaxCoordinate(0); }
    double MaxY() const { return MaxCoordinate(1); }
    double MaxZ() const { return MaxCoordinate(2); }
    double AverageX() const { return Average(0); }
    double AverageY() const { return Average(1); }
    double AverageZ() const { return Average(2); }

    // ---- flags ----------------------------------------------------------
    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }
    uint32_t GetCode() const { return m_flags & CodeMask; }
    void SetCode(uint32_t code) { m_flags = (m_flags & ~CodeMask) | (code & CodeMask); }
    bool GetFirstFlag() const { return (m_flags & FirstFlagBit) != 0; }
    void SetFirstFlag(bool on) { SetBits(FirstFlagBit, on); }
    uint32_t GetSecondFlag() const { return m_flags & SecondFlagBit; }
    void SetSecondFlag(bool on) { SetBits(SecondFlagBit, on); }
    uint32_t GetAttribute() const { return (m_flags >> AttributeShift) & 0xFFF; }
    void SetAttribute(uint32_t value) { SetField(AttributeShift, 0xFFF, value); }
    uint32_t GetEdges1() const { return (m_flags >> Edges1Shift) & 0xF; }
    void SetEdges1(uint32_t edges) { SetField(Edges1Shift, 0xF, edges); }
    // Clears the edges given in the low 4 bits.
    void ClearEdges1(uint32_t edges) { m_flags &= ~((edges & 0xF) << Edges1Shift); }
    uint32_t GetEdges2() const { return (m_flags >> Edges2Shift) & 0xF; }
    void SetEdges2(uint32_t edges) { SetField(Edges2Shift, 0xF, edges); }
    uint32_t GetEdges3() const { return (m_flags >> Edges3Shift) & 0xF; }
    void SetEdges3(uint32_t edges) { SetField(Edges3Shift, 0xF, edges); }
    // Edge i runs from corner i to corner (i + 1) mod 4.
    bool TestEdge1(int32_t i) const { return ((m_flags >> (Edges1Shift + i)) & 1) != 0; }
    bool TestEdge2(int32_t i) const { return ((m_flags >> (Edges2Shift + i)) & 1) != 0; }
    bool TestEdge3(int32_t i) const { return ((m_flags >> (Edges3Shift + i)) & 1) != 0; }
    bool GetSecondGroup() const { return (m_flags & SecondGroupBit) != 0; }
    void SetSecondGroup(bool on) { SetBits(SecondGroupBit, on); }
    static uint32_t MarkMask(int32_t index) { return 1u << (MarkShift + (index & 3)); }
    uint32_t TestMark(int32_t index) const { return m_flags & MarkMask(index); }
    void SetMark(int32_t index) { m_flags |= MarkMask(index); }
    void ClearMark(int32_t index) { m_flags &= ~MarkMask(index); }
    bool GetTopFlag() const { return static_cast<int32_t>(m_flags) < 0; }
    void SetTopFlag(bool on) { SetBits(TopFlagBit, on); }

    int32_t GetTag() const { return m_tag; }
    void SetTag(int32_t tag) { m_tag = tag; }

    // ---- normals and measures -------------------------------------------
    // Unit normal by the right-hand rule over the corners; (0, 0, 0) when no
    // corner triple gives one. With average, a quad without coinciding
    // neighbours sums its four corner-triangle normals.
    void GetNormal(Point3D& out, int32_t average = 0) const;
    bool HasNormal(Point3D& out, int32_t average = 0) const;
    void Centre(Point3D& out) const;
    void AreaCentre(Point3D& out) const;
    // Triangles (0, 1, 2) and (0, 2, 3).
    double Area() const;
    bool AreaBelow(double limit) const { return limit > Area(); }
    bool HasNaN() const;
    // Some neighbouring corners exactly equal.
    bool HasCoincidentNeighbours() const;
    // No two of the first count corners closer than 0.001.
    bool CornersDistinct(int32_t count) const;
    // Collapsed onto a line: opposite edges both shorter than the tolerance.
    bool IsSliver(double tolerance) const;
    // Each corner through the transform as a point.
    void Transform(const Matrix3D& m);
    void Offset(const Point3D* d);
    void Translate(Point3D d) { Offset(&d); }
    // Corner a (as it was) becomes the origin.
    void RelativeTo(int32_t a);

private:
    double Average(int32_t axis) const;
    void SetBits(uint32_t bits, bool on) { m_flags = on ? (m_flags | bits) : (m_flags & ~bits); }
    void SetField(uint32_t shift, uint32_t mask, uint32_t value)
    {
        m_flags = (m_flags & ~(mask << shift)) | ((value & mask) << shift);
    }
    void Put(int32_t i, const Point3D& p);
    // Corner 0's coordinate held within the finite range.
    double FirstCornerClamped(int32_t axis) const;
    Point3D At(int32_t i) const { return Point3D(m_corners[i][0], m_corners[i][1], m_corners[i][2]); }

    uint32_t m_flags;
    double m_corners[4][3];
    int32_t m_tag;
};

double MinOfFour(double a, double b, double c, double d);
double MaxOfFour(double a, double b, double c, double d);


#endif
