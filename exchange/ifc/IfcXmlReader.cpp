// The ifcXML reader: products, their shapes, placements, property sets,
// colours and openings, read through cursors on the packed document.
#include "exchange/ifc/IfcXmlContext.h"

#include <cmath>
#include <new>

#include "exchange/ifc/IfcOptions.h"
#include "exchange/toolkit/bXMLFile.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "geometry/kernel/Rect3D.h"
#include "geometry/shell/Shell3D.h"
#include "geometry/shell/VokPropertySet.h"

namespace {

// One limit serves every guarded recursion here: local placements, length units, mapped items,
// clipping results and complex properties all count on the same depth member. Thirty-two nested
// levels are let through and the thirty-third is refused, which ends a chain of references that
// leads back to itself.
constexpr int32_t kIfcXmlMaxDepth = 32;

// Counts one level of recursion for as long as the object lives. Because the destructor gives the
// level back, each early return in a guarded reader leaves the count right. TooDeep has to be
// asked after construction, since the constructor already counts the current level.
struct IfcXmlDepth
{
    explicit IfcXmlDepth(int32_t& d) : depth(d) { ++depth; }
    ~IfcXmlDepth() { --depth; }
    bool TooDeep() const { return depth > kIfcXmlMaxDepth; }
    int32_t& depth;
};

// Compares the tail of the path without regard to case, so "HOUSE.IFCZIP" ends with ".ifcZIP". The
// length test comes first because the tail's start is found by subtracting n, and a shorter path
// would put it before the beginning of the text.
bool IfcXmlPathEndsWith(const VokText& path, const char16_t* extension)
{
    int32_t n = 0;
    while (extension[n])
        ++n;
    return path.Length() >= n && VokText(path.CStr() + path.Length() - n).EqualsNoCase(extension);
}

VokText IfcXmlText(const bValue& v)
{
    return VokText(v.ToText(false).CStr());
}

} // namespace

// Lengths are converted at the moment they are read, so the file unit has to be settled before the
// first product. Read does this ahead of its passes over the relations.
double IfcXmlContext::ToProgram(double x) const
{
    return programUnit != fileUnit ? IfcConvert(x, fileUnit, programUnit) : x;
}

// An element either carries its content or points to it. With children present the cursor stays
// where it is; a childless one is moved to the element of the same tag whose number stands in its
// reference attribute. A childless element without a reference gives false. The lookup relies on
// the index that Read builds over the uos element.
bool IfcXmlContext::ResolveReference(bCursor& c)
{
    if (!c.IsValid())
        return false;
    if (c.ChildCount() > 0)
        return true;
    bAttribute ref;
    if (!c.FindAttribute(N(IfcName::RefAttr), ref) || ref.value.IsEmpty())
        return false;
    return uos.GotoIndexed(c.Tag(), int32_t(ref.value.DigitValue()), c) != 0;
}

// Steps to the named child and then through its reference, so callers need not know whether
// content was written in place or elsewhere. When the second step fails the cursor has already
// left its starting element, which is why callers descend on copies of the cursor they were given.
bool IfcXmlContext::Down(bCursor& c, IfcName::Id tag)
{
    return c.Down(N(tag)) && ResolveReference(c);
}

// Serves tags that are looked up by their text instead of an IfcName entry, such as the root
// element with its prefix. A negative number means that the document does not contain the name at
// all, so there is nothing to descend to.
bool IfcXmlContext::DownName(bCursor& c, const char16_t* tag)
{
    const int32_t id = document.names.Find(tag);
    return id >= 0 && c.Down(id) && ResolveReference(c);
}

// Used where the schema wraps a choice of types in a property element: the caller enters whichever
// element stands first and then asks Is what it got.
bool IfcXmlContext::FirstChild(bCursor& c)
{
    return c.ChildAt(0, c) && ResolveReference(c);
}

// Succeeds only for a child that exists and has content, so an empty element counts as absent and
// the callers' defaults apply. If the child is missing, v is left as it was.
bool IfcXmlContext::ChildValue(bCursor& c, IfcName::Id tag, bValue& v)
{
    bCursor child;
    if (!c.FindChild(N(tag), child))
        return false;
    child.Value(v);
    return !v.IsEmpty();
}

// Zero stands for an element without a number. Callers test for it before they register or match
// anything by number.
int32_t IfcXmlContext::IdNumber(bCursor& c)
{
    bAttribute a;
    if (c.FindAttribute(N(IfcName::IdAttr), a))
        return int32_t(a.value.DigitValue());
    return 0;
}

// ---- geometry ---------------------------------------------------------------------------

bool IfcXmlContext::ReadCartesianPoint(bCursor& c, Point3D& p)
{
    if (!Is(c, IfcName::IfcCartesianPoint))
        return false;
    bCursor list(c);
    if (!Down(list, IfcName::Coordinates) || list.ChildCount() < 2)
        return false;
    double v[3] = { 0, 0, 0 };
    // Only a list of exactly three gives a z; any other length from two up is read as a flat point
    // with z at 0. An empty coordinate fails the whole point instead of passing as zero.
    const int32_t n = list.ChildCount() == 3 ? 3 : 2;
    for (int32_t k = 0; k < n; ++k) {
        bCursor m;
        bValue value;
        if (!list.ChildAt(k, m) || !m.Value(value) || value.IsEmpty())
            return false;
        v[k] = ToProgram(value.ToReal());
    }
    p = Point3D(v[0], v[1], v[2]);
    return true;
}

// Works like the point reader but leaves the ratios as written: they have no unit, so ToProgram
// must not touch them, and they are not brought to unit length here either.
bool IfcXmlContext::ReadDirection(bCursor& c, Point3D& p)
{
    bCursor list(c);
    if (!Down(list, IfcName::DirectionRatios) || list.ChildCount() < 2)
        return false;
    double v[3] = { 0, 0, 0 };
    const int32_t n = list.ChildCount() == 3 ? 3 : 2;
    for (int32_t k = 0; k < n; ++k) {
        bCursor m;
        bValue value;
        if (!list.ChildAt(k, m) || !m.Value(value))
            return false;
        v[k] = value.ToReal();
    }
    p = Point3D(v[0], v[1], v[2]);
    return true;
}

// Replaces the content of points, so one array can be used again for face after face. An entry
// whose reference leads nowhere is skipped and the others are kept, while an entry that resolves
// but is not a readable point empties the list. The count returned is therefore 0 for a bad list,
// and callers compare it with the smallest number they need.
int32_t IfcXmlContext::ReadPointList(bCursor& c, DynArray<Point3D>& points)
{
    points.RemoveAll();
    const int32_t n = c.ChildCount();
    for (int32_t i = 0; i < n; ++i) {
        bCursor child;
        if (!c.ChildAt(i, child) || !ResolveReference(child))
            continue;
        Point3D p;
        if (!ReadCartesianPoint(child, p)) {
            points.RemoveAll();
            return 0;
        }
        points.InsertAt(p, -1);
    }
    return points.Count();
}

