// Rect3D: the persistent axis-aligned 3D box: bounding boxes, clipping and
// picking regions, extents of point lists in a plane.
#ifndef VOK_GEOMETRY_RECT3D_H
#define VOK_GEOMETRY_RECT3D_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"
#include "persist/Storable.h"

class Facet3D;
class StoreArchive;
template <class T> class DynArray;

class Rect3D : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1203071;

    // Six zero bounds (an empty box at the origin).
    Rect3D() : zMax(0), zMin(0), xMin(0), xMax(0), yMin(0), yMax(0) {}
    // The bounds as given, in field order, unordered.
    Rect3D(double pzMax, double pzMin, double pxMin, double pxMax, double pyMin, double pyMax)
        : zMax(pzMax), zMin(pzMin), xMin(pxMin), xMax(pxMax), yMin(pyMin), yMax(pyMax)
    {
    }
    Rect3D(const Rect3D& r);
    Rect3D& operator=(const Rect3D& r) { return Assign(r); }
    ~Rect3D() override;

    static Rect3D Rect3DFromBounds(double pzMax, double pzMin, double pxMin, double pxMax,
                                   double pyMin, double pyMax);
    // Per axis the smaller coordinate becomes the min.
    static Rect3D Rect3DFromPoints(Point3D a, Point3D b);

    static Storable* Create();
    static void RegisterStoredClass();

    Rect3D& Assign(const Rect3D& r);
    void Clear();
    // Collapses onto the point, or onto the box's own centre for null.
    void SetToPoint(const Point3D* p);
    void SetZRange(double a, double b);
    void SetXRange(double a, double b);
    void SetYRange(double a, double b);

    // ---- queries ---------------------------------------------------------------
    double SizeX() const { return xMax - xMin; }
    double SizeY() const { return yMax - yMin; }
    double SizeZ() const { return zMax - zMin; }
    double MaxSize() const;
    // True when the product of the sizes is above 0.
    bool Volume(double& volume) const;
    // Zero extent on all three axes, wherever the box lies.
    bool IsEmpty() const;
    Point3D MinCorner() const { return Point3D(xMin, yMin, zMin); }
    Point3D MaxCorner() const { return Point3D(xMax, yMax, zMax); }
    Point3D Centre() const;
    void GetCentre(double& x, double& y, double& z) const;
    // 0-3 the upper ring from (max, max), 4-7 the lower ring from (max, min);
    // other indexes give (0, 0, 0).
    Point3D Corner(int32_t index) const;
    // Strictly inside on all three axes.
    bool ContainsPoint(Point3D p) const;
    bool ContainsBox(const Rect3D& other) const;
    // Every bound of other strictly inside the same bound of this.
    bool Encloses(const Rect3D& other) const;
    // Inverted on an axis where the boxes do not overlap.
    Rect3D Intersection(const Rect3D& other) const;
    // Touching boxes overlap.
    bool Overlaps(const Rect3D& other) const;
    // Whether the line through point along direction crosses the box.
    bool LineHits(Point3D direction, Point3D point) const;

    // ---- changes in place ------------------------------------------------------
    Rect3D& Offset(const Point3D* v);
    void Inflate(double d);
    void Extend(Point3D p);
    void ExtendByBox(Rect3D other);
    // Extents of the points measured along u and v (x and y of the box);
    // false, box unchanged, for a null or empty list.
    bool SetFromPointsInPlane(const DynArray<Point3D>* points, Point3D u, Point3D v);

    // ---- faces as facets ------------------------------------------------------
    // Writes face 0 top, 1 bottom, 2 x min, 3 x max, 4 y max or 5 y min into
    // the facet's corners; nothing for another face or a null facet.
    void FaceToFacet(int32_t face, Facet3D* facet) const;
    // A new facet of the plan rectangle in the frame's plane through origin.
    Facet3D* FootprintFacet(Point3D origin, Point3D xAxis, Point3D yAxis) const;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;

    double zMax;
    double zMin;
    double xMin;
    double xMax;
    double yMin;
    double yMax;
};

// Strictly inside, z tested first.
bool PointInRect3D(const Rect3D& box, Point3D p);

#endif
