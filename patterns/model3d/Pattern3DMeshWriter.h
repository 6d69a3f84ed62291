// Pattern3DMeshWriter: writes the faces of a Pattern3D as a plain-text mesh,
// an XGL scene or a DirectX text mesh. The corners become one list of
// distinct points and four point indexes per face.
#ifndef VOK_PATTERNS_PATTERN3DMESHWRITER_H
#define VOK_PATTERNS_PATTERN3DMESHWRITER_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"

class Matrix3D;
class Pattern3D;
template <class T> class ValueArray;

class Pattern3DMeshWriter
{
public:
    // With rotate, the corners are turned by m's axes (its origin is not
    // added) unless these are the unit axes.
    Pattern3DMeshWriter(const Pattern3D& model, const Matrix3D& m, bool rotate);
    ~Pattern3DMeshWriter();
    Pattern3DMeshWriter(const Pattern3DMeshWriter&) = delete;
    Pattern3DMeshWriter& operator=(const Pattern3DMeshWriter&) = delete;

    // False when nothing could be written; the target then keeps what it
    // held. The file is written beside it and put in its place when whole.
    bool WriteXGL(const char16_t* path) const;
    // Coordinates are divided by the whole part of the farthest point's
    // distance from the origin (1 when that is below 1).
    bool WriteTextMesh(const char16_t* path) const;

    // False when memory for the lists could not be had.
    bool IsReady() const { return ready; }
    int32_t PointCount() const { return pointCount; }
    int32_t FaceCount() const { return faceCount; }
    Point3D PointAt(int32_t i) const;
    // Point index of corner 0-3 of face f.
    int32_t IndexAt(int32_t f, int32_t corner) const;
    double FarthestDistance() const { return farthest; }

private:
    int32_t FindOrAddPoint(const Point3D& p);

    ValueArray<double>* coords;     // x, y, z of each distinct point
    ValueArray<int32_t>* indexes;   // four per face
    int32_t pointCount;
    int32_t faceCount;
    double farthest;
    bool ready;
};

#endif
