// Matrix3D: the persistent 3D transform: three axis vectors (the columns of
// the rotation-and-scale part) and an origin (the translation).
#ifndef VOK_GEOMETRY_MATRIX3D_H
#define VOK_GEOMETRY_MATRIX3D_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"
#include "persist/Storable.h"

class Box2D;
class Rect3D;
class StoreArchive;

class Matrix3D : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 104111601;

    // ---- construction, copies and setting -----------------------------------
    // The identity.
    Matrix3D();
    Matrix3D(const Point3D& ax, const Point3D& ay, const Point3D& az);
    Matrix3D(const Point3D& ax, const Point3D& ay, const Point3D& az, const Point3D& org);
    Matrix3D(const Matrix3D& m);
    Matrix3D& operator=(const Matrix3D& m);
    ~Matrix3D() override;

    static Matrix3D Matrix3DFromAxes(const Point3D& ax, const Point3D& ay, const Point3D& az);
    static Matrix3D Matrix3DFromFrame(const Point3D& ax, const Point3D& ay, const Point3D& az,
                                      const Point3D& org);
    static Matrix3D Matrix3DCopy(const Matrix3D& m) { return Matrix3D(m); }

    // The class factory: the identity on the heap.
    static Storable* Create();
    // Enters the class (and Point3D, which it stores) in the registry once.
    static void RegisterStoredClass();

    // A heap copy owned by the caller; null when memory is short.
    Matrix3D* Clone() const;
    Matrix3D& Assign(const Matrix3D& m) { return *this = m; }
    void SetIdentity();

    Point3D GetOrigin() const { return origin; }
    void SetOrigin(const Point3D& p, bool negate = false);
    void MoveOrigin(const Point3D& v) { origin.Add(v); }
    // Nothing happens for a null m.
    void SetAxesFrom(const Matrix3D* m);
    // Origin from the first, axes from the second (either may be null);
    // true only when both were given.
    bool SetFrom(const Matrix3D* originSource, const Matrix3D* axesSource);
    // row 0-2: X, Y, Z axis, row 3: origin; component 0-2: x, y, z. Any
    // other pair gives a shared dummy, reset to 0 on each such call.
    double& Element(int32_t component, int32_t row);
    // 16 numbers column by column for OpenGL; the translation column is
    // origin - offset (origin for a null offset).
    void ToGLMatrix(double* out, const Point3D* offset = nullptr) const;
    // The inverse of ToGLMatrix; null gives the identity.
    void SetFromGLMatrix(const double* in);

    // ---- applying the transform --------------------------------------------
    void TransformPoint(Point3D& p) const;
    Point3D Transformed(const Point3D& p) const;
    void TransformTriple(double* t) const;
    void TransformDirection(Point3D& v) const;
    Point3D TransformedDirection(const Point3D& v) const;
    // Translates first, then applies the axes.
    void TransformPointTranslateFirst(Point3D& p) const;
    void TransformTripleTranslateFirst(double* t) const;
    // Dot products of v with the unit copies of the three axes.
    Point3D ComponentsOnAxes(const Point3D& v) const;
    // The inverse of TransformPoint for orthogonal axes (scale included), in
    // place; returns the length of Z.
    double ToLocal(Point3D& p) const;
    // The box bounding the eight transformed corners.
    Rect3D TransformBox(const Rect3D& box) const;
    // The box bounding the four corners of a flat box at z = 0, transformed.
    Rect3D TransformBox2D(const Box2D& box) const;

    // ---- tests and measures -------------------------------------------------
    double Determinant() const;
    bool IsMirrored() const { return Determinant() < 0; }
    bool HasIdentityAxes() const;
    bool IsIdentity(double t) const;
    bool IsNear(const Matrix3D& m, double t) const;
    // Angles in degrees; returns the third.
    double GetEulerAngles(double& first, double& second, double& third) const;

    // ---- composition, inversion and arithmetic -------------------------------
    // this after m: transforming by the result is m, then the old this.
    Matrix3D& Multiply(const Matrix3D& m);
    // m after this.
    Matrix3D& PreMultiply(const Matrix3D& m);
    Matrix3D MultiplyAxes(const Matrix3D& m) const;
    void TransposeAxes();
    Matrix3D Transposed() const;
    // For orthonormal axes, TransformPointTranslateFirst by the result undoes
    // TransformPoint by the transform as it was.
    void TransposeAndNegateOrigin();
    void ScaleAxes(double a, double b, double c);
    Matrix3D PlusAxes(const Matrix3D& m) const;
    Matrix3D MinusAxes(const Matrix3D& m) const;
    Matrix3D TimesAxes(double f) const;
    Matrix3D DividedByAxes(double f) const;

    // ---- rotations and frames (degrees) ---------------------------------------
    // The single-axis setters turn points by minus the angle.
    void SetRotationX(double a);
    void SetRotationY(double a);
    void SetRotationZ(double a);
    void SetRotationXYZ(double ax, double ay, double az);
    // Turns points by plus the angle about the unit axis k; origin (0,0,0).
    void SetRotationAboutAxis(const Point3D& k, double a);
    // Turns to into the direction of from (reverse: from into to). Equal
    // directions give the identity, origin included.
    void SetRotationFromTo(Point3D from, Point3D to, Point3D axis, bool reverse,
                           double tolerance);
    // World directions into a viewer's frame looking along -Z.
    void SetLookAt(Point3D forward, Point3D up);
    // Carries a1, a2, a3 onto b1, b2, b3; true when they matched.
    bool SetFromFrames(const Point3D& a1, const Point3D& a2, const Point3D& a3,
                       const Point3D& b1, const Point3D& b2, const Point3D& b3);
    // Splits a mirror in X off this transform into mirror.
    bool SplitMirror(Matrix3D& mirror);

    // ---- Storable ----------------------------------------------------------------
    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;

    Point3D axes[3];
    Point3D origin;
};

#endif
