/*
 * Builds, stores, compares and moves the texts and dimensions of a shell. Each Serialise runs one
 * fixed sequence of transfers, so the order of the calls is the layout of the stored record.
 * RegisterStoredClass makes both classes known to the registry, which gets their Create functions.
 * A dimension carries a text direction in which zero stands for not set; SetTextDirection
 * establishes it, and the three moving methods turn it without shifting it.
 */
#include "geometry/shell/VokAnnotation.h"

#include <cmath>
#include <initializer_list>
#include <new>

#include "geometry/kernel/AffineTransform3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// The limit applies to each component, so (0.0009, 0.0009, 0.0009) still counts as zero although
// its length is about 0.0016.
bool IsZeroDirection(const Point3D& d)
{
    return std::fabs(d.x) < 0.001 && std::fabs(d.y) < 0.001 && std::fabs(d.z) < 0.001;
}

// Counts UTF-16 units up to the terminator; a null pointer gives 0.
int64_t TextLength(const VokText& t)
{
    const char16_t* s = t.CStr();
    int64_t n = 0;
    while (s && s[n])
        ++n;
    return n;
}

} // namespace

// ---- VokAnnotation -------------------------------------------------------------------

VokAnnotation::VokAnnotation()
    : textHeight(0), textAngle(0), sizeA(0), sizeB(0), viewMask(0), kind(0), filter(0)
{
}

VokAnnotation::VokAnnotation(const char16_t* labelText, const char16_t* secondText,
                             const Point3D& anchorPoint, const Point3D& from, const Point3D& to,
                             double height, double angle, int32_t mask, int32_t annotationKind,
                             double a, double b, int32_t filterBits)
    : anchor(anchorPoint), offsetFrom(from), offsetTo(to), label(labelText ? labelText : u""),
      text(secondText ? secondText : u""), textHeight(height), textAngle(angle), sizeA(a),
      sizeB(b), viewMask(mask), kind(annotationKind), filter(filterBits)
{
}

VokAnnotation::~VokAnnotation() = default;

uint32_t VokAnnotation::ClassId() const
{
    return ClassIdValue;
}

// Returns null instead of throwing when memory is short.
Storable* VokAnnotation::Create()
{
    return new (std::nothrow) VokAnnotation();
}

void VokAnnotation::RegisterStoredClass()
{
    // The anchor and both offsets are stored as objects of their own, so their class is registered
    // along with this one.
    Point3D::RegisterStoredClass();
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &VokAnnotation::Create, ClassIdValue, u"VokAnnotation");
}

// The sequence differs from the order of the fields in the class. Moving, adding or dropping a
// transfer changes the format, and records written before would be read into the wrong fields.
void VokAnnotation::Serialise(StoreArchive& archive)
{
    archive.TransferObject(&anchor);
    archive.TransferText(label);
    archive.TransferDouble(textHeight);
    archive.TransferDouble(textAngle);
    archive.TransferInt32(viewMask);
    archive.TransferText(text);
    archive.TransferInt32(kind);
    archive.TransferObject(&offsetFrom);
    archive.TransferObject(&offsetTo);
    archive.TransferDouble(sizeA);
    archive.TransferDouble(sizeB);
    archive.TransferInt32(filter);
    archive.EndObject();
}

bool VokAnnotation::IsEqual(const VokAnnotation& o) const
{
    // The doubles are compared without a tolerance, so heights that differ in the last bit make
    // two annotations unequal.
    return anchor == o.anchor && offsetFrom == o.offsetFrom && offsetTo == o.offsetTo
           && label.EqualsExact(o.label) && text.EqualsExact(o.text) && textHeight == o.textHeight
           && textAngle == o.textAngle && sizeA == o.sizeA && sizeB == o.sizeB
           && viewMask == o.viewMask && kind == o.kind && filter == o.filter;
}

int64_t VokAnnotation::MemorySize() const
{
    // Two bytes per UTF-16 unit on top of a fixed share: label "ab" and text "xyz" give 164 + 2 *
    // 5 = 174.
    return 164 + 2 * (TextLength(label) + TextLength(text));
}