// Gives the matrix from a location and two directions. The identity is set first, so a failed read
// leaves m as the identity; the location is required, the directions are not.
bool IfcXmlContext::ReadAxis2Placement3D(bCursor& c, Matrix3D& m)
{
    m.SetIdentity();
    bCursor location(c), axis(c), ref(c);
    Point3D o, z, x;
    if (!(Down(location, IfcName::Location) && Down(location, IfcName::IfcCartesianPoint)
          && ReadCartesianPoint(location, o)))
        return false;
    // The two directions count only as a pair. If either is missing or unreadable, both are
    // ignored, since the third axis is derived from the two together.
    const bool hasAxes = Down(axis, IfcName::Axis) && Down(axis, IfcName::IfcDirection) && ReadDirection(axis, z)
                         && Down(ref, IfcName::RefDirection) && Down(ref, IfcName::IfcDirection)
                         && ReadDirection(ref, x);
    // A placement without axes keeps the unit axes at its location.
    if (hasAxes) {
        // The order z cross x gives a right-handed system: z (0,0,1) and x (1,0,0) yield y
        // (0,1,0). Swapping the operands would mirror the geometry.
        const Point3D y = z.UnitCross(x);
        m.axes[0] = x;
        m.axes[1] = y;
        m.axes[2] = z;
    }
    m.origin = o;
    return true;
}

// Follows the chain of parents up to the outermost placement and multiplies on the way back, so
// each level returns a matrix that already includes everything above it. A product at (2,0,0)
// relative to an unrotated storey at (0,0,3) ends at (2,0,3).
bool IfcXmlContext::ReadLocalPlacement(bCursor& c, Matrix3D& m)
{
    IfcXmlDepth guard(depth);
    if (guard.TooDeep()) {
        ReportError(u"Placement cycle", &c);
        return false;
    }
    Matrix3D parent;
    bCursor relTo(c);
    // The parent's result is not checked: a missing or unreadable parent does not fail the child,
    // whose own relative placement decides the return value.
    if (Down(relTo, IfcName::PlacementRelTo) && Down(relTo, IfcName::IfcLocalPlacement))
        ReadLocalPlacement(relTo, parent);
    bCursor relative(c);
    if (!(Down(relative, IfcName::RelativePlacement) && Down(relative, IfcName::IfcAxis2Placement3D)
          && ReadAxis2Placement3D(relative, m)))
        return false;
    // The parent goes on the left because the child's coordinates are expressed in the parent's
    // system. A parent within tolerance of the identity is left out, which spares the product.
    if (!parent.IsIdentity(IfcLengthTolerance()))
        m.PreMultiply(parent);
    return true;
}

// Turns a polyline into an island with one section of straight edges, using x and y only. The
// caller owns the result. Fewer than two points, or a curve of another type, gives null.
Island* IfcXmlContext::ReadPolyline(bCursor& c, int32_t islandKind)
{
    if (!Is(c, IfcName::IfcPolyline)) {
        ReportError(u"Unknown Point List type", &c);
        return nullptr;
    }
    bCursor list(c);
    DynArray<Point3D> points;
    if (!Down(list, IfcName::Points) || ReadPointList(list, points) < 2)
        return nullptr;
    Section* section = new (std::nothrow) Section(u"", 0);
    Island* island = section ? new (std::nothrow) Island(islandKind) : nullptr;
    if (!island) {
        // Null here means that one of the two allocations failed. The section has no owner yet at
        // this point, so it must be released by hand; deleting null does nothing.
        delete section;
        return nullptr;
    }
    const int32_t n = points.Count();
    for (int32_t i = 0; i + 1 < n; ++i)
        section->InsertElement(new (std::nothrow)
                                   LineDef(points.At(i).x, points.At(i).y, points.At(i + 1).x, points.At(i + 1).y, 0));
    // Closes the outline when the file does not repeat the first point. The points (0,0), (4,0),
    // (4,3), (0,3) give three edges above and the fourth here; with (0,0) added at the end the
    // loop makes all four, and the gap of 0 adds none. Gaps up to 0.01 in program units count as
    // closed.
    if (std::fabs(points.At(n - 1).x - points.At(0).x) > 0.01 || std::fabs(points.At(n - 1).y - points.At(0).y) > 0.01)
        section->InsertElement(new (std::nothrow)
                                   LineDef(points.At(n - 1).x, points.At(n - 1).y, points.At(0).x, points.At(0).y, 0));
    island->InsertSection(section);
    return island;
}

Part* IfcXmlContext::ReadArbitraryProfile(bCursor& c)
{
    bCursor curve(c);
    if (!Down(curve, IfcName::OuterCurve) || !FirstChild(curve)) {
        ReportError(u"Unknown Shape type", &c);
        return nullptr;
    }
    // Ownership moves step by step: the island belongs to this method until the part takes it, so
    // it is deleted only when no part could be made.
    Island* island = ReadPolyline(curve, Island::Outer);
    if (!island)
        return nullptr;
    Part* part = new (std::nothrow) Part();
    if (part)
        part->InsertIsland(island);
    else
        delete island;
    return part;
}

