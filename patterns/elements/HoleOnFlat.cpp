/*
 * Describes a hole in a flat panel, draws its outline and multiplies it into rows, grids and
 * circles. The constructors all end in SetUp, which derives the straight side lengths; the shape
 * tests read those, and BuildIsland picks its drawing routine from the tests. The outline stays
 * centred on the origin, while the position is kept apart and used by GetBox and the copying
 * methods. Each hole owns its two end profiles, which it can take over from an EndPlacement.
 */
#include "patterns/elements/HoleOnFlat.h"

#include <cmath>
#include <new>

#include "core/Box2D.h"
#include "core/Point2D.h"
#include "core/VokMath.h"
#include "geometry/flat/Island.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/elements/EndPlacement.h"

HoleOnFlat::HoleOnFlat(Pattern* ownerPattern, double holeWidth, double holeDepth,
                       double corner, double holeRotation, double x, double y,
                       int32_t holeSide, double holeCutDepth, double holeSlope, double holeTurn)
    : PatternElement(ownerPattern, 0), cornerRadius(corner), straightWidth(0), straightDepth(0),
      rotation(holeRotation), turn(0), posX(x), posY(y), depth(holeDepth), width(holeWidth),
      cutDepth(holeCutDepth), slope(0), side(holeSide), ownerMark(0), innerEnd(nullptr),
      outerEnd(nullptr)
{
    SetUp(holeSlope, holeTurn);
}

HoleOnFlat::HoleOnFlat(Pattern* ownerPattern, double holeWidth, double holeDepth,
                       int32_t rounded, double holeSlope)
    : PatternElement(ownerPattern, 0),
      cornerRadius(rounded ? std::fmin(holeWidth, holeDepth) / 2 : 0), straightWidth(0),
      straightDepth(0), rotation(0), turn(0), posX(0), posY(0), depth(holeDepth),
      width(holeWidth), cutDepth(-1), slope(0), side(-1), ownerMark(0), innerEnd(nullptr),
      outerEnd(nullptr)
{
    SetUp(holeSlope, 0);
}

HoleOnFlat::HoleOnFlat(Pattern* ownerPattern, const HoleRecord& record, int32_t holeSide,
                       double holeSlope, double holeTurn)
    : PatternElement(ownerPattern, 0), cornerRadius(record.cornerRadius), straightWidth(0),
      straightDepth(0), rotation(0), turn(0), posX(record.x), posY(record.y),
      depth(record.depth), width(record.width), cutDepth(record.cutDepth), slope(0),
      side(holeSide), ownerMark(0), innerEnd(nullptr), outerEnd(nullptr)
{
    SetUp(holeSlope, holeTurn != 0 ? holeTurn : record.turn);
}

HoleOnFlat::~HoleOnFlat()
{
    DeleteEnds();
}

// Called from constructors only, as it nulls the end pointers without deleting anything. The
// straight lengths must be set before IsCircle is asked: 200 x 200 with radius 100 leaves 0 and 0,
// a circle, while 300 x 200 leaves 100 and 0.
void HoleOnFlat::SetUp(double slopeGiven, double turnGiven)
{
    if (cornerRadius < 0)
        cornerRadius = 0;
    straightWidth = std::fmax(width - 2 * cornerRadius, 0.0);
    straightDepth = std::fmax(depth - 2 * cornerRadius, 0.0);
    slope = IsCircle() ? slopeGiven : 0;
    // A sloped circle gets this tiny positive cut depth in place of whatever was given; a slope on
    // any other shape has already been dropped.
    if (slope != 0)
        cutDepth = 0.0000001;
    turn = turnGiven;
    ownerMark = 0;
    anchor = Point3D(0, 0, 0);
    innerEnd = nullptr;
    outerEnd = nullptr;
}

void HoleOnFlat::DeleteEnds()
{
    delete innerEnd;
    delete outerEnd;
    innerEnd = nullptr;
    outerEnd = nullptr;
}

bool HoleOnFlat::IsValid() const
{
    // A positive radius is enough by itself; a sharp rectangle needs both sides above 0.
    return cornerRadius > 0 || (straightWidth > 0 && straightDepth > 0);
}

bool HoleOnFlat::IsCircle() const
{
    // The comparisons are exact, so a radius slightly off half the size makes a rounded rectangle
    // instead.
    return cornerRadius != 0 && straightWidth == 0 && straightDepth == 0 && depth == width &&
           cornerRadius == depth / 2;
}

bool HoleOnFlat::IsRoundedRect() const
{
    return cornerRadius != 0 && !IsCircle();
}

bool HoleOnFlat::IsSharpRect() const
{
    return cornerRadius == 0;
}

// A circle of 200 at a slope of 60 degrees gives 100 / 0.5 = 200 along X and 100 along Y. On false
// the outputs are not written.
bool HoleOnFlat::GetSlopedAxes(double* first, double* second) const
{
    if (!IsCircle() || slope == 0)
        return false;
    *first = (depth / 2) / CosDeg(slope);
    *second = width / 2;
    return true;
}