// ---- VokDimension ----------------------------------------------------------------------

VokDimension::VokDimension() : kind(0), viewMask(0), value(0), noOffset(0), alwaysShown(0)
{
}

// The text direction is no parameter here; SetTextDirection supplies it afterwards.
VokDimension::VokDimension(int32_t dimensionKind, int32_t mask, const Point3D& p1,
                           const Point3D& p2, const Point3D& p3, const Point3D& p4, double v,
                           const char16_t* labelText)
    : kind(dimensionKind), viewMask(mask), point1(p1), point2(p2), point3(p3), point4(p4),
      value(v), label(labelText ? labelText : u""), noOffset(0), alwaysShown(0)
{
}

VokDimension::~VokDimension() = default;

uint32_t VokDimension::ClassId() const
{
    return ClassIdValue;
}

Storable* VokDimension::Create()
{
    return new (std::nothrow) VokDimension();
}

void VokDimension::RegisterStoredClass()
{
    Point3D::RegisterStoredClass();
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &VokDimension::Create, ClassIdValue, u"VokDimension");
}

// The text direction and the two flags follow the label, and the stored order must stay as it is
// for existing records.
void VokDimension::Serialise(StoreArchive& archive)
{
    archive.TransferInt32(kind);
    archive.TransferInt32(viewMask);
    archive.TransferObject(&point1);
    archive.TransferObject(&point2);
    archive.TransferObject(&point3);
    archive.TransferObject(&point4);
    archive.TransferDouble(value);
    archive.TransferText(label);
    archive.TransferObject(&textDirection);
    archive.TransferInt32(noOffset);
    archive.TransferInt32(alwaysShown);
    archive.EndObject();
}

bool VokDimension::IsEqual(const VokDimension& o) const
{
    return kind == o.kind && viewMask == o.viewMask && point1 == o.point1 && point2 == o.point2
           && point3 == o.point3 && point4 == o.point4 && value == o.value
           && label.EqualsExact(o.label) && textDirection == o.textDirection
           && noOffset == o.noOffset && alwaysShown == o.alwaysShown;
}

void VokDimension::SetTextDirection(const Point3D* direction)
{
    // Cleared first, so a null direction also removes the mark left by an earlier call.
    noOffset = 0;
    if (!direction) {
        textDirection.SetZero();
        return;
    }
    textDirection = *direction;
    textDirection.Normalise();
    // The test comes after normalising, so short but valid input passes: (0, 0, 0.0005) is meant
    // to become (0, 0, 1). A unit vector has a component of at least 0.57, so the limit can match
    // only what could not be given unit length.
    if (IsZeroDirection(textDirection))
        noOffset = 1;
}

// The label and the measured value stay as they are; just the geometry turns.
void VokDimension::Rotate(const Point3D& centre, double ax, double ay, double az)
{
    for (Point3D* p : { &point1, &point2, &point3, &point4 })
        p->RotateAbout(&centre, ax, ay, az);
    // Zero means no direction is set, so it is left alone. The null centre reflects that a
    // direction has no position to turn around.
    if (!IsZeroDirection(textDirection))
        textDirection.RotateAbout(nullptr, ax, ay, az);
}

// The stored value is not recalculated, even when the matrix changes the distances between the
// points.
void VokDimension::Transform(const Matrix3D& m)
{
    for (Point3D* p : { &point1, &point2, &point3, &point4 })
        m.TransformPoint(*p);
    if (!IsZeroDirection(textDirection))
        m.TransformDirection(textDirection);
}

void VokDimension::ApplyAffine(const AffineTransform3D& t)
{
    for (Point3D* p : { &point1, &point2, &point3, &point4 })
        t.TransformPoint(*p);
    // The direction is not normalised again here, so a scaling map may leave it with another
    // length.
    if (!IsZeroDirection(textDirection))
        t.TransformVector(textDirection);
}
