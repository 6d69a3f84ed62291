/*
 * Implements a labelled point with a type and a value, kept among the elements of a profile. The
 * position is the source of the bounds, which most edits rebuild at once through
 * BoundsFromPosition. The type steers editing: fixed points ignore Move and Rotate, and mirroring
 * swaps the two pair types.
 */
#include "geometry/elements/ReferencePointDef.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "persist/StoreArchive.h"

namespace {

// Gives the box a tiny width and height, so that it is never empty.
const double BoundsSize = 0.00001;

} // namespace

ReferencePointDef::ReferencePointDef() : radius(0), angle(0), value(0), type(0)
{
    kind = KindReferencePoint;
    name.AssignStr(u"");
}

ReferencePointDef::ReferencePointDef(const Point2D& at, const char16_t* label, int32_t pointType,
                                     double pointValue)
    : position(at), radius(0), angle(0), value(pointValue), type(pointType)
{
    kind = KindReferencePoint;
    name.AssignStr(label ? label : u"");
    // Radius and angle describe the position as seen from the origin: (3, 4) gives radius 5. Move
    // and Rotate leave them as set here.
    radius = std::sqrt(at.X() * at.X() + at.Y() * at.Y());
    angle = AngleOf(at.Y(), at.X(), true, 0.01);
    BoundsFromPosition();
}

ReferencePointDef::~ReferencePointDef() = default;

uint32_t ReferencePointDef::ClassId() const
{
    return ClassIdValue;
}

Storable* ReferencePointDef::Create()
{
    return new (std::nothrow) ReferencePointDef();
}

void ReferencePointDef::Serialise(StoreArchive& archive)
{
    archive.TransferText(name);
    archive.TransferPoint2D(position);
    archive.TransferInt32(type);
    archive.TransferDouble(value);
    archive.TransferDouble(radius);
    archive.TransferDouble(angle);
    archive.EndObject();
    // Bounds are not in the archive, so the old box must not survive a read.
    if (archive.IsReading())
        boundsValid = 0;
}

void ReferencePointDef::BoundsFromPosition()
{
    bounds.SetMin(position.X(), position.Y());
    bounds.SetMax(position.X() + BoundsSize, position.Y() + BoundsSize);
    boundsValid = 1;
}

void ReferencePointDef::UpdateBounds()
{
    if (!boundsValid)
        BoundsFromPosition();
}

Point2D ReferencePointDef::NearestPoint(const Point2D& p) const
{
    const double h = boundsValid ? (bounds.MaxX() - bounds.MinX()) / 2 : BoundsSize / 2;
    const double d = position.DistanceTo(p);
    // At distance 0 there is no direction to step in, so p itself is returned, as it is for points
    // nearer than half the box width.
    if (d >= h && d > 0)
        return position.PointAtDistance(p, h);
    return Point2D(p);
}

void ReferencePointDef::Scale(double sx, double sy)
{
    position.Set(position.X() * sx, position.Y() * sy);
}

void ReferencePointDef::Move(const Point2D& offset)
{
    // The test looks at one bit, so a type of 9, which is 8 + 1, is fixed as well.
    if (IsFixed())
        return;
    position += offset;
    BoundsFromPosition();
}

void ReferencePointDef::Rotate(const Point2D& centre, double a)
{
    if (IsFixed())
        return;
    position.RotateAbout(centre, a);
    BoundsFromPosition();
}

void ReferencePointDef::MirrorX(double x)
{
    position.X() = 2 * x - position.X();
    // A mirror image turns one side of a pair into the other; different types keep their value.
    if (type == TypePairA)
        type = TypePairB;
    else if (type == TypePairB)
        type = TypePairA;
    BoundsFromPosition();
}

Def* ReferencePointDef::TransformedCopy(const DefPlacement& placement) const
{
    ReferencePointDef* copy = static_cast<ReferencePointDef*>(Clone());
    // A fixed point is still copied, but the copy stays at the old position.
    if (copy && !IsFixed()) {
        copy->position.Assign(PlaceByPlacement(position, placement));
        copy->BoundsFromPosition();
    }
    return copy;
}

Def* ReferencePointDef::Clone() const
{
    ReferencePointDef* copy = new (std::nothrow) ReferencePointDef();
    if (!copy)
        return nullptr;
    // Members are copied one by one, because the copy constructor is deleted; a new field must be
    // added here too.
    copy->position.Assign(position);
    copy->name.Assign(name);
    copy->radius = radius;
    copy->angle = angle;
    copy->type = type;
    copy->value = value;
    copy->boundsValid = boundsValid;
    copy->bounds.Assign(bounds);
    CopyAttributesTo(copy);
    return copy;
}