Island* HoleOnFlat::BuildIsland(int32_t mark)
{
    if (!IsValid())
        return nullptr;
    double a = 0, b = 0;
    // The ellipse is tested first because a sloped hole also passes IsCircle.
    if (GetSlopedAxes(&a, &b))
        AddEllipseHole(a, b, GetDefaultNSC(), 1, nullptr);
    else if (IsCircle())
        AddRoundHole(cornerRadius, 0, 1, 0, nullptr);
    else
        AddRoundedRectangleHole(width, depth, cornerRadius, 1, 0, rotation, nullptr, 0);
    // The drawing routines leave their result in currentIsland. It is detached before the delete,
    // so the element keeps no pointer to a freed island, and the caller gets a separate clone.
    Island* drawn = currentIsland;
    currentIsland = nullptr;
    currentSection = nullptr;
    if (!drawn)
        return nullptr;
    Island* copy = Island::Clone(*drawn);
    delete drawn;
    if (!copy)
        return nullptr;
    if (mark)
        copy->cutFlag = 1;
    // Unlike rotation, which goes to the rectangle routine alone, the turn applies to every shape.
    if (turn != 0)
        copy->Rotate(Point2D(0, 0), turn);
    return copy;
}

// Ignores rotation and turn: a width of 200 at posX 500 spans 400 to 600 in X however the hole is
// turned.
bool HoleOnFlat::GetBox(Box2D& box) const
{
    if (!(width > 0) || !(depth > 0))
        return false;
    box.SetMin(posX - width / 2, posY - depth / 2);
    box.SetMax(posX + width / 2, posY + depth / 2);
    return true;
}

HoleOnFlat* HoleOnFlat::Clone()
{
    HoleOnFlat* copy = new (std::nothrow) HoleOnFlat(owner, width, depth, cornerRadius, rotation,
                                                     posX, posY, side, -1, slope, turn);
    if (!copy)
        return nullptr;
    copy->ownerMark = ownerMark;
    copy->anchor = anchor;
    // The profiles are cloned, not shared, since each hole deletes its own.
    copy->innerEnd = innerEnd ? innerEnd->Clone() : nullptr;
    copy->outerEnd = outerEnd ? outerEnd->Clone() : nullptr;
    return copy;
}

// Moves ownership: the old profiles are deleted first, and the record's pointers are nulled so
// that its destructor does not free what this hole now holds.
void HoleOnFlat::TakeEnds(EndPlacement* placement)
{
    DeleteEnds();
    if (!placement)
        return;
    innerEnd = placement->keptEndA;
    outerEnd = placement->keptEndB;
    placement->keptEndA = nullptr;
    placement->keptEndB = nullptr;
}

// The copy keeps sizes, corner radius and rotation, but starts with no slope, turn or end profiles
// and with cut depth -1.
HoleOnFlat* HoleOnFlat::CopyAt(double x, double y, int32_t onSide)
{
    return new (std::nothrow)
        HoleOnFlat(owner, width, depth, cornerRadius, rotation, x, y, onSide, -1, 0, 0);
}

// The first copy lies on start itself: from (0, 0) with step 100, angle 90 and count 3, they land
// at Y 0, 100 and 200. A copy that cannot be allocated is left out.
void HoleOnFlat::MakeRow(const Point2D& start, double step, double angle, int32_t count,
                         DynPtrArray<HoleOnFlat>& out)
{
    if (count > HoleCountLimit)
        return;
    for (int32_t i = 0; i < count; ++i)
        if (HoleOnFlat* hole = CopyAt(start.X() + i * step * CosDeg(angle),
                                      start.Y() + i * step * SinDeg(angle), side))
            out.InsertAt(hole, -1);
}

void HoleOnFlat::MakeGrid(const Point2D& start, double stepAlong, double stepAcross,
                          int32_t countAlong, int32_t rows, DynPtrArray<HoleOnFlat>& out)
{
    // The product is taken in double because 70000 x 70000 would overflow 32 bits. Two negative
    // counts would give a positive product, hence the separate sign tests.
    if (countAlong <= 0 || rows <= 0 || double(countAlong) * rows > HoleCountLimit)
        return;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t i = 0; i < countAlong; ++i)
            if (HoleOnFlat* hole = CopyAt(start.X() + i * stepAlong, start.Y() + r * stepAcross,
                                          side))
                out.InsertAt(hole, -1);
}

// The step is the caller's, not derived from the count: four holes around a full circle need 90.
// These copies carry side -1 instead of this hole's side.
void HoleOnFlat::MakeCircle(const Point2D& centre, double radius, double startAngle,
                            double angleStep, int32_t count, DynPtrArray<HoleOnFlat>& out)
{
    if (count > HoleCountLimit)
        return;
    for (int32_t i = 0; i < count; ++i) {
        const double a = startAngle + i * angleStep;
        if (HoleOnFlat* hole =
                CopyAt(centre.X() + radius * CosDeg(a), centre.Y() + radius * SinDeg(a), -1))
            out.InsertAt(hole, -1);
    }
}