// Builds rectangles and circles from their dimensions around the profile's own centre, then moves
// them to the position given. Without a position the profile lies at the origin, unrotated. The
// caller owns the part; null means an unknown type, a zero dimension or no memory.
Part* IfcXmlContext::ReadParametricProfile(bCursor& c)
{
    double ox = 0, oy = 0, dx = 1, dy = 0;
    bCursor position(c);
    if (Down(position, IfcName::Position) && Down(position, IfcName::IfcAxis2Placement2D)) {
        bCursor location(position), direction(position);
        Point3D p;
        if (Down(location, IfcName::Location) && FirstChild(location) && ReadCartesianPoint(location, p)) {
            ox = p.x;
            oy = p.y;
        }
        if (Down(direction, IfcName::RefDirection) && FirstChild(direction) && ReadDirection(direction, p)) {
            dx = p.x;
            dy = p.y;
        }
    }
    Section* section = new (std::nothrow) Section(u"", 0);
    if (!section)
        return nullptr;
    bValue v;
    if (Is(c, IfcName::IfcRectangleProfileDef)) {
        bValue xv, yv;
        const double X = ChildValue(c, IfcName::XDim, xv) ? ToProgram(xv.ToReal()) : 0;
        const double Y = ChildValue(c, IfcName::YDim, yv) ? ToProgram(yv.ToReal()) : 0;
        if (X != 0 && Y != 0) {
            double cx[4] = { -X / 2, X / 2, X / 2, -X / 2 }, cy[4] = { -Y / 2, -Y / 2, Y / 2, Y / 2 };
            // Steep directions are set to exactly 90 or 270 degrees instead of going through
            // atan2, and a direction of zero length counts as unrotated. Negative angles are then
            // brought into the range up to 360: the direction (1,-1) gives -45 and becomes 315.
            double angle = std::fabs(dx) < 0.01 ? (dy > 0 ? 90 : dy < 0 ? 270 : 0) : std::atan2(dy, dx) * 180 / M_PI;
            if (angle < 0)
                angle += 360;
            const double cs = std::cos(angle * M_PI / 180), sn = std::sin(angle * M_PI / 180);
            // Each corner is turned about the profile's centre first and shifted afterwards; the
            // other order would swing the position itself around the origin. For a 4 by 2
            // rectangle at (10,5) with direction (0,1), the corner (-2,-1) turns to (1,-2) and
            // lands at (11,3). The copies x and y are needed because cx[k] is overwritten before
            // cy[k] is computed.
            for (int32_t k = 0; k < 4; ++k) {
                const double x = cx[k], y = cy[k];
                if (angle != 0) {
                    cx[k] = x * cs - y * sn;
                    cy[k] = x * sn + y * cs;
                }
                cx[k] += ox;
                cy[k] += oy;
            }
            // The index modulo 4 joins the last corner to the first, so the outline is closed.
            for (int32_t k = 0; k < 4; ++k)
                section->InsertElement(new (std::nothrow) LineDef(cx[k], cy[k], cx[(k + 1) % 4], cy[(k + 1) % 4], 0));
        }
    } else if (Is(c, IfcName::IfcCircleProfileDef)) {
        const double r = ChildValue(c, IfcName::Radius, v) ? ToProgram(v.ToReal()) : 0;
        // A circle becomes 24 chords of 15 degrees with their ends on the circle, the last one
        // running from 345 to 360 degrees. The direction of the position plays no part, and a
        // radius of 0 makes no edges.
        for (int32_t k = 0; k < 24 && r != 0; ++k) {
            const double a = 15.0 * k * M_PI / 180, b = 15.0 * (k + 1) * M_PI / 180;
            section->InsertElement(new (std::nothrow) LineDef(ox + r * std::cos(a), oy + r * std::sin(a),
                                                              ox + r * std::cos(b), oy + r * std::sin(b), 0));
        }
    } else {
        ReportError(u"Unknown Profile type", &c);
    }
    // Unknown types and profiles with a zero dimension both arrive here with an empty section, and
    // the caller sees the same null for both.
    if (section->Count() == 0) {
        delete section;
        return nullptr;
    }
    Island* island = new (std::nothrow) Island(Island::Outer);
    Part* part = island ? new (std::nothrow) Part() : nullptr;
    if (!part) {
        delete island;
        delete section;
        return nullptr;
    }
    island->InsertSection(section);
    part->InsertIsland(island);
    return part;
}

// Recognises the length units the program can convert from and answers None for everything else,
// including units of other quantities. A conversion-based unit is understood by its factor and not
// by its name: the method calls itself for the unit the factor refers to and compares the factor
// with known sizes.
int32_t IfcXmlContext::ReadLengthUnit(bCursor& c)
{
    IfcXmlDepth guard(depth);
    if (guard.TooDeep())
        return IfcUnit::None;
    bValue type, name, prefix;
    if (Is(c, IfcName::IfcSIUnit)) {
        if (!ChildValue(c, IfcName::UnitType, type) || !ChildValue(c, IfcName::Name, name))
            return IfcUnit::None;
        if (IfcXmlText(type).EqualsExact(VokText(u"lengthunit")) && IfcXmlText(name).EqualsExact(VokText(u"metre")))
            return ChildValue(c, IfcName::Prefix, prefix) && IfcXmlText(prefix).EqualsExact(VokText(u"milli"))
                       ? int32_t(IfcUnit::Millimetre)
                       : int32_t(IfcUnit::Metre);
        return IfcUnit::None;
    }
    if (!Is(c, IfcName::IfcConversionBasedUnit) || !ChildValue(c, IfcName::UnitType, type))
        return IfcUnit::None;
    bCursor measure(c);
    if (!Down(measure, IfcName::ConversionFactor) || !FirstChild(measure) || !Is(measure, IfcName::IfcMeasureWithUnit))
        return IfcUnit::None;
    bCursor value(measure), unit(measure);
    bValue f;
    // The measure is entered with a bare ChildAt because it holds just a number. FirstChild would
    // send it through ResolveReference, which refuses an element with neither children nor a
    // reference.
    if (!Down(value, IfcName::ValueComponent) || !value.ChildAt(0, value) || !Is(value, IfcName::IfcLengthMeasure)
        || !value.Value(f) || f.IsEmpty())
        return IfcUnit::None;
    if (!Down(unit, IfcName::UnitComponent) || !FirstChild(unit))
        return IfcUnit::None;
    const int32_t base = ReadLengthUnit(unit);
    if (!IfcIsLengthUnit(base) || !IfcXmlText(type).EqualsExact(VokText(u"lengthunit")))
        return IfcUnit::None;
    // A factor of 0.3048 on metres or 304.8 on millimetres gives the foot, 0.0254 or 25.4 the
    // inch, and a factor of 1 the base unit itself. The tolerances absorb rounding in the file
    // while keeping inch and foot apart.
    const double x = f.ToReal();
    if (std::fabs(x - 1) < 0.0001)
        return base;
    if (base == IfcUnit::Millimetre)
        return std::fabs(x - 25.4) < 0.1 ? int32_t(IfcUnit::Inch)
             : std::fabs(x - 304.8) < 0.1 ? int32_t(IfcUnit::Foot) : int32_t(IfcUnit::None);
    if (base == IfcUnit::Metre)
        return std::fabs(x - 0.0254) < 0.0001 ? int32_t(IfcUnit::Inch)
             : std::fabs(x - 0.3048) < 0.001 ? int32_t(IfcUnit::Foot) : int32_t(IfcUnit::None);
    return IfcUnit::None;
}

// ---- shapes -------------------------------------------------------------------------------

