// VokAnnotation and VokDimension: the 3D texts and 3D dimensions that a shell
// owns and the views draw beside its facets.
#ifndef VOK_GEOMETRY_VOKANNOTATION_H
#define VOK_GEOMETRY_VOKANNOTATION_H

#include <cstdint>

#include "core/VokText.h"
#include "geometry/kernel/Point3D.h"
#include "persist/Storable.h"

class AffineTransform3D;
class Matrix3D;

class VokAnnotation : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 12050701;

    VokAnnotation();
    VokAnnotation(const char16_t* label, const char16_t* text, const Point3D& anchor,
                  const Point3D& offsetFrom, const Point3D& offsetTo, double textHeight,
                  double textAngle, int32_t viewMask, int32_t kind, double sizeA, double sizeB,
                  int32_t filter);
    VokAnnotation(const VokAnnotation& other) = default;
    VokAnnotation& operator=(const VokAnnotation& other) = default;
    ~VokAnnotation() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();

    // Every field equal: points and numbers exactly, texts with case.
    bool IsEqual(const VokAnnotation& other) const;
    // Bytes counted for the memory statistics.
    int64_t MemorySize() const;

    Point3D anchor;
    Point3D offsetFrom;
    Point3D offsetTo;
    VokText label;
    VokText text;
    double textHeight;
    double textAngle;
    double sizeA;
    double sizeB;
    int32_t viewMask;
    int32_t kind;
    int32_t filter;
};

class VokDimension : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 12050702;

    VokDimension();
    VokDimension(int32_t kind, int32_t viewMask, const Point3D& point1, const Point3D& point2,
                 const Point3D& point3, const Point3D& point4, double value,
                 const char16_t* label);
    VokDimension(const VokDimension& other) = default;
    VokDimension& operator=(const VokDimension& other) = default;
    ~VokDimension() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();

    bool IsEqual(const VokDimension& other) const;
    // Null clears the direction; otherwise it is made unit length and a
    // direction that comes out zero marks the text as not offset.
    void SetTextDirection(const Point3D* direction);
    // About the centre, X then Y then Z (degrees); a set text direction turns alike.
    void Rotate(const Point3D& centre, double ax, double ay, double az);
    // Points through the full transform, a set text direction through its axes only.
    void Transform(const Matrix3D& m);
    // Points through the full affine map, a set text direction through its
    // linear part only.
    void ApplyAffine(const AffineTransform3D& t);

    int32_t kind;
    int32_t viewMask;
    Point3D point1;
    Point3D point2;
    Point3D point3;
    Point3D point4;
    double value;
    VokText label;
    Point3D textDirection;
    int32_t noOffset;
    int32_t alwaysShown;
};

#endif
