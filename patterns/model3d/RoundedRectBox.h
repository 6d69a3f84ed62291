// RoundedRectBox: a pattern element that adds the model of a box to its
// owner's current 3D model: a cuboid of faces about its centre, turned and
// moved into the owner's coordinates. Rounding depths mark the zones of its
// rounded edges; the rounded edges, corners and shaped ends themselves are
// not drawn yet, so only boxes without depths come out whole.
#ifndef VOK_PATTERNS_MODEL3D_ROUNDEDRECTBOX_H
#define VOK_PATTERNS_MODEL3D_ROUNDEDRECTBOX_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"
#include "patterns/elements/PatternElement.h"

class Ellipse3D;

class RoundedRectBox : public PatternElement
{
public:
    // Face codes, single and as bit sets.
    enum BoxFace : int32_t {
        FaceMinusX = 1, FaceMinusY = 2, FaceMinusZ = 4, FacePlusX = 8, FacePlusY = 16,
        FacePlusZ = 32
    };
    static constexpr int32_t PointCount = 54;

    // Depths in the order -X, -Y, -Z, +X, +Y, +Z; a null pivot is the origin.
    RoundedRectBox(Pattern* owner, int32_t number, int32_t parentBox, int32_t face,
                   Point3D position, double w, double d, double h, double rMinusX,
                   double rMinusY, double rMinusZ, double rPlusX, double rPlusY, double rPlusZ,
                   double offsetA, double offsetB, double angleX, double angleY, double angleZ,
                   int32_t builtFaces, int32_t tangentLines, int32_t flip, double keptValue,
                   const Point3D* pivot);
    ~RoundedRectBox() override;

    // Builds the box into the owner's current model (nothing without one).
    // n facets per quarter circle (-1: a quarter of the setup's segments).
    // The outputs receive the +Y end arcs of two rounded edges; they stay
    // null while rounded edges are not drawn.
    void BuildModel(Ellipse3D** firstOut, Ellipse3D** secondOut, int32_t n);
    void SetPosition(Point3D p) { position = p; }
    void SetEndShape(int32_t side, int32_t noShaped, int32_t kind, double insetX, double insetZ);

    Point3D points[PointCount];
    Point3D position;
    Point3D pivot;
    double width, depth, height;
    double keptValue;
    double depths[6];
    double angleX, angleY, angleZ;
    double offsetA, offsetB;
    int32_t tangentLines;
    int32_t flip;
    int32_t noShapedEnds = 0;
    int32_t plusEndKind = 0, minusEndKind = 0;
    double plusEndInsetX = 0, plusEndInsetZ = 0;
    double minusEndInsetX = 0, minusEndInsetZ = 0;
    int32_t number;
    int32_t parentBox;
    int32_t face;
    int32_t endLabel = 0;
    int32_t builtFaces;

private:
    void ComputePoints();
    void AddFaceQuad(Pattern3D& box, int32_t c0, int32_t c1, int32_t c2, int32_t c3,
                     int32_t flags);
    void BuildFace(Pattern3D& box, int32_t faceIndex, int32_t bits);
};

#endif