bool IfcXmlContext::ReadShells(bCursor& c, Shell3D& shell)
{
    // Solids and surface models differ only in the name of the child that leads to their shells;
    // after this step both are walked in the same way. The result is true as soon as one polygon
    // was added, so bad shells and faces cost only themselves.
    bCursor boundary(c);
    if (!Down(boundary, Is(c, IfcName::IfcFacetedBrep) ? IfcName::Outer : IfcName::SbsmBoundary)) {
        ReportError(u"Unknown Shell Type", &c);
        return false;
    }
    bool added = false;
    const int32_t shells = boundary.ChildCount();
    for (int32_t s = 0; s < shells; ++s) {
        bCursor one;
        if (!boundary.ChildAt(s, one) || !ResolveReference(one))
            continue;
        if (!Is(one, IfcName::IfcClosedShell) && !Is(one, IfcName::IfcOpenShell)) {
            ReportError(u"Unknown Boundary Type", &one);
            continue;
        }
        bCursor faces(one);
        // The descent is split into a bare Down and a separate ResolveReference so that a missing
        // face list and an empty one are reported differently.
        if (!faces.Down(N(IfcName::CfsFaces))) {
            ReportError(u"CFSFACES Expected", &one);
            continue;
        }
        if (!ResolveReference(faces)) {
            ReportError(u"Empty Shell", &one);
            continue;
        }
        const int32_t n = faces.ChildCount();
        // Faces are fetched by index in the loop below, so a long list has its child offsets
        // prepared first.
        if (n > 100)
            faces.CacheChildOffsets();
        DynArray<Point3D> points;
        // Cancelling is checked before each face. The polygons added so far stay in the shell, and
        // the method still reports true if there were any.
        for (int32_t f = 0; f < n && !(cancelFlag && *cancelFlag); ++f) {
            bCursor face;
            if (!faces.ChildAt(f, face) || !ResolveReference(face))
                continue;
            if (!(Down(face, IfcName::Bounds) && Down(face, IfcName::IfcFaceOuterBound) && Down(face, IfcName::Bound)
                  && Down(face, IfcName::IfcPolyLoop) && Down(face, IfcName::Polygon)))
                continue;
            const int32_t count = ReadPointList(face, points);
            // Fewer than three points enclose no area, and 0 is also what ReadPointList returns
            // for an unreadable list.
            if (count <= 2)
                continue;
            Point3D* corners = new (std::nothrow) Point3D[size_t(count)];
            if (!corners)
                continue;
            for (int32_t k = 0; k < count; ++k)
                corners[k] = points.At(k);
            shell.AddPolygon(corners, count, 0, nullptr, 0, nullptr, false);
            delete[] corners;
            added = true;
        }
    }
    return added;
}

// Sweeps a flat profile along a direction. The profile part is owned here and released at the end
// whether or not a solid came of it.
bool IfcXmlContext::ReadExtrudedSolid(bCursor& c, Shell3D& shell)
{
    bCursor area(c);
    if (!Down(area, IfcName::SweptArea) || !FirstChild(area))
        return false;
    Part* part = Is(area, IfcName::IfcArbitraryClosedProfileDef) ? ReadArbitraryProfile(area) : ReadParametricProfile(area);
    if (!part)
        return false;
    Matrix3D m;
    bCursor position(c), direction(c);
    if (Down(position, IfcName::Position) && Down(position, IfcName::IfcAxis2Placement3D))
        ReadAxis2Placement3D(position, m);
    Point3D d;
    if (Down(direction, IfcName::ExtrudedDirection) && Down(direction, IfcName::IfcDirection))
        ReadDirection(direction, d);
    bValue v;
    const double extent = ChildValue(c, IfcName::Depth, v) ? ToProgram(v.ToReal()) : 0;
    bool result = false;
    // A direction that was missing or has no component above 0.001, or a depth that is missing,
    // zero or negative, adds nothing to the shell and gives false.
    if ((std::fabs(d.x) > 0.001 || std::fabs(d.y) > 0.001 || std::fabs(d.z) > 0.001) && extent > 0) {
        Shell3D* solid = new (std::nothrow) Shell3D(-1);
        if (solid) {
            solid->AddExtrusion(*part, d, extent, true, false, 0);
            // The position is applied to the separate solid before merging, so geometry already in
            // the shell from earlier items is not moved.
            if (!m.IsIdentity(IfcLengthTolerance()))
                solid->Transform(m, true);
            shell.Merge(*solid, true, true);
            delete solid;
            result = true;
        }
    }
    delete part;
    return result;
}

// Inserts a shared representation at a new place. Its geometry may contain mapped items again,
// which lead back here through ReadShapeRepresentation; the depth guard ends such a circle.
bool IfcXmlContext::ReadMappedItem(bCursor& c, Shell3D& shell)
{
    IfcXmlDepth guard(depth);
    if (guard.TooDeep()) {
        ReportError(u"Mapped item cycle", &c);
        return false;
    }
    bCursor source(c);
    if (!Down(source, IfcName::MappingSource)) {
        ReportError(u"Expected MAPPINGSOURCE", &c);
        return false;
    }
    if (!Down(source, IfcName::IfcRepresentationMap)) {
        ReportError(u"Expected IFCREPRESENTATIONMAP", &c);
        return false;
    }
    bCursor representation(source);
    if (!Down(representation, IfcName::MappedRepresentation)) {
        ReportError(u"Expected MAPPEDREPRESENTATION", &c);
        return false;
    }
    if (!Down(representation, IfcName::IfcShapeRepresentation)) {
        ReportError(u"Expected IFCSHAPEREPRESENTATION", &c);
        return false;
    }
    // The mapped geometry is read apart, so that the target's transform
    // moves only it.
    Shell3D* mapped = new (std::nothrow) Shell3D(-1);
    if (!mapped || !ReadShapeRepresentation(representation, *mapped)) {
        delete mapped;
        return false;
    }
    bCursor target(c);
    // From here on a problem no longer fails the item: without a usable target the geometry is
    // merged at the place and size it was defined.
    if (!Down(target, IfcName::MappingTarget)) {
        ReportError(u"Expected MAPPINGTARGET", &c);
    } else if (Down(target, IfcName::IfcCartesianTransformationOperator3D)) {
        Point3D offset;
        bCursor localOrigin(target);
        if (Down(localOrigin, IfcName::LocalOrigin) && Down(localOrigin, IfcName::IfcCartesianPoint))
            ReadCartesianPoint(localOrigin, offset);
        bValue scaleValue;
        const double scale = ChildValue(target, IfcName::Scale, scaleValue) ? scaleValue.ToReal() : 1.0;
        // Scaling comes before the offset, because the offset is measured in the target's system.
        // With scale 2 and offset (10,0,0) the point (1,0,0) goes to (12,0,0); in the other order
        // it would go to (22,0,0). A scale of 0 is ignored, as it would collapse the geometry to a
        // point.
        if (scale != 1.0 && scale != 0.0) {
            Matrix3D m;
            m.ScaleAxes(scale, scale, scale);
            mapped->Transform(m, true);
        }
        if (offset.Length() > 0.001)
            mapped->Translate(offset, true);
    }
    shell.Merge(*mapped, true, true);
    delete mapped;
    return true;
}

