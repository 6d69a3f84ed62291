// DuctEnd: the cross-section profile of a duct at one end of a fitting, a
// closed ring of 3D points with the sizes it was made from. This form holds
// the fields and the point-list services the flat geometry calls.
#ifndef VOK_PATTERNS_DUCTEND_DUCTEND_H
#define VOK_PATTERNS_DUCTEND_DUCTEND_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/Point2D.h"
#include "geometry/kernel/Point3D.h"
#include "geometry/kernel/Point3DArray.h"

class DuctEnd
{
public:
    // Ranges of points inserted into the outline and outline state flags.
    struct InsertedPoints
    {
        int32_t Polygonal = 0;
        int32_t Reserved = 0;
        int32_t AddedPoints = 0;
        int32_t BaseNSC = 0;
        int32_t SwapSides = 0;
        DynArray<int32_t> InsertStarts;
        DynArray<int32_t> InsertCounts;
    };

    // The empty form: no outline, radii -1, free-form; with a source its
    // sizes (not its placement or points) are copied.
    DuctEnd(int32_t nsc, int32_t endId, const DuctEnd* source = nullptr);
    DuctEnd(const DuctEnd&) = delete;
    DuctEnd& operator=(const DuctEnd&) = delete;
    ~DuctEnd();

    // Replaces the points by (xScale x, yScale y, z); with setCentre the
    // centre becomes the middle of the x and y ranges at height z.
    void SetFromPoints(const DynArray<Point2D>& points, double z, double xScale, double yScale,
                       bool setCentre);
    // Points relative to the centre, and back.
    void ToLocal();
    void ToGlobal();

    // A profile of the size standing square to the direction angle + 90 in
    // the XY plane (angle 0: in the XZ plane, width along X, depth along Z):
    // round when width and depth are twice the radius, an oval when one of
    // them is, else a rectangle with corners of the radius (-1: half the
    // smaller size). nsc + 9 points: four quarters of a side middle and a
    // corner of nsc / 4 steps, the first point repeated last. Caller owns;
    // null above MaxNSC (the most segments per circle a profile is made with).
    static constexpr int32_t MaxNSC = 10000;
    static DuctEnd* MakeForSize(const Point3D& centre, double width, double depth, double radius,
                                double angle, int32_t nsc, int32_t extra, void* connector);
    // A copy with points, centre and sizes, moved by offset when given.
    DuctEnd* Clone(const Point3D* offset = nullptr) const;

    int32_t Count() const { return Points.Count(); }
    // Point i, null for a bad index.
    Point3D* PointAt(int32_t i) const;

    Point3DArray Points;     // owning
    Point3D Centre;
    int32_t Type;
    double Width;
    double Depth;
    double RadW;
    double RadD;
    double StrtWidth;
    double StrtDepth;
    double Angle;
    double ScaleW;
    double ScaleD;
    int32_t NSC;
    int32_t StartAtCorner;
    int32_t RotaryKind;
    double RotaryDiameter;
    double RotaryAngle;
    int32_t FreeForm;
    int32_t SkinFlag;
    int32_t SkinMode;
    int32_t EndId;
    int32_t SplitA;
    int32_t SplitB;
    int32_t SplitMid;
    DynArray<int32_t> ExtraIndices;
    DynArray<int32_t> AuxIndices;
    int32_t SeamA;
    int32_t SeamB;
    int32_t SeamMode;
    DynArray<int32_t>* SeamList;    // owned, may be null
    InsertedPoints Inserted;
    double Spare;
};

#endif