// Reads the first operand into a shell of its own, cuts it by the plane of the second and merges
// the rest. The first operand may be a clipping result again, so nested cuts are carried out from
// the innermost outwards. Reaching the depth limit is silent here; the level above reports it as a
// failed representation.
bool IfcXmlContext::ReadClippingResult(bCursor& c, Shell3D& shell)
{
    IfcXmlDepth guard(depth);
    if (guard.TooDeep())
        return false;
    bCursor first(c);
    if (!Down(first, IfcName::FirstOperand) || !FirstChild(first)) {
        ReportError(u"Expected Clipped Representation", &c);
        return false;
    }
    Shell3D* clipped = new (std::nothrow) Shell3D(-1);
    if (!clipped || !ReadRepresentationItem(first, *clipped)) {
        delete clipped;
        ReportError(u"Failed to get Clipped Representation", &c);
        return false;
    }
    // The body is already read at this point, so an unusable second operand is reported but leaves
    // the body uncut, and the method still returns true.
    bCursor operand(c);
    if (!Down(operand, IfcName::SecondOperand) || !FirstChild(operand)) {
        ReportError(u"Expected Clipping Operand", &c);
    } else {
        bValue flag;
        // A missing flag counts as 0. The flag decides which side of the plane ClipByPlane is told
        // to work on.
        const int32_t agreement = ChildValue(operand, IfcName::AgreementFlag, flag) ? flag.ToBool() : 0;
        Matrix3D plane;
        bool hasPlane = false;
        bCursor surface(operand);
        if (!Down(surface, IfcName::BaseSurface) || !FirstChild(surface)) {
            ReportError(u"Unknown Clipping Surface", &operand);
        } else if (!Is(surface, IfcName::IfcPlane)) {
            ReportError(u"Expected Clipping Plane", &operand);
        } else {
            bCursor position(surface);
            if (Down(position, IfcName::Position) && Down(position, IfcName::IfcAxis2Placement3D))
                hasPlane = ReadAxis2Placement3D(position, plane);
            else
                ReportError(u"Expected Clipping Plane", &operand);
        }
        if (Is(operand, IfcName::IfcHalfSpaceSolid) || Is(operand, IfcName::IfcPolygonalBoundedHalfSpace)) {
            if (hasPlane)
                clipped->ClipByPlane(plane, agreement ? 1 : 0, true);
            else if (Is(operand, IfcName::IfcPolygonalBoundedHalfSpace))
                ReportError(u"Unknown Clipping Representation", &operand);
        } else {
            ReportError(u"Unknown Clipping Operand", &operand);
        }
    }
    shell.Merge(*clipped, true, true);
    delete clipped;
    return true;
}

bool IfcXmlContext::ReadRepresentationItem(bCursor& c, Shell3D& shell)
{
    shell.SetStateFlags(g_ifcCalcShading ? 4 : 128, true);
    const int32_t number = IdNumber(c);
    if (number) {
        // This number is what ReadStyledItem later compares with the item a colour refers to. When
        // several items go into one shell, the last number set is the one that stays.
        shell.SetIdTag(number);
        if (Shell3D* seen = GetItem(number)) {
            if (seen != &shell)
                shell.Merge(*seen, true, false);
            return true;
        }
        SetItem(number, &shell);
    }
    // Each kind of item has its own reader adding to the same shell. Mapped items and clipping
    // results come back to this method for their contents, so a kind added here becomes available
    // inside those as well.
    if (Is(c, IfcName::IfcMappedItem))
        return ReadMappedItem(c, shell);
    if (Is(c, IfcName::IfcFacetedBrep) || Is(c, IfcName::IfcShellBasedSurfaceModel))
        return ReadShells(c, shell);
    if (Is(c, IfcName::IfcExtrudedAreaSolid))
        return ReadExtrudedSolid(c, shell);
    if (Is(c, IfcName::IfcBooleanClippingResult))
        return ReadClippingResult(c, shell);
    ReportError(u"Unknown Representation type", &c);
    return false;
}

bool IfcXmlContext::ReadShapeRepresentation(bCursor& c, Shell3D& shell)
{
    bCursor list(c);
    if (!Down(list, IfcName::Items)) {
        ReportError(u"Expected ITEMS", &c);
        return false;
    }
    // All items are gathered in the one shell, and a single readable item is enough for success;
    // items that fail are passed over.
    bool any = false;
    const int32_t n = list.ChildCount();
    for (int32_t i = 0; i < n && !(cancelFlag && *cancelFlag); ++i) {
        bCursor item;
        if (list.ChildAt(i, item) && ResolveReference(item) && ReadRepresentationItem(item, shell))
            any = true;
    }
    return any;
}

// ---- products and relations ------------------------------------------------------------------

Shell3D* IfcXmlContext::ReadProduct(bCursor& c)
{
    // Makes one shell for a product and hands it to the caller, who puts it under the root. It is
    // returned even when no geometry could be read: null means no memory, and Read drops shells
    // that are still empty at the end.
    Shell3D* shell = new (std::nothrow) Shell3D(-1);
    if (!shell)
        return nullptr;
    bValue v;
    if (ChildValue(c, IfcName::GlobalId, v)) {
        const IfcGlobalId id = IfcGlobalIdFromText(IfcXmlText(v).CStr());
        if (id.high || id.low)
            shell->SetGlobalId(ShellGlobalId{ id.low, id.high });
    }
    const int32_t number = IdNumber(c);
    // Registering the product under its number lets the later passes find it for property sets,
    // openings and parts, and keeps a second mention from reading it again.
    if (number)
        SetItem(number, shell);
    if (ChildValue(c, IfcName::Description, v))
        shell->SetDescription(IfcXmlText(v).CStr());
    if (ChildValue(c, IfcName::Tag, v))
        shell->SetTag(IfcXmlText(v).CStr());
    bCursor placement(c);
    Matrix3D m;
    bool placed = false;
    if (Down(placement, IfcName::ObjectPlacement) && Down(placement, IfcName::IfcLocalPlacement)
        && ReadLocalPlacement(placement, m)) {
        // The placement is stored as the shell's transform, while the shape's points are read in
        // the product's own coordinates.
        shell->SetTransform(m);
        placed = true;
    }
    bCursor shape(c);
    // A product without a representation is legitimate and passes silently. The bare Down
    // separates that case from a representation that is present but cannot be followed, which is
    // reported.
    if (shape.Down(N(IfcName::Representation))) {
        if (!ResolveReference(shape) || !FirstChild(shape)
            || !(Is(shape, IfcName::IfcProductDefinitionShape) || Is(shape, IfcName::IfcProductRepresentation))) {
            ReportError(u"Unknown Product Definitition", &c);
        } else if (!Down(shape, IfcName::Representations)) {
            ReportError(u"Expected REPRESENTATIONS", &c);
        } else {
            const int32_t n = shape.ChildCount();
            bool read = false;
            // The first representation that yields geometry wins and the others are not read, so a
            // product described several times does not get its shape twice. One whose items are
            // all of unsupported kinds gives false, and the next is tried.
            for (int32_t i = 0; i < n && !read; ++i) {
                bCursor representation;
                if (!shape.ChildAt(i, representation) || !ResolveReference(representation))
                    continue;
                if (!Is(representation, IfcName::IfcShapeRepresentation)) {
                    ReportError(u"Expected IFCSHAPEREPRESENTATION", &c);
                    continue;
                }
                read = ReadShapeRepresentation(representation, *shell);
            }
            if (!read && n > 0)
                ReportError(u"No Representation Read", &c);
        }
    }
    // Only shells that got no placement from the file are localised; a placed shell already has
    // its own system.
    if (!placed && g_ifcNormalise)
        shell->Localise(true);
    return shell;
}

// Makes a property the caller owns, or null if it has no name, is nested too deep or is of another
// kind. A complex property collects its parts by calling this method for each, and unreadable
// parts are left out without failing the whole.
VokProperty* IfcXmlContext::ReadProperty(bCursor& c)
{
    IfcXmlDepth guard(depth);
    bValue name;
    if (guard.TooDeep() || !ChildValue(c, IfcName::Name, name))
        return nullptr;
    if (Is(c, IfcName::IfcComplexProperty)) {
        bCursor list(c);
        if (!Down(list, IfcName::HasProperties))
            return nullptr;
        VokProperty* p = new (std::nothrow) VokProperty(IfcXmlText(name).CStr());
        for (int32_t i = 0; p && i < list.ChildCount(); ++i) {
            bCursor child;
            if (list.ChildAt(i, child) && ResolveReference(child))
                if (VokProperty* sub = ReadProperty(child))
                    p->children.InsertAt(sub, -1);
        }
        return p;
    }
    if (!Is(c, IfcName::IfcPropertySingleValue))
        return nullptr;
    bCursor nominal(c);
    bValue v;
    // The typed value is entered without following references, since it holds plain content. Its
    // tag matters as much as its text: it decides below how the text is read and which unit
    // applies.
    if (!nominal.Down(N(IfcName::NominalValue)) || !nominal.ChildAt(0, nominal) || !nominal.Value(v) || v.IsEmpty())
        return nullptr;
    VokProperty* p = new (std::nothrow) VokProperty(IfcXmlText(name).CStr());
    if (!p)
        return nullptr;
    if (Is(nominal, IfcName::IfcReal) || Is(nominal, IfcName::IfcNumericMeasure)) {
        p->value.SetNumber(v.ToReal());
    } else if (Is(nominal, IfcName::IfcCountMeasure)) {
        p->value.SetNumber(double(v.ToInt()));
    } else if (Is(nominal, IfcName::IfcLengthMeasure)) {
        // Only lengths are converted: 2.5 in a metre file becomes 2500 with the millimetre as its
        // unit if the program works in millimetres. Areas, volumes, masses and times keep their
        // number and are labelled with the SI unit.
        p->value.SetNumber(ToProgram(v.ToReal()));
        p->unit = UnitCode(programUnit);
    } else if (Is(nominal, IfcName::IfcAreaMeasure) || Is(nominal, IfcName::IfcVolumeMeasure)
               || Is(nominal, IfcName::IfcMassMeasure) || Is(nominal, IfcName::IfcTimeMeasure)) {
        p->value.SetNumber(v.ToReal());
        p->unit = UnitCode(Is(nominal, IfcName::IfcAreaMeasure)     ? int32_t(IfcUnit::SquareMetre)
                           : Is(nominal, IfcName::IfcVolumeMeasure) ? int32_t(IfcUnit::CubicMetre)
                           : Is(nominal, IfcName::IfcMassMeasure)   ? int32_t(IfcUnit::Kilogram)
                                                                    : int32_t(IfcUnit::Second));
    } else if (Is(nominal, IfcName::IfcIdentifier) || Is(nominal, IfcName::IfcDescriptiveMeasure)
               || Is(nominal, IfcName::IfcLabel) || Is(nominal, IfcName::IfcText)) {
        p->value.Set(IfcXmlText(v), 0, false);
    }
    return p;
}

// A set without a name is still built, but one without a list of properties is not. The caller
// owns the result.
VokPropertySet* IfcXmlContext::ReadPropertySet(bCursor& c)
{
    bValue name;
    ChildValue(c, IfcName::Name, name);
    bCursor list(c);
    if (!Down(list, IfcName::HasProperties))
        return nullptr;
    VokPropertySet* set = new (std::nothrow) VokPropertySet(IfcXmlText(name).CStr(), 0);
    for (int32_t i = 0; set && i < list.ChildCount(); ++i) {
        bCursor child;
        if (list.ChildAt(i, child) && ResolveReference(child))
            if (VokProperty* p = ReadProperty(child))
                set->properties.InsertAt(p, -1);
    }
    return set;
}

VokPropertySet* IfcXmlContext::ReadElementQuantity(bCursor& c)
{
    bValue name;
    ChildValue(c, IfcName::Name, name);
    bCursor list(c);
    if (!Down(list, IfcName::Quantities))
        return nullptr;
    VokPropertySet* set = new (std::nothrow) VokPropertySet(IfcXmlText(name).CStr(), 1);
    for (int32_t i = 0; set && i < list.ChildCount(); ++i) {
        bCursor q;
        if (!list.ChildAt(i, q) || !ResolveReference(q))
            continue;
        // The starting values describe a length, and each branch below replaces the tag and the
        // units for its own kind. That is why the length is tested last and needs no body, and
        // every other kind is skipped.
        IfcName::Id valueTag = IfcName::LengthValue;
        int32_t from = fileUnit, to = programUnit;
        if (Is(q, IfcName::IfcQuantityArea)) {
            valueTag = IfcName::AreaValue;
            from = IfcUnit::SquareMetre;
            // The code of an area unit is that of the length unit with bit 0 set, and the code of
            // a volume unit has bit 1 set, so the numbering in IfcUnit must keep this layout.
            // Unlike the areas of single properties, these are converted: 2 square metres become
            // 2,000,000 in a millimetre program.
            to = int32_t(uint32_t(programUnit) | 1u);
        } else if (Is(q, IfcName::IfcQuantityVolume)) {
            valueTag = IfcName::VolumeValue;
            from = IfcUnit::CubicMetre;
            to = int32_t(uint32_t(programUnit) | 2u);
        } else if (Is(q, IfcName::IfcQuantityWeight)) {
            valueTag = IfcName::WeightValue;
            from = to = IfcUnit::Kilogram;
        } else if (Is(q, IfcName::IfcQuantityTime)) {
            valueTag = IfcName::TimeValue;
            from = to = IfcUnit::Second;
        } else if (!Is(q, IfcName::IfcQuantityLength)) {
            continue;
        }
        bValue qn, qv;
        if (!ChildValue(q, IfcName::Name, qn) || !ChildValue(q, valueTag, qv))
            continue;
        VokProperty* p = new (std::nothrow) VokProperty(IfcXmlText(qn).CStr());
        if (!p)
            continue;
        p->value.SetNumber(IfcConvert(qv.ToReal(), from, to));
        p->unit = UnitCode(to);
        set->properties.InsertAt(p, -1);
    }
    return set;
}

// Gives one property set to every product the relation names and returns how many received it. The
// numbers are collected first, so that no set is built for a relation without usable targets.
int32_t IfcXmlContext::ReadPropertyRelation(bCursor& c)
{
    bCursor related(c);
    if (!Down(related, IfcName::RelatedObjects))
        return 0;
    ShellArray<int32_t> numbers;
    for (int32_t i = 0; i < related.ChildCount(); ++i) {
        bCursor child;
        bAttribute a;
        if (!related.ChildAt(i, child))
            continue;
        int32_t n = 0;
        // Only the number is wanted, so the reference is read directly and not followed; an
        // element written in place gives its own number instead.
        if (child.FindAttribute(N(IfcName::RefAttr), a))
            n = int32_t(a.value.DigitValue());
        else
            n = IdNumber(child);
        if (n)
            numbers.Append(n);
    }
    if (!numbers.count)
        return 0;
    bCursor definition(c);
    if (!Down(definition, IfcName::RelatingPropertyDefinition) || !FirstChild(definition))
        return 0;
    VokPropertySet* set = Is(definition, IfcName::IfcPropertySet)       ? ReadPropertySet(definition)
                        : Is(definition, IfcName::IfcElementQuantity) ? ReadElementQuantity(definition)
                                                                       : nullptr;
    if (!set)
        return 0;
    int32_t given = 0;
    for (int32_t i = 0; i < numbers.count; ++i) {
        Shell3D* shell = GetItem(numbers.data[i]);
        if (!shell)
            continue;
        // Each shell needs a set of its own, so all but the last place in the list get a clone and
        // the last takes the original: three products mean two clones. The original must go last
        // because the clones are made from it.
        VokPropertySet* copy = i == numbers.count - 1 ? set : ClonePropertySet(*set);
        if (copy == set)
            set = nullptr;
        if (copy) {
            shell->MergePropertySet(copy);
            ++given;
        }
    }
    // Nothing is left to delete if the original was handed over. It remains only when the last
    // number belongs to no registered product.
    delete set;
    return given;
}

// Colours the shells whose number matches the styled item, so the products must have been read
// before. The way down passes three nested Styles levels, from the assignment to the surface style
// to its rendering, and takes the first entry of each.
int32_t IfcXmlContext::ReadStyledItem(bCursor& c, Shell3D& root)
{
    bCursor s(c);
    if (!(Down(s, IfcName::Styles) && FirstChild(s) && Down(s, IfcName::Styles) && FirstChild(s)
          && Down(s, IfcName::Styles) && FirstChild(s) && Down(s, IfcName::SurfaceColour)
          && Down(s, IfcName::IfcColourRgb)))
        return 0;
    bValue r, g, b;
    if (!ChildValue(s, IfcName::Red, r) || !ChildValue(s, IfcName::Green, g) || !ChildValue(s, IfcName::Blue, b))
        return 0;
    // The file gives components from 0 to 1. The conversion cuts off the fraction, so 0.5 becomes
    // 127.
    const RGBColour colour(int32_t(r.ToReal() * 255), int32_t(g.ToReal() * 255), int32_t(b.ToReal() * 255));
    bCursor item(c);
    if (!item.Down(N(IfcName::Item)) || !item.ChildAt(0, item))
        return 0;
    bAttribute a;
    const int32_t number = item.FindAttribute(N(IfcName::RefAttr), a) ? int32_t(a.value.DigitValue()) : IdNumber(item);
    int32_t matched = 0;
    for (int32_t i = 0; i < root.SubShellCount(); ++i) {
        Shell3D* shell = root.SubShellAt(i);
        // A shell that already has a colour keeps it, so the first matching style in the document
        // wins. An item without a number matches nothing.
        if (shell && number && shell->GetIdTag() == number && !shell->HasSurfaceColour()) {
            shell->SetSurfaceColour(colour);
            ++matched;
        }
    }
    return matched;
}

// Loads the document and builds the tree in passes whose order matters: units, contained products,
// their parts, then whatever changes finished products. Null is returned only if the root cannot
// be allocated. After a failed load the caller gets an empty root and has to consult the error
// text. The caller owns the root.
Shell3D* IfcXmlContext::Read(void*, int32_t* cancel)
{
    cancelFlag = cancel;
    items.Free();
    Shell3D* root = new (std::nothrow) Shell3D(0);
    if (!root)
        return nullptr;
    bXMLFile file;
    file.SetFileName(path.CStr());
    file.SetDocument(&document, false);
    int ok = 0;
    if (IfcXmlPathEndsWith(path, u".BIX")) {
        ok = file.LoadBinary();
    } else {
        for (const char16_t* tag : { u"HasProperties", u"Styles", u"IfcLocalPlacement", u"IfcClosedShell",
                                     u"Representations" })
            file.AddCompactTag(tag);
        ok = file.Read(true, IfcXmlPathEndsWith(path, u".ifcZIP"), cancel);
    }
    if (!ok) {
        VokText why(file.ErrorText().CStr());
        ReportError(why.IsEmpty() ? u"The file could not be read" : why.CStr(), nullptr, path.CStr());
        return root;
    }
    // Ties the IfcName entries to the numbers this document gave its names. It needs the loaded
    // name table and has to run before the first search for an IfcName tag.
    names.Build(document.names);
    documentRoot = document.root;
    bCursor top(documentRoot);
    uos.Assign(top);
    if (!DownName(uos, u"ex:uos")) {
        // The failed attempt may have moved the cursor, so it is set back to the top before the
        // tag without the prefix is tried.
        uos.Assign(top);
        if (!DownName(uos, u"uos")) {
            documentRoot = nullptr;
            ReportError(u"Expected uos", nullptr);
            return root;
        }
    }
    uos.CacheChildOffsets();
    // The list ends at -1, and counts needs one slot for each kind before it; a new kind needs
    // both extended. The index has to stand before the units are read, since even those may be
    // given by reference.
    const int32_t kinds[] = { N(IfcName::IfcRelContainedInSpatialStructure), N(IfcName::IfcStyledItem),
                              N(IfcName::IfcRelDefinesByProperties), N(IfcName::IfcRelAggregates),
                              N(IfcName::IfcRelVoidsElement), -1 };
    int32_t counts[5] = { 0, 0, 0, 0, 0 };
    uos.BuildIndex(N(IfcName::IdAttr), kinds, counts);

    // A unit set in the options takes precedence over the file's own. Otherwise the first entry
    // that ReadLengthUnit accepts is used, and if there is none fileUnit stays as it was.
    if (g_ifcFileUnits == IfcUnit::None) {
        bCursor project(uos), units;
        if (project.Down(N(IfcName::IfcProject)) && Down(project, IfcName::UnitsInContext) && FirstChild(project)
            && Is(project, IfcName::IfcUnitAssignment) && Down(project, IfcName::Units)) {
            for (int32_t i = 0; i < project.ChildCount(); ++i) {
                bCursor unit;
                if (!project.ChildAt(i, unit) || !ResolveReference(unit))
                    continue;
                const int32_t code = ReadLengthUnit(unit);
                if (IfcIsLengthUnit(code)) {
                    fileUnit = code;
                    break;
                }
            }
        }
    }

    const int32_t n = uos.ChildCount();
    for (int32_t i = 0; i < n; ++i) {
        bCursor relation;
        if (!uos.ChildAt(i, relation) || !Is(relation, IfcName::IfcRelContainedInSpatialStructure))
            continue;
        if (!Down(relation, IfcName::RelatedElements))
            continue;
        for (int32_t k = 0; k < relation.ChildCount() && !(cancel && *cancel); ++k) {
            bCursor element;
            if (!relation.ChildAt(k, element) || !ResolveReference(element))
                continue;
            // An element named twice is read once.
            if (GetItem(IdNumber(element)))
                continue;
            if (Shell3D* shell = ReadProduct(element))
                root->subShells.InsertAt(shell, -1);
        }
    }
    // Parts are read only if their whole is already registered, so this pass has to follow the one
    // over the containment relations. The parts become neighbours of the whole directly under the
    // root, not children of it.
    for (int32_t i = 0; i < n; ++i) {
        bCursor relation;
        if (!uos.ChildAt(i, relation) || !Is(relation, IfcName::IfcRelAggregates))
            continue;
        bCursor relating(relation);
        if (!Down(relating, IfcName::RelatingObject) || !FirstChild(relating) || !GetItem(IdNumber(relating)))
            continue;
        bCursor related(relation);
        if (!Down(related, IfcName::RelatedObjects))
            continue;
        for (int32_t k = 0; k < related.ChildCount(); ++k) {
            bCursor part;
            if (!related.ChildAt(k, part) || !ResolveReference(part))
                continue;
            // A product both contained and aggregated is read once.
            if (GetItem(IdNumber(part)))
                continue;
            if (Shell3D* shell = ReadProduct(part))
                root->subShells.InsertAt(shell, -1);
        }
    }
    // Property sets, colours and openings all look up products by number, so they wait until both
    // passes above have registered them.
    for (int32_t i = 0; i < n && !(cancel && *cancel); ++i) {
        bCursor relation;
        if (!uos.ChildAt(i, relation))
            continue;
        if (Is(relation, IfcName::IfcRelDefinesByProperties)) {
            ReadPropertyRelation(relation);
        } else if (Is(relation, IfcName::IfcStyledItem)) {
            ReadStyledItem(relation, *root);
        } else if (Is(relation, IfcName::IfcRelVoidsElement)) {
            bCursor host(relation), opening(relation);
            if (!Down(host, IfcName::RelatingBuildingElement) || !FirstChild(host))
                continue;
            Shell3D* element = GetItem(IdNumber(host));
            if (!element || !Down(opening, IfcName::RelatedOpeningElement) || !FirstChild(opening))
                continue;
            Shell3D* cutter = GetItem(IdNumber(opening));
            // An opening that no earlier pass came across is read on demand, and the root takes it
            // over like any other product.
            if (!cutter) {
                cutter = ReadProduct(opening);
                if (cutter)
                    root->subShells.InsertAt(cutter, -1);
            }
            // A relation that names the same product on both sides is ignored, as it would cut the
            // product with itself. After the cut the opening is emptied, and the sweep below then
            // removes it from the root.
            if (cutter && cutter != element) {
                element->ClipByShell(*cutter, 1, true);
                cutter->Clear(true, false);
            }
        }
    }
    // The numbers have a meaning only within the file, so they are reset once nothing more is
    // matched by them. The index moves on only when a shell stays, because after a removal the
    // next one has slipped into the same place.
    for (int32_t i = 0; i < root->subShells.Count();) {
        Shell3D* shell = root->subShells.At(i);
        if (shell)
            shell->SetIdTag(0);
        if (!shell || shell->IsEmpty(true))
            root->subShells.RemoveAt(i, true);
        else
            ++i;
    }
    // The table may still point to shells that the sweep has just removed, so it is emptied before
    // anyone can look up a number again.
    items.Free();
    documentRoot = nullptr;
    return root;
}

// Runs one export with a context of its own. The messages are fetched before the context goes out
// of scope, on failure as well as on success.
bool IfcXmlExport(const char16_t* path, DynPtrArray<ItemStruct>* items, DynPtrArray<Shell3D>* shells, VokText* errors)
{
    IfcXmlContext context(path);
    const bool ok = context.Write(nullptr, items, shells, false, nullptr);
    if (errors)
        *errors = context.ErrorText();
    return ok;
}

// Runs one import that cannot be cancelled. A root comes back even when the file could not be
// read, so callers should look at errors and not only at the pointer, which they own.
Shell3D* IfcXmlImport(const char16_t* path, VokText* errors)
{
    IfcXmlContext context(path);
    Shell3D* root = context.Read(nullptr, nullptr);
    if (errors)
        *errors = context.ErrorText();
    return root;
}
